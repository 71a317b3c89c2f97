// Scenario runs on the simulator's large program: 100 scenarios of 10,000
// passes each, writes and expectations of every kind, on the threads of the
// machine (run under taskset -c 0-3 for four cores) and on one thread. Then
// a file of a million expectations read, with the bytes it is kept in, and
// one scenario of 100,000 expectations each due at its own pass.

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

// A million lines as a generated file has them: every pass its own
// expectation, the register by address and a value that changes.
const std::string& MillionLines()
{
    static const std::string* pText = [] {
        auto* text = new std::string("场景 大\n");
        for (int i = 1; i <= 1000000; ++i)
            *text += "@" + std::to_string(i % 100000 + 1) +
                     " 期望 REG[U16,0x0010] == " + std::to_string(i % 60000) + "u\n";
        return text;
    }();
    return *pText;
}

void BM_ReadMillionExpectations(benchmark::State& state)
{
    const std::string& text = MillionLines();
    size_t nKept = 0, nLines = 0;
    for (auto _ : state) {
        std::vector<Scenario> scenarios;
        TextError error;
        if (!ReadScenarioText(text, "bench", nullptr, scenarios, error))
            bench::Die("scenario text refused");
        nKept = nLines = 0;
        for (const Scenario& s : scenarios) {
            nKept += s.lines.capacity() * sizeof(ScenarioLine) + s.strText.capacity();
            nLines += s.lines.size();
        }
        benchmark::DoNotOptimize(scenarios.data());
    }
    state.counters["lines"] = static_cast<double>(nLines);
    state.counters["kept_bytes_per_line"] = static_cast<double>(nKept) / static_cast<double>(nLines);
    state.counters["file_bytes_per_line"] = static_cast<double>(text.size()) / static_cast<double>(nLines);
}

// Each pass checks the one line due there, not every line of the file.
void BM_OneScenarioOf100000Expectations(benchmark::State& state)
{
    static const std::vector<Scenario>* pScenarios = [] {
        std::string text = "场景 长\n@1 设置 U16:0x0010 = 0\n";
        for (int i = 2; i <= 100000; ++i)
            text += "@" + std::to_string(i) + " 期望 REG[S32,0x0100] == 20000l AND cur == 2\n";
        auto* scenarios = new std::vector<Scenario>;
        TextError error;
        if (!ReadScenarioText(text, "bench", nullptr, *scenarios, error))
            bench::Die("scenario text refused");
        return scenarios;
    }();
    static const CProgramStore* pDemo = [] {
        auto* store = new CProgramStore;
        bench::BuildDemo(*store);
        return store;
    }();
    const std::vector<const Scenario*> list = {&pScenarios->front()};
    ScenarioRunOptions options;
    options.nThreads = 1;
    std::vector<ScenarioResult> results;
    for (auto _ : state) {
        if (!RunScenarios(*pDemo, SimSettings(), nullptr, list, options, results, nullptr))
            bench::Die("program refused");
        if (!results[0].bPassed)
            bench::Die(("the scenario failed: " + results[0].strReason).c_str());
    }
    state.counters["expectations"] = 99999;
}

void BM_Scenarios100x10000(benchmark::State& state) { RunAll(state, 0); }
void BM_Scenarios100x10000OneThread(benchmark::State& state) { RunAll(state, 1); }

}  // namespace

BENCHMARK(BM_Scenarios100x10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Scenarios100x10000OneThread)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK(BM_ReadMillionExpectations)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OneScenarioOf100000Expectations)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
