// tavrin text, build and diff as a user runs them, and git diff through the
// text form in a real repository.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ProgramRun.h"

using namespace tavrin_test;

namespace {

// The paths below are built from kSource during static initialization, which runs in order of
// definition within a source file, so kSource has to stay first.
const std::string kSource = TAVRIN_SOURCE_DIR;
const std::string kDemo = kSource + "/examples/demo.prg";
const std::string kRegisters = kSource + "/examples/registers.ini";
const std::string kBefore = kSource + "/tests/data/text/diff_before.txt";
const std::string kAfter = kSource + "/tests/data/text/diff_after.txt";

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

// Gives each test its own scratch folder, removed afterwards, and runs the real executable there.
// Tests judge it by exit code, both output streams and the files it leaves.
class TextCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_strDir = MakeScratchFolder("tavrin_text");
        // A fatal failure in SetUp makes gtest skip the test body, so no test writes to paths made
        // from an empty folder name.
        ASSERT_FALSE(m_strDir.empty());
    }

    void TearDown() override { RemoveScratchFolder(m_strDir); }

    // This is plain concatenation, so m_strDir must already end with a separator.
    std::string Path(const std::string& name) const { return m_strDir + name; }

    // Runs a program found on PATH (or by its path) with its output caught.
    RunResult RunProgram(const std::string& program, const std::vector<std::string>& args) const
    {
        // The namespace has to be spelled out: this member hides the free function of the same
        // name.
        return tavrin_test::RunProgram(program, args, m_strDir);
    }

    RunResult Run(const std::vector<std::string>& args) const { return RunTavrin(args, m_strDir); }

    // A .prg built from a text fixture.
    std::string Build(const std::string& text, const std::string& name) const
    {
        // Returns the path even when the build failed, as the EXPECT only records it; later checks
        // on that file may then fail as well.
        const std::string out = Path(name);
        const RunResult r = Run({"build", text, "-o", out});
        EXPECT_EQ(0, r.nExit) << r.strErr;
        return out;
    }

    std::string m_strDir;
};

}  // namespace

TEST_F(TextCommands, TextAndBuildGiveTheSameProgramFile)
{
    const RunResult text = Run({"text", kDemo, "--registers", kRegisters});
    EXPECT_EQ(0, text.nExit);
    EXPECT_EQ("", text.strErr);
    // rfind with start position 0 can match only at the beginning, so a result of 0 means that the
    // output starts with this text.
    EXPECT_EQ(0u, text.strOut.rfind("过程 0 单次执行\n    REG[U16,0x0010] = 1u  // MODE 运行模式\n\n", 0))
        << text.strOut;

    const std::string txt = Path("demo.txt");
    const RunResult toFile = Run({"text", kDemo, "-o", txt});
    EXPECT_EQ(0, toFile.nExit) << toFile.strErr;
    EXPECT_EQ("", toFile.strOut);

    // Names read back where addresses stand.
    WriteWhole(Path("named.txt"), "过程 0 单次执行\n    REG[U16,MODE] = 1u\n");
    // MODE means nothing without a register table, so the same text fails first and builds once
    // --registers is given. The program keeps the address alone, which is why text then prints
    // 0x0010.
    EXPECT_EQ(1, Run({"build", Path("named.txt"), "-o", Path("named.prg")}).nExit);
    EXPECT_EQ(0, Run({"build", Path("named.txt"), "--registers", kRegisters, "-o", Path("named.prg")}).nExit);
    EXPECT_EQ("过程 0 单次执行\n    REG[U16,0x0010] = 1u\n", Run({"text", Path("named.prg")}).strOut);

    // demo.txt was written without register names, so it builds without a table. The cycle is then
    // closed both ways: program bytes against the original, and text against the first text.
    const std::string rebuilt = Build(txt, "demo.prg");
    EXPECT_EQ(ReadWhole(kDemo), ReadWhole(rebuilt));
    const std::string again = Path("again.txt");
    EXPECT_EQ(0, Run({"text", rebuilt, "-o", again}).nExit);
    EXPECT_EQ(ReadWhole(txt), ReadWhole(again));
}

TEST_F(TextCommands, BuildReportsTheFirstErrorAndWritesNothing)
{
    const std::string txt = Path("bad.txt");
    WriteWhole(txt,
               "过程 1 常态执行\n    CALL 3\n\n条件 130 源 全局 TRUE 1 FALSE 无效\n    REG[U16,0x10] >\n");
    const std::string out = Path("bad.prg");
    RunResult r = Run({"build", txt, "-o", out});
    EXPECT_EQ(1, r.nExit);
    EXPECT_EQ(txt + ":5:20: 表达式不完整，末尾缺少数值或寄存器\n", r.strErr);
    EXPECT_FALSE(Exists(out));

    // An existing output stays as it was.
    WriteWhole(out, "old");
    // The same bad text is built again, now over an existing file, whose content must outlast the
    // failed build.
    r = Run({"build", txt, "-o", out});
    EXPECT_EQ(1, r.nExit);
    EXPECT_EQ("old", ReadWhole(out));

    WriteWhole(txt, "# 只有注释\n");
    r = Run({"build", txt, "-o", out});
    EXPECT_EQ(1, r.nExit);
    EXPECT_EQ(txt + ":1:1: 文本中没有任何过程或条件\n", r.strErr);

    // A missing -o is a mistake in the command line and exits with 2, while a text that cannot be
    // built exits with 1.
    r = Run({"build", txt});
    EXPECT_EQ(2, r.nExit);
    EXPECT_NE(std::string::npos, r.strErr.find("-o")) << r.strErr;

    // The output is never one of the inputs.
    WriteWhole(txt, "过程 1 常态执行\n");
    r = Run({"build", txt, "-o", txt});
    EXPECT_EQ(1, r.nExit);
    EXPECT_EQ("过程 1 常态执行\n", ReadWhole(txt));
    const std::string prg = Build(txt, "one.prg");
    r = Run({"text", prg, "-o", prg});
    EXPECT_EQ(1, r.nExit);
    // Reading the program again shows that the refused command left it intact.
    EXPECT_EQ(0, Run({"text", prg}).nExit);

    r = Run({"build", Path("missing.txt"), "-o", out});
    EXPECT_EQ(1, r.nExit);
    EXPECT_NE(std::string::npos, r.strErr.find("missing.txt")) << r.strErr;
}

TEST_F(TextCommands, TextOfADamagedProgramWarns)
{
    // Procedure 1 whose only statement holds a token out of place.
    const std::string prg = Path("damaged.prg");
    // The bytes are given as a list because a string literal would end at its first zero byte when
    // converted to std::string. Values above 0x7F need the cast, as braces forbid narrowing to a
    // signed char.
    std::string bytes = {0x00, 0x01, 0x06, 0x00, 0x02, 0x02, 0x03, static_cast<char>(0x8C), 0x01, 0x00};
    char x = 0;
    // The last byte of the file is the XOR of all bytes before it, computed here so that the list
    // can be edited without working it out by hand.
    for (char c : bytes) x = static_cast<char>(x ^ c);
    WriteWhole(prg, bytes + x);
    const RunResult r = Run({"text", prg});
    // The text is still printed and the exit code stays 0; the warning goes to standard error. Its
    // position 2:5 points into the printed text, at the statement after the four spaces of indent.
    EXPECT_EQ(0, r.nExit);
    EXPECT_EQ("过程 1 常态执行\n    损坏 8C 01 00\n", r.strOut);
    EXPECT_EQ("警告：文本不能还原为同一程序（标准输出:2:5: "
              "这条语句在程序文件中已损坏（只列出了原始字节），不能读入）\n",
              r.strErr);
}

// The exit codes follow the diff tool: 0 for equal programs, 1 for differences and 2 for trouble.
TEST_F(TextCommands, DiffExitsLikeDiff)
{
    const std::string before = Build(kBefore, "before.prg");
    const std::string after = Build(kAfter, "after.prg");
    const RunResult r = Run({"diff", before, after});
    EXPECT_EQ(1, r.nExit) << r.strErr;
    EXPECT_EQ("", r.strErr);
    EXPECT_EQ(0u, r.strOut.rfind("--- " + before + "\n+++ " + after + "\n修改 过程 1\n", 0)) << r.strOut;
    EXPECT_NE(std::string::npos, r.strOut.find("删除 过程 2\n"));
    EXPECT_NE(std::string::npos, r.strOut.find("新增 过程 5\n"));
    EXPECT_NE(std::string::npos, r.strOut.find("\n新增 1 项，删除 1 项，修改 2 项\n"));

    // A text side compares as its program.
    const RunResult mixed = Run({"diff", kBefore, after});
    EXPECT_EQ(1, mixed.nExit) << mixed.strErr;
    // The header lines name different input paths, so the comparison starts at the first change
    // entry. If that word were absent, substr would throw on npos and the test would fail.
    EXPECT_EQ(r.strOut.substr(r.strOut.find("修改")), mixed.strOut.substr(mixed.strOut.find("修改")));

    const RunResult same = Run({"diff", before, kBefore, "--registers", kRegisters});
    EXPECT_EQ(0, same.nExit) << same.strErr;
    // Equal programs print nothing, not even the two header lines.
    EXPECT_EQ("", same.strOut);

    // Trouble is 2, with a message and without the usage text.
    RunResult trouble = Run({"diff", before, Path("missing.prg")});
    EXPECT_EQ(2, trouble.nExit);
    EXPECT_NE(std::string::npos, trouble.strErr.find("missing.prg"));
    EXPECT_EQ(std::string::npos, trouble.strErr.find("tavrin diff"));
    WriteWhole(Path("bad.txt"), "过程 1 常态\n");
    trouble = Run({"diff", Path("bad.txt"), before});
    EXPECT_EQ(2, trouble.nExit);
    // Columns count characters and not bytes: two Chinese characters, a space, the digit and a
    // space put the faulty word at column 6, where UTF-8 bytes would give 10.
    EXPECT_EQ(Path("bad.txt") + ":1:6: 执行方式应为 条件单次、条件常态、常态执行 或 单次执行\n",
              trouble.strErr);
    EXPECT_EQ(2, Run({"diff", before}).nExit);
}

// The README's set-up of git diff for program files, in a real repository.
TEST_F(TextCommands, GitDiffShowsProgramsAsText)
{
    const std::string repo = Path("repo");
    std::filesystem::create_directory(repo);
    // Runs git inside the new repository. The name and mail address are passed on each call, so
    // the commit works on a machine where git has no identity set up.
    auto git = [&](std::vector<std::string> args) {
        std::vector<std::string> all = {
            "-C", repo, "-c", "user.name=Tavrin", "-c", "user.email=tavrin@example.invalid"};
        all.insert(all.end(), args.begin(), args.end());
        return RunProgram("git", all);
    };
    ASSERT_EQ(0, git({"init", "-q"}).nExit);
    WriteWhole(repo + "/.gitattributes", "*.prg diff=tavrin\n");
    // Git runs the textconv command with a file path added at the end and compares what it prints.
    // The attribute written above ties *.prg to this driver; without either half git would treat
    // the files by its default rules.
    ASSERT_EQ(0, git({"config", "diff.tavrin.textconv", std::string(TAVRIN_EXE) + " text"}).nExit);
    ASSERT_EQ(0, Run({"build", kBefore, "-o", repo + "/program.prg"}).nExit);
    ASSERT_EQ(0, git({"add", ".gitattributes", "program.prg"}).nExit);
    ASSERT_EQ(0, git({"commit", "-q", "-m", "before"}).nExit);
    // The second version is built over the committed one but not added, so a plain git diff finds
    // it in the working tree.
    ASSERT_EQ(0, Run({"build", kAfter, "-o", repo + "/program.prg"}).nExit);

    const RunResult diff = git({"diff", "--no-color"});
    // Without --exit-code, git diff returns 0 even when there are differences.
    EXPECT_EQ(0, diff.nExit) << diff.strErr;
    EXPECT_NE(std::string::npos,
              diff.strOut.find("-    REG[S32,0x0100] = 20000l\n+    REG[S32,0x0100] = 25000l\n"))
        << diff.strOut;
    EXPECT_NE(std::string::npos, diff.strOut.find("+过程 5 条件单次\n+    GOTO 128\n")) << diff.strOut;
    EXPECT_EQ(std::string::npos, diff.strOut.find("Binary files")) << diff.strOut;
}
