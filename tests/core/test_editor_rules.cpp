/*
 * Tests the rules behind the condition and procedure editors: which tokens a key or register
 * choice adds, which IDs and combo entries are offered, and whether an expression, jump target or
 * whole item is accepted. The checks take texts and expressions as entered, many of them with the
 * store of existing records, and return a verdict whose message is empty on success, plus hints
 * such as the statement at fault. Several tables are about order, because input that breaks more
 * than one rule must give one fixed message. The last test follows statements read from a record
 * through editing and back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "model/EditorRules.h"
#include "model/Expression.h"
#include "model/ProgramStore.h"
#include "model/Record.h"

namespace {

// Builds an expression in statement mode (1). A refused token is reported by its kind without
// ending the test, so a wrong setup shows up here before the check under test fails.
CExpression Statement(std::initializer_list<Token> tokens)
{
    CExpression e(1);
    for (const Token& t : tokens) EXPECT_TRUE(e.AddToken(t.nKind, t.nValue)) << "token " << t.nKind;
    return e;
}

CExpression Condition(std::initializer_list<Token> tokens)
{
    CExpression e(0);
    for (const Token& t : tokens) EXPECT_TRUE(e.AddToken(t.nKind, t.nValue)) << "token " << t.nKind;
    return e;
}

// The static is built on first use and lives until the program ends, so its address can be put
// into statement lists without a caller having to keep a copy alive.
const CExpression& CallFive()
{
    static const CExpression e = Statement({{TK_CALL, 5}});
    return e;
}

// The one statement is a fixed CALL 5. The tests using this helper depend on the ID and mode, not
// on what the procedure does.
std::unique_ptr<Record> Proc(int id, int mode) { return BuildProcedureRecord(id, mode, {&CallFive()}); }

// By default there is no TRUE target (255) and FALSE leads to procedure 1. Tests that care only
// about the ID and source leave both out.
std::unique_ptr<Record> Cond(int id, uint8_t source, uint8_t t = 255, uint8_t f = 1)
{
    return BuildConditionRecord(id, source, t, f, Condition({{TK_REG_S16, 0x20}}));
}

// A statement whose packed form takes nExtra * 4 + 13 bytes:
// register, "=", an FP32 literal, then nExtra times "+ S16".
CExpression LongStatement(int nExtra)
{
    CExpression e(1);
    e.AddToken(TK_REG_S16, 1);
    e.AddToken(TK_EQ, 0);
    e.AddToken(TK_FP32, 0);
    // Each round adds four packed bytes, so lengths can be placed just around a limit: 61 rounds
    // give 254 bytes and 62 give 258.
    for (int i = 0; i < nExtra; ++i) {
        e.AddToken(TK_ADD, 0);
        e.AddToken(TK_S16, 7);
    }
    return e;
}

// A condition of n FP32 literals joined by "+": 6n bytes packed.
CExpression LongCondition(int n)
{
    CExpression e(0);
    for (int i = 0; i < n; ++i) {
        // The "+" goes before each literal but the first, because the expression has to start with
        // an operand. The literal's value is the bit pattern of 1.0f.
        if (i)
            e.AddToken(TK_ADD, 0);
        e.AddToken(TK_FP32, 0x3F800000);
    }
    return e;
}

// The pointers lead into the caller's vector. They hold only while that vector lives and is not
// resized, so build the list after the last change to the statements.
std::vector<const CExpression*> Pointers(const std::vector<CExpression>& statements)
{
    std::vector<const CExpression*> p;
    for (const CExpression& e : statements) p.push_back(&e);
    return p;
}

}  // namespace

// ---------------------------------------------------------------- keypad

TEST(EditorKeys, EachKeyGivesItsEditorsOperator)
{
    struct Case {
        KeypadKey key;
        int nCondition;
        int nProcedure;
    };
    // -1 means that the editor has no such operator. The ordering comparisons and "not equal"
    // belong to conditions alone and XOR to procedures alone, while KEY_EQ serves both, as a
    // comparison in one and an assignment in the other.
    const Case cases[] = {
        {KEY_ADD, TK_ADD, TK_ADD},
        {KEY_SUB, TK_SUB, TK_SUB},
        {KEY_MUL, TK_MUL, TK_MUL},
        {KEY_DIV, TK_DIV, TK_DIV},
        {KEY_EQ, TK_EQ, TK_EQ},
        {KEY_LPAREN, TK_LPAREN, TK_LPAREN},
        {KEY_RPAREN, TK_RPAREN, TK_RPAREN},
        {KEY_AND, TK_AND, TK_AND},
        {KEY_OR, TK_OR, TK_OR},
        {KEY_NOT, TK_NOT, TK_NOT},
        {KEY_LT, TK_LT, -1},
        {KEY_XOR, -1, TK_XOR},
        {KEY_GT, TK_GT, -1},
        {KEY_LE, TK_LE, -1},
        {KEY_GE, TK_GE, -1},
        {KEY_NE, TK_NE, -1},
        // No key at all.
        {static_cast<KeypadKey>(99), -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetConditionKeyToken(c.key), c.nCondition) << c.key;
        EXPECT_EQ(GetProcedureKeyToken(c.key), c.nProcedure) << c.key;
    }
}

TEST(EditorKeys, FirstRegisterOfAStatementBringsItsAssignment)
{
    CExpression statement(1);
    // Type index 4 selects TK_REG_FP32. The call returns 1 although two tokens are added, so the
    // result says whether the register was accepted and is not a token count.
    EXPECT_EQ(InsertRegisterToken(statement, 4, 0x1234), 1);
    ASSERT_EQ(statement.GetTokenCount(), 2);
    EXPECT_EQ(statement.GetTokens()[0], (Token{TK_REG_FP32, 0x1234}));
    EXPECT_EQ(statement.GetTokens()[1], (Token{TK_EQ, 0}));

    // After the "=" a register is an operand and comes alone.
    EXPECT_EQ(InsertRegisterToken(statement, 0, 0x20), 1);
    EXPECT_EQ(statement.GetTokenCount(), 3);

    // Refused after an operand: nothing is added at all.
    EXPECT_EQ(InsertRegisterToken(statement, 0, 0x21), 0);
    EXPECT_EQ(statement.GetTokenCount(), 3);
}

TEST(EditorKeys, ConditionRegisterComesAlone)
{
    CExpression condition(0);
    EXPECT_EQ(InsertRegisterToken(condition, 1, 0xFFFF), 1);
    ASSERT_EQ(condition.GetTokenCount(), 1);
    EXPECT_EQ(condition.GetTokens()[0], (Token{TK_REG_U16, 0xFFFF}));
}

TEST(EditorKeys, NoRegisterTypeSelectedIsRefused)
{
    CExpression statement(1);
    EXPECT_EQ(InsertRegisterToken(statement, -1, 0), 0);
    // The count matters as well as the result: a refused register must not leave a lone "=" or any
    // other part of the pair behind.
    EXPECT_EQ(statement.GetTokenCount(), 0);
}

// ---------------------------------------------------------------- IDs

TEST(EditorIds, RangeChecksOfBothIdBoxes)
{
    struct Case {
        const char* pszText;
        bool bProcedureOk;
        bool bConditionOk;
    };
    // Text is read leniently. "" and "abc" count as 0 and " 12x" as 12, so they pass as procedure
    // IDs. "4294967424" is 2^32 + 128 and wraps to 128, which passes as a condition ID. 127 and
    // 255 lie outside both ranges.
    const Case cases[] = {
        {"0", true, false},   {"126", true, false},  {"127", false, false}, {"-1", false, false},
        {"", true, false},    {"abc", true, false},  {" 12x", true, false}, {"128", false, true},
        {"254", false, true}, {"255", false, false}, {"+200", false, true}, {"4294967424", false, true},
    };
    for (const Case& c : cases) {
        const EditorVerdict proc = CheckProcedureIdText(c.pszText);
        EXPECT_EQ(proc.Passed(), c.bProcedureOk) << c.pszText;
        if (!proc.Passed()) {
            // Both range messages say 过程ID, so the numbers in them are what tells the two boxes
            // apart. A range failure also sets bReplaceId.
            EXPECT_EQ(proc.strMessage, "过程ID应在0~126之间");
            EXPECT_TRUE(proc.bReplaceId);
        }
        const EditorVerdict cond = CheckConditionIdText(c.pszText);
        EXPECT_EQ(cond.Passed(), c.bConditionOk) << c.pszText;
        if (!cond.Passed()) {
            EXPECT_EQ(cond.strMessage, "过程ID应在128~254之间");
            EXPECT_TRUE(cond.bReplaceId);
        }
    }
}

TEST(EditorIds, NextFreeIdTexts)
{
    CProgramStore store;
    EXPECT_EQ(GetNextProcedureIdText(store), "0");
    EXPECT_EQ(GetNextConditionIdText(store), "128");

    store.Append(Proc(0, 0));
    store.Append(Cond(128, 0));
    store.Append(Cond(129, 0));
    EXPECT_EQ(GetNextProcedureIdText(store), "1");
    EXPECT_EQ(GetNextConditionIdText(store), "130");

    CProgramStore full;
    // Fills both ranges to the end: procedures 0 to 126 and conditions 128 to 254.
    for (int id = 0; id <= 126; ++id) {
        full.Append(Proc(id, 0));
        full.Append(Cond(128 + id, 0));
    }
    // With no ID left, the suggestion is the first number past the range instead of an empty text.
    // The range checks below refuse it, so a full store cannot lead to a duplicate.
    EXPECT_EQ(GetNextProcedureIdText(full), "127");
    EXPECT_EQ(GetNextConditionIdText(full), "255");
    EXPECT_FALSE(CheckProcedureIdText(GetNextProcedureIdText(full)).Passed());
    EXPECT_FALSE(CheckConditionIdText(GetNextConditionIdText(full)).Passed());
}

// ---------------------------------------------------------------- combos

TEST(ConditionCombos, OnlyProceduresOfModeZeroOrOneAreOffered)
{
    CProgramStore store;
    // The IDs are appended out of order on purpose. The entries must keep store order, skip the
    // condition and the procedures of the other two modes, and end with the fixed choices.
    store.Append(Proc(5, EXEC_COND_ONCE));
    store.Append(Proc(2, EXEC_ALWAYS));
    store.Append(Cond(130, 5));
    store.Append(Proc(3, EXEC_COND_CONTINUOUS));
    store.Append(Proc(9, EXEC_ONCE));

    // The meaning of 255 depends on the list: "全局" among the sources and "无效" among the targets.
    // 127 is offered as a source only.
    const std::vector<ComboEntry> expectedSource = {{"5", 5}, {"3", 3}, {"全局", 255}, {"函数", 127}};
    const std::vector<ComboEntry> expectedTarget = {{"5", 5}, {"3", 3}, {"无效", 255}};
    EXPECT_EQ(GetSourceEntries(store), expectedSource);
    EXPECT_EQ(GetTargetEntries(store), expectedTarget);
    // The smallest ID, not the first in store order.
    EXPECT_EQ(GetFirstChoiceIndex(GetSourceEntries(store)), 1);
    EXPECT_EQ(GetFirstChoiceIndex(GetTargetEntries(store)), 1);
}

TEST(ConditionCombos, WithoutProceduresGlobalAndNoneAreChosen)
{
    CProgramStore store;
    store.Append(Proc(4, EXEC_ALWAYS));
    const std::vector<ComboEntry> expectedSource = {{"全局", 255}, {"函数", 127}};
    const std::vector<ComboEntry> expectedTarget = {{"无效", 255}};
    EXPECT_EQ(GetSourceEntries(store), expectedSource);
    EXPECT_EQ(GetTargetEntries(store), expectedTarget);
    // 127 is smaller than 255, yet entry 0 is expected. The fixed choices do not compete by
    // number; without a procedure in the list its first entry is taken.
    EXPECT_EQ(GetFirstChoiceIndex(expectedSource), 0);
    EXPECT_EQ(GetFirstChoiceIndex(expectedTarget), 0);
}

TEST(ConditionCombos, EqualSmallestIdsChooseTheFirst)
{
    const std::vector<ComboEntry> entries = {{"7", 7}, {"2", 2}, {"2", 2}, {"无效", 255}};
    EXPECT_EQ(GetFirstChoiceIndex(entries), 1);
}

TEST(ConditionCombos, StoredValueFindsItsEntryOrFallsBackToTheFirst)
{
    const std::vector<ComboEntry> entries = {{"5", 5}, {"3", 3}, {"全局", 255}, {"函数", 127}};
    EXPECT_EQ(FindEntryIndex(entries, 3), 1);
    EXPECT_EQ(FindEntryIndex(entries, 127), 3);
    EXPECT_EQ(FindEntryIndex(entries, 255), 2);
    // No entry holds 9, so index 0 comes back. The caller cannot tell this from a real match with
    // the first entry, here procedure 5.
    EXPECT_EQ(FindEntryIndex(entries, 9), 0);
}

TEST(ConditionCombos, SourceRuleLocksFalseOnlyOnTheWayToGlobal)
{
    struct Step {
        int nSource;
        SourceRuleEffect effect;
    };
    // The rows form one sequence, each starting from the source the row before left behind.
    // Entering 255 locks and leaving it enables, whether towards 127 or 3; staying on 255 or
    // moving between other sources has no effect. Reordering the rows changes the expected
    // results.
    const Step steps[] = {
        {3, SOURCE_RULE_NONE},           {255, SOURCE_RULE_LOCK_FALSE}, {255, SOURCE_RULE_NONE},
        {127, SOURCE_RULE_ENABLE_FALSE}, {3, SOURCE_RULE_NONE},         {255, SOURCE_RULE_LOCK_FALSE},
        {3, SOURCE_RULE_ENABLE_FALSE},
    };
    int nLast = 0;
    for (const Step& s : steps) {
        EXPECT_EQ(StepSourceRule(nLast, s.nSource), s.effect) << "to " << s.nSource;
        // nLast is passed by reference and must be updated even when the effect is
        // SOURCE_RULE_NONE, or the next step would compare with an outdated source.
        EXPECT_EQ(nLast, s.nSource);
    }
}

// ---------------------------------------------------------------- condition OK

class ConditionOK : public ::testing::Test {
protected:
    // Runs before each test on a new fixture object, so the store starts with procedures 1 and 2
    // and condition 130, which leads from 1 to 2. The tables below rely on these IDs being taken
    // and on 131 being free.
    void SetUp() override
    {
        store.Append(Proc(1, 0));
        store.Append(Proc(2, 0));
        store.Append(Cond(130, 1, 2, 255));
    }
    CProgramStore store;
    const CExpression complete = Condition({{TK_REG_S16, 0x20}, {TK_GT, 0}, {TK_S16, 5}});
};

TEST_F(ConditionOK, ChecksInOrder)
{
    const CExpression empty(0);
    const CExpression incomplete = Condition({{TK_REG_S16, 0x20}, {TK_GT, 0}});
    const CExpression tooLong = LongCondition(43);
    struct Case {
        const char* pszName;
        const CExpression* pExpr;
        const char* pszId;
        int nSource, nTrue, nFalse;
        bool bAdd;
        const char* pszMessage;  // "" passes
        bool bReplaceId;
    };
    // Rows named "before" break two or more rules at once, and the message shows which check wins.
    // ID 300 with an empty expression and equal targets reports the range. Sources 255 and 127 are
    // not procedures, so they are not compared with the targets: 255, 255, 255 fails for its equal
    // targets. With bAdd false the item's own ID may already be in the store, but the length limit
    // still applies.
    const Case cases[] = {
        {"range before all", &empty, "300", 1, 1, 1, true, "过程ID应在128~254之间", true},
        {"ID 127", &complete, "127", 1, 2, 255, true, "过程ID应在128~254之间", true},
        {"empty before equal targets", &empty, "131", 255, 255, 255, true, "表达式不能为空", false},
        {"incomplete", &incomplete, "131", 1, 2, 255, true, "表达式不完整", false},
        {"source equals TRUE", &complete, "131", 1, 1, 255, true, "源ID不能与目标ID相同!", false},
        {"source equals FALSE", &complete, "131", 1, 2, 1, true, "源ID不能与目标ID相同!", false},
        {"source before targets", &complete, "131", 1, 1, 1, true, "源ID不能与目标ID相同!", false},
        {"global source not compared", &complete, "131", 255, 255, 255, true, "两目标ID不能相同!", false},
        {"function source not compared", &complete, "131", 127, 2, 2, true, "两目标ID不能相同!", false},
        {"both none", &complete, "131", 2, 255, 255, true, "两目标ID不能相同!", false},
        {"ID used", &complete, "130", 1, 2, 255, true, "过程ID已存在", true},
        {"ID used before too long", &tooLong, "130", 1, 2, 255, true, "过程ID已存在", true},
        {"too long", &tooLong, "131", 1, 2, 255, true, "表达式过长", false},
        {"edit mode keeps its ID", &complete, "130", 1, 2, 255, false, "", false},
        {"edit mode too long", &tooLong, "130", 1, 2, 255, false, "表达式过长", false},
        {"TRUE none, FALSE a procedure", &complete, "131", 1, 255, 2, true, "", false},
        {"function source, TRUE any procedure", &complete, "131", 127, 1, 255, true, "", false},
        {"global source", &complete, "254", 255, 1, 255, true, "", false},
    };
    for (const Case& c : cases) {
        const EditorVerdict v =
            CheckConditionOK(*c.pExpr, c.pszId, c.nSource, c.nTrue, c.nFalse, c.bAdd, store);
        EXPECT_EQ(v.strMessage, c.pszMessage) << c.pszName;
        EXPECT_EQ(v.bReplaceId, c.bReplaceId) << c.pszName;
    }
}

TEST_F(ConditionOK, PackedSizeLimitIsInclusive)
{
    // 42 literals pack into exactly 252 bytes, 43 into 258.
    EXPECT_TRUE(CheckConditionOK(LongCondition(42), "131", 1, 2, 255, true, store).Passed());
    EXPECT_EQ(CheckConditionOK(LongCondition(43), "131", 1, 2, 255, true, store).strMessage, "表达式过长");
}

TEST_F(ConditionOK, IdInUseIsLookedUpByItsConditionNumber)
{
    // 130 is condition number 2; procedure 2 does not make it taken.
    EXPECT_EQ(CheckConditionOK(complete, "130", 1, 2, 255, true, store).strMessage, "过程ID已存在");
    // 129 is condition number 1. Procedure 1 is in the store but no condition 129 is, so the ID is
    // free.
    EXPECT_TRUE(CheckConditionOK(complete, "129", 1, 2, 255, true, store).Passed());
}

TEST(ConditionHeader, KeySourceAndTargets)
{
    // The 0xAA filling makes it visible which bytes FillConditionHeader writes: the first four,
    // and not the fifth.
    Record rec(CONDITION_RECORD_SIZE, 0xAA);
    FillConditionHeader(rec, 130, 3, 4, 255);
    // The key holds the number shifted left by one, with the low bit set for a condition: 130 is
    // number 2, giving 2 * 2 + 1 = 5. In the same way 254 is number 126, giving 253 or 0xFD, and
    // KeyToId turns that back into 254.
    EXPECT_EQ(rec[0], 0x05);
    EXPECT_EQ(rec[1], 3);
    EXPECT_EQ(rec[2], 4);
    EXPECT_EQ(rec[3], 0xFF);
    EXPECT_EQ(rec[4], 0xAA) << "the expression's bytes are the caller's";

    FillConditionHeader(rec, 254, 127, 255, 0);
    EXPECT_EQ(rec[0], 0xFD);
    EXPECT_EQ(KeyToId(rec[0]), 254);
    EXPECT_EQ(rec[1], 127);
}

// ---------------------------------------------------------------- procedure editor

TEST(StatementCommit, EmptyIncompleteAndComplete)
{
    const CExpression empty(1);
    const CExpression assignOnly = Statement({{TK_REG_S16, 1}, {TK_EQ, 0}});
    // The last token is an operand, so it is the open parenthesis alone that makes this statement
    // incomplete.
    const CExpression open = Statement({{TK_REG_S16, 1}, {TK_EQ, 0}, {TK_LPAREN, 0}, {TK_S16, 1}});
    const CExpression assign = Statement({{TK_REG_S16, 1}, {TK_EQ, 0}, {TK_S16, 1}});
    // A null pointer is a valid argument and counts as an empty statement.
    EXPECT_EQ(CheckStatementCommit(nullptr).strMessage, "表达式不能为空");
    EXPECT_EQ(CheckStatementCommit(&empty).strMessage, "表达式不能为空");
    EXPECT_EQ(CheckStatementCommit(&assignOnly).strMessage, "表达式输入不完整");
    EXPECT_EQ(CheckStatementCommit(&open).strMessage, "表达式输入不完整");
    EXPECT_TRUE(CheckStatementCommit(&assign).Passed());
    EXPECT_TRUE(CheckStatementCommit(&CallFive()).Passed());
}

TEST(JumpTarget, ChecksInOrderWithTheirWording)
{
    CProgramStore store;
    // There is one procedure for each execution mode, and conditions of the function, procedure
    // and global sources. Procedure 44 is there for numbers above 254 that reach it by their low
    // seven bits.
    store.Append(Proc(5, EXEC_COND_ONCE));
    store.Append(Proc(6, EXEC_COND_CONTINUOUS));
    store.Append(Proc(7, EXEC_ALWAYS));
    store.Append(Proc(8, EXEC_ONCE));
    store.Append(Proc(44, EXEC_COND_ONCE));
    store.Append(Cond(128, SOURCE_FUNCTION));
    store.Append(Cond(130, SOURCE_FUNCTION));
    store.Append(Cond(131, 5));
    store.Append(Cond(132, SOURCE_GLOBAL));

    struct Case {
        const char* pszText;
        int nKind;
        const char* pszMessage;
        int32_t nTarget;
    };
    // nKind changes only the wording, 调用 for CALL and 跳转 for GOTO. Procedures 6, 7 and 8 have
    // three different modes but share one message. Text without digits gives -1 here, unlike the
    // ID boxes, where it counts as 0.
    const Case cases[] = {
        {"5", TK_CALL, "", 5},
        {" 5x", TK_GOTO, "", 5},
        {"130", TK_GOTO, "", 130},
        {"6", TK_CALL, "常态执行的过程不能被调用!", 6},
        {"7", TK_GOTO, "常态执行的过程不能被跳转!", 7},
        {"8", TK_CALL, "常态执行的过程不能被调用!", 8},
        {"131", TK_CALL, "源ID为“函数”的条件ID才能被调用!", 131},
        {"132", TK_GOTO, "源ID为“函数”的条件ID才能被跳转!", 132},
        {"9", TK_CALL, "过程ID不存在!", 9},
        {"129", TK_GOTO, "过程ID不存在!", 129},
        {"", TK_CALL, "过程ID不存在!", -1},
        {"abc", TK_GOTO, "过程ID不存在!", -1},
        {"-1", TK_CALL, "过程ID不存在!", -1},
        // 300 names procedure 44 by its low seven bits; 428 names condition number 44.
        {"300", TK_CALL, "子过程序号应在0~254范围", 300},
        {"428", TK_CALL, "过程ID不存在!", 428},
        // -128 has bit 7 set and number 0: condition 128, whose source is "函数".
        {"-128", TK_GOTO, "子过程序号应在0~254范围", -128},
    };
    for (const Case& c : cases) {
        // The starting value shows that the target is written on refusal too: each row expects the
        // parsed number or -1, so 12345 must not survive.
        int32_t n = 12345;
        const EditorVerdict v = CheckJumpTarget(c.pszText, c.nKind, store, n);
        EXPECT_EQ(v.strMessage, c.pszMessage) << "'" << c.pszText << "'";
        EXPECT_EQ(n, c.nTarget) << "'" << c.pszText << "'";
    }
}

TEST(JumpTarget, RangeComesAfterTheItemChecks)
{
    // 300 -> procedure 44: with mode 1 the mode is reported, not the range.
    CProgramStore store;
    store.Append(Proc(44, EXEC_COND_CONTINUOUS));
    int32_t n = 0;
    EXPECT_EQ(CheckJumpTarget("300", TK_CALL, store, n).strMessage, "常态执行的过程不能被调用!");
}

// Gives each test a store holding procedure 3 and two complete statements, an assignment and CALL
// 5. Broken lists are made from copies, which leaves the fixture's own list usable beside them.
class ProcedureOK : public ::testing::Test {
protected:
    void SetUp() override
    {
        store.Append(Proc(3, 0));
        complete.push_back(Statement({{TK_REG_S16, 1}, {TK_EQ, 0}, {TK_S16, 1}}));
        complete.push_back(CallFive());
    }
    CProgramStore store;
    std::vector<CExpression> complete;
};

TEST_F(ProcedureOK, ChecksInOrder)
{
    std::vector<CExpression> withEmpty = complete;
    withEmpty.emplace_back(1);
    std::vector<CExpression> withUnfinished = complete;
    withUnfinished.insert(withUnfinished.begin() + 1, Statement({{TK_REG_S16, 1}, {TK_EQ, 0}}));
    std::vector<CExpression> twoBroken = {CExpression(1), Statement({{TK_REG_U16, 1}})};

    struct Case {
        const char* pszName;
        const std::vector<CExpression>* pStatements;
        const char* pszId;
        bool bAdd;
        const char* pszMessage;
        bool bReplaceId;
        int nStatement;
    };
    const std::vector<CExpression> none;
    // nStatement is the zero-based index of the first broken statement, or -1 when the refusal
    // concerns the ID or the missing list. In withEmpty the blank one follows two good ones, hence
    // 2; in withUnfinished it was inserted at 1. The row with ID 3 shows that a broken statement
    // is reported before an ID in use.
    const Case cases[] = {
        {"range before all", &none, "127", true, "过程ID应在0~126之间", true, -1},
        {"negative ID", &complete, "-1", false, "过程ID应在0~126之间", true, -1},
        {"no statement", &none, "4", true, "过程表达式不能为空!", false, -1},
        {"emptied statement", &withEmpty, "4", true, "表达式输入不完整", false, 2},
        {"unfinished statement", &withUnfinished, "4", true, "表达式输入不完整", false, 1},
        {"first broken one", &twoBroken, "4", true, "表达式输入不完整", false, 0},
        {"broken before ID used", &withEmpty, "3", true, "表达式输入不完整", false, 2},
        {"ID used", &complete, "3", true, "过程ID已存在!", true, -1},
        {"edit mode keeps its ID", &complete, "3", false, "", false, -1},
        {"new ID", &complete, "126", true, "", false, -1},
    };
    for (const Case& c : cases) {
        const EditorVerdict v = CheckProcedureOK(Pointers(*c.pStatements), c.pszId, c.bAdd, store);
        EXPECT_EQ(v.strMessage, c.pszMessage) << c.pszName;
        EXPECT_EQ(v.bReplaceId, c.bReplaceId) << c.pszName;
        EXPECT_EQ(v.nStatement, c.nStatement) << c.pszName;
    }
}

TEST_F(ProcedureOK, StoredLengthMustFitSixteenBits)
{
    const CExpression full = LongStatement(61);  // packs into exactly 254 bytes
    const CExpression over = LongStatement(62);  // 258: left out of the record
    // These sizes are asserted first because the sums below rest on them; with other sizes the
    // limits would be tested at the wrong place.
    ASSERT_EQ(full.GetPackedSize(STATEMENT_PACK_CAPACITY), 254);
    ASSERT_EQ(over.GetPackedSize(STATEMENT_PACK_CAPACITY), 258);

    // 2 + 258 * 254 = 65534 fits; one more does not.
    std::vector<const CExpression*> statements(258, &full);
    EXPECT_TRUE(CheckProcedureOK(statements, "4", true, store).Passed());
    statements.push_back(&full);
    // 259 statements make 2 + 259 * 254 = 65788 bytes, more than the 65535 that sixteen bits can
    // hold.
    EXPECT_EQ(CheckProcedureOK(statements, "4", true, store).strMessage, "过程过长");
    statements.pop_back();
    // A statement that cannot be stored is refused and named, never left out.
    statements.push_back(&over);
    const EditorVerdict v = CheckProcedureOK(statements, "4", true, store);
    EXPECT_EQ(v.strMessage, "表达式过长");
    // The oversized statement was pushed after 258 good ones, so its zero-based index is 258.
    EXPECT_EQ(v.nStatement, 258);
    statements.pop_back();
    statements.push_back(&full);
    // The ID in use is reported first.
    EXPECT_EQ(CheckProcedureOK(statements, "3", true, store).strMessage, "过程ID已存在!");
}

TEST(StatementCommit, RefusesWhatCannotBeStored)
{
    const CExpression full = LongStatement(61);  // 254 bytes
    const CExpression over = LongStatement(62);  // 258 bytes
    const CExpression unfinished = Statement({{TK_REG_S16, 1}, {TK_EQ, 0}});
    const CExpression empty(1);
    struct Case {
        const char* pszName;
        const CExpression* pStatement;
        const char* pszCommit;   // CheckStatementCommit
        const char* pszPending;  // CheckPendingStatementOK's refusal
        bool bAsk;
    };
    // A pending statement is one not yet committed. Nothing pending passes silently; an unfinished
    // or a storable one passes but asks before it is discarded. One that is too long is refused
    // outright, so bAsk stays false there.
    const Case cases[] = {
        {"none", nullptr, "表达式不能为空", "", false},
        {"empty", &empty, "表达式不能为空", "", false},
        {"unfinished", &unfinished, "表达式输入不完整", "", true},
        {"full", &full, "", "", true},
        {"too long", &over, "表达式过长", "表达式过长", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckStatementCommit(c.pStatement).strMessage, c.pszCommit) << c.pszName;
        const PendingVerdict pending = CheckPendingStatementOK(c.pStatement);
        EXPECT_EQ(pending.verdict.strMessage, c.pszPending) << c.pszName;
        EXPECT_EQ(pending.bAskDiscard, c.bAsk) << c.pszName;
    }
}

TEST(StatementOrigins, UnchangedStatementsKeepTheBytesTheyWereReadFrom)
{
    // REG = NOT FP32 + 7 ... + 7: 255 bytes (length byte 254), more than the
    // editor packs into, but a file may hold it.
    CExpression wide(1);
    for (const Token& t : std::vector<Token>{{TK_REG_S16, 1}, {TK_EQ, 0}, {TK_NOT, 0}, {TK_FP32, 0}})
        ASSERT_TRUE(wide.AddToken(t.nKind, t.nValue));
    for (int i = 0; i < 61; ++i) {
        wide.AddToken(TK_ADD, 0);
        wide.AddToken(TK_S16, 7);
    }
    std::vector<uint8_t> bytes(255);
    // NOT adds one byte to the 254 of LongStatement(61), which makes 255. The first byte holds the
    // length without itself, 254.
    ASSERT_EQ(wide.Pack(bytes.data(), 255), 255);
    ASSERT_EQ(bytes[0], 254);
    // The record has two leading bytes, the 255 bytes of the wide statement and four for the call,
    // 261 in all.
    Record rec(2 + bytes.size() + 4, 0);
    // Key of procedure 4: the number shifted left by one with the low bit clear. The second byte
    // stays 0, matching mode 0 in the rebuild below.
    rec[0] = 0x08;
    std::copy(bytes.begin(), bytes.end(), rec.begin() + 2);
    const uint8_t call[] = {0x02, 0xA0, 0x05, 0x00};
    std::copy(std::begin(call), std::end(call), rec.end() - 4);

    const CStatementOrigins origins(rec);
    std::vector<CExpression> read = UnpackStatements(rec);
    ASSERT_EQ(read.size(), 2u);
    ASSERT_EQ(read[0].GetTokens(), wide.GetTokens());
    EXPECT_EQ(origins.GetStoredBytes(read[0]), bytes);
    // With the origins passed in, the record is rebuilt byte for byte, although the wide statement
    // is longer than the editor itself would pack.
    EXPECT_EQ(*BuildProcedureRecord(4, 0, {&read[0], &read[1]}, origins), rec);
    CProgramStore store;
    EXPECT_TRUE(CheckProcedureOK({&read[0], &read[1]}, "4", false, store, origins).Passed());

    // Touched, the statement is the editor's again: too long to be stored.
    read[0].RemoveLastToken();
    // Replacing 7 with 8 leaves the length at 255 but changes a token. The statement no longer
    // matches its origin, so the editor's own limit applies and there are no bytes to store.
    read[0].AddToken(TK_S16, 8);
    EXPECT_TRUE(origins.GetStoredBytes(read[0]).empty());
    const EditorVerdict v = CheckProcedureOK({&read[0], &read[1]}, "4", false, store, origins);
    EXPECT_EQ(v.strMessage, "表达式过长");
    EXPECT_EQ(v.nStatement, 0);
    // Shortened, it packs again; back as it was read, it has its bytes again.
    read[0].RemoveLastToken();
    // The second call also removes the "+". The pair takes four bytes, so 255 - 4 = 251 remain,
    // which fits the limit again.
    read[0].RemoveLastToken();
    EXPECT_EQ(origins.GetStoredBytes(read[0]).size(), 251u);
    read[0].AddToken(TK_ADD, 0);
    read[0].AddToken(TK_S16, 7);
    // The origin is found by comparing content, not by a flag set on editing: the same tokens
    // entered anew bring back the original 255 bytes.
    EXPECT_EQ(origins.GetStoredBytes(read[0]), bytes);
}
