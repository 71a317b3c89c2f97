// The program checks: each rule on a program made to break it, and silence
// on programs that are right.

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "../translate/translate_test_support.h"
#include "analysis/ProgramCheck.h"
#include "files/FileIO.h"
#include "files/ProgramFile.h"
#include "files/RegisterFile.h"

using namespace tavrin_test;

namespace {

// Token helpers build small programs in memory, and the tests run CheckProgram on the resulting
// store, with a register table or a null one, and compare the findings. Two tests share the table
// in RuleCases: one runs each fixture, the other collects which rules they cover. An item's index
// follows the order in which a fixture adds it, so the expected places depend on the order of the
// Add calls. A rule's fixture must raise that rule alone, hence the extra callers and register
// bumps that keep the other rules quiet.
Token Reg(uint16_t address, int32_t kind = TK_REG_U16) { return T(kind, address); }
Token Lit(uint32_t value, int32_t kind = TK_U16) { return T(kind, value); }
Token Op(int32_t kind) { return T(kind); }

// R = R + 1 at the address: reads what it writes, so no note.
std::vector<Token> Bump(uint16_t address, int32_t kind = TK_REG_U16)
{
    return {Reg(address, kind), Op(TK_EQ), Reg(address, kind), Op(TK_ADD), Lit(1)};
}
// The ID travels as the token's value. A call or goto is a whole statement of one token, with no
// assignment.
std::vector<Token> Call(int id) { return {T(TK_CALL, static_cast<uint32_t>(id))}; }
std::vector<Token> Goto(int id) { return {T(TK_GOTO, static_cast<uint32_t>(id))}; }
// A condition that reads 0x0010.
std::vector<Token> Test10() { return {Reg(0x10), Op(TK_GT), Lit(0)}; }

// A procedure record with statements that may be unfinished (the editor
// never stores those; a file may hold them).
void AddRawProcedure(CProgramStore& store, int nId, int nMode,
                     const std::vector<std::vector<Token>>& statements)
{
    // Each statement becomes its own expression, and each token must be accepted as it is added. A
    // sequence can thus be unfinished as a whole but not hold a token the expression refuses.
    std::vector<CExpression> exprs;
    for (const auto& tokens : statements) {
        exprs.emplace_back(1);
        for (const Token& t : tokens) EXPECT_EQ(1, exprs.back().AddToken(t.nKind, t.nValue));
    }
    // Pointers are taken after the last emplace_back, because a growing vector moves its elements
    // and would leave earlier pointers dangling.
    std::vector<const CExpression*> ptrs;
    for (const auto& e : exprs) ptrs.push_back(&e);
    store.Append(BuildProcedureRecord(nId, nMode, ptrs));
}

void AddRawCondition(CProgramStore& store, int nId, uint8_t source, uint8_t t, uint8_t f,
                     const std::vector<Token>& tokens)
{
    // Conditions are built with CExpression(0) and procedure statements with CExpression(1), here
    // and in the random test.
    CExpression expr(0);
    for (const Token& token : tokens) EXPECT_EQ(1, expr.AddToken(token.nKind, token.nValue));
    store.Append(BuildConditionRecord(nId, source, t, f, expr));
}

// One fixture with the rule it must raise and the place expected. nStatement counts from 0, and -1
// means the finding is about the item as a whole, as it is for conditions.
struct RuleCase {
    const char* pszName;
    CheckRule rule;
    std::function<void(CProgramStore&, CRegisterTable&)> build;
    size_t nItemIndex;  // where the finding is
    int nStatement;
};

const std::vector<RuleCase>& RuleCases()
{
    // Static, so the list is built on first use and the returned reference stays valid for both
    // tests that walk it.
    static const std::vector<RuleCase> cases = {
        {"call of a missing ID", RULE_CALL_MISSING,
         [](CProgramStore& s, CRegisterTable&) {
             // The bump in front puts the call at statement 1, which shows that the place is
             // counted and not just left at 0.
             AddProcedure(s, 0, EXEC_ALWAYS, {Bump(0x10), Call(9)});
         },
         0, 1},
        {"goto 127, which no item can have", RULE_CALL_MISSING,
         [](CProgramStore& s, CRegisterTable&) { AddProcedure(s, 0, EXEC_ALWAYS, {Goto(127)}); }, 0, 0},
        {"call of a global condition", RULE_CALL_NOT_FUNCTION,
         [](CProgramStore& s, CRegisterTable&) {
             // Procedure 1 is here to give condition 129 a valid TRUE target. That target also
             // makes procedure 1 reachable, so the call is the one thing wrong.
             AddProcedure(s, 0, EXEC_ALWAYS, {Call(129)});
             AddProcedure(s, 1, EXEC_COND_ONCE, {Bump(0x10)});
             AddCondition(s, 129, SOURCE_GLOBAL, 1, TARGET_NONE, Test10());
         },
         0, 0},
        {"goto a condition on a procedure", RULE_CALL_NOT_FUNCTION,
         [](CProgramStore& s, CRegisterTable&) {
             // Condition 129 makes procedure 1 current, so condition 128, whose source is
             // procedure 1, is evaluated. What remains is the goto to a condition that is no
             // function.
             AddProcedure(s, 1, EXEC_COND_CONTINUOUS, {Bump(0x10), Goto(128)});
             AddCondition(s, 128, 1, TARGET_NONE, 1, Test10());
             AddCondition(s, 129, SOURCE_GLOBAL, 1, TARGET_NONE, Test10());
         },
         0, 1},
        {"call of a procedure that runs always", RULE_CALL_RUNS_ANYWAY,
         [](CProgramStore& s, CRegisterTable&) {
             // Procedure 1 has a turn of its own in this mode, so the finding is on the call in
             // item 0 and not on the procedure called.
             AddProcedure(s, 0, EXEC_ALWAYS, {Call(1)});
             AddProcedure(s, 1, EXEC_ALWAYS, {Bump(0x10)});
         },
         0, 0},
        {"call of a procedure that runs once", RULE_CALL_RUNS_ANYWAY,
         [](CProgramStore& s, CRegisterTable&) {
             AddProcedure(s, 0, EXEC_ALWAYS, {Call(1)});
             AddProcedure(s, 1, EXEC_ONCE, {Bump(0x10)});
         },
         0, 0},
        {"goto a procedure that runs always", RULE_CURRENT_RUNS_NOTHING,
         [](CProgramStore& s, CRegisterTable&) {
             // The same pair as in the call case, with a goto instead. The rule differs because a
             // goto makes its target current instead of running it on the spot.
             AddProcedure(s, 0, EXEC_ALWAYS, {Goto(1)});
             AddProcedure(s, 1, EXEC_ALWAYS, {Bump(0x10)});
         },
         0, 0},
        {"condition target that runs once", RULE_CURRENT_RUNS_NOTHING,
         [](CProgramStore& s, CRegisterTable&) {
             // The procedure is item 0 and the condition item 1; the finding is on the condition
             // that names the target.
             AddProcedure(s, 1, EXEC_ONCE, {Bump(0x10)});
             AddCondition(s, 128, SOURCE_GLOBAL, 1, TARGET_NONE, Test10());
         },
         1, -1},
        {"TRUE target without a procedure", RULE_TARGET_MISSING,
         [](CProgramStore& s, CRegisterTable&) {
             AddProcedure(s, 0, EXEC_ALWAYS, {Bump(0x10)});
             // Target 5 belongs to no stored procedure. The FALSE side is TARGET_NONE, which
             // counts as no target and not as a missing one.
             AddCondition(s, 128, SOURCE_GLOBAL, 5, TARGET_NONE, Test10());
         },
         1, -1},
        {"FALSE target without a procedure", RULE_TARGET_MISSING,
         [](CProgramStore& s, CRegisterTable&) {
             // The TRUE target is valid and keeps this conditional procedure reachable, so FALSE
             // target 7 is the single fault.
             AddProcedure(s, 0, EXEC_COND_ONCE, {Bump(0x10)});
             AddCondition(s, 128, SOURCE_GLOBAL, 0, 7, Test10());
         },
         1, -1},
        {"target that is a condition ID", RULE_TARGET_NOT_PROCEDURE,
         [](CProgramStore& s, CRegisterTable&) {
             // No item has ID 200 either, yet the missing-target rule must stay quiet: a number in
             // the range of conditions is judged by its range first.
             AddCondition(s, 128, SOURCE_GLOBAL, 200, TARGET_NONE, Test10());
         },
         0, -1},
        {"source that runs always", RULE_CONDITION_NEVER_EVALUATED,
         [](CProgramStore& s, CRegisterTable&) {
             AddProcedure(s, 0, EXEC_ALWAYS, {Bump(0x10)});
             // Both targets are empty so that no rule about targets can fire beside the one
             // tested.
             AddCondition(s, 128, 0, TARGET_NONE, TARGET_NONE, Test10());
         },
         1, -1},
        {"source that runs once", RULE_CONDITION_NEVER_EVALUATED,
         [](CProgramStore& s, CRegisterTable&) {
             AddProcedure(s, 0, EXEC_ONCE, {Bump(0x10)});
             AddCondition(s, 128, 0, TARGET_NONE, TARGET_NONE, Test10());
         },
         1, -1},
        {"source names no procedure", RULE_CONDITION_NEVER_EVALUATED,
         [](CProgramStore& s, CRegisterTable&) {
             // There is no procedure at all, so the condition is item 0. The source number, 5, is
             // what cannot be found.
             AddCondition(s, 128, 5, TARGET_NONE, TARGET_NONE, Test10());
         },
         0, -1},
        {"function nothing calls", RULE_FUNCTION_NEVER_CALLED,
         [](CProgramStore& s, CRegisterTable&) {
             // A function is evaluated through calls and gotos. With no statement in the store,
             // nothing can reach it.
             AddCondition(s, 130, SOURCE_FUNCTION, TARGET_NONE, TARGET_NONE, Test10());
         },
         0, -1},
        {"conditional procedure nothing reaches", RULE_PROCEDURE_UNREACHABLE,
         [](CProgramStore& s, CRegisterTable&) { AddProcedure(s, 2, EXEC_COND_ONCE, {Bump(0x10)}); }, 0, -1},
        {"continuous procedure nothing reaches", RULE_PROCEDURE_UNREACHABLE,
         [](CProgramStore& s, CRegisterTable&) { AddProcedure(s, 2, EXEC_COND_CONTINUOUS, {Bump(0x10)}); }, 0,
         -1},
        {"two procedures call each other", RULE_CALL_CYCLE,
         [](CProgramStore& s, CRegisterTable&) {
             // Procedure 0 leads into the cycle without being part of it. The cycle is 1 → 2 → 1,
             // and the expected place is the call in procedure 1 that continues it, not the entry
             // from procedure 0.
             AddProcedure(s, 0, EXEC_ALWAYS, {Call(1)});
             AddProcedure(s, 1, EXEC_COND_ONCE, {Bump(0x10), Call(2)});
             AddProcedure(s, 2, EXEC_COND_ONCE, {Call(1)});
         },
         1, 1},
        {"a procedure calls itself", RULE_CALL_CYCLE,
         [](CProgramStore& s, CRegisterTable&) {
             // The shortest cycle, with one procedure. The call from procedure 0 keeps procedure 1
             // reachable, so the unreachable rule does not join in.
             AddProcedure(s, 0, EXEC_ALWAYS, {Call(1)});
             AddProcedure(s, 1, EXEC_COND_ONCE, {Bump(0x10), Call(1)});
         },
         1, 1},
        {"a cycle through a function's branch", RULE_CALL_CYCLE_CONDITIONAL,
         [](CProgramStore& s, CRegisterTable&) {
             // The cycle is 1 → 2 → function 130 → 1, where the last step is the FALSE target. It
             // closes when 0x0010 is 0, so the conditional rule applies. The place is the call of
             // the function, item 2, statement 0.
             AddProcedure(s, 0, EXEC_ALWAYS, {Call(1)});
             AddProcedure(s, 1, EXEC_COND_ONCE, {Bump(0x10), Call(2)});
             AddProcedure(s, 2, EXEC_COND_ONCE, {Call(130)});
             AddCondition(s, 130, SOURCE_FUNCTION, TARGET_NONE, 1, Test10());
         },
         2, 0},
        {"register and ＝ with nothing after it", RULE_UNFINISHED,
         [](CProgramStore& s, CRegisterTable&) {
             // The raw helper is needed for the second statement, which ends at the equals sign.
             // The finished first one makes the expected index 1.
             AddRawProcedure(s, 0, EXEC_ALWAYS, {Bump(0x10), {Reg(0x10), Op(TK_EQ)}});
         },
         0, 1},
        {"unclosed parenthesis", RULE_UNFINISHED,
         [](CProgramStore& s, CRegisterTable&) {
             // Apart from the open parenthesis the statement is a plain increment, so no other
             // rule has a cause to fire.
             AddRawProcedure(s, 0, EXEC_ALWAYS,
                             {{Reg(0x10), Op(TK_EQ), Op(TK_LPAREN), Reg(0x10), Op(TK_ADD), Lit(1)}});
         },
         0, 0},
        {"condition ending in an operator", RULE_UNFINISHED,
         [](CProgramStore& s, CRegisterTable&) {
             AddRawCondition(s, 128, SOURCE_GLOBAL, TARGET_NONE, TARGET_NONE, {Reg(0x10), Op(TK_GT)});
         },
         0, -1},
        {"empty procedure", RULE_EMPTY_PROCEDURE,
         [](CProgramStore& s, CRegisterTable&) { AddProcedure(s, 0, EXEC_ALWAYS, {}); }, 0, -1},
        {"32-bit register running into the next entry", RULE_WIDE_REGISTER_SPLIT,
         [](CProgramStore& s, CRegisterTable& t) {
             // A 32-bit access at 0x10 covers 0x10 and 0x11. Both words are described, but by
             // separate one-word entries, which is what the rule looks for.
             AddRegister(t, 0x10, 1, "LOW", "");
             AddRegister(t, 0x11, 1, "HIGH", "");
             AddProcedure(s, 0, EXEC_ALWAYS, {Bump(0x10, TK_REG_S32)});
         },
         0, 0},
        {"two used entries with one name at other bases", RULE_REGISTER_NAME_REPEATED,
         [](CProgramStore& s, CRegisterTable& t) {
             // Both entries must be used for the repeated name to matter. The finding goes to the
             // second use, statement 1, and the first use of X stays without one.
             AddRegister(t, 0x10, 1, "X", "");
             AddRegister(t, 0x11, 1, "X", "");
             AddProcedure(s, 0, EXEC_ALWAYS, {Bump(0x10), Bump(0x11)});
         },
         0, 1},
        {"two used entries with one name at one base", RULE_REGISTER_NAME_REPEATED,
         [](CProgramStore& s, CRegisterTable& t) {
             // The entries overlap: one covers 0x10, the other 0x10 to 0x13. Address 0x12 lies in
             // the longer one alone, so statement 1 brings in the second X although the bases are
             // equal.
             AddRegister(t, 0x10, 1, "X", "");
             AddRegister(t, 0x10, 4, "X", "");
             AddProcedure(s, 0, EXEC_ALWAYS, {Bump(0x10), Bump(0x12)});
         },
         0, 1},
        {"a used entry whose name is no C identifier", RULE_REGISTER_NAME_INVALID,
         [](CProgramStore& s, CRegisterTable& t) {
             AddRegister(t, 0x10, 1, "X Y*/(", "");
             AddProcedure(s, 0, EXEC_ALWAYS, {Bump(0x10)});
         },
         0, 0},
        {"32-bit register whose second word is not described", RULE_WIDE_REGISTER_UNDESCRIBED,
         [](CProgramStore& s, CRegisterTable& t) {
             // The float takes 0x10 and 0x11, while the entry ends at 0x10. There is no
             // neighbouring entry, so this is the undescribed rule and not the split one.
             AddRegister(t, 0x10, 1, "POS", "");
             AddProcedure(s, 0, EXEC_ALWAYS, {Bump(0x10, TK_REG_FP32)});
         },
         0, 0},
        {"32-bit register at the last address", RULE_WIDE_REGISTER_UNDESCRIBED,
         [](CProgramStore& s, CRegisterTable& t) {
             // The entry covers 0xFFF0 to 0xFFFF. A second word would be at 0x10000, past the
             // 16-bit range, and must not wrap round to address 0.
             AddRegister(t, 0xFFF0, 16, "TOP", "");
             AddProcedure(s, 0, EXEC_ALWAYS, {Bump(0xFFFF, TK_REG_U32)});
         },
         0, 0},
        {"register the table does not describe", RULE_REGISTER_UNDESCRIBED,
         [](CProgramStore& s, CRegisterTable& t) {
             // The described register at 0x10 matters: a table with no entries gives no
             // undescribed notes, which is why the fixtures that leave the table empty stay quiet
             // about 0x10.
             AddRegister(t, 0x10, 1, "MODE", "");
             AddProcedure(s, 0, EXEC_ALWAYS, {Bump(0x10), Bump(0x20)});
         },
         0, 1},
        {"register written, never read", RULE_REGISTER_NEVER_READ,
         [](CProgramStore& s, CRegisterTable&) {
             // The literal on the right reads nothing, so 0x30 is written and nothing else. The
             // bump before it reads its own register and gets no note.
             AddProcedure(s, 0, EXEC_ALWAYS, {Bump(0x10), {Reg(0x30), Op(TK_EQ), Lit(1)}});
         },
         0, 1},
        {"bit AND with a float operand", RULE_TYPE_PROBLEM,
         [](CProgramStore& s, CRegisterTable&) {
             // The statement reads and writes 0x20, so the never-read note stays away and the
             // float operand of the bit operation is all that is reported.
             AddProcedure(s, 0, EXEC_ALWAYS,
                          {Bump(0x10),
                           {Reg(0x20, TK_REG_FP32), Op(TK_EQ), Reg(0x20, TK_REG_FP32), Op(TK_AND), Lit(1)}});
         },
         0, 1},
        {"~ of a float in a called function", RULE_TYPE_PROBLEM,
         [](CProgramStore& s, CRegisterTable&) {
             // The call keeps the function from being reported as never called. The refused
             // operand is in the function, so the finding is on item 1 and not on the calling
             // statement.
             AddProcedure(s, 0, EXEC_ALWAYS, {Call(130)});
             AddCondition(s, 130, SOURCE_FUNCTION, TARGET_NONE, TARGET_NONE,
                          {Reg(0x10), Op(TK_XOR), Lit(0, TK_FP32)});
         },
         1, -1},
        {"division by the literal 0", RULE_DIVISION_BY_ZERO,
         [](CProgramStore& s, CRegisterTable&) {
             AddProcedure(s, 0, EXEC_ALWAYS, {{Reg(0x10), Op(TK_EQ), Reg(0x10), Op(TK_DIV), Lit(0)}});
         },
         0, 0},
        {"division by a parenthesised 32-bit 0", RULE_DIVISION_BY_ZERO,
         [](CProgramStore& s, CRegisterTable&) {
             // The divisor is recognised through its parentheses, although a multiplication stands
             // before it and an addition after it.
             AddProcedure(s, 0, EXEC_ALWAYS,
                          {Bump(0x10),
                           {Reg(0x10), Op(TK_EQ), Lit(5), Op(TK_MUL), Reg(0x10), Op(TK_DIV), Op(TK_LPAREN),
                            Lit(0, TK_S32), Op(TK_RPAREN), Op(TK_ADD), Lit(1)}});
         },
         0, 1},
        {"unsigned division by 0 (the 0 converted first)", RULE_DIVISION_BY_ZERO,
         [](CProgramStore& s, CRegisterTable&) {
             // The divisor has a narrower type than the register it divides, so the check must
             // still see a 0 once the two types are brought together.
             AddProcedure(s, 0, EXEC_ALWAYS,
                          {{Reg(0x20, TK_REG_U32), Op(TK_EQ), Reg(0x20, TK_REG_U32), Op(TK_DIV), Lit(0)}});
         },
         0, 0},
        {"division by 0 in a condition", RULE_DIVISION_BY_ZERO,
         [](CProgramStore& s, CRegisterTable&) {
             // The literal is 0x10000 but its type holds 16 bits. Cut to that width it is 0, so
             // the value has to be judged after narrowing.
             AddCondition(s, 128, SOURCE_GLOBAL, TARGET_NONE, TARGET_NONE,
                          {Reg(0x10), Op(TK_DIV), Lit(0x10000, TK_S16), Op(TK_GT), Lit(1)});
         },
         0, -1},
        {"two procedures with one ID", RULE_DUPLICATE_ID,
         [](CProgramStore& s, CRegisterTable&) {
             // The finding is on the later of the two, item 1; the first holder of the ID is not
             // the expected place.
             AddProcedure(s, 0, EXEC_ALWAYS, {Bump(0x10)});
             AddProcedure(s, 0, EXEC_ALWAYS, {Bump(0x11)});
         },
         1, -1},
        {"two functions with one ID", RULE_DUPLICATE_ID,
         [](CProgramStore& s, CRegisterTable&) {
             // One call is enough to keep both functions from being reported as never called. As
             // above, the expected place is the second holder, here item 2.
             AddProcedure(s, 0, EXEC_ALWAYS, {Call(130)});
             AddCondition(s, 130, SOURCE_FUNCTION, TARGET_NONE, TARGET_NONE, Test10());
             AddCondition(s, 130, SOURCE_FUNCTION, TARGET_NONE, TARGET_NONE, Test10());
         },
         2, -1},
    };
    return cases;
}

// A set, since one fault may give several findings of one rule; a fixture must be pure in its
// rules, not in the number of findings.
std::set<CheckRule> RulesOf(const std::vector<Finding>& findings)
{
    std::set<CheckRule> rules;
    for (const Finding& f : findings) rules.insert(f.rule);
    return rules;
}

std::string Describe(const std::vector<Finding>& findings)
{
    std::string text;
    for (const Finding& f : findings) text += FormatFinding(f) + "\n";
    return text;
}

}  // namespace

// Comparing whole sets tests two things at once: the rule fires, and no other rule does. A new
// rule that also fires on an old fixture therefore shows up here.
TEST(ProgramCheck, EachRuleFiresAloneOnItsFixture)
{
    for (const RuleCase& c : RuleCases()) {
        // Names the case in a failure message, as all cases share the same assertions.
        SCOPED_TRACE(c.pszName);
        CProgramStore store;
        CRegisterTable table;
        c.build(store, table);
        const std::vector<Finding> findings = CheckProgram(store, &table);
        EXPECT_EQ(std::set<CheckRule>{c.rule}, RulesOf(findings)) << Describe(findings);
        // One finding at the expected place is enough; further findings of the same rule may be
        // elsewhere.
        bool bAtPlace = false;
        for (const Finding& f : findings) {
            bAtPlace |= f.nItemIndex == c.nItemIndex && f.nStatement == c.nStatement;
            // The item pointer and the index in a finding must agree, as callers may use either.
            EXPECT_EQ(store.GetAt(f.nItemIndex), f.item);
            EXPECT_FALSE(f.strMessage.empty());
        }
        EXPECT_TRUE(bAtPlace) << Describe(findings);
    }
}

// Both faults are in one statement: a float operand of a bit operation and a literal 0 as divisor.
// Refusing the first must not end the walk through the rest of the expression.
TEST(ProgramCheck, RefusedBitOperationDoesNotHideADivisionByZero)
{
    CProgramStore store;
    AddProcedure(store, 0, EXEC_ALWAYS,
                 {{Reg(0x10), Op(TK_EQ), Reg(0x20, TK_REG_FP32), Op(TK_AND), Lit(1), Op(TK_ADD), Reg(0x10),
                   Op(TK_DIV), Lit(0)}});
    const std::vector<Finding> findings = CheckProgram(store, nullptr);
    EXPECT_EQ((std::set<CheckRule>{RULE_TYPE_PROBLEM, RULE_DIVISION_BY_ZERO}), RulesOf(findings))
        << Describe(findings);
}

// Fails with the rule's code when a rule is added without a case in RuleCases. Rules are numbered
// from 1, and RULE_COUNT_END is one past the last, so the loop leaves both 0 and the end out.
TEST(ProgramCheck, EveryRuleHasAFixture)
{
    std::set<CheckRule> covered;
    for (const RuleCase& c : RuleCases()) covered.insert(c.rule);
    for (int rule = 1; rule < RULE_COUNT_END; ++rule)
        EXPECT_TRUE(covered.count(static_cast<CheckRule>(rule))) << GetRuleCode(static_cast<CheckRule>(rule));
}

TEST(ProgramCheck, ExampleProgramHasNoErrorOrWarning)
{
    CProgramStore store;
    std::vector<uint8_t> bytes;
    // Assertions that end the test, because an unread or empty program would have no findings and
    // pass the checks below for the wrong reason.
    ASSERT_TRUE(ReadFileBytes(std::string(TAVRIN_SOURCE_DIR) + "/examples/demo.prg", bytes, nullptr));
    ASSERT_EQ(PRG_LOADED, ReadProgramFile(bytes, store));
    CRegisterTable table;
    ASSERT_GT(ReadRegisterFile(std::string(TAVRIN_SOURCE_DIR) + "/examples/registers.ini", table).nValues, 0);
    // The casts give both elements one pointer type, which the braced list needs. Notes are
    // allowed in both rounds; errors and warnings are not.
    for (const CRegisterTable* pTable :
         {static_cast<const CRegisterTable*>(nullptr), static_cast<const CRegisterTable*>(&table)}) {
        const std::vector<Finding> findings = CheckProgram(store, pTable);
        const FindingCounts counts = CountFindings(findings);
        EXPECT_EQ(0, counts.nErrors) << Describe(findings);
        EXPECT_EQ(0, counts.nWarnings) << Describe(findings);
    }
    // Without a table no register is judged; with it, the register the
    // table leaves out on purpose is a note.
    EXPECT_TRUE(CheckProgram(store, nullptr).empty());
    const std::vector<Finding> notes = CheckProgram(store, &table);
    EXPECT_TRUE(RulesOf(notes).count(RULE_REGISTER_UNDESCRIBED)) << Describe(notes);
}

// Programs near a rule's edge that are right, each of them silent.
TEST(ProgramCheck, CorrectProgramsAreSilent)
{
    // No expected rule or place is needed, as the one right answer is an empty list, with notes
    // counted too.
    struct QuietCase {
        const char* pszName;
        std::function<void(CProgramStore&, CRegisterTable&)> build;
    };
    const std::vector<QuietCase> cases = {
        {"call of a 条件单次 procedure and of a function",
         [](CProgramStore& s, CRegisterTable&) {
             // Procedure 1 is reached twice, by the call and by the function's TRUE target, and
             // neither way is a fault.
             AddProcedure(s, 0, EXEC_ALWAYS, {Call(1), Call(130)});
             AddProcedure(s, 1, EXEC_COND_ONCE, {Bump(0x10)});
             AddCondition(s, 130, SOURCE_FUNCTION, 1, TARGET_NONE, Test10());
         }},
        {"goto a function whose branch makes a procedure current",
         [](CProgramStore& s, CRegisterTable&) {
             // Unlike a goto to a global condition, a goto to a function is accepted. It is also
             // the only way to procedure 1, so reachability must follow the function's target.
             AddProcedure(s, 0, EXEC_ONCE, {Goto(130)});
             AddProcedure(s, 1, EXEC_COND_CONTINUOUS, {Bump(0x10)});
             AddCondition(s, 130, SOURCE_FUNCTION, 1, TARGET_NONE, Test10());
         }},
        {"condition on a current procedure, jumping on",
         [](CProgramStore& s, CRegisterTable&) {
             // Reachability has to be followed step by step: the goto reaches 1, condition 128 on
             // it leads to 2, and condition 129 on that leads back to 1 once 0x11 is 9 or more.
             AddProcedure(s, 0, EXEC_ONCE, {Goto(1)});
             AddProcedure(s, 1, EXEC_COND_ONCE, {Bump(0x10)});
             AddProcedure(s, 2, EXEC_COND_CONTINUOUS, {Bump(0x11)});
             AddCondition(s, 128, 1, 2, TARGET_NONE, Test10());
             AddCondition(s, 129, 2, TARGET_NONE, 1, {Reg(0x11), Op(TK_LT), Lit(9)});
         }},
        {"a chain of calls without a cycle",
         [](CProgramStore& s, CRegisterTable&) {
             // Procedure 2 is called from both 0 and 1. Meeting a procedure a second time is no
             // cycle unless it is still on the current path of calls.
             AddProcedure(s, 0, EXEC_ALWAYS, {Call(1), Call(2)});
             AddProcedure(s, 1, EXEC_COND_ONCE, {Call(2)});
             AddProcedure(s, 2, EXEC_COND_ONCE, {Bump(0x10)});
         }},
        {"a goto back and forth is no recursion",
         [](CProgramStore& s, CRegisterTable&) {
             // Procedures 1 and 2 name each other as in the cycle case, but a goto does not wait
             // for its target to return, so no calls pile up.
             AddProcedure(s, 0, EXEC_ONCE, {Goto(1)});
             AddProcedure(s, 1, EXEC_COND_ONCE, {Bump(0x10), Goto(2)});
             AddProcedure(s, 2, EXEC_COND_ONCE, {Goto(1)});
         }},
        {"32-bit registers inside their entries",
         [](CProgramStore& s, CRegisterTable& t) {
             // POS covers 0x10 and 0x11, SPD 0x40 to 0x43. The float at 0x42 ends exactly at SPD's
             // last word, and an access may start inside an entry without being split.
             AddRegister(t, 0x10, 2, "POS", "");
             AddRegister(t, 0x40, 4, "SPD", "");
             AddProcedure(s, 0, EXEC_ALWAYS,
                          {Bump(0x10, TK_REG_S32), Bump(0x42, TK_REG_FP32), Bump(0x40, TK_REG_U32)});
         }},
        {"repeated and odd names the program does not use",
         [](CProgramStore& s, CRegisterTable& t) {
             // The second X and the name with a space belong to addresses the program never
             // touches. The name at 0x20 is used and shows that letters outside ASCII are
             // accepted.
             AddRegister(t, 0x10, 1, "X", "");
             AddRegister(t, 0x11, 1, "X", "");
             AddRegister(t, 0x12, 1, "1 bad", "");
             AddRegister(t, 0x20, 1, "速度_1", "");
             AddProcedure(s, 0, EXEC_ALWAYS, {Bump(0x10), Bump(0x20)});
         }},
        {"a 16-bit read of a 32-bit register's high word counts as a read",
         [](CProgramStore& s, CRegisterTable&) {
             // The 32-bit write at 0x10 also writes 0x11, and the condition reads that word. Reads
             // are therefore matched by overlap of words and not by equal start addresses.
             AddProcedure(s, 0, EXEC_ALWAYS, {{Reg(0x10, TK_REG_S32), Op(TK_EQ), Lit(1)}});
             AddCondition(s, 128, SOURCE_GLOBAL, TARGET_NONE, TARGET_NONE, {Reg(0x11), Op(TK_NE), Lit(0)});
         }},
        {"floats where C takes them",
         [](CProgramStore& s, CRegisterTable&) {
             // Arithmetic may mix a float with a 16-bit integer register; the bit operations are
             // what refuse floats.
             AddProcedure(s, 0, EXEC_ALWAYS,
                          {{Reg(0x20, TK_REG_FP32), Op(TK_EQ), Reg(0x20, TK_REG_FP32), Op(TK_MUL),
                            Lit(0x3FC00000, TK_FP32), Op(TK_SUB), Reg(0x10)}});
             // No float reaches the bit operators: the logical not and the comparison each turn
             // their float into an integer first.
             AddCondition(s, 128, SOURCE_GLOBAL, TARGET_NONE, TARGET_NONE,
                          {Op(TK_NOT), Reg(0x20, TK_REG_FP32), Op(TK_AND), Reg(0x10), Op(TK_OR),
                           Reg(0x20, TK_REG_FP32), Op(TK_GT), Lit(1)});
         }},
        {"divisions that are not by an integer 0",
         [](CProgramStore& s, CRegisterTable&) {
             // In turn: 0 + 2 is 2; the logical not of 0 is 1; a float divided by 0 is a float
             // division; so is an integer divided by a float 0; and in the last statement the
             // zeros are dividend and subtrahend, not divisor.
             AddProcedure(s, 0, EXEC_ALWAYS,
                          {{Reg(0x10), Op(TK_EQ), Reg(0x10), Op(TK_DIV), Op(TK_LPAREN), Lit(0), Op(TK_ADD),
                            Lit(2), Op(TK_RPAREN)},
                           {Reg(0x10), Op(TK_EQ), Reg(0x10), Op(TK_DIV), Op(TK_NOT), Lit(0)},
                           {Reg(0x20, TK_REG_FP32), Op(TK_EQ), Reg(0x20, TK_REG_FP32), Op(TK_DIV), Lit(0)},
                           {Reg(0x10), Op(TK_EQ), Reg(0x10), Op(TK_DIV), Lit(0, TK_FP32)},
                           {Reg(0x10), Op(TK_EQ), Lit(0), Op(TK_DIV), Reg(0x10), Op(TK_SUB), Lit(0)}});
         }},
    };
    // Store and table are new for each case, so an item or entry of one case cannot silence or
    // trigger a rule in the next.
    for (const QuietCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        CProgramStore store;
        CRegisterTable table;
        c.build(store, table);
        const std::vector<Finding> findings = CheckProgram(store, &table);
        EXPECT_TRUE(findings.empty()) << Describe(findings);
    }
}

// The items are added as 130, 3, 1 and the findings come back as 1, 3, 3, 130, so the order
// follows the IDs and not the position in the store.
TEST(ProgramCheck, FindingsAreSortedByItemThenStatement)
{
    CProgramStore store;
    AddCondition(store, 130, SOURCE_FUNCTION, TARGET_NONE, TARGET_NONE, Test10());
    AddProcedure(store, 3, EXEC_ALWAYS, {Call(9), Bump(0x10), Call(8)});
    AddProcedure(store, 1, EXEC_ALWAYS, {});
    const std::vector<Finding> findings = CheckProgram(store, nullptr);
    // The count is asserted before the list is indexed. The four are the empty procedure, the two
    // missing calls and the uncalled function; the bump between the calls gives none.
    ASSERT_EQ(4u, findings.size()) << Describe(findings);
    EXPECT_EQ("过程 1: 警告 [TV013]: 过程没有语句", FormatFinding(findings[0]));
    // Statements are shown counting from 1: index 0 reads as 1 and index 2 as 3, while nStatement
    // itself stays counted from 0.
    EXPECT_EQ("过程 3, 语句 1", GetFindingPlace(findings[1]));
    EXPECT_EQ("过程 3, 语句 3", GetFindingPlace(findings[2]));
    EXPECT_EQ("条件 130", GetFindingPlace(findings[3]));
    EXPECT_EQ(SEVERITY_ERROR, findings[1].severity);
    EXPECT_EQ("TV001", GetRuleCode(findings[1].rule));
}

// The message must begin and end with the same procedure and leave out procedure 0, which calls
// into the cycle but is not on it. The three calls of the cycle give one finding, not three.
TEST(ProgramCheck, CycleMessageNamesTheProcedures)
{
    CProgramStore store;
    AddProcedure(store, 0, EXEC_ALWAYS, {Call(1)});
    AddProcedure(store, 1, EXEC_COND_ONCE, {Call(2)});
    AddProcedure(store, 2, EXEC_COND_ONCE, {Bump(0x10), Call(3)});
    AddProcedure(store, 3, EXEC_COND_ONCE, {Call(1)});
    const std::vector<Finding> findings = CheckProgram(store, nullptr);
    ASSERT_EQ(1u, findings.size()) << Describe(findings);
    EXPECT_NE(std::string::npos, findings[0].strMessage.find("过程 1 → 过程 2 → 过程 3 → 过程 1"))
        << findings[0].strMessage;
}

// A target counts only where its condition is evaluated.
TEST(ProgramCheck, TargetOfANeverEvaluatedConditionReachesNothing)
{
    // Function 130 names procedure 2 as its target, but nothing calls the function, so both are
    // reported.
    CProgramStore store;
    AddProcedure(store, 2, EXEC_COND_CONTINUOUS, {Bump(0x10)});
    AddCondition(store, 130, SOURCE_FUNCTION, 2, TARGET_NONE, Test10());
    EXPECT_EQ((std::set<CheckRule>{RULE_PROCEDURE_UNREACHABLE, RULE_FUNCTION_NEVER_CALLED}),
              RulesOf(CheckProgram(store, nullptr)));
    // One caller clears both findings: the function is now evaluated, and through its target
    // procedure 2 is reachable. Store order does not matter, as the caller is added last.
    AddProcedure(store, 0, EXEC_ALWAYS, {Call(130)});
    EXPECT_TRUE(CheckProgram(store, nullptr).empty());
}

TEST(ProgramCheck, NeverEvaluatedConditions)
{
    // The two procedures take indexes 0 and 1, so conditions 128 to 133 are at 2 to 7.
    CProgramStore store;
    AddProcedure(store, 0, EXEC_ALWAYS, {Call(132)});
    AddProcedure(store, 1, EXEC_COND_ONCE, {Bump(0x10)});
    AddCondition(store, 128, SOURCE_GLOBAL, 1, TARGET_NONE, Test10());    // evaluated
    AddCondition(store, 129, 1, TARGET_NONE, TARGET_NONE, Test10());      // on a case
    AddCondition(store, 130, 0, TARGET_NONE, TARGET_NONE, Test10());      // source runs always
    AddCondition(store, 131, 9, TARGET_NONE, TARGET_NONE, Test10());      // no such source
    AddCondition(store, 132, SOURCE_FUNCTION, 1, TARGET_NONE, Test10());  // called
    AddCondition(store, 133, SOURCE_FUNCTION, 1, TARGET_NONE, Test10());  // not called
    // The result is compared as a list, so the order counts as well: 130 at index 4, 131 at 5 and
    // 133 at 7. Condition 129 stays out because its source, procedure 1, is a target of conditions
    // that are evaluated.
    const std::vector<ProgramItem> never = FindNeverEvaluatedConditions(store);
    EXPECT_EQ((std::vector<ProgramItem>{store.GetAt(4), store.GetAt(5), store.GetAt(7)}), never);
}

// Random programs, odd bytes included: every finding names an item that
// exists and, where it names a statement, one that the item has.
TEST(ProgramCheck, RandomProgramsGivePlacesThatExist)
{
    // The fixed seed makes a failing round come back on the next run with the same standard
    // library.
    std::mt19937 rng(15);
    // Gives 0 to n - 1, so n must be at least 1; with 0 the subtraction would wrap to the largest
    // value.
    const auto below = [&rng](uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(rng); };
    for (int round = 0; round < 300; ++round) {
        CProgramStore store;
        CRegisterTable table;
        // About half the rounds keep an empty table. The entry may have a length of 0, an edge
        // that address lookups must survive.
        if (below(2))
            AddRegister(table, static_cast<uint16_t>(below(64)), static_cast<uint16_t>(below(4)), "R", "");
        const int nItems = 1 + static_cast<int>(below(12));
        for (int i = 0; i < nItems; ++i) {
            if (below(3) == 0) {
                CExpression expr(0);
                const int nTokens = static_cast<int>(below(8));
                // What AddToken returns is not checked here, unlike in the raw helpers, because a
                // random sequence may well hold tokens that are refused.
                for (int t = 0; t < nTokens; ++t)
                    expr.AddToken(below(2) ? TK_REG_S16 + static_cast<int32_t>(below(5))
                                           : static_cast<int32_t>(below(2) ? below(5) : 128 + below(16)),
                                  below(2) ? below(70) : 0);
                // Values for the source and both targets: small numbers that procedures may have,
                // 127 and 128 on either side of the border to condition IDs, and 200, which no
                // item here can have.
                const uint8_t bytes[] = {0, 1, 2, 3, 127, 128, 130, 200, 255};
                // Eight possible IDs for up to twelve items, so duplicates turn up as well.
                store.Append(BuildConditionRecord(128 + static_cast<int>(below(8)), bytes[below(9)],
                                                  bytes[below(9)], bytes[below(9)], expr));
                continue;
            }
            // Zero to four statements, so empty procedures are among them.
            std::vector<CExpression> statements(below(5), CExpression(1));
            for (CExpression& s : statements) {
                if (below(3) == 0) {
                    // The target is 0 to 4, which may exist, or 125 to 134, which runs across the
                    // border between procedure and condition IDs.
                    s.AddToken(below(2) ? TK_CALL : TK_GOTO, below(2) ? below(5) : 125 + below(10));
                    continue;
                }
                // Adding 0 to 4 to the first register kind relies on the five kinds having
                // consecutive numbers.
                s.AddToken(TK_REG_S16 + static_cast<int32_t>(below(5)), below(70));
                s.AddToken(TK_EQ, 0);
                const int nTokens = static_cast<int>(below(8));
                for (int t = 0; t < nTokens; ++t)
                    s.AddToken(below(2) ? TK_REG_S16 + static_cast<int32_t>(below(5))
                                        : static_cast<int32_t>(below(2) ? below(5) : 128 + below(10)),
                               below(3) ? below(70) : 0);
            }
            // The statements are complete by now and the vector no longer grows, so the pointers
            // hold until the record is built.
            std::vector<const CExpression*> ptrs;
            for (const CExpression& s : statements) ptrs.push_back(&s);
            // The record is built with mode 0 and its mode byte is then overwritten with 0 to 5,
            // so the checker meets mode values that did not pass through the builder.
            auto rec = BuildProcedureRecord(static_cast<int>(below(5)), 0, ptrs);
            (*rec)[PROC_MODE] = static_cast<uint8_t>(below(6));
            store.Append(std::move(rec));
        }
        const std::vector<Finding> findings = CheckProgram(store, &table);
        for (const Finding& f : findings) {
            // Ends the test on failure, since the next line uses the index to fetch the item.
            ASSERT_LT(f.nItemIndex, store.GetCount());
            EXPECT_EQ(store.GetAt(f.nItemIndex), f.item);
            EXPECT_EQ(GetRecordId(*f.item), f.nItemId);
            EXPECT_EQ(IsConditionRecord(*f.item), f.bCondition);
            // A negative statement means the whole item. Conditions have no statements, so a
            // finding that names one must be on a procedure, and the index must be below the
            // number of statement spans in its record.
            if (f.nStatement >= 0) {
                EXPECT_FALSE(f.bCondition) << FormatFinding(f);
                EXPECT_LT(static_cast<size_t>(f.nStatement), GetStatementSpans(*f.item).size())
                    << FormatFinding(f);
            }
            EXPECT_FALSE(f.strMessage.empty());
        }
        // Equal IDs may follow each other, as duplicates are common here. Starting at 1 also
        // covers an empty list, for which the loop does not run.
        for (size_t i = 1; i < findings.size(); ++i) EXPECT_LE(findings[i - 1].nItemId, findings[i].nItemId);
        // The second entry point gets the same random input: what it returns must be items of this
        // store, and conditions.
        for (ProgramItem item : FindNeverEvaluatedConditions(store))
            EXPECT_TRUE(store.Contains(item) && IsConditionRecord(*item));
    }
}
