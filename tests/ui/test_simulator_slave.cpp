// The simulator window as a Modbus slave: an HMI (libmodbus on loopback)
// reads the run and writes MODE; the window shows the write and the run
// reacts to it.

#include <QApplication>
#include <QElapsedTimer>

#include <arpa/inet.h>
#include <modbus.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "main_window_test_support.h"
#include "toolkit_test_support.h"
#include "ui/SimulatorDlg.h"
#include "ui/res/Resource.h"
#include "vdrive/SessionSlave.h"

namespace {

// Each test opens the simulator from the main window and works it from inside modal hooks, since
// OnSimulate and OnSlave block while their dialogs are up. A hook therefore has to be queued
// before the call that opens its dialog, and the outer hook has to end the simulator for Run to
// finish. Within it, the tests start the slave through its port dialog, then check the slave
// object, the window's texts and, over a real libmodbus connection, the registers. WaitFor and the
// text helpers cover what reaches the window only after Qt has run its events.
class SimulatorSlaveTest : public MainWindowTest {
protected:
    static bool WaitFor(const std::function<bool()>& condition, int nMs = 5000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!condition() && clock.elapsed() < nMs) QApplication::processEvents(QEventLoop::AllEvents, 5);
        // Asks once more, so a condition met by the last batch of events still counts. It can run
        // again after it was true and must have no side effects.
        return condition();
    }
    static std::string Text(CSimulatorDlg& dlg, int nId) { return dlg.GetDlgItem(nId)->GetWindowText(); }
    static std::string ModeInTable(CSimulatorDlg& dlg)
    {
        for (int i = 0; i < dlg.m_registers.GetItemCount(); ++i)
            if (dlg.m_registers.GetItemText(i, 0) == "0x0010")
                return dlg.m_registers.GetItemText(i, 4);
        // Without a row for the address the result is empty, which no expected value matches, so
        // WaitFor goes on polling.
        return "";
    }
    // Opens the slave dialog, types the port and presses the button.
    static void StartSlave(CSimulatorDlg& sim, const std::string& strPort)
    {
        // Capturing strPort by reference is sound because the hook runs inside OnSlave, before
        // this function returns.
        QueueModalHook([&](CDialog& dlg) {
            dlg.GetDlgItem(IDC_SLAVE_PORT)->SetWindowText(strPort);
            ClickButton(dlg, IDOK);
        });
        sim.OnSlave();
    }
};

TEST_F(SimulatorSlaveTest, AnHmiReadsTheRunAndItsWritesShowInTheWindow)
{
    Run({Example("demo.prg"), Example("registers.ini")}, [&](CMainDlg& main) {
        QueueModalHook([&](CDialog& d) {
            auto& sim = static_cast<CSimulatorDlg&>(d);
            EXPECT_EQ("未启用", Text(sim, IDC_SIM_SLAVE_STATUS));
            sim.OnStep();
            sim.OnStep();
            // Port 0 lets the system pick a free one, so the client below must take the real
            // number from GetPort.
            StartSlave(sim, "0");
            ASSERT_NE(nullptr, sim.GetSlave());
            ASSERT_TRUE(sim.GetSlave()->IsRunning());
            const int nPort = sim.GetSlave()->GetPort();
            EXPECT_EQ("127.0.0.1:" + std::to_string(nPort) + "\n0 个连接", Text(sim, IDC_SIM_SLAVE_STATUS));
            EXPECT_EQ("停止Modbus从站(&M)", Text(sim, IDC_SIM_SLAVE));

            modbus_t* ctx = modbus_new_tcp("127.0.0.1", nPort);
            ASSERT_EQ(0, modbus_connect(ctx));
            modbus_set_slave(ctx, 1);
            uint16_t w = 0;
            // libmodbus returns the number of registers read, or -1 on failure. The call blocks
            // this thread without running Qt events, so the window's side is polled with WaitFor
            // afterwards.
            EXPECT_EQ(1, modbus_read_registers(ctx, 0x10, 1, &w));
            EXPECT_EQ(1, w);
            // Stopped, the window still takes the write and shows it.
            EXPECT_EQ(1, modbus_write_register(ctx, 0x10, 0));
            EXPECT_TRUE(WaitFor([&] { return ModeInTable(sim) == "0"; })) << ModeInTable(sim);
            // The newline in the pattern pins the whole count: "11 个连接" would not match.
            EXPECT_TRUE(WaitFor(
                [&] { return Text(sim, IDC_SIM_SLAVE_STATUS).find("\n1 个连接") != std::string::npos; }));
            sim.OnStep();
            uint16_t position[2] = {};
            EXPECT_EQ(2, modbus_read_registers(ctx, 0x100, 2, position));
            // The low word comes first at 0x100; position[1], the high half, is not compared.
            EXPECT_EQ(20000, position[0]);
            // modbus_free releases only the context, so the socket is closed first.
            modbus_close(ctx);
            modbus_free(ctx);

            // With the slave running, OnSlave stops it and needs no dialog hook; the object stays,
            // as the next line reads it.
            sim.OnSlave();  // stops
            EXPECT_FALSE(sim.GetSlave()->IsRunning());
            EXPECT_EQ("未启用", Text(sim, IDC_SIM_SLAVE_STATUS));
            sim.EndDialog(IDCANCEL);
        });
        main.OnSimulate();
    });
}

TEST_F(SimulatorSlaveTest, AWrongPortKeepsTheDialogOpenWithAMessage)
{
    Run({Example("demo.prg")}, [&](CMainDlg& main) {
        QueueModalHook([&](CDialog& d) {
            auto& sim = static_cast<CSimulatorDlg&>(d);
            CScriptedMessageBoxes boxes;
            QueueModalHook([&](CDialog& dlg) {
                // 70000 is past 65535; cut to 16 bits it would pass as port 4464.
                dlg.GetDlgItem(IDC_SLAVE_PORT)->SetWindowText("70000");
                ClickButton(dlg, IDOK);
                ASSERT_EQ(1u, boxes.GetCount());
                EXPECT_NE(std::string::npos, boxes.Last().strText.find("端口应为 0 到 65535"));
                // The refused OK leaves the dialog up, so it must be ended here for OnSlave to
                // return.
                dlg.EndDialog(IDCANCEL);
            });
            sim.OnSlave();
            // Both outcomes are accepted: no slave was made, or one exists that is not running.
            EXPECT_TRUE(sim.GetSlave() == nullptr || !sim.GetSlave()->IsRunning());
            sim.EndDialog(IDCANCEL);
        });
        main.OnSimulate();
    });
}

// A port another program holds: the dialog says so in Chinese and stays
// open with the port to mend; a free port then starts the slave.
TEST_F(SimulatorSlaveTest, APortInUseIsSaidInTheDialogWhichStaysOpen)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    // The zeroed sin_port asks bind for any free port.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t nLength = sizeof addr;
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // On Linux a listening port is refused even to a socket that sets SO_REUSEADDR.
    ASSERT_EQ(::listen(fd, 1), 0);
    // Overwrites addr with the port the system chose, in network byte order, hence ntohs.
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &nLength), 0);
    const std::string strTaken = std::to_string(ntohs(addr.sin_port));
    Run({Example("demo.prg")}, [&](CMainDlg& main) {
        QueueModalHook([&](CDialog& d) {
            auto& sim = static_cast<CSimulatorDlg&>(d);
            CScriptedMessageBoxes boxes;
            QueueModalHook([&](CDialog& dlg) {
                dlg.GetDlgItem(IDC_SLAVE_PORT)->SetWindowText(strTaken);
                ClickButton(dlg, IDOK);
                ASSERT_EQ(1u, boxes.GetCount());
                EXPECT_EQ(boxes.Last().strText, "无法在 127.0.0.1:" + strTaken + " 上监听：地址已被占用");
                EXPECT_FALSE(dlg.IsEnded());
                EXPECT_EQ(dlg.GetDlgItem(IDC_SLAVE_PORT)->GetWindowText(), strTaken);
                dlg.GetDlgItem(IDC_SLAVE_PORT)->SetWindowText("0");
                ClickButton(dlg, IDOK);
                EXPECT_TRUE(dlg.IsEnded());
                // Still one box: the second try raised none.
                EXPECT_EQ(1u, boxes.GetCount());
            });
            sim.OnSlave();
            ASSERT_NE(sim.GetSlave(), nullptr);
            EXPECT_TRUE(sim.GetSlave()->IsRunning());
            // fd listens until Run is over, so the system cannot hand out the same port for 0.
            EXPECT_NE(sim.GetSlave()->GetPort(), std::stoi(strTaken));
            sim.EndDialog(IDCANCEL);
        });
        main.OnSimulate();
    });
    ::close(fd);
}

}  // namespace
