// Autosave and recovery: a killed window's work is offered at the next
// start, and each answer does what it says.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "files/Recovery.h"
#include "files/UserFiles.h"
#include "main_window_test_support.h"
#include "model/ProgramStore.h"
#include "ui/res/Resource.h"

extern char** environ;

namespace {

using RecoveryTest = MainWindowTest;

// The demo program without its first item, as the child leaves it.
std::vector<uint8_t> DemoWithoutFirstItem(const std::string& strDemo)
{
    std::vector<uint8_t> bytes;
    ReadFileBytes(strDemo, bytes, nullptr);
    CProgramStore store;
    ReadProgramFile(bytes, store);
    store.Remove(store.GetAt(0));
    std::vector<uint8_t> out;
    WriteProgramFile(store, out);
    return out;
}

// Starts the child, waits for its "ready", then kills it (SIGKILL).
bool RunAndKillChild(const std::string& strProgram, std::string& strSaid)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const std::string strChild = TAVRIN_RECOVERY_CHILD;
    char* argv[] = {const_cast<char*>(strChild.c_str()), const_cast<char*>(strProgram.c_str()), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, strChild.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rc != 0) {
        ::close(fds[0]);
        return false;
    }
    pollfd pfd{fds[0], POLLIN, 0};
    char buffer[64] = {};
    if (::poll(&pfd, 1, 30000) == 1) {
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer - 1);
        if (n > 0)
            strSaid.assign(buffer, static_cast<size_t>(n));
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(fds[0]);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

TEST_F(RecoveryTest, AKilledWindowsWorkIsOfferedAndRestored)
{
    std::string strSaid;
    ASSERT_TRUE(RunAndKillChild(Example("demo.prg"), strSaid));
    ASSERT_EQ(strSaid, "ready\n");

    std::string strText;
    QueueModalHook([&](CDialog& dlg) {
        EXPECT_EQ(dlg.GetTemplateId(), IDD_RECOVERY);
        EXPECT_EQ(dlg.GetWindowText(), "恢复未保存的修改");
        strText = dlg.GetDlgItem(IDC_RECOVERY_TEXT)->GetWindowText();
        ASSERT_TRUE(ClickButton(dlg, IDOK));
    });
    Run({}, [&](CMainDlg& main) {
        EXPECT_EQ(StoreBytes(main), DemoWithoutFirstItem(Example("demo.prg")));
        EXPECT_TRUE(main.m_bModified);
        // Restored work belongs to no file until the user names one.
        EXPECT_EQ(main.GetWindowText(), "未命名* - Tavrin");
        EXPECT_EQ(main.m_strCurrentFile, "");
        // The restored work is this window's now: written under its own name.
        EXPECT_TRUE(FindStaleRecoveries(GetUserStateDir()).empty());
        // The first Ctrl+S asks, suggesting the recorded name.
        CScriptedFileDialogs files;
        files.QueueCancel();
        main.OnQuickSave();
        ASSERT_EQ(files.GetCount(), 1u);
        EXPECT_FALSE(files.Last().bOpenFileDialog);
        EXPECT_EQ(files.Last().strFileName, "demo.prg");
        EXPECT_EQ(files.Last().strInitialDir + "/", Example(""));
    });
    EXPECT_EQ(strText.rfind("上次运行时有未保存的修改（demo.prg），保存于 ", 0), 0u) << strText;
    // A clean end leaves nothing to offer.
    Run({}, [&](CMainDlg& main) { EXPECT_EQ(main.m_list.GetItemCount(), 0); });
}

TEST_F(RecoveryTest, DiscardRemovesTheWorkAndClosingKeepsItForLater)
{
    CProgramStore store;
    std::vector<uint8_t> demo;
    ReadFileBytes(Example("demo.prg"), demo, nullptr);
    ReadProgramFile(demo, store);
    ASSERT_TRUE(CRecoveryFile(GetUserStateDir(), 99999999).Write(store, "", 1767080000, nullptr));

    // Closed without an answer: offered again next time.
    QueueModalHook([&](CDialog& dlg) { dlg.EndDialog(IDCANCEL); });
    Run({}, [&](CMainDlg& main) { EXPECT_EQ(main.m_list.GetItemCount(), 0); });
    EXPECT_EQ(FindStaleRecoveries(GetUserStateDir()).size(), 1u);

    QueueModalHook([&](CDialog& dlg) {
        EXPECT_NE(dlg.GetDlgItem(IDC_RECOVERY_TEXT)->GetWindowText().find("未命名的程序"), std::string::npos);
        ASSERT_TRUE(ClickButton(dlg, IDC_RECOVERY_DISCARD));
    });
    Run({}, [&](CMainDlg& main) { EXPECT_EQ(main.m_list.GetItemCount(), 0); });
    EXPECT_TRUE(FindStaleRecoveries(GetUserStateDir()).empty());
}

TEST_F(RecoveryTest, UnsavedChangesAreWrittenAndSavingRemovesThem)
{
    Run({Example("demo.prg")}, [&](CMainDlg& main) {
        CRecoveryFile& recovery = *main.m_pRecovery;
        EXPECT_EQ(recovery.GetLastWrite(), 0);
        SelectRows(main, {0});
        main.DeleteSelectedItems();
        // The first change is written at once; the next ones wait their turn.
        const std::time_t tFirst = recovery.GetLastWrite();
        EXPECT_NE(tFirst, 0);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(ReadFileBytes(recovery.GetProgramPath(), bytes, nullptr));
        EXPECT_EQ(bytes, StoreBytes(main));
        // A second change within the minute waits for the timer's tick.
        SelectRows(main, {5});
        main.DeleteSelectedItems();
        ASSERT_TRUE(ReadFileBytes(recovery.GetProgramPath(), bytes, nullptr));
        EXPECT_NE(bytes, StoreBytes(main));
        main.SendMessage(WM_TIMER, 1, 0);
        ASSERT_TRUE(ReadFileBytes(recovery.GetProgramPath(), bytes, nullptr));
        EXPECT_EQ(bytes, StoreBytes(main));
        main.OnUndo();
        // Undone to the saved state: nothing unsaved, nothing to recover.
        main.OnUndo();
        EXPECT_FALSE(main.m_bModified);
        EXPECT_FALSE(ReadFileBytes(recovery.GetProgramPath(), bytes, nullptr));
        main.OnRedo();
        EXPECT_TRUE(ReadFileBytes(recovery.GetProgramPath(), bytes, nullptr));
        ASSERT_TRUE(main.SaveFile(TempPath("saved.prg")));
        EXPECT_FALSE(ReadFileBytes(recovery.GetProgramPath(), bytes, nullptr));
    });
}

// The crashed window had the process ID this one has: its work is offered
// all the same, and not removed by the new window's start.
TEST_F(RecoveryTest, ACrashedSessionWithOurProcessIdIsOffered)
{
    CProgramStore store;
    std::vector<uint8_t> demo;
    ReadFileBytes(Example("demo.prg"), demo, nullptr);
    ReadProgramFile(demo, store);
    RecoverySession crashed = GetCurrentRecoverySession();
    ASSERT_EQ(crashed.nPid, static_cast<long>(::getpid()));
    crashed.nStartTicks += 1;
    ASSERT_TRUE(CRecoveryFile(GetUserStateDir(), crashed).Write(store, "/w/a.prg", 1767080000, nullptr));

    bool bOffered = false;
    QueueModalHook([&](CDialog& dlg) {
        bOffered = dlg.GetTemplateId() == IDD_RECOVERY;
        ASSERT_TRUE(ClickButton(dlg, IDOK));
    });
    Run({}, [&](CMainDlg& main) {
        EXPECT_TRUE(bOffered);
        EXPECT_EQ(StoreBytes(main), demo);
        EXPECT_TRUE(main.m_bModified);
    });
}

// 恢复 loads the register file the work had, or says that it is gone.
TEST_F(RecoveryTest, TheRegisterFileComesBackWithTheProgram)
{
    CProgramStore store;
    std::vector<uint8_t> demo;
    ReadFileBytes(Example("demo.prg"), demo, nullptr);
    ReadProgramFile(demo, store);
    const struct {
        const char* pszName;
        std::string strRegisters;
        size_t nEntries;
        size_t nMessages;
    } cases[] = {
        {"there", Example("registers.ini"), 3, 0},
        {"gone", TempPath("gone.ini"), 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        ASSERT_TRUE(
            CRecoveryFile(GetUserStateDir(), 99999999).Write(store, "", c.strRegisters, 1767080000, nullptr));
        CScriptedMessageBoxes boxes;
        QueueModalHook([&](CDialog& dlg) { ASSERT_TRUE(ClickButton(dlg, IDOK)); });
        Run({}, [&](CMainDlg& main) {
            EXPECT_EQ(StoreBytes(main), demo);
            EXPECT_EQ(main.m_regTable.GetCount(), c.nEntries);
        });
        EXPECT_EQ(boxes.GetCount(), c.nMessages);
        if (boxes.GetCount()) {
            EXPECT_NE(boxes.Last().strText.find("gone.ini”已不存在"), std::string::npos)
                << boxes.Last().strText;
        }
    }
}

// A state folder others can write is refused, and the window says so once.
TEST_F(RecoveryTest, AnUnsafeStateFolderIsRefusedOnce)
{
    ASSERT_TRUE(MakeFolders(GetUserStateDir(), nullptr));
    ASSERT_EQ(::chmod(GetUserStateDir().c_str(), 0777), 0);
    Run({Example("demo.prg")}, [&](CMainDlg& main) {
        CScriptedMessageBoxes boxes;
        SelectRows(main, {0});
        main.DeleteSelectedItems();
        main.SendMessage(WM_TIMER, 1, 0);
        SelectRows(main, {0});
        boxes.QueueAnswer(IDYES);  // its conditions go too
        main.DeleteSelectedItems();
        size_t nRefusals = 0;
        for (const MessageBoxRequest& request : boxes.m_calls)
            nRefusals += request.strText.find("不在其中自动保存") != std::string::npos;
        EXPECT_EQ(nRefusals, 1u);
        std::vector<uint8_t> bytes;
        EXPECT_FALSE(ReadFileBytes(main.m_pRecovery->GetProgramPath(), bytes, nullptr));
        main.m_bModified = false;  // closes without a question
    });
    ::chmod(GetUserStateDir().c_str(), 0700);
}

}  // namespace
