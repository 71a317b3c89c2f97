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

// Starts the child on the files, waits for its "ready", then kills it (SIGKILL).
bool RunAndKillChild(const std::vector<std::string>& files, std::string& strSaid)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const std::string strChild = TAVRIN_RECOVERY_CHILD;
    std::vector<char*> argv = {const_cast<char*>(strChild.c_str())};
    for (const std::string& strFile : files) argv.push_back(const_cast<char*>(strFile.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, strChild.c_str(), &actions, nullptr, argv.data(), environ);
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
    ASSERT_TRUE(RunAndKillChild({Example("demo.prg")}, strSaid));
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

// The working folder for a scope.
class CWorkingFolder {
public:
    explicit CWorkingFolder(const std::string& strFolder)
    {
        char szCwd[4096];
        if (::getcwd(szCwd, sizeof szCwd))
            m_strPrevious = szCwd;
        m_bChanged = ::chdir(strFolder.c_str()) == 0;
    }
    ~CWorkingFolder()
    {
        if (!m_strPrevious.empty() && ::chdir(m_strPrevious.c_str()) != 0)
            ADD_FAILURE() << "the working folder could not be put back";
    }
    bool IsChanged() const { return m_bChanged; }

private:
    std::string m_strPrevious;
    bool m_bChanged = false;
};

// The killed window was started in the program's folder with relative
// names, the next one elsewhere (as the desktop menu starts it): 恢复 finds
// the register file, and Ctrl+S offers the program's own place.
TEST_F(RecoveryTest, StartedFromAnotherFolderTheFilesAreFoundWhereTheyWere)
{
    const std::string strWork = TempPath("work");
    const std::string strElsewhere = TempPath("elsewhere");
    ASSERT_TRUE(MakeFolders(strWork, nullptr));
    ASSERT_TRUE(MakeFolders(strElsewhere, nullptr));
    const std::vector<uint8_t> demo = Bytes(Example("demo.prg"));
    Put("work/demo.prg", demo);
    Put("work/registers.ini", Bytes(Example("registers.ini")));
    {
        CWorkingFolder inWork(strWork);
        ASSERT_TRUE(inWork.IsChanged());
        std::string strSaid;
        ASSERT_TRUE(RunAndKillChild({"demo.prg", "registers.ini"}, strSaid));
        ASSERT_EQ(strSaid, "ready\n");
    }
    CWorkingFolder inElsewhere(strElsewhere);
    ASSERT_TRUE(inElsewhere.IsChanged());
    CScriptedMessageBoxes boxes;
    QueueModalHook([&](CDialog& dlg) { ASSERT_TRUE(ClickButton(dlg, IDOK)); });
    Run({}, [&](CMainDlg& main) {
        EXPECT_EQ(StoreBytes(main), DemoWithoutFirstItem(Example("demo.prg")));
        EXPECT_EQ(main.m_regTable.GetCount(), 3u);
        EXPECT_EQ(main.m_strRegisterFile, strWork + "/registers.ini");
        CScriptedFileDialogs files;
        files.QueuePath(strWork + "/demo.prg");  // the offered place, taken
        main.OnQuickSave();
        ASSERT_EQ(files.GetCount(), 1u);
        EXPECT_EQ(files.Last().strInitialDir, strWork);
        EXPECT_EQ(files.Last().strFileName, "demo.prg");
        EXPECT_EQ(files.Last().strTitle, "保存程序");
        EXPECT_FALSE(main.m_bModified);
        EXPECT_EQ(main.GetWindowText(), "demo.prg - Tavrin");
        // Saved again, it goes to the same file without asking.
        main.OnQuickSave();
        EXPECT_EQ(files.GetCount(), 1u);
    });
    EXPECT_EQ(boxes.GetCount(), 0u) << boxes.Last().strText;
    EXPECT_EQ(Bytes(strWork + "/demo.prg"), DemoWithoutFirstItem(Example("demo.prg")));
    EXPECT_TRUE(Bytes(strElsewhere + "/demo.prg").empty());
}

// A record of an older version holds the names as they were given. One that
// is absolute places the other; where neither is, the user is asked.
TEST_F(RecoveryTest, AnOlderRecordsRelativeNamesArePlacedOrAsked)
{
    const std::string strWork = TempPath("work");
    ASSERT_TRUE(MakeFolders(strWork, nullptr));
    const std::vector<uint8_t> demo = Bytes(Example("demo.prg"));
    Put("work/registers.ini", Bytes(Example("registers.ini")));
    const std::string strRegisters = strWork + "/registers.ini";
    const struct {
        const char* pszName;
        std::string strFile;
        std::string strRegisters;
        int nAnswer;             // to the question where the register file is; 0: none asked
        std::string strLocated;  // the file dialog's answer; "" cancels
        size_t nEntries;
        std::string strSaveFolder;  // where the first save starts
    } cases[] = {
        {"program absolute", strWork + "/demo.prg", "registers.ini", 0, "", 3, strWork},
        {"registers absolute", "demo.prg", strRegisters, 0, "", 3, strWork},
        {"neither, found", "demo.prg", "registers.ini", IDYES, strRegisters, 3, strWork},
        {"neither, not looked for", "demo.prg", "registers.ini", IDNO, "", 0, ""},
        {"neither, dialog cancelled", "demo.prg", "registers.ini", IDYES, "", 0, ""},
    };
    const std::string strState = GetUserStateDir();
    ASSERT_TRUE(MakeFolders(strState, nullptr));
    ASSERT_EQ(::chmod(strState.c_str(), 0700), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        // The older form: named by the process ID alone, names as given.
        Put("state/tavrin/recovery-99999999.prg", demo);
        const std::string strInfo =
            "file=" + c.strFile + "\nregisters=" + c.strRegisters + "\ntime=1767080000\n";
        Put("state/tavrin/recovery-99999999.info", std::vector<uint8_t>(strInfo.begin(), strInfo.end()));
        ASSERT_EQ(FindStaleRecoveries(strState).size(), 1u);

        CScriptedMessageBoxes boxes;
        if (c.nAnswer)
            boxes.QueueAnswer(c.nAnswer);
        CScriptedFileDialogs files;
        if (c.nAnswer == IDYES) {
            if (c.strLocated.empty())
                files.QueueCancel();
            else
                files.QueuePath(c.strLocated);
        }
        QueueModalHook([&](CDialog& dlg) { ASSERT_TRUE(ClickButton(dlg, IDOK)); });
        Run({}, [&](CMainDlg& main) {
            EXPECT_EQ(StoreBytes(main), demo);
            EXPECT_EQ(main.m_regTable.GetCount(), c.nEntries);
            ASSERT_EQ(boxes.GetCount(), c.nAnswer ? 1u : 0u);
            if (c.nAnswer) {
                EXPECT_NE(boxes.Last().strText.find("“registers.ini”没有记录所在的文件夹"), std::string::npos)
                    << boxes.Last().strText;
            }
            EXPECT_EQ(files.GetCount(), c.nAnswer == IDYES ? 1u : 0u);
            if (files.GetCount()) {
                EXPECT_TRUE(files.Last().bOpenFileDialog);
                EXPECT_EQ(files.Last().strFileName, "registers.ini");
                EXPECT_EQ(files.Last().strTitle, "找到寄存器描述文件 registers.ini");
            }
            files.QueueCancel();
            main.OnQuickSave();
            EXPECT_EQ(files.Last().strFileName, "demo.prg");
            EXPECT_EQ(files.Last().strInitialDir, c.strSaveFolder);
        });
        EXPECT_TRUE(FindStaleRecoveries(strState).empty());
    }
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
