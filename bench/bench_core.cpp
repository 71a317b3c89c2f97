// Costs of the model and the files, without the window: reading and writing
// the procedure file, the open and save commands on a real file, the display
// text of every item, the grammar check of AddToken, and register lookups.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench_programs.h"
#include "files/FileIO.h"
#include "files/OpenSave.h"
#include "files/ProgramFile.h"
#include "files/RegisterFile.h"
#include "model/ItemText.h"

namespace {

using bench::Program;

using bench::Label;
using bench::ProgramOf;
using bench::ProgramSizes;

// The program sizes every benchmark below runs on.
void Sizes(benchmark::internal::Benchmark* b) { ProgramSizes(b); }

std::vector<uint8_t> FileBytes(const Program& p)
{
    std::vector<uint8_t> bytes;
    if (!WriteProgramFile(p.store, bytes))
        bench::Die("program does not fit the file");
    return bytes;
}

std::string TempPath(const char* pszName)
{
    return "/tmp/tavrin-bench-" + std::to_string(::getpid()) + "-" + pszName;
}

void BM_WriteProgramFile(benchmark::State& state)
{
    const Program& p = ProgramOf(state);
    for (auto _ : state) {
        std::vector<uint8_t> bytes;
        WriteProgramFile(p.store, bytes);
        benchmark::DoNotOptimize(bytes.data());
    }
    Label(state, p);
}
BENCHMARK(BM_WriteProgramFile)->Apply(Sizes);

// Each read replaces the previous program, as the open command does.
void BM_ReadProgramFile(benchmark::State& state)
{
    const Program& p = ProgramOf(state);
    const std::vector<uint8_t> bytes = FileBytes(p);
    CProgramStore store;
    for (auto _ : state) {
        if (ReadProgramFile(bytes, store) != PRG_LOADED)
            bench::Die("program file does not load");
        benchmark::DoNotOptimize(store.GetCount());
    }
    Label(state, p);
}
BENCHMARK(BM_ReadProgramFile)->Apply(Sizes);

// The open command short of the window: file read, parse, store replaced.
void BM_OpenProgramFile(benchmark::State& state)
{
    const Program& p = ProgramOf(state);
    const std::string path = TempPath("open.prg");
    const std::vector<uint8_t> bytes = FileBytes(p);
    if (!WriteFileAtomic(path, bytes.data(), bytes.size(), nullptr))
        bench::Die("cannot write the temporary file");
    CProgramStore store;
    CRegisterTable table;
    for (auto _ : state) {
        if (OpenProgramOrRegisters(path, store, table).nKind != OpenOutcome::OPEN_PROGRAM_LOADED)
            bench::Die("program file does not open");
    }
    ::unlink(path.c_str());
    Label(state, p);
}
BENCHMARK(BM_OpenProgramFile)->Apply(Sizes)->UseRealTime();

// The save command short of the window: the bytes, a temporary file written
// and flushed to the disk, renamed over the old one. The flush is the disk's.
void BM_SaveProgramFile(benchmark::State& state)
{
    const Program& p = ProgramOf(state);
    const std::string path = TempPath("save.prg");
    std::string strMessage;
    for (auto _ : state) {
        if (!SaveProgram(path, p.store, strMessage))
            bench::Die("program does not save");
    }
    ::unlink(path.c_str());
    Label(state, p);
}
BENCHMARK(BM_SaveProgramFile)->Apply(Sizes)->UseRealTime();

// The four column texts of every item, as the list shows them.
void RunItemTexts(benchmark::State& state, const Program& p, const CRegisterTable& table)
{
    size_t nText = 0;
    for (auto _ : state) {
        nText = 0;
        for (size_t i = 0; i < p.store.GetCount(); ++i) {
            const ItemTexts texts = GetItemTexts(*p.store.GetAt(i), &table);
            nText += texts.strContent.size();
            benchmark::DoNotOptimize(texts.strContent.data());
        }
    }
    state.counters["text_bytes"] = static_cast<double>(nText);
}

void BM_GetItemTexts(benchmark::State& state)
{
    const Program& p = ProgramOf(state);
    RunItemTexts(state, p, p.table);
    Label(state, p);
}
BENCHMARK(BM_GetItemTexts)->Apply(Sizes);

// A table of nEntries single registers 0.. in reverse address order, so that
// the lookup of a low address walks most of the table.
CRegisterTable ReversedTable(int nEntries)
{
    CRegisterTable table;
    for (int i = nEntries - 1; i >= 0; --i) {
        RegisterEntry entry;
        entry.wBase = static_cast<uint16_t>(i);
        entry.wCount = 1;
        entry.strName = "R" + std::to_string(i);
        entry.strComment = "寄存器" + std::to_string(i);
        table.Append(entry);
    }
    return table;
}

// The same texts with a table of 1000 entries covering every register the
// program names: each register token is a lookup.
void BM_GetItemTextsLargeTable(benchmark::State& state)
{
    const Program& p = ProgramOf(state);
    const CRegisterTable table = ReversedTable(1000);
    RunItemTexts(state, p, table);
    Label(state, p);
}
BENCHMARK(BM_GetItemTextsLargeTable)->Apply(Sizes);

// One lookup, in a table of range(0) entries: addresses that are found
// anywhere in the table, and one that no entry holds (the whole walk).
void BM_FindByAddress(benchmark::State& state)
{
    const int nEntries = static_cast<int>(state.range(0));
    const CRegisterTable table = ReversedTable(nEntries);
    uint32_t address = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(table.FindByAddress(address));
        address = (address + 7) % static_cast<uint32_t>(nEntries);
    }
}
BENCHMARK(BM_FindByAddress)->Arg(10)->Arg(200)->Arg(1000);

void BM_FindByAddressMissing(benchmark::State& state)
{
    const CRegisterTable table = ReversedTable(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(table.FindByAddress(0xFFFF));
}
BENCHMARK(BM_FindByAddressMissing)->Arg(10)->Arg(200)->Arg(1000);

// The tokens of a statement of range(0) packed token bytes (253 is the most
// a stored statement holds).
std::vector<Token> StatementTokens(int nTokenBytes)
{
    bench::CFixtureRng rng(3);
    return bench::MakeStatement(rng, nTokenBytes).GetTokens();
}

// A statement built token by token, as a decoder or the keypad does.
void BM_AddToken(benchmark::State& state)
{
    const std::vector<Token> tokens = StatementTokens(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CExpression e(1);
        for (const Token& t : tokens) e.AddToken(t.nKind, t.nValue);
        benchmark::DoNotOptimize(e.GetTokenCount());
    }
    state.counters["tokens"] = static_cast<double>(tokens.size());
}
BENCHMARK(BM_AddToken)->Arg(63)->Arg(127)->Arg(253);

// The keypad's worst: every key is a backspace and the key again, so the
// scan state is rebuilt over the whole statement each time.
void BM_AddTokenAfterRemove(benchmark::State& state)
{
    const std::vector<Token> tokens = StatementTokens(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CExpression e(1);
        for (const Token& t : tokens) {
            e.AddToken(t.nKind, t.nValue);
            e.RemoveLastToken();
            e.AddToken(t.nKind, t.nValue);
        }
        benchmark::DoNotOptimize(e.GetTokenCount());
    }
    state.counters["tokens"] = static_cast<double>(tokens.size());
}
BENCHMARK(BM_AddTokenAfterRemove)->Arg(63)->Arg(127)->Arg(253);

// The procedure editor's display box after every key: AddToken, then the
// whole statement's text.
void BM_AddTokenAndShowText(benchmark::State& state)
{
    const std::vector<Token> tokens = StatementTokens(static_cast<int>(state.range(0)));
    CRegisterTable table;
    bench::FillTable(table);
    for (auto _ : state) {
        CExpression e(1);
        for (const Token& t : tokens) {
            e.AddToken(t.nKind, t.nValue);
            const std::string text = e.GetText(&table);
            benchmark::DoNotOptimize(text.data());
        }
    }
    state.counters["tokens"] = static_cast<double>(tokens.size());
}
BENCHMARK(BM_AddTokenAndShowText)->Arg(63)->Arg(127)->Arg(253)->Unit(benchmark::kMicrosecond);

// Decoding one stored statement of 253 token bytes.
void BM_UnpackStatement(benchmark::State& state)
{
    bench::CFixtureRng rng(3);
    const CExpression source = bench::MakeStatement(rng, 253);
    uint8_t packed[STATEMENT_PACK_CAPACITY];
    const int nSize = source.Pack(packed, STATEMENT_PACK_CAPACITY);
    CExpression e(1);
    for (auto _ : state) {
        e.Unpack(packed, nSize);
        benchmark::DoNotOptimize(e.GetTokenCount());
    }
}
BENCHMARK(BM_UnpackStatement);

// The display text of FP32 literals: range(0) 0 takes values whose six
// decimals read back (one formatting), 1 random bit patterns (most need the
// search for the fewest digits), 50 literals a statement.
void BM_Fp32LiteralText(benchmark::State& state)
{
    bench::CFixtureRng rng(7);
    CExpression e(1);
    e.AddToken(TK_REG_FP32, 1);
    e.AddToken(TK_EQ, 0);
    for (int i = 0; i < 50; ++i) {
        if (i > 0)
            e.AddToken(TK_ADD, 0);
        uint32_t nBits = static_cast<uint32_t>(rng.Below(1u << 31));
        if (state.range(0) == 0) {
            const float f = static_cast<float>(rng.Below(100000)) / 4.0f;
            std::memcpy(&nBits, &f, sizeof nBits);
        } else if ((nBits & 0x7F800000u) == 0x7F800000u) {
            nBits &= ~0x40000000u;  // finite
        }
        e.AddToken(TK_FP32, nBits);
    }
    for (auto _ : state) {
        const std::string text = e.GetText(nullptr);
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["literals"] = 50;
}
BENCHMARK(BM_Fp32LiteralText)->Arg(0)->Arg(1);

}  // namespace

// Register files of N MB: only empty sections with distinct names, or one
// REGLIST section whose entries are followed by keys the reader never asks
// for. Reading is linear in the size; memory follows the entries kept.
std::string HostileRegisterFile(int nMegabytes, bool bSections)
{
    std::string file = "[REGLIST]\r\n0=10,1,MODE,运行模式\r\n";
    const size_t nSize = static_cast<size_t>(nMegabytes) << 20;
    for (int i = 0; file.size() < nSize; ++i) {
        file += bSections ? "[S" : "k";
        file += std::to_string(i);
        file += bSections ? "]\r\n" : "=x\r\n";
    }
    return file;
}

void BM_ReadRegisterFileOfEmptySections(benchmark::State& state)
{
    const std::string file = HostileRegisterFile(static_cast<int>(state.range(0)), true);
    for (auto _ : state) {
        CRegisterTable table;
        benchmark::DoNotOptimize(ReadRegisterBytes(file, table).nValues);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
}
BENCHMARK(BM_ReadRegisterFileOfEmptySections)->Arg(4)->Arg(16)->Arg(63)->Unit(benchmark::kMillisecond);

void BM_ReadRegisterFileOfUnusedKeys(benchmark::State& state)
{
    const std::string file = HostileRegisterFile(static_cast<int>(state.range(0)), false);
    for (auto _ : state) {
        CRegisterTable table;
        benchmark::DoNotOptimize(ReadRegisterBytes(file, table).nValues);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
}
BENCHMARK(BM_ReadRegisterFileOfUnusedKeys)->Arg(4)->Arg(16)->Arg(63)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
