// The 在线 menu and the online window, driven like a user against a drive of
// plain words on a loopback port: connect, live values, a write after the
// question (and none when it is declined), the connection kept after the
// window closes until 断开, the settings remembered.

#include <QApplication>
#include <QElapsedTimer>

#include <memory>

#include "link/ModbusServer.h"
#include "main_window_test_support.h"
#include "online/OnlineSession.h"
#include "toolkit_test_support.h"
#include "ui/ConnectDlg.h"
#include "ui/OnlineDlg.h"
#include "ui/res/Resource.h"

namespace {

constexpr int kColValue = 4;

// Bounded, and generous: a loaded machine answers late, but answers.
bool WaitFor(const std::function<bool()>& condition, int nMs = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < nMs) QApplication::processEvents(QEventLoop::AllEvents, 5);
    return condition();
}

int RowOf(COnlineDlg& dlg, const std::string& strAddress)
{
    for (int i = 0; i < dlg.m_registers.GetItemCount(); ++i)
        if (dlg.m_registers.GetItemText(i, 0) == strAddress)
            return i;
    return -1;
}

void EditValue(COnlineDlg& dlg, int nRow, const std::string& strText)
{
    ASSERT_GE(nRow, 0);
    ASSERT_TRUE(dlg.m_registers.EditCell(nRow, kColValue));
    QWidget* pEditor = dlg.m_registers.GetCellEditor();
    ASSERT_NE(pEditor, nullptr);
    QTest::keyClick(pEditor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(pEditor, QString::fromStdString(strText));
    QTest::keyClick(pEditor, Qt::Key_Return);
    QApplication::processEvents();
}

uint16_t Word(CPlainRegisterBank& bank, uint16_t wAddress)
{
    uint16_t w = 0;
    bank.Exchange(0, 0, nullptr, wAddress, 1, &w);
    return w;
}

class OnlineWindowTest : public MainWindowTest {};

TEST_F(OnlineWindowTest, ConnectWatchWriteAndDisconnect)
{
    auto pBank = std::make_unique<CPlainRegisterBank>();
    const uint16_t mode = 1;
    pBank->Exchange(0x0010, 1, &mode, 0, 0, nullptr);
    CModbusServer server;
    ModbusServerSettings settings;
    settings.nPort = 0;
    std::string strError;
    ASSERT_TRUE(server.Start(settings, *pBank, nullptr, &strError)) << strError;
    const std::string port = std::to_string(server.GetPort());

    Run({Example("demo.prg"), Example("registers.ini")}, [&](CMainDlg& main) {
        CModalWatchdog watchdog;
        QueueModalHook([&](CDialog& d) {
            d.GetDlgItem(IDC_CON_PORT)->SetWindowText(port);
            d.GetDlgItem(IDC_CON_INTERVAL)->SetWindowText("20");
            d.GetDlgItem(IDC_CON_TIMEOUT)->SetWindowText("5000");
            ClickButton(d, IDOK);
        });
        QueueModalHook([&](CDialog& d) {
            auto& dlg = static_cast<COnlineDlg&>(d);
            const int nMode = RowOf(dlg, "0x0010");
            ASSERT_TRUE(WaitFor([&] { return dlg.m_registers.GetItemText(nMode, kColValue) == "1"; }));
            EXPECT_EQ(dlg.m_registers.GetItemText(nMode, 1), "MODE");
            EXPECT_EQ(
                dlg.GetDlgItem(IDC_ONL_STATUS)->GetWindowText().rfind("已连接 tcp://127.0.0.1:" + port, 0),
                0u)
                << dlg.GetDlgItem(IDC_ONL_STATUS)->GetWindowText();

            // Declined: nothing goes to the drive.
            const int nTarget = RowOf(dlg, "0x0100");
            CScriptedMessageBoxes boxes;
            boxes.QueueAnswer(IDNO);
            EditValue(dlg, nTarget, "-5");
            ASSERT_EQ(boxes.GetCount(), 1u);
            EXPECT_NE(boxes.Last().strText.find("S32:0x0100 = -5"), std::string::npos)
                << boxes.Last().strText;
            // Confirmed: the words arrive and the cell shows them read back.
            boxes.QueueAnswer(IDYES);
            EditValue(dlg, nTarget, "-5");
            ASSERT_TRUE(WaitFor([&] { return dlg.m_registers.GetItemText(nTarget, kColValue) == "-5"; }));
            EXPECT_EQ(Word(*pBank, 0x0100), 0xFFFB);
            EXPECT_EQ(Word(*pBank, 0x0101), 0xFFFF);
            EXPECT_TRUE(WaitFor(
                [&] { return dlg.GetDlgItem(IDC_ONL_MESSAGE)->GetWindowText() == "已写入 S32:0x0100=-5"; }));
            ClickButton(dlg, IDCANCEL);
        });
        main.OnOnlineConnect();
        // The window is closed, the connection is not.
        ASSERT_TRUE(main.m_pOnline);
        EXPECT_TRUE(main.m_pOnline->IsStarted());
        main.OnOnlineDisconnect();
        EXPECT_FALSE(main.m_pOnline->IsStarted());

        // The next connect window starts from what was used.
        QueueModalHook([&](CDialog& d) {
            EXPECT_EQ(d.GetDlgItem(IDC_CON_PORT)->GetWindowText(), port);
            EXPECT_EQ(d.GetDlgItem(IDC_CON_INTERVAL)->GetWindowText(), "20");
            ClickButton(d, IDCANCEL);
        });
        main.OnOnlineConnect();
    });
    server.Stop();
}

}  // namespace
