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

// The add row is the simulator window's: completion from the register
// file, the program's type, Enter adds (with no drive connected at all).
TEST_F(OnlineWindowTest, TheAddRowCompletesTakesTheProgramsTypeAndAddsOnEnter)
{
    Run({Example("demo.prg"), Example("registers.ini")}, [&](CMainDlg& main) {
        CModalWatchdog watchdog;
        COnlineSession session;
        session.Load(main.m_store, main.m_regTable);
        QueueModalHook([&](CDialog& d) {
            auto& dlg = static_cast<COnlineDlg&>(d);
            CScriptedMessageBoxes boxes;
            ASSERT_TRUE(TypeText(dlg, IDC_ONL_ADD_ADDRESS, "TARG"));
            ASSERT_GE(dlg.m_editAddAddress.GetCompletionCount(), 1);
            EXPECT_EQ(dlg.m_editAddAddress.GetCompletionText(0), "0100 TARGET_POSITION 目标位置");
            EXPECT_TRUE(dlg.m_editAddAddress.IsCompletionShown());
            dlg.m_editAddAddress.SetWindowText("TARGET_POSITION");
            EXPECT_EQ(dlg.m_addType.GetCurSel(), SCALAR_S32);

            // Enter in the box adds, with the type chosen by hand.
            ASSERT_TRUE(SelectComboEntry(dlg, IDC_ONL_ADD_TYPE, SCALAR_FP32));
            ASSERT_TRUE(SetFocusTo(dlg, IDC_ONL_ADD_ADDRESS));
            QTest::keyClick(dlg.m_editAddAddress.GetWidget(), Qt::Key_Return);
            EXPECT_FALSE(dlg.IsEnded());
            const int nRow = dlg.m_registers.GetItemCount() - 1;
            EXPECT_EQ(dlg.m_registers.GetItemText(nRow, 0), "0x0100");
            EXPECT_EQ(dlg.m_registers.GetItemText(nRow, 3), "FP32");
            EXPECT_EQ(dlg.m_editAddAddress.GetWindowText(), "");
            EXPECT_EQ(boxes.GetCount(), 0u);

            // Beyond the entry: added by its address, with a note.
            dlg.m_editAddAddress.SetWindowText("SPD+7");
            ASSERT_TRUE(SetFocusTo(dlg, IDC_ONL_ADD_ADDRESS));
            QTest::keyClick(dlg.m_editAddAddress.GetWidget(), Qt::Key_Return);
            EXPECT_EQ(dlg.m_registers.GetItemText(dlg.m_registers.GetItemCount() - 1, 0), "0x0047");
            ASSERT_EQ(boxes.GetCount(), 1u);
            EXPECT_NE(boxes.Last().strText.find("SPD+7 超出 SPD 的 4 个地址"), std::string::npos);
            // A register already in the table is refused.
            dlg.m_editAddAddress.SetWindowText("SPD+7");
            ASSERT_TRUE(SetFocusTo(dlg, IDC_ONL_ADD_ADDRESS));
            QTest::keyClick(dlg.m_editAddAddress.GetWidget(), Qt::Key_Return);
            ASSERT_EQ(boxes.GetCount(), 2u);
            EXPECT_NE(boxes.Last().strText.find("已在表中"), std::string::npos) << boxes.Last().strText;
            ClickButton(dlg, IDCANCEL);
        });
        COnlineDlg dlg(session, &main);
        dlg.DoModal();
    });
}

}  // namespace
