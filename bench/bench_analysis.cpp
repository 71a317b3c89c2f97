// The program check and the where-used index, as the check window and the
// xref command run them.

#include <benchmark/benchmark.h>

#include "analysis/ProgramCheck.h"
#include "analysis/WhereUsed.h"
#include "bench_programs.h"

namespace {

void BM_CheckProgram(benchmark::State& state)
{
    const bench::Program& p = bench::ProgramOf(state);
    size_t nFindings = 0;
    for (auto _ : state) {
        const std::vector<Finding> findings = CheckProgram(p.store, &p.table);
        nFindings = findings.size();
        benchmark::DoNotOptimize(findings.data());
    }
    bench::Label(state, p);
    state.counters["findings"] = static_cast<double>(nFindings);
}
BENCHMARK(BM_CheckProgram)->Apply(bench::ProgramSizes);

void BM_WhereUsedIndex(benchmark::State& state)
{
    const bench::Program& p = bench::ProgramOf(state);
    for (auto _ : state) {
        CWhereUsedIndex index;
        index.Build(p.store);
        benchmark::DoNotOptimize(index.GetRegisterUses().data());
    }
    bench::Label(state, p);
}
BENCHMARK(BM_WhereUsedIndex)->Apply(bench::ProgramSizes);

// What the window does for one context-menu request: the index, then the
// uses of one register and of one item.
void BM_WhereUsedLookup(benchmark::State& state)
{
    const bench::Program& p = bench::ProgramOf(state);
    for (auto _ : state) {
        CWhereUsedIndex index;
        index.Build(p.store);
        benchmark::DoNotOptimize(index.FindRegister(0x0041).size());
        benchmark::DoNotOptimize(index.FindItem(130).size());
    }
    bench::Label(state, p);
}
BENCHMARK(BM_WhereUsedLookup)->Apply(bench::ProgramSizes);

void BM_NeverEvaluatedConditions(benchmark::State& state)
{
    const bench::Program& p = bench::ProgramOf(state);
    for (auto _ : state) benchmark::DoNotOptimize(FindNeverEvaluatedConditions(p.store).size());
    bench::Label(state, p);
}
BENCHMARK(BM_NeverEvaluatedConditions)->Apply(bench::ProgramSizes);

}  // namespace

BENCHMARK_MAIN();
