// Running scenarios: the example, each kind of line passing and failing,
// faults, and parallel runs that give what a serial run gives.

#include <gtest/gtest.h>

#include "files/ProgramFile.h"
#include "files/RegisterFile.h"
#include "scenario/ScenarioReport.h"
#include "scenario/ScenarioRunner.h"
#include "scenario_test_support.h"

using namespace scenario_test;

namespace {

// Runs scenarios against the example program, or against small programs written in place, and
// compares the results down to line, pass, reason and register values. The fixture loads the
// program and the register table; its Read turns text into scenarios and its Run hands them to
// RunScenarios. Other tests call RunScenarios directly to pass a stop flag, another table or a
// program that does not load. The last ones check that parallel and background runs equal a serial
// run, and how the report escapes text.
const std::string kExamples = std::string(TAVRIN_SOURCE_DIR) + "/examples/";

class ScenarioRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::vector<uint8_t> bytes;
        const std::string image = ReadWhole(kExamples + "demo.prg");
        bytes.assign(image.begin(), image.end());
        ASSERT_EQ(PRG_LOADED, ReadProgramFile(bytes, m_demo));
        m_table = DemoTable();
    }

    // Uses EXPECT because GoogleTest's ASSERT macros return without a value and do not compile in
    // a function that returns one.
    std::vector<Scenario> Read(const std::string& text) const
    {
        std::vector<Scenario> scenarios;
        TextError error;
        EXPECT_TRUE(ReadScenarioText(text, "t", &m_table, scenarios, error)) << error.Format();
        return scenarios;
    }

    std::vector<ScenarioResult> Run(const CProgramStore& store, const std::vector<Scenario>& scenarios,
                                    int nThreads = 1) const
    {
        std::vector<const Scenario*> list;
        // The list points into the caller's vector, which must neither grow nor go away until the
        // run is over.
        for (const Scenario& s : scenarios) list.push_back(&s);
        std::vector<ScenarioResult> results;
        ScenarioRunOptions options;
        options.nThreads = nThreads;
        std::string error;
        EXPECT_TRUE(RunScenarios(store, SimSettings(), &m_table, list, options, results, &error)) << error;
        return results;
    }

    CProgramStore m_demo;
    CRegisterTable m_table;
};

TEST_F(ScenarioRun, TheExampleFilePasses)
{
    const auto scenarios = Read(ReadWhole(kExamples + "demo.scn"));
    // The loop below would pass on an empty list, so the count is settled first.
    ASSERT_EQ(2u, scenarios.size());
    const auto results = Run(m_demo, scenarios);
    for (const ScenarioResult& r : results) EXPECT_TRUE(r.bPassed) << r.strReason;
}

TEST_F(ScenarioRun, EachKindOfLineOnTheExample)
{
    const char* const kStart = "@2 设置 REG[U16,MODE] = 0\n@5 设置 REG[U16,MODE] = 1\n";
    const struct {
        const char* pszLines;  // after the two writes
        bool bPassed;
        // 0 when the scenario passed, as no line is to blame.
        int nLine;
        // -1 when the scenario passed; otherwise the pass whose row failed. For an eventually line
        // that is the last pass of its range, since until then it may still come true.
        long long nPass;
        const char* pszReason;
        // From pass 6 on SPD+1 is the pass less 5: 3 in pass 8, 99 in pass 104, 100 in pass 105.
        // So "< 4" fails in pass 9, together with a line due at 9, and the earlier line of the
        // file is the one reported.
        const char* pszValues;  // "name=value;..."
    } cases[] = {
        {"@3 期望 当前过程 == 2", true, 0, -1, "", ""},
        {"@2 期望 当前过程 == 2", false, 3, 2, "不成立", "当前过程=-1;"},
        // The row of a write's pass shows the registers before the write.
        {"@2 期望 REG[U16,MODE] == 1u\n@3 期望 REG[U16,MODE] == 0u", true, 0, -1, "", ""},
        {"@3..10 期望 REG[S32,TARGET_POSITION] == 20000l", true, 0, -1, "", ""},
        {"@1..10 期望 REG[S32,TARGET_POSITION] == 20000l", false, 3, 1, "不成立",
         "REG[S32,TARGET_POSITION]=0;"},
        {"@5..8 期望 REG[S16,SPD+1] < 3", false, 3, 8, "不成立", "REG[S16,SPD+1]=3;"},
        // Counting starts in pass 6: 100 is reached in pass 105.
        {"@5..105 最终 REG[S16,SPD+1] >= 100", true, 0, -1, "", ""},
        {"@5..104 最终 REG[S16,SPD+1] >= 100", false, 3, 104, "第 5～104 遍中从未成立", "REG[S16,SPD+1]=99;"},
        {"@6 最终 REG[S16,SPD+1] == 2", false, 3, 6, "不成立", "REG[S16,SPD+1]=1;"},
        {"@4 最终 cur == 2 AND REG[U16,0x0020] == 0u", true, 0, -1, "", ""},
        // The first failure by pass, then by line.
        {"@1..30 期望 REG[S16,SPD+1] < 10\n@1..30 最终 cur == 1\n@7 期望 cur == 0", false, 5, 7, "不成立",
         "当前过程=2;"},
        {"@20 期望 REG[S16,SPD+1] == 15\n@20 期望 cur == 3", false, 4, 20, "不成立", "当前过程=2;"},
        // A line due later in the file's order comes first at its pass.
        {"@9 期望 cur == 0\n@1..30 期望 REG[S16,SPD+1] < 4", false, 3, 9, "不成立", "当前过程=2;"},
        {"@1..30 期望 REG[S16,SPD+1] < 4\n@9 期望 cur == 0", false, 3, 9, "不成立", "REG[S16,SPD+1]=4;"},
        // An eventually that held is checked no more; the other lines go on.
        {"@3..30 最终 cur == 2\n@8..9 最终 REG[S16,SPD+1] == 9\n@12 期望 cur == 2", false, 4, 9,
         "第 8～9 遍中从未成立", "REG[S16,SPD+1]=4;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszLines);
        const auto scenarios = Read(std::string(kStart) + c.pszLines + "\n");
        const ScenarioResult r = Run(m_demo, scenarios)[0];
        EXPECT_EQ(c.bPassed, r.bPassed);
        EXPECT_EQ(c.nLine, r.nLine);
        EXPECT_EQ(c.nPass, r.nPass);
        EXPECT_EQ(c.pszReason, r.strReason);
        std::string values;
        // Values carry the names of the register table, and the current procedure is 当前过程 even
        // where the condition says cur.
        for (const ScenarioValue& v : r.values) values += v.strName + "=" + v.strValue + ";";
        EXPECT_EQ(c.pszValues, values);
        // An expectation that does not hold is a failure but not a fault.
        EXPECT_FALSE(r.bFault);
    }
}

TEST_F(ScenarioRun, WritesAreMadeAsSimulateMakesThem)
{
    // The failing rows' values are those of simulate's CSV for the same writes.
    const auto scenarios =
        Read("@0 设置 S16:0x0041 = 7\n@3 设置 REG[U16,MODE] = 0\n@4 设置 REG[U16,MODE] = 1\n"
             "@9 设置 S16:SPD+1 = -3\n@12 期望 REG[S16,SPD+1] == 1000");
    const ScenarioResult r = Run(m_demo, scenarios)[0];
    ASSERT_FALSE(r.bPassed);
    ASSERT_EQ(1u, r.values.size());
    CSimulator sim;
    ASSERT_TRUE(sim.Load(m_demo, SimSettings(), nullptr));
    // The same writes, in file order, go to the plain simulator run that the scenario is compared
    // with.
    std::vector<PlannedWrite> writes;
    for (const ScenarioLine& line : scenarios[0].lines)
        if (line.nKind == SCN_SET)
            writes.push_back(line.GetWrite());
    // Set to true beforehand, so that RunToCsv has to clear it.
    bool bFaulted = true;
    const std::string csv = RunToCsv(sim, {{SCALAR_S16, 0x41}}, 12, writes, &bFaulted);
    EXPECT_FALSE(bFaulted);
    // The last row starts at the last "12,": the pass, then current procedure 2, then the watched
    // value.
    EXPECT_EQ("12,2," + r.values[0].strValue + "\n", csv.substr(csv.rfind("12,")));
    EXPECT_EQ("0", r.values[0].strValue);  // -3 after pass 9, then passes 10 to 12

    // The writes a failure was seen with: those before its pass.
    const auto before = ScenarioWritesBefore(scenarios[0], 4).GetWrites();
    ASSERT_EQ(2u, before.size());
    EXPECT_EQ(0, before[0].nAfterPass);
    EXPECT_EQ(3, before[1].nAfterPass);
}

TEST_F(ScenarioRun, AFaultFailsItsScenarioWithTheSimulatorsMessage)
{
    // The program divides by 0x0041, so a scenario must write that register at @0 to survive pass
    // 1.
    const auto store = ProgramOf("过程 0 常态执行\n    REG[S16,0x0040] = 100 / REG[S16,0x0041]\n");
    const auto scenarios =
        Read("场景 到第 4 遍故障\n"
             "@0 设置 S16:0x0041 = 5\n@3 设置 S16:0x0041 = 0\n@10 期望 REG[S16,0x0040] == 20\n"
             "场景 第 1 遍就故障\n@10 期望 REG[S16,0x0040] == 20\n"
             "场景 期望中除以零\n@0 设置 S16:0x0041 = 5\n@2 期望 10 / REG[S16,0x0042] == 2\n"
             "场景 没有故障\n@0 设置 S16:0x0041 = 5\n@10 期望 REG[S16,0x0040] == 20\n");
    const auto results = Run(*store, scenarios);
    ASSERT_EQ(4u, results.size());
    EXPECT_TRUE(results[0].bFault);
    // The divisor is 5 for passes 1 to 3 and becomes 0 after pass 3, so pass 4 faults long before
    // the expectation of pass 10 is due.
    EXPECT_EQ(4, results[0].nPass);
    EXPECT_EQ("模拟故障：第 4 遍，过程 0 第 1 条语句：整数除以零", results[0].strReason);
    // A fault belongs to the program, so the text names the statement and quotes no scenario line.
    EXPECT_EQ("失败 t：到第 4 遍故障\n    模拟故障：第 4 遍，过程 0 第 1 条语句：整数除以零\n",
              FormatScenarioResult("t", scenarios[0], results[0]));
    EXPECT_TRUE(results[1].bFault);
    EXPECT_EQ(1, results[1].nPass);  // pass 0 runs only once procedures
    // Here the division by zero is in the expectation itself, while the program runs on unharmed;
    // that counts as a failed line, with its place and values.
    EXPECT_FALSE(results[2].bFault);
    EXPECT_EQ("计算条件时整数除以零", results[2].strReason);
    EXPECT_EQ("失败 t：期望中除以零\n    t:9: @2 期望 10 / REG[S16,0x0042] == 2\n"
              "    第 2 遍：计算条件时整数除以零；REG[S16,SPD+2] = 0\n",
              FormatScenarioResult("t", scenarios[2], results[2]));
    EXPECT_TRUE(results[3].bPassed);
}

TEST_F(ScenarioRun, ParallelRunsGiveTheSerialResults)
{
    // Scenarios that differ in their writes and in where they fail.
    std::string text;
    for (int i = 0; i < 40; ++i) {
        // nOn is at least one more than nOff, so MODE goes to 0 before it goes back to 1. For i =
        // 8 they are 3 and 7.
        const int nOff = 2 + i % 7, nOn = nOff + 1 + i % 5;
        text += "场景 s" + std::to_string(i) + "\n";
        text += "@" + std::to_string(nOff) + " 设置 REG[U16,MODE] = 0\n";
        text += "@" + std::to_string(nOn) + " 设置 REG[U16,MODE] = 1\n";
        // The limits run from 150 to 384. A count that goes up by one a pass overtakes the low
        // ones within 300 passes and cannot reach the high ones.
        text += "@1..300 期望 REG[S16,SPD+1] < " + std::to_string(150 + 6 * i) + "\n";
        if (i % 3 == 0)
            text += "@" + std::to_string(nOn + 1) + " 期望 cur == " + std::to_string(i % 2 ? 2 : 1) + "\n";
    }
    const auto scenarios = Read(text);
    const auto serial = Run(m_demo, scenarios, 1);
    int nFailed = 0;
    for (const ScenarioResult& r : serial) nFailed += r.bPassed ? 0 : 1;
    // Both outcomes must occur, or equal results would say little about failures or about passes.
    EXPECT_GT(nFailed, 0);
    EXPECT_LT(nFailed, 40);
    for (int nThreads : {2, 4, 0}) {
        SCOPED_TRACE(nThreads);
        // The vectors are compared element by element, so results must stand in the order of the
        // list, whichever thread is done first.
        EXPECT_EQ(serial, Run(m_demo, scenarios, nThreads));
    }
}

TEST_F(ScenarioRun, ARunCanBeStoppedAndCountsWhatIsDone)
{
    // The condition holds throughout, so nothing but the flag can end these runs early.
    const auto scenarios = Read("场景 a\n@1..100000 期望 cur != 5\n场景 b\n@1..100000 期望 cur != 5\n");
    std::vector<const Scenario*> list = {&scenarios[0], &scenarios[1]};
    // Set before the run begins, which makes the outcome independent of timing.
    std::atomic<bool> cancel{true};
    std::atomic<int> done{0};
    ScenarioRunOptions options;
    options.pCancel = &cancel;
    options.pDone = &done;
    std::vector<ScenarioResult> results;
    ASSERT_TRUE(RunScenarios(m_demo, SimSettings(), &m_table, list, options, results, nullptr));
    // A stopped scenario counts as done too, so a caller waiting for the full count does not hang.
    EXPECT_EQ(2, done.load());
    for (const ScenarioResult& r : results) {
        EXPECT_FALSE(r.bPassed);
        EXPECT_EQ("已停止", r.strReason);
        EXPECT_LT(r.nPass, 100000);
    }
}

TEST_F(ScenarioRun, AConditionTheRunsTableNamesNoMoreFailsItsLine)
{
    // Read with the fixture's table, where MODE exists; the run gets a table that calls the same
    // address MODUS.
    const auto scenarios = Read("@1 期望 cur == -1\n@2 期望 REG[U16,MODE] == 1u\n");
    CRegisterTable other;
    other.Append(RegisterEntry{0x0010, 1, "MODUS", ""});
    std::vector<const Scenario*> list = {&scenarios[0]};
    std::vector<ScenarioResult> results;
    // The run itself succeeds: an unreadable condition fails its own line at its own pass, after
    // the line of pass 1 was checked as usual.
    ASSERT_TRUE(RunScenarios(m_demo, SimSettings(), &other, list, ScenarioRunOptions(), results, nullptr));
    EXPECT_FALSE(results[0].bPassed);
    EXPECT_EQ(2, results[0].nLine);
    EXPECT_EQ(2, results[0].nPass);
    EXPECT_EQ("条件读不出：寄存器表中没有“MODE”", results[0].strReason);
    EXPECT_EQ("@2 期望 REG[U16,MODE] == 1u", results[0].strLineText);
}

TEST_F(ScenarioRun, AProgramTheSimulatorRefusesRunsNothing)
{
    // This reads as program text, since the floating-point operand of & is found when the program
    // is loaded for running.
    const auto store = ProgramOf("过程 0 常态执行\n    REG[S16,0x0040] = REG[FP32,0x0042] & 1\n");
    const auto scenarios = Read("@1 期望 cur == 0\n");
    std::vector<const Scenario*> list = {&scenarios[0]};
    std::vector<ScenarioResult> results;
    std::string error;
    EXPECT_FALSE(RunScenarios(*store, SimSettings(), nullptr, list, ScenarioRunOptions(), results, &error));
    EXPECT_EQ("C 文本无法编译，不能运行场景：\n  过程 0 第 1 条语句：浮点数不能参与位运算", error);
}

TEST(ScenarioReport, XmlEscapes)
{
    // Line feed and tab become character references because a parser would turn them into spaces
    // inside an attribute. U+0001 is not allowed in XML 1.0 even as a reference and becomes a
    // space; a byte that is not UTF-8 becomes U+FFFD.
    const struct {
        const char* pszIn;
        const char* pszOut;
    } cases[] = {
        {"a<b>&\"c'", "a&lt;b&gt;&amp;&quot;c&apos;"},
        {"行\n二\t三", "行&#10;二&#9;三"},
        {"\x01\xFF", " \xEF\xBF\xBD"},
        {"场景 ]]>", "场景 ]]&gt;"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.pszOut, EscapeXml(c.pszIn));
    EXPECT_EQ("共 3 个场景：2 个通过，1 个失败", FormatScenarioCount(2, 1));
}

}  // namespace

namespace {

TEST_F(ScenarioRun, ABackgroundRunGivesTheResultsOfARunHere)
{
    // The appended header starts a line of its own only if the example file ends with a line feed.
    // It adds a failing scenario to the two of the file.
    const auto scenarios = Read(ReadWhole(kExamples + "demo.scn") + "场景 失败\n@3 期望 cur == 1\n");
    std::vector<const Scenario*> list;
    for (const Scenario& s : scenarios) list.push_back(&s);
    CScenarioBackgroundRun run;
    run.Start(m_demo, SimSettings(), m_table, list);
    EXPECT_EQ(3, run.GetCount());
    std::vector<ScenarioResult> results;
    std::string error;
    ASSERT_TRUE(run.GetResults(results, &error));  // waits for the thread
    // Checked after GetResults has waited; any earlier the answer would depend on the thread's
    // progress.
    EXPECT_TRUE(run.IsFinished());
    EXPECT_EQ(3, run.GetDone());
    EXPECT_EQ(Run(m_demo, scenarios), results);
    EXPECT_FALSE(results[2].bPassed);
}

}  // namespace
