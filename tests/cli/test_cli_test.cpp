// tavrin test, run as CI runs it: the report, the exit status, and the
// JUnit file read back by Qt's XML reader.

#include <gtest/gtest.h>

#include <QXmlStreamReader>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ProgramRun.h"

using namespace tavrin_test;

namespace {

// Exercises the program's test command from outside, comparing its exit status, standard output
// and standard error with expected text. The fixture gives each test a scratch folder; Write puts
// scenario and register files there and returns their paths, and Run passes those paths to the
// command. Status 0 means that the scenarios passed, 1 that one failed, and 2 that the command
// refused its arguments or files. Expected reports spell out scenario names and register values of
// the shared example files, so editing those examples or the wording of a message means editing
// the strings here.
const std::string kExamples = std::string(TAVRIN_SOURCE_DIR) + "/examples/";
const std::string kDemo = kExamples + "demo.prg";
const std::string kRegisters = kExamples + "registers.ini";
const std::string kScenarios = kExamples + "demo.scn";

class TestCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_strDir = MakeScratchFolder("tavrin_test");
        // A fatal failure here keeps the test body from running; with an empty folder, Write would
        // create its files relative to the current directory.
        ASSERT_FALSE(m_strDir.empty());
    }
    void TearDown() override { RemoveScratchFolder(m_strDir); }

    std::string Write(const std::string& name, const std::string& text) const
    {
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the path is handed to a command. Binary mode keeps line ends and odd bytes
        // exactly as given. The name is appended directly, so m_strDir has to end in a separator.
        std::ofstream(m_strDir + name, std::ios::binary) << text;
        return m_strDir + name;
    }

    RunResult Run(std::vector<std::string> args) const
    {
        // The subcommand has to precede the files and options. args is a copy, so the caller's
        // list keeps its contents.
        args.insert(args.begin(), "test");
        return RunTavrin(args, m_strDir);
    }

    std::string m_strDir;
};

TEST_F(TestCommand, TheExamplePasses)
{
    const RunResult r = Run({kDemo, kScenarios, "--registers", kRegisters});
    EXPECT_EQ(0, r.nExit) << r.strErr;
    EXPECT_EQ("", r.strErr);
    EXPECT_EQ("通过 " + kScenarios + "：启动\n通过 " + kScenarios +
                  "：不改 MODE 时不动\n共 2 个场景：2 个通过，0 个失败\n",
              r.strOut);
}

TEST_F(TestCommand, AFailureShowsItsLinePassAndValuesAndTheOrderIsTheFilesOrder)
{
    const std::string failing = Write("b&<x>.scn", "场景 目标\n@2 设置 REG[U16,MODE] = 0\n"
                                                   "@1..9 期望 REG[S32,TARGET_POSITION] == 0l\n"
                                                   "场景 \"计数\"\n@1 期望 cur == -1\n");
    const RunResult r =
        Run({kDemo, failing, kScenarios, "--registers", kRegisters, "--junit", m_strDir + "out.xml"});
    EXPECT_EQ(1, r.nExit) << r.strErr;
    EXPECT_EQ("失败 " + failing + "：目标\n    " + failing +
                  ":3: @1..9 期望 REG[S32,TARGET_POSITION] == 0l\n"
                  "    第 3 遍：不成立；REG[S32,TARGET_POSITION] = 20000\n"
                  "通过 " +
                  failing + "：\"计数\"\n通过 " + kScenarios + "：启动\n通过 " + kScenarios +
                  "：不改 MODE 时不动\n共 4 个场景：3 个通过，1 个失败\n",
              r.strOut);

    // The JUnit file: one testsuite per file, one testcase per scenario.
    const std::string xml = ReadWhole(m_strDir + "out.xml");
    QXmlStreamReader reader(QByteArray::fromStdString(xml));
    struct Case {
        std::string strSuite, strName, strFailure;
    };
    std::vector<Case> cases;
    std::vector<std::string> suites;
    std::string suite;
    // Starting at -1 tells a missing testsuites element from one that reports zero.
    int nTotal = -1, nFailures = -1;
    // The loop also ends on malformed XML, so hasError has to be checked before the collected
    // values mean anything. A testcase takes the suite name seen last, and a failure belongs to
    // the testcase pushed last, which relies on the elements being nested in that order.
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto attr = reader.attributes();
        if (reader.name() == QLatin1String("testsuites")) {
            nTotal = attr.value("tests").toInt();
            nFailures = attr.value("failures").toInt();
        } else if (reader.name() == QLatin1String("testsuite")) {
            suite = attr.value("name").toString().toStdString();
            suites.push_back(suite);
        } else if (reader.name() == QLatin1String("testcase")) {
            cases.push_back({suite, attr.value("name").toString().toStdString(), ""});
        } else if (reader.name() == QLatin1String("failure")) {
            cases.back().strFailure = reader.readElementText().toStdString();
        }
    }
    ASSERT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    EXPECT_EQ(4, nTotal);
    EXPECT_EQ(1, nFailures);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ((std::vector<std::string>{failing, kScenarios}), suites);
    ASSERT_EQ(4u, cases.size());
    EXPECT_EQ("目标", cases[0].strName);
    // The failure element carries the same two lines as the printed report, indentation and final
    // newline included.
    EXPECT_EQ("    " + failing +
                  ":3: @1..9 期望 REG[S32,TARGET_POSITION] == 0l\n    第 3 "
                  "遍：不成立；REG[S32,TARGET_POSITION] = 20000\n",
              cases[0].strFailure);
    EXPECT_EQ("\"计数\"", cases[1].strName);
    EXPECT_EQ("", cases[1].strFailure);
    EXPECT_EQ("不改 MODE 时不动", cases[3].strName);
    EXPECT_EQ(kScenarios, cases[3].strSuite);
}

TEST_F(TestCommand, UsageAndFileErrorsExitTwoBeforeAnythingRuns)
{
    const std::string bad = Write("bad.scn", "场景 甲\n@1 期望 cur == 1\n@2 期望 REG[U16,MODE] === 1\n");
    const std::string junit = m_strDir + "never.xml";
    const struct {
        std::vector<std::string> args;
        std::string strErr;  // the first line of standard error
    } cases[] = {
        {{kDemo, kScenarios, bad, "--registers", kRegisters, "--junit", junit},
         bad + ":3:23: 此处应为数值、寄存器、“(”或 NOT"},
        {{kDemo, kScenarios}, kScenarios + ":3:21: 没有寄存器表（--registers），不能使用寄存器名“MODE”"},
        {{kDemo, m_strDir + "missing.scn", "--junit", junit}, "打开文件“missing.scn”失败，文件不存在"},
        {{kDemo}, "tavrin: 给出的文件太少"},
        {{kDemo, kScenarios, "--registers", kRegisters, "--word-order", "middle"},
         "tavrin: --word-order 应为 low-first 或 high-first：'middle'"},
        {{kDemo, kScenarios, "--registers", kRegisters, "--junit", kScenarios}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strErr);
        const RunResult r = Run(c.args);
        EXPECT_EQ(2, r.nExit);
        // An empty strErr marks a row whose message is not compared, only its status.
        if (!c.strErr.empty()) {
            EXPECT_EQ(c.strErr, r.strErr.substr(0, r.strErr.find('\n')));
        }
        // Just the first and third rows name this path; there it shows that a refused run leaves
        // no JUnit file.
        EXPECT_FALSE(std::filesystem::exists(junit));
    }
    // The scenario file named as the JUnit output is left as it was.
    EXPECT_NE(std::string::npos, ReadWhole(kScenarios).find("场景 启动"));
}

// Names come from files: whatever they hold, the JUnit file is XML 1.0 that
// a parser nobody here wrote accepts, and the report shows no control.
TEST_F(TestCommand, TheJUnitFileIsXmlWhateverTheNamesHold)
{
    const struct {
        const char* pszWhat;
        // The scenario addresses this register by number, but a failure prints its name from the
        // table, which carries these bytes into the report. The first row's literal is split
        // because a \x escape would take the following D and E as more hex digits.
        std::string strName;  // the register at 0x0010
        std::string strScenario;
        std::string strFile;
    } cases[] = {
        {"U+FFFF and U+FFFE",
         "M\xEF\xBF\xBF"
         "DE",
         "甲\xEF\xBF\xBE", "a.scn"},
        {"C0 and C1 controls", "M\x1B[31mODE\x01", "乙\xC2\x85\xC2\x9B", "b.scn"},
        {"a control in the file's name", "MODE", "丙", "c\x01\x1B.scn"},
        {"a file name that is not UTF-8", "MODE", "丁", "d\xFF\xFE.scn"},
        {"non-characters of other planes", "\xF0\x9F\xBF\xBF\xEF\xB7\x90", "戊\xF4\x8F\xBF\xBF", "e.scn"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        const std::string ini = Write("r.ini", "\xEF\xBB\xBF[REGLIST]\n0=10,1," + c.strName + ",c\n");
        const std::string scn =
            Write(c.strFile, "场景 " + c.strScenario + "\n@1 期望 REG[U16,0x0010] == 5u\n@2 期望 cur == 1\n");
        const std::string junit = m_strDir + "out.xml";
        const RunResult r = Run({kDemo, scn, "--registers", ini, "--junit", junit});
        EXPECT_EQ(1, r.nExit) << r.strErr;
        const std::string command = "xmllint --noout '" + junit + "' 2>/dev/null";
        // The shell returns a nonzero status when xmllint is not installed, so the tool is
        // required for this test to pass.
        EXPECT_EQ(0, std::system(command.c_str())) << ReadWhole(junit);
        for (const char ch : r.strOut)
            EXPECT_TRUE(static_cast<unsigned char>(ch) >= 0x20 || ch == '\n') << r.strOut;
        std::filesystem::remove(scn);
    }
}

// Files run a few at a time, each read again for its run: large ones one
// after another, the results in the files' order all the same.
TEST_F(TestCommand, LargeFilesRunOneAfterAnother)
{
    // Comments make a file large and cost nothing to run.
    const std::string padding = "# " + std::string(3u << 20, 'x') + "\n";
    const std::string a = Write("a.scn", "场景 一\n@1 期望 cur == 1\n" + padding);
    // The padding comes before the scenario here, so the reader must get through 3 MiB of comment
    // to find it.
    const std::string b = Write("b.scn", padding + "场景 二\n@3 期望 cur == -1\n");
    const std::string c = Write("c.scn", "场景 三\n@2 期望 cur == -1\n");
    // b is given twice and must run and be reported twice, hence four scenarios from three files.
    const RunResult r = Run({kDemo, a, b, c, b, "--registers", kRegisters, "--junit", m_strDir + "out.xml"});
    EXPECT_EQ(1, r.nExit) << r.strErr;
    EXPECT_EQ("失败 " + a + "：一\n    " + a + ":2: @1 期望 cur == 1\n    第 1 遍：不成立；当前过程 = -1\n" +
                  "通过 " + b + "：二\n通过 " + c + "：三\n通过 " + b +
                  "：二\n共 4 个场景：3 个通过，1 个失败\n",
              r.strOut);
    const std::string xml = ReadWhole(m_strDir + "out.xml");
    EXPECT_LT(xml.find("name=\"" + a), xml.find("name=\"" + b));
    // rfind picks b's second entry, which must follow c; its first is already covered by the line
    // above.
    EXPECT_LT(xml.find("name=\"" + c), xml.rfind("name=\"" + b));

    // A mistake in the last file stops the run before the first runs.
    const std::string bad = Write("bad.scn", "@1 期望 cur ==\n");
    const RunResult refused = Run({kDemo, a, b, bad, "--registers", kRegisters});
    EXPECT_EQ(2, refused.nExit);
    // Empty output shows that a, which would have failed, was never reported.
    EXPECT_EQ("", refused.strOut);
    // The text is 12 characters long, so column 13 points just past its end.
    EXPECT_EQ(bad + ":1:13: 表达式不完整，末尾缺少数值或寄存器\n", refused.strErr);
}

}  // namespace
