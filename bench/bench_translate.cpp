// Cost of one whole translation, for a typical large program and for the
// largest one the file format can hold, plus a half/full pair for scaling.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "files/RegisterTable.h"
#include "model/Expression.h"
#include "model/ProgramStore.h"
#include "model/Record.h"
#include "translate/CodeTranslator.h"

namespace {

[[noreturn]] void Die(const char* what)
{
    std::fprintf(stderr, "bench_translate: %s\n", what);
    std::abort();
}

void Add(CExpression& e, int32_t kind, uint32_t value = 0)
{
    if (!e.AddToken(kind, value))
        Die("fixture token refused");
}

// A register table the size of a real driver's: 200 runs of 4 addresses.
void FillTable(CRegisterTable& table)
{
    for (int i = 0; i < 200; ++i) {
        RegisterEntry entry;
        entry.m_wBase = static_cast<uint16_t>(i * 4);
        entry.m_wCount = 4;
        entry.m_strName = "PARAM_" + std::to_string(i);
        entry.m_strComment = "参数" + std::to_string(i);
        table.Append(entry);
    }
}

class CFixtureRng {
public:
    explicit CFixtureRng(unsigned seed) : m_rng(seed) {}
    uint32_t Below(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(m_rng); }
    // Mostly named registers, some beyond the table.
    uint32_t Register() { return Below(1000); }
    int32_t RegisterKind() { return TK_REG_S16 + static_cast<int32_t>(Below(5)); }

private:
    std::mt19937 m_rng;
};

// A 3-byte operand: a register or a 16-bit literal.
void AddOperand(CExpression& e, CFixtureRng& rng)
{
    if (rng.Below(2))
        Add(e, rng.RegisterKind(), rng.Register());
    else
        Add(e, rng.Below(2) ? TK_U16 : TK_S16, rng.Below(65536));
}

// Operands joined by infix operators, exactly nBytes of packed tokens
// (nBytes >= 3): the remainder goes into NOTs and parentheses.
void AddChain(CExpression& e, CFixtureRng& rng, int nBytes, const std::vector<int32_t>& ops)
{
    int nOperands = (nBytes + 1) / 4;  // each further operand costs 4 bytes
    int nSpare = nBytes - (nOperands * 4 - 1);
    if (nOperands < 1) {
        nOperands = 1;
        nSpare = nBytes - 3;
    }
    for (int i = 0; i < nOperands; ++i) {
        if (i > 0)
            Add(e, ops[rng.Below(static_cast<uint32_t>(ops.size()))]);
        int nExtra = 0;
        if (nSpare >= 2 && rng.Below(3) == 0) {
            Add(e, TK_LPAREN);
            nSpare -= 2;
            nExtra = 1;
        }
        if (nSpare >= 1 && rng.Below(4) == 0) {
            Add(e, TK_NOT);
            --nSpare;
        }
        // Whatever is left goes to the last operand.
        if (i == nOperands - 1) {
            while (nSpare >= 2) {
                Add(e, TK_LPAREN);
                ++nExtra;
                nSpare -= 2;
            }
            if (nSpare == 1) {
                Add(e, TK_NOT);
                nSpare = 0;
            }
        }
        AddOperand(e, rng);
        for (; nExtra > 0; --nExtra)
            Add(e, TK_RPAREN);
    }
}

const std::vector<int32_t> kStatementOps = {TK_ADD, TK_SUB, TK_MUL, TK_DIV, TK_AND, TK_OR, TK_XOR};
const std::vector<int32_t> kConditionOps = {TK_ADD, TK_SUB, TK_MUL, TK_AND, TK_OR,
                                            TK_LT,  TK_GT,  TK_EQ,  TK_GE,  TK_NE};

// A statement of exactly nTokenBytes packed token bytes (>= 7).
CExpression MakeStatement(CFixtureRng& rng, int nTokenBytes)
{
    CExpression e(1);
    Add(e, rng.RegisterKind(), rng.Register());
    Add(e, TK_EQ);
    AddChain(e, rng, nTokenBytes - 4, kStatementOps);
    if (e.GetPackedSize(STATEMENT_PACK_CAPACITY) != nTokenBytes + 1 || !e.IsValid(1))
        Die("statement fixture has the wrong size");
    return e;
}

CExpression MakeCondition(CFixtureRng& rng, int nTokenBytes)
{
    CExpression e(0);
    AddChain(e, rng, nTokenBytes, kConditionOps);
    if (e.GetPackedSize(CONDITION_PACK_CAPACITY) != nTokenBytes + 1 || !e.IsValid(1))
        Die("condition fixture has the wrong size");
    return e;
}

struct Program {
    CProgramStore store;
    CRegisterTable table;
    size_t nStoredBytes = 0;
};

void AddProcedure(Program& p, int nId, const std::vector<CExpression>& statements)
{
    std::vector<const CExpression*> ptrs;
    for (const auto& s : statements)
        ptrs.push_back(&s);
    auto rec = BuildProcedureRecord(nId, nId % 4, ptrs);
    p.nStoredBytes += GetRecordLength(*rec);
    p.store.Append(std::move(rec));
}

// Conditions 128..254: a third global, a third on a procedure, a third functions.
void AddConditions(Program& p, CFixtureRng& rng, int nTokenBytes)
{
    for (int i = 0; i < 127; ++i) {
        uint8_t source = SOURCE_GLOBAL;
        if (i % 3 == 1)
            source = static_cast<uint8_t>(i % 127);
        else if (i % 3 == 2)
            source = SOURCE_FUNCTION;
        auto rec = BuildConditionRecord(128 + i, source, static_cast<uint8_t>((i + 1) % 127),
                                        i % 2 ? TARGET_NONE : static_cast<uint8_t>((i + 2) % 127),
                                        MakeCondition(rng, nTokenBytes));
        if (!rec)
            Die("condition does not fit");
        p.nStoredBytes += GetRecordLength(*rec);
        p.store.Append(std::move(rec));
    }
}

// 127 procedures of 32 statements of about 40 tokens, 127 conditions of
// about 40 tokens; one statement in eight calls or jumps to a function condition.
const Program& TypicalProgram()
{
    static const std::unique_ptr<Program> program = [] {
        auto p = std::make_unique<Program>();
        FillTable(p->table);
        CFixtureRng rng(1);
        for (int id = 0; id < 127; ++id) {
            std::vector<CExpression> statements;
            for (int s = 0; s < 32; ++s) {
                if (s % 8 == 7) {
                    CExpression jump(1);
                    Add(jump, s % 16 == 7 ? TK_CALL : TK_GOTO, 128 + 2 + 3 * rng.Below(42));
                    statements.push_back(jump);
                } else {
                    statements.push_back(MakeStatement(rng, 83));  // 40 tokens
                }
            }
            AddProcedure(*p, id, statements);
        }
        AddConditions(*p, rng, 79);  // 40 tokens
        return p;
    }();
    return *program;
}

// nProcedures procedures at the 65535-byte stored limit, 127 conditions at
// the 251-byte expression limit.
std::unique_ptr<Program> MakeExtremeProgram(int nProcedures)
{
    auto p = std::make_unique<Program>();
    FillTable(p->table);
    CFixtureRng rng(2);
    for (int id = 0; id < nProcedures; ++id) {
        // 2 + 257 * 254 + 128 + 127 = 65535
        std::vector<CExpression> statements;
        for (int s = 0; s < 257; ++s)
            statements.push_back(MakeStatement(rng, 253));
        statements.push_back(MakeStatement(rng, 127));
        statements.push_back(MakeStatement(rng, 126));
        AddProcedure(*p, id, statements);
        if (GetRecordLength(*p->store.GetAt(p->store.GetCount() - 1)) != MAX_STORED_LENGTH)
            Die("procedure is not at the stored limit");
    }
    AddConditions(*p, rng, 251);
    return p;
}

const Program& ExtremeProgram(int nProcedures)
{
    static std::unique_ptr<Program> programs[128];
    std::unique_ptr<Program>& slot = programs[nProcedures & 127];
    if (!slot)
        slot = MakeExtremeProgram(nProcedures);
    return *slot;
}

void RunTranslation(benchmark::State& state, const Program& p)
{
    CCodeTranslator translator(&p.table);
    size_t nText = 0;
    for (auto _ : state) {
        translator.Reset();
        for (size_t i = 0; i < p.store.GetCount(); ++i)
            translator.AddItem(p.store.GetAt(i));
        std::string text = translator.BuildProgramText();
        nText = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * p.nStoredBytes));
    state.counters["stored_bytes"] = static_cast<double>(p.nStoredBytes);
    state.counters["text_bytes"] = static_cast<double>(nText);
}

void BM_TranslateTypical(benchmark::State& state) { RunTranslation(state, TypicalProgram()); }

void BM_TranslateExtreme(benchmark::State& state)
{
    RunTranslation(state, ExtremeProgram(static_cast<int>(state.range(0))));
}

}  // namespace

BENCHMARK(BM_TranslateTypical)->Unit(benchmark::kMillisecond);
// 63 and 127 procedures at the limit: the time should double with the size.
BENCHMARK(BM_TranslateExtreme)->Arg(63)->Arg(127)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
