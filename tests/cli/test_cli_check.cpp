// tavrin check and tavrin xref, run as a user runs them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../translate/translate_test_support.h"
#include "ProgramRun.h"
#include "files/ProgramFile.h"
#include "model/Cp936.h"

using namespace tavrin_test;

namespace {

// Runs the built tavrin executable as a child process and checks its exit status, standard output
// and standard error. The fixture gives each test a scratch folder; a test passes either the
// example program or a small store built in memory, which Save turns into a file the child can
// open. The tests hold the commands to one exit convention: 0 for a finished run, 1 for a missing
// input or a finding that counts as a failure, 2 for wrong usage.
const std::string kDemo = std::string(TAVRIN_SOURCE_DIR) + "/examples/demo.prg";
const std::string kRegisters = std::string(TAVRIN_SOURCE_DIR) + "/examples/registers.ini";

class CheckCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_strDir = MakeScratchFolder("tavrin_check");
        // A fatal failure here makes GoogleTest skip the test body, but TearDown still runs and
        // then passes on the empty name.
        ASSERT_FALSE(m_strDir.empty());
    }
    void TearDown() override { RemoveScratchFolder(m_strDir); }

    // Plain concatenation: the file lands inside the folder only if m_strDir ends with a
    // separator.
    std::string Path(const std::string& name) const { return m_strDir + name; }

    // Writes the program as a file and returns its path.
    std::string Save(const CProgramStore& store, const std::string& name) const
    {
        std::vector<uint8_t> bytes;
        // EXPECT, because ASSERT returns without a value and so cannot be used in a function
        // returning a string.
        EXPECT_TRUE(WriteProgramFile(store, bytes));
        // The stream is a temporary, destroyed at the end of this statement. That flushes and
        // closes the file before the caller passes its path to a child process.
        std::ofstream(Path(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return Path(name);
    }

    RunResult Run(const std::vector<std::string>& args) const { return RunTavrin(args, m_strDir); }

    std::string m_strDir;
};

}  // namespace

TEST_F(CheckCommand, ExampleProgramPassesWithNotes)
{
    const RunResult r = Run({"check", kDemo, "--registers", kRegisters});
    EXPECT_EQ(0, r.nExit);
    EXPECT_EQ("", r.strErr);
    const std::string name = kDemo + ": ";
    // An S32 fills two words, so the one at 0x0100 also covers 0x0101, which lies outside the
    // named register. Both findings are notes, and notes leave the exit status at 0.
    EXPECT_EQ(name +
                  "过程 1, 语句 1: 提示 [TV015]: 32 位寄存器 0x0100（S32）的第二个字 0x0101 不在寄存器 "
                  "TARGET_POSITION 的范围内\n" +
                  name + "条件 130: 提示 [TV016]: 寄存器 0x0020 不在寄存器表中\n" + name +
                  "0 个错误，0 个警告，2 个提示\n",
              r.strOut);
    // No register file: nothing to judge the registers against.
    EXPECT_EQ(name + "0 个错误，0 个警告，0 个提示\n", Run({"check", kDemo}).strOut);
}

TEST_F(CheckCommand, ExitStatusFollowsTheWorstFinding)
{
    CProgramStore warning;  // an empty procedure
    AddProcedure(warning, 0, EXEC_ALWAYS, {});
    CProgramStore error;  // and a call of nothing, in an item listed earlier
    AddProcedure(error, 4, EXEC_ALWAYS, {{T(TK_CALL, 9)}});
    AddProcedure(error, 0, EXEC_ALWAYS, {});
    CProgramStore clean;
    AddProcedure(clean, 0, EXEC_ALWAYS,
                 {{T(TK_REG_U16, 0x10), T(TK_EQ), T(TK_REG_U16, 0x10), T(TK_ADD), T(TK_U16, 1)}});
    const std::string warningPath = Save(warning, "warning.prg");
    const std::string errorPath = Save(error, "error.prg");
    const std::string cleanPath = Save(clean, "clean.prg");

    struct Case {
        std::vector<std::string> args;
        int nExit;
    };
    // --werror changes the outcome only for the warning program, from 0 to 1; the clean one stays
    // at 0 and the error gives 1 either way. The last case puts the option before the path to show
    // that the order is free.
    const std::vector<Case> cases = {
        {{"check", cleanPath}, 0},   {{"check", cleanPath, "--werror"}, 0},
        {{"check", warningPath}, 0}, {{"check", warningPath, "--werror"}, 1},
        {{"check", errorPath}, 1},   {{"check", "--werror", errorPath}, 1},
    };
    for (const Case& c : cases) {
        const RunResult r = Run(c.args);
        EXPECT_EQ(c.nExit, r.nExit) << c.args[1];
        EXPECT_EQ("", r.strErr);
    }
    // Sorted by item: procedure 0 before procedure 4, whatever the file order.
    EXPECT_EQ(errorPath + ": 过程 0: 警告 [TV013]: 过程没有语句\n" + errorPath +
                  ": 过程 4, 语句 1: 错误 [TV001]: 调用的 ID 9 没有对应的过程或条件，这条语句不起作用\n" +
                  errorPath + ": 1 个错误，1 个警告，0 个提示\n",
              Run({"check", errorPath}).strOut);
}

TEST_F(CheckCommand, OutputFileAndEncoding)
{
    const RunResult r =
        Run({"check", kDemo, "--registers", kRegisters, "--encoding", "gbk", "-o", Path("out.txt")});
    EXPECT_EQ(0, r.nExit);
    EXPECT_EQ("", r.strOut);
    const std::string utf8 = Run({"check", kDemo, "--registers", kRegisters}).strOut;
    // The expected bytes come from the UTF-8 output of the same check, so the file may differ from
    // it in encoding only.
    EXPECT_EQ(cp936::Encode(utf8), ReadWhole(Path("out.txt")));
}

TEST_F(CheckCommand, UsageAndFileErrors)
{
    // Numbers are refused, not wrapped or cut: 0x10000 is one past the largest 16-bit address, and
    // the two longest do not even fit 64 bits. "0x" has no digits at all.
    const std::vector<std::vector<std::string>> usage = {
        {"check"},
        {"check", kDemo, kDemo},
        {"check", kDemo, "--bogus"},
        {"check", kDemo, "--registers"},
        {"xref"},
        {"xref", kDemo, "nonsense"},
        {"xref", kDemo, "255"},
        {"xref", kDemo, "127"},
        {"xref", kDemo, "0x10000"},
        {"xref", kDemo, "0x"},
        {"xref", kDemo, "99999999999999999999"},
        {"xref", kDemo, "0x99999999999999999999"},
    };
    for (const auto& args : usage) {
        const RunResult r = Run(args);
        EXPECT_EQ(2, r.nExit) << args.back();
        EXPECT_EQ("", r.strOut) << args.back();
        // rfind with position 0 can match only at the start, so 0 means that the message begins
        // with the prefix.
        EXPECT_EQ(0u, r.strErr.rfind("tavrin: ", 0)) << r.strErr;
    }
    for (const char* command : {"check", "xref"}) {
        const RunResult missing = Run({command, Path("missing.prg")});
        EXPECT_EQ(1, missing.nExit);
        EXPECT_EQ("", missing.strOut);
        EXPECT_NE(std::string::npos, missing.strErr.find("missing.prg")) << missing.strErr;
    }
}

TEST_F(CheckCommand, XrefOfNamedRegistersAndItems)
{
    // Answers keep the order of the queries. Names match in any case and with a REG_ prefix, a
    // hexadecimal number is a register and a decimal one an item. 0x0101 is found through the S32
    // that starts at 0x0100. Item 5 does not exist, yet asking for it is no error.
    const RunResult r =
        Run({"xref", kDemo, "--registers", kRegisters, "SPD", "reg_mode", "0x0101", "0x20", "1", "130", "5"});
    EXPECT_EQ(0, r.nExit);
    EXPECT_EQ("", r.strErr);
    EXPECT_EQ("寄存器 0x0040 SPD（速度）\n"
              "    （没有引用）\n"
              "寄存器 0x0010 MODE（运行模式）\n"
              "    写\t过程 0, 语句 1\tU16\n"
              "    读\t条件 129\tU16\n"
              "寄存器 0x0101\n"
              "    写\t过程 1, 语句 1\tS32，0x0100 的第二个字\n"
              "    读\t条件 128\tS32，0x0100 的第二个字\n"
              "寄存器 0x0020\n"
              "    读\t条件 130\tU16\n"
              "过程 1\n"
              "    来源\t条件 128\n"
              "    真目标\t条件 129\n"
              "    真目标\t条件 130\n"
              "条件 130\n"
              "    调用\t过程 3, 语句 1\n"
              "过程 5（不存在）\n"
              "    （没有引用）\n",
              r.strOut);
}

TEST_F(CheckCommand, XrefWithoutQueriesListsEverything)
{
    const RunResult r = Run({"xref", kDemo});
    EXPECT_EQ(0, r.nExit);
    EXPECT_EQ(0u, r.strOut.find("寄存器 0x0010\n    写\t过程 0, 语句 1\tU16\n")) << r.strOut;
    // The newlines on both sides make each heading match a whole line, not part of a longer one.
    for (const char* heading : {"\n寄存器 0x0020\n", "\n寄存器 0x0041\n", "\n寄存器 0x0100\n", "\n过程 0\n",
                                "\n过程 3\n", "\n条件 128\n", "\n条件 130\n"})
        EXPECT_NE(std::string::npos, r.strOut.find(heading)) << heading;
    // A name needs the register table.
    EXPECT_EQ(2, Run({"xref", kDemo, "SPD"}).nExit);
}
