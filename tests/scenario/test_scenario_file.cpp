// Reading scenario files: what reads, and what is refused with its place.

#include <gtest/gtest.h>

#include "scenario/ScenarioFile.h"
#include "scenario_test_support.h"

using namespace scenario_test;

namespace {

struct ReadCase {
    const char* pszLine;
    ScenarioLineKind nKind;
    long long nFirst;
    // Equal to nFirst when the line names a single pass instead of a range.
    long long nLast;
    const char* pszRegister;  // a write's register, or the first one a condition names ("" none)
    uint32_t nBits;           // a write's bits
};

TEST(ScenarioFile, LinesThatRead)
{
    const CRegisterTable table = DemoTable();
    // Names resolve through the table, so SPD+2 is 0x0040 + 2 = 0x0042. Bits are those of the
    // register's type: -1 as S16 is 0xFFFF, and 1.5 as FP32 is 0x3FC00000. The keywords read in
    // Chinese or in English, in either case.
    const ReadCase cases[] = {
        {"@3 期望 当前过程 == 2", SCN_EXPECT, 3, 3, "", 0},
        {"@3..10   期望 REG[S32,TARGET_POSITION] == 20000l", SCN_EXPECT, 3, 10, "S32:0x0100", 0},
        {"@5..200  最终 REG[S16,SPD+1] >= 100", SCN_EVENTUALLY, 5, 200, "S16:0x0041", 0},
        {"@2       设置 REG[U16,MODE] = 0", SCN_SET, 2, 2, "U16:0x0010", 0},
        {"@0 set U16:0x0020=65535", SCN_SET, 0, 0, "U16:0x0020", 0xFFFF},
        {"@4 SET REG[S16,0x0041] = -1", SCN_SET, 4, 4, "S16:0x0041", 0xFFFF},
        {"@1 设置 S32:SPD+2 = 0x7FFFFFFF", SCN_SET, 1, 1, "S32:0x0042", 0x7FFFFFFF},
        {"@1 设置 REG[FP32,0x0200] = 1.5", SCN_SET, 1, 1, "FP32:0x0200", 0x3FC00000},
        {"\t @1   expect   cur == -1   # a comment", SCN_EXPECT, 1, 1, "", 0},
        {"@1 Eventually REG[U16,MODE] ≠ 0u // a comment", SCN_EVENTUALLY, 1, 1, "U16:0x0010", 0},
        {"@7 期望 NOT (REG[U16,MODE] == 1u) OR 当前过程 > 2 AND REG[S16,SPD] XOR 1", SCN_EXPECT, 7, 7,
         "U16:0x0010", 0},
        {"@1..1 期望 REG[FP32,0x0200] > 0.5f AND REG[U32,0x0202] / 2ul < 7ul", SCN_EXPECT, 1, 1,
         "FP32:0x0200", 0},
        {"@10000000 最终 cur==cur", SCN_EVENTUALLY, 10000000, 10000000, "", 0},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.pszLine);
        std::vector<Scenario> scenarios;
        TextError error;
        ASSERT_TRUE(
            ReadScenarioText(std::string("场景 甲\n") + c.pszLine + "\n", "f", &table, scenarios, error))
            << error.Format();
        ASSERT_EQ(1u, scenarios.size());
        ASSERT_EQ(1u, scenarios[0].lines.size());
        const ScenarioLine& line = scenarios[0].lines[0];
        EXPECT_EQ(c.nKind, line.nKind);
        EXPECT_EQ(c.nFirst, line.nFirst);
        EXPECT_EQ(c.nLast, line.nLast);
        EXPECT_EQ(2, line.nLine);
        // With one line in the scenario, the last pass of that line is also the number of passes
        // to run.
        EXPECT_EQ(c.nLast, scenarios[0].nPasses);
        if (c.nKind == SCN_SET) {
            EXPECT_EQ(c.pszRegister, FormatRegisterView(line.GetWrite().view));
            EXPECT_EQ(c.nBits, line.GetWrite().nBits);
            // A write at @T belongs after pass T, so the row of pass T does not show it yet.
            EXPECT_EQ(c.nFirst, line.GetWrite().nAfterPass);
        } else {
            CRowCondition condition;
            std::string problem;
            // The condition is read again from the scenario and the line, with the table handed in
            // anew; reading the file does not fix the names for good.
            ASSERT_TRUE(ReadScenarioCondition(scenarios[0], line, &table, condition, &problem)) << problem;
            const auto& registers = condition.GetRegisters();
            // A condition on the current procedure alone names no register, which the cases write
            // as an empty string.
            EXPECT_EQ(c.pszRegister, registers.empty() ? std::string() : FormatRegisterView(registers[0]));
        }
    }
}

TEST(ScenarioFile, LinesThatAreRefusedSayWhereAndWhy)
{
    const CRegisterTable table = DemoTable();
    // Columns start at 1 and count characters, not bytes: "@3 期望" has five characters, so what is
    // missing after it is reported at column 6. A trailing comment does not move that place. A bad
    // value is reported where it starts, as with the 1 of "@3..1" at column 5.
    const struct {
        const char* pszLine;
        const char* pszError;  // LINE:COLUMN: message, the line after "场景 甲" being 2
    } cases[] = {
        {"@ 3 期望 cur == 1", "2:2: “@”之后应为遍数，例如 @3 或 @3..10"},
        {"3 期望 cur == 1", "2:1: 一行应以“@遍数”或“场景”开始"},
        {"@3..1 期望 cur == 1", "2:5: 范围的终点小于起点"},
        {"@3.. 期望 cur == 1", "2:5: “@”之后应为遍数，例如 @3 或 @3..10"},
        {"@0 期望 cur == 1", "2:2: 第 0 遍没有行：期望从第 1 遍起"},
        {"@0..4 最终 cur == 1", "2:2: 第 0 遍没有行：期望从第 1 遍起"},
        {"@10000001 期望 cur == 1", "2:2: 遍数不能超过 10000000"},
        {"@99999999999999999999999 期望 cur == 1", "2:2: 遍数不能超过 10000000"},
        {"@3期望 cur == 1", "2:3: 遍数之后应为空格和 设置、期望 或 最终"},
        {"@3 检查 cur == 1", "2:4: 此处应为 设置、期望 或 最终（set、expect、eventually）"},
        {"@3", "2:3: 缺少 设置、期望 或 最终"},
        {"@3 期望", "2:6: 缺少条件表达式"},
        {"@3 期望 # nothing but a comment", "2:6: 缺少条件表达式"},
        {"@3 期望 cur ==", "2:13: 表达式不完整，末尾缺少数值或寄存器"},
        {"@3 期望 (cur == 1", "2:16: 缺少“)”"},
        {"@3 期望 REG[U16,NOPE] == 1", "2:15: 寄存器表中没有“NOPE”"},
        {"@3 期望 cursor == 1", "2:7: 无法识别“cursor”"},
        {"@3 期望 REG[FP32,0x0200] XOR 1", "2:7: 浮点数不能参与位运算"},
        {"@3 期望 CALL 3", "2:7: 条件中不能使用 CALL 或 GOTO"},
        {"@3 期望 1 == 70000", "2:12: 数值超出 S16 的范围（-32768~32767）"},
        {"@3..5 设置 REG[U16,MODE] = 1", "2:2: 设置只能在一个遍数上（@T，不能是范围）"},
        {"@3 设置", "2:6: 缺少寄存器、“=”和值"},
        {"@3 设置 REG[U16,MODE] 1", "2:22: 缺少“=”和要写入的值"},
        {"@3 设置 REG[U16,MODE] = 70000", "2:23: “70000”不是 U16 类型能容纳的数"},
        {"@3 设置 REG[U16,MODE] = 1u", "2:23: “1u”不是 U16 类型能容纳的数"},
        {"@3 设置 REG[U16,MODE] + 1 = 2", "2:7: “=”之前应为一个寄存器"},
        {"@3 设置 REG[U16,MOD] = 2", "2:15: 寄存器表中没有“MOD”"},
        {"@3 设置 = 2", "2:7: “=”之前缺少寄存器"},
        {"@3 设置 REG[U16,MODE] =", "2:22: “=”之后缺少值"},
        {"场景", "2:3: “场景”之后缺少场景名"},
        {"场景甲", "2:3: “场景”之后应为空格和场景名"},
        {"场景 甲", "2:4: 场景“甲”已在第 1 行定义"},
        {"@3 期望 cur == 1\x01", "2:15: 文本中有控制字符 U+0001"},
        {"@3 期望 \xFF", "2:7: 文本不是有效的 UTF-8（请以 UTF-8 编码保存）"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszLine);
        std::vector<Scenario> scenarios;
        TextError error;
        EXPECT_FALSE(
            ReadScenarioText(std::string("场景 甲\n") + c.pszLine + "\n", "f", &table, scenarios, error));
        EXPECT_EQ(c.pszError, error.Format());
        // One bad line refuses the whole text: the valid header before it leaves no half-read
        // scenario behind.
        EXPECT_TRUE(scenarios.empty());
    }
}

TEST(ScenarioFile, RegisterNamesNeedATable)
{
    std::vector<Scenario> scenarios;
    TextError error;
    EXPECT_FALSE(ReadScenarioText("@1 期望 REG[U16,MODE] == 0\n", "f", nullptr, scenarios, error));
    EXPECT_EQ("1:15: 没有寄存器表（--registers），不能使用寄存器名“MODE”", error.Format());
    EXPECT_TRUE(ReadScenarioText("@1 期望 REG[U16,0x0010] == 0\n", "f", nullptr, scenarios, error));
}

TEST(ScenarioFile, ScenariosTheirLinesAndPasses)
{
    // A byte order mark, CR LF line ends, a scenario before the first
    // header named after the file, English headers.
    const std::string text = "\xEF\xBB\xBF# 注释\r\n"
                             "@5 期望 cur == 1\r\n"
                             "@2 设置 U16:0x0010 = 1\r\n"
                             "\r\n"
                             "场景   启动 与 停止  \r\n"
                             "@1..40 最终 cur == 2\r\n"
                             "@60 设置 U16:0x0010 = 0\r\n"
                             "scenario empty\r\n";
    std::vector<Scenario> scenarios;
    TextError error;
    ASSERT_TRUE(ReadScenarioText(text, ScenarioNameOfPath("tests/demo.scn"), nullptr, scenarios, error))
        << error.Format();
    ASSERT_EQ(3u, scenarios.size());
    EXPECT_EQ("demo", scenarios[0].strName);
    EXPECT_EQ(0, scenarios[0].nLine);
    // The passes come from the highest pass named, not from the last line: 5 here, although @2
    // follows.
    EXPECT_EQ(5, scenarios[0].nPasses);
    ASSERT_EQ(2u, scenarios[0].lines.size());
    // The text comes back without its CR, or the comparison would fail on the invisible character.
    EXPECT_EQ("@5 期望 cur == 1", scenarios[0].TextOf(scenarios[0].lines[0]));
    EXPECT_EQ("@2 设置 U16:0x0010 = 1", scenarios[0].TextOf(scenarios[0].lines[1]));
    EXPECT_EQ(3, scenarios[0].lines[1].nLine);

    // Spaces around the name are dropped, those inside it stay.
    EXPECT_EQ("启动 与 停止", scenarios[1].strName);
    EXPECT_EQ(5, scenarios[1].nLine);
    EXPECT_EQ(60, scenarios[1].nPasses);  // a write counts too
    EXPECT_EQ("empty", scenarios[2].strName);
    // A header with nothing below it still makes a scenario, one that has no passes to run.
    EXPECT_TRUE(scenarios[2].lines.empty());
    EXPECT_EQ(0, scenarios[2].nPasses);
}

TEST(ScenarioFile, AFileWithoutScenariosIsRefused)
{
    // A text of comments and blank lines counts as empty, and both are reported at the very start.
    for (const char* text : {"", "# nothing\n\n   \n"}) {
        std::vector<Scenario> scenarios;
        TextError error;
        EXPECT_FALSE(ReadScenarioText(text, "f", nullptr, scenarios, error));
        EXPECT_EQ("1:1: 文件中没有场景（没有“场景”行，也没有“@遍数”行）", error.Format());
    }
}

TEST(ScenarioFile, NameOfPath)
{
    EXPECT_EQ("demo", ScenarioNameOfPath("examples/demo.scn"));
    // Just the last extension goes, so a dot within the name stays.
    EXPECT_EQ("demo.v2", ScenarioNameOfPath("/a/b/demo.v2.scn"));
    // Removing the extension here would leave no name at all, so the whole is kept.
    EXPECT_EQ(".scn", ScenarioNameOfPath(".scn"));
    EXPECT_EQ("plain", ScenarioNameOfPath("plain"));
}

}  // namespace
