// The C rules that are easy to get wrong, one statement or condition each.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "../translate/translate_test_support.h"
#include "registers/RegisterValue.h"
#include "sim/Simulator.h"

using namespace tavrin_test;

namespace {

// Gives the bit pattern of a float, since literal tokens and presets carry 32-bit patterns.
// F(1.0f) is 0x3F800000. Copying the bytes avoids reading the float through a pointer of another
// type, which C++ leaves undefined.
uint32_t F(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof(bits));
    return bits;
}

// A register content set before the first pass. nBits is the raw pattern and not a number to
// convert, so -1 in an S16 register is written as 0xFFFF.
struct Preset {
    ScalarType type;
    uint16_t wAddress;
    uint32_t nBits;
};

// Runs the statement once (pass 0) and gives the target's CSV text, or
// "fault" when the pass faulted; nNativeAfter as SetNativeAfter takes it.
std::string RunStatementWith(int nNativeAfter, const std::vector<Token>& statement,
                             const std::vector<Preset>& presets, bool bHighFirst)
{
    // The statement is the only one of a once procedure, which runs in pass 0, so a single Step is
    // enough to execute it.
    CProgramStore store;
    AddProcedure(store, 0, EXEC_ONCE, {statement});
    CSimulator sim;
    sim.SetNativeAfter(nNativeAfter);
    SimSettings settings;
    settings.wordOrder = bHighFirst ? WORD_HIGH_FIRST : WORD_LOW_FIRST;
    std::vector<TypeProblem> problems;
    // A refused program yields a text that no table expects, so the failing case shows the first
    // type problem in its message.
    if (!sim.Load(store, settings, &problems))
        return "refused: " + (problems.empty() ? std::string() : problems[0].strMessage);
    // Presets go in between Load and the first Step. Registers without a preset read as zero,
    // which several cases use as their zero divisor.
    for (const Preset& p : presets) sim.WriteBits(RegisterView{p.type, p.wAddress}, p.nBits);
    if (!sim.Step())
        return "fault";
    // The first token must be the target register. Subtracting TK_REG_S16 turns its kind into a
    // ScalarType, which works only while the register token kinds and the scalar types stand in
    // the same order.
    const Token& target = statement[0];
    return sim.FormatValue(RegisterView{static_cast<ScalarType>(target.nKind - TK_REG_S16),
                                        static_cast<uint16_t>(target.nValue)});
}

// The interpreter's answer, which the machine code must give too.
std::string RunStatement(const std::vector<Token>& statement, const std::vector<Preset>& presets,
                         bool bHighFirst = false)
{
    // -1 keeps the body in the interpreter, 0 has it translated before its first run. A difference
    // is reported here, and the interpreter's text is still returned, so the caller can compare it
    // with its own expectation as well.
    const std::string interpreted = RunStatementWith(-1, statement, presets, bHighFirst);
    EXPECT_EQ(interpreted, RunStatementWith(0, statement, presets, bHighFirst)) << "as machine code";
    return interpreted;
}

// Evaluates the condition in pass 1: "true", "false" or "fault".
std::string RunCondition(const std::vector<Token>& condition, const std::vector<Preset>& presets)
{
    CProgramStore store;
    // Neither target exists as a procedure. Only the current ID matters: the true branch sets it
    // to 1, the false branch to 2.
    AddCondition(store, 128, SOURCE_GLOBAL, 1, 2, condition);
    CSimulator sim;
    if (!sim.Load(store, SimSettings(), nullptr))
        return "refused";
    for (const Preset& p : presets) sim.WriteBits(RegisterView{p.type, p.wAddress}, p.nBits);
    // Pass 0 runs what runs once, and the condition is evaluated in pass 1, so two passes are
    // needed. A fault in pass 1 makes RunPasses return 1.
    if (sim.RunPasses(2) != 2)
        return "fault";
    // The question mark appears when neither branch was taken, so that outcome cannot pass for
    // false.
    return sim.GetCurrentProcId() == 1 ? "true" : sim.GetCurrentProcId() == 2 ? "false" : "?";
}

// The addresses lie 16 words apart, so 32-bit values, which take two words each, do not overlap.
const uint16_t A = 0x10, B = 0x20, C = 0x30, D = 0x40;

}  // namespace

// Each row is one assignment, run alone. The results follow C's conversions: U16 operands become
// int before the arithmetic, so 0xFFFF + 1 stored in an S32 gives 65536, while a U32 operand turns
// -1 into 4294967295. The target's type matters only at the final store: 0x12345 written to a U16
// keeps 0x2345, which is 9029.
TEST(SimRules, Statements)
{
    // Literals that do not fit a 32-bit int are 64 bits wide. That is why ~ of 0xFFFFFFFF gives
    // -4294967296, halved to -2147483648, and why 2^62 * 2 wraps to the lowest 64-bit value, whose
    // division by -1 faults. Divisions made of literals alone must still fault when the statement
    // runs, and must not make Load refuse the program.
    const struct {
        const char* pszWhat;
        // Operator precedence is checked by value: 1 + 2 * 3 & 6 is 7 & 6, hence 6, and 1 | 6 ^ 3
        // & 2 is 1 | (6 ^ 2), hence 5.
        std::vector<Token> statement;
        std::vector<Preset> presets;
        // The text of the target after the run, or "fault". A float stored to an integer register
        // is truncated first and checked afterwards: 32767.9 fits S16 as 32767 and -0.5 fits U16
        // as 0, but 32768.0 and -1.0 fault.
        const char* pszExpected;
    } cases[] = {
        {"unsigned short promotes to int",
         {T(TK_REG_S32, A), T(TK_EQ), T(TK_REG_U16, B), T(TK_ADD), T(TK_U16, 1)},
         {{SCALAR_U16, B, 0xFFFF}},
         "65536"},
        {"unsigned short minus one is negative",
         {T(TK_REG_S32, A), T(TK_EQ), T(TK_REG_U16, B), T(TK_SUB), T(TK_U16, 1)},
         {},
         "-1"},
        {"a large l literal is a long long",
         {T(TK_REG_S32, A), T(TK_EQ), T(TK_U32, 3000000000u), T(TK_DIV), T(TK_S16, 2)},
         {},
         "1500000000"},
        {"-2147483648l is a long long",
         {T(TK_REG_FP32, A), T(TK_EQ), T(TK_S32, 0x80000000u), T(TK_SUB), T(TK_S16, 1)},
         {},
         "-2.14748365e+09"},
        {"long arithmetic wraps",
         {T(TK_REG_S32, A), T(TK_EQ), T(TK_S32, 0x7FFFFFFF), T(TK_ADD), T(TK_S16, 1)},
         {},
         "-2147483648"},
        {"S16 wraps on write",
         {T(TK_REG_S16, A), T(TK_EQ), T(TK_S16, 32767), T(TK_ADD), T(TK_S16, 1)},
         {},
         "-32768"},
        {"U16 keeps the low bits",
         {T(TK_REG_U16, A), T(TK_EQ), T(TK_S32, 0x12345), T(TK_MUL), T(TK_S16, 1)},
         {},
         "9029"},
        {"unsigned long division",
         {T(TK_REG_S32, A), T(TK_EQ), T(TK_REG_U32, B), T(TK_DIV), T(TK_S16, 2)},
         {{SCALAR_U32, B, 0xFFFFFFFFu}},
         "2147483647"},
        {"U32 mixed with a negative int",
         {T(TK_REG_FP32, A), T(TK_EQ), T(TK_REG_U32, B), T(TK_ADD), T(TK_S16, 0xFFFF)},
         {{SCALAR_U32, B, 0}},
         "4.2949673e+09"},
        {"~ on a promoted unsigned short",
         {T(TK_REG_S32, A), T(TK_EQ), T(TK_NOT), T(TK_REG_U16, B)},
         {},
         "-1"},
        {"~ on unsigned long stays unsigned",
         {T(TK_REG_FP32, A), T(TK_EQ), T(TK_NOT), T(TK_REG_U32, B)},
         {},
         "4.2949673e+09"},
        {"division truncates toward zero",
         {T(TK_REG_S16, A), T(TK_EQ), T(TK_S16, 0xFFF9), T(TK_DIV), T(TK_REG_S16, B)},
         {{SCALAR_S16, B, 2}},
         "-3"},
        {"integer division before the float",
         {T(TK_REG_FP32, A), T(TK_EQ), T(TK_S16, 1), T(TK_DIV), T(TK_S16, 2)},
         {},
         "0"},
        {"float division by zero is infinite",
         {T(TK_REG_FP32, A), T(TK_EQ), T(TK_FP32, F(1.0f)), T(TK_DIV), T(TK_REG_S16, B)},
         {},
         "inf"},
        {"a long converts to float rounded",
         {T(TK_REG_FP32, A), T(TK_EQ), T(TK_S32, 16777217)},
         {},
         "16777216"},
        {"float arithmetic in single precision",
         {T(TK_REG_FP32, A), T(TK_EQ), T(TK_FP32, F(16777216.0f)), T(TK_ADD), T(TK_FP32, F(1.0f))},
         {},
         "16777216"},
        {"a float truncates on an integer write",
         {T(TK_REG_S16, A), T(TK_EQ), T(TK_FP32, F(-3.9f))},
         {},
         "-3"},
        {"a float just inside S16", {T(TK_REG_S16, A), T(TK_EQ), T(TK_FP32, F(32767.9f))}, {}, "32767"},
        {"a float beyond S16 faults", {T(TK_REG_S16, A), T(TK_EQ), T(TK_FP32, F(32768.0f))}, {}, "fault"},
        {"-0.5 fits U16", {T(TK_REG_U16, A), T(TK_EQ), T(TK_FP32, F(-0.5f))}, {}, "0"},
        {"-1 does not fit U16", {T(TK_REG_U16, A), T(TK_EQ), T(TK_FP32, F(-1.0f))}, {}, "fault"},
        {"2^31 does not fit S32", {T(TK_REG_S32, A), T(TK_EQ), T(TK_FP32, F(2147483648.0f))}, {}, "fault"},
        {"the largest float below 2^32 fits U32",
         {T(TK_REG_U32, A), T(TK_EQ), T(TK_FP32, F(4294967040.0f))},
         {},
         "4294967040"},
        {"NaN fits no integer register", {T(TK_REG_S32, A), T(TK_EQ), T(TK_FP32, 0x7FC00000u)}, {}, "fault"},
        {"an infinity fits no integer register",
         {T(TK_REG_U32, A), T(TK_EQ), T(TK_FP32, 0x7F800000u)},
         {},
         "fault"},
        {"a NaN literal reads as nan", {T(TK_REG_FP32, A), T(TK_EQ), T(TK_FP32, 0x7FA00001u)}, {}, "nan"},
        {"integer division by zero",
         {T(TK_REG_S16, A), T(TK_EQ), T(TK_S16, 1), T(TK_DIV), T(TK_REG_S16, B)},
         {},
         "fault"},
        {"INT_MIN / -1 in 32 bits",
         {T(TK_REG_S32, A), T(TK_EQ), T(TK_REG_S32, B), T(TK_DIV), T(TK_REG_S16, C)},
         {{SCALAR_S32, B, 0x80000000u}, {SCALAR_S16, C, 0xFFFF}},
         "fault"},
        {"the long long INT_MIN / -1 does not overflow",
         {T(TK_REG_S32, A), T(TK_EQ), T(TK_S32, 0x80000000u), T(TK_DIV), T(TK_REG_S16, C)},
         {{SCALAR_S16, C, 0xFFFF}},
         "-2147483648"},
        {"U32 division by zero",
         {T(TK_REG_U32, A), T(TK_EQ), T(TK_REG_U32, B), T(TK_DIV), T(TK_REG_U32, C)},
         {},
         "fault"},
        {"precedence: * before +, & after +",
         {T(TK_REG_S16, A), T(TK_EQ), T(TK_S16, 1), T(TK_ADD), T(TK_S16, 2), T(TK_MUL), T(TK_S16, 3),
          T(TK_AND), T(TK_S16, 6)},
         {},
         "6"},
        {"precedence: ^ between & and |",
         {T(TK_REG_S16, A), T(TK_EQ), T(TK_S16, 1), T(TK_OR), T(TK_S16, 6), T(TK_XOR), T(TK_S16, 3),
          T(TK_AND), T(TK_S16, 2)},
         {},
         "5"},
        {"an int sum converted to float keeps its sign",
         {T(TK_REG_FP32, A), T(TK_EQ), T(TK_REG_S32, B), T(TK_MUL), T(TK_S16, 1), T(TK_ADD), T(TK_S16, 0)},
         {{SCALAR_S32, B, 0xFFFFFFFFu}},
         "-1"},
        {"an int sum in a long long sum keeps its sign",
         {T(TK_REG_S32, A), T(TK_EQ), T(TK_LPAREN), T(TK_REG_S32, B), T(TK_ADD), T(TK_S16, 0), T(TK_ADD),
          T(TK_U32, 3000000000u), T(TK_RPAREN), T(TK_DIV), T(TK_S16, 2)},
         {{SCALAR_S32, B, 0xFFFFFFFFu}},
         "1499999999"},
        {"~ of an int difference in a long long sum",
         {T(TK_REG_S32, A), T(TK_EQ), T(TK_LPAREN), T(TK_NOT), T(TK_LPAREN), T(TK_REG_S32, B), T(TK_SUB),
          T(TK_S16, 1), T(TK_RPAREN), T(TK_ADD), T(TK_U32, 3000000000u), T(TK_RPAREN), T(TK_DIV),
          T(TK_S16, 2)},
         {{SCALAR_S32, B, 0}},
         "1500000000"},
        {"the address 0xFFFF wraps to 0",
         {T(TK_REG_S32, 0xFFFF), T(TK_EQ), T(TK_S32, 0x00020001)},
         {},
         "131073"},
        // Literals only: the value is known before the run, a fault is not.
        {"literal division by zero faults",
         {T(TK_REG_S16, A), T(TK_EQ), T(TK_S16, 1), T(TK_DIV), T(TK_S16, 0)},
         {},
         "fault"},
        {"literal INT_MIN / -1 in 32 bits faults",
         {T(TK_REG_S32, A), T(TK_EQ), T(TK_LPAREN), T(TK_S32, 0x7FFFFFFF), T(TK_ADD), T(TK_S16, 1),
          T(TK_RPAREN), T(TK_DIV), T(TK_S16, 0xFFFF)},
         {},
         "fault"},
        {"literal long long INT_MIN / -1 faults",
         {T(TK_REG_S32, A), T(TK_EQ), T(TK_LPAREN), T(TK_S32, 0x80000000u), T(TK_MUL), T(TK_S32, 0x80000000u),
          T(TK_MUL), T(TK_S16, 2), T(TK_RPAREN), T(TK_DIV), T(TK_S16, 0xFFFF)},
         {},
         "fault"},
        {"literal float division in single precision",
         {T(TK_REG_FP32, A), T(TK_EQ), T(TK_REG_FP32, B), T(TK_SUB), T(TK_FP32, F(1.25f)), T(TK_DIV),
          T(TK_FP32, F(3.0f))},
         {{SCALAR_FP32, B, F(1.0f)}},
         "0.583333373"},
        {"literal ~ of unsigned long, then divided",
         {T(TK_REG_S32, A), T(TK_EQ), T(TK_NOT), T(TK_U32, 0xFFFFFFFFu), T(TK_DIV), T(TK_S16, 2)},
         {},
         "-2147483648"},
    };
    // Every row runs twice, interpreted and as machine code, both with the low word first.
    for (const auto& c : cases) EXPECT_EQ(c.pszExpected, RunStatement(c.statement, c.presets)) << c.pszWhat;
}

// Several tokens mean something else here than in a statement: TK_EQ compares, and TK_AND, TK_OR
// and TK_NOT are the logical operators, which give 0 or 1. The logical && and || must leave out
// the right side once the left one decides. B is never preset, so 1 / B faults exactly when it is
// evaluated.
TEST(SimRules, Conditions)
{
    // Comparisons follow the same conversions as arithmetic. A U32 holding 5 is not above -1,
    // because -1 becomes 4294967295, while a U16 holding 0 is, because both sides are int.
    // Relational operators bind before equality: 2 < 3 == 1 is 1 == 1.
    const struct {
        const char* pszWhat;
        std::vector<Token> condition;
        std::vector<Preset> presets;
        // A bare NaN counts as true because it differs from zero, although comparing it with
        // itself gives false. Minus zero equals zero, so its negation is true.
        const char* pszExpected;
    } cases[] = {
        {"U32 compared unsigned with an int",
         {T(TK_REG_U32, A), T(TK_GT), T(TK_S16, 0xFFFF)},
         {{SCALAR_U32, A, 5}},
         "false"},
        {"U32 compared with a long long",
         {T(TK_REG_U32, A), T(TK_GT), T(TK_U32, 0xFFFFFFFFu), T(TK_SUB), T(TK_U32, 0xFFFFFFFFu)},
         {{SCALAR_U32, A, 5}},
         "true"},
        {"S16 compared signed",
         {T(TK_REG_S16, A), T(TK_LT), T(TK_S16, 0)},
         {{SCALAR_S16, A, 0xFFFF}},
         "true"},
        {"U16 compared after promotion",
         {T(TK_REG_U16, A), T(TK_GT), T(TK_S16, 0xFFFF)},
         {{SCALAR_U16, A, 0}},
         "true"},
        {"comparisons give 0 or 1",
         {T(TK_S16, 2), T(TK_LT), T(TK_S16, 3), T(TK_EQ), T(TK_S16, 1)},
         {},
         "true"},
        {"&& skips a faulting division",
         {T(TK_REG_S16, A), T(TK_AND), T(TK_S16, 1), T(TK_DIV), T(TK_REG_S16, B)},
         {},
         "false"},
        {"|| skips a faulting division",
         {T(TK_S16, 1), T(TK_OR), T(TK_S16, 1), T(TK_DIV), T(TK_REG_S16, B)},
         {},
         "true"},
        {"&& runs the division when it must",
         {T(TK_S16, 1), T(TK_AND), T(TK_S16, 1), T(TK_DIV), T(TK_REG_S16, B)},
         {},
         "fault"},
        {"! of a float", {T(TK_NOT), T(TK_REG_FP32, A)}, {{SCALAR_FP32, A, F(-0.0f)}}, "true"},
        {"a float as a condition", {T(TK_REG_FP32, A)}, {{SCALAR_FP32, A, 0x7FC00000u}}, "true"},
        {"NaN equals nothing",
         {T(TK_REG_FP32, A), T(TK_EQ), T(TK_REG_FP32, A)},
         {{SCALAR_FP32, A, 0x7FC00000u}},
         "false"},
        {"int compared as float", {T(TK_S32, 16777217), T(TK_EQ), T(TK_FP32, F(16777216.0f))}, {}, "true"},
        {"literal && of a float", {T(TK_FP32, F(0.5f)), T(TK_AND), T(TK_S16, 3)}, {}, "true"},
        {"literal ! of minus zero", {T(TK_NOT), T(TK_FP32, F(-0.0f))}, {}, "true"},
        {"&& skips a literal division by zero",
         {T(TK_S16, 0), T(TK_AND), T(TK_S16, 1), T(TK_DIV), T(TK_S16, 0)},
         {},
         "false"},
        {"|| runs a literal division by zero",
         {T(TK_S16, 0), T(TK_OR), T(TK_S16, 1), T(TK_DIV), T(TK_S16, 0)},
         {},
         "fault"},
    };
    // Conditions go through the default translation setting and are not repeated as machine code
    // as the statements are.
    for (const auto& c : cases) EXPECT_EQ(c.pszExpected, RunCondition(c.condition, c.presets)) << c.pszWhat;
}

// NaN bits follow one rule wherever the op runs: of two NaNs the left
// operand's, made quiet; one NaN is kept, made quiet; an invalid operation
// on numbers gives 0xFFC00000.
TEST(SimRules, NanBitsKeepTheLeftOperandsNan)
{
    const uint32_t kNanL = 4294836224u;  // 0xFFFE0000, quiet
    const uint32_t kNanR = 4294967294u;  // 0xFFFFFFFE, quiet
    // The quiet bit, 0x00400000, is clear here. Setting it gives the 0x7FC00001 expected below,
    // with sign and payload unchanged.
    const uint32_t kSignalling = 0x7F800001u;
    const uint32_t kOne = F(1.0f), kInf = F(INFINITY), kZero = 0;
    const uint16_t kTarget = 0x14, X = 0x20, Y = 0x30;
    const Token x = T(TK_REG_FP32, X), y = T(TK_REG_FP32, Y), zero = T(TK_FP32, 0);
    const Token lp = T(TK_LPAREN), rp = T(TK_RPAREN), plus = T(TK_ADD);
    // The shapes the compiler makes of "x op y"; OP stands for the operator.
    const Token op = T(-1);
    // Adding zero makes an operand a computed value instead of a plain register read, without
    // changing the expected result: infinity, one and zero stay as they are, and a NaN keeps its
    // payload. Each row must therefore give the same bits although the operands reach the operator
    // by different ways.
    const struct {
        const char* pszShape;
        std::vector<Token> expression;
    } shapes[] = {
        {"two stack values", {x, op, lp, y, plus, zero, rp}},
        {"two registers", {x, op, y}},
        {"stack and register", {lp, x, plus, zero, rp, op, y}},
        {"both computed", {lp, x, plus, zero, rp, op, lp, y, plus, zero, rp}},
        {"result pushed", {lp, x, op, y, rp, plus, zero}},
        {"result pushed from the stack", {lp, x, op, lp, y, plus, zero, rp, rp, plus, zero}},
    };
    // The pairs with kNanL and kNanR are given in both orders, so a rule that picked the larger
    // payload instead of the left operand would fail one of them. The last three rows hold no NaN
    // operand: infinity minus infinity, infinity times zero and zero over zero create one.
    const struct {
        uint32_t nX, nY;
        int32_t nOp;  // 0: every one of + - * /
        uint32_t nExpected;
    } values[] = {
        {kNanL, kNanR, 0, kNanL},
        {kNanR, kNanL, 0, kNanR},
        {kSignalling, kNanR, 0, 0x7FC00001u},
        {kNanR, kSignalling, 0, kNanR},
        {kOne, kSignalling, 0, 0x7FC00001u},
        {kNanL, kOne, 0, kNanL},
        {kInf, kInf, TK_SUB, 0xFFC00000u},
        {kInf, kZero, TK_MUL, 0xFFC00000u},
        {kZero, kZero, TK_DIV, 0xFFC00000u},
    };
    for (const auto& shape : shapes) {
        for (const auto& v : values) {
            for (int32_t nOp : {TK_ADD, TK_SUB, TK_MUL, TK_DIV}) {
                // A row naming an operator is tried with that one alone. Infinity minus infinity,
                // for example, is invalid, but infinity plus infinity is a plain infinity.
                if (v.nOp != 0 && v.nOp != nOp)
                    continue;
                std::vector<Token> statement = {T(TK_REG_FP32, kTarget), T(TK_EQ)};
                // The placeholder token of kind -1 is replaced by the operator under test. It must
                // stay unequal to every real token of the shapes, or operands would be replaced
                // too.
                for (const Token& t : shape.expression) statement.push_back(t == op ? T(nOp) : t);
                CProgramStore store;
                // An always procedure does not run in pass 0, which is why two passes are run
                // below.
                AddProcedure(store, 0, EXEC_ALWAYS, {statement});
                for (bool bHighFirst : {false, true}) {
                    for (int nNativeAfter : {-1, 0}) {
                        // A fresh simulator for each combination keeps registers and translated
                        // code of an earlier run out of the result.
                        CSimulator sim;
                        sim.SetNativeAfter(nNativeAfter);
                        SimSettings settings;
                        settings.wordOrder = bHighFirst ? WORD_HIGH_FIRST : WORD_LOW_FIRST;
                        ASSERT_TRUE(sim.Load(store, settings, nullptr));
                        // The operands are written as raw bits, so no float conversion on the way
                        // can turn the signalling NaN into a quiet one.
                        sim.WriteLong(X, v.nX);
                        sim.WriteLong(Y, v.nY);
                        ASSERT_TRUE(sim.RunPasses(2) == 2);
                        // The result is compared as an integer too: as floats, two NaNs would be
                        // unequal even with the same bits.
                        EXPECT_EQ(v.nExpected, sim.ReadLong(kTarget))
                            << shape.pszShape << ", op " << nOp << ", x " << v.nX << ", y " << v.nY
                            << (nNativeAfter < 0 ? ", interpreted" : ", machine code")
                            << (bHighFirst ? ", high first" : "");
                    }
                }
            }
        }
    }
}

// A NaN literal is the default NaN, on either side.
TEST(SimRules, NanLiteralsAgainstNanRegisters)
{
    const uint32_t kNanR = 4294967294u;
    const Token x = T(TK_REG_FP32, 0x20), nan = T(TK_FP32, 0x7FC00000u);
    // With the register on the left its own bits win. With the literal on the left the result is
    // 0xFFC00000, sign bit set, although the token carries 0x7FC00000: the bits written in a NaN
    // literal do not survive. In the last row the left side is computed first and still wins.
    const struct {
        std::vector<Token> expression;
        uint32_t nExpected;
    } cases[] = {
        {{x, T(TK_ADD), nan}, kNanR},
        {{nan, T(TK_ADD), x}, 0xFFC00000u},
        {{x, T(TK_MUL), nan}, kNanR},
        {{nan, T(TK_DIV), x}, 0xFFC00000u},
        {{T(TK_LPAREN), x, T(TK_ADD), T(TK_FP32, 0), T(TK_RPAREN), T(TK_SUB), nan}, kNanR},
    };
    for (const auto& c : cases) {
        std::vector<Token> statement = {T(TK_REG_FP32, 0x14), T(TK_EQ)};
        statement.insert(statement.end(), c.expression.begin(), c.expression.end());
        CProgramStore store;
        AddProcedure(store, 0, EXEC_ALWAYS, {statement});
        for (int nNativeAfter : {-1, 0}) {
            CSimulator sim;
            sim.SetNativeAfter(nNativeAfter);
            ASSERT_TRUE(sim.Load(store, SimSettings(), nullptr));
            sim.WriteLong(0x20, kNanR);
            // Both passes must finish, since the sum is first computed in pass 1.
            ASSERT_EQ(2, sim.RunPasses(2));
            EXPECT_EQ(c.nExpected, sim.ReadLong(0x14))
                << c.expression.size() << " tokens, after " << nNativeAfter;
        }
    }
}

// With the default translation the body becomes machine code after some
// passes: a U32 view of a NaN sum stays the same on every row.
TEST(SimRules, NanSumKeepsItsBitsWhenTheBodyBecomesMachineCode)
{
    // The right operand is a computed one, y + 0, and the left a plain register, so the left NaN,
    // 4294836224, has to win in the interpreter and after the change alike.
    CProgramStore store;
    AddProcedure(store, 0, EXEC_ALWAYS,
                 {{T(TK_REG_FP32, 0x14), T(TK_EQ), T(TK_REG_FP32, 0x20), T(TK_ADD), T(TK_LPAREN),
                   T(TK_REG_FP32, 0x30), T(TK_ADD), T(TK_FP32, 0), T(TK_RPAREN)}});
    // SetNativeAfter is left out on purpose of this check: the default has to switch over by
    // itself during the run.
    CSimulator sim;
    ASSERT_TRUE(sim.Load(store, SimSettings(), nullptr));
    // The FP32 registers are filled through U32 views, which take the patterns unchanged.
    const std::vector<PlannedWrite> writes = {{RegisterView{SCALAR_U32, 0x20}, 4294836224u, 0},
                                              {RegisterView{SCALAR_U32, 0x30}, 4294967294u, 0}};
    // Starting from true means that EXPECT_FALSE also proves that RunToCsv has set the flag.
    bool bFaulted = true;
    const std::string csv = RunToCsv(sim, {RegisterView{SCALAR_U32, 0x14}}, 6, writes, &bFaulted);
    EXPECT_FALSE(bFaulted);
    // Column cur stays at -1 because no jump or condition ever selects a case. The result is read
    // as U32, since an FP32 column would show just "nan" and hide changed bits.
    EXPECT_EQ("pass,cur,U32:0x0014\n1,-1,4294836224\n2,-1,4294836224\n3,-1,4294836224\n4,-1,4294836224\n"
              "5,-1,4294836224\n6,-1,4294836224\n",
              csv);
}

// The order decides which address holds which half: low first puts 0x5678 at 0x100 and 0x1234 at
// 0x101, high first the reverse. Reading the pair as S32 applies the same order again, so both
// runs show 305419896.
TEST(SimRules, WordOrder)
{
    const std::vector<Token> statement = {T(TK_REG_S32, 0x100), T(TK_EQ), T(TK_S32, 0x12345678)};
    for (bool bHighFirst : {false, true}) {
        CProgramStore store;
        AddProcedure(store, 0, EXEC_ONCE, {statement});
        SimSettings settings;
        settings.wordOrder = bHighFirst ? WORD_HIGH_FIRST : WORD_LOW_FIRST;
        CSimulator sim;
        ASSERT_TRUE(sim.Load(store, settings, nullptr));
        ASSERT_TRUE(sim.Step());
        EXPECT_EQ(bHighFirst ? 0x1234 : 0x5678, sim.ReadWord(0x100)) << bHighFirst;
        EXPECT_EQ(bHighFirst ? 0x5678 : 0x1234, sim.ReadWord(0x101)) << bHighFirst;
        EXPECT_EQ("305419896", sim.FormatValue(RegisterView{SCALAR_S32, 0x100})) << bHighFirst;
    }
}

TEST(SimRules, ScheduleAcrossPasses)
{
    // Once before the loop; a case called only on change; conditions inside
    // the case after its call; always procedures after the switch.
    CProgramStore store;
    // The jump in pass 0 selects case 1 before the loop starts. The last ID is still -1, so pass 1
    // sees a change and calls procedure 1.
    AddProcedure(store, 0, EXEC_ONCE, {{T(TK_GOTO, 1)}});
    // Counts the entries into case 1 in A, as it is called only when the current ID has changed.
    AddProcedure(store, 1, EXEC_COND_ONCE,
                 {{T(TK_REG_S16, A), T(TK_EQ), T(TK_REG_S16, A), T(TK_ADD), T(TK_S16, 1)}});
    // Counts in B every pass spent in case 2.
    AddProcedure(store, 2, EXEC_COND_CONTINUOUS,
                 {{T(TK_REG_S16, B), T(TK_EQ), T(TK_REG_S16, B), T(TK_ADD), T(TK_S16, 1)}});
    // Counts in C every pass after pass 0, whichever case is current.
    AddProcedure(store, 3, EXEC_ALWAYS,
                 {{T(TK_REG_S16, C), T(TK_EQ), T(TK_REG_S16, C), T(TK_ADD), T(TK_S16, 1)}});
    // Evaluated after the case's call, so it sees the A just raised: pass 1 sets A to 1 and
    // already moves on to case 2.
    AddCondition(store, 128, 1, 2, TARGET_NONE, {T(TK_REG_S16, A), T(TK_GE), T(TK_S16, 1)});
    AddCondition(store, 129, 2, 1, TARGET_NONE, {T(TK_REG_S16, B), T(TK_GE), T(TK_S16, 3)});
    CSimulator sim;
    ASSERT_TRUE(sim.Load(store, SimSettings(), nullptr));
    ASSERT_TRUE(sim.Step());
    EXPECT_EQ(1, sim.GetCurrentProcId());
    EXPECT_EQ(-1, sim.GetLastProcId());
    std::string trace;
    // Each entry is the current ID after the pass, then A, B and C. Case 2 raises B to 3 in pass 4
    // and goes back to 1. Pass 5 enters case 1 anew, so A becomes 2 and the ID 2 again. In pass 6
    // B is 4, still at least 3, and the ID returns to 1 at once.
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(sim.Step());
        trace += std::to_string(sim.GetCurrentProcId()) + ":" + sim.FormatValue({SCALAR_S16, A}) + "," +
                 sim.FormatValue({SCALAR_S16, B}) + "," + sim.FormatValue({SCALAR_S16, C}) + " ";
    }
    EXPECT_EQ("2:1,0,1 2:1,1,2 2:1,2,3 1:1,3,4 2:2,3,5 1:2,4,6 ", trace);
}

TEST(SimRules, CallDepthLimit)
{
    // Procedure 0 calls itself through a function condition while A < B:
    // the loop's call is the first active call, so B = 256 fits and 257 not.
    for (const auto& c : {std::make_pair(256, true), std::make_pair(257, false)}) {
        // A counts the active calls of procedure 0. With B = 256 the 256th call finds A < B false
        // and the nest unwinds. With B = 257 that call still asks for one more, which exceeds the
        // limit.
        CProgramStore store;
        AddProcedure(
            store, 0, EXEC_ALWAYS,
            {{T(TK_REG_S16, A), T(TK_EQ), T(TK_REG_S16, A), T(TK_ADD), T(TK_S16, 1)}, {T(TK_CALL, 130)}});
        // Without a false target nothing is called once A reaches B, which is what ends the
        // recursion.
        AddCondition(store, 130, SOURCE_FUNCTION, 0, TARGET_NONE,
                     {T(TK_REG_S16, A), T(TK_LT), T(TK_REG_S16, B)});
        CSimulator sim;
        ASSERT_TRUE(sim.Load(store, SimSettings(), nullptr));
        sim.WriteBits({SCALAR_S16, B}, static_cast<uint32_t>(c.first));
        ASSERT_TRUE(sim.Step());  // pass 0: nothing runs once
        EXPECT_EQ(c.second, sim.Step()) << c.first << " nested calls";
        if (!c.second) {
            // The fault is asserted to exist before it is read, because a null pointer here would
            // crash the whole test program.
            ASSERT_NE(nullptr, sim.GetFault());
            EXPECT_EQ(1, sim.GetFault()->nPass);
            EXPECT_EQ(0, sim.GetFault()->nItemId);
            // The statement index counts from 0, while the text counts from 1 and so names the
            // second statement.
            EXPECT_EQ(1, sim.GetFault()->nStatement);
            EXPECT_EQ("第 1 遍，过程 0 第 2 条语句：同时活动的过程调用超过 256 层",
                      DescribeFault(*sim.GetFault()));
            EXPECT_FALSE(sim.Step()) << "nothing runs after a fault";
        }
    }
}

TEST(SimRules, FaultNamesTheFunctionConditionItRaisedIn)
{
    CProgramStore store;
    // The second statement evaluates condition 131. B is zero, so its division faults there, and
    // the fault must name the condition and not procedure 5, whose statement led to it.
    AddProcedure(store, 5, EXEC_ALWAYS, {{T(TK_REG_S16, A), T(TK_EQ), T(TK_S16, 1)}, {T(TK_GOTO, 131)}});
    AddCondition(store, 131, SOURCE_FUNCTION, 1, TARGET_NONE,
                 {T(TK_S16, 1), T(TK_DIV), T(TK_REG_S16, B), T(TK_GT), T(TK_S16, 0)});
    CSimulator sim;
    ASSERT_TRUE(sim.Load(store, SimSettings(), nullptr));
    // Only pass 0 completes: the fault stops pass 1, and the remaining passes are not tried.
    EXPECT_EQ(1, sim.RunPasses(5));
    ASSERT_NE(nullptr, sim.GetFault());
    EXPECT_EQ("第 1 遍，条件 131：整数除以零", DescribeFault(*sim.GetFault()));
    // Reset has to bring back the state before pass 0: no fault, next pass 0 and no current
    // procedure.
    sim.Reset();
    EXPECT_EQ(nullptr, sim.GetFault());
    EXPECT_EQ(0, sim.GetNextPass());
    EXPECT_EQ(-1, sim.GetCurrentProcId());
}

// The statements mention FP32 before U16 and S16 at 0x20, yet the list has to come out sorted by
// address and, at one address, by type. The two conditions differ in their source: number 128
// hangs on case 7, which has no procedure, so its register 0x05 is left out, while the global
// condition 129 contributes 0x40.
TEST(SimRules, UsedRegistersByAddressThenType)
{
    CProgramStore store;
    AddProcedure(store, 0, EXEC_ALWAYS,
                 {{T(TK_REG_FP32, 0x20), T(TK_EQ), T(TK_REG_U16, 0x20), T(TK_ADD), T(TK_REG_S16, 0x10)},
                  {T(TK_REG_S16, 0x20), T(TK_EQ), T(TK_S16, 1)}});
    AddCondition(store, 128, 7, 1, TARGET_NONE,
                 {T(TK_REG_U32, 0x05), T(TK_GT), T(TK_S16, 0)});  // never placed
    AddCondition(store, 129, SOURCE_GLOBAL, 1, TARGET_NONE, {T(TK_REG_S32, 0x40), T(TK_GT), T(TK_S16, 0)});
    CSimulator sim;
    ASSERT_TRUE(sim.Load(store, SimSettings(), nullptr));
    std::string text;
    for (const RegisterView& view : sim.GetUsedRegisters()) text += FormatRegisterView(view) + " ";
    EXPECT_EQ("S16:0x0010 S16:0x0020 U16:0x0020 FP32:0x0020 S32:0x0040 ", text);
}

// Texts are checked against the type's range as numbers, hexadecimal ones too: 0x8000 means 32768
// and is refused for S16, while -32768 gives the pattern 0x8000. The whole text has to be
// consumed, so "12x" and "1.5 " fail. A float too large for single precision, such as 1e39, is
// refused and not turned into infinity.
TEST(SimRules, RegisterValueTexts)
{
    const struct {
        ScalarType type;
        const char* pszText;
        bool bOk;
        // Meaningful only when bOk is true; a refused text leaves the bits unchecked.
        uint32_t nBits;
    } cases[] = {
        {SCALAR_S16, "-32768", true, 0x8000},
        {SCALAR_S16, "32768", false, 0},
        {SCALAR_S16, "0x7FFF", true, 0x7FFF},
        {SCALAR_S16, "0x8000", false, 0},
        {SCALAR_U16, "65535", true, 0xFFFF},
        {SCALAR_U16, "-1", false, 0},
        {SCALAR_S32, "-2147483648", true, 0x80000000u},
        {SCALAR_U32, "0xFFFFFFFF", true, 0xFFFFFFFFu},
        {SCALAR_U32, "4294967296", false, 0},
        {SCALAR_U16, "12x", false, 0},
        {SCALAR_U16, "", false, 0},
        {SCALAR_U16, "0x", false, 0},
        {SCALAR_S32, "99999999999999999999999", false, 0},
        {SCALAR_FP32, "1.5", true, 0x3FC00000u},
        {SCALAR_FP32, "-0.25", true, 0xBE800000u},
        {SCALAR_FP32, "1e39", false, 0},
        // The CSV's words for values that are not finite.
        {SCALAR_FP32, "nan", true, 0x7FC00000u},
        {SCALAR_FP32, "inf", true, 0x7F800000u},
        {SCALAR_FP32, "+inf", true, 0x7F800000u},
        {SCALAR_FP32, "-inf", true, 0xFF800000u},
        {SCALAR_FP32, "-nan", false, 0},
        {SCALAR_FP32, "infinity", false, 0},
        {SCALAR_FP32, "inf ", false, 0},
        {SCALAR_S16, "inf", false, 0},
        {SCALAR_U32, "nan", false, 0},
        {SCALAR_FP32, "1.5 ", false, 0},
    };
    for (const auto& c : cases) {
        uint32_t bits = 0;
        EXPECT_EQ(c.bOk, ParseRegisterValue(c.type, c.pszText, &bits)) << c.pszText;
        if (c.bOk) {
            EXPECT_EQ(c.nBits, bits) << c.pszText;
        }
    }
}

TEST(SimRules, PassBudget)
{
    // Procedure 0 (always) calls procedure 1 twice: 2 statements and its
    // call, then 1 statement and a call, twice: 7 in pass 1.
    CProgramStore store;
    // Procedure 1 is no current case at any time, so it runs only through these two calls and A
    // counts exactly those that took effect.
    AddProcedure(store, 0, EXEC_ALWAYS, {{T(TK_CALL, 1)}, {T(TK_CALL, 1)}});
    AddProcedure(store, 1, EXEC_COND_CONTINUOUS,
                 {{T(TK_REG_S16, A), T(TK_EQ), T(TK_REG_S16, A), T(TK_ADD), T(TK_S16, 1)}});
    // Machine code from the first call: procedure 1 is then entered, run
    // and left by one instruction, which counts the same.
    for (int nNativeAfter : {-1, 0})
        for (const auto& c : {std::make_pair(7, true), std::make_pair(6, false)}) {
            SCOPED_TRACE(nNativeAfter);
            CSimulator sim;
            sim.SetNativeAfter(nNativeAfter);
            ASSERT_TRUE(sim.Load(store, SimSettings(), nullptr));
            sim.SetPassBudget(c.first);
            // Pass 0 has no once procedure to run, so it finishes under either budget.
            ASSERT_TRUE(sim.Step());
            EXPECT_EQ(c.second, sim.Step()) << "budget " << c.first;
            if (c.second) {
                EXPECT_EQ("2", sim.FormatValue({SCALAR_S16, A}));
                // A count carried over from the pass before would reach 14 here and fault.
                EXPECT_TRUE(sim.Step()) << "the budget is counted per pass";
            } else {
                ASSERT_NE(nullptr, sim.GetFault());
                // The second call must have no effect when the budget ends in it. The place named
                // is the calling statement, the same for both ways of running, and A stays at 1.
                EXPECT_EQ("第 1 遍，过程 0 第 2 条语句：单遍运行超过 6 条语句",
                          DescribeFault(*sim.GetFault()));
                EXPECT_EQ("1", sim.FormatValue({SCALAR_S16, A})) << "the first call ran";
            }
        }
}

// Procedures 0..125 always run and call the next one twice: 2^126 calls.
static CProgramStore EndlessPass()
{
    CProgramStore store;
    // The nest is at most 127 procedures deep, 0 to 126, so the call depth limit of 256 is not met
    // and only the statement budget can end the pass.
    for (int id = 0; id <= 125; ++id)
        AddProcedure(store, id, EXEC_ALWAYS, {{T(TK_CALL, id + 1)}, {T(TK_CALL, id + 1)}});
    AddProcedure(store, 126, EXEC_ALWAYS,
                 {{T(TK_REG_S16, A), T(TK_EQ), T(TK_REG_S16, A), T(TK_ADD), T(TK_S16, 1)}});
    return store;
}

TEST(SimRules, EndlessPassEndsAtTheDefaultBudget)
{
    const CProgramStore store = EndlessPass();
    CSimulator sim;
    ASSERT_TRUE(sim.Load(store, SimSettings(), nullptr));
    ASSERT_TRUE(sim.Step());
    EXPECT_FALSE(sim.Step());
    ASSERT_NE(nullptr, sim.GetFault());
    EXPECT_EQ(1, sim.GetFault()->nPass);
    EXPECT_FALSE(sim.GetFault()->bCondition);
    // Just the end of the text is compared, so the test does not fix at which procedure of the
    // nest the budget runs out.
    EXPECT_NE(std::string::npos, DescribeFault(*sim.GetFault()).find("：单遍运行超过 10000000 条语句"));
}

// A pass cut into slices ends as the whole pass does, and is never seen
// half done as a finished one.
TEST(SimRules, SlicedPassesEqualWholePasses)
{
    CProgramStore store;
    // Multiplication and addition do not commute, so a slice that resumed at the wrong place would
    // change A. One pass turns A into 9A + 7: from 0 it goes to 7, 70 and 637.
    AddProcedure(store, 0, EXEC_ALWAYS, {{T(TK_CALL, 1)}, {T(TK_CALL, 2)}, {T(TK_CALL, 1)}});
    AddProcedure(store, 1, EXEC_COND_CONTINUOUS,
                 {{T(TK_REG_S16, A), T(TK_EQ), T(TK_REG_S16, A), T(TK_MUL), T(TK_S16, 3)}, {T(TK_CALL, 2)}});
    AddProcedure(store, 2, EXEC_COND_CONTINUOUS,
                 {{T(TK_REG_S16, A), T(TK_EQ), T(TK_REG_S16, A), T(TK_ADD), T(TK_S16, 1)}});
    // Procedure 2 becomes one run of machine code, entered by one instruction.
    for (int nNativeAfter : {-1, 0}) {
        SCOPED_TRACE(nNativeAfter);
        // Both run the same program side by side, one pass at a time, with the whole pass as the
        // reference for the sliced one.
        CSimulator whole, sliced;
        whole.SetNativeAfter(nNativeAfter);
        sliced.SetNativeAfter(nNativeAfter);
        ASSERT_TRUE(whole.Load(store, SimSettings(), nullptr));
        ASSERT_TRUE(sliced.Load(store, SimSettings(), nullptr));
        for (int pass = 0; pass < 4; ++pass) {
            ASSERT_TRUE(whole.Step());
            int nSlices = 0;
            CSimulator::SliceEnd end;
            // The smallest slice pauses as often as possible. While paused, IsInPass stays true
            // and GetNextPass keeps naming the pass begun, so a caller cannot mistake the partial
            // register values for those of a finished pass.
            while ((end = sliced.StepSlice(1)) == CSimulator::SLICE_PAUSED) {
                EXPECT_TRUE(sliced.IsInPass());
                EXPECT_EQ(pass, sliced.GetNextPass()) << "a pass begun is not counted";
                ++nSlices;
            }
            // The loop also ends on anything other than a pause, so a fault has to be told apart
            // from a finished pass here.
            ASSERT_EQ(CSimulator::SLICE_PASS_DONE, end);
            EXPECT_FALSE(sliced.IsInPass());
            EXPECT_EQ(whole.FormatValue({SCALAR_S16, A}), sliced.FormatValue({SCALAR_S16, A}))
                << "pass " << pass;
            // Pass 0 has no procedure to run and may finish without a pause. The later ones must
            // pause at least once, or the slicing was not tested.
            if (pass > 0) {
                EXPECT_LT(0, nSlices) << "pass " << pass << " ran in one slice";
            }
        }
    }
}

// Machine code covers the statements around one that can fault, which
// stays with the interpreter: each runs in its place, in order.
TEST(SimRules, MachineCodeRunsEndWhereTheInterpreterTakesOver)
{
    CProgramStore store;
    // The second statement divides by a register and can fault, which splits the body into machine
    // code, interpreter, machine code. Its result shows the order: in pass 2, A is 11 when B = 11
    // / 2 = 5 is computed, and only then becomes 110.
    AddProcedure(store, 0, EXEC_ALWAYS,
                 {{T(TK_REG_S16, A), T(TK_EQ), T(TK_REG_S16, A), T(TK_ADD), T(TK_S16, 1)},
                  {T(TK_REG_S16, B), T(TK_EQ), T(TK_REG_S16, A), T(TK_DIV), T(TK_REG_S16, C)},
                  {T(TK_REG_S16, A), T(TK_EQ), T(TK_REG_S16, A), T(TK_MUL), T(TK_S16, 10)},
                  {T(TK_REG_S16, C), T(TK_EQ), T(TK_REG_S16, C), T(TK_SUB), T(TK_S16, 1)}});
    // Interpreted throughout, translated at once, and translated a little later, all with the same
    // rows expected.
    for (int nNativeAfter : {-1, 0, 1}) {
        CSimulator sim;
        sim.SetNativeAfter(nNativeAfter);
        ASSERT_TRUE(sim.Load(store, SimSettings(), nullptr));
        // C falls by one per pass, from 3 to 0, so the fourth pass is the one that divides by
        // zero.
        sim.WriteBits({SCALAR_S16, C}, 3);
        std::string rows;
        for (int pass = 0; pass < 5; ++pass) {
            if (!sim.Step()) {
                rows += "fault";
                break;
            }
            rows += sim.FormatValue({SCALAR_S16, A}) + "," + sim.FormatValue({SCALAR_S16, B}) + "," +
                    sim.FormatValue({SCALAR_S16, C}) + " ";
        }
        // A: 10, 110; B = A / C before the multiplication; C reaches 0.
        EXPECT_EQ("0,0,3 10,0,2 110,5,1 1110,111,0 fault", rows) << "machine code after " << nNativeAfter;
        // Guards the read of the fault; a missing one has already failed in the comparison of the
        // rows.
        if (sim.GetFault()) {
            EXPECT_EQ("第 4 遍，过程 0 第 2 条语句：整数除以零", DescribeFault(*sim.GetFault()));
        }
    }
}

// Two bodies too large to translate in one slice: the second waits for a
// later one, and every pass counts the same meanwhile.
TEST(SimRules, TranslationSpreadOverSlicesKeepsTheResults)
{
    // Each body adds 1 to its own register 5000 times, so a statement lost or repeated while one
    // body is translated and the other still interpreted changes the total.
    CProgramStore store;
    const std::vector<Token> incA = {T(TK_REG_S16, A), T(TK_EQ), T(TK_REG_S16, A), T(TK_ADD), T(TK_S16, 1)};
    const std::vector<Token> incB = {T(TK_REG_S16, B), T(TK_EQ), T(TK_REG_S16, B), T(TK_ADD), T(TK_S16, 1)};
    AddProcedure(store, 0, EXEC_ALWAYS, std::vector<std::vector<Token>>(5000, incA));
    AddProcedure(store, 1, EXEC_ALWAYS, std::vector<std::vector<Token>>(5000, incB));
    CSimulator sim;
    sim.SetNativeAfter(0);
    ASSERT_TRUE(sim.Load(store, SimSettings(), nullptr));
    // Pass 0 runs neither procedure and expects 0. Three more passes reach 15000, which still fits
    // S16; a seventh would wrap at 35000.
    for (int pass = 0; pass <= 3; ++pass) {
        ASSERT_TRUE(sim.Step());
        EXPECT_EQ(std::to_string(pass * 5000), sim.FormatValue({SCALAR_S16, A})) << "pass " << pass;
        EXPECT_EQ(std::to_string(pass * 5000), sim.FormatValue({SCALAR_S16, B})) << "pass " << pass;
    }
}

// Load refuses exactly what the type check finds, each kind alone, and
// loads what it finds nothing in.
TEST(SimRules, LoadRefusesWhatTheTypeCheckFinds)
{
    // These tokens serve as an assignment in a procedure and as an equality test in a condition,
    // so one list is valid in both places.
    const std::vector<Token> fine = {T(TK_REG_U16, 1), T(TK_EQ), T(TK_U16, 1)};
    // The exclusive or takes integers only, so the FP32 operand is the type error. It has no
    // assignment and is used as a condition.
    const std::vector<Token> floatXor = {T(TK_REG_FP32, 2), T(TK_XOR), T(TK_U16, 1)};
    const std::vector<Token> unfinished = {T(TK_REG_S16, 1), T(TK_EQ), T(TK_S16, 5), T(TK_ADD)};
    const struct {
        const char* pszWhat;
        // The three lists arrive as fine, floatXor and unfinished. The lambdas capture nothing,
        // which is what lets them convert to this plain function pointer.
        void (*build)(CProgramStore&, const std::vector<Token>&, const std::vector<Token>&,
                      const std::vector<Token>&);
        bool bRefused;
    } cases[] = {
        {"fine, with a comment call and a lone target",
         [](CProgramStore& s, const std::vector<Token>& f, const std::vector<Token>&,
            const std::vector<Token>&) {
             // A call of 99, which names neither procedure nor condition, is accepted and does
             // nothing, and so is a statement that is only a target.
             AddProcedure(s, 1, EXEC_ALWAYS, {f, {T(TK_CALL, 99)}, {T(TK_REG_S16, 1)}, {T(TK_CALL, 130)}});
             AddProcedure(s, 2, EXEC_ONCE, {f});
             AddCondition(s, 130, SOURCE_FUNCTION, 2, TARGET_NONE, f);
         },
         false},
        {"an unfinished statement",
         [](CProgramStore& s, const std::vector<Token>& f, const std::vector<Token>&,
            const std::vector<Token>& u) {
             AddProcedure(s, 1, EXEC_ALWAYS, {f, u});
         },
         true},
        {"nothing after =",
         [](CProgramStore& s, const std::vector<Token>& f, const std::vector<Token>&,
            const std::vector<Token>&) {
             AddProcedure(s, 1, EXEC_ALWAYS, {f, {T(TK_REG_S16, 1), T(TK_EQ)}});
         },
         true},
        {"a float in a bit operation of a global condition",
         [](CProgramStore& s, const std::vector<Token>& f, const std::vector<Token>& x,
            const std::vector<Token>&) {
             AddProcedure(s, 1, EXEC_ALWAYS, {f});
             AddCondition(s, 128, SOURCE_GLOBAL, 1, TARGET_NONE, x);
         },
         true},
        {"a float in a bit operation of a case's condition",
         [](CProgramStore& s, const std::vector<Token>& f, const std::vector<Token>& x,
            const std::vector<Token>&) {
             AddProcedure(s, 1, EXEC_COND_CONTINUOUS, {f});
             AddCondition(s, 129, 1, 1, TARGET_NONE, x);
         },
         true},
        {"an empty condition",
         [](CProgramStore& s, const std::vector<Token>& f, const std::vector<Token>&,
            const std::vector<Token>&) {
             AddProcedure(s, 1, EXEC_ALWAYS, {f});
             AddCondition(s, 128, SOURCE_GLOBAL, 1, TARGET_NONE, {});
         },
         true},
        {"a function condition named by a jump",
         [](CProgramStore& s, const std::vector<Token>& f, const std::vector<Token>& x,
            const std::vector<Token>&) {
             // The faulty condition is reached only through the jump, so Load has to follow jumps
             // to find it.
             AddProcedure(s, 1, EXEC_ALWAYS, {f, {T(TK_GOTO, 131)}});
             AddCondition(s, 131, SOURCE_FUNCTION, 1, TARGET_NONE, x);
         },
         true},
        {"a main call without a function",
         [](CProgramStore& s, const std::vector<Token>& f, const std::vector<Token>&,
            const std::vector<Token>&) { AddProcedure(s, 127, EXEC_ALWAYS, {f}); },
         true},
        {"a call of a procedure without a function",
         [](CProgramStore& s, const std::vector<Token>& f, const std::vector<Token>&,
            const std::vector<Token>&) {
             AddProcedure(s, 127, EXEC_ALWAYS, {f});
             AddProcedure(s, 3, EXEC_ALWAYS, {{T(TK_CALL, 127)}});
         },
         true},
        {"a called condition's target without a function",
         [](CProgramStore& s, const std::vector<Token>& f, const std::vector<Token>&,
            const std::vector<Token>&) {
             // The true target 3 exists and the false target 9 does not. Unlike a statement's call
             // of an unknown number, which is let through above, a missing target is refused.
             AddProcedure(s, 3, EXEC_ALWAYS, {{T(TK_CALL, 130)}});
             AddCondition(s, 130, SOURCE_FUNCTION, 3, 9, f);
         },
         true},
        {"a second procedure of an ID",
         [](CProgramStore& s, const std::vector<Token>& f, const std::vector<Token>&,
            const std::vector<Token>&) {
             AddProcedure(s, 3, EXEC_ALWAYS, {f});
             AddProcedure(s, 3, EXEC_ONCE, {f});
         },
         true},
    };
    for (const auto& c : cases) {
        CProgramStore store;
        c.build(store, fine, floatXor, unfinished);
        std::string expected;
        // The expected texts come from the type check run on its own, and Load has to report the
        // same ones in the same order.
        for (const TypeProblem& p : FindTypeProblems(store)) expected += DescribeProblem(p) + "\n";
        // Ties the type check itself to the table; otherwise both could miss a problem and still
        // agree.
        EXPECT_EQ(c.bRefused, !expected.empty()) << c.pszWhat;
        // Bodies compiled on threads of their own note the same.
        for (int nThreads : {1, 3}) {
            CSimulator sim;
            sim.SetLoadThreads(nThreads);
            // The list starts with one stale entry, so a Load that accepts the program without
            // emptying it would be caught by the comparison.
            std::vector<TypeProblem> problems{TypeProblem{}};
            EXPECT_EQ(!c.bRefused, sim.Load(store, SimSettings(), &problems)) << c.pszWhat;
            std::string got;
            for (const TypeProblem& p : problems) got += DescribeProblem(p) + "\n";
            EXPECT_EQ(expected, got) << c.pszWhat << ", " << nThreads << " threads";
            // After a refused Load the simulator must not run anything.
            EXPECT_EQ(!c.bRefused, sim.Step()) << c.pszWhat;
        }
    }
}

// Bodies compiled on several threads and joined: calls forward and back,
// the jumps of && and || inside a condition called from the last body, and
// a fault's place in a middle one all come out as on one thread, also as
// machine code (which is made by the statements' spans).
TEST(SimRules, LoadOnThreadsRunsAsOnOne)
{
    const std::vector<Token> incA = {T(TK_REG_S16, A), T(TK_EQ), T(TK_REG_S16, A), T(TK_ADD), T(TK_S16, 1)};
    CProgramStore store;
    // A rises by one per pass, which drives everything else: when condition 130 starts to hold and
    // when procedure 2 faults. The call to 3 points forward, past the bodies in between.
    AddProcedure(store, 0, EXEC_ALWAYS, {incA, {T(TK_CALL, 3)}});
    AddProcedure(
        store, 1, EXEC_COND_CONTINUOUS,
        {{T(TK_REG_S16, B), T(TK_EQ), T(TK_REG_S16, B), T(TK_ADD), T(TK_REG_S16, A), T(TK_MUL), T(TK_S16, 2)},
         {T(TK_GOTO, 2)}});
    // The planned fault sits in this middle body: 100 / (6 - A) divides by zero once A has reached
    // 6 when case 2 runs. Its jump back to 1 refers to an earlier body.
    AddProcedure(store, 2, EXEC_COND_CONTINUOUS,
                 {{T(TK_REG_S16, B), T(TK_EQ), T(TK_S16, 100), T(TK_DIV), T(TK_LPAREN), T(TK_S16, 6),
                   T(TK_SUB), T(TK_REG_S16, A), T(TK_RPAREN)},
                  {T(TK_REG_S16, C), T(TK_EQ), T(TK_REG_S16, C), T(TK_XOR), T(TK_REG_S16, A)},
                  {T(TK_GOTO, 1)}});
    // These once procedures are also called from procedure 0, so they run in the later passes too
    // and reach condition 130 each time.
    AddProcedure(store, 3, EXEC_ONCE,
                 {{T(TK_REG_S16, C), T(TK_EQ), T(TK_REG_S16, C), T(TK_ADD), T(TK_S16, 1)},
                  {T(TK_CALL, 130)},
                  {T(TK_CALL, 4)}});
    AddProcedure(store, 4, EXEC_ONCE,
                 {{T(TK_REG_S16, D), T(TK_EQ), T(TK_REG_S16, D), T(TK_ADD), T(TK_REG_S16, C)}});
    // Both ways to true are used for: A above 1 with B below 1000, or C equal to 3. Procedure 1
    // then jumps to 2, which makes case 2 current for the next pass.
    AddCondition(store, 130, SOURCE_FUNCTION, 1, TARGET_NONE,
                 {T(TK_LPAREN), T(TK_REG_S16, A), T(TK_GT), T(TK_S16, 1), T(TK_AND), T(TK_REG_S16, B),
                  T(TK_LT), T(TK_S16, 1000), T(TK_RPAREN), T(TK_OR), T(TK_REG_S16, C), T(TK_EQ),
                  T(TK_S16, 3)});
    AddCondition(store, 131, SOURCE_GLOBAL, 2, TARGET_NONE, {T(TK_REG_S16, A), T(TK_GE), T(TK_S16, 4)});
    std::string expected;
    for (int nNativeAfter : {-1, 0}) {
        // The counts go from one thread to more threads than there are procedures.
        for (int nThreads : {1, 2, 3, 5, 8}) {
            CSimulator sim;
            sim.SetNativeAfter(nNativeAfter);
            sim.SetLoadThreads(nThreads);
            ASSERT_TRUE(sim.Load(store, SimSettings(), nullptr)) << nThreads << " threads";
            bool bFaulted = false;
            // Ten passes are more than the fault needs, so the run must end by faulting; the CSV
            // of the used registers and the fault's text together form the result.
            std::string run = RunToCsv(sim, sim.GetUsedRegisters(), 10, {}, &bFaulted);
            ASSERT_TRUE(bFaulted) << nThreads << " threads";
            run += DescribeFault(*sim.GetFault());
            // The first round, interpreted and loaded on one thread, sets the reference for all
            // others.
            if (expected.empty())
                expected = run;
            EXPECT_EQ(expected, run) << nThreads << " threads, machine code after " << nNativeAfter;
        }
    }
    // Equal runs could still be equally wrong, so the place of the fault is also checked against a
    // fixed text.
    EXPECT_NE(std::string::npos, expected.find("过程 2 第 1 条语句：整数除以零")) << expected;
}
