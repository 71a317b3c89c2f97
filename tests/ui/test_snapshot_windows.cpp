// 在线 → 备份参数… / 与快照比较… / 从快照恢复… / 写入记录…, driven like a user
// against drives on loopback ports (pymodbus, a peer that hangs up in the
// middle of a restore, one that never answers): the backup's file, the
// table of differences, the restore's question, outcomes and boxes, 取消,
// and every write in the record.

#include <QApplication>
#include <QElapsedTimer>
#include <QTreeWidget>

#include <fstream>
#include <sstream>

#include "../link/client_test_support.h"
#include "../link/hang_up_peer_test_support.h"
#include "../link/silent_peer_test_support.h"
#include "files/WriteLog.h"
#include "link/ModbusClient.h"
#include "main_window_test_support.h"
#include "toolkit_test_support.h"
#include "ui/ConnectDlg.h"
#include "ui/SnapshotDlg.h"
#include "ui/WriteLogDlg.h"
#include "ui/res/Resource.h"

namespace {

enum { kColRegister, kColDrive, kColSnapshot, kColResult };

bool WaitFor(const std::function<bool()>& condition, int nMs = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < nMs) QApplication::processEvents(QEventLoop::AllEvents, 5);
    return condition();
}

std::string Text(CWnd& dlg, int nId) { return dlg.GetDlgItem(nId)->GetWindowText(); }

std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The connect window's part: the port, 连接, and the window gone.
void ConnectThrough(CDialog& d, int nPort, const char* pszTimeout = "3000")
{
    ASSERT_EQ(d.GetTemplateId(), IDD_ONLINE_CONNECT);
    d.GetDlgItem(IDC_CON_PORT)->SetWindowText(std::to_string(nPort));
    d.GetDlgItem(IDC_CON_TIMEOUT)->SetWindowText(pszTimeout);
    ASSERT_TRUE(ClickButton(d, IDOK));
    ASSERT_TRUE(WaitFor([&] { return d.IsEnded(); }));
}

// The table's rows: register, drive, snapshot, result.
std::vector<std::vector<std::string>> Rows(CSnapshotCompareDlg& dlg)
{
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < dlg.m_list.GetItemCount(); ++i)
        rows.push_back({dlg.m_list.GetItemText(i, kColRegister), dlg.m_list.GetItemText(i, kColDrive),
                        dlg.m_list.GetItemText(i, kColSnapshot), dlg.m_list.GetItemText(i, kColResult)});
    return rows;
}

int RowOf(CSnapshotCompareDlg& dlg, const std::string& strRegister)
{
    for (int i = 0; i < dlg.m_list.GetItemCount(); ++i)
        if (dlg.m_list.GetItemText(i, kColRegister).rfind(strRegister + " ", 0) == 0)
            return i;
    return -1;
}

void WriteWords(int nPort, const std::vector<std::pair<uint16_t, uint16_t>>& words)
{
    CModbusClient client;
    LinkSettings link;
    link.address.strHost = "127.0.0.1";
    link.address.nPort = nPort;
    link.nTimeoutMs = 3000;
    client.Open(link);
    LinkError error;
    for (const auto& [wAddress, wValue] : words)
        ASSERT_TRUE(client.WriteWord(wAddress, wValue, error)) << error.strMessage;
}

class SnapshotWindowTest : public MainWindowTest {
protected:
    std::string Log() const { return Slurp(TempPath("state") + "/tavrin/writes.log"); }
};

// Backed up, changed on the drive, compared, restored: the table shows
// drive and snapshot side by side, only the checked rows are written after
// a question naming the drive, each outcome stays in its row, a value the
// drive does not keep is a box of its own, and each write is in the record.
TEST_F(SnapshotWindowTest, BackupCompareAndRestoreTheCheckedRows)
{
    linktest::CPyServer server;
    // Writes to SPD (0x40) do not stick.
    ASSERT_GT(server.Start({"--set", "0x10=3", "--set", "0x40=6", "--set", "0x41=5", "--set", "0x100=0x1170",
                            "--set", "0x101=0xFFFE", "--stuck", "0x40"}),
              0);
    const std::string snapshotPath = TempPath("a.txt");
    Run({Example("demo.prg"), Example("registers.ini")}, [&](CMainDlg& main) {
        CModalWatchdog watchdog(60000);
        {
            CScriptedFileDialogs files;
            files.QueuePath(snapshotPath);
            QueueModalHook([&](CDialog& d) { ConnectThrough(d, server.GetPort()); });
            QueueModalHook([&](CDialog& d) {
                ASSERT_EQ(d.GetTemplateId(), IDD_SNAPSHOT_BACKUP);
                EXPECT_NE(
                    Text(d, IDC_SNAP_SOURCE).find("tcp://127.0.0.1:" + std::to_string(server.GetPort())),
                    std::string::npos);
                ASSERT_TRUE(WaitFor([&] { return Text(d, IDC_SNAP_STATUS).rfind("已备份", 0) == 0; }))
                    << Text(d, IDC_SNAP_STATUS);
                EXPECT_FALSE(d.GetDlgItem(IDC_SNAP_STOP)->IsWindowEnabled());
                ClickButton(d, IDCANCEL);
            });
            main.OnOnlineBackup();
            ASSERT_EQ(files.GetCount(), 1u);
            EXPECT_EQ(files.Last().strTitle, "把驱动器参数备份为快照");
        }
        const std::string a = Slurp(snapshotPath);
        EXPECT_EQ(a.rfind("# tavrin snapshot 1\n", 0), 0u) << a;
        EXPECT_NE(a.find("\nU16:MODE=3\n"), std::string::npos) << a;
        EXPECT_NE(a.find("\nS32:TARGET_POSITION=-126608\n"), std::string::npos) << a;
        EXPECT_NE(a.find("# registers: registers.ini sha256:"), std::string::npos) << a;
        EXPECT_NE(a.find("# program: demo.prg sha256:"), std::string::npos) << a;

        WriteWords(server.GetPort(), {{0x10, 0}, {0x41, 0}, {0x100, 0}, {0x101, 0}});
        // SPD keeps 6 whatever is written: make the snapshot want another value.
        std::string edited = a;
        const size_t spd = edited.find("\nU16:SPD=6\n");
        ASSERT_NE(spd, std::string::npos) << a;
        edited.replace(spd, 11, "\nU16:SPD=7\n");
        std::ofstream(snapshotPath, std::ios::binary) << edited;

        CScriptedFileDialogs files;
        files.QueuePath(snapshotPath);
        CScriptedMessageBoxes boxes;
        // No online window is connected: the drive is asked for again, as last given.
        QueueModalHook([&](CDialog& d) {
            EXPECT_EQ(Text(d, IDC_CON_PORT), std::to_string(server.GetPort()));
            ConnectThrough(d, server.GetPort());
        });
        QueueModalHook([&](CDialog& d) {
            ASSERT_EQ(d.GetTemplateId(), IDD_SNAPSHOT_COMPARE);
            auto& dlg = static_cast<CSnapshotCompareDlg&>(d);
            ASSERT_TRUE(WaitFor([&] { return !dlg.IsWorking() && dlg.m_list.GetItemCount() > 0; }))
                << Text(d, IDC_SNAP_STATUS);
            EXPECT_EQ(Text(d, IDC_SNAP_STATUS), "驱动器与快照有 4 个寄存器不同。");
            const std::vector<std::vector<std::string>> expected = {
                {"U16:MODE (0x0010)", "0", "3", ""},
                {"U16:SPD (0x0040)", "6", "7", ""},
                {"S16:SPD+1 (0x0041)", "0", "5", ""},
                {"S32:TARGET_POSITION (0x0100)", "0", "-126608", ""},
            };
            EXPECT_EQ(Rows(dlg), expected);
            // 比较 starts with nothing checked: 恢复 waits for a check.
            EXPECT_FALSE(d.GetDlgItem(IDC_SNAP_RESTORE)->IsWindowEnabled());
            const int nMode = RowOf(dlg, "U16:MODE"), nSpd = RowOf(dlg, "U16:SPD");
            // What a click on the box does to the row.
            auto* pTree = static_cast<QTreeWidget*>(dlg.m_list.GetWidget());
            for (int nRow : {nMode, nSpd}) pTree->topLevelItem(nRow)->setCheckState(0, Qt::Checked);
            EXPECT_EQ(dlg.GetCompare().GetCheckedCount(), 2u);
            ASSERT_TRUE(d.GetDlgItem(IDC_SNAP_RESTORE)->IsWindowEnabled());

            // Declined: nothing is written.
            boxes.QueueAnswer(IDNO);
            ClickButton(d, IDC_SNAP_RESTORE);
            ASSERT_EQ(boxes.GetCount(), 1u);
            EXPECT_NE(boxes.Last().strText.find("向驱动器 tcp://127.0.0.1:" +
                                                std::to_string(server.GetPort()) + " 站号 1 写入 2 个寄存器"),
                      std::string::npos)
                << boxes.Last().strText;
            EXPECT_FALSE(dlg.IsWorking());

            boxes.QueueAnswer(IDYES);
            ClickButton(d, IDC_SNAP_RESTORE);
            ASSERT_TRUE(WaitFor([&] { return !dlg.IsWorking() && boxes.GetCount() >= 3u; }))
                << Text(d, IDC_SNAP_STATUS);
            // The value that did not stick: one box naming it.
            ASSERT_EQ(boxes.GetCount(), 3u);
            EXPECT_EQ(boxes.Last().strText, "U16:SPD 写入 7，读回 6：驱动器没有保留写入的值。");
            EXPECT_EQ(dlg.m_list.GetItemText(nMode, kColResult), "已恢复");
            EXPECT_EQ(dlg.m_list.GetItemText(nSpd, kColResult), "读回 6");
            EXPECT_EQ(dlg.m_list.GetItemText(RowOf(dlg, "S16:SPD+1"), kColResult), "");
            EXPECT_NE(Text(d, IDC_SNAP_STATUS).find("已恢复 1 个寄存器，共 2 个要写"), std::string::npos)
                << Text(d, IDC_SNAP_STATUS);

            // Compared again: MODE is gone from the table, the unchecked stay.
            ClickButton(d, IDC_SNAP_RECOMPARE);
            ASSERT_TRUE(WaitFor([&] { return !dlg.IsWorking(); }));
            EXPECT_EQ(dlg.m_list.GetItemCount(), 3);
            EXPECT_EQ(RowOf(dlg, "U16:MODE"), -1);
            ClickButton(d, IDCANCEL);
        });
        main.OnOnlineCompare();
        ASSERT_EQ(files.GetCount(), 1u);
        EXPECT_EQ(files.Last().strTitle, "打开要与驱动器比较的参数快照");
    });
    const std::string log = Log();
    EXPECT_NE(log.find("register=U16:MODE\tbefore=0\twritten=3\tread-back=3\tresult=ok\tby=restore-window\n"),
              std::string::npos)
        << log;
    EXPECT_NE(
        log.find("register=U16:SPD\tbefore=6\twritten=7\tread-back=6\tresult=not-stuck\tby=restore-window"),
        std::string::npos)
        << log;
    EXPECT_EQ(log.find("SPD+1"), std::string::npos) << log;
}

// 从快照恢复 against a drive that hangs up on the second write: every row
// checked from the start, the one written and the ones never reached each
// in their row and in a box of their own, what was written before said on
// screen, and the write that was tried in the record.
TEST_F(SnapshotWindowTest, RestoreOntoADriveLostMidwaySaysWhatWasNotReached)
{
    linktest::CHangUpPeer peer(1);
    ASSERT_GT(peer.GetPort(), 0);
    const std::string path = TempPath("a.txt");
    std::ofstream(path) << "# tavrin snapshot 1\nU16:MODE=4\nU16:SPD=9\nU16:SPD+1=8\n# refused: U16:SPD+2\n";
    Run({Example("demo.prg"), Example("registers.ini")}, [&](CMainDlg& main) {
        CModalWatchdog watchdog(60000);
        CScriptedFileDialogs files;
        files.QueuePath(path);
        CScriptedMessageBoxes boxes;
        QueueModalHook([&](CDialog& d) { ConnectThrough(d, peer.GetPort(), "300"); });
        QueueModalHook([&](CDialog& d) {
            auto& dlg = static_cast<CSnapshotCompareDlg&>(d);
            EXPECT_EQ(d.GetWidget()->windowTitle().toStdString(), "从快照恢复");
            ASSERT_TRUE(WaitFor([&] { return !dlg.IsWorking() && dlg.m_list.GetItemCount() > 0; }))
                << Text(d, IDC_SNAP_STATUS);
            // A word the snapshot keeps as refused is shown, never checked.
            const int nRefused = RowOf(dlg, "U16:SPD+2");
            ASSERT_GE(nRefused, 0);
            EXPECT_EQ(dlg.m_list.GetItemText(nRefused, kColSnapshot), "拒绝");
            EXPECT_FALSE(dlg.m_list.GetCheck(nRefused));
            EXPECT_EQ(dlg.GetCompare().GetCheckedCount(), 3u);
            boxes.QueueAnswer(IDYES);
            ClickButton(d, IDC_SNAP_RESTORE);
            ASSERT_TRUE(WaitFor([&] { return !dlg.IsWorking() && boxes.GetCount() >= 4u; }))
                << Text(d, IDC_SNAP_STATUS);
            const std::vector<std::string> texts = boxes.GetTexts();
            ASSERT_EQ(texts.size(), 4u);
            EXPECT_EQ(texts[1], "U16:MODE 写入 4，读回 0：驱动器没有保留写入的值。");
            EXPECT_EQ(texts[2].rfind("U16:SPD 未写入", 0), 0u) << texts[2];
            EXPECT_EQ(texts[3], "U16:SPD+1 未写入：连接已中断");
            EXPECT_EQ(dlg.m_list.GetItemText(RowOf(dlg, "U16:MODE"), kColResult), "读回 0");
            EXPECT_EQ(dlg.m_list.GetItemText(RowOf(dlg, "U16:SPD"), kColResult), "未写入");
            EXPECT_EQ(dlg.m_list.GetItemText(RowOf(dlg, "U16:SPD+1"), kColResult), "未写入");
            EXPECT_NE(Text(d, IDC_SNAP_STATUS).find("已恢复 0 个寄存器，共 3 个要写"), std::string::npos)
                << Text(d, IDC_SNAP_STATUS);
            ClickButton(d, IDCANCEL);
        });
        main.OnOnlineRestore();
        ASSERT_EQ(files.GetCount(), 1u);
        EXPECT_EQ(files.Last().strTitle, "打开要恢复到驱动器的参数快照");
    });
    const std::string log = Log();
    EXPECT_NE(log.find("register=U16:MODE\tbefore=0\twritten=4\tread-back=0\tresult=not-stuck"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("register=U16:SPD\tbefore=0\twritten=9\tread-back=\tresult=lost"), std::string::npos)
        << log;
}

// 取消 and 关闭 while the drive does not answer: the window waits for no
// timeout, the request's connection is closed, nothing is written.
TEST_F(SnapshotWindowTest, CancelAndCloseEndTheRequestInFlight)
{
    linktest::CSilentPeer peer;
    ASSERT_GT(peer.GetPort(), 0);
    const std::string path = TempPath("backup.txt");
    Run({Example("demo.prg"), Example("registers.ini")}, [&](CMainDlg& main) {
        CModalWatchdog watchdog(30000);
        OnlineSettings settings;
        settings.link.address.strHost = "127.0.0.1";
        settings.link.address.nPort = peer.GetPort();
        settings.link.nTimeoutMs = 60000;
        Snapshot snapshot;
        snapshot.entries = PlanSnapshot(main.m_regTable, {});
        {
            QueueModalHook([&](CDialog& d) {
                ASSERT_TRUE(WaitFor([&] { return peer.HasRequest(); }));
                ClickButton(d, IDC_SNAP_STOP);
                ASSERT_TRUE(
                    WaitFor([&] { return Text(d, IDC_SNAP_STATUS) == "已取消，没有写入快照。"; }, 5000))
                    << Text(d, IDC_SNAP_STATUS);
                ClickButton(d, IDCANCEL);
            });
            CBackupDlg dlg(settings, snapshot, path, &main);
            dlg.DoModal();
            EXPECT_TRUE(WaitFor([&] { return peer.SawClose(); }, 5000));
        }
        EXPECT_FALSE(std::ifstream(path).good());

        // The comparison window closed while its read waits.
        linktest::CSilentPeer second;
        settings.link.address.nPort = second.GetPort();
        QueueModalHook([&](CDialog& d) {
            ASSERT_TRUE(WaitFor([&] { return second.HasRequest(); }));
            ClickButton(d, IDCANCEL);
        });
        CSnapshotCompareDlg compare(settings, snapshot, "a.txt", true, SnapshotRecordSink(), &main);
        compare.DoModal();
        EXPECT_TRUE(WaitFor([&] { return second.SawClose(); }, 5000));
    });
}

// 写入记录…: newest first, the outcome in words, a line that is no record
// kept as it is; 刷新 shows what came since.
TEST_F(SnapshotWindowTest, TheRecordOfWritesNewestFirst)
{
    Run({Example("demo.prg"), Example("registers.ini")}, [&](CMainDlg& main) {
        CModalWatchdog watchdog;
        const std::string logPath = GetWriteLogPath();
        ASSERT_FALSE(logPath.empty());
        auto add = [&](const char* pszRegister, const char* pszResult, const char* pszBy) {
            WriteRecord record;
            record.strTime = "2027-01-03T13:45:12.345Z";
            record.strConnection = "tcp://127.0.0.1:1502";
            record.strRegister = pszRegister;
            record.strBefore = "0";
            record.strWritten = "3";
            record.strReadBack = "3";
            record.strResult = pszResult;
            record.strSource = pszBy;
            ASSERT_TRUE(AppendWriteRecord(logPath, record, nullptr));
        };
        QueueModalHook([&](CDialog& d) {
            auto& dlg = static_cast<CWriteLogDlg&>(d);
            EXPECT_EQ(dlg.m_list.GetItemCount(), 0);
            EXPECT_EQ(Text(d, IDC_WLOG_STATUS).rfind("还没有写入记录", 0), 0u) << Text(d, IDC_WLOG_STATUS);
            add("U16:MODE", "ok", "write");
            {
                std::ofstream(logPath, std::ios::app) << "not a record\n";
            }
            add("U16:SPD", "refused", "online");
            ClickButton(d, IDC_WLOG_REFRESH);
            ASSERT_EQ(dlg.m_list.GetItemCount(), 3);
            EXPECT_EQ(dlg.m_list.GetItemText(0, 1), "U16:SPD");
            EXPECT_EQ(dlg.m_list.GetItemText(0, 5), "被拒绝");
            // The record's keys in the user's words.
            EXPECT_EQ(dlg.m_list.GetItemText(0, 6), "在线窗口");
            EXPECT_EQ(dlg.m_list.GetItemText(2, 6), "write 命令");
            EXPECT_EQ(dlg.m_list.GetItemText(0, 0), "2027-01-03 13:45:12.345 UTC");
            EXPECT_EQ(dlg.m_list.GetItemText(1, 1), "not a record");
            EXPECT_EQ(dlg.m_list.GetItemText(1, 0), "");
            EXPECT_EQ(dlg.m_list.GetItemText(2, 1), "U16:MODE");
            EXPECT_EQ(dlg.m_list.GetItemText(2, 5), "已保留");
            EXPECT_EQ(Text(d, IDC_WLOG_STATUS).rfind("3 次写入，最新的在前", 0), 0u)
                << Text(d, IDC_WLOG_STATUS);
            ClickButton(d, IDCANCEL);
        });
        main.OnOnlineWriteLog();
    });
}

// A snapshot that cannot be read is said before any drive is asked for.
TEST_F(SnapshotWindowTest, ABadSnapshotIsToldAndNoDriveIsAsked)
{
    struct Case {
        const char* pszText;
        const char* pszSaid;
    };
    const Case cases[] = {
        {"MODE=1\n", "这不是 Tavrin 参数快照"},
        {"# tavrin snapshot 1\nU16:NO_SUCH=1\n", "NO_SUCH"},
        {"# tavrin snapshot 1\nU16:MODE=70000\n", "不是 U16 类型能容纳的数"},
    };
    Run({Example("demo.prg"), Example("registers.ini")}, [&](CMainDlg& main) {
        CModalWatchdog watchdog;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.pszText);
            const std::string path = TempPath("bad.txt");
            std::ofstream(path, std::ios::binary | std::ios::trunc) << c.pszText;
            CScriptedFileDialogs files;
            files.QueuePath(path);
            CScriptedMessageBoxes boxes;
            main.OnOnlineRestore();
            ASSERT_EQ(boxes.GetCount(), 1u);
            EXPECT_NE(boxes.Last().strText.find(c.pszSaid), std::string::npos) << boxes.Last().strText;
            EXPECT_EQ(boxes.Last().strText.rfind("快照“bad.txt”", 0), 0u) << boxes.Last().strText;
        }
    });
}

}  // namespace
