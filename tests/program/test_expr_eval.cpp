// The one evaluator of expressions: what folds, what faults, what its
// leaves read.

#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "../translate/translate_test_support.h"
#include "program/ExprEval.h"

using namespace tavrin_test;

namespace {

// Registers by address (their bits), and g_nCurProcID.
class CTableReader final : public CExprLeafReader {
public:
    std::map<uint16_t, uint32_t> bits;
    int32_t nCur = -1;

    // The register type is ignored and the stored bits go out unextended, so sign and width are
    // left to the evaluator: 0xFFFF must become -1 through TK_REG_S16 and 65535 through
    // TK_REG_U16. An address that is not in the map reads as 0, which the tests use for register
    // 4.
    bool ReadRegister(ScalarType, uint16_t wAddress, uint32_t* pBits) const override
    {
        const auto it = bits.find(wAddress);
        *pBits = it == bits.end() ? 0 : it->second;
        return true;
    }
    bool ReadCurrentProcedure(int32_t* pId) const override
    {
        *pId = nCur;
        return true;
    }
};

// "value V", "fault TEXT" or "no value".
std::string Evaluate(const std::vector<Token>& tokens, bool bStatement, const CExprLeafReader& reader)
{
    ExprTree tree;
    std::string error;
    // A parse failure gets a prefix that no expected text has, so it shows up as a mismatch
    // together with the parser's reason.
    if (!ParseExpression(tokens.data(), tokens.size(), bStatement, tree, &error))
        return "refused: " + error;
    int64_t v = 0;
    const char* pszFault = nullptr;
    switch (EvaluateExpression(tree, reader, &v, &pszFault)) {
    case EVAL_VALUE: return "value " + std::to_string(v);
    // Relies on pszFault being set with EVAL_FAULT, because adding a null pointer to a std::string
    // is undefined.
    case EVAL_FAULT: return std::string("fault ") + pszFault;
    default: return "no value";
    }
}

}  // namespace

// CNoLeafReader supplies no register, so a result exists only where no leaf has to be read: 1 ||
// register gives 1 because the right side is skipped, while 2 + register has no value.
TEST(ExprEval, FoldingRefusesLeavesAndFaults)
{
    // bStatement decides how a token is read: TK_AND and TK_NOT are & and ~ in a statement, && and
    // ! in a condition. The two divisions by -1 differ in width: 0x7FFFFFFF + 1 wraps to the int
    // -2147483648, whose quotient 2147483648 does not fit, while the literal 0x80000000 is a long
    // long and has room for it. -0.0f has a nonzero bit pattern yet equals zero, so ! must test
    // the number and not the bits.
    const struct {
        const char* pszWhat;
        bool bStatement;
        std::vector<Token> tokens;
        const char* pszExpected;
    } cases[] = {
        {"literals fold", true, {T(TK_S16, 2), T(TK_MUL), T(TK_S16, 3), T(TK_ADD), T(TK_S16, 1)}, "value 7"},
        {"a register has no value", true, {T(TK_S16, 2), T(TK_ADD), T(TK_REG_S16, 5)}, "no value"},
        {"division by zero", true, {T(TK_S16, 1), T(TK_DIV), T(TK_S16, 0)}, "fault 整数除以零"},
        {"int INT_MIN / -1",
         true,
         {T(TK_LPAREN), T(TK_S32, 0x7FFFFFFF), T(TK_ADD), T(TK_S16, 1), T(TK_RPAREN), T(TK_DIV),
          T(TK_S16, 0xFFFF)},
         "fault 整数除法溢出"},
        {"long long -2147483648 / -1 does not overflow",
         true,
         {T(TK_S32, 0x80000000u), T(TK_DIV), T(TK_S16, 0xFFFF)},
         "value 2147483648"},
        {"&& leaves its right side alone",
         false,
         {T(TK_S16, 0), T(TK_AND), T(TK_S16, 1), T(TK_DIV), T(TK_S16, 0)},
         "value 0"},
        {"|| evaluates its right side",
         false,
         {T(TK_S16, 0), T(TK_OR), T(TK_S16, 1), T(TK_DIV), T(TK_S16, 0)},
         "fault 整数除以零"},
        {"|| stops at a true left side", false, {T(TK_S16, 1), T(TK_OR), T(TK_REG_S16, 5)}, "value 1"},
        {"the first fault counts",
         true,
         {T(TK_S16, 1), T(TK_DIV), T(TK_S16, 0), T(TK_ADD), T(TK_LPAREN), T(TK_S32, 0x7FFFFFFF), T(TK_ADD),
          T(TK_S16, 1), T(TK_RPAREN), T(TK_DIV), T(TK_S16, 0xFFFF)},
         "fault 整数除以零"},
        {"a float comparison gives an int",
         false,
         {T(TK_FP32, 0x3F800000u), T(TK_LT), T(TK_S16, 2)},
         "value 1"},
        {"NaN is unequal to itself",
         false,
         {T(TK_FP32, 0x7FC00000u), T(TK_EQ), T(TK_FP32, 0x7FC00000u)},
         "value 0"},
        {"! of -0.0f", false, {T(TK_NOT), T(TK_FP32, 0x80000000u)}, "value 1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.pszExpected, Evaluate(c.tokens, c.bStatement, CNoLeafReader())) << c.pszWhat;
}

// Integer results come back as their C value, float results as raw bits: 1.5f * 2 is 3.0f, bits
// 0x40400000, which is 1077936128. In the mixed sum both 16-bit operands become int first, so
// 65535 + -1 is 65534.
TEST(ExprEval, LeavesReadRegistersAsCPromotesThem)
{
    CTableReader reader;
    reader.bits = {{1, 0xFFFF}, {2, 0xFFFFFFFFu}, {3, 0x3FC00000u}};
    const struct {
        std::vector<Token> tokens;
        const char* pszExpected;
    } cases[] = {
        {{T(TK_REG_S16, 1)}, "value -1"},
        {{T(TK_REG_U16, 1)}, "value 65535"},
        {{T(TK_REG_S32, 2)}, "value -1"},
        {{T(TK_REG_U32, 2)}, "value 4294967295"},
        {{T(TK_REG_FP32, 3), T(TK_MUL), T(TK_S16, 2)}, "value 1077936128"},  // 3.0f
        {{T(TK_REG_U16, 1), T(TK_ADD), T(TK_REG_S16, 1)}, "value 65534"},
        {{T(TK_REG_U32, 4), T(TK_SUB), T(TK_S16, 1)}, "value 4294967295"},  // unsigned long wraps
        {{T(TK_NOT), T(TK_REG_U32, 4)}, "value 4294967295"},
        {{T(TK_REG_U32, 2), T(TK_DIV), T(TK_S16, 0xFFFF)}, "value 1"},  // -1 converts to 0xFFFFFFFF
    };
    for (const auto& c : cases) EXPECT_EQ(c.pszExpected, Evaluate(c.tokens, true, reader)) << c.tokens.size();
}

TEST(ExprEval, CurrentProcedureIsALeafOfRowConditions)
{
    const std::vector<Token> tokens = {kCurrentProcToken, T(TK_EQ), T(TK_S16, 2), T(TK_AND),
                                       T(TK_REG_S16, 1),  T(TK_GT), T(TK_S16, 0)};
    ExprTree tree;
    ASSERT_TRUE(ParseRowCondition(tokens.data(), tokens.size(), tree, nullptr));
    int nLeaves = 0;
    for (const ExprNode& node : tree.listNodes) {
        if (node.nOp == XOP_CURRENT_PROC) {
            ++nLeaves;
            EXPECT_EQ(SCALAR_S32, node.type);
        }
    }
    EXPECT_EQ(1, nLeaves);
    CTableReader reader;
    reader.bits = {{1, 5}};
    // Register 1 holds 5, so the right half is true throughout and the result follows nCur == 2
    // alone.
    for (int32_t nCur : {-1, 2, 3}) {
        reader.nCur = nCur;
        // -7 is neither outcome of the condition, so EVAL_VALUE without a stored result would fail
        // below.
        int64_t v = -7;
        ASSERT_EQ(EVAL_VALUE, EvaluateExpression(tree, reader, &v, nullptr));
        EXPECT_EQ(nCur == 2 ? 1 : 0, v) << nCur;
    }
    // Without a run there is no current procedure: nothing folds.
    int64_t v = 0;
    EXPECT_EQ(EVAL_NO_VALUE, EvaluateExpression(tree, CNoLeafReader(), &v, nullptr));
    // A program's own expressions know no such word.
    ASSERT_TRUE(ParseExpression(tokens.data(), tokens.size(), false, tree, nullptr));
    // The tree still held the row condition's nodes, so this also requires the second parse to
    // replace them.
    for (const ExprNode& node : tree.listNodes) EXPECT_NE(XOP_CURRENT_PROC, node.nOp);
}

// The NaN rule, by the processor's instructions and written out in C: of
// two NaNs the left one's, one NaN kept, either made quiet; an invalid
// operation gives the default NaN; numbers as IEEE single precision.
TEST(ExprEval, FloatOperationsKeepTheLeftNan)
{
    using namespace exprarith;
    using Op = int64_t (*)(int64_t, int64_t);
    const struct {
        const char* pszName;
        Op pOp;
        Op pRule;
    } ops[] = {{"+", AddF32, RuleAddF32},
               {"-", SubF32, RuleSubF32},
               {"*", MulF32, RuleMulF32},
               {"/", DivF32, RuleDivF32}};
    // The patterns sit zero-extended in int64_t, so a sign-extended result would not compare
    // equal. A NaN is quiet when bit 0x00400000 is set; quieting kSignalling therefore turns
    // 0x7F800001 into 0x7FC00001.
    const int64_t kQuietL = 0xFFFE0000u, kQuietR = 0xFFFFFFFEu, kSignalling = 0x7F800001u, kTwo = 0x40000000u;
    // The first two rows swap the same quiet NaNs, so the answer must follow the operand's
    // position and not its bits.
    const struct {
        int64_t a, b;
        const char* pszOps;  // the operators the case is for
        int64_t nExpected;
    } cases[] = {
        {kQuietL, kQuietR, "+-*/", kQuietL},
        {kQuietR, kQuietL, "+-*/", kQuietR},
        {kSignalling, kQuietR, "+-*/", 0x7FC00001u},
        {kQuietR, kSignalling, "+-*/", kQuietR},
        {kTwo, kSignalling, "+-*/", 0x7FC00001u},
        {0xFF800001u, kTwo, "+-*/", 0xFFC00001u},
        {0x7F800000u, 0x7F800000u, "-", kDefaultNanBits},
        {0x7F800000u, 0xFF800000u, "+", kDefaultNanBits},
        {0x7F800000u, 0, "*", kDefaultNanBits},
        {0, 0, "/", kDefaultNanBits},
        {kTwo, kTwo, "+", 0x40800000u},
        {kTwo, kTwo, "/", 0x3F800000u},
    };
    for (const auto& c : cases) {
        for (const auto& op : ops) {
            // pszName is a single character, so the substring search asks whether the row lists
            // this operator: infinity - infinity is invalid, for example, but infinity + infinity
            // is not.
            if (!std::strstr(c.pszOps, op.pszName))
                continue;
            EXPECT_EQ(c.nExpected, op.pOp(c.a, c.b)) << c.a << " " << op.pszName << " " << c.b;
            EXPECT_EQ(c.nExpected, op.pRule(c.a, c.b))
                << c.a << " " << op.pszName << " " << c.b << " by the rule";
        }
    }
}
