// Decoding offers every token to the grammar test as AddToken does: the
// tokens kept, and the state the expression is left in, must be exactly
// those of the scan rules applied token by token.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "model/Expression.h"

namespace {

struct Decoded {
    std::vector<Token> tokens;
    CExpression::ScanState state;
};

int ValueBytes(int kind)
{
    if (kind == TK_S16 || kind == TK_U16 || IsRegisterKind(kind))
        return 2;
    if (kind == TK_S32 || kind == TK_U32 || kind == TK_FP32)
        return 4;
    if (IsOperatorKind(kind))
        return 0;
    if (IsJumpKind(kind))
        return 1;
    return -1;
}

// The decoder by the rules alone: each token read, stepped from the state of
// the tokens kept so far, kept when the step raises no error and leaves the
// depth at 0 or more; an unknown kind or a cut-off token ends it.
Decoded Reference(const std::vector<uint8_t>& bytes, int bStatement)
{
    Decoded d;
    if (bytes.size() < 2 || bytes.size() != static_cast<size_t>(bytes[0]) + 1)
        return d;
    size_t at = 1;
    while (at < bytes.size()) {
        const int kind = bytes[at];
        const int n = ValueBytes(kind);
        if (n < 0 || at + 1 + static_cast<size_t>(n) > bytes.size())
            break;
        uint32_t value = 0;
        for (int i = n; i >= 1; --i) value = (value << 8) | bytes[at + static_cast<size_t>(i)];
        CExpression::ScanState next = d.state;
        CExpression::Step(next, kind, bStatement);
        if (!next.bError && next.nDepth >= 0) {
            d.tokens.push_back(Token{kind, value});
            d.state = next;
        }
        at += 1 + static_cast<size_t>(n);
    }
    return d;
}

// Mostly tokens the grammar knows, weighted so that long valid runs occur,
// with some unknown kinds and an occasional cut at the end.
std::vector<uint8_t> RandomStream(std::mt19937& rng)
{
    static const int kinds[] = {
        TK_S16, TK_U16, TK_S32, TK_U32, TK_FP32, TK_REG_S16, TK_REG_U16, TK_REG_S32, TK_REG_U32, TK_REG_FP32,
        TK_ADD, TK_SUB, TK_MUL, TK_DIV, TK_AND,  TK_OR,      TK_NOT,     TK_XOR,     TK_LPAREN,  TK_RPAREN,
        TK_LT,  TK_GT,  TK_EQ,  TK_LE,  TK_GE,   TK_NE,      TK_CALL,    TK_GOTO};
    std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof kinds / sizeof kinds[0]) - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> len(0, 60);
    std::vector<uint8_t> out{0};
    const int nTokens = len(rng);
    for (int i = 0; i < nTokens && out.size() < 250; ++i) {
        const int r = byte(rng);
        // A register then "=" now and then, so statements get past their start.
        if (r < 20 && i == 0) {
            out.push_back(static_cast<uint8_t>(TK_REG_U16));
            out.push_back(static_cast<uint8_t>(byte(rng)));
            out.push_back(0);
            out.push_back(static_cast<uint8_t>(TK_EQ));
            continue;
        }
        const int kind = r < 8 ? byte(rng) : kinds[pick(rng)];
        out.push_back(static_cast<uint8_t>(kind));
        const int n = ValueBytes(kind) < 0 ? 0 : ValueBytes(kind);
        for (int k = 0; k < n; ++k) out.push_back(static_cast<uint8_t>(byte(rng)));
    }
    if (out.size() > 2 && byte(rng) < 16)
        out.pop_back();  // a token cut off
    out[0] = static_cast<uint8_t>(out.size() - 1);
    return out;
}

void ExpectSameState(const CExpression& e, const Decoded& ref, int bStatement)
{
    // The state shows in what the tests give and in which next token stays.
    for (int bComplete = 0; bComplete < 2; ++bComplete) {
        const bool bRefValid =
            !ref.state.bError && (ref.tokens.empty() || ref.state.nDepth >= 0) &&
            (!bComplete ||
             (bStatement ? (ref.state.bJump ||
                            (ref.tokens.size() >= 3 && ref.state.nDepth == 0 && !ref.state.bExpectOperand))
                         : (!ref.tokens.empty() && ref.state.nDepth == 0 && !ref.state.bExpectOperand)));
        EXPECT_EQ(e.IsValid(bComplete), bRefValid ? 1 : 0) << "complete " << bComplete;
    }
    for (int kind : std::vector<int>{TK_REG_S16, TK_S16, TK_EQ, TK_ADD, TK_NOT, TK_LPAREN, TK_RPAREN, TK_LT,
                                     TK_CALL, 5, 300}) {
        CExpression probe = e;
        CExpression::ScanState next = ref.state;
        CExpression::Step(next, kind, bStatement);
        const int nExpected = (!next.bError && next.nDepth >= 0) ? 1 : 0;
        EXPECT_EQ(probe.AddToken(kind, 1), nExpected) << "next kind " << kind;
    }
}

TEST(UnpackGrammar, RandomStreamsKeepWhatTheRulesKeep)
{
    std::mt19937 rng(4242);
    for (int round = 0; round < 20000; ++round) {
        const std::vector<uint8_t> bytes = RandomStream(rng);
        for (int bStatement = 0; bStatement < 2; ++bStatement) {
            const Decoded ref = Reference(bytes, bStatement);
            CExpression e(bStatement);
            e.Unpack(bytes.data(), static_cast<int>(bytes.size()));
            ASSERT_EQ(e.GetTokens(), ref.tokens) << "round " << round << " style " << bStatement;
            ExpectSameState(e, ref, bStatement);

            // Token by token through AddToken gives the same.
            CExpression byToken(bStatement);
            for (const Token& t : ref.tokens) ASSERT_EQ(byToken.AddToken(t.nKind, t.nValue), 1);
            ASSERT_EQ(byToken.GetTokens(), ref.tokens);
            if (HasFailure())
                return;
        }
    }
}

TEST(UnpackGrammar, ReusedExpressionStartsAfresh)
{
    // One expression decoding one record after another, as the list and the
    // translator do, in both styles by turns.
    std::mt19937 rng(99);
    CExpression e;
    for (int round = 0; round < 2000; ++round) {
        const std::vector<uint8_t> bytes = RandomStream(rng);
        const int bStatement = round % 3 == 0 ? 0 : 1;
        e.m_bStatementStyle = bStatement;
        e.Unpack(bytes.data(), static_cast<int>(bytes.size()));
        const Decoded ref = Reference(bytes, bStatement);
        ASSERT_EQ(e.GetTokens(), ref.tokens) << "round " << round;
        ExpectSameState(e, ref, bStatement);
        if (HasFailure())
            return;
    }
}

TEST(UnpackGrammar, StyleChangedAfterDecodingIsRescanned)
{
    // Decoded as a statement, then taken as a condition and back: the tests
    // follow the style in force, not the one the tokens were decoded in.
    const std::vector<uint8_t> bytes = {7, TK_REG_U16, 0x10, 0, TK_EQ, TK_S16, 1, 0};
    CExpression e(1);
    e.Unpack(bytes.data(), static_cast<int>(bytes.size()));
    ASSERT_EQ(e.GetTokenCount(), 3);
    EXPECT_EQ(e.IsValid(1), 1);
    e.m_bStatementStyle = 0;
    EXPECT_EQ(e.IsValid(1), 1);  // register = literal is a complete condition too
    EXPECT_EQ(e.AddToken(TK_LT, 0), 1);
    e.m_bStatementStyle = 1;
    EXPECT_EQ(e.IsValid(0), 0);
    EXPECT_EQ(e.AddToken(TK_S16, 1), 0);
}

}  // namespace
