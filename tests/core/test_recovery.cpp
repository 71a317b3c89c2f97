/*
 * Saves programs as recovery files in a temporary state folder and checks which of them a later
 * search offers. A recovery file belongs to a session, told apart by process ID, start time and
 * boot, and it is offered once that session no longer runs. The tests write through CRecoveryFile
 * under made-up, finished or current sessions, then let FindStaleRecoveries list the candidates.
 * Others damage the files, plant links or loosen the folder's permissions, to see that such input
 * is ignored or refused.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "files/FileIO.h"
#include "files/ProgramFile.h"
#include "files/Recovery.h"
#include "model/Expression.h"
#include "model/ProgramStore.h"

namespace {

// Above any pid_max: never a running process.
constexpr long kDeadPid = 99999999;

class RecoveryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A writable array, because mkdtemp puts the chosen name into it in place.
        char szTemplate[] = "/tmp/tavrin-recovery-XXXXXX";
        m_strDir = ::mkdtemp(szTemplate);
        // Not created here: the first Write has to make both missing levels itself.
        m_strState = m_strDir + "/state/tavrin";
        CExpression e(1);
        e.AddToken(TK_CALL, 130);
        m_store.Append(BuildProcedureRecord(3, EXEC_ALWAYS, {&e}));
    }
    void TearDown() override { std::system(("rm -rf '" + m_strDir + "'").c_str()); }

    std::string m_strDir;
    std::string m_strState;
    CProgramStore m_store;
};

TEST_F(RecoveryTest, WrittenByADeadProcessItIsFoundWithItsFileAndTime)
{
    // No process has this ID, so whatever is written under it counts as left behind.
    CRecoveryFile dead(m_strState, kDeadPid);
    ASSERT_TRUE(dead.Write(m_store, "/work/demo.prg", 1767080000, nullptr));
    EXPECT_EQ(dead.GetLastWrite(), 1767080000);
    // Our own file is not stale: this process runs.
    CRecoveryFile own(m_strState, ::getpid());
    ASSERT_TRUE(own.Write(m_store, "", 1767080100, nullptr));

    const std::vector<RecoveryCandidate> found = FindStaleRecoveries(m_strState);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].nPid, kDeadPid);
    EXPECT_EQ(found[0].strOriginalFile, "/work/demo.prg");
    EXPECT_EQ(found[0].tWritten, 1767080000);
    std::vector<uint8_t> bytes, expected;
    ASSERT_TRUE(ReadFileBytes(found[0].strProgramPath, bytes, nullptr));
    // The recovery file must hold the same bytes as a normal program file of this store, so that
    // it can be opened like one.
    ASSERT_TRUE(WriteProgramFile(m_store, expected));
    EXPECT_EQ(bytes, expected);

    RemoveRecovery(found[0]);
    EXPECT_TRUE(FindStaleRecoveries(m_strState).empty());
    // Removing the candidate above left this session's own file alone, and the read below fails
    // only after this call.
    own.Remove();
    EXPECT_FALSE(ReadFileBytes(own.GetProgramPath(), bytes, nullptr));
}

TEST_F(RecoveryTest, StrangeNamesAndInfoAreIgnoredOrSurvived)
{
    CRecoveryFile dead(m_strState, kDeadPid);
    ASSERT_TRUE(dead.Write(m_store, "", 5, nullptr));
    std::string strInfoName = dead.GetProgramPath();
    // Cuts the folder and its slash off the front and .prg off the end. The 5 is that slash plus
    // the four characters of .prg, so what is left is the bare name to which .info is added.
    strInfoName =
        strInfoName.substr(m_strState.size() + 1, strInfoName.size() - m_strState.size() - 5) + ".info";
    const struct {
        const char* pszName;
        std::string strBytes;
    } files[] = {
        {"recovery-.prg", "x"},
        {"recovery-12ab.prg", "x"},
        {"recovery-1234567890123.prg", "x"},
        {"other.prg", "x"},
        {"recovery-1-2-XYZ.prg", "x"},
        {strInfoName.c_str(), "time=notanumber\nfile=" + std::string(10000, 'a') + "\n\n=\npid=x\nstart=-\n"},
    };
    // The last entry replaces the real record's info with junk. The others have names that must
    // not be taken for recovery files.
    for (const auto& f : files)
        ASSERT_TRUE(
            WriteFileAtomic(m_strState + "/" + f.pszName, f.strBytes.data(), f.strBytes.size(), nullptr));
    const std::vector<RecoveryCandidate> found = FindStaleRecoveries(m_strState);
    // The genuine program is still offered although its info is unreadable. Time falls back to 0,
    // and the 10000-character path is dropped.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].tWritten, 0);
    EXPECT_EQ(found[0].strOriginalFile, "");
    // A missing folder or an empty path means nothing to recover, not an error.
    EXPECT_TRUE(FindStaleRecoveries(m_strDir + "/missing").empty());
    EXPECT_TRUE(FindStaleRecoveries("").empty());
}

TEST_F(RecoveryTest, AFileWhereTheFolderShouldBeIsAnError)
{
    // A plain file named state blocks the creation of state/tavrin, so Write has to fail and say
    // why.
    ASSERT_TRUE(WriteFileAtomic(m_strDir + "/state", "x", 1, nullptr));
    std::string strError;
    EXPECT_FALSE(CRecoveryFile(m_strState, kDeadPid).Write(m_store, "", 5, &strError));
    EXPECT_FALSE(strError.empty());
}

// The crashed session had the process ID this one has (a PID namespace, a
// reboot): its files are another session's and offered.
TEST_F(RecoveryTest, AnotherSessionWithOurProcessIdIsStale)
{
    RecoverySession crashed = GetCurrentRecoverySession();
    // Same process ID and boot, but another start time: enough to make it a different session.
    crashed.nStartTicks += 1;
    ASSERT_TRUE(CRecoveryFile(m_strState, crashed).Write(m_store, "/work/a.prg", 10, nullptr));
    RecoverySession otherBoot = GetCurrentRecoverySession();
    otherBoot.strBootId = "not-this-boot";
    ASSERT_TRUE(CRecoveryFile(m_strState, otherBoot).Write(m_store, "/work/b.prg", 20, nullptr));
    // The older form, named by our process ID only.
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(WriteProgramFile(m_store, bytes));
    // This name carries no start time or boot. It is offered although a process with that ID is
    // running, namely this one.
    const std::string strOlder = m_strState + "/recovery-" + std::to_string(::getpid());
    ASSERT_TRUE(WriteFileAtomic(strOlder + ".prg", bytes.data(), bytes.size(), nullptr));
    // 8 is the length of the text, its line end included.
    ASSERT_TRUE(WriteFileAtomic(strOlder + ".info", "time=30\n", 8, nullptr));
    // Our own session's files are not offered.
    CRecoveryFile own(m_strState, GetCurrentRecoverySession());
    ASSERT_TRUE(own.Write(m_store, "/work/own.prg", 40, nullptr));

    const std::vector<RecoveryCandidate> found = FindStaleRecoveries(m_strState);
    ASSERT_EQ(found.size(), 3u);
    // Newest first: 30, 20, 10. Our own file, written at 40, would lead the list if it were
    // offered.
    EXPECT_EQ(found[0].tWritten, 30);
    EXPECT_EQ(found[1].strOriginalFile, "/work/b.prg");
    EXPECT_EQ(found[2].strOriginalFile, "/work/a.prg");
    // Removing ours leaves theirs.
    own.Remove();
    EXPECT_EQ(FindStaleRecoveries(m_strState).size(), 3u);
}

// Killed and not yet reaped, a process is dead for recovery.
TEST_F(RecoveryTest, AZombieSessionIsStale)
{
    // The child leaves through _exit, so it runs none of the exit handlers or test teardown it
    // inherited from the parent.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
        ::_exit(0);
    // Wait until it is a zombie, without reaping it.
    siginfo_t info{};
    // WNOWAIT reports the exit but leaves the zombie in place, so its start time can still be
    // read.
    ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT), 0);
    const RecoverySession session = GetRecoverySessionOf(pid);
    // The start time is still there for a zombie, so finding one does not prove that the session
    // runs; its state has to be looked at as well.
    EXPECT_NE(session.nStartTicks, 0u);
    EXPECT_FALSE(IsRecoverySessionRunning(session));
    ASSERT_TRUE(CRecoveryFile(m_strState, session).Write(m_store, "", 5, nullptr));
    EXPECT_EQ(FindStaleRecoveries(m_strState).size(), 1u);
    // Reaped only after the search, because the test needs the zombie to exist until then.
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(IsRecoverySessionRunning(GetCurrentRecoverySession()));
}

TEST_F(RecoveryTest, TheRegisterFileIsRecordedToo)
{
    ASSERT_TRUE(CRecoveryFile(m_strState, kDeadPid).Write(m_store, "/w/a.prg", "/w/regs.ini", 5, nullptr));
    const std::vector<RecoveryCandidate> found = FindStaleRecoveries(m_strState);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].strRegisterFile, "/w/regs.ini");
    EXPECT_EQ(found[0].strOriginalFile, "/w/a.prg");
}

// Paths are recorded absolute, whatever the working folder was; an older
// record's relative path is placed by the other path's folder when that
// one is absolute, and left for the user otherwise.
TEST_F(RecoveryTest, PathsAreRecordedAbsoluteAndOlderRelativeOnesPlaced)
{
    char szCwd[4096];
    ASSERT_NE(::getcwd(szCwd, sizeof szCwd), nullptr);
    const std::string strCwd = szCwd;
    // Both paths are joined to the working folder, and the leading ./ is dropped on the way.
    ASSERT_TRUE(CRecoveryFile(m_strState, kDeadPid).Write(m_store, "./a.prg", "sub/regs.ini", 5, nullptr));
    std::vector<RecoveryCandidate> found = FindStaleRecoveries(m_strState);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].strOriginalFile, strCwd + "/a.prg");
    EXPECT_EQ(found[0].strRegisterFile, strCwd + "/sub/regs.ini");
    RemoveRecovery(found[0]);

    // Recorded program and register paths, then what each should become. For example
    // ./cfg/regs.ini next to /w/a.prg gives /w/cfg/regs.ini. With two relative paths there is no
    // folder to go by and both stay; an empty path stays empty.
    const struct {
        const char* pszFile;
        const char* pszRegisters;
        const char* pszFileResolved;
        const char* pszRegistersResolved;
    } cases[] = {
        {"/w/a.prg", "regs.ini", "/w/a.prg", "/w/regs.ini"},
        {"/w/a.prg", "./cfg/regs.ini", "/w/a.prg", "/w/cfg/regs.ini"},
        {"a.prg", "/r/regs.ini", "/r/a.prg", "/r/regs.ini"},
        {"a.prg", "regs.ini", "a.prg", "regs.ini"},
        {"a.prg", "", "a.prg", ""},
        {"", "regs.ini", "", "regs.ini"},
        {"/w/a.prg", "/r/regs.ini", "/w/a.prg", "/r/regs.ini"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pszFile) + " " + c.pszRegisters);
        RecoveryCandidate candidate;
        RecoverySession session;
        // Parses the text directly, since Write would have made the paths absolute and could not
        // produce such a record.
        ParseRecoveryInfo(std::string("file=") + c.pszFile + "\nregisters=" + c.pszRegisters + "\n",
                          candidate, session);
        ResolveRecordedPaths(candidate);
        EXPECT_EQ(candidate.strOriginalFile, c.pszFileResolved);
        EXPECT_EQ(candidate.strRegisterFile, c.pszRegistersResolved);
    }
}

// Anyone who can write the folder could plant files in it: such a folder is
// neither written nor read, and no file is written through a link.
TEST_F(RecoveryTest, PlantedFoldersAndLinksAreRefused)
{
    CRecoveryFile recovery(m_strState, kDeadPid);
    ASSERT_TRUE(recovery.Write(m_store, "", 5, nullptr));
    struct stat st {};
    ASSERT_EQ(::stat(m_strState.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: access for the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // A link in place of the program file: replaced, the target untouched.
    const std::string strTarget = m_strDir + "/target";
    ASSERT_TRUE(WriteFileAtomic(strTarget, "keep", 4, nullptr));
    ASSERT_EQ(::unlink(recovery.GetProgramPath().c_str()), 0);
    ASSERT_EQ(::symlink(strTarget.c_str(), recovery.GetProgramPath().c_str()), 0);
    ASSERT_TRUE(recovery.Write(m_store, "", 6, nullptr));
    std::string strKept;
    ASSERT_TRUE(ReadFileBytes(strTarget, strKept, nullptr));
    EXPECT_EQ(strKept, "keep");
    // lstat looks at the name itself; stat would follow a link and report a regular file either
    // way.
    ASSERT_EQ(::lstat(recovery.GetProgramPath().c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));

    // A program file that is a link is not read.
    const std::vector<RecoveryCandidate> found = FindStaleRecoveries(m_strState);
    ASSERT_EQ(found.size(), 1u);
    std::vector<unsigned char> bytes;
    // Succeeds while the file is a regular one, so the refusal below can only come from the link.
    // The link is put there after the search, which is why reading has to check again.
    EXPECT_TRUE(ReadRecoveryProgram(found[0], bytes));
    ::unlink(found[0].strProgramPath.c_str());
    ASSERT_EQ(::symlink(strTarget.c_str(), found[0].strProgramPath.c_str()), 0);
    EXPECT_FALSE(ReadRecoveryProgram(found[0], bytes));

    // A folder others can write: refused, and its files are not offered.
    for (mode_t mode : {0770, 0707}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(::chmod(m_strState.c_str(), mode), 0);
        std::string strError;
        EXPECT_FALSE(recovery.Write(m_store, "", 7, &strError));
        // Tells a refused folder apart from other reasons for which Write fails.
        EXPECT_TRUE(recovery.IsFolderRefused());
        EXPECT_NE(strError.find("不在其中自动保存"), std::string::npos) << strError;
        EXPECT_TRUE(FindStaleRecoveries(m_strState).empty());
    }
    ASSERT_EQ(::chmod(m_strState.c_str(), 0700), 0);
    // The folder is judged anew on each Write, so once its mode is right the refusal is lifted on
    // the same object.
    EXPECT_TRUE(recovery.Write(m_store, "", 8, nullptr));
    EXPECT_FALSE(recovery.IsFolderRefused());

    // A link in place of the folder.
    const std::string strLinked = m_strDir + "/linked";
    // The link leads to a folder that has just been accepted, so the refusal rests on the link
    // itself.
    ASSERT_EQ(::symlink(m_strState.c_str(), strLinked.c_str()), 0);
    CRecoveryFile viaLink(strLinked, kDeadPid);
    EXPECT_FALSE(viaLink.Write(m_store, "", 9, nullptr));
    EXPECT_TRUE(viaLink.IsFolderRefused());
}

TEST(RecoveryTime, FormatsLocalTime)
{
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    // The result depends on the time zone, so it is fixed to UTC first. The last 27200 seconds of
    // the value, past a whole number of days, give 07:33:20.
    EXPECT_EQ(FormatLocalTime(1767080000), "2025-12-30 07:33:20");
}

}  // namespace
