// The command line and the files it is given: inputs are never overwritten,
// names keep their bytes, every output is checked, every message is Chinese.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ProgramRun.h"
#include "files/ProgramFile.h"
#include "model/Expression.h"
#include "model/ProgramStore.h"

using namespace tavrin_test;

namespace {

// Runs the tavrin executable on real files, links, devices and pipes and checks what it leaves
// behind as well as what it prints. Start and Finish split a run in two, so that a test can read a
// pipe while the child is still writing; Run joins them for the plain case. Tests of large output
// first make a reference run into an ordinary file, then require the same bytes through every
// other route. Refused output and failed writes must exit with 1, wrong usage with 2.
const std::string kDemo = std::string(TAVRIN_SOURCE_DIR) + "/examples/demo.prg";
const std::string kRegisters = std::string(TAVRIN_SOURCE_DIR) + "/examples/registers.ini";

class CliFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_strDir = MakeScratchFolder("tavrin_cli_files");
        ASSERT_FALSE(m_strDir.empty());
    }
    void TearDown() override { RemoveScratchFolder(m_strDir); }

    std::string Path(const std::string& name) const { return m_strDir + name; }

    // Standard output goes to stdoutPath (a file of the test when empty) or,
    // when nStdoutFd is given, to that descriptor, read by the caller.
    pid_t Start(const std::vector<std::string>& args, const std::string& stdoutPath, int nStdoutFd) const
    {
        return StartProgram(TAVRIN_EXE, args, m_strDir, RunOutput{stdoutPath, nStdoutFd});
    }

    RunResult Finish(pid_t pid, bool bReadStdout) const { return FinishProgram(pid, m_strDir, bReadStdout); }

    // Output is read back only when it went to the test's own file. With a path such as /dev/full
    // there is nothing to compare, and reading that device would give zero bytes without end.
    RunResult Run(const std::vector<std::string>& args, const std::string& stdoutPath = std::string()) const
    {
        return Finish(Start(args, stdoutPath, -1), stdoutPath.empty());
    }

    // Standard output is a pipe left non-blocking, read slowly at first.
    RunResult RunIntoNonBlockingPipe(const std::vector<std::string>& args) const
    {
        int fds[2];
        if (::pipe(fds) != 0) {
            ADD_FAILURE() << "no pipe";
            return RunResult();
        }
        ::fcntl(fds[1], F_SETFL, ::fcntl(fds[1], F_GETFL) | O_NONBLOCK);
        // O_NONBLOCK belongs to the open file description, which the child shares, so its writes
        // fail with EAGAIN while the pipe is full. The parent closes its own write end right after
        // the start; as long as it stayed open, read would never report the end of the output.
        const pid_t pid = Start(args, std::string(), fds[1]);
        ::close(fds[1]);
        std::string out;
        char buf[4096];
        for (;;) {
            const ssize_t n = ::read(fds[0], buf, sizeof buf);
            if (n <= 0)
                break;
            out.append(buf, static_cast<size_t>(n));
            // Pausing only during the first 16 KiB lets the pipe fill up while the child writes.
            // With full reads of 4096 bytes that is three pauses of 20 ms, after 4096, 8192 and
            // 12288 bytes; the rest is read at full speed.
            if (out.size() < 16384)
                ::usleep(20000);
        }
        ::close(fds[0]);
        // The exit is awaited only after the pipe is drained. The other way round, a child with
        // more output than the pipe holds could not finish, and both sides would wait.
        RunResult result = Finish(pid, false);
        result.strOut = out;
        return result;
    }

    // A program whose C text is far larger than a pipe holds.
    std::string WriteLargeProgram() const
    {
        CExpression s(1);
        s.AddToken(TK_REG_S16, 0x40);
        s.AddToken(TK_EQ, 0);
        s.AddToken(TK_REG_S16, 0x40);
        s.AddToken(TK_ADD, 0);
        s.AddToken(TK_S16, 1);
        // All 400 entries point to the one expression s, which must therefore live until the last
        // Append. With 100 procedures this makes 40000 statements, so about 7 bytes of C text for
        // each are enough to pass the 256 KiB that the pipe test asks for.
        const std::vector<const CExpression*> statements(400, &s);
        CProgramStore store;
        for (int id = 0; id < 100; ++id) store.Append(BuildProcedureRecord(id, EXEC_ALWAYS, statements));
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(WriteProgramFile(store, bytes));
        const std::string path = Path("large.prg");
        WriteWhole(path, std::string(bytes.begin(), bytes.end()));
        return path;
    }

    std::string m_strDir;
};

TEST_F(CliFiles, OutputOntoAnInputIsRefused)
{
    // The test works on copies, so that a run which does overwrite its input cannot damage the
    // example files.
    const std::string demo = ReadWhole(kDemo);
    const std::string regs = ReadWhole(kRegisters);
    WriteWhole(Path("a.prg"), demo);
    WriteWhole(Path("r.ini"), regs);
    // Three other names for the same two files. The symbolic links resolve to the input's path,
    // but the hard link has a path of its own and shares only the inode, so comparing paths, even
    // resolved ones, would not detect it.
    ASSERT_EQ(0, ::symlink(Path("a.prg").c_str(), Path("soft.c").c_str()));
    ASSERT_EQ(0, ::link(Path("a.prg").c_str(), Path("hard.c").c_str()));
    ASSERT_EQ(0, ::symlink(Path("r.ini").c_str(), Path("regs-link.c").c_str()));

    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"translate", Path("a.prg"), "-o", Path("a.prg")},
         "输出文件“a.prg”就是输入文件“a.prg”，不能覆盖输入"},
        {{"translate", Path("a.prg"), "--registers", Path("r.ini"), "-o", Path("r.ini")},
         "输出文件“r.ini”就是输入文件“r.ini”，不能覆盖输入"},
        {{"translate", Path("a.prg"), "-o", Path("soft.c")},
         "输出文件“soft.c”就是输入文件“a.prg”，不能覆盖输入"},
        {{"translate", Path("a.prg"), "-o", Path("hard.c")},
         "输出文件“hard.c”就是输入文件“a.prg”，不能覆盖输入"},
        {{"translate", Path("a.prg"), "--registers", Path("r.ini"), "-o", Path("regs-link.c")},
         "输出文件“regs-link.c”就是输入文件“r.ini”，不能覆盖输入"},
        {{"simulate", Path("a.prg"), "--passes", "1", "-o", Path("hard.c")},
         "输出文件“hard.c”就是输入文件“a.prg”，不能覆盖输入"},
        {{"text", Path("a.prg"), "-o", Path("soft.c")}, "输出文件“soft.c”就是输入文件“a.prg”，不能覆盖输入"},
        {{"check", Path("a.prg"), "--registers", Path("r.ini"), "-o", Path("regs-link.c")},
         "输出文件“regs-link.c”就是输入文件“r.ini”，不能覆盖输入"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const RunResult r = Run(c.args);
        EXPECT_EQ(1, r.nExit);
        EXPECT_EQ(c.message + "\n", r.strErr);
        // Both inputs are compared after every case: a run that emptied the file before refusing
        // would print the right message and still have lost the data.
        EXPECT_EQ(demo, ReadWhole(Path("a.prg")));
        EXPECT_EQ(regs, ReadWhole(Path("r.ini")));
    }
    // A different file is written as before.
    EXPECT_EQ(0, Run({"translate", Path("a.prg"), "-o", Path("out.c")}).nExit);

    // The text form, built onto itself.
    ASSERT_EQ(0, Run({"text", Path("a.prg"), "-o", Path("a.txt")}).nExit);
    const std::string text = ReadWhole(Path("a.txt"));
    const RunResult r = Run({"build", Path("a.txt"), "-o", Path("a.txt")});
    EXPECT_EQ(1, r.nExit);
    EXPECT_EQ("输出文件“a.txt”就是输入文件“a.txt”，不能覆盖输入\n", r.strErr);
    EXPECT_EQ(text, ReadWhole(Path("a.txt")));
}

TEST_F(CliFiles, NamesThatAreNotUtf8KeepTheirBytes)
{
    // The bytes 0xFE and 0xFF never occur in valid UTF-8, so any conversion of these names on the
    // way would change them.
    const std::string program = Path("\xff\xfe.prg");
    const std::string registers = Path("r\xfe.ini");
    const std::string output = Path("out\xff.c");
    WriteWhole(program, ReadWhole(kDemo));
    WriteWhole(registers, ReadWhole(kRegisters));

    const RunResult r =
        Run({"translate", program, "--registers", registers, "-o", output, "--encoding", "utf-8"});
    EXPECT_EQ(0, r.nExit) << r.strErr;
    // The macro for MODE appears only if the register file, whose name is not UTF-8 either, was
    // opened and read.
    EXPECT_NE(std::string::npos, ReadWhole(output).find("#define REG_MODE"));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_strDir))
        names.push_back(entry.path().filename().string());
    // The folder listing shows the name really created. EF BF BD is U+FFFD, the replacement
    // character that a lossy conversion would have put in place of 0xFF.
    EXPECT_NE(names.end(), std::find(names.begin(), names.end(), "out\xff.c"));
    EXPECT_EQ(names.end(), std::find(names.begin(), names.end(), "out\xef\xbf\xbd.c"));

    // A missing one is named with its own bytes.
    const RunResult missing = Run({"list", Path("\xfe\xfd.prg")});
    EXPECT_EQ(1, missing.nExit);
    EXPECT_EQ("打开文件“\xfe\xfd.prg”失败，文件不存在\n", missing.strErr);
}

TEST_F(CliFiles, RegisterFiles)
{
    // GBK "模式" whose bytes are also valid UTF-8 ("ģʽ").
    WriteWhole(Path("gbk.ini"), "[REGLIST]\r\n0=10,1,MODE,\xC4\xA3\xCA\xBD\r\n");
    struct Case {
        std::vector<std::string> extra;
        int nExit;
        std::string needle;  // in stdout, or in stderr when the run fails
    };
    // With no encoding given, bytes valid in both encodings are read as GBK; only an explicit
    // utf-8 gives the other reading. The address 10 in the file is hexadecimal, hence 0x0010. An
    // unknown encoding is a usage error (2), a file without definitions a failed run (1).
    const Case cases[] = {
        {{}, 0, "运行模式"},  // the demo's own registers
        {{"--registers", Path("gbk.ini")}, 0, "REG[U16,0x0010 模式]"},
        {{"--registers", Path("gbk.ini"), "--register-encoding", "gbk"}, 0, "REG[U16,0x0010 模式]"},
        {{"--registers", Path("gbk.ini"), "--register-encoding", "utf-8"}, 0, "REG[U16,0x0010 ģʽ]"},
        {{"--registers", Path("gbk.ini"), "--register-encoding", "latin1"},
         2,
         "未知的寄存器文件编码“latin1”"},
        {{"--registers", kDemo}, 1, "寄存器文件“demo.prg”中没有寄存器定义"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"list", kDemo};
        if (c.extra.empty()) {
            args.push_back("--registers");
            args.push_back(kRegisters);
        }
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const RunResult r = Run(args);
        SCOPED_TRACE(c.needle);
        EXPECT_EQ(c.nExit, r.nExit) << r.strErr;
        EXPECT_NE(std::string::npos, (c.nExit == 0 ? r.strOut : r.strErr).find(c.needle))
            << r.strOut << r.strErr;
    }
}

// Every output is flushed and checked: a full device fails the run.
TEST_F(CliFiles, FullStandardOutputFails)
{
    // Every write to /dev/full fails with ENOSPC. Short output such as the help may sit in a
    // buffer until the program ends, so its failure shows only if the final flush is checked; the
    // long simulation overruns any such buffer while it is still running.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, std::vector<std::string>{"--version"},
          std::vector<std::string>{"translate", "--help"}, std::vector<std::string>{"list", kDemo},
          std::vector<std::string>{"translate", kDemo},
          std::vector<std::string>{"simulate", kDemo, "--passes", "100000"}}) {
        SCOPED_TRACE(args.front() + (args.size() > 1 ? " " + args[1] : ""));
        const RunResult r = Run(args, "/dev/full");
        EXPECT_EQ(1, r.nExit);
        EXPECT_EQ("写入标准输出失败，磁盘空间不足\n", r.strErr);
    }
    // Through -o the same failure must name the file, by its last path component only.
    for (const char* pszCommand : {"translate", "simulate"}) {
        const RunResult r = Run({pszCommand, kDemo, "-o", "/dev/full"});
        EXPECT_EQ(1, r.nExit);
        EXPECT_EQ("写入文件“full”失败，磁盘空间不足\n", r.strErr);
    }
}

// simulate writes its rows as they come, yet by the rules of every output
// file: through a link, into a file with several links, a read-only one
// refused and left as it was.
TEST_F(CliFiles, SimulateStreamsIntoOutputFilesByTheUsualRules)
{
    const std::vector<std::string> args = {"simulate", kDemo, "--passes", "100000"};
    const RunResult plain = Run(args);
    ASSERT_EQ(0, plain.nExit) << plain.strErr;
    ASSERT_GT(plain.strOut.size(), 1024u * 1024u);

    const std::string strTarget = Path("target.csv");
    struct Case {
        const char* pszName;
        // Called in the loop below after the old target is removed, so each case sets up its own
        // starting state, whatever the one before left.
        std::function<std::string()> prepare;  // the path given to -o
        int nExit;
        std::string strExpected;  // what the target holds afterwards
    };
    const Case cases[] = {
        {"new file", [&] { return strTarget; }, 0, plain.strOut},
        {"replaced file",
         [&] {
             std::ofstream(strTarget) << "old";
             return strTarget;
         },
         0, plain.strOut},
        {"symbolic link",
         [&] {
             std::ofstream(strTarget) << "old";
             const std::string strLink = Path("link.csv");
             // symlink fails if the name already exists, so a leftover link is removed first.
             // Writing must go through the link: replacing the link itself by a new file would
             // leave "old" in the target.
             std::remove(strLink.c_str());
             EXPECT_EQ(0, ::symlink(strTarget.c_str(), strLink.c_str()));
             return strLink;
         },
         0, plain.strOut},
        {"hard link",
         [&] {
             std::ofstream(strTarget) << "old";
             const std::string strLink = Path("hard.csv");
             std::remove(strLink.c_str());
             // Both names share one inode. A program that wrote a temporary file and renamed it
             // over hard.csv would break that tie, and target.csv would still hold "old".
             EXPECT_EQ(0, ::link(strTarget.c_str(), strLink.c_str()));
             return strLink;
         },
         0, plain.strOut},
        {"read-only file",
         [&] {
             // The content is written before the mode changes, since an ordinary user could not
             // open the file for writing afterwards. Root is not bound by permission bits, so the
             // expected result depends on the effective user.
             std::ofstream(strTarget) << "old";
             ::chmod(strTarget.c_str(), 0444);
             return strTarget;
         },
         ::geteuid() == 0 ? 0 : 1, ::geteuid() == 0 ? plain.strOut : "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        std::remove(strTarget.c_str());
        std::vector<std::string> withOutput = args;
        withOutput.push_back("-o");
        withOutput.push_back(c.prepare());
        const RunResult r = Run(withOutput);
        EXPECT_EQ(c.nExit, r.nExit) << r.strErr;
        EXPECT_EQ("", r.strOut);
        // EXPECT_TRUE on the comparison, with an excerpt of 80 bytes, keeps a mismatch from
        // printing megabytes of rows.
        EXPECT_TRUE(ReadWhole(strTarget) == c.strExpected) << ReadWhole(strTarget).substr(0, 80);
        ::chmod(strTarget.c_str(), 0644);
    }
}

TEST_F(CliFiles, NonBlockingPipesTakeTheWholeOutput)
{
    const std::string program = WriteLargeProgram();
    const RunResult plain = Run({"translate", program, "--encoding", "utf-8"});
    ASSERT_EQ(0, plain.nExit) << plain.strErr;
    // 256 KiB is four times the default capacity of a Linux pipe, so the child is bound to meet a
    // full one.
    ASSERT_GT(plain.strOut.size(), 256u * 1024u);
    // The same pipe is reached in two ways: as standard output itself and by the name /dev/stdout,
    // which leads to the same descriptor.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"translate", program, "--encoding", "utf-8"},
          std::vector<std::string>{"translate", program, "--encoding", "utf-8", "-o", "/dev/stdout"}}) {
        SCOPED_TRACE(args.back());
        const RunResult r = RunIntoNonBlockingPipe(args);
        EXPECT_EQ(0, r.nExit) << r.strErr;
        EXPECT_EQ(plain.strOut.size(), r.strOut.size());
        EXPECT_TRUE(plain.strOut == r.strOut);
    }

    // A FIFO given with -o, its reader slow.
    const std::string fifo = Path("fifo");
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    std::string received;
    // open blocks until a writer appears, and read returns 0 once the last writer has closed. The
    // thread therefore collects the output of the first run that manages to open the FIFO, then
    // ends.
    std::thread reader([&] {
        const int fd = ::open(fifo.c_str(), O_RDONLY);
        char buf[4096];
        for (;;) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n <= 0)
                break;
            received.append(buf, static_cast<size_t>(n));
            if (received.size() < 16384)
                ::usleep(20000);
        }
        ::close(fd);
    });
    // The reader opens the FIFO first; until then a writer finds nobody.
    RunResult r;
    // Up to 100 tries with 20 ms between them, about two seconds plus the time of the runs. A run
    // that never opened the FIFO adds nothing to received, so a retry cannot mix two outputs.
    for (int i = 0; i < 100; ++i) {
        r = Run({"translate", program, "--encoding", "utf-8", "-o", fifo});
        if (r.nExit == 0)
            break;
        ::usleep(20000);
    }
    // received has no lock: only the reader touches it until this join, which also makes its
    // writes visible here.
    reader.join();
    EXPECT_EQ(0, r.nExit) << r.strErr;
    EXPECT_TRUE(plain.strOut == received);
}

TEST_F(CliFiles, UsageErrorsAreChinese)
{
    struct Case {
        std::vector<std::string> args;
        std::string line;  // the first line of stderr
    };
    const Case cases[] = {
        {{"tranlsate", kDemo}, "tavrin: “tranlsate”既不是命令，也不是已有的文件；可用的命令："},
        {{"--bogus"}, "tavrin: 未知的选项“--bogus”"},
        {{"translate"}, "tavrin: 没有给出程序文件"},
        {{"translate", kDemo, kDemo}, "tavrin: 只能给出一个程序文件"},
        {{"translate", kDemo, "--encoding", "latin1"}, "tavrin: 未知的编码“latin1”（应为 gbk 或 utf-8）"},
        {{"translate", kDemo, "-o", ""}, "tavrin: 输出文件名为空"},
        {{"translate", kDemo, "--registers", ""}, "tavrin: 寄存器文件名为空"},
        {{"--help", "x"}, "tavrin: --help 不带参数"},
        {{"--version", "x"}, "tavrin: --version 不带参数"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const RunResult r = Run(c.args);
        EXPECT_EQ(2, r.nExit);
        // Only the beginning is compared, because the line may go on, as it does with the list of
        // commands in the first case.
        EXPECT_EQ(0u, r.strErr.rfind(c.line, 0)) << r.strErr;
        // The reason on one line, then the way to the usage.
        EXPECT_EQ(r.strErr.find('\n') + 1, r.strErr.find("用 tavrin --help 查看用法\n")) << r.strErr;
        // The hint starts right after the first line break, and two breaks in all mean that
        // nothing else is printed.
        EXPECT_EQ(2, std::count(r.strErr.begin(), r.strErr.end(), '\n')) << r.strErr;
    }
    // The mistyped command is told which commands there are.
    const RunResult r = Run({"tranlsate", kDemo});
    EXPECT_NE(std::string::npos, r.strErr.find("translate、list")) << r.strErr;
}

TEST_F(CliFiles, HelpIsChinese)
{
    const RunResult r = Run({"--help"});
    ASSERT_EQ(0, r.nExit);
    std::istringstream lines(r.strOut);
    std::string line;
    while (std::getline(lines, line)) {
        // Each line is a command form (it starts with "tavrin") or Chinese prose.
        const size_t first = line.find_first_not_of(' ');
        // The test for npos must come first: on a blank line compare would throw and the index
        // would be out of range. A line starting with "[" carries on the options of a command
        // form.
        if (first == std::string::npos || line.compare(first, 6, "tavrin") == 0 || line[first] == '[')
            continue;
        bool bChinese = false;
        // In UTF-8 the common ideographs from U+4E00 on start with 0xE4 or higher, while
        // continuation bytes end at 0xBF and cannot trigger the test. The loop variable must be
        // unsigned, as a signed char would be negative here.
        for (unsigned char ch : line) bChinese = bChinese || ch >= 0xE4;
        EXPECT_TRUE(bChinese) << line;
    }
}

}  // namespace
