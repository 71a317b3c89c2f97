// The tavrin executable's command line, run as a user runs it.

#include <gtest/gtest.h>

#include <cstdlib>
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

// The examples are read from the source tree, so the tests do not depend on the folder they are
// started in.
const std::string kExamples = std::string(TAVRIN_SOURCE_DIR) + "/examples/";
const std::string kDemo = kExamples + "demo.prg";
const std::string kRegisters = kExamples + "registers.ini";

std::string Bytes(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// The expected lines hold ID, kind, mode or transition, and text, separated by tabs. Register
// names appear because the caller passes the register file; 0x0020 has no name there and stays
// bare. The static vector is built on the first call, so the returned reference stays valid.
const std::vector<std::string>& DemoListLines()
{
    static const std::vector<std::string> lines = {
        "0\t过程\t单次执行\tREG[U16,0x0010 运行模式]＝1;",
        "1\t过程\t条件单次\tREG[S32,0x0100 目标位置]＝20000l;",
        "2\t过程\t条件常态\tREG[S16,0x0041 速度]＝REG[S16,0x0041 速度]＋1;",
        "3\t过程\t常态执行\tCALL 130;",
        "128\t条件\t1→2\tREG[S32,0x0100 目标位置]≥20000l",
        "129\t条件\t全局→1\tREG[U16,0x0010 运行模式]＝0",
        "130\t条件\t函数→1\tREG[U16,0x0020]≠0",
    };
    return lines;
}

// The list command ends its lines with LF, while translated C uses CRLF, hence a joiner of its own
// beside JoinCrlf.
std::string JoinLf(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
}

// A scratch folder is made before a test and removed after it, so files such as bad.prg can be
// reused as names by several tests. Path adds no separator, so m_strDir must already end with one.
class Cli : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_strDir = MakeScratchFolder("tavrin_cli");
        // A fatal failure in SetUp keeps the test body from running, so no test writes its files
        // relative to an empty folder name.
        ASSERT_FALSE(m_strDir.empty());
    }

    void TearDown() override { RemoveScratchFolder(m_strDir); }

    std::string Path(const std::string& name) const { return m_strDir + name; }

    RunResult Run(const std::vector<std::string>& args) const { return RunTavrin(args, m_strDir); }

    std::string m_strDir;
};

}  // namespace

TEST_F(Cli, TranslateDemoInUtf8)
{
    const RunResult r = Run({"translate", kDemo, "--registers", kRegisters, "--encoding", "utf-8"});
    EXPECT_EQ(0, r.nExit);
    EXPECT_EQ("", r.strErr);
    // The comparison by lines gives a readable difference; the next one also checks the exact CRLF
    // endings and the end of the text.
    EXPECT_EQ(DemoLines(), SplitCrlf(r.strOut));
    EXPECT_EQ(JoinCrlf(DemoLines()), r.strOut);
}

TEST_F(Cli, TranslateWritesGbkByDefault)
{
    const std::string expected = cp936::Encode(JoinCrlf(DemoLines()));
    // If the demo text were pure ASCII, GBK and UTF-8 would give the same bytes and the test would
    // prove nothing.
    ASSERT_NE(expected, JoinCrlf(DemoLines()));
    // No option, the value as a separate argument, and the value after an equals sign in capitals
    // must all give the same GBK output.
    for (const std::vector<std::string>& extra :
         {std::vector<std::string>{}, std::vector<std::string>{"--encoding", "gbk"},
          std::vector<std::string>{"--encoding=GBK"}}) {
        // Here the option stands before the program file and the encoding after it, so the order
        // of arguments is tested as well.
        std::vector<std::string> args = {"translate", "--registers", kRegisters, kDemo};
        args.insert(args.end(), extra.begin(), extra.end());
        const RunResult r = Run(args);
        EXPECT_EQ(0, r.nExit) << r.strErr;
        EXPECT_EQ(expected, r.strOut);
    }
}

TEST_F(Cli, TranslateWithoutRegisterFile)
{
    const RunResult r = Run({"translate", kDemo, "--encoding", "utf-8"});
    EXPECT_EQ(0, r.nExit);
    // A search with rfind from position 0 can match only at the start, so the result 0 means that
    // the output begins with this text.
    EXPECT_EQ(0u, r.strOut.rfind("/* 系统函数定义 */\r\n", 0));
    EXPECT_NE(std::string::npos, r.strOut.find("    REG_SetU16(0x0010, 1);\r\n"));
}

TEST_F(Cli, TranslateToOutputFile)
{
    const std::string out = Path("demo.c");
    // The old content must be replaced, not kept or appended to, and the standard output stays
    // empty when -o is given.
    WriteWhole(out, "old");
    const RunResult r = Run({"translate", kDemo, "--registers", kRegisters, "-o", out});
    EXPECT_EQ(0, r.nExit) << r.strErr;
    EXPECT_EQ("", r.strOut);
    EXPECT_EQ("", r.strErr);
    EXPECT_EQ(cp936::Encode(JoinCrlf(DemoLines())), ReadWhole(out));
}

TEST_F(Cli, ListDemo)
{
    // Without --encoding the list comes out in UTF-8, unlike translate, whose default is GBK.
    const RunResult r = Run({"list", kDemo, "--registers", kRegisters});
    EXPECT_EQ(0, r.nExit) << r.strErr;
    EXPECT_EQ(JoinLf(DemoListLines()), r.strOut);

    const RunResult gbk = Run({"list", kDemo, "--registers", kRegisters, "--encoding", "gbk"});
    EXPECT_EQ(0, gbk.nExit);
    EXPECT_EQ(cp936::Encode(JoinLf(DemoListLines())), gbk.strOut);

    const RunResult bare = Run({"list", kDemo});
    EXPECT_EQ(0, bare.nExit);
    EXPECT_NE(std::string::npos, bare.strOut.find("0\t过程\t单次执行\tREG[U16,0x0010]＝1;\n"));
}

TEST_F(Cli, ListOfACutFileFails)
{
    // A version word and a cut-off record: the checksum passes, but the
    // record runs past the end, so the file is damaged, not an empty program.
    const std::string path = Path("cut.prg");
    // The last byte equals the XOR of those before it (0x01 ^ 0x09 = 0x08). Change one byte and
    // the last one has to follow, or the checksum fails before the record is looked at.
    WriteWhole(path, Bytes({0x00, 0x01, 0x09, 0x00, 0x00, 0x00, 0x08}));
    const RunResult r = Run({"list", path});
    EXPECT_EQ(1, r.nExit);
    EXPECT_EQ("", r.strOut);
    EXPECT_NE(std::string::npos, r.strErr.find("损坏")) << r.strErr;
}

TEST_F(Cli, FileErrors)
{
    std::vector<uint8_t> damaged;
    {
        const std::string demo = ReadWhole(kDemo);
        damaged.assign(demo.begin(), demo.end());
        // One flipped bit in an otherwise good file is enough for the "damaged" message.
        damaged[10] ^= 0x01;
    }
    // The last byte matches the XOR of the first two, so the refusal comes from the length alone.
    WriteWhole(Path("short.prg"), Bytes({0x00, 0x01, 0x01}));
    WriteWhole(Path("bad.prg"), Bytes(damaged));
    // Version 0x0200 with a correct checksum.
    WriteWhole(Path("v2.prg"), Bytes({0x00, 0x02, 0x02, 0x00, 0x00, 0x02, 0x02}));
    // A statement length that runs past its record.
    WriteWhole(Path("record.prg"), Bytes({0x00, 0x01, 0x03, 0x00, 0x00, 0x00, 0x05, 0x07}));
    // A folder with a program's name exists but cannot be read as a file, and it gets a message of
    // its own instead of "not found".
    std::filesystem::create_directory(Path("folder.prg"));

    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The messages name the file without its folder, though the argument is a full path. The list
    // cases at the end show that both commands share the same wording.
    const Case cases[] = {
        {{"translate", Path("missing.prg")}, "打开文件“missing.prg”失败，文件不存在"},
        {{"translate", Path("short.prg")}, "打开文件“short.prg”失败，文件太短，不是过程文件"},
        {{"translate", Path("bad.prg")}, "打开文件“bad.prg”失败，文件可能已经损坏"},
        {{"translate", Path("v2.prg")}, "打开文件“v2.prg”失败，不支持的文件版本"},
        {{"translate", Path("record.prg")}, "打开文件“record.prg”失败，文件中有格式错误的记录"},
        {{"translate", Path("folder.prg")}, "打开文件“folder.prg”失败，这是一个文件夹"},
        {{"translate", kDemo, "--registers", Path("none.ini")}, "打开文件“none.ini”失败，文件不存在"},
        {{"list", Path("bad.prg")}, "打开文件“bad.prg”失败，文件可能已经损坏"},
        {{"list", kDemo, "--registers", Path("none.ini")}, "打开文件“none.ini”失败，文件不存在"},
    };
    for (const Case& c : cases) {
        // A file error exits with 1, puts exactly one line on the error stream and leaves the
        // standard output empty, so a redirected result never holds half a translation.
        const RunResult r = Run(c.args);
        EXPECT_EQ(1, r.nExit) << c.message;
        EXPECT_EQ(c.message + "\n", r.strErr);
        EXPECT_EQ("", r.strOut) << c.message;
    }
}

TEST_F(Cli, FailedRunLeavesOutputUntouched)
{
    WriteWhole(Path("short.prg"), Bytes({0x00, 0x01, 0x01}));
    const std::string out = Path("keep.c");
    WriteWhole(out, "keep me");
    // The runs fail at different points: a bad program file, a missing register file and a bad
    // option value. The first two exit with 1 and the last with 2, so the check below asks only
    // for a nonzero code.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"translate", Path("short.prg"), "-o", out},
          std::vector<std::string>{"translate", kDemo, "--registers", Path("none.ini"), "-o", out},
          std::vector<std::string>{"translate", kDemo, "--encoding", "latin1", "-o", out}}) {
        const RunResult r = Run(args);
        EXPECT_NE(0, r.nExit);
        EXPECT_EQ("keep me", ReadWhole(out));
    }
    std::error_code ec;
    // Only the file name is searched, because the scratch folder's own name contains "tavrin" and
    // a full path would match every time.
    for (const auto& entry : std::filesystem::directory_iterator(m_strDir, ec))
        EXPECT_EQ(std::string::npos, entry.path().filename().string().find("tavrin"))
            << "temporary file left behind: " << entry.path();
}

TEST_F(Cli, UnwritableOutput)
{
    const RunResult r = Run({"translate", kDemo, "-o", Path("no/such/dir/out.c")});
    EXPECT_EQ(1, r.nExit);
    // The missing folder is reported, not created; the file appears by its name and the folder by
    // its path.
    EXPECT_EQ("写入文件“out.c”失败，文件夹“" + Path("no/such/dir") + "”不存在\n", r.strErr);
    EXPECT_EQ("", r.strOut);
}

TEST_F(Cli, UsageErrors)
{
    // Usage errors exit with 2, which keeps them apart from the 1 of file errors. The program file
    // itself is good here, so the code can only come from the arguments.
    const std::vector<std::vector<std::string>> cases = {
        {"translate"},
        {"translate", kDemo, kDemo},
        {"translate", kDemo, "--bogus"},
        {"translate", kDemo, "--encoding", "latin1"},
        {"translate", kDemo, "--encoding"},
        {"translate", kDemo, "-o"},
        {"list", kDemo, "-o", Path("x.c")},
        {"list"},
        {"--version", "extra"},
        {"--help", "extra"},
    };
    for (const auto& args : cases) {
        const RunResult r = Run(args);
        std::string joined;
        for (const auto& a : args) joined += a + " ";
        EXPECT_EQ(2, r.nExit) << joined;
        EXPECT_EQ("", r.strOut) << joined;
        // One line of reason and the way to the usage, not the usage itself.
        EXPECT_EQ(0u, r.strErr.rfind("tavrin: ", 0)) << joined << r.strErr;
        // If there were no line end, npos + 1 would wrap to 0 and substr would return the whole
        // text, so the comparison would fail without an exception.
        const size_t nReasonEnd = r.strErr.find('\n');
        EXPECT_EQ("用 tavrin --help 查看用法\n", r.strErr.substr(nReasonEnd + 1)) << joined;
    }
}

TEST_F(Cli, ParserErrorsAreChinese)
{
    // An absent value (--encoding at the end) and an empty one (--passes=) have different
    // messages, and a flag such as --werror refuses a value. Only the start of the error text is
    // compared, since the pointer to --help follows it.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"translate", kDemo, "--bogus"}, "tavrin: 未知的选项“--bogus”\n"},
        {{"translate", kDemo, "-x"}, "tavrin: 未知的选项“-x”\n"},
        {{"list", kDemo, "--encoding"}, "tavrin: 选项 --encoding 缺少值\n"},
        {{"check", kDemo, "--werror=yes"}, "tavrin: 选项 --werror 不带值\n"},
        {{"simulate", kDemo, "--passes="}, "tavrin: 选项 --passes 的值为空\n"},
        {{"build", kDemo}, "tavrin: build 需要 -o 输出.prg\n"},
    };
    for (const auto& c : cases) {
        const RunResult r = Run(c.first);
        EXPECT_EQ(2, r.nExit) << c.second;
        EXPECT_EQ(0u, r.strErr.rfind(c.second, 0)) << r.strErr;
    }
}

TEST_F(Cli, HelpAndVersion)
{
    for (const char* flag : {"--help", "-h"}) {
        const RunResult r = Run({flag});
        EXPECT_EQ(0, r.nExit);
        EXPECT_NE(std::string::npos, r.strOut.find("tavrin translate 程序.prg"));
        EXPECT_EQ("", r.strErr);
    }
    // After a command, its own usage only, whatever else is on the line.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"translate", "--help"},
          std::vector<std::string>{"translate", kDemo, "-h", "--bogus"}}) {
        // Help wins over the unknown option --bogus, so the second call exits with 0 and not 2.
        const RunResult sub = Run(args);
        EXPECT_EQ(0, sub.nExit);
        // Called without a position, rfind finds the last match; 0 therefore means the heading
        // stands at the start and is not repeated later.
        EXPECT_EQ(0u, sub.strOut.rfind("用法：\n  tavrin translate 程序.prg"));
        EXPECT_EQ(std::string::npos, sub.strOut.find("tavrin list"));
        EXPECT_EQ("", sub.strErr);
    }
    for (const char* flag : {"--version", "-v"}) {
        const RunResult r = Run({flag});
        EXPECT_EQ(0, r.nExit);
        EXPECT_EQ("Tavrin 1.0\n", r.strOut);
    }
}

namespace {

// A program file written from a store, for the simulate command.
std::string WriteProgram(const std::string& path, const CProgramStore& store)
{
    // EXPECT is used because a fatal ASSERT returns without a value and does not compile in a
    // function that returns a string. The path is handed back so that the call can stand directly
    // in an argument list.
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(WriteProgramFile(store, bytes));
    WriteWhole(path, Bytes(bytes));
    return path;
}

}  // namespace

TEST_F(Cli, SimulateDemo)
{
    // A value with @n is written after pass n: MODE=0@2 shows in row 3 and 0x20=1@3 in row 4. In
    // pass 3 condition 129 sees MODE at 0 and makes procedure 1 current, which writes 20000, and
    // condition 128 then moves on to 2. Without --watch the columns are the program's own
    // registers, by address and with its types.
    const RunResult r = Run({"simulate", kDemo, "--registers", kRegisters, "--passes", "4", "--set",
                             "U16:MODE=0@2", "--set", "U16:0x20=1@3"});
    EXPECT_EQ(0, r.nExit) << r.strErr;
    EXPECT_EQ("pass,cur,U16:0x0010,U16:0x0020,S16:0x0041,S32:0x0100\n"
              "1,-1,1,0,0,0\n"
              "2,-1,1,0,0,0\n"
              "3,2,0,0,0,20000\n"
              "4,2,0,1,0,20000\n",
              r.strOut);
    EXPECT_EQ("", r.strErr);
}

TEST_F(Cli, SimulateWatchesWhatItIsToldInTheGivenWordOrder)
{
    // Columns follow the order of the --watch options, not the addresses. The type may be in small
    // letters, 256 is 0x0100 in decimal, and SPD+1 is read as U16 although the program uses it as
    // S16. 20000 fits in the low word, so with high-first 0x0100 holds 0 and 0x0101 holds 20000.
    const RunResult r = Run({"simulate",     kDemo,        "--registers", kRegisters,
                             "--passes",     "2",          "--watch",     "S32:TARGET_POSITION",
                             "--watch",      "u16:SPD+1",  "--watch",     "U16:256",
                             "--watch",      "U16:0x0101", "--set",       "U16:MODE=0@1",
                             "--word-order", "high-first", "-o",          Path("out.csv")});
    EXPECT_EQ(0, r.nExit) << r.strErr;
    EXPECT_EQ("", r.strOut);
    // Pass 2 makes procedure 1 current and runs it: 20000 lands high word first.
    EXPECT_EQ("pass,cur,S32:0x0100,U16:0x0041,U16:0x0100,U16:0x0101\n"
              "1,-1,0,0,0,0\n"
              "2,2,20000,0,0,20000\n",
              ReadWhole(Path("out.csv")));
}

// A register named by the register file alone is watched with the type the
// program gives it; a word of its own is U16.
TEST_F(Cli, SimulateWatchesANameAloneWithTheProgramsType)
{
    // The types come from the program's uses: S32 for TARGET_POSITION, S16 for SPD+1, U16 for
    // MODE. MODE is already 1 in the first row because procedure 0 sets it in pass 1.
    const RunResult r = Run({"simulate", kDemo, "--registers", kRegisters, "--passes", "1", "--watch",
                             "TARGET_POSITION", "--watch", "SPD+1", "--watch", "MODE"});
    EXPECT_EQ(0, r.nExit) << r.strErr;
    EXPECT_EQ("pass,cur,S32:0x0100,S16:0x0041,U16:0x0010\n1,-1,0,0,1\n", r.strOut);
    // SPD itself the program does not use: its four words leave the type open.
    const RunResult open = Run({"simulate", kDemo, "--registers", kRegisters, "--watch", "SPD"});
    EXPECT_EQ(2, open.nExit);
    EXPECT_EQ("", open.strOut);
    EXPECT_NE(std::string::npos, open.strErr.find("寄存器 'SPD' 缺少类型")) << open.strErr;
}

TEST_F(Cli, SimulateFaultEndsWithTheRowsBeforeIt)
{
    CProgramStore store;
    // The first statement adds 1 per pass and so counts them; the second divides 6 by register 3,
    // whose value the test controls from outside.
    AddProcedure(store, 4, EXEC_ALWAYS,
                 {{T(TK_REG_S16, 1), T(TK_EQ), T(TK_REG_S16, 1), T(TK_ADD), T(TK_S16, 1)},
                  {T(TK_REG_S16, 2), T(TK_EQ), T(TK_S16, 6), T(TK_DIV), T(TK_REG_S16, 3)}});
    const std::string prg = WriteProgram(Path("div.prg"), store);
    // The value without @ is there before pass 1, so 6 / 2 gives 3 in both rows. The zero arrives
    // after pass 2 and the division fails in pass 3.
    const RunResult r = Run({"simulate", prg, "--passes", "10", "--set", "S16:3=2", "--set", "S16:3=0@2"});
    // A fault during the run has exit code 3, apart from 1 for files and 2 for usage. The rows of
    // completed passes are still written; pass 3 gets none, though its first statement had already
    // run.
    EXPECT_EQ(3, r.nExit);
    // The row of pass 2 shows the divisor before the write made after it.
    EXPECT_EQ("pass,cur,S16:0x0001,S16:0x0002,S16:0x0003\n1,-1,1,3,2\n2,-1,2,3,2\n", r.strOut);
    EXPECT_EQ("模拟故障：第 3 遍，过程 4 第 2 条语句：整数除以零\n", r.strErr);
}

TEST_F(Cli, SimulateRefusesWhatCDoesNotCompile)
{
    CProgramStore store;
    // The first statement uses a float in a bitwise AND, the second ends after the plus sign. Both
    // must be reported, so checking may not stop at the first error.
    AddProcedure(store, 0, EXEC_ALWAYS,
                 {{T(TK_REG_U16, 1), T(TK_EQ), T(TK_REG_FP32, 2), T(TK_AND), T(TK_U16, 1)},
                  {T(TK_REG_U16, 1), T(TK_EQ), T(TK_U16, 5), T(TK_ADD)}});
    const std::string prg = WriteProgram(Path("bad.prg"), store);
    const RunResult r = Run({"simulate", prg});
    EXPECT_EQ(1, r.nExit);
    // The refusal comes before the simulation starts, so not even the CSV header is written.
    EXPECT_EQ("", r.strOut);
    EXPECT_NE(std::string::npos, r.strErr.find("过程 0 第 1 条语句：浮点数不能参与位运算")) << r.strErr;
    EXPECT_NE(std::string::npos, r.strErr.find("过程 0 第 2 条语句：表达式不完整")) << r.strErr;
}

// The words the CSV writes for floats that are not finite are read back.
TEST_F(Cli, SimulateSetsFloatsTheCsvWrites)
{
    // The demo does not use 0x0200, so the value set before pass 1 reaches the row unchanged.
    for (const char* pszValue : {"inf", "-inf", "nan"}) {
        const RunResult r = Run({"simulate", kDemo, "--passes", "1", "--watch", "FP32:0x0200", "--set",
                                 std::string("FP32:0x0200=") + pszValue});
        EXPECT_EQ(0, r.nExit) << pszValue << r.strErr;
        // The text after the last comma is the last column of the last row. The search starts
        // before the closing line end, which stays in the result: "1,-1,inf\n" gives "inf\n".
        const std::string strLast = r.strOut.substr(r.strOut.rfind(',', r.strOut.size() - 2) + 1);
        EXPECT_EQ(std::string(pszValue) + "\n", strLast) << r.strOut;
    }
}

TEST_F(Cli, SimulateUsageErrors)
{
    // The numbers lie just outside their ranges: 32768 is one above the S16 maximum, 4294967296 is
    // 2^32, and 0x10000 is the first address beyond 16 bits. SPD+65535 has a valid name but ends
    // at 0x1003F. The float words must be spelled as the CSV writes them, so NaN and infinity are
    // refused, and an integer type takes no inf.
    const std::vector<std::vector<std::string>> cases = {
        {"--passes", "-1"},
        {"--passes", "ten"},
        {"--set", "S16:0x10=32768"},
        {"--set", "U16:0x10=-1"},
        {"--set", "U32:0x10=4294967296"},
        {"--set", "FP32:0x10=NaN"},
        {"--set", "FP32:0x10=infinity"},
        {"--set", "S32:0x10=inf"},
        {"--set", "S16:0x10"},
        {"--set", "S16:0x10=1@x"},
        {"--watch", "S64:0x10"},
        {"--watch", "S16:0x10000"},
        {"--watch", "S16:NOSUCH"},
        {"--watch", "S16:SPD+65535"},
        {"--word-order", "middle"},
    };
    for (const auto& extra : cases) {
        std::vector<std::string> args = {"simulate", kDemo, "--registers", kRegisters};
        args.insert(args.end(), extra.begin(), extra.end());
        const RunResult r = Run(args);
        // The failure text reads two entries, so a new case needs an option and its value.
        EXPECT_EQ(2, r.nExit) << extra[0] << " " << extra[1];
        EXPECT_EQ("", r.strOut) << extra[0] << " " << extra[1];
    }
}

// Procedures 0..125 always run and call the next one twice: 2^126 calls in
// pass 1, which the pass budget stops as a fault.
TEST_F(Cli, SimulateEndsAnEndlessPassWithAFault)
{
    CProgramStore store;
    // Calls go only to the next higher ID, so there is no cycle to detect and the depth stays
    // limited. It is the number of calls that doubles at each level, and only a count of executed
    // statements can stop the pass.
    for (int id = 0; id <= 125; ++id)
        AddProcedure(store, id, EXEC_ALWAYS, {{T(TK_CALL, id + 1)}, {T(TK_CALL, id + 1)}});
    // The last procedure calls nothing and gives the chain a proper end, so the program is valid
    // and the exit code 3 comes from running it.
    AddProcedure(store, 126, EXEC_ALWAYS, {{T(TK_REG_S16, 0x10), T(TK_EQ), T(TK_S16, 1)}});
    const RunResult r = Run({"simulate", WriteProgram(Path("endless.prg"), store), "--passes", "1"});
    EXPECT_EQ(3, r.nExit) << r.strErr;
    // The fault must name the pass it stopped and the limit of 10000000 statements.
    EXPECT_NE(std::string::npos, r.strErr.find("第 1 遍")) << r.strErr;
    EXPECT_NE(std::string::npos, r.strErr.find("单遍运行超过 10000000 条语句")) << r.strErr;
}
