// The pass loop and the machine code against the one evaluator of
// expressions (program/ExprEval.h), on random statements and conditions:
// every value, every fault and its message as the evaluator gives them.

#include <gtest/gtest.h>

#include <random>

#include "../translate/translate_test_support.h"
#include "program/ExprEval.h"
#include "sim/Simulator.h"

using namespace tavrin_test;

namespace {

constexpr uint16_t kSourceBase = 0x0100;  // the registers expressions read
// A 32-bit read at the last source, 0x0105, also takes 0x0106. That is why the loops below fill
// kSources + 1 words.
constexpr int kSources = 6;
constexpr uint16_t kTargetBase = 0x0200;  // the registers statements write, two words each

// Lets the evaluator read its operands from a simulator's registers, so both sides start from the
// same values. It keeps a reference, so the simulator must outlive it. Both reads always succeed,
// and the tests assert that EVAL_NO_VALUE does not come back.
class CSimReader final : public CExprLeafReader {
public:
    explicit CSimReader(const CSimulator& sim) : m_sim(sim) {}
    bool ReadRegister(ScalarType type, uint16_t wAddress, uint32_t* pBits) const override
    {
        *pBits = GetRegisterWords(type) == 1 ? m_sim.ReadWord(wAddress) : m_sim.ReadLong(wAddress);
        return true;
    }
    bool ReadCurrentProcedure(int32_t* pId) const override
    {
        *pId = m_sim.GetCurrentProcId();
        return true;
    }

private:
    const CSimulator& m_sim;
};

// Expressions of every operator, literal and register type, nested a few
// deep; registers hold the values where C's rules have edges (0, -1, the
// least int, NaNs, infinities).
class CExpressionMaker {
public:
    explicit CExpressionMaker(uint32_t nSeed) : m_rng(nSeed) {}

    // Tokens the grammar and C both take.
    std::vector<Token> Make(bool bStatement, ExprTree& tree)
    {
        for (;;) {
            std::vector<Token> tokens;
            Add(tokens, bStatement, 3);
            CExpression expr(bStatement ? 1 : 0);
            bool bTaken = !bStatement || expr.AddToken(TK_REG_S16, 0);
            if (bStatement)
                bTaken = bTaken && expr.AddToken(TK_EQ, 0);
            // After the first refused token, the && keeps the rest from being added, and the loop
            // draws a new list.
            for (const Token& t : tokens) bTaken = bTaken && expr.AddToken(t.nKind, t.nValue);
            if (bTaken && expr.IsValid(1) &&
                ParseExpression(tokens.data(), tokens.size(), bStatement, tree, nullptr))
                return tokens;
        }
    }

    // Words also serve as halves of 32-bit values: 0x7F80 as the high half with 0 as the low one
    // reads as 0x7F800000, a float infinity.
    uint16_t Word()
    {
        static const uint16_t kWords[] = {0,      1,      2,      0xFFFF, 0x8000, 0x7FFF, 0x7FC0, 0xFFC0,
                                          0x7F80, 0xFF80, 0x3F80, 0x4120, 0xC2C8, 0x0001, 0xFFFE, 0x7FA0};
        return Chance(0.8) ? kWords[Below(16)] : static_cast<uint16_t>(m_rng());
    }

    int Below(int n) { return static_cast<int>(m_rng() % static_cast<uint32_t>(n)); }
    bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(m_rng) < p; }

private:
    Token Leaf()
    {
        if (Chance(0.55)) {
            // Adding a scalar type to TK_REG_S16 works only while the register tokens stand in the
            // same order as ScalarType. The statement test builds its targets the same way.
            const int nKind = TK_REG_S16 + Below(SCALAR_REGISTER_TYPES);
            return T(nKind, kSourceBase + static_cast<uint32_t>(Below(kSources)));
        }
        static const uint32_t k16[] = {0, 1, 2, 7, 0xFFFF, 0x8000, 0x7FFF};
        static const uint32_t k32[] = {0, 1, 3, 0xFFFFFFFFu, 0x80000000u, 0x7FFFFFFFu, 100000};
        static const uint32_t kFloat[] = {0,           0x3F800000u, 0xC0200000u, 0x7F800000u,
                                          0xFF800000u, 0x7FC00000u, 0x3F000000u};
        switch (Below(SCALAR_REGISTER_TYPES)) {
        case SCALAR_S16: return T(TK_S16, k16[Below(7)]);
        case SCALAR_U16: return T(TK_U16, k16[Below(7)]);
        case SCALAR_S32: return T(TK_S32, k32[Below(7)]);
        case SCALAR_U32: return T(TK_U32, k32[Below(7)]);
        default: return T(TK_FP32, kFloat[Below(7)]);
        }
    }

    // Unlike the maker for the C comparison, this one puts no limit on divisors, so a division by
    // zero may sit anywhere in an expression. Without parentheses the tokens may group differently
    // from this recursion. That does no harm, since the expected value comes from the tree parsed
    // from the same tokens.
    void Add(std::vector<Token>& out, bool bStatement, int nDepth)
    {
        if (nDepth == 0 || Chance(0.25)) {
            out.push_back(Leaf());
            return;
        }
        if (Chance(0.1)) {
            out.push_back(T(TK_NOT));  // ~ in a statement, ! in a condition
            out.push_back(T(TK_LPAREN));
            Add(out, bStatement, nDepth - 1);
            out.push_back(T(TK_RPAREN));
            return;
        }
        static const int32_t kStatementOps[] = {TK_ADD, TK_SUB, TK_MUL, TK_DIV, TK_AND, TK_OR, TK_XOR};
        static const int32_t kConditionOps[] = {TK_ADD, TK_SUB, TK_MUL, TK_DIV, TK_AND, TK_OR, TK_XOR,
                                                TK_LT,  TK_GT,  TK_LE,  TK_GE,  TK_EQ,  TK_NE};
        const int32_t nOp = bStatement ? kStatementOps[Below(7)] : kConditionOps[Below(13)];
        const bool bParens = Chance(0.4);
        if (bParens)
            out.push_back(T(TK_LPAREN));
        Add(out, bStatement, nDepth - 1);
        out.push_back(T(nOp));
        Add(out, bStatement, nDepth - 1);
        if (bParens)
            out.push_back(T(TK_RPAREN));
    }

    std::mt19937 m_rng;
};

// What a statement should do: its target's bits, or the fault it raises.
struct Expected {
    RegisterView target;
    uint32_t nBits = 0;
    const char* pszFault = nullptr;
};

TEST(SimAgainstEvaluator, StatementsComputeWhatTheEvaluatorComputes)
{
    int nFaults = 0, nValues = 0;
    for (uint32_t nSeed = 0; nSeed < 200; ++nSeed) {
        SCOPED_TRACE("seed " + std::to_string(nSeed));
        CExpressionMaker maker(nSeed);
        std::vector<uint16_t> words;
        for (int i = 0; i < kSources + 1; ++i) words.push_back(maker.Word());
        // Targets apart from the sources: every statement reads the registers as they were.
        std::vector<std::vector<Token>> statements;
        std::vector<ExprTree> trees;
        std::vector<RegisterView> targets;
        for (int i = 0; i < 8; ++i) {
            // The type of the root node is the type of the whole result. A float result goes to a
            // float target only, while an integer result may go to any of the five types, a float
            // one included.
            ExprTree tree;
            std::vector<Token> tokens = maker.Make(true, tree);
            const bool bFloat = tree.listNodes[static_cast<size_t>(tree.nRoot)].type == SCALAR_FP32;
            // A float stored to an integer register is the store's check, not the expression's.
            const ScalarType type = bFloat ? SCALAR_FP32 : static_cast<ScalarType>(maker.Below(5));
            // Two words per target keep 32-bit targets from overlapping: statement 3 writes at
            // 0x0206 and statement 4 at 0x0208.
            const RegisterView target{type, static_cast<uint16_t>(kTargetBase + 2 * i)};
            tokens.insert(tokens.begin(), {T(TK_REG_S16 + type, target.wAddress), T(TK_EQ)});
            statements.push_back(tokens);
            trees.push_back(tree);
            targets.push_back(target);
        }
        CProgramStore store;
        AddProcedure(store, 0, EXEC_ONCE, statements);
        for (bool bHighFirst : {false, true}) {
            SimSettings settings;
            settings.wordOrder = bHighFirst ? WORD_HIGH_FIRST : WORD_LOW_FIRST;
            // The expected values from the registers before the pass.
            CSimulator before;
            ASSERT_TRUE(before.Load(store, settings, nullptr));
            for (int i = 0; i <= kSources; ++i)
                before.WriteWord(static_cast<uint16_t>(kSourceBase + i), words[i]);
            std::vector<Expected> expected;
            for (size_t i = 0; i < trees.size(); ++i) {
                Expected e;
                e.target = targets[i];
                int64_t v = 0;
                const EvalEnd end = EvaluateExpression(trees[i], CSimReader(before), &v, &e.pszFault);
                ASSERT_NE(EVAL_NO_VALUE, end);
                const bool bFloat =
                    trees[i].listNodes[static_cast<size_t>(trees[i].nRoot)].type == SCALAR_FP32;
                // An integer result stored in a float register is converted by value first, since
                // nBits has to hold the float's bit pattern.
                if (e.target.type == SCALAR_FP32 && !bFloat)
                    v = exprarith::IntToF32(v);
                // Keeps the bits that the target can hold: -1 is expected as 0xFFFF in a one-word
                // register and as 0xFFFFFFFF in a two-word one.
                e.nBits =
                    static_cast<uint32_t>(v) & (GetRegisterWords(e.target.type) == 1 ? 0xFFFFu : 0xFFFFFFFFu);
                expected.push_back(e);
                // The pass ends at the first fault, so later statements have no expected value.
                // Only the last entry of expected can therefore hold a fault.
                if (end == EVAL_FAULT)
                    break;
            }
            // The same expected values are checked twice, once with the interpreter alone and once
            // with machine code from the first call.
            for (int nNativeAfter : {-1, 0}) {
                SCOPED_TRACE(std::string(nNativeAfter < 0 ? "interpreted" : "machine code") +
                             (bHighFirst ? ", high word first" : ""));
                CSimulator sim;
                sim.SetNativeAfter(nNativeAfter);
                ASSERT_TRUE(sim.Load(store, settings, nullptr));
                for (int i = 0; i <= kSources; ++i)
                    sim.WriteWord(static_cast<uint16_t>(kSourceBase + i), words[i]);
                const bool bRan = sim.Step();
                const char* pszFault = expected.back().pszFault;
                ASSERT_EQ(pszFault == nullptr, bRan);
                if (pszFault) {
                    EXPECT_EQ(pszFault, sim.GetFault()->strMessage);
                    // Statements count from 0: when the third one faults, expected has 3 entries
                    // and nStatement must be 2.
                    EXPECT_EQ(static_cast<int>(expected.size()) - 1, sim.GetFault()->nStatement);
                    ++nFaults;
                }
                // Checks the statements before a fault too, since what they stored must still be
                // there after the pass stops.
                for (size_t i = 0; i < expected.size(); ++i) {
                    if (expected[i].pszFault)
                        break;
                    const uint32_t nBits = GetRegisterWords(expected[i].target.type) == 1
                                               ? sim.ReadWord(expected[i].target.wAddress)
                                               : sim.ReadLong(expected[i].target.wAddress);
                    EXPECT_EQ(expected[i].nBits, nBits) << "statement " << i;
                    ++nValues;
                }
                if (HasFailure())
                    return;
            }
        }
    }
    // Random programs that never fault, or always, would test little.
    EXPECT_GT(nFaults, 20);
    EXPECT_GT(nValues, 1000);
}

TEST(SimAgainstEvaluator, ConditionsDecideAsTheEvaluatorDecides)
{
    int nTrue = 0, nFalse = 0, nFaults = 0;
    for (uint32_t nSeed = 0; nSeed < 600; ++nSeed) {
        SCOPED_TRACE("seed " + std::to_string(nSeed));
        // Starts at 1000 so that these seeds do not repeat the 0 to 199 of the statement test.
        CExpressionMaker maker(1000 + nSeed);
        ExprTree tree;
        const std::vector<Token> tokens = maker.Make(false, tree);
        CProgramStore store;
        AddProcedure(store, 1, EXEC_ALWAYS, {});
        AddProcedure(store, 2, EXEC_ALWAYS, {});
        // The truth of the condition shows in which procedure becomes current: 1 when it holds, 2
        // when it does not. Both are empty, so nothing in the program changes the registers it
        // reads.
        AddCondition(store, 128, SOURCE_GLOBAL, 1, 2, tokens);
        CSimulator sim;
        ASSERT_TRUE(sim.Load(store, SimSettings(), nullptr));
        for (int i = 0; i <= kSources; ++i)
            sim.WriteWord(static_cast<uint16_t>(kSourceBase + i), maker.Word());
        int64_t v = 0;
        const char* pszFault = nullptr;
        // Evaluated before the first step. The result still holds in the second pass, where the
        // condition is decided, because the registers keep their values.
        const EvalEnd end = EvaluateExpression(tree, CSimReader(sim), &v, &pszFault);
        ASSERT_NE(EVAL_NO_VALUE, end);
        ASSERT_TRUE(sim.Step());  // pass 0: no conditions
        const bool bRan = sim.Step();
        ASSERT_EQ(end == EVAL_VALUE, bRan);
        if (!bRan) {
            EXPECT_EQ(pszFault, sim.GetFault()->strMessage);
            ++nFaults;
            continue;
        }
        // Truth needs the type of the root because v carries either an integer or the bits of a
        // float.
        const bool bTruth = exprarith::Truth(tree.listNodes[static_cast<size_t>(tree.nRoot)].type, v);
        EXPECT_EQ(bTruth ? 1 : 2, sim.GetCurrentProcId());
        ++(bTruth ? nTrue : nFalse);
    }
    // Both outcomes and the faults must each occur often enough, so that a run leaning one way
    // does not pass unnoticed.
    EXPECT_GT(nTrue, 20);
    EXPECT_GT(nFalse, 20);
    EXPECT_GT(nFaults, 5);
}

}  // namespace
