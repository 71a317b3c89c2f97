// The simulator against the real thing: the program's own C text, compiled
// for a 32-bit target and linked with a register harness that prints the
// same CSV. Random programs of every shape, and the demo.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <sys/stat.h>

#include "../translate/translate_test_support.h"
#include "ProgramRun.h"
#include "sim/Simulator.h"

using namespace tavrin_test;

namespace {

// The harness source is read from the source tree, while everything a run writes goes under the
// build tree in kWorkRoot.
const std::string kHarnessDir = std::string(TAVRIN_SOURCE_DIR) + "/tests/sim/c";
const std::string kWorkRoot = std::string(TAVRIN_BINARY_DIR) + "/sim_against_c";
// The flags decide the arithmetic the simulator is held to. -m32 makes long 32 bits wide, -fwrapv
// makes signed overflow wrap instead of being undefined, and the two SSE flags keep float
// arithmetic out of the x87 registers, whose extra precision would change results. gnu11 brings
// the _Generic that register_harness.h needs.
const char* const kCompile = "cc -m32 -std=gnu11 -O0 -fwrapv -msse2 -mfpmath=sse -w";

// Returns the command's exit code, or -1 when the shell could not be started or did not exit
// normally, so callers can treat every result other than the code they expect as a failure.
int RunShell(const std::string& command)
{
    const int status = std::system(command.c_str());
    if (status == -1 || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// The translation with the harness's hooks: its setter wrappers after the
// declarations, a mark at the loop's top and at each function's entry and end.
std::string HookText(std::string text)
{
    // The search strings carry \r\n, so the translator's line endings and layout must match them.
    // If main is not found, insert gets npos and throws. Placed before main, the include comes
    // after the real setters' declarations and before the calls that its macros must catch.
    const size_t main = text.find("\r\nint main()\r\n");
    text.insert(main, "\r\n#include \"register_harness.h\"\r\n");
    auto replaceAll = [&](size_t from, const std::string& what, const std::string& with) {
        // The search goes on after the inserted text, so a replacement is not scanned again.
        for (size_t pos = text.find(what, from); pos != std::string::npos;
             pos = text.find(what, pos + with.size())) {
            text.replace(pos, what.size(), with);
        }
    };
    const size_t loop = text.find("    while (1) {\r\n");
    // 17 is the length of the searched line: 4 spaces, 11 characters of "while (1) {" and the
    // \r\n.
    text.replace(loop, 17, "    while (1) { H_Pass();\r\n");
    // The matched text is 20 characters long, so + 19 lands on its last \n. That is past main's
    // closing brace, which therefore gets no H_Leave.
    const size_t bodies = text.find("\r\n    return 0;\r\n}\r\n") + 19;
    replaceAll(bodies, "(void)\r\n{\r\n", "(void)\r\n{ H_Enter();\r\n");
    // Only a brace alone at the start of a line matches, so indented inner blocks are left as they
    // are. The entry hook keeps its \r\n, so the brace of an empty body still matches here.
    replaceAll(bodies, "\r\n}\r\n", "\r\nH_Leave(); }\r\n");
    return text;
}

// Filled by both sides and compared field by field in ExpectSameRun. A refused run leaves the
// other fields at their defaults, and nFaultPass stays -1 unless a fault is reported.
struct RunResult {
    bool bRefused = false;  // the simulator refused / C did not build
    std::string strRows;    // rows after the header
    bool bFaulted = false;
    int nFaultPass = -1;
};

// Builds a translated program with the register harness and runs it as a separate process.
// Available must be called before the first harness is made, because it creates the root folder
// that the constructor's single-level mkdir needs.
class CCHarness {
public:
    // False when no 32-bit C compiler is present.
    static bool Available()
    {
        // -1 means not tried yet. The probe runs once per process, and it links as well as
        // compiles, so a compiler that lacks the 32-bit libraries also counts as absent.
        static int available = -1;
        if (available < 0) {
            mkdir(kWorkRoot.c_str(), 0755);
            available = RunShell("echo 'int main(void){return 0;}' | " + std::string(kCompile) +
                                 " -x c - -o /dev/null >/dev/null 2>&1") == 0;
        }
        return available == 1;
    }

    // Tests run in parallel processes: each has its own folder.
    explicit CCHarness(const std::string& name) : m_strDir(kWorkRoot + "/" + name)
    {
        mkdir(m_strDir.c_str(), 0755);
        // The harness object is built once here and linked into each program that Run builds.
        EXPECT_EQ(0, RunShell(std::string(kCompile) + " -c " + kHarnessDir + "/register_harness.c -o " +
                              m_strDir + "/register_harness.o"));
    }

    // The views must be the ones the simulator reported for the same program, since they choose
    // what the harness prints and the rows are compared as text.
    RunResult Run(const std::string& cText, int nPasses, bool bHighFirst,
                  const std::vector<RegisterView>& views, const std::vector<PlannedWrite>& writes)
    {
        RunResult result;
        WriteWhole(m_strDir + "/program.c", HookText(cText));
        const std::string exe = m_strDir + "/program";
        std::remove(exe.c_str());
        if (RunShell(std::string(kCompile) + " -I" + kHarnessDir + " " + m_strDir + "/program.c " + m_strDir +
                     "/register_harness.o -o " + exe + " >" + m_strDir + "/build.log 2>&1") != 0) {
            // A failed build is a result, not a test error: the simulator is expected to refuse
            // the same program. The compiler's output stays in build.log.
            result.bRefused = true;
            return result;
        }
        // The harness takes its orders as one string: the pass count, 1 or 0 for the word order, a
        // W= entry for each view, then an S= entry for each write. With 12 passes, high word
        // first, it starts "12 1", and a write of 0xFFFF planned after pass 3 ends in "=FFFF@3".
        std::string strConfig = std::to_string(nPasses) + (bHighFirst ? " 1" : " 0");
        for (const RegisterView& view : views) strConfig += " W=" + FormatRegisterView(view);
        for (const PlannedWrite& write : writes) {
            char bits[16];
            std::snprintf(bits, sizeof(bits), "%X", write.nBits);
            strConfig +=
                " S=" + FormatRegisterView(write.view) + "=" + bits + "@" + std::to_string(write.nAfterPass);
        }
        // The single quotes keep the spaces of the configuration inside one environment value.
        // Rows and messages go to separate files, so a fault report cannot mix with the CSV.
        const int code = RunShell("TAVRIN_HARNESS='" + strConfig + "' " + exe + " >" + m_strDir +
                                  "/out.csv 2>" + m_strDir + "/err.txt");
        result.strRows = ReadWhole(m_strDir + "/out.csv");
        // Exit code 3 is how the harness reports a fault, with the pass number in err.txt. The
        // rows read above are kept, so the output up to the fault is compared too. If the message
        // does not parse, nFaultPass stays -1 and the comparison shows it.
        if (code == 3) {
            result.bFaulted = true;
            std::sscanf(ReadWhole(m_strDir + "/err.txt").c_str(), "FAULT %d", &result.nFaultPass);
        } else {
            EXPECT_EQ(0, code) << "harness failed: " << ReadWhole(m_strDir + "/err.txt");
        }
        return result;
    }

private:
    std::string m_strDir;
};

// nNativeAfter as CSimulator::SetNativeAfter takes it: -1 the interpreter only.
RunResult RunSimulator(const CProgramStore& store, int nPasses, bool bHighFirst,
                       const std::vector<PlannedWrite>& writes, std::vector<RegisterView>* pViews,
                       int nNativeAfter = -1)
{
    // Runs the same program and writes in the simulator. *pViews is an output that is set only
    // after a successful load, so a refused program leaves it untouched.
    RunResult result;
    CSimulator sim;
    sim.SetNativeAfter(nNativeAfter);
    SimSettings settings;
    settings.wordOrder = bHighFirst ? WORD_HIGH_FIRST : WORD_LOW_FIRST;
    if (!sim.Load(store, settings, nullptr)) {
        result.bRefused = true;
        return result;
    }
    *pViews = sim.GetUsedRegisters();
    const std::string csv = RunToCsv(sim, *pViews, nPasses, writes, &result.bFaulted);
    // Drops the header line, because the harness's output is compared whole. Without a newline,
    // find gives npos, + 1 wraps to 0 and the full text is kept.
    result.strRows = csv.substr(csv.find('\n') + 1);
    if (result.bFaulted)
        result.nFaultPass = sim.GetFault()->nPass;
    return result;
}

// Feeds the items to the translator in store order after a reset. pTable may be null, as it is for
// the random programs.
std::string Translate(const CProgramStore& store, const CRegisterTable* pTable)
{
    CCodeTranslator translator(pTable);
    translator.Reset();
    for (size_t i = 0; i < store.GetCount(); ++i) translator.AddItem(store.GetAt(i));
    return translator.BuildProgramText();
}

// Does the C text give an FP32 literal's exact float? Until it does, random
// float literals are only those its six decimals hold.
bool FloatTextIsExact()
{
    CProgramStore store;
    const float f = 1e-7f;  // six decimals make it 0
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof(bits));
    AddProcedure(store, 0, EXEC_ALWAYS, {{T(TK_REG_FP32, 0), T(TK_EQ), T(TK_FP32, bits)}});
    const std::string text = Translate(store, nullptr);
    const size_t at = text.find("REG_SetFP32(0x0000, ");
    // 20 is the length of the searched call prefix, so strtof starts at the literal and stops at
    // the first character that is no part of the number. If the call is not found the answer is
    // false, which only narrows the floats the maker picks.
    return at != std::string::npos && std::strtof(text.c_str() + at + 20, nullptr) == f;
}

// Random programs: every operator, literal type, register type, call, jump,
// condition source and mode. The C compiler drops a division whose value
// does not matter ("0 & a / b", an unsigned ">= 0") and folds one of two
// constants, where the simulator faults as the text says; so a division
// inside an expression divides by a register that never holds 0 or -1, and
// only a division whose value is the statement's own divides by any register.
class CProgramMaker {
public:
    // Every random choice draws from m_rng, so adding, removing or moving one draw changes the
    // programs that the existing seeds stand for.
    CProgramMaker(uint32_t nSeed, bool bExactFloats) : m_rng(nSeed), m_bExactFloats(bExactFloats) {}

    void Make(CProgramStore& store, std::vector<PlannedWrite>& writes, int nPasses)
    {
        // Decided once per program: about four in ten use no float registers or literals in their
        // expressions at all.
        m_bFloats = Chance(0.6);
        const int nProcs = 1 + Below(7);
        std::vector<int> procIds;
        // Draws until the IDs differ from each other. This ends because at most 7 are wanted out
        // of 12, and below at most 6 conditions out of 10.
        while (static_cast<int>(procIds.size()) < nProcs) {
            const int id = Below(12);
            if (std::find(procIds.begin(), procIds.end(), id) == procIds.end())
                procIds.push_back(id);
        }
        const int nConds = Below(7);
        std::vector<int> condIds;
        while (static_cast<int>(condIds.size()) < nConds) {
            const int id = 128 + Below(10);
            if (std::find(condIds.begin(), condIds.end(), id) == condIds.end())
                condIds.push_back(id);
        }
        // Must be set before any statement or condition is made, since Target and MakeStatement
        // pick from these lists. m_procIds is never empty here because nProcs is at least 1.
        m_procIds = procIds;
        m_condIds = condIds;
        for (int id : procIds) {
            std::vector<std::vector<Token>> statements;
            // 0 to 5 statements, so empty procedures occur too.
            const int n = Below(6);
            for (int i = 0; i < n; ++i) statements.push_back(MakeStatement());
            AddProcedureUnchecked(store, id, Below(4), statements);
        }
        for (int id : condIds) {
            uint8_t source;
            // Three in ten are global, three in ten belong to a function and three in ten to one
            // of this program's procedures. The rest name a source from 100 to 119, which is no
            // procedure here because procedure IDs stay below 12.
            const int r = Below(10);
            if (r < 3)
                source = SOURCE_GLOBAL;
            else if (r < 6)
                source = SOURCE_FUNCTION;
            else if (r < 9)
                source = static_cast<uint8_t>(procIds[static_cast<size_t>(Below(nProcs))]);
            else
                source = static_cast<uint8_t>(100 + Below(20));
            AddCondition(store, id, source, Target(), Target(), MakeExpression(false, 3));
        }
        // About one address in five gets no starting value from this loop.
        for (uint16_t address : kAddresses) {
            if (Chance(0.8))
                writes.push_back(PlannedWrite{RegisterView{SCALAR_U16, address}, RandomWord(), 0});
        }
        // No word here is 0 or 0xFFFF, so neither a single word nor a pair of them reads as
        // integer 0 or -1. Four words are set although Divisor picks from three addresses: a
        // 32-bit view at 0x0202 also needs 0x0203.
        static const uint16_t kDivisorWords[] = {1, 2, 3, 7, 100, 0x8000, 0x1234, 0xFFFE, 0x4120};
        for (uint16_t address = kDivisorBase; address < kDivisorBase + 4; ++address)
            writes.push_back(PlannedWrite{RegisterView{SCALAR_U16, address}, kDivisorWords[Below(9)], 0});
        const int nLater = Below(4);
        for (int i = 0; i < nLater; ++i) {
            const ScalarType type = static_cast<ScalarType>(Below(SCALAR_REGISTER_TYPES));
            // Carries 32 random bits whatever the type, enough for a two-word register. These
            // writes fall after passes 1 to nPasses, so registers also change while the program is
            // running.
            writes.push_back(PlannedWrite{RegisterView{type, Address()}, RandomWord() | (RandomWord() << 16),
                                          1 + Below(nPasses)});
        }
    }

private:
    // The neighbouring addresses make 32-bit views overlap: one at 0x0000 and one at 0x0001 share
    // a word. 0xFFFF is the last address 16 bits can hold, so a two-word view there has no plain
    // successor. None lies near kDivisorBase, which keeps the divisors unwritten.
    static constexpr uint16_t kAddresses[8] = {0x0000, 0x0001, 0x0002, 0x0003,
                                               0x0010, 0x0011, 0x0100, 0xFFFF};
    // Read only, as divisors: every view of them is neither 0 nor -1.
    static constexpr uint16_t kDivisorBase = 0x0200;

    // Gives 0 to n - 1. n must be above 0, as the remainder by 0 is undefined.
    int Below(int n) { return static_cast<int>(m_rng() % static_cast<uint32_t>(n)); }
    bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(m_rng) < p; }
    uint16_t Address() { return kAddresses[Below(8)]; }

    // Leans towards edge values, six times in ten, because uniform words would seldom hit 0 or the
    // ends of the signed range. Only the low 16 bits are ever set.
    uint32_t RandomWord()
    {
        static const uint16_t kWords[] = {0, 1, 2, 3, 0xFFFF, 0x8000, 0x7FFF, 100, 0x4120, 0xC2C8};
        return Chance(0.6) ? kWords[Below(10)] : static_cast<uint16_t>(m_rng());
    }

    uint8_t Target()
    {
        if (Chance(0.2))
            return TARGET_NONE;
        if (Chance(0.05))
            return static_cast<uint8_t>(20 + Below(100));  // no such procedure
        return static_cast<uint8_t>(
            m_procIds[static_cast<size_t>(Below(static_cast<int>(m_procIds.size())))]);
    }

    Token Register()
    {
        // Counts on the four integer register kinds following each other from TK_REG_S16. Programs
        // without floats skip the Chance draw.
        const int kind = m_bFloats && Chance(0.15) ? TK_REG_FP32 : TK_REG_S16 + Below(4);
        return T(kind, Address());
    }

    Token Divisor()
    {
        const int kind = m_bFloats && Chance(0.15) ? TK_REG_FP32 : TK_REG_S16 + Below(4);
        return T(kind, static_cast<uint32_t>(kDivisorBase + Below(3)));
    }

    uint32_t FloatBits()
    {
        float f;
        if (Chance(0.05)) {
            // Not finite: the text writes them as divisions by zero.
            static const uint32_t kBits[] = {0x7F800000u, 0xFF800000u, 0x7FC00000u, 0x7FA00001u, 0xFFC00000u};
            return kBits[Below(5)];
        }
        // The odd values are used only when the translator writes floats exactly. Otherwise 1e-7
        // would reach C as 0.000000 and differ from the simulator for a reason that has nothing to
        // do with running the program.
        if (m_bExactFloats && Chance(0.5)) {
            static const float kOdd[] = {0.1f,        -3.3333333f,   1e-7f,         3.0e9f,  -1.0e20f,
                                         16777217.0f, 2147483648.0f, 4294967296.0f, 1.0e38f, -0.0f};
            f = kOdd[Below(10)];
        } else {
            // Values that six decimals hold exactly.
            static const float kPlain[] = {0.0f,          1.0f,           -1.0f,         0.5f,
                                           -0.25f,        2.5f,           100.0f,        32767.0f,
                                           32768.0f,      -32769.0f,      65535.0f,      65536.0f,
                                           2147483520.0f, -2147483648.0f, 4294967040.0f, 1.0e10f};
            // The second choice gives eighths from -25000 to 24999.875. These need three decimals
            // at most and fit a float without rounding.
            f = Chance(0.5) ? kPlain[Below(16)] : static_cast<float>(Below(400000) - 200000) / 8.0f;
        }
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof(bits));
        return bits;
    }

    Token Literal()
    {
        static const uint32_t kInts[] = {0,           1,           2,           3,      7,
                                         0xFFFFFFFFu, 0x7FFF,      0x8000,      0xFFFF, 0x10000,
                                         0x7FFFFFFF,  0x80000000u, 0xFFFFFFFEu, 100000};
        const int kind = m_bFloats && Chance(0.15) ? TK_FP32 : Below(4);
        if (kind == TK_FP32)
            return T(TK_FP32, FloatBits());
        uint32_t value = Chance(0.6) ? kInts[Below(14)] : static_cast<uint32_t>(m_rng());
        // Cuts the value to the width of a 16-bit literal: 0xFFFFFFFF becomes 0xFFFF and 0x10000
        // becomes 0.
        if (kind <= TK_U16)
            value &= 0xFFFF;
        return T(kind, value);
    }

    // Appends tokens, not a tree. Operands are joined without parentheses, so precedence may
    // regroup them: a + b drawn as the left side of * c becomes a + b * c. Each nested call lowers
    // nDepth, and at 0 only a single register or literal is left, which ends the recursion.
    void AppendExpression(std::vector<Token>& out, bool bStatement, int nDepth)
    {
        const int r = Below(100);
        if (nDepth <= 0 || r < 30) {
            out.push_back(Chance(0.55) ? Register() : Literal());
            return;
        }
        if (r < 40) {
            out.push_back(T(TK_LPAREN));
            AppendExpression(out, bStatement, nDepth - 1);
            out.push_back(T(TK_RPAREN));
            return;
        }
        if (r < 48) {
            out.push_back(T(TK_NOT));
            // The operand is a single leaf or a parenthesised expression, so the operator's reach
            // does not depend on precedence.
            if (Chance(0.5)) {
                out.push_back(Chance(0.55) ? Register() : Literal());
            } else {
                out.push_back(T(TK_LPAREN));
                AppendExpression(out, bStatement, nDepth - 1);
                out.push_back(T(TK_RPAREN));
            }
            return;
        }
        static const int32_t kStatementOps[] = {TK_ADD, TK_SUB, TK_MUL, TK_DIV, TK_AND, TK_OR, TK_XOR};
        static const int32_t kConditionOps[] = {TK_ADD, TK_SUB, TK_MUL, TK_DIV, TK_AND, TK_OR, TK_XOR,
                                                TK_LT,  TK_GT,  TK_LE,  TK_GE,  TK_EQ,  TK_NE};
        const int32_t op = bStatement ? kStatementOps[Below(7)] : kConditionOps[Below(13)];
        AppendExpression(out, bStatement, nDepth - 1);
        out.push_back(T(op));
        // The divisor is one register token, so whatever operator comes next, the division is
        // still by that register alone.
        if (op == TK_DIV)
            out.push_back(Divisor());
        else
            AppendExpression(out, bStatement, nDepth - 1);
    }

    std::vector<Token> MakeExpression(bool bStatement, int nDepth)
    {
        std::vector<Token> tokens;
        AppendExpression(tokens, bStatement, nDepth);
        return tokens;
    }

    std::vector<Token> MakeStatement()
    {
        const int r = Below(100);
        if (r < 8 || r < 14) {
            // Calls and jumps to procedures, function conditions, other
            // conditions and IDs nothing has.
            int target;
            // Four in ten go to a procedure and four in ten to a condition. The rest, and the
            // condition share when the program has none, take any ID from 0 to 255.
            const int pick = Below(10);
            if (pick < 4)
                target = m_procIds[static_cast<size_t>(Below(static_cast<int>(m_procIds.size())))];
            else if (pick < 8 && !m_condIds.empty())
                target = m_condIds[static_cast<size_t>(Below(static_cast<int>(m_condIds.size())))];
            else
                target = Below(256);
            return {T(r < 8 ? TK_CALL : TK_GOTO, static_cast<uint32_t>(target))};
        }
        // Only r == 14 gets here with r below 15. When the chance fails, it falls through to the
        // division below.
        if (r < 15 && Chance(0.3))
            return {Register(), T(TK_EQ)};  // unfinished: C refuses it
        std::vector<Token> tokens = {Register(), T(TK_EQ)};
        if (r < 24) {
            // (R + E) / R, the statement's value: faults where R holds 0, or -1
            // under INT_MIN. The register keeps the dividend from folding to 0.
            tokens.push_back(T(TK_LPAREN));
            tokens.push_back(Register());
            tokens.push_back(T(Chance(0.5) ? TK_ADD : TK_SUB));
            AppendExpression(tokens, true, 2);
            tokens.push_back(T(TK_RPAREN));
            tokens.push_back(T(TK_DIV));
            // Unlike Divisor, this register comes from the writable addresses, so it can hold 0 or
            // -1 when the statement runs.
            tokens.push_back(Register());
            return tokens;
        }
        AppendExpression(tokens, true, 3);
        return tokens;
    }

    // Like AddProcedure, without stopping at a statement the grammar refuses
    // (none should be), so the fixture shows what the maker made.
    void AddProcedureUnchecked(CProgramStore& store, int nId, int nMode,
                               const std::vector<std::vector<Token>>& statements)
    {
        std::vector<CExpression> exprs;
        for (const auto& tokens : statements) {
            CExpression expr(1);
            for (const Token& t : tokens) EXPECT_EQ(1, expr.AddToken(t.nKind, t.nValue));
            exprs.push_back(expr);
        }
        std::vector<const CExpression*> ptrs;
        // Pointers are taken only after exprs is complete, because push_back may move its
        // elements.
        for (const auto& e : exprs) ptrs.push_back(&e);
        store.Append(BuildProcedureRecord(nId, nMode, ptrs));
    }

    std::mt19937 m_rng;
    bool m_bExactFloats;
    bool m_bFloats = true;
    std::vector<int> m_procIds;
    std::vector<int> m_condIds;
};

// Before C++17 a static constexpr member that is bound to a reference, as the range-for over
// kAddresses does, needs this definition at namespace scope. Later standards accept it as
// redundant.
constexpr uint16_t CProgramMaker::kAddresses[8];
constexpr uint16_t CProgramMaker::kDivisorBase;

// The ASSERT leaves only this function, so a caller that must stop has to check for failures
// itself. The C text is printed with each mismatch.
void ExpectSameRun(const RunResult& sim, const RunResult& c, const std::string& cText)
{
    ASSERT_EQ(c.bRefused, sim.bRefused) << cText;
    if (sim.bRefused)
        return;
    EXPECT_EQ(c.strRows, sim.strRows) << cText;
    EXPECT_EQ(c.bFaulted, sim.bFaulted) << cText;
    EXPECT_EQ(c.nFaultPass, sim.nFaultPass) << cText;
}

class SimAgainstC : public ::testing::TestWithParam<int> {};

TEST_P(SimAgainstC, RandomProgramsRunAsTheirCText)
{
    if (!CCHarness::Available())
        GTEST_SKIP() << "no 32-bit C compiler (cc -m32)";
    const bool bExactFloats = FloatTextIsExact();
    CCHarness harness("shard" + std::to_string(GetParam()));
    int counts[3] = {};  // refused, faulted, ran through
    constexpr int kPrograms = 40;
    constexpr int kPasses = 12;
    for (int i = 0; i < kPrograms; ++i) {
        // TAVRIN_SIM_SEED moves the programs on, to try others than CI does.
        const char* pszBase = std::getenv("TAVRIN_SIM_SEED");
        // Shards stay apart because each makes 40 programs and their seeds are 1000 apart: shard
        // 2, program 5 gives 2005 with no base set. Odd seeds run with the high word first, so
        // both orders are covered.
        const uint32_t seed =
            static_cast<uint32_t>((pszBase ? std::atoi(pszBase) : 0) + GetParam() * 1000 + i);
        SCOPED_TRACE("seed " + std::to_string(seed));
        CProgramStore store;
        std::vector<PlannedWrite> writes;
        CProgramMaker(seed, bExactFloats).Make(store, writes, kPasses);
        const bool bHighFirst = (seed & 1) != 0;
        std::vector<RegisterView> views;
        // Runs before the C program because it supplies the views. This run uses the interpreter
        // only, and its result also sorts the program into the counts below.
        const RunResult sim = RunSimulator(store, kPasses, bHighFirst, writes, &views);
        const std::string text = Translate(store, nullptr);
        const RunResult c = harness.Run(text, kPasses, bHighFirst, views, writes);
        ExpectSameRun(sim, c, text);
        // Machine code from the first call on, and from the third.
        for (int nAfter : {0, 2}) {
            std::vector<RegisterView> nativeViews;
            SCOPED_TRACE("machine code after " + std::to_string(nAfter) + " calls");
            ExpectSameRun(RunSimulator(store, kPasses, bHighFirst, writes, &nativeViews, nAfter), c, text);
        }
        // Stops at the first program that differs, leaving its files in the shard's folder.
        if (HasFatalFailure() || HasFailure())
            return;
        ++counts[sim.bRefused ? 0 : sim.bFaulted ? 1 : 2];
    }
    std::printf("refused %d, faulted %d, ran %d\n", counts[0], counts[1], counts[2]);
    // A maker that only made refused or faulting programs would test little.
    EXPECT_GT(counts[2], kPrograms / 8) << "refused " << counts[0] << ", faulted " << counts[1];
}

// Each shard is a test of its own with its own folder, so the 320 programs can be spread over
// parallel processes.
INSTANTIATE_TEST_SUITE_P(Shards, SimAgainstC, ::testing::Range(0, 8));

TEST(SimAgainstCDemo, DemoRunsAsItsCText)
{
    if (!CCHarness::Available())
        GTEST_SKIP() << "no 32-bit C compiler (cc -m32)";
    CProgramStore store;
    BuildDemoProgram(store);
    CRegisterTable table;
    FillDemoRegisters(table);
    CCHarness harness("demo");
    // Two registers are changed from outside after passes 3, 6 and 9, so the demo also has to
    // react to input during its 40 passes.
    const std::vector<PlannedWrite> writes = {
        {RegisterView{SCALAR_U16, 0x0010}, 0, 3},
        {RegisterView{SCALAR_U16, 0x0020}, 1, 6},
        {RegisterView{SCALAR_U16, 0x0010}, 0, 9},
    };
    for (bool bHighFirst : {false, true}) {
        std::vector<RegisterView> views;
        const RunResult sim = RunSimulator(store, 40, bHighFirst, writes, &views);
        // The register table goes to the translator only; the simulator runs from the store alone.
        const std::string text = Translate(store, &table);
        const RunResult c = harness.Run(text, 40, bHighFirst, views, writes);
        ExpectSameRun(sim, c, text);
        ExpectSameRun(RunSimulator(store, 40, bHighFirst, writes, &views, 0), c, text);
    }
}

}  // namespace
