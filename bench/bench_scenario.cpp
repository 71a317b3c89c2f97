// Scenario runs on the simulator's large program: 100 scenarios of 10,000
// passes each, writes and expectations of every kind, on the threads of the
// machine (run under taskset -c 0-3 for four cores) and on one thread.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_programs.h"
#include "scenario/ScenarioFile.h"
#include "scenario/ScenarioRunner.h"

namespace {

const CProgramStore& Large()
{
    static const CProgramStore* pStore = [] {
        auto* store = new CProgramStore;
        bench::BuildSimLarge(*store);
        return store;
    }();
    return *pStore;
}

// Each scenario writes the registers the global conditions read at its own
// passes, expects on every row of a range, and eventually on one row.
const std::vector<Scenario>& Scenarios()
{
    static const std::vector<Scenario>* pScenarios = [] {
        std::string text;
        for (int i = 0; i < 100; ++i) {
            text += "场景 s" + std::to_string(i) + "\n";
            text += "@" + std::to_string(10 + i) + " 设置 U16:0x0002 = 40000\n";
            text += "@" + std::to_string(2000 + 10 * i) + " 设置 U16:0x0002 = 0\n";
            text += "@1..10000 期望 cur >= -1 AND cur < 127\n";
            text += "@1..10000 期望 REG[FP32,0x4000] == REG[FP32,0x4000] OR REG[S32,0x0010] != 0l\n";
            text += "@5000..10000 最终 cur == 127\n";  // never: the whole range is checked
            text += "@10000 期望 REG[U16,0x0002] == 0u\n";
        }
        auto* scenarios = new std::vector<Scenario>;
        TextError error;
        if (!ReadScenarioText(text, "bench", nullptr, *scenarios, error))
            bench::Die("scenario text refused");
        return scenarios;
    }();
    return *pScenarios;
}

void RunAll(benchmark::State& state, int nThreads)
{
    std::vector<const Scenario*> list;
    for (const Scenario& s : Scenarios()) list.push_back(&s);
    ScenarioRunOptions options;
    options.nThreads = nThreads;
    std::vector<ScenarioResult> results;
    for (auto _ : state) {
        if (!RunScenarios(Large(), SimSettings(), nullptr, list, options, results, nullptr))
            bench::Die("program refused");
        benchmark::DoNotOptimize(results.data());
    }
    int nFailed = 0;
    for (const ScenarioResult& r : results) nFailed += r.bPassed ? 0 : 1;
    state.counters["scenarios"] = static_cast<double>(list.size());
    state.counters["failed"] = nFailed;
    state.counters["passes"] = benchmark::Counter(static_cast<double>(list.size()) * 10001,
                                                  benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Scenarios100x10000(benchmark::State& state) { RunAll(state, 0); }
void BM_Scenarios100x10000OneThread(benchmark::State& state) { RunAll(state, 1); }

}  // namespace

BENCHMARK(BM_Scenarios100x10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Scenarios100x10000OneThread)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
