/*
 * Checks the helpers for composing conditions and statements token by token: edits at a caret, the
 * text that shows the caret, typed characters turned into keypad keys, completion lists for
 * registers and jump targets, and the preselected target. Most tests run a table of cases through
 * one loop, with the case in the failure message. A caret is a count of tokens, 0 being in front
 * of the first, and an edit returns the new caret or -1. The tests share constant tokens and small
 * builders but no changing state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/Composing.h"
#include "model/Expression.h"
#include "model/ProgramStore.h"
#include "model/Record.h"
#include "model/RegisterTable.h"

namespace {

// Tokens go in through AddToken, which can refuse one, so their order matters. A refusal is
// reported with EXPECT because ASSERT can't be used in a function that returns a value.
CExpression Make(int bStatement, std::initializer_list<Token> tokens)
{
    CExpression e(bStatement);
    for (const Token& t : tokens) EXPECT_TRUE(e.AddToken(t.nKind, t.nValue)) << "token " << t.nKind;
    return e;
}

// The register tokens carry an address, the number tokens their number, and the operators below 0.
// The two registers differ in kind as well as address, so a mix-up of either shows.
const Token R{TK_REG_S16, 0x40};
const Token R2{TK_REG_U16, 0x41};
const Token V5{TK_S16, 5};
const Token V7{TK_S16, 7};
const Token GT{TK_GT, 0};
const Token EQ{TK_EQ, 0};
const Token ADD{TK_ADD, 0};
const Token AND{TK_AND, 0};
const Token NOT{TK_NOT, 0};
const Token LP{TK_LPAREN, 0};
const Token RP{TK_RPAREN, 0};

enum Edit { INSERT, REMOVE, REPLACE };

// The table below fills this by position, so the order of the fields matters. A removal leaves
// token empty, and a replacement uses its kind but not its value.
struct CaretCase {
    const char* pszName;
    int bStatement;
    std::vector<Token> before;
    Edit edit;
    // An insertion goes in at this place; a removal or replacement acts on the token before it, so
    // 0 leaves these two nothing to act on.
    int nCaret;
    Token token;               // inserted, or the kind put in place
    int nCaretAfter;           // -1: refused
    std::vector<Token> after;  // when accepted
};

TEST(CaretEditing, InsertsRemovesAndReplacesOnlyWhereTheWholeListStaysAccepted)
{
    // Accepted does not mean complete: "R > 5 AND" and "R >" pass, since more tokens can follow.
    // In the middle, what stands behind the caret must still fit: taking ">" out of "R > 5" would
    // leave two operands side by side. Removing at caret 3 in "R > NOT 5" drops the NOT and
    // returns 2, while a replacement leaves the caret where it was.
    const std::vector<CaretCase> cases = {
        // condition "R > 5"
        {"NOT in front", 0, {R, GT, V5}, INSERT, 0, NOT, 1, {NOT, R, GT, V5}},
        {"bracket in front", 0, {R, GT, V5}, INSERT, 0, LP, 1, {LP, R, GT, V5}},
        {"operator after an operator", 0, {R, GT, V5}, INSERT, 2, ADD, -1, {}},
        {"operator between operands' sides", 0, {R, GT, V5}, INSERT, 1, ADD, -1, {}},
        {"two operands side by side", 0, {R, GT, V5}, INSERT, 1, V7, -1, {}},
        {"at the end as AddToken", 0, {R, GT, V5}, INSERT, 3, AND, 4, {R, GT, V5, AND}},
        {"refused at the end as AddToken", 0, {R, GT, V5}, INSERT, 3, V7, -1, {}},
        {"closing bracket with none open", 0, {R, GT, V5}, INSERT, 3, RP, -1, {}},
        {"caret past the end", 0, {R, GT, V5}, INSERT, 4, AND, -1, {}},
        {"caret before the start", 0, {R, GT, V5}, INSERT, -1, NOT, -1, {}},
        {"remove the bracket again", 0, {LP, R, GT, V5}, REMOVE, 1, {}, 0, {R, GT, V5}},
        {"remove NOT in the middle", 0, {R, GT, NOT, V5}, REMOVE, 3, {}, 2, {R, GT, V5}},
        {"remove an operand in the middle", 0, {R, GT, V5}, REMOVE, 1, {}, -1, {}},
        {"remove the operator in the middle", 0, {R, GT, V5}, REMOVE, 2, {}, -1, {}},
        {"remove the bracket that a closing one needs", 0, {LP, R, RP, GT, V5}, REMOVE, 1, {}, -1, {}},
        {"remove at the start", 0, {R, GT, V5}, REMOVE, 0, {}, -1, {}},
        {"remove at the end as RemoveLastToken", 0, {R, GT, V5}, REMOVE, 3, {}, 2, {R, GT}},
        {"greater becomes greater-or-equal", 0, {R, GT, V5}, REPLACE, 2, {TK_GE, 0}, 2, {R, {TK_GE, 0}, V5}},
        {"an operand cannot become an operator", 0, {R, GT, V5}, REPLACE, 1, {TK_LE, 0}, -1, {}},
        // statement "R = 5"
        {"bracket after the assignment", 1, {R, EQ, V5}, INSERT, 2, LP, 3, {R, EQ, LP, V5}},
        {"register before the target", 1, {R, EQ, V5}, INSERT, 0, R2, -1, {}},
        {"remove the target register", 1, {R, EQ, V5}, REMOVE, 1, {}, -1, {}},
        {"remove the assignment", 1, {R, EQ, V5}, REMOVE, 2, {}, -1, {}},
        {"remove NOT in front of the value", 1, {R, EQ, NOT, V5}, REMOVE, 3, {}, 2, {R, EQ, V5}},
    };
    for (const CaretCase& c : cases) {
        CExpression e(c.bStatement);
        // A starting list that can't be built would make the case meaningless, so the test stops
        // here instead of going on.
        for (const Token& t : c.before) ASSERT_TRUE(e.AddToken(t.nKind, t.nValue)) << c.pszName;
        // Copied before the edit, to show that a refusal leaves the tokens untouched.
        const CExpression original = e;
        int nAfter = -1;
        switch (c.edit) {
        case INSERT: nAfter = InsertTokenAt(e, c.nCaret, c.token.nKind, c.token.nValue); break;
        case REMOVE: nAfter = RemoveTokenBefore(e, c.nCaret); break;
        case REPLACE: nAfter = ReplaceTokenBefore(e, c.nCaret, c.token.nKind); break;
        }
        EXPECT_EQ(nAfter, c.nCaretAfter) << c.pszName;
        EXPECT_EQ(e.m_bStatementStyle, c.bStatement) << c.pszName;
        if (c.nCaretAfter < 0) {
            EXPECT_EQ(e.GetTokens(), original.GetTokens()) << c.pszName << ": a refused edit changes nothing";
        } else {
            EXPECT_EQ(e.GetTokens(), c.after) << c.pszName;
            // The changed list keeps taking tokens as one built left to right would.
            CExpression rebuilt(c.bStatement);
            for (const Token& t : c.after) rebuilt.AddToken(t.nKind, t.nValue);
            // IsValid has to be compared before the next line, whose AddToken may change both
            // lists. The two checks cover behaviour that equal token lists alone would not show.
            EXPECT_EQ(e.IsValid(1), rebuilt.IsValid(1)) << c.pszName;
            EXPECT_EQ(e.AddToken(TK_ADD, 0), rebuilt.AddToken(TK_ADD, 0)) << c.pszName;
        }
    }
}

TEST(CaretEditing, RegisterAtTheCaretBringsTheAssignmentOnlyAsTheFirstToken)
{
    CExpression statement(1);
    // The empty statement gets the register and "=", so the caret moves by 2. The third argument
    // picks the kind: 0 gives the TK_REG_S16 token, 1 the TK_REG_U16 one.
    EXPECT_EQ(InsertRegisterAt(statement, 0, 0, 0x40), 2);
    EXPECT_EQ(statement.GetTokens(), (std::vector<Token>{R, EQ}));
    EXPECT_EQ(InsertRegisterAt(statement, 2, 1, 0x41), 3);
    EXPECT_EQ(statement.GetTokens(), (std::vector<Token>{R, EQ, R2}));
    // Caret 0 alone does not bring the assignment: the statement already has tokens, and a
    // register in front of its target is refused.
    EXPECT_EQ(InsertRegisterAt(statement, 0, 1, 0x41), -1);

    CExpression condition(0);
    EXPECT_EQ(InsertRegisterAt(condition, 0, 0, 0x40), 1);
    EXPECT_EQ(condition.GetTokens(), (std::vector<Token>{R}));
}

TEST(CaretText, MarksTheCaretBetweenTokensAndMapsClicksBack)
{
    const CExpression e = Make(0, {R, GT, V5});
    const std::string strEnd = e.GetText(nullptr);
    EXPECT_EQ(GetCaretText(e, nullptr, 3), strEnd) << "no mark at the end";
    const std::string strReg = GetTokenText(R, 0, nullptr);
    const std::string strGt = GetTokenText(GT, 0, nullptr);
    EXPECT_EQ(GetCaretText(e, nullptr, 0), CARET_MARK + strEnd);
    EXPECT_EQ(GetCaretText(e, nullptr, 1), strReg + CARET_MARK + strGt + GetTokenText(V5, 0, nullptr));

    // Positions are counted in UTF-16 units, not bytes, so the expected values are measured from
    // the token texts instead of written as numbers.
    const int nReg = GetUtf16Length(strReg);
    const int nGt = GetUtf16Length(strGt);
    EXPECT_EQ(GetCaretCharPos(e, nullptr, 0), 0);
    EXPECT_EQ(GetCaretCharPos(e, nullptr, 2), nReg + nGt);
    EXPECT_EQ(GetCaretCharPos(e, nullptr, 3), GetUtf16Length(strEnd));

    struct Click {
        int nCaret;
        int nChar;
        int nExpected;
    };
    // A click goes to the nearer edge of the token it hits: one unit into the register gives caret
    // 0, one unit before its end gives 1. Clicks outside the text are held to 0 and 3. nCaret
    // tells where the mark stands in the clicked text; the places on both sides of it mean the
    // same caret.
    const std::vector<Click> clicks = {
        {3, 0, 0},
        {3, 1, 0},
        {3, nReg, 1},
        {3, nReg - 1, 1},
        {3, nReg + nGt, 2},
        {3, 10000, 3},
        {3, -5, 0},
        // with the mark before ">": the characters after it shift by one
        {1, nReg, 1},
        {1, nReg + 1, 1},
        {1, nReg + 1 + nGt, 2},
    };
    for (const Click& c : clicks)
        EXPECT_EQ(GetCaretAtChar(e, nullptr, c.nCaret, c.nChar), c.nExpected)
            << "caret " << c.nCaret << " click " << c.nChar;
}

TEST(CaretText, CountsUtf16UnitsAsTheEditBoxDoes)
{
    EXPECT_EQ(GetUtf16Length(""), 0);
    EXPECT_EQ(GetUtf16Length("abc"), 3);
    EXPECT_EQ(GetUtf16Length("速度"), 2);
    EXPECT_EQ(GetUtf16Length("\xF0\x9F\x98\x80"), 2);  // outside the BMP
    EXPECT_EQ(GetUtf16Length("\xE9\x80"), 2);          // cut short: a unit per byte
    // The literal is split because "a" is a hex digit and would otherwise be read as part of the
    // \xFF escape. The invalid byte counts as one unit and the letter as another.
    EXPECT_EQ(GetUtf16Length("\xFF"
                             "a"),
              2);
}

TEST(KeyboardKeys, MapTheTypedCharactersOfEachEditor)
{
    struct Case {
        char c;
        // The kind of the token before the caret, or -1 for none; cPrevious is the character typed
        // just before, or 0. Both are needed to tell "<" and "=" typed in a row from an "=" typed
        // behind an older "<".
        int32_t nBefore;
        char cPrevious;
        bool bKey;
        KeypadKey key;
        // When true, the key takes the place of the token before the caret: "<" has already put in
        // TK_LT, and the "=" turns it into less-or-equal instead of adding a token.
        bool bReplace;
    };
    const std::vector<Case> condition = {
        {'+', -1, 0, true, KEY_ADD, false},
        {'-', -1, 0, true, KEY_SUB, false},
        {'*', -1, 0, true, KEY_MUL, false},
        {'/', -1, 0, true, KEY_DIV, false},
        {'(', -1, 0, true, KEY_LPAREN, false},
        {')', -1, 0, true, KEY_RPAREN, false},
        {'&', -1, 0, true, KEY_AND, false},
        {'|', -1, 0, true, KEY_OR, false},
        {'~', -1, 0, true, KEY_NOT, false},
        {'!', -1, 0, true, KEY_NOT, false},
        {'=', TK_S16, 0, true, KEY_EQ, false},
        {'<', -1, 0, true, KEY_LT, false},
        {'>', -1, 0, true, KEY_GT, false},
        {'=', TK_LT, '<', true, KEY_LE, true},
        {'=', TK_GT, '>', true, KEY_GE, true},
        {'=', TK_NOT, '!', true, KEY_NE, true},
        // "!" refused after an operand: the "=" alone makes the comparison
        {'=', TK_REG_S16, '!', true, KEY_NE, false},
        // a "<" left from before (caret moved there) is not a first press
        {'=', TK_LT, 0, true, KEY_EQ, false},
        {'^', -1, 0, false, KEY_ADD, false},
        {'a', -1, 0, false, KEY_ADD, false},
    };
    for (const Case& c : condition) {
        const TypedKey k = MapConditionChar(c.c, c.nBefore, c.cPrevious);
        EXPECT_EQ(k.bKey, c.bKey) << c.c << " after " << c.nBefore;
        // A character without a key has no meaningful key or bReplace; the KEY_ADD in those rows
        // is a filler.
        if (!c.bKey)
            continue;
        EXPECT_EQ(k.key, c.key) << c.c << " after " << c.nBefore;
        EXPECT_EQ(k.bReplace, c.bReplace) << c.c << " after " << c.nBefore;
        EXPECT_GE(GetConditionKeyToken(k.key), 0) << "a key the condition keypad has";
        EXPECT_NE(GetConditionKeyHint(k.key), "");
    }

    // The second value is an int so that -1 can stand for "no key". The two editors differ: "^" is
    // a key here but not in conditions, and "<" and ">" the other way round.
    const std::vector<std::pair<char, int>> procedure = {
        {'+', KEY_ADD}, {'^', KEY_XOR}, {'=', KEY_EQ}, {'!', KEY_NOT}, {'&', KEY_AND}, {'<', -1}, {'>', -1},
    };
    for (const auto& [c, nKey] : procedure) {
        const TypedKey k = MapProcedureChar(c);
        EXPECT_EQ(k.bKey, nKey >= 0) << c;
        if (!k.bKey)
            continue;
        EXPECT_EQ(k.key, nKey) << c;
        EXPECT_FALSE(k.bReplace);
        EXPECT_NE(GetProcedureKeyHint(k.key), "");
    }
    EXPECT_EQ(GetProcedureKeyHint(KEY_LT), "") << "the procedure keypad has no comparison keys";
    EXPECT_EQ(GetConditionKeyHint(KEY_XOR), "");
}

// The rows are chosen to collide: "spd" is a name in one and part of a comment in another, and
// "040" is in two addresses. One row lacks a name, one a comment, and 0x1040 stands before 0x0200
// so that table order differs from address order. The second row covers 4 registers, 0x0100 to
// 0x0103.
CRegisterTable SampleTable()
{
    CRegisterTable table;
    table.Append({0x0040, 1, "SPD", "速度"});
    table.Append({0x0100, 4, "POS", "位置 spd"});
    table.Append({0x1040, 1, "", "无名"});
    table.Append({0x0200, 1, "ACC", ""});
    return table;
}

TEST(RegisterCompletion, MatchesAddressNameOrCommentWithTheAddressToFill)
{
    const CRegisterTable table = SampleTable();
    struct Case {
        const char* pszTyped;
        std::vector<CompletionItem> expected;
    };
    // "10" lists 1040 first because that address starts with it, though 0100 comes earlier in the
    // table; "040" starts neither address, so table order stays. Case is ignored, and a missing
    // name or comment leaves no extra space in the label.
    const std::vector<Case> cases = {
        {"",
         {{"0040 SPD 速度", "0040"},
          {"0100 POS 位置 spd", "0100"},
          {"1040 无名", "1040"},
          {"0200 ACC", "0200"}}},
        // an address that starts with the text comes before others holding it
        {"0040", {{"0040 SPD 速度", "0040"}}},
        {"040", {{"0040 SPD 速度", "0040"}, {"1040 无名", "1040"}}},
        {"10", {{"1040 无名", "1040"}, {"0100 POS 位置 spd", "0100"}}},
        {"spd", {{"0040 SPD 速度", "0040"}, {"0100 POS 位置 spd", "0100"}}},
        {"速度", {{"0040 SPD 速度", "0040"}}},
        {"acc", {{"0200 ACC", "0200"}}},
        {"xyz", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(MatchRegisters(table, c.pszTyped), c.expected) << c.pszTyped;

    EXPECT_EQ(GetRegisterHint(&table, 0x40), "SPD 速度");
    EXPECT_EQ(GetRegisterHint(&table, 0x102), "POS 位置 spd") << "inside a run";
    EXPECT_EQ(GetRegisterHint(&table, 0x1040), "无名");
    EXPECT_EQ(GetRegisterHint(&table, 0x200), "ACC");
    EXPECT_EQ(GetRegisterHint(&table, 0x300), "");
    EXPECT_EQ(GetRegisterHint(nullptr, 0x40), "");
}

TEST(JumpTargetCompletion, OffersWhatTheCallAndJumpKeysAccept)
{
    CProgramStore store;
    const CExpression assign = Make(1, {R, EQ, V5});
    // Each pair of records differs in one property, the mode for the procedures and the source for
    // the conditions, so a missing entry can be put down to that property.
    store.Append(BuildProcedureRecord(3, EXEC_COND_ONCE, {&assign}));
    store.Append(BuildProcedureRecord(4, EXEC_COND_CONTINUOUS, {&assign}));
    const CExpression cond = Make(0, {R, GT, V5});
    store.Append(BuildConditionRecord(130, SOURCE_FUNCTION, 3, TARGET_NONE, cond));
    store.Append(BuildConditionRecord(133, SOURCE_GLOBAL, 3, TARGET_NONE, cond));

    const std::string strAssign = assign.GetText(nullptr);
    const std::string strCond = cond.GetText(nullptr);
    const std::vector<CompletionItem> all = MatchJumpTargets(store, nullptr, "");
    // ASSERT, because the next lines index the list and would read past its end if it were
    // shorter.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], (CompletionItem{"3 " + strAssign, "3"}));
    EXPECT_EQ(all[1], (CompletionItem{"130 " + strCond, "130"}));

    // mode 条件连续 (4) and a condition of source 全局 (133) are left out
    const std::vector<CompletionItem> byNumber = MatchJumpTargets(store, nullptr, "13");
    // Both 130 and 133 start with "13", so this shows that typing a number does not bring back an
    // entry that was left out.
    ASSERT_EQ(byNumber.size(), 1u);
    EXPECT_EQ(byNumber[0].strFill, "130");
    EXPECT_EQ(MatchJumpTargets(store, nullptr, "xyz").size(), 0u);
    // every offered number passes the keys' own check
    for (const CompletionItem& item : all) {
        int32_t nTarget = -1;
        EXPECT_TRUE(CheckJumpTarget(item.strFill, TK_CALL, store, nTarget).Passed()) << item.strFill;
        EXPECT_TRUE(CheckJumpTarget(item.strFill, TK_GOTO, store, nTarget).Passed()) << item.strFill;
    }
}

TEST(TrueChoice, IsTheFirstProcedureThatIsNotTheSource)
{
    // The result is an index into the list, not a procedure number: for source 2 it is 0, the
    // entry of procedure 5. For the global source the second entry is expected. TARGET_NONE does
    // not count as another procedure, so a list without one falls back to 0.
    const std::vector<ComboEntry> entries = {{"5", 5}, {"2", 2}, {"7", 7}, {"无效", TARGET_NONE}};
    EXPECT_EQ(GetTrueChoiceIndex(entries, 2), 0);
    EXPECT_EQ(GetTrueChoiceIndex(entries, 5), 1);
    EXPECT_EQ(GetTrueChoiceIndex(entries, SOURCE_GLOBAL), 1);
    const std::vector<ComboEntry> single = {{"2", 2}, {"无效", TARGET_NONE}};
    EXPECT_EQ(GetTrueChoiceIndex(single, 2), 0) << "no other procedure: the first choice as before";
    const std::vector<ComboEntry> none = {{"无效", TARGET_NONE}};
    EXPECT_EQ(GetTrueChoiceIndex(none, SOURCE_GLOBAL), 0);
}

}  // namespace
