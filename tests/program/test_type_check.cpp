// The places of a program that its C text cannot compile.

#include <gtest/gtest.h>

#include "../translate/translate_test_support.h"
#include "program/TypeCheck.h"

using namespace tavrin_test;

namespace {

// One line per problem in the order found, so the expected texts also fix the order and number of
// reports; an empty string means none.
std::string Problems(const CProgramStore& store)
{
    std::string text;
    for (const TypeProblem& p : FindTypeProblems(store)) text += DescribeProblem(p) + "\n";
    return text;
}

// As a statement this is an assignment, register 1 = 1; inside a condition the same TK_EQ is a
// comparison.
const std::vector<Token> kFine = {T(TK_REG_U16, 1), T(TK_EQ), T(TK_U16, 1)};
const std::vector<Token> kFloatAnd = {T(TK_REG_U16, 1), T(TK_EQ), T(TK_REG_FP32, 2), T(TK_AND), T(TK_U16, 1)};
// TK_XOR stays bitwise in a condition, unlike TK_AND and TK_NOT there, so the float on its left is
// an error.
const std::vector<Token> kFloatCondition = {T(TK_REG_FP32, 2), T(TK_XOR), T(TK_U16, 1)};

}  // namespace

TEST(TypeCheck, StatementsOfEveryBody)
{
    const struct {
        const char* pszWhat;
        std::vector<Token> statement;
        const char* pszExpected;
    } cases[] = {
        {"a float in &", kFloatAnd, "过程 4 第 2 条语句：浮点数不能参与位运算\n"},
        {"~ of a float",
         {T(TK_REG_S16, 1), T(TK_EQ), T(TK_NOT), T(TK_FP32, 0x3F800000)},
         "过程 4 第 2 条语句：浮点数不能参与位运算\n"},
        {"a float on the right of ^",
         {T(TK_REG_S16, 1), T(TK_EQ), T(TK_S16, 1), T(TK_XOR), T(TK_LPAREN), T(TK_REG_FP32, 2), T(TK_ADD),
          T(TK_S16, 1), T(TK_RPAREN)},
         "过程 4 第 2 条语句：浮点数不能参与位运算\n"},
        {"a float in arithmetic is fine",
         {T(TK_REG_S16, 1), T(TK_EQ), T(TK_REG_FP32, 2), T(TK_MUL), T(TK_S16, 3)},
         ""},
        {"an unfinished operand",
         {T(TK_REG_S16, 1), T(TK_EQ), T(TK_S16, 5), T(TK_ADD)},
         "过程 4 第 2 条语句：表达式不完整\n"},
        {"an unclosed bracket",
         {T(TK_REG_S16, 1), T(TK_EQ), T(TK_LPAREN), T(TK_S16, 5)},
         "过程 4 第 2 条语句：表达式不完整\n"},
        {"nothing after =", {T(TK_REG_S16, 1), T(TK_EQ)}, "过程 4 第 2 条语句：表达式不完整\n"},
        {"a lone target is an empty statement", {T(TK_REG_S16, 1)}, ""},
        {"a call of a missing ID is a comment", {T(TK_CALL, 99)}, ""},
    };
    for (const auto& c : cases) {
        CProgramStore store;
        // kFine goes first, so the statement under test is number 2, counted from 1, and a report
        // against the wrong statement would fail.
        AddProcedure(store, 4, EXEC_COND_CONTINUOUS, {kFine, c.statement});
        EXPECT_EQ(c.pszExpected, Problems(store)) << c.pszWhat;
    }
}

// 130 and 131 hold the same faulty expression as the reported conditions, so their absence from
// the result shows that a condition is checked only when it is placed or called.
TEST(TypeCheck, OnlyConditionsTheTextHolds)
{
    CProgramStore store;
    AddProcedure(store, 1, EXEC_COND_ONCE, {kFine});
    AddProcedure(store, 2, EXEC_ALWAYS, {{T(TK_CALL, 132)}, {T(TK_GOTO, 132)}});
    AddCondition(store, 128, SOURCE_GLOBAL, 1, TARGET_NONE, kFloatCondition);
    AddCondition(store, 129, 1, 2, TARGET_NONE, kFloatCondition);                // in case 1
    AddCondition(store, 130, 2, 1, TARGET_NONE, kFloatCondition);                // source always: left out
    AddCondition(store, 131, SOURCE_FUNCTION, 1, TARGET_NONE, kFloatCondition);  // never named
    AddCondition(store, 132, SOURCE_FUNCTION, 1, TARGET_NONE, kFloatCondition);  // named twice
    AddCondition(store, 133, SOURCE_GLOBAL, 1, TARGET_NONE,
                 {T(TK_REG_FP32, 2), T(TK_AND), T(TK_NOT), T(TK_REG_FP32, 3)});  // && and ! take floats
    // 132 is listed once although both a call and a goto name it.
    EXPECT_EQ("条件 128：浮点数不能参与位运算\n"
              "条件 129：浮点数不能参与位运算\n"
              "条件 132：浮点数不能参与位运算\n",
              Problems(store));
}

// A call is reported at its statement, a goto to the same ID not at all: statements 1 and 3
// appear, 2 and 4 do not. Procedure 127 is also reported by itself, without a statement number.
TEST(TypeCheck, CallsOfFunctionsTheTextDoesNotDefine)
{
    CProgramStore store;
    AddProcedure(store, 127, EXEC_ALWAYS, {kFine});  // no function for ID 127
    AddProcedure(store, 3, EXEC_ALWAYS,
                 {{T(TK_CALL, 127)}, {T(TK_GOTO, 127)}, {T(TK_CALL, 130)}, {T(TK_GOTO, 130)}});
    AddProcedure(store, 3, EXEC_ONCE, {});  // a second Proc_3
    // Calling 130 leads to its two targets, neither of which is in the store; the two gaps give a
    // single report, at calling statement 3, and none against the condition.
    AddCondition(store, 130, SOURCE_FUNCTION, 1, 9,
                 {T(TK_REG_U16, 1), T(TK_NE), T(TK_U16, 0)});  // 1 and 9 missing
    EXPECT_EQ("过程 127：调用的过程在 C 文本中没有函数\n"
              "过程 3 第 1 条语句：调用的过程在 C 文本中没有函数\n"
              "过程 3 第 3 条语句：调用的过程在 C 文本中没有函数\n"
              "过程 3：过程 ID 重复，C 文本中的函数重复\n",
              Problems(store));
}

// Having no tokens is an error for a condition, whereas a statement with only a target passes as
// empty.
TEST(TypeCheck, EmptyConditionIsUnfinished)
{
    CProgramStore store;
    AddCondition(store, 128, SOURCE_GLOBAL, 1, TARGET_NONE, {});
    EXPECT_EQ("条件 128：表达式不完整\n", Problems(store));
}

TEST(TypeCheck, DemoHasNone)
{
    CProgramStore store;
    BuildDemoProgram(store);
    EXPECT_EQ("", Problems(store));
}
