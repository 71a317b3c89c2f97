// Simulator passes per second, beside the same program's C text compiled at
// -O2 with in-memory register accessors; the ratio is the simulator's cost
// per pass over the C's.

#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench_programs.h"
#include "model/ProgramStore.h"
#include "sim/Simulator.h"
#include "translate/CodeTranslator.h"

namespace {

using bench::Add;

// The large program's size and modes, each statement of its own random
// shape (fixed seed): a target of a random type, five operands (registers
// of random types, literals of random types) joined by a random mix of
// + - * & | ^. Statements reading a float keep to + - * and write a float,
// so that C accepts the text and no pass faults.
void BuildVaried(CProgramStore& store)
{
    std::mt19937 rng(29);
    const auto below = [&](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
    for (int id = 0; id < 127; ++id) {
        std::vector<CExpression> statements;
        for (int s = 0; s < 32; ++s) {
            int32_t kinds[5];
            uint32_t values[5];
            bool bFloat = false;
            // One float operand makes the whole statement a float one: it narrows the operators
            // and sets the target's type further down, so all five operands are drawn before
            // anything is added.
            for (int i = 0; i < 5; ++i) {
                const int32_t type = static_cast<int32_t>(below(5));
                if (below(3) == 0) {  // a literal
                    // The sum needs the literal kinds to follow TK_S16 in the order of the SCALAR_
                    // values. Float literals run from -2.0 (draw 0) to 1.998 (draw 1999); the + 1
                    // keeps integer literals off zero, 1 to 200 for 16 bits and 1 to 100,000 for
                    // 32.
                    kinds[i] = TK_S16 + type;
                    values[i] = type == SCALAR_FP32
                                    ? bench::SimFloatBits(static_cast<float>(below(2000)) / 500.0f - 2.0f)
                                : type <= SCALAR_U16 ? below(200) + 1
                                                     : below(100000) + 1;
                } else {
                    kinds[i] = TK_REG_S16 + type;
                    // At most 0x3FFD, so even a 32-bit read ends at 0x3FFE, below the targets,
                    // which start at 0x4000. No statement reads what another one wrote.
                    values[i] = below(0x3FFE);
                }
                bFloat = bFloat || type == SCALAR_FP32;
            }
            // The order matters: float statements draw from the first three entries only, so + - *
            // must stay in front of the bitwise operators.
            static const int32_t kIntOps[] = {TK_ADD, TK_SUB, TK_MUL, TK_AND, TK_OR, TK_XOR};
            CExpression e(1);
            Add(e, bFloat ? TK_REG_FP32 : TK_REG_S16 + static_cast<int32_t>(below(4)),
                0x4000 + below(0x3FFE));
            Add(e, TK_EQ);
            for (int i = 0; i < 5; ++i) {
                if (i > 0)
                    Add(e, kIntOps[below(bFloat ? 3 : 6)]);
                Add(e, kinds[i], values[i]);
            }
            statements.push_back(e);
        }
        // IDs 0 to 23 always run and 24 to 29 run once; from 30 on, odd IDs are EXEC_COND_ONCE and
        // even ones EXEC_COND_CONTINUOUS.
        const int mode = id < 24   ? EXEC_ALWAYS
                         : id < 30 ? EXEC_ONCE
                         : id % 2  ? EXEC_COND_ONCE
                                   : EXEC_COND_CONTINUOUS;
        bench::AppendProcedure(store, id, mode, statements);
    }
    // Condition i compares register 2 + 7i and names procedures 30 + 2i and 31 + 2i: for i = 3
    // that is register 23 with procedures 36 and 37. These IDs lie in the range of the conditional
    // modes above.
    for (int i = 0; i < 4; ++i) {
        CExpression c(0);
        Add(c, TK_REG_U16, 0x0002 + static_cast<uint32_t>(i) * 7), Add(c, TK_GT), Add(c, TK_U16, 30000);
        store.Append(BuildConditionRecord(128 + i, SOURCE_GLOBAL, static_cast<uint8_t>(30 + 2 * i),
                                          static_cast<uint8_t>(31 + 2 * i), c));
    }
}

// 127 procedures filled to the stored limit with integer statements of
// eight operands, which C accepts: the largest program a load meets.
void BuildLargestLoadable(CProgramStore& store)
{
    std::mt19937 rng(65535);
    const auto below = [&](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
    // Division is left out, so the zero that a literal or a register may hold can't be a divisor.
    static const int32_t kOps[] = {TK_ADD, TK_SUB, TK_MUL, TK_AND, TK_OR, TK_XOR};
    for (int id = 0; id < 127; ++id) {
        std::vector<CExpression> statements;
        // The stored record has 2 bytes besides its statements. A statement here packs to 36: 3
        // for the target, 1 for the assignment, 8 operands of 3, 7 operators of 1, and 1 more
        // byte. So 1820 statements give 2 + 1820 * 36 = 65522.
        size_t nBytes = 2;
        for (;;) {
            CExpression e(1);
            Add(e, TK_REG_S16 + static_cast<int32_t>(below(4)), below(0x8000));
            Add(e, TK_EQ);
            for (int i = 0; i < 8; ++i) {
                if (i > 0)
                    Add(e, kOps[below(6)]);
                if (below(3) == 0)
                    Add(e, TK_S16, below(1000));
                else
                    Add(e, TK_REG_S16 + static_cast<int32_t>(below(4)), below(0x8000));
            }
            const size_t nSize = static_cast<size_t>(e.GetPackedSize(STATEMENT_PACK_CAPACITY));
            // The statement that would pass the limit is dropped: a 1821st would make 65558, over
            // 65535.
            if (nBytes + nSize > MAX_STORED_LENGTH)
                break;
            nBytes += nSize;
            statements.push_back(e);
        }
        bench::AppendProcedure(store, id, EXEC_ALWAYS, statements);
    }
}

// Every call loads into the same static simulator, so a reference from an earlier call then runs
// the program loaded last.
CSimulator& LoadedSimulator(const CProgramStore& store)
{
    static CSimulator sim;
    std::vector<TypeProblem> problems;
    if (!sim.Load(store, SimSettings(), &problems))
        bench::Die("benchmark program refused");
    return sim;
}

// The C text with in-memory accessors, compiled at -O2 into a library; null
// where no compiler is present.
using RunFn = int (*)(long);
RunFn CompileC(const CProgramStore& store)
{
    CCodeTranslator translator;
    translator.Reset();
    // Items go in by store order, procedures before conditions, as the builders append them.
    for (size_t i = 0; i < store.GetCount(); ++i) translator.AddItem(store.GetAt(i));
    // The rename has to stand before the program text, so that its main becomes a function
    // tavrin_run can call and doesn't clash with the benchmark's own.
    std::string text = "#include <setjmp.h>\n#define main tavrin_c_main\n" + translator.BuildProgramText();
    // Each OSDelay1Ms call counts as one pass; when the count reaches zero, longjmp leaves the
    // program's main and lands back in tavrin_run. A 32-bit value keeps its low half at the lower
    // address: 0x00012345 is 0x2345 at a and 1 at a + 1, and the address wraps from 0xFFFF to 0.
    // The registers aren't cleared between runs.
    text += R"(
static unsigned short g_aRegs[65536];
static jmp_buf g_jump;
static long g_nLeft;
static unsigned Get32(unsigned short a) { return g_aRegs[a] | ((unsigned)g_aRegs[(unsigned short)(a + 1)] << 16); }
static void Set32(unsigned short a, unsigned v) { g_aRegs[a] = (unsigned short)v; g_aRegs[(unsigned short)(a + 1)] = (unsigned short)(v >> 16); }
short REG_GetS16(unsigned short a) { return (short)g_aRegs[a]; }
unsigned short REG_GetU16(unsigned short a) { return g_aRegs[a]; }
long REG_GetS32(unsigned short a) { return (long)(int)Get32(a); }
unsigned long REG_GetU32(unsigned short a) { return Get32(a); }
float REG_GetFP32(unsigned short a) { unsigned b = Get32(a); float f; __builtin_memcpy(&f, &b, 4); return f; }
void REG_SetS16(unsigned short a, short d) { g_aRegs[a] = (unsigned short)d; }
void REG_SetU16(unsigned short a, unsigned short d) { g_aRegs[a] = d; }
void REG_SetS32(unsigned short a, long d) { Set32(a, (unsigned)d); }
void REG_SetU32(unsigned short a, unsigned long d) { Set32(a, (unsigned)d); }
void REG_SetFP32(unsigned short a, float d) { unsigned b; __builtin_memcpy(&b, &d, 4); Set32(a, b); }
void OSDelay1Ms(void) { if (--g_nLeft <= 0) longjmp(g_jump, 1); }
int tavrin_run(long n) { g_nLeft = n; if (setjmp(g_jump) == 0) tavrin_c_main(); return 0; }
)";
    // A writable array, because mkdtemp puts the directory's real name over the X's.
    char dir[] = "/tmp/tavrin_bench_sim_XXXXXX";
    if (!mkdtemp(dir))
        return nullptr;
    const std::string src = std::string(dir) + "/program.c";
    const std::string lib = std::string(dir) + "/program.so";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // compiler opens it.
    std::ofstream(src, std::ios::binary) << text;
    // -fwrapv makes signed overflow wrap instead of being undefined, and
    // -fno-semantic-interposition lets the compiler inline the exported accessors in spite of
    // -fPIC.
    const std::string command =
        "cc -O2 -std=gnu11 -fwrapv -fno-semantic-interposition -w -shared -fPIC " + src + " -o " + lib;
    // A text the compiler refuses ends here too, with the same null as a missing compiler.
    if (std::system(command.c_str()) != 0)
        return nullptr;
    // The handle stays open because the returned function lives in the library. RTLD_LOCAL keeps
    // the equal names of several such libraries apart, each with its own registers.
    void* handle = dlopen(lib.c_str(), RTLD_NOW | RTLD_LOCAL);
    return handle ? reinterpret_cast<RunFn>(dlsym(handle, "tavrin_run")) : nullptr;
}

// Simulator and C run in batches of this same size; the ratio in RunSimulator relies on it.
constexpr long kPassesPerRun = 1000;

// Times 60 runs of 1000 passes after an untimed one: 6 ms in all would be 6,000,000 / 60,000 = 100
// ns per pass.
double CNanosPerPass(RunFn run)
{
    run(kPassesPerRun);  // warm
    const auto start = std::chrono::steady_clock::now();
    constexpr int kRuns = 60;
    for (int i = 0; i < kRuns; ++i) run(kPassesPerRun);
    const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / (kRuns * kPassesPerRun);
}

void RunSimulator(benchmark::State& state, const CProgramStore& store, RunFn cRun, bool bInterpreted = false)
{
    // A simulator of its own, so that switching off machine code here doesn't carry over to the
    // one LoadedSimulator shares.
    static CSimulator interpreter;
    CSimulator& sim = bInterpreted ? interpreter : LoadedSimulator(store);
    if (bInterpreted) {
        // The threaded code alone, as on processors without machine code.
        sim.SetNativeAfter(-1);
        if (!sim.Load(store, SimSettings(), nullptr))
            bench::Die("benchmark program refused");
    }
    // The library may call a benchmark several times while it settles the iteration count, so each
    // call starts over, with the first pass kept out of the timing.
    sim.Reset();
    sim.Step();
    for (auto _ : state) {
        // A count short of the request means that a pass faulted, and the figures would then cover
        // less work than they claim.
        if (sim.RunPasses(kPassesPerRun) != kPassesPerRun)
            bench::Die("benchmark program faulted");
    }
    state.SetItemsProcessed(state.iterations() * kPassesPerRun);
    if (cRun) {
        const double cNanos = CNanosPerPass(cRun);
        state.counters["c_ns_per_pass"] = cNanos;
        // The value is the C's seconds per batch. The flags multiply it by the iterations, divide
        // by the measured time and invert the result, leaving simulator time over C time. At 100
        // ns per pass the C needs 0.1 ms a batch; a simulator batch of 0.3 ms gives 1/3, inverted
        // 3.
        state.counters["ratio_to_c"] =
            benchmark::Counter(kPassesPerRun * cNanos * 1e-9,
                               benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    }
}

const CProgramStore& Demo()
{
    // Filled on the first call and kept for the process; the emptiness check stops later calls
    // from appending the program again.
    static CProgramStore store;
    if (store.IsEmpty())
        bench::BuildDemo(store);
    return store;
}

const CProgramStore& Large()
{
    static CProgramStore store;
    if (store.IsEmpty())
        bench::BuildSimLarge(store);
    return store;
}

const CProgramStore& Varied()
{
    static CProgramStore store;
    if (store.IsEmpty())
        BuildVaried(store);
    return store;
}

void BM_SimDemo(benchmark::State& state)
{
    // Static, so repeated calls of the benchmark compile only once. A null is kept as well, and
    // RunSimulator then leaves out the C counters.
    static RunFn c = CompileC(Demo());
    RunSimulator(state, Demo(), c);
}

void BM_SimLarge(benchmark::State& state)
{
    static RunFn c = CompileC(Large());
    RunSimulator(state, Large(), c);
}

void BM_SimVaried(benchmark::State& state)
{
    static RunFn c = CompileC(Varied());
    RunSimulator(state, Varied(), c);
}

void BM_SimLargeInterpreted(benchmark::State& state)
{
    // Compiled again instead of shared with BM_SimLarge, so this benchmark also works when a
    // filter selects it alone.
    static RunFn c = CompileC(Large());
    RunSimulator(state, Large(), c, true);
}

void BM_SimVariedInterpreted(benchmark::State& state)
{
    static RunFn c = CompileC(Varied());
    RunSimulator(state, Varied(), c, true);
}

// The C text alone, side by side with the simulator.
void BM_CLarge(benchmark::State& state)
{
    static RunFn c = CompileC(Large());
    if (!c) {
        state.SkipWithError("no C compiler");
        return;
    }
    for (auto _ : state) c(kPassesPerRun);
    state.SetItemsProcessed(state.iterations() * kPassesPerRun);
}

// One simulated minute of the large program, load included.
void BM_SimLargeMinute(benchmark::State& state)
{
    for (auto _ : state) {
        CSimulator sim;
        // 60,001 passes have 60,000 steps of one millisecond between them.
        if (!sim.Load(Large(), SimSettings(), nullptr) || sim.RunPasses(60001) != 60001)
            bench::Die("benchmark program faulted");
    }
}

// Loading (type check and compile) of the largest program.
void BM_LoadLargest(benchmark::State& state)
{
    static CProgramStore store;
    if (store.IsEmpty())
        BuildLargestLoadable(store);
    size_t nBytes = 0;
    // 127 records of 65522 bytes come to 8,321,294.
    for (size_t i = 0; i < store.GetCount(); ++i) nBytes += GetRecordLength(*store.GetAt(i));
    for (auto _ : state) {
        // A new simulator each time, so no iteration starts from what an earlier load left behind.
        CSimulator sim;
        if (!sim.Load(store, SimSettings(), nullptr))
            bench::Die("largest program refused");
    }
    state.counters["stored_bytes"] = static_cast<double>(nBytes);
}

// The largest program's first passes after its load, where every body is
// translated to machine code: what the window waits for at the start.
void BM_FirstPassesLargest(benchmark::State& state)
{
    // Separate from the store of BM_LoadLargest, but the fixed seed builds the same program.
    static CProgramStore store;
    if (store.IsEmpty())
        BuildLargestLoadable(store);
    for (auto _ : state) {
        // Construction and load stay off the clock; they must still be repeated, since only a
        // fresh simulator has its translation ahead of it.
        state.PauseTiming();
        CSimulator sim;
        if (!sim.Load(store, SimSettings(), nullptr))
            bench::Die("largest program refused");
        state.ResumeTiming();
        if (sim.RunPasses(4) != 4)
            bench::Die("largest program faulted");
    }
}

}  // namespace

// Stays in the default nanoseconds, as the demo is only four one-statement procedures and three
// conditions.
BENCHMARK(BM_SimDemo);
BENCHMARK(BM_SimLarge)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SimVaried)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SimLargeInterpreted)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SimVariedInterpreted)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CLarge)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SimLargeMinute)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLargest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstPassesLargest)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
