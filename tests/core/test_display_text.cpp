/*
 * Checks the text shown for tokens, expressions and stored records. Token texts are joined into
 * the text of an expression, with register comments looked up in an optional table; records built
 * from such expressions then yield the ID, type, usage and content columns of the item list.
 * Strings are compared exactly, down to spaces and full-width signs, so a change to one token's
 * text can show up in the later tests as well.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "model/Expression.h"
#include "model/ItemText.h"
#include "model/Record.h"
#include "model/RegisterTable.h"

namespace {

// Copies the bits instead of converting the number, as an FP32 token carries its float in the
// integer nValue.
uint32_t FloatBits(float f)
{
    uint32_t v;
    std::memcpy(&v, &f, sizeof v);
    return v;
}

CExpression Make(int bStatement, const std::vector<Token>& tokens)
{
    CExpression e(bStatement);
    // A refused token is reported with its kind but the loop goes on, so later failures may follow
    // from the first.
    for (const Token& t : tokens) EXPECT_EQ(e.AddToken(t.nKind, t.nValue), 1) << t.nKind;
    return e;
}

TEST(DisplayText, TokenTexts)
{
    struct Case {
        Token token;
        int bStatement;
        const char* text;
    };
    // Sixteen-bit kinds use the low half of the value: FFFFFFFF and 0000FFFF both give -1 as S16,
    // and register 1ABCD shows as 0xABCD. The logic operators are words with bStatement 0 and
    // symbols with 1; an unknown kind yields a marker text.
    const std::vector<Case> cases = {
        {{TK_S16, 0xFFFFFFFF}, 0, "-1"},
        {{TK_S16, 0x0000FFFF}, 0, "-1"},
        {{TK_U16, 0xFFFFFFFF}, 0, "65535"},
        {{TK_U16, 0x0000FFFF}, 0, "65535"},
        {{TK_S32, static_cast<uint32_t>(-5)}, 0, "-5l"},
        {{TK_U32, 300}, 0, "300l"},
        {{TK_U32, 4294967295u}, 0, "4294967295l"},
        {{TK_FP32, FloatBits(1.5f)}, 0, "1.500000f"},
        {{TK_FP32, FloatBits(0.1f)}, 0, "0.100000f"},
        {{TK_REG_U16, 0x20}, 0, "REG[U16,0x0020]"},
        {{TK_REG_FP32, 0x1ABCD}, 0, "REG[FP32,0xABCD]"},
        {{TK_ADD, 0}, 0, "＋"},
        {{TK_SUB, 0}, 0, "－"},
        {{TK_MUL, 0}, 0, "×"},
        {{TK_DIV, 0}, 0, "／"},
        {{TK_AND, 0}, 0, " AND "},
        {{TK_AND, 0}, 1, " & "},
        {{TK_OR, 0}, 0, " OR "},
        {{TK_OR, 0}, 1, " | "},
        {{TK_NOT, 0}, 0, "NOT "},
        {{TK_NOT, 0}, 1, " ~ "},
        {{TK_XOR, 0}, 0, " XOR "},
        {{TK_XOR, 0}, 1, " ^ "},
        {{TK_LPAREN, 0}, 1, "（"},
        {{TK_RPAREN, 0}, 1, "）"},
        {{TK_LT, 0}, 0, "＜"},
        {{TK_GT, 0}, 0, "＞"},
        {{TK_EQ, 0}, 1, "＝"},
        {{TK_LE, 0}, 0, "≤"},
        {{TK_GE, 0}, 0, "≥"},
        {{TK_NE, 0}, 0, "≠"},
        {{TK_CALL, 130}, 1, "CALL 130"},
        {{TK_GOTO, 5}, 1, "GOTO 5"},
        {{77, 0}, 0, "<\t错误操作符>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetTokenText(c.token, c.bStatement, nullptr), c.text) << c.token.nKind;
    }
}

TEST(DisplayText, ExpressionsAndRegisterComments)
{
    CRegisterTable table;
    EXPECT_EQ(CExpression().GetText(&table), "");

    CExpression cond = Make(0, {{TK_REG_U16, 0x20}, {TK_AND, 0}, {TK_NOT, 0}, {TK_REG_S16, 0x21}});
    EXPECT_EQ(cond.GetText(&table), "REG[U16,0x0020] AND NOT REG[S16,0x0021]");
    EXPECT_EQ(cond.GetText(nullptr), "REG[U16,0x0020] AND NOT REG[S16,0x0021]");

    CExpression stmt = Make(
        1, {{TK_REG_U16, 0x20}, {TK_EQ, 0}, {TK_NOT, 0}, {TK_S16, 1}, {TK_AND, 0}, {TK_NOT, 0}, {TK_S16, 2}});
    // The two spaces before the second tilde come from joining " & " and " ~ " unchanged.
    EXPECT_EQ(stmt.GetText(nullptr), "REG[U16,0x0020]＝ ~ 1 &  ~ 2");

    table.Append({0x10, 4, "A", "first"});
    table.Append({0x12, 1, "B", "second"});
    table.Append({0x20, 1, "E", ""});
    CExpression regs = Make(0, {{TK_REG_S16, 0x12}, {TK_ADD, 0}, {TK_REG_U16, 0x20}});
    // Address 0x12 takes the comment of the entry at 0x10, which was appended first, not that of
    // its own entry. The empty comment of 0x20 still leaves the space before the bracket.
    EXPECT_EQ(regs.GetText(&table), "REG[S16,0x0012 first]＋REG[U16,0x0020 ]");
}

Record ConditionRecord(uint8_t id, uint8_t source, uint8_t t, uint8_t f, const CExpression& e)
{
    auto rec = BuildConditionRecord(id, source, t, f, e);
    EXPECT_TRUE(rec);
    return *rec;
}

TEST(ItemListTexts, UsageAndContentColumns)
{
    const CExpression gt = Make(0, {{TK_REG_U16, 0x10}, {TK_GT, 0}, {TK_U16, 100}});
    struct Case {
        uint8_t source, t, f;
        const char* usage;
    };
    // Targets 255 and 127 have no number to show: as FALSE they are left out, as TRUE they become
    // "-". A global source (255) shows its TRUE target alone, so {255, 5, 6} loses the 6.
    const std::vector<Case> cases = {
        {1, 2, 255, "1→2"},   {255, 5, 6, "全局→5"}, {127, 255, 4, "函数→-/4"},
        {3, 127, 255, "3→-"}, {3, 4, 5, "3→4/5"},    {0, 1, 127, "0→1"},
    };
    for (const Case& c : cases) {
        const ItemTexts texts = GetItemTexts(ConditionRecord(128, c.source, c.t, c.f, gt), nullptr);
        EXPECT_EQ(texts.strId, "128");
        EXPECT_EQ(texts.strType, "条件");
        EXPECT_EQ(texts.strUsage, c.usage);
        EXPECT_EQ(texts.strContent, "REG[U16,0x0010]＞100");
    }

    CRegisterTable table;
    table.Append({0x10, 1, "SPEED", "motor speed"});
    EXPECT_EQ(GetItemTexts(ConditionRecord(254, 1, 2, 255, gt), &table).strContent,
              "REG[U16,0x0010 motor speed]＞100");
    EXPECT_EQ(GetItemTexts(ConditionRecord(254, 1, 2, 255, gt), &table).strId, "254");
}

TEST(ItemListTexts, Procedures)
{
    const CExpression call = Make(1, {{TK_CALL, 5}});
    const CExpression assign = Make(1, {{TK_REG_S16, 1}, {TK_EQ, 0}, {TK_S16, 2}});
    const char* modes[] = {"条件单次", "条件常态", "常态执行", "单次执行", "单次执行"};
    for (int mode = 0; mode < 5; ++mode) {
        // The fifth round passes mode 7, outside 0 to 3, and expects the same text as mode 3.
        auto rec = BuildProcedureRecord(1, mode == 4 ? 7 : mode, {&call});
        const ItemTexts texts = GetItemTexts(*rec, nullptr);
        EXPECT_EQ(texts.strId, "1");
        EXPECT_EQ(texts.strType, "过程");
        EXPECT_EQ(texts.strUsage, modes[mode]);
        EXPECT_EQ(texts.strContent, "CALL 5;");
    }
    auto two = BuildProcedureRecord(126, 0, {&assign, &call});
    EXPECT_EQ(GetItemTexts(*two, nullptr).strContent, "REG[S16,0x0001]＝2;CALL 5;");
    EXPECT_EQ(GetItemTexts(*two, nullptr).strId, "126");
    auto none = BuildProcedureRecord(0, 2, {});
    EXPECT_EQ(GetItemTexts(*none, nullptr).strContent, "");
}

}  // namespace
