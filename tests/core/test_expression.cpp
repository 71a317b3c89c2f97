/*
 * Checks the token list that CExpression builds, first as a grammar and then as packed bytes.
 * AddToken decides token by token what may stay, so the grammar tests offer sequences and look at
 * the count, at IsValid and at the list after a refusal. The packing tests compare the exact bytes
 * from Pack, then give bytes to Unpack, which holds them to the same grammar. The constructor
 * argument picks the style, 0 for a condition and 1 for a statement, and a stream read in the
 * wrong style can lose tokens.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "model/Expression.h"

namespace {

// One row of the grammar table. Offering goes on after a refusal, so nAccepted is not the place of
// the first refusal. In "stmt second eq" five tokens are offered: the second = is refused, the
// literal after it is refused too because it would follow an operand, and 3 stay.
struct GrammarCase {
    const char* name;
    int bStatement;
    std::vector<int32_t> kinds;  // offered one by one with AddToken
    size_t nAccepted;            // tokens that must stay
    bool bComplete;              // complete test on what stayed
};

constexpr int32_t R = TK_REG_U16;
constexpr int32_t L = TK_S16;

// A condition is complete when it ends on an operand with its parentheses closed; there = is a
// comparison and may repeat. A statement is a register, one = and an expression without
// comparisons, or a single call or goto that nothing may follow.
std::vector<GrammarCase> GrammarCases()
{
    return {
        // condition style
        {"cond empty", 0, {}, 0, false},
        {"cond single register", 0, {R}, 1, true},
        {"cond single literal", 0, {L}, 1, true},
        {"cond not not register", 0, {TK_NOT, TK_NOT, R}, 3, true},
        {"cond register then not", 0, {R, TK_NOT}, 1, true},
        {"cond empty parens", 0, {TK_LPAREN, TK_RPAREN}, 1, false},
        {"cond register then close", 0, {R, TK_RPAREN}, 1, true},
        {"cond infix first", 0, {TK_ADD}, 0, false},
        {"cond call refused", 0, {TK_CALL}, 0, false},
        {"cond goto after operand", 0, {R, TK_GOTO}, 1, true},
        {"cond comparison chain", 0, {R, TK_LT, R, TK_LT, L}, 5, true},
        {"cond trailing infix", 0, {R, TK_GT}, 2, false},
        {"cond open depth", 0, {TK_LPAREN, R, TK_GT, L}, 4, false},
        {"cond balanced", 0, {TK_LPAREN, R, TK_GT, L, TK_RPAREN, TK_AND, TK_NOT, R}, 8, true},
        {"cond two operands", 0, {R, L}, 1, true},
        {"cond equality", 0, {R, TK_EQ, L, TK_EQ, L}, 5, true},
        {"cond xor infix", 0, {R, TK_XOR, L}, 3, true},
        {"cond unknown kind 5", 0, {5}, 0, false},
        {"cond unknown kind 69", 0, {69}, 0, false},
        {"cond unknown kind 144", 0, {144}, 0, false},
        // statement style
        {"stmt empty", 1, {}, 0, false},
        {"stmt register alone", 1, {R}, 1, false},
        {"stmt assignment", 1, {R, TK_EQ, L}, 3, true},
        {"stmt literal first", 1, {L}, 0, false},
        {"stmt not first", 1, {TK_NOT}, 0, false},
        {"stmt paren first", 1, {TK_LPAREN}, 0, false},
        {"stmt register then add", 1, {R, TK_ADD}, 1, false},
        {"stmt register then literal", 1, {R, L}, 1, false},
        {"stmt second eq", 1, {R, TK_EQ, L, TK_EQ, L}, 3, true},
        {"stmt eq after eq", 1, {R, TK_EQ, TK_EQ}, 2, false},
        {"stmt comparison refused", 1, {R, TK_EQ, L, TK_LT, L}, 3, true},
        {"stmt open depth", 1, {R, TK_EQ, TK_LPAREN, L}, 4, false},
        {"stmt full", 1, {R, TK_EQ, TK_NOT, TK_LPAREN, R, TK_ADD, L, TK_RPAREN, TK_XOR, L}, 10, true},
        {"stmt call alone", 1, {TK_CALL}, 1, true},
        {"stmt goto alone", 1, {TK_GOTO}, 1, true},
        {"stmt after call", 1, {TK_CALL, TK_EQ}, 1, true},
        {"stmt after goto", 1, {TK_GOTO, R}, 1, true},
        {"stmt jump after eq", 1, {R, TK_EQ, TK_CALL}, 2, false},
        {"stmt jump after operand", 1, {R, TK_EQ, L, TK_GOTO}, 3, true},
        {"stmt jump second", 1, {R, TK_CALL}, 1, false},
        {"stmt unknown kind 5", 1, {5}, 0, false},
        {"stmt unknown kind 144", 1, {R, TK_EQ, 144}, 2, false},
    };
}

TEST(ExpressionGrammar, TableOfCases)
{
    for (const GrammarCase& c : GrammarCases()) {
        SCOPED_TRACE(c.name);
        CExpression e(c.bStatement);
        size_t nOffered = 0;
        for (int32_t k : c.kinds) {
            const int before = e.GetTokenCount();
            const int ok = e.AddToken(k, 7);
            ++nOffered;
            EXPECT_EQ(e.GetTokenCount(), before + ok);
            EXPECT_TRUE(ok == 0 || ok == 1);
        }
        EXPECT_EQ(static_cast<size_t>(e.GetTokenCount()), c.nAccepted);
        // IsValid(1) asks for a finished expression, IsValid(0) only for a possible beginning. An
        // empty list fails the first and passes the second.
        EXPECT_EQ(e.IsValid(1), c.bComplete ? 1 : 0);
        EXPECT_EQ(e.IsValid(0), 1);  // what stayed is always a valid beginning
    }
}

// Whole token lists are compared, since a count would not show a changed kind or value. Removing
// from an empty list also returns 1, so that result does not tell whether a token was there.
TEST(ExpressionGrammar, RefusedTokenLeavesListAsItWas)
{
    CExpression e(1);
    ASSERT_EQ(e.AddToken(TK_REG_S16, 0x20), 1);
    ASSERT_EQ(e.AddToken(TK_EQ, 0), 1);
    const std::vector<Token> before = e.GetTokens();
    EXPECT_EQ(e.AddToken(TK_EQ, 0), 0);
    EXPECT_EQ(e.GetTokens(), before);

    CExpression empty;
    EXPECT_EQ(empty.RemoveLastToken(), 1);
    EXPECT_EQ(empty.GetTokenCount(), 0);
    EXPECT_EQ(e.RemoveLastToken(), 1);
    EXPECT_EQ(e.GetTokenCount(), 1);
    EXPECT_EQ(e.RemoveAllTokens(), 1);
    EXPECT_EQ(e.GetTokenCount(), 0);
}

// Cuts the buffer to the size Pack returns, so that it compares as a whole with the expected
// bytes. A negative return becomes an empty vector, which differs from the single zero byte of an
// empty expression.
std::vector<uint8_t> PackAll(const CExpression& e, int nCapacity)
{
    std::vector<uint8_t> buf(static_cast<size_t>(nCapacity) + 8, 0xEE);
    const int n = e.Pack(buf.data(), nCapacity);
    if (n < 0)
        return {};
    buf.resize(static_cast<size_t>(n));
    return buf;
}

TEST(ExpressionPack, WorkedExamples)
{
    CExpression s(1);
    ASSERT_EQ(s.AddToken(TK_REG_U16, 0x20), 1);
    ASSERT_EQ(s.AddToken(TK_EQ, 0), 1);
    ASSERT_EQ(s.AddToken(TK_S16, static_cast<uint32_t>(-2)), 1);
    ASSERT_EQ(s.AddToken(TK_ADD, 0), 1);
    ASSERT_EQ(s.AddToken(TK_U32, 300), 1);
    // The prefix counts the bytes after itself: 3 for the register, 1 for =, 3 for the S16, 1 for
    // + and 5 for the U32 give 13, or 0x0D. Values are little-endian, so -2 becomes FE FF and 300,
    // which is 0x012C, becomes 2C 01 00 00.
    EXPECT_EQ(PackAll(s, 254), (std::vector<uint8_t>{0x0D, 0x41, 0x20, 0x00, 0x8C, 0x00, 0xFE, 0xFF, 0x80,
                                                     0x03, 0x2C, 0x01, 0x00, 0x00}));

    CExpression call(1);
    ASSERT_EQ(call.AddToken(TK_CALL, 130), 1);
    EXPECT_EQ(PackAll(call, 254), (std::vector<uint8_t>{0x02, 0xA0, 0x82}));

    CExpression empty;
    EXPECT_EQ(PackAll(empty, 252), (std::vector<uint8_t>{0x00}));
    CExpression back;
    const uint8_t zero = 0;
    back.Unpack(&zero, 1);
    EXPECT_EQ(back.GetTokenCount(), 0);
}

TEST(ExpressionPack, TwoBytePrefixAboveCapacity256)
{
    CExpression e;
    ASSERT_EQ(e.AddToken(TK_U32, 0x01020304), 1);
    // Here the prefix is a 16-bit little-endian number that leaves out its own two bytes: one kind
    // byte and four value bytes make 5.
    EXPECT_EQ(PackAll(e, 300), (std::vector<uint8_t>{0x05, 0x00, 0x03, 0x04, 0x03, 0x02, 0x01}));
}

// A statement whose packed form takes exactly nBytes: register, =, some NOTs,
// then S16 literals joined by +.
CExpression StatementOfPackedSize(int nBytes)
{
    CExpression e(1);
    e.AddToken(TK_REG_S16, 1);
    e.AddToken(TK_EQ, 0);
    // The 5 bytes are prefix, register and =, the 3 are the first literal, so nBytes must be at
    // least 8. Each + with its literal adds 4 bytes and the NOTs fill the remainder: for 254 the
    // rest is 246, which gives 2 NOTs and 61 pairs.
    const int nRest = nBytes - 5 - 3;
    for (int i = 0; i < nRest % 4; ++i) e.AddToken(TK_NOT, 0);
    e.AddToken(TK_S16, 1);
    for (int i = 0; i < nRest / 4; ++i) {
        e.AddToken(TK_ADD, 0);
        e.AddToken(TK_S16, 1);
    }
    return e;
}

TEST(ExpressionPack, CapacityBoundary)
{
    for (int nBytes : {254, 255}) {
        CExpression e = StatementOfPackedSize(nBytes);
        ASSERT_EQ(e.IsValid(1), 1);
        ASSERT_EQ(e.GetPackedSize(254), nBytes);
        std::vector<uint8_t> buf(260, 0xEE);
        const int n = e.Pack(buf.data(), 254);
        if (nBytes <= 254) {
            EXPECT_EQ(n, nBytes);
        } else {
            EXPECT_EQ(n, -1);
            EXPECT_EQ(buf, std::vector<uint8_t>(260, 0xEE));  // destination untouched
        }
    }
}

TEST(ExpressionUnpack, ValueWidths)
{
    CExpression e;
    e.AddToken(TK_S16, 0xFFFFFFFF);
    e.AddToken(TK_ADD, 0);
    e.AddToken(TK_U16, 65535);
    e.AddToken(TK_ADD, 0);
    e.AddToken(TK_FP32, 0x3DCCCCCD);
    e.AddToken(TK_ADD, 0);
    e.AddToken(TK_REG_S32, 0x12345);
    e.AddToken(TK_ADD, 0);
    e.AddToken(TK_U32, 0xDEADBEEF);
    std::vector<uint8_t> bytes = PackAll(e, 252);
    CExpression back;
    back.Unpack(bytes.data(), static_cast<int>(bytes.size()));
    ASSERT_EQ(back.GetTokenCount(), 9);
    // A 16-bit value comes back zero-extended, even for the signed kind, so 0xFFFFFFFF returns as
    // 0xFFFF. Registers keep two bytes as well, and jumps only one.
    EXPECT_EQ(back.GetTokens()[0].nValue, 0x0000FFFFu);
    EXPECT_EQ(back.GetTokens()[2].nValue, 65535u);
    EXPECT_EQ(back.GetTokens()[4].nValue, 0x3DCCCCCDu);
    EXPECT_EQ(back.GetTokens()[6].nValue, 0x2345u);
    EXPECT_EQ(back.GetTokens()[8].nValue, 0xDEADBEEFu);

    CExpression jump(1);
    jump.AddToken(TK_GOTO, 0x1FF);
    bytes = PackAll(jump, 254);
    CExpression jumpBack(1);
    jumpBack.Unpack(bytes.data(), static_cast<int>(bytes.size()));
    ASSERT_EQ(jumpBack.GetTokenCount(), 1);
    EXPECT_EQ(jumpBack.GetTokens()[0].nValue, 0xFFu);
}

TEST(ExpressionUnpack, RefusedAndHostileStreams)
{
    struct Case {
        const char* name;
        int bStatement;
        std::vector<uint8_t> bytes;
        int nLength;
        size_t nTokens;
    };
    // A stream is read only if nLength equals the prefix plus 1. An unknown kind ends the reading:
    // 0x8B after 0x55 is not added, though it could follow the register. A known token that breaks
    // the grammar is just left out: 0x89 is dropped and 0x8B still joins the list.
    const std::vector<Case> cases = {
        {"length differs from prefix", 0, {0x07, 0x41, 0x10, 0x00, 0x8B, 0x01, 0x64, 0x00}, 5, 0},
        {"length below 2", 0, {0x00}, 1, 0},
        {"statement stream into condition drops call", 0, {0x02, 0xA0, 0x05}, 3, 0},
        {"unknown kind stops", 0, {0x05, 0x41, 0x10, 0x00, 0x55, 0x8B}, 6, 1},
        {"cut-off value stops", 0, {0x05, 0x41, 0x10, 0x00, 0x8B, 0x03}, 6, 2},
        {"grammar drops and goes on", 0, {0x05, 0x41, 0x10, 0x00, 0x89, 0x8B}, 6, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CExpression e(c.bStatement);
        e.AddToken(TK_S16, 1);  // Unpack empties first
        e.Unpack(c.bytes.data(), c.nLength);
        EXPECT_EQ(static_cast<size_t>(e.GetTokenCount()), c.nTokens);
    }
}

// Random walks over the grammar: what AddToken keeps must pack and unpack to
// the same tokens, in both styles.
TEST(ExpressionPack, RandomRoundTrip)
{
    std::mt19937 rng(12345);
    const std::vector<int32_t> kinds = {
        TK_S16, TK_U16, TK_S32, TK_U32, TK_FP32, TK_REG_S16, TK_REG_U16, TK_REG_S32, TK_REG_U32, TK_REG_FP32,
        TK_ADD, TK_SUB, TK_MUL, TK_DIV, TK_AND,  TK_OR,      TK_NOT,     TK_XOR,     TK_LPAREN,  TK_RPAREN,
        TK_LT,  TK_GT,  TK_EQ,  TK_LE,  TK_GE,   TK_NE,      TK_CALL,    TK_GOTO};
    for (int round = 0; round < 2000; ++round) {
        const int bStatement = round % 2;
        CExpression e(bStatement);
        const int nTries = static_cast<int>(rng() % 120);
        for (int i = 0; i < nTries; ++i) {
            const int32_t k = kinds[rng() % kinds.size()];
            uint32_t v = static_cast<uint32_t>(rng());
            // Values are cut to the width that packing keeps, and operators get 0 because they
            // carry no value bytes. Otherwise the final comparison would fail on bits that the
            // format does not store.
            if (k == TK_S16 || k == TK_U16 || IsRegisterKind(k))
                v &= 0xFFFF;
            if (IsJumpKind(k))
                v &= 0xFF;
            if (IsOperatorKind(k))
                v = 0;
            e.AddToken(k, v);
        }
        std::vector<uint8_t> buf(1024);
        const int n = e.Pack(buf.data(), 1000);
        ASSERT_GT(n, 0);
        // n includes the 2-byte prefix, so n - 1 is the size with a 1-byte prefix. At the limit of
        // 256 that prefix holds 255, the largest count a byte can take.
        if (n - 1 > 256)
            continue;  // one-byte prefix form only
        ASSERT_EQ(buf[0] | (buf[1] << 8), n - 2);
        CExpression back(bStatement);
        std::vector<uint8_t> one(256);
        ASSERT_EQ(e.Pack(one.data(), 256), n - 1);
        back.Unpack(one.data(), one[0] + 1);
        ASSERT_EQ(back.GetTokens(), e.GetTokens()) << "round " << round;
    }
}

}  // namespace
