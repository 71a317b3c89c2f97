#pragma once

// Programs for the benchmarks: a typical large one and the largest one the
// file format can hold, each also at about half its size, so that the growth
// of a cost with the program can be read off.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "model/Expression.h"
#include "model/ProgramStore.h"
#include "model/Record.h"
#include "model/RegisterTable.h"

namespace bench {

[[noreturn]] inline void Die(const char* what)
{
    std::fprintf(stderr, "bench: %s\n", what);
    std::abort();
}

inline void Add(CExpression& e, int32_t kind, uint32_t value = 0)
{
    if (!e.AddToken(kind, value))
        Die("fixture token refused");
}

// A procedure record of the statements, appended to the store.
inline void AppendProcedure(CProgramStore& store, int nId, int nMode,
                            const std::vector<CExpression>& statements)
{
    std::vector<const CExpression*> ptrs;
    for (const CExpression& e : statements) ptrs.push_back(&e);
    store.Append(BuildProcedureRecord(nId, nMode, ptrs));
}

// The demo of the examples folder.
inline void BuildDemo(CProgramStore& store)
{
    CExpression s0(1), s1(1), s2(1), s3(1);
    Add(s0, TK_REG_U16, 0x10), Add(s0, TK_EQ), Add(s0, TK_U16, 1);
    Add(s1, TK_REG_S32, 0x100), Add(s1, TK_EQ), Add(s1, TK_S32, 20000);
    Add(s2, TK_REG_S16, 0x41), Add(s2, TK_EQ), Add(s2, TK_REG_S16, 0x41), Add(s2, TK_ADD), Add(s2, TK_S16, 1);
    Add(s3, TK_CALL, 130);
    AppendProcedure(store, 0, EXEC_ONCE, {s0});
    AppendProcedure(store, 1, EXEC_COND_ONCE, {s1});
    AppendProcedure(store, 2, EXEC_COND_CONTINUOUS, {s2});
    AppendProcedure(store, 3, EXEC_ALWAYS, {s3});
    CExpression c128(0), c129(0), c130(0);
    Add(c128, TK_REG_S32, 0x100), Add(c128, TK_GE), Add(c128, TK_S32, 20000);
    Add(c129, TK_REG_U16, 0x10), Add(c129, TK_EQ), Add(c129, TK_U16, 0);
    Add(c130, TK_REG_U16, 0x20), Add(c130, TK_NE), Add(c130, TK_U16, 0);
    store.Append(BuildConditionRecord(128, 1, 2, TARGET_NONE, c128));
    store.Append(BuildConditionRecord(129, SOURCE_GLOBAL, 1, TARGET_NONE, c129));
    store.Append(BuildConditionRecord(130, SOURCE_FUNCTION, 1, TARGET_NONE, c130));
}

// nEntries runs of 4 addresses from 0; 200 is the size of a real driver's
// table.
inline void FillTable(CRegisterTable& table, int nEntries = 200)
{
    for (int i = 0; i < nEntries; ++i) {
        RegisterEntry entry;
        entry.wBase = static_cast<uint16_t>(i * 4);
        entry.wCount = 4;
        entry.strName = "PARAM_" + std::to_string(i);
        entry.strComment = "参数" + std::to_string(i);
        table.Append(entry);
    }
}

class CFixtureRng {
public:
    explicit CFixtureRng(unsigned seed) : m_rng(seed) {}
    uint32_t Below(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(m_rng); }
    // Mostly named registers, some beyond the 200-entry table.
    uint32_t Register() { return Below(1000); }
    int32_t RegisterKind() { return TK_REG_S16 + static_cast<int32_t>(Below(5)); }

private:
    std::mt19937 m_rng;
};

// A 3-byte operand: a register or a 16-bit literal.
inline void AddOperand(CExpression& e, CFixtureRng& rng)
{
    if (rng.Below(2))
        Add(e, rng.RegisterKind(), rng.Register());
    else
        Add(e, rng.Below(2) ? TK_U16 : TK_S16, rng.Below(65536));
}

// Operands joined by infix operators, exactly nBytes of packed tokens
// (nBytes >= 3): the remainder goes into NOTs and parentheses.
inline void AddChain(CExpression& e, CFixtureRng& rng, int nBytes, const std::vector<int32_t>& ops)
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
        for (; nExtra > 0; --nExtra) Add(e, TK_RPAREN);
    }
}

inline const std::vector<int32_t>& StatementOps()
{
    static const std::vector<int32_t> ops = {TK_ADD, TK_SUB, TK_MUL, TK_DIV, TK_AND, TK_OR, TK_XOR};
    return ops;
}

inline const std::vector<int32_t>& ConditionOps()
{
    static const std::vector<int32_t> ops = {TK_ADD, TK_SUB, TK_MUL, TK_AND, TK_OR,
                                             TK_LT,  TK_GT,  TK_EQ,  TK_GE,  TK_NE};
    return ops;
}

// A statement of exactly nTokenBytes packed token bytes (>= 7).
inline CExpression MakeStatement(CFixtureRng& rng, int nTokenBytes)
{
    CExpression e(1);
    Add(e, rng.RegisterKind(), rng.Register());
    Add(e, TK_EQ);
    AddChain(e, rng, nTokenBytes - 4, StatementOps());
    if (e.GetPackedSize(STATEMENT_PACK_CAPACITY) != nTokenBytes + 1 || !e.IsValid(1))
        Die("statement fixture has the wrong size");
    return e;
}

inline CExpression MakeCondition(CFixtureRng& rng, int nTokenBytes)
{
    CExpression e(0);
    AddChain(e, rng, nTokenBytes, ConditionOps());
    if (e.GetPackedSize(CONDITION_PACK_CAPACITY) != nTokenBytes + 1 || !e.IsValid(1))
        Die("condition fixture has the wrong size");
    return e;
}

struct Program {
    CProgramStore store;
    CRegisterTable table;
    size_t nStoredBytes = 0;
    size_t nProcedures = 0;
    size_t nConditions = 0;
};

inline void AddProcedure(Program& p, int nId, const std::vector<CExpression>& statements)
{
    std::vector<const CExpression*> ptrs;
    for (const auto& s : statements) ptrs.push_back(&s);
    auto rec = BuildProcedureRecord(nId, nId % 4, ptrs);
    p.nStoredBytes += GetRecordLength(*rec);
    p.store.Append(std::move(rec));
    ++p.nProcedures;
}

// Conditions 128 on: a third global, a third on a procedure, a third
// functions (IDs 130, 133, ...).
inline void AddConditions(Program& p, CFixtureRng& rng, int nConditions, int nProcedures, int nTokenBytes)
{
    const int nProcs = nProcedures > 0 ? nProcedures : 1;
    for (int i = 0; i < nConditions; ++i) {
        uint8_t source = SOURCE_GLOBAL;
        if (i % 3 == 1)
            source = static_cast<uint8_t>(i % nProcs);
        else if (i % 3 == 2)
            source = SOURCE_FUNCTION;
        auto rec = BuildConditionRecord(128 + i, source, static_cast<uint8_t>((i + 1) % nProcs),
                                        i % 2 ? TARGET_NONE : static_cast<uint8_t>((i + 2) % nProcs),
                                        MakeCondition(rng, nTokenBytes));
        if (!rec)
            Die("condition does not fit");
        p.nStoredBytes += GetRecordLength(*rec);
        p.store.Append(std::move(rec));
        ++p.nConditions;
    }
}

// nProcedures procedures of 32 statements of about 40 tokens, as many
// conditions of about 40 tokens; one statement in eight calls or jumps to a
// function condition. 127 of each is the typical large program.
inline std::unique_ptr<Program> MakeTypicalProgram(int nItems)
{
    auto p = std::make_unique<Program>();
    FillTable(p->table);
    CFixtureRng rng(1);
    const uint32_t nFunctions = static_cast<uint32_t>(nItems / 3);
    for (int id = 0; id < nItems; ++id) {
        std::vector<CExpression> statements;
        for (int s = 0; s < 32; ++s) {
            if (s % 8 == 7 && nFunctions > 0) {
                CExpression jump(1);
                Add(jump, s % 16 == 7 ? TK_CALL : TK_GOTO, 128 + 2 + 3 * rng.Below(nFunctions));
                statements.push_back(jump);
            } else {
                statements.push_back(MakeStatement(rng, 83));  // 40 tokens
            }
        }
        AddProcedure(*p, id, statements);
    }
    AddConditions(*p, rng, nItems, nItems, 79);  // 40 tokens
    return p;
}

// nProcedures procedures at the 65535-byte stored limit, nConditions
// conditions at the 251-byte expression limit.
inline std::unique_ptr<Program> MakeExtremeProgram(int nProcedures, int nConditions)
{
    auto p = std::make_unique<Program>();
    FillTable(p->table);
    CFixtureRng rng(2);
    for (int id = 0; id < nProcedures; ++id) {
        // 2 + 257 * 254 + 128 + 127 = 65535
        std::vector<CExpression> statements;
        for (int s = 0; s < 257; ++s) statements.push_back(MakeStatement(rng, 253));
        statements.push_back(MakeStatement(rng, 127));
        statements.push_back(MakeStatement(rng, 126));
        AddProcedure(*p, id, statements);
        if (GetRecordLength(*p->store.GetAt(p->store.GetCount() - 1)) != MAX_STORED_LENGTH)
            Die("procedure is not at the stored limit");
    }
    AddConditions(*p, rng, nConditions, nProcedures, 251);
    return p;
}

// The programs are built once per process; the benchmarks only read them.
inline const Program& TypicalProgram(int nItems = 127)
{
    static std::unique_ptr<Program> programs[128];
    std::unique_ptr<Program>& slot = programs[nItems & 127];
    if (!slot)
        slot = MakeTypicalProgram(nItems);
    return *slot;
}

inline const Program& ExtremeProgram(int nItems = 127)
{
    static std::unique_ptr<Program> programs[128];
    std::unique_ptr<Program>& slot = programs[nItems & 127];
    if (!slot)
        slot = MakeExtremeProgram(nItems, nItems);
    return *slot;
}

// A copy of a program's records, for code that takes a store of its own.
inline void CopyStore(const CProgramStore& from, CProgramStore& to)
{
    to.RemoveAll();
    for (size_t i = 0; i < from.GetCount(); ++i) to.Append(std::make_unique<Record>(*from.GetAt(i)));
}

// A benchmark's program by its arguments {extreme?, items}.
inline const Program& ProgramOf(const benchmark::State& state)
{
    const int nItems = static_cast<int>(state.range(1));
    return state.range(0) ? ExtremeProgram(nItems) : TypicalProgram(nItems);
}

inline void Label(benchmark::State& state, const Program& p)
{
    state.SetLabel((state.range(0) ? "extreme/" : "typical/") + std::to_string(state.range(1)));
    state.counters["stored_bytes"] = static_cast<double>(p.nStoredBytes);
}

// Both programs, at half and at full size, in milliseconds.
inline void ProgramSizes(benchmark::internal::Benchmark* b)
{
    b->Args({0, 63})->Args({0, 127})->Args({1, 63})->Args({1, 127});
    b->Unit(benchmark::kMillisecond);
}

inline uint32_t SimFloatBits(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof(bits));
    return bits;
}

// The simulator's large program (bench_sim, bench_scenario): 127
// procedures, 24 of them always running, 32 statements of about 10 tokens
// each, integer and float arithmetic; runs without faults.
inline void BuildSimLarge(CProgramStore& store)
{
    for (int id = 0; id < 127; ++id) {
        std::vector<CExpression> statements;
        for (int s = 0; s < 32; ++s) {
            const uint32_t base = static_cast<uint32_t>((id * 32 + s) * 3) & 0x3FFF;
            CExpression e(1);
            if (s % 4 == 3) {
                Add(e, TK_REG_FP32, 0x4000 + (base & 0xFFE));
                Add(e, TK_EQ);
                Add(e, TK_REG_FP32, 0x4000 + ((base + 6) & 0xFFE));
                Add(e, TK_MUL), Add(e, TK_FP32, SimFloatBits(0.5f));
                Add(e, TK_ADD), Add(e, TK_REG_S16, base + 1);
                Add(e, TK_SUB), Add(e, TK_FP32, SimFloatBits(1.25f));
                Add(e, TK_DIV), Add(e, TK_FP32, SimFloatBits(3.0f));
            } else {
                Add(e, s % 2 ? TK_REG_S32 : TK_REG_U16, base);
                Add(e, TK_EQ);
                Add(e, TK_REG_S32, base + 2);
                Add(e, TK_ADD), Add(e, TK_REG_S16, base + 4);
                Add(e, TK_MUL), Add(e, TK_S16, 3);
                Add(e, TK_SUB), Add(e, TK_LPAREN), Add(e, TK_REG_U16, base + 5);
                Add(e, s % 3 ? TK_XOR : TK_DIV), Add(e, TK_S16, 7), Add(e, TK_RPAREN);
            }
            statements.push_back(e);
        }
        const int mode = id < 24   ? EXEC_ALWAYS
                         : id < 30 ? EXEC_ONCE
                         : id % 2  ? EXEC_COND_ONCE
                                   : EXEC_COND_CONTINUOUS;
        std::vector<const CExpression*> ptrs;
        for (const CExpression& e : statements) ptrs.push_back(&e);
        store.Append(BuildProcedureRecord(id, mode, ptrs));
    }
    // Switch the current procedure around among the cases.
    for (int i = 0; i < 4; ++i) {
        CExpression c(0);
        Add(c, TK_REG_U16, 0x0002 + static_cast<uint32_t>(i) * 7), Add(c, TK_GT), Add(c, TK_U16, 30000);
        store.Append(BuildConditionRecord(128 + i, SOURCE_GLOBAL, static_cast<uint8_t>(30 + 2 * i),
                                          static_cast<uint8_t>(31 + 2 * i), c));
    }
}

}  // namespace bench
