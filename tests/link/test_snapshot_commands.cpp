// tavrin backup, compare and restore against pymodbus, tavrin serve and a
// peer that hangs up in the middle of a restore, all on loopback.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "client_test_support.h"
#include "hang_up_peer_test_support.h"

namespace {

using linktest::CChild;
using linktest::CHangUpPeer;
using linktest::CPyServer;

// Runs the tavrin program from end to end and judges it by exit code, output and the log of
// writes. The usual course is a backup into the test's own folder, or a snapshot written by hand,
// then a change on the drive, then compare or restore, with the log read last. The log lands in
// that folder because SetUp points XDG_STATE_HOME there before any command runs. Exit codes carry
// meaning: compare gives 1 when the sides differ and 2 when it could not compare.
const std::string kExamples = std::string(TAVRIN_SOURCE_DIR) + "/examples/";
const std::string kRegisters = kExamples + "registers.ini";

using linktest::CommandRun;
using linktest::Tavrin;

// A file that cannot be opened reads as an empty string, so a missing log or snapshot shows up as
// a failed search in the checks.
std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The lines of a snapshot but its time.
std::string WithoutTime(const std::string& text)
{
    // Two backups of an unchanged drive differ in their time line; with it dropped the rest can be
    // compared as plain text. rfind from position 0 looks at the start of the line alone, so the
    // same words further along do not count.
    std::istringstream in(text);
    std::string out;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("# time: ", 0) != 0)
            out += line + "\n";
    return out;
}

// Gives each test an empty folder for its snapshots and its log.
class SnapshotCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id separates test programs running at once, the test name separates the
        // tests within one.
        m_strDir = std::string(TAVRIN_BINARY_DIR) + "/test-snapshot-" + std::to_string(getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Deleting first matters when a process id comes round again: an old log would satisfy
        // searches meant for this run.
        std::system(("rm -rf '" + m_strDir + "' && mkdir -p '" + m_strDir + "'").c_str());
        // The record of writes of this test alone.
        setenv("XDG_STATE_HOME", (m_strDir + "/state").c_str(), 1);
    }
    std::string Path(const std::string& name) const { return m_strDir + "/" + name; }
    // The path tavrin builds beneath XDG_STATE_HOME; keep it in step with SetUp.
    std::string Log() const { return Slurp(m_strDir + "/state/tavrin/writes.log"); }

    std::string m_strDir;
};

TEST_F(SnapshotCommands, BackupRestoreOntoAZeroedDriveAndBackupAgainGiveTheSameLines)
{
    CPyServer server;
    // The low word comes first: 0x1170 at 0x100 and 0xFFFE at 0x101 make 0xFFFE1170, which is
    // -126608 as an S32.
    ASSERT_GT(server.Start({"--set", "0x10=3", "--set", "0x41=0xFFFE", "--set", "0x100=0x1170", "--set",
                            "0x101=0xFFFE", "--set", "0x20=9"}),
              0);
    const std::string c = server.Connect();
    const std::string demo = kExamples + "demo.prg";
    CommandRun run = Tavrin({"backup", demo, "--registers", kRegisters, "--connect", c, "-o", Path("a.txt")});
    ASSERT_EQ(run.nExit, 0) << run.err;
    const std::string a = Slurp(Path("a.txt"));
    EXPECT_NE(a.find("\nU16:MODE=3\n"), std::string::npos) << a;
    EXPECT_NE(a.find("\nS32:TARGET_POSITION=-126608\n"), std::string::npos) << a;  // 0xFFFE1170
    EXPECT_NE(a.find("# registers: registers.ini sha256:"), std::string::npos) << a;

    // Zero every word the snapshot holds.
    run = Tavrin({"write", "--connect", c, "U16:0x10=0", "U16:0x20=0", "U16:0x41=0", "S32:0x100=0"});
    ASSERT_EQ(run.nExit, 0) << run.err;
    run = Tavrin({"compare", Path("a.txt"), "--connect", c, "--registers", kRegisters});
    // Differences found, not a failure to compare.
    EXPECT_EQ(run.nExit, 1) << run.err;
    EXPECT_NE(run.out.find("U16:MODE (0x0010): 3 → 0\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("S32:TARGET_POSITION (0x0100): -126608 → 0\n"), std::string::npos) << run.out;

    // --dry-run writes nothing.
    run = Tavrin({"restore", Path("a.txt"), "--connect", c, "--registers", kRegisters, "--dry-run"});
    EXPECT_EQ(run.nExit, 0) << run.err;
    EXPECT_NE(run.out.find("U16:MODE: 0 → 3\n"), std::string::npos) << run.out;
    // The log is not empty here, since the write above was recorded with by=write, so the search
    // is for restore's own mark.
    EXPECT_EQ(Log().find("by=restore"), std::string::npos) << Log();
    // Without --registers the names come from the register file the
    // snapshot records, found beside it with the same digest.
    std::system(("cp '" + kRegisters + "' '" + Path("registers.ini") + "'").c_str());
    // Exit 0 depends on the copy being byte for byte the same as the file used for the backup, or
    // the digest would not match.
    run = Tavrin({"restore", Path("a.txt"), "--connect", c});
    ASSERT_EQ(run.nExit, 0) << run.err;
    EXPECT_NE(run.out.find("U16:MODE=3\n"), std::string::npos) << run.out;
    const std::string log = Log();
    // One record traced: 0 from the clearing, 3 from the snapshot, 3 read back from the drive.
    EXPECT_NE(log.find("\tregister=U16:MODE\tbefore=0\twritten=3\tread-back=3\tresult=ok\tby=restore\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("connection=" + c + "\tunit=1\t"), std::string::npos) << log;

    run = Tavrin({"backup", demo, "--registers", kRegisters, "--connect", c, "-o", Path("b.txt")});
    ASSERT_EQ(run.nExit, 0) << run.err;
    // The header is compared as well, so both backups must use the same connection, register file
    // and program.
    EXPECT_EQ(WithoutTime(Slurp(Path("b.txt"))), WithoutTime(a));
    run = Tavrin({"compare", Path("a.txt"), Path("b.txt"), "--registers", kRegisters});
    EXPECT_EQ(run.nExit, 0) << run.out << run.err;
    EXPECT_EQ(run.out, "");
}

TEST_F(SnapshotCommands, RefusedWordsAreKeptAsCommentsAndNeverRestored)
{
    // Addresses from 0x42 on are refused with exception 2.
    CPyServer server;
    // 0x42 words means 0..0x41, which leaves SPD+1 as the last readable register of the table.
    ASSERT_GT(server.Start({"--size", "0x42", "--set", "0x41=5"}), 0);
    const std::string c = server.Connect();
    // Without a program every word of the table is read as U16, so TARGET_POSITION appears as a
    // single word here.
    CommandRun run = Tavrin({"backup", "--registers", kRegisters, "--connect", c, "-o", Path("a.txt")});
    ASSERT_EQ(run.nExit, 0) << run.err;
    // The three are 0x42, 0x43 and 0x100. Refusals are reported, but the backup still succeeds.
    EXPECT_NE(run.err.find("拒绝读取 3 个寄存器"), std::string::npos) << run.err;
    const std::string a = Slurp(Path("a.txt"));
    EXPECT_NE(
        a.find("\nU16:SPD+1=5\n# refused: U16:SPD+2\n# refused: U16:SPD+3\n# refused: U16:TARGET_POSITION\n"),
        std::string::npos)
        << a;
    run = Tavrin({"write", "--connect", c, "U16:0x41=0"});
    ASSERT_EQ(run.nExit, 0) << run.err;
    run = Tavrin({"restore", Path("a.txt"), "--connect", c, "--registers", kRegisters});
    EXPECT_EQ(run.nExit, 0) << run.err;
    // MODE and SPD were 0 in the backup and still are, so they need no write; the refused words
    // have no value to write.
    EXPECT_EQ(run.out, "U16:SPD+1=5\n");
    run = Tavrin({"restore", Path("a.txt"), "U16:SPD+2", "--connect", c, "--registers", kRegisters});
    // Skipped quietly in a full restore, a refused word is an error when asked for by name.
    EXPECT_EQ(run.nExit, 2);
    EXPECT_NE(run.err.find("拒绝读取的字"), std::string::npos) << run.err;
}

TEST_F(SnapshotCommands, AValueThatDoesNotStickFailsNamingIt)
{
    CPyServer server;
    // The server answers writes to 0x40 but keeps the old value, so only reading back reveals the
    // failure.
    ASSERT_GT(server.Start({"--stuck", "0x40"}), 0);
    const std::string c = server.Connect();
    // The first line and the values are enough; the other header lines may be absent.
    std::ofstream(Path("a.txt")) << "# tavrin snapshot 1\nU16:MODE=4\nU16:SPD=9\nU16:SPD+1=8\n";
    // Only the named registers.
    CommandRun run =
        Tavrin({"restore", Path("a.txt"), "U16:SPD+1", "--connect", c, "--registers", kRegisters});
    // Naming SPD+1 leaves the stuck SPD out, so this restore succeeds although the next one
    // cannot.
    EXPECT_EQ(run.nExit, 0) << run.err;
    EXPECT_EQ(run.out, "U16:SPD+1=8\n");
    run = Tavrin({"restore", Path("a.txt"), "--connect", c, "--registers", kRegisters});
    EXPECT_EQ(run.nExit, 1);
    EXPECT_NE(run.err.find("U16:SPD 写入 9，读回 0：驱动器没有保留写入的值"), std::string::npos) << run.err;
    // written and read-back are logged apart, so the record shows 9 against 0.
    EXPECT_NE(Log().find("register=U16:SPD\tbefore=0\twritten=9\tread-back=0\tresult=not-stuck"),
              std::string::npos)
        << Log();
}

TEST_F(SnapshotCommands, EveryWriteIsRecorded)
{
    CPyServer server;
    // Addresses end at 0xFF, so the write to 0x200 below is refused.
    ASSERT_GT(server.Start({"--size", "0x100", "--set", "0x20=2"}), 0);
    const std::string c = server.Connect();
    CommandRun run = Tavrin({"write", "--connect", c, "U16:0x20=5", "S32:0x30=-1"});
    ASSERT_EQ(run.nExit, 0) << run.err;
    // A refused write is recorded too; the before values are not to be had
    // where the drive refuses the read.
    run = Tavrin({"write", "--connect", c, "U16:0x200=1"});
    EXPECT_EQ(run.nExit, 1);
    const std::string log = Log();
    // The register is logged as typed, 0x20, not in the four-digit form that snapshots use.
    EXPECT_NE(log.find("register=U16:0x20\tbefore=2\twritten=5\tread-back=5\tresult=ok\tby=write\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("register=S32:0x30\tbefore=0\twritten=-1\tread-back=-1\tresult=ok"), std::string::npos)
        << log;
    // Empty fields mean the value is unknown, which differs from a 0 that was read.
    EXPECT_NE(log.find("register=U16:0x200\tbefore=\twritten=1\tread-back=\tresult=refused\tby=write\n"),
              std::string::npos)
        << log;
    // A record that cannot be written is told; the write is made anyway.
    setenv("XDG_STATE_HOME", "/proc/no-such-folder", 1);
    // Nobody can create a folder in /proc, not even root, so this fails for any user running the
    // tests.
    run = Tavrin({"write", "--connect", c, "U16:0x21=6"});
    EXPECT_EQ(run.nExit, 0) << run.err;
    EXPECT_NE(run.err.find("没有记入写入记录"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "U16:0x21=6\n");
}

TEST_F(SnapshotCommands, AConnectionLostMidRestoreNamesWhatWasNotReached)
{
    // The first write is answered and reads back 0: the peer forgets it.
    // The second write is where the drive hangs up.
    CHangUpPeer peer(1);
    ASSERT_GT(peer.GetPort(), 0);
    std::ofstream(Path("a.txt")) << "# tavrin snapshot 1\nU16:MODE=4\nU16:SPD=9\nU16:SPD+1=8\n";
    // A short timeout keeps the test from waiting long on the silent peer.
    const CommandRun run = Tavrin({"restore", Path("a.txt"), "--connect", peer.Connect(), "--registers",
                                   kRegisters, "--timeout", "300"});
    EXPECT_EQ(run.nExit, 1);
    // MODE reading back 0 does not stop the restore, as SPD is tried next; the lost connection
    // does, and SPD+1 is never tried.
    EXPECT_NE(run.err.find("U16:MODE 写入 4，读回 0"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("U16:SPD 未写入"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("U16:SPD+1 未写入：连接已中断"), std::string::npos) << run.err;
    const std::string log = Log();
    EXPECT_NE(log.find("register=U16:MODE\tbefore=0\twritten=4\tread-back=0\tresult=not-stuck"),
              std::string::npos)
        << log;
    // The write of 9 was sent but never answered, so the log says lost rather than refused: the
    // drive may or may not have taken it.
    EXPECT_NE(log.find("register=U16:SPD\tbefore=0\twritten=9\tread-back=\tresult=lost"), std::string::npos)
        << log;
}

TEST_F(SnapshotCommands, AgainstTheVirtualDrive)
{
    CChild serve;
    // Port 0 again, so the real port has to be read from the start message.
    ASSERT_TRUE(serve.Start(
        {TAVRIN_EXE, "serve", kExamples + "demo.prg", "--registers", kRegisters, "--listen", "127.0.0.1:0"}));
    std::string line;
    int nPort = 0;
    // Other lines may come before the message; 20 reads bound the wait. nPort stays 0 when it is
    // not found, and the assertion then shows the last line read.
    for (int i = 0; i < 20 && nPort == 0; ++i) {
        line = serve.ReadErrLine(5000);
        const std::string started = "已启动：Modbus TCP 127.0.0.1:";
        const size_t at = line.find(started);
        if (at != std::string::npos)
            nPort = std::atoi(line.c_str() + at + started.size());
    }
    ASSERT_GT(nPort, 0) << line;
    const std::string c = "tcp://127.0.0.1:" + std::to_string(nPort);
    CommandRun run = Tavrin(
        {"backup", kExamples + "demo.prg", "--registers", kRegisters, "--connect", c, "-o", Path("a.txt")});
    ASSERT_EQ(run.nExit, 0) << run.err;
    run = Tavrin({"write", "--connect", c, "--registers", kRegisters, "U16:SPD+3=77"});
    ASSERT_EQ(run.nExit, 0) << run.err;
    run = Tavrin({"compare", Path("a.txt"), "--connect", c, "--registers", kRegisters});
    EXPECT_EQ(run.nExit, 1) << run.err;
    EXPECT_NE(run.out.find("U16:SPD+3 (0x0043): 0 → 77\n"), std::string::npos) << run.out;
    // Naming the register keeps the restore away from those the running program may have changed
    // since the backup.
    run = Tavrin({"restore", Path("a.txt"), "U16:SPD+3", "--connect", c, "--registers", kRegisters});
    EXPECT_EQ(run.nExit, 0) << run.err;
    EXPECT_EQ(run.out, "U16:SPD+3=0\n");
    // The running program may move its own registers meanwhile: only the
    // restored one is sure to be alike.
    run = Tavrin({"compare", Path("a.txt"), "--connect", c, "--registers", kRegisters});
    // The exit code is left unchecked, since other registers may differ by now and make it 1.
    EXPECT_EQ(run.out.find("SPD+3"), std::string::npos) << run.out << run.err;
}

TEST_F(SnapshotCommands, ErrorsAndUsage)
{
    std::ofstream(Path("a.txt")) << "# tavrin snapshot 1\nU16:0x10=4\n";
    std::ofstream(Path("bad.txt")) << "U16:0x10=4\n";
    // Nothing listens on this port, so connecting fails at once.
    const std::string refused = "tcp://127.0.0.1:" + std::to_string(linktest::FreePort());
    struct Case {
        std::vector<std::string> args;
        int nExit;
        const char* message;
    };
    // Where a case passes the dead port and still expects a message about usage or the snapshot,
    // that check has to come before connecting. A failed connection gives 2 from compare, whose 1
    // means a difference, but 1 from restore and backup.
    const Case cases[] = {
        {{"compare", Path("a.txt")}, 2, "--connect"},
        {{"compare", Path("a.txt"), Path("a.txt"), "--connect", refused}, 2, "不用 --connect"},
        {{"compare", Path("missing.txt"), Path("a.txt")}, 2, "missing.txt"},
        {{"compare", Path("bad.txt"), Path("a.txt")}, 2, "第 1 行：这不是 Tavrin 参数快照"},
        {{"compare", Path("a.txt"), "--connect", refused}, 2, "连接"},
        {{"restore", Path("a.txt"), "--connect", refused}, 1, "没有写入任何寄存器"},
        {{"restore", Path("a.txt"), "U16:0x11", "--connect", refused}, 2, "快照中没有寄存器 U16:0x11"},
        {{"restore", Path("bad.txt"), "--connect", refused}, 1, "这不是 Tavrin 参数快照"},
        {{"backup", "--connect", refused, "-o", Path("x.txt")}, 2, "没有要备份的寄存器"},
        {{"backup", "--registers", kRegisters, "--connect", refused}, 2, "需要 -o"},
        {{"backup", "--registers", kRegisters, "--connect", refused, "-o", Path("x.txt")}, 1, "连接"},
    };
    for (const Case& k : cases) {
        const CommandRun run = Tavrin(k.args);
        EXPECT_EQ(run.nExit, k.nExit) << k.args[0] << " " << run.err;
        EXPECT_NE(run.err.find(k.message), std::string::npos) << k.args[0] << ": " << run.err;
    }
    // A failed backup leaves no file behind.
    EXPECT_EQ(access(Path("x.txt").c_str(), F_OK), -1);
}

}  // namespace
