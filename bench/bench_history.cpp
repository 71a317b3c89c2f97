// Undo and redo: the cost of one step each way and the memory of 100 steps,
// on the typical large program and the largest one the file format holds.
#include <benchmark/benchmark.h>

#include "bench_programs.h"
#include "model/ProgramHistory.h"

namespace {

using namespace bench;

// 100 steps of the kinds users make: edits of procedures (the largest
// records), deletes and adds; the first step is the open of the program.
void MakeHundredSteps(const Program& p, CProgramStore& store, CProgramHistory& history)
{
    history.Begin(store);
    CopyStore(p.store, store);
    history.Commit(store, "打开");
    const size_t nProcedures = p.nProcedures;
    for (int i = 1; i < 100; ++i) {
        history.Begin(store);
        switch (i % 4) {
        case 0:
            store.Append(std::make_unique<Record>(*p.store.GetAt(static_cast<size_t>(i) % nProcedures)));
            break;
        case 1: store.Remove(store.GetAt(store.GetCount() - 1)); break;
        default: {
            // An edited procedure: a new record of the same size in its place.
            const size_t nAt = static_cast<size_t>(i) % nProcedures;
            auto pEdited = std::make_unique<Record>(*store.GetAt(nAt));
            (*pEdited)[PROC_MODE] ^= 1;
            store.Replace(store.GetAt(nAt), std::move(pEdited));
        }
        }
        history.Commit(store, "修改");
    }
}

void BM_HistoryUndoRedo(benchmark::State& state)
{
    const Program& p = ProgramOf(state);
    CProgramStore store;
    CRegisterTable table;
    CProgramHistory history;
    MakeHundredSteps(p, store, history);
    for (auto _ : state) {
        history.Undo(store, table);
        history.Redo(store, table);
        benchmark::DoNotOptimize(store.GetCount());
    }
    Label(state, p);
    state.counters["steps"] = static_cast<double>(history.GetStepCount());
    state.counters["history_MB"] = static_cast<double>(history.GetMemoryBytes()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_HistoryUndoRedo)->Args({0, 127})->Args({1, 127})->Unit(benchmark::kMicrosecond);

// Undoing the whole history and doing it again: every step's cost.
void BM_HistoryUndoAllRedoAll(benchmark::State& state)
{
    const Program& p = ProgramOf(state);
    CProgramStore store;
    CRegisterTable table;
    CProgramHistory history;
    MakeHundredSteps(p, store, history);
    for (auto _ : state) {
        while (history.Undo(store, table)) {
        }
        while (history.Redo(store, table)) {
        }
    }
    Label(state, p);
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_HistoryUndoAllRedoAll)->Args({0, 127})->Args({1, 127})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
