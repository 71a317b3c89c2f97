// The 在线 menu and the online window, driven like a user against drives on
// loopback ports (pymodbus, a peer that never answers): the connect window
// and a refused address, a modeless window beside the main one, live
// values, writes checked, asked, and their outcome kept in sight, a new
// connection, 断开 that waits for no drive, the settings remembered.

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>

#include <atomic>
#include <memory>
#include <thread>

#include "../link/client_test_support.h"
#include "../link/silent_peer_test_support.h"
#include "files/WriteLog.h"
#include "link/ModbusClient.h"
#include "main_window_test_support.h"
#include "online/OnlineSession.h"
#include "toolkit_test_support.h"
#include "ui/ConnectDlg.h"
#include "ui/OnlineDlg.h"
#include "ui/res/Resource.h"
#include "ui/widgets/PlotView.h"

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

std::string Text(CWnd& dlg, int nId) { return dlg.GetDlgItem(nId)->GetWindowText(); }

// The connect window's part: the fields set, 连接, and the try waited for.
void ConnectThrough(CDialog& d, int nPort, const char* pszTimeout = "5000")
{
    d.GetDlgItem(IDC_CON_PORT)->SetWindowText(std::to_string(nPort));
    d.GetDlgItem(IDC_CON_INTERVAL)->SetWindowText("20");
    d.GetDlgItem(IDC_CON_TIMEOUT)->SetWindowText(pszTimeout);
    ASSERT_TRUE(ClickButton(d, IDOK));
    ASSERT_TRUE(WaitFor([&] { return d.IsEnded() || !static_cast<CConnectDlg&>(d).IsTrying(); }));
}

class OnlineWindowTest : public MainWindowTest {};

TEST_F(OnlineWindowTest, ConnectsBesideTheMainWindowAndSaysWhatEachWriteDid)
{
    linktest::CPyServer server;
    // Registers up to 0x01FF; writes to 0x0041 do not stick.
    ASSERT_GT(server.Start({"--size", "0x200", "--set", "0x10=1", "--stuck", "0x41"}), 0);
    const int nRefused = linktest::FreePort();

    Run({Example("demo.prg"), Example("registers.ini")}, [&](CMainDlg& main) {
        CModalWatchdog watchdog(30000);
        // A refused address is said in the connect window, which stays to
        // have it mended.
        QueueModalHook([&](CDialog& d) {
            ConnectThrough(d, nRefused);
            ASSERT_FALSE(d.IsEnded());
            EXPECT_NE(Text(d, IDC_CON_RESULT).find("无法连接 tcp://127.0.0.1:" + std::to_string(nRefused)),
                      std::string::npos)
                << Text(d, IDC_CON_RESULT);
            EXPECT_TRUE(d.GetDlgItem(IDOK)->IsWindowEnabled());
            ConnectThrough(d, server.GetPort());
            EXPECT_TRUE(d.IsEnded());
        });
        main.OnOnlineConnect();
        // The window is up and the main window's command has returned: it
        // is modeless.
        ASSERT_TRUE(main.m_pOnlineDlg);
        COnlineDlg& dlg = *main.m_pOnlineDlg;
        ASSERT_TRUE(dlg.IsWindowVisible());
        EXPECT_EQ(dlg.GetWidget()->windowModality(), Qt::NonModal);
        EXPECT_TRUE(main.IsWindowEnabled());

        const int nMode = RowOf(dlg, "0x0010");
        ASSERT_TRUE(WaitFor([&] { return dlg.m_registers.GetItemText(nMode, kColValue) == "1"; }));
        EXPECT_EQ(
            Text(dlg, IDC_ONL_STATUS).rfind("已连接 tcp://127.0.0.1:" + std::to_string(server.GetPort()), 0),
            0u)
            << Text(dlg, IDC_ONL_STATUS);

        CScriptedMessageBoxes boxes;
        // A text the register cannot hold: said at once, nothing asked.
        EditValue(dlg, nMode, "abc");
        ASSERT_EQ(boxes.GetCount(), 1u);
        EXPECT_NE(boxes.Last().strText.find("'abc' 不是 U16"), std::string::npos) << boxes.Last().strText;
        EXPECT_EQ(boxes.Last().strText.find("向驱动器写入"), std::string::npos);

        // Declined: nothing goes to the drive.
        const int nTarget = RowOf(dlg, "0x0100");
        boxes.QueueAnswer(IDNO);
        EditValue(dlg, nTarget, "-5");
        ASSERT_EQ(boxes.GetCount(), 2u);
        EXPECT_NE(boxes.Last().strText.find("S32:0x0100 = -5"), std::string::npos) << boxes.Last().strText;
        EXPECT_EQ(Text(dlg, IDC_ONL_WRITE), "");

        // Each outcome stays on its line until the next write, however many
        // polls come between; a refusal is also a box naming the register,
        // the value and the drive's answer.
        struct Case {
            const char* pszRow;
            const char* pszValue;
            const char* pszShown;
            bool bBox;
        };
        const Case cases[] = {
            {"0x0100", "-5", "已写入 S32:0x0100=-5，读回 -5", false},
            {"0x0041", "7", "已写入 S16:0x0041=7，但读回 0", false},
            {"0x0300", "5", "写入 U16:0x0300=5 失败：驱动器返回异常 2（非法数据地址）", true},
        };
        ASSERT_TRUE(SelectComboEntry(dlg, IDC_ONL_ADD_TYPE, SCALAR_U16));
        ASSERT_TRUE(TypeText(dlg, IDC_ONL_ADD_ADDRESS, "0x0300"));
        ASSERT_TRUE(ClickButton(dlg, IDC_ONL_ADD));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.pszRow);
            const size_t nBoxes = boxes.GetCount();
            boxes.QueueAnswer(IDYES);
            EditValue(dlg, RowOf(dlg, c.pszRow), c.pszValue);
            ASSERT_TRUE(WaitFor([&] { return Text(dlg, IDC_ONL_WRITE).rfind(c.pszShown, 0) == 0; }))
                << Text(dlg, IDC_ONL_WRITE);
            const int64_t nPolls = main.m_pOnline->GetStats().nAnsweredPolls;
            ASSERT_TRUE(WaitFor([&] { return main.m_pOnline->GetStats().nAnsweredPolls >= nPolls + 5; }));
            EXPECT_EQ(Text(dlg, IDC_ONL_WRITE).rfind(c.pszShown, 0), 0u) << Text(dlg, IDC_ONL_WRITE);
            ASSERT_EQ(boxes.GetCount(), nBoxes + (c.bBox ? 2 : 1));
            if (c.bBox) {
                EXPECT_NE(boxes.Last().strText.find("U16:0x0300=5"), std::string::npos)
                    << boxes.Last().strText;
                EXPECT_NE(boxes.Last().strText.find("非法数据地址"), std::string::npos)
                    << boxes.Last().strText;
            }
        }
        EXPECT_EQ(dlg.m_registers.GetItemText(nTarget, kColValue), "-5");
        // Each write is in the record, newest first, with the value shown
        // before it, the read-back and the outcome; the declined one is not.
        std::vector<WriteRecord> records;
        ASSERT_TRUE(ReadWriteRecords(GetWriteLogPath(), records, nullptr));
        ASSERT_EQ(records.size(), 3u);
        const struct {
            const char *pszRegister, *pszBefore, *pszWritten, *pszReadBack, *pszResult;
        } recorded[] = {
            {"U16:0x0300", "", "5", "", "refused"},
            {"S16:SPD+1", "0", "7", "0", "not-stuck"},
            {"S32:TARGET_POSITION", "0", "-5", "-5", "ok"},
        };
        for (size_t i = 0; i < records.size(); ++i) {
            SCOPED_TRACE(i);
            const WriteRecord& r = records[i];
            EXPECT_EQ(r.strRegister, recorded[i].pszRegister);
            EXPECT_EQ(r.strBefore, recorded[i].pszBefore);
            EXPECT_EQ(r.strWritten, recorded[i].pszWritten);
            EXPECT_EQ(r.strReadBack, recorded[i].pszReadBack);
            EXPECT_EQ(r.strResult, recorded[i].pszResult);
            EXPECT_EQ(r.strSource, "online");
            EXPECT_EQ(r.strConnection, "tcp://127.0.0.1:" + std::to_string(server.GetPort()));
            EXPECT_EQ(r.nUnit, 1);
        }

        // While connected the menu brings the same window forward, no dialog.
        ClickButton(dlg, IDCANCEL);
        EXPECT_FALSE(dlg.IsWindowVisible());
        EXPECT_TRUE(main.m_pOnline->IsStarted());
        main.OnOnlineConnect();
        ASSERT_EQ(main.m_pOnlineDlg.get(), &dlg);
        EXPECT_TRUE(dlg.IsWindowVisible());
        ASSERT_TRUE(WaitFor([&] { return dlg.m_registers.GetItemText(nMode, kColValue) == "1"; }));

        // 断开 in the window.
        ASSERT_TRUE(ClickButton(dlg, IDC_ONL_DISCONNECT));
        EXPECT_FALSE(main.m_pOnline->IsStarted());
        EXPECT_EQ(Text(dlg, IDC_ONL_STATUS), "未连接");
        EXPECT_FALSE(dlg.GetDlgItem(IDC_ONL_DISCONNECT)->IsWindowEnabled());

        // The next connect window starts from what was used.
        QueueModalHook([&](CDialog& d) {
            EXPECT_EQ(Text(d, IDC_CON_PORT), std::to_string(server.GetPort()));
            EXPECT_EQ(Text(d, IDC_CON_INTERVAL), "20");
            ClickButton(d, IDCANCEL);
        });
        main.OnOnlineConnect();
    });
}

// A record of writes that cannot be written: the write still reaches the
// drive, and the user is told the record failed.
TEST_F(OnlineWindowTest, AWriteThatCannotBeRecordedIsStillMadeAndTheFailureTold)
{
    linktest::CPyServer server;
    ASSERT_GT(server.Start(), 0);
    // A file where the state folder should be: nothing can be made in it.
    Put("state-file", {'x'});
    ::setenv("XDG_STATE_HOME", TempPath("state-file").c_str(), 1);
    Run({Example("demo.prg"), Example("registers.ini")}, [&](CMainDlg& main) {
        CModalWatchdog watchdog(30000);
        QueueModalHook([&](CDialog& d) { ConnectThrough(d, server.GetPort()); });
        main.OnOnlineConnect();
        ASSERT_TRUE(main.m_pOnlineDlg);
        COnlineDlg& dlg = *main.m_pOnlineDlg;
        const int nMode = RowOf(dlg, "0x0010");
        ASSERT_TRUE(WaitFor([&] { return dlg.m_registers.GetItemText(nMode, kColValue) == "0"; }));
        CScriptedMessageBoxes boxes;
        boxes.QueueAnswer(IDYES);
        EditValue(dlg, nMode, "4");
        ASSERT_TRUE(WaitFor([&] { return boxes.GetCount() >= 2u; })) << Text(dlg, IDC_ONL_WRITE);
        EXPECT_EQ(boxes.Last().strText.rfind("写入已发给驱动器，但没有记入写入记录：", 0), 0u)
            << boxes.Last().strText;
        EXPECT_EQ(Text(dlg, IDC_ONL_WRITE).rfind("已写入 U16:0x0010=4，读回 4", 0), 0u)
            << Text(dlg, IDC_ONL_WRITE);
        ClickButton(dlg, IDC_ONL_DISCONNECT);
    });
}

// 更改连接… in the window: the old connection goes on until the new one has
// connected, and the registers stay.
TEST_F(OnlineWindowTest, ChangingTheConnectionKeepsTheWindowAndItsRegisters)
{
    linktest::CPyServer first, second;
    ASSERT_GT(first.Start({"--set", "0x10=1"}), 0);
    ASSERT_GT(second.Start({"--set", "0x10=2"}), 0);
    Run({Example("demo.prg"), Example("registers.ini")}, [&](CMainDlg& main) {
        CModalWatchdog watchdog(30000);
        QueueModalHook([&](CDialog& d) { ConnectThrough(d, first.GetPort()); });
        main.OnOnlineConnect();
        ASSERT_TRUE(main.m_pOnlineDlg);
        COnlineDlg& dlg = *main.m_pOnlineDlg;
        const int nMode = RowOf(dlg, "0x0010");
        ASSERT_TRUE(WaitFor([&] { return dlg.m_registers.GetItemText(nMode, kColValue) == "1"; }));
        ASSERT_TRUE(TypeText(dlg, IDC_ONL_ADD_ADDRESS, "0x0200"));
        ASSERT_TRUE(ClickButton(dlg, IDC_ONL_ADD));
        const int nRows = dlg.m_registers.GetItemCount();

        // Cancelled: the first drive is still read.
        QueueModalHook([&](CDialog& d) { ClickButton(d, IDCANCEL); });
        ASSERT_TRUE(ClickButton(dlg, IDC_ONL_CHANGE));
        EXPECT_TRUE(main.m_pOnline->IsStarted());
        EXPECT_EQ(main.m_pOnline->GetSettings().link.address.nPort, first.GetPort());

        QueueModalHook([&](CDialog& d) {
            EXPECT_EQ(Text(d, IDC_CON_PORT), std::to_string(first.GetPort()));
            ConnectThrough(d, second.GetPort());
        });
        ASSERT_TRUE(ClickButton(dlg, IDC_ONL_CHANGE));
        ASSERT_TRUE(WaitFor([&] { return dlg.m_registers.GetItemText(nMode, kColValue) == "2"; }, 3000))
            << Text(dlg, IDC_ONL_STATUS) << " / " << Text(dlg, IDC_ONL_MESSAGE) << " / "
            << main.m_pOnline->GetSettings().link.address.nPort;
        EXPECT_EQ(dlg.m_registers.GetItemCount(), nRows);
        EXPECT_NE(Text(dlg, IDC_ONL_STATUS).find(":" + std::to_string(second.GetPort())), std::string::npos);
        ClickButton(dlg, IDC_ONL_DISCONNECT);
    });
}

// 断开 while a request waits on a drive that never answers: the window does
// not wait for it, and the request's socket is closed, long before its
// timeout would have ended it.
TEST_F(OnlineWindowTest, DisconnectAbandonsTheRequestInFlight)
{
    linktest::CSilentPeer peer;
    ASSERT_GT(peer.GetPort(), 0);
    Run({Example("demo.prg"), Example("registers.ini")}, [&](CMainDlg& main) {
        CModalWatchdog watchdog(30000);
        QueueModalHook([&](CDialog& d) { ConnectThrough(d, peer.GetPort(), "60000"); });
        main.OnOnlineConnect();
        ASSERT_TRUE(main.m_pOnlineDlg);
        COnlineDlg& dlg = *main.m_pOnlineDlg;
        ASSERT_TRUE(WaitFor([&] { return peer.HasRequest(); }));
        EXPECT_EQ(Text(dlg, IDC_ONL_STATUS).rfind("正在连接", 0), 0u) << Text(dlg, IDC_ONL_STATUS);
        ASSERT_TRUE(ClickButton(dlg, IDC_ONL_DISCONNECT));
        EXPECT_EQ(Text(dlg, IDC_ONL_STATUS), "未连接");
        EXPECT_TRUE(WaitFor([&] { return peer.SawClose(); }, 5000));
        // The main window's own 断开 knows it is over.
        CScriptedMessageBoxes boxes;
        main.OnOnlineDisconnect();
        ASSERT_EQ(boxes.GetCount(), 1u);
        EXPECT_EQ(boxes.Last().strText, "未连接驱动器。");
    });
}

// Alt and the marked letter in the connect window and the online window;
// the window's layout at its size and narrowed as far as it goes.
TEST_F(OnlineWindowTest, AccessKeysAndALayoutThatKeepsItsParts)
{
    linktest::CPyServer server;
    ASSERT_GT(server.Start(), 0);
    Run({Example("demo.prg"), Example("registers.ini")}, [&](CMainDlg& main) {
        CModalWatchdog watchdog(30000);
        const auto alt = [](Qt::Key key) {
            QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
        };
        QueueModalHook([&](CDialog& d) {
            const struct {
                Qt::Key key;
                int nCtrlId;
            } keys[] = {{Qt::Key_P, IDC_CON_PORT},    {Qt::Key_A, IDC_CON_HOST},
                        {Qt::Key_U, IDC_CON_UNIT},    {Qt::Key_W, IDC_CON_ORDER},
                        {Qt::Key_T, IDC_CON_TIMEOUT}, {Qt::Key_I, IDC_CON_INTERVAL},
                        {Qt::Key_M, IDC_CON_MODE}};
            for (const auto& c : keys) {
                alt(c.key);
                EXPECT_EQ(QApplication::focusWidget(), d.GetDlgItem(c.nCtrlId)->GetWidget()) << c.nCtrlId;
            }
            ConnectThrough(d, server.GetPort());
        });
        main.OnOnlineConnect();
        ASSERT_TRUE(main.m_pOnlineDlg);
        COnlineDlg& dlg = *main.m_pOnlineDlg;
        QWidget* pWindow = dlg.GetWidget();
        pWindow->activateWindow();
        ASSERT_TRUE(WaitFor([&] { return pWindow->isActiveWindow(); }));
        ASSERT_TRUE(SetFocusTo(dlg, IDC_ONL_ADD_ADDRESS));
        alt(Qt::Key_G);
        EXPECT_EQ(QApplication::focusWidget(), dlg.m_registers.GetWidget());
        {
            CScriptedFileDialogs files;
            files.QueueCancel();
            alt(Qt::Key_E);
            ASSERT_TRUE(WaitFor([&] { return files.GetCount() == 1u; }));
            EXPECT_EQ(files.Last().strTitle, "导出趋势为CSV");
        }
        bool bAsked = false;
        QueueModalHook([&](CDialog& d) {
            bAsked = d.GetTemplateId() == IDD_ONLINE_CONNECT;
            ClickButton(d, IDCANCEL);
        });
        alt(Qt::Key_H);
        EXPECT_TRUE(WaitFor([&] { return bAsked; }));

        // Whole names; the window fits a small screen as it first shows.
        const QFontMetrics metrics(dlg.m_registers.GetWidget()->font());
        EXPECT_GT(dlg.m_registers.GetColumnWidth(1), metrics.horizontalAdvance("TARGET_POSITION"));
        EXPECT_LE(pWindow->frameGeometry().width(), 1024);
        EXPECT_LE(pWindow->frameGeometry().height(), 768);
        // Narrowed: the plot keeps room for its lanes and its axis, the
        // top row its buttons.
        pWindow->resize(1, 1);
        QApplication::processEvents();
        QWidget* pPlot = dlg.m_plot.GetWidget();
        EXPECT_GE(pPlot->width(), pWindow->width() / 3);
        EXPECT_GE(pPlot->height(), pWindow->height() / 2);
        const QRect change = dlg.GetDlgItem(IDC_ONL_CHANGE)->GetWidget()->geometry();
        const QRect exportButton = dlg.GetDlgItem(IDC_ONL_EXPORT)->GetWidget()->geometry();
        EXPECT_GT(change.left(), exportButton.right());
        EXPECT_LE(dlg.GetDlgItem(IDCANCEL)->GetWidget()->geometry().right(), pWindow->width());

        pWindow->activateWindow();
        ASSERT_TRUE(WaitFor([&] { return pWindow->isActiveWindow(); }));
        ASSERT_TRUE(SetFocusTo(dlg, IDC_ONL_ADD_ADDRESS));
        alt(Qt::Key_D);
        EXPECT_TRUE(WaitFor([&] { return !main.m_pOnline->IsStarted(); }));
    });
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

namespace {

// 触发 in the window against a drive whose MODE a client outside sets: a
// condition that cannot be read says where, 准备 arms, the trace is the
// samples before (without the value), the trigger's and those after (with
// it), frozen with a line at the trigger and exported as it is shown, until
// 准备 again.
TEST_F(OnlineWindowTest, TheTriggerFreezesTheTraceAroundItUntilArmedAgain)
{
    linktest::CPyServer server;
    ASSERT_GT(server.Start(), 0);
    Run({Example("demo.prg"), Example("registers.ini")}, [&](CMainDlg& main) {
        CModalWatchdog watchdog(30000);
        QueueModalHook([&](CDialog& d) { ConnectThrough(d, server.GetPort()); });
        main.OnOnlineConnect();
        ASSERT_TRUE(main.m_pOnlineDlg);
        COnlineDlg& dlg = *main.m_pOnlineDlg;
        COnlineSession& session = *main.m_pOnline;
        ASSERT_TRUE(WaitFor([&] { return session.GetStats().nAnsweredPolls > 0; }));
        EXPECT_EQ(Text(dlg, IDC_ONL_TRIG_STATE), "未准备");

        CScriptedMessageBoxes boxes;
        const struct {
            const char *pszCondition, *pszPre, *pszPost, *pszSaid;
        } refused[] = {
            {"REG[U16,MODE] ==", "3", "2", "触发条件第 "},
            {"REG[U16,NO_SUCH] == 7", "3", "2", "NO_SUCH"},
            {"REG[U16,MODE] == 7", "abc", "2", "“前”应为 0 到 10000 的整数"},
            {"REG[U16,MODE] == 7", "3", "20000", "“后”应为 0 到 10000 的整数"},
            {"", "3", "2", "请先填写触发条件"},
        };
        for (const auto& c : refused) {
            SCOPED_TRACE(c.pszCondition);
            dlg.SetTriggerTexts(c.pszCondition, c.pszPre, c.pszPost);
            const size_t nBoxes = boxes.GetCount();
            ASSERT_TRUE(ClickButton(dlg, IDC_ONL_TRIG_ARM));
            ASSERT_EQ(boxes.GetCount(), nBoxes + 1);
            EXPECT_NE(boxes.Last().strText.find(c.pszSaid), std::string::npos) << boxes.Last().strText;
            EXPECT_EQ(session.GetTriggerState(), ONLTRIG_OFF);
        }

        // The condition reads a register the table does not watch: it is
        // polled too, and holds 0.
        const std::string condition = "REG[U16,MODE] == 7 AND REG[U16,0x0300] == 0";
        dlg.SetTriggerTexts("", "", "");
        ASSERT_TRUE(TypeText(dlg, IDC_ONL_TRIG_EXPR, condition));
        ASSERT_TRUE(TypeText(dlg, IDC_ONL_TRIG_PRE, "3"));
        ASSERT_TRUE(TypeText(dlg, IDC_ONL_TRIG_POST, "2"));
        ASSERT_TRUE(ClickButton(dlg, IDC_ONL_TRIG_ARM));
        ASSERT_EQ(session.GetTriggerState(), ONLTRIG_ARMED) << boxes.Last().strText;
        EXPECT_EQ(Text(dlg, IDC_ONL_TRIG_STATE), "已准备，等待 " + condition);
        const int64_t nPolls = session.GetStats().nAnsweredPolls;
        ASSERT_TRUE(WaitFor([&] { return session.GetStats().nAnsweredPolls >= nPolls + 5; }));
        EXPECT_EQ(session.GetTriggerState(), ONLTRIG_ARMED);
        {
            CModbusClient client;
            LinkError error;
            ASSERT_TRUE(client.Connect(session.GetSettings().link, error)) << error.strMessage;
            ASSERT_TRUE(client.WriteWord(0x0010, 7, error)) << error.strMessage;
        }
        ASSERT_TRUE(WaitFor([&] { return session.GetTriggerState() == ONLTRIG_FROZEN; }))
            << Text(dlg, IDC_ONL_TRIG_STATE);
        QApplication::processEvents();
        EXPECT_EQ(Text(dlg, IDC_ONL_TRIG_STATE).rfind("已触发于 ", 0), 0u) << Text(dlg, IDC_ONL_TRIG_STATE);
        EXPECT_NE(Text(dlg, IDC_ONL_TRIG_STATE).find("冻结 6 个样本"), std::string::npos)
            << Text(dlg, IDC_ONL_TRIG_STATE);
        // The plot shows the trace, the line at its fourth sample.
        CPlotView* pView = dlg.m_plot.GetView();
        ASSERT_NE(pView, nullptr);
        EXPECT_EQ(pView->GetSource()->GetEndSample() - pView->GetSource()->GetBeginSample(), 6);
        EXPECT_EQ(pView->GetMarkedSample(), pView->GetSource()->GetBeginSample() + 3);

        // 导出CSV writes the trace: N rows without the value, then N + 1 with it.
        const std::string csvPath = TempPath("trace.csv");
        {
            CScriptedFileDialogs files;
            files.QueuePath(csvPath);
            ASSERT_TRUE(ClickButton(dlg, IDC_ONL_EXPORT));
            ASSERT_EQ(files.GetCount(), 1u);
            EXPECT_EQ(files.Last().strTitle, "导出触发记录为CSV");
        }
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(ReadFileBytes(csvPath, bytes, nullptr));
        std::string csv(bytes.begin(), bytes.end());
        if (csv.rfind("\xEF\xBB\xBF", 0) == 0)
            csv.erase(0, 3);
        std::vector<std::string> lines;
        for (size_t pos = 0, end; (end = csv.find('\n', pos)) != std::string::npos; pos = end + 1)
            lines.push_back(csv.substr(pos, end - pos));
        ASSERT_EQ(lines.size(), 7u) << csv;
        const std::string header = lines[0];
        size_t nModeColumn = 0;
        {
            size_t nColumn = 0;
            for (size_t pos = 0;; ++nColumn) {
                const size_t comma = header.find(',', pos);
                if (header.substr(pos, comma - pos) == "U16:0x0010")
                    nModeColumn = nColumn;
                if (comma == std::string::npos)
                    break;
                pos = comma + 1;
            }
        }
        ASSERT_GT(nModeColumn, 0u) << header;
        auto cell = [](const std::string& line, size_t nColumn) {
            size_t pos = 0;
            for (size_t i = 0; i < nColumn; ++i) pos = line.find(',', pos) + 1;
            return line.substr(pos, line.find(',', pos) - pos);
        };
        for (size_t i = 1; i < lines.size(); ++i)
            EXPECT_EQ(cell(lines[i], nModeColumn), i <= 3 ? "0" : "7") << lines[i];

        // 准备 again: the live trend is back, armed for the next edge.
        ASSERT_TRUE(ClickButton(dlg, IDC_ONL_TRIG_ARM));
        EXPECT_EQ(session.GetTriggerState(), ONLTRIG_ARMED);
        EXPECT_EQ(pView->GetMarkedSample(), -1);
        EXPECT_GT(pView->GetSource()->GetEndSample() - pView->GetSource()->GetBeginSample(), 6);
        // The box's texts outlive the window, for the program's settings.
        ClickButton(dlg, IDCANCEL);
        std::string kept, pre, post;
        dlg.GetTriggerTexts(&kept, &pre, &post);
        EXPECT_EQ(kept, condition);
        EXPECT_EQ(pre, "3");
        EXPECT_EQ(post, "2");
        main.OnOnlineDisconnect();
    });
}

}  // namespace
