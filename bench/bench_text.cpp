// The text form: writing it (tavrin text, git diff's textconv, the clipboard),
// reading it back (tavrin build, paste) and the item-by-item diff.

#include <benchmark/benchmark.h>

#include "bench_programs.h"
#include "text/ProgramDiff.h"
#include "text/ProgramText.h"

namespace {

// Times three operations on a benchmark program: writing its text, parsing that text back and
// diffing the program against a copy with one changed byte. Preparation stays outside the timed
// loops, so each loop holds the operation and the making and freeing of its results. The reading
// and diffing loops also check their outcome and stop through bench::Die, so a broken operation
// cannot pass as a fast one. Items lends out pointers into a store, which must outlive the list.
std::vector<const Record*> Items(const CProgramStore& store)
{
    std::vector<const Record*> items;
    for (size_t i = 0; i < store.GetCount(); ++i) items.push_back(store.GetAt(i));
    return items;
}

void BM_WriteProgramText(benchmark::State& state)
{
    const bench::Program& p = bench::ProgramOf(state);
    size_t nBytes = 0;
    for (auto _ : state) {
        const std::string text = WriteProgramText(p.store, &p.table);
        // The text dies with its iteration, so its size is carried out for the counter; the input
        // never changes, so the last size serves for the run.
        nBytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    bench::Label(state, p);
    state.counters["text_bytes"] = static_cast<double>(nBytes);
}
BENCHMARK(BM_WriteProgramText)->Apply(bench::ProgramSizes);

void BM_ReadProgramText(benchmark::State& state)
{
    const bench::Program& p = bench::ProgramOf(state);
    const std::string text = WriteProgramText(p.store, &p.table);
    for (auto _ : state) {
        // A fresh store for each pass keeps items from an earlier pass out of the result; building
        // and freeing it is part of the measured time.
        CProgramStore store;
        TextError error;
        if (!ReadProgramText(text, &p.table, store, error))
            bench::Die("the text does not read back");
        benchmark::DoNotOptimize(store.GetCount());
    }
    bench::Label(state, p);
    state.counters["text_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ReadProgramText)->Apply(bench::ProgramSizes);

// One statement of the middle procedure changed: the usual review.
void BM_DiffPrograms(benchmark::State& state)
{
    const bench::Program& p = bench::ProgramOf(state);
    CProgramStore changed;
    bench::CopyStore(p.store, changed);
    // With 127 procedures followed by 127 conditions, 254 / 4 = 63, the middle of procedures 0 to
    // 126.
    Record& rec = *changed.GetAt(changed.GetCount() / 4);
    // Flipping a bit makes the byte differ whatever its value was. It is done once, before the
    // loop, as a second flip would restore the original.
    rec[PROC_STATEMENTS + 2] ^= 1;  // an address byte of the first statement
    for (auto _ : state) {
        // Both pointer lists are rebuilt in each pass, so their cost counts towards the diff.
        const ProgramDiff diff = DiffPrograms(Items(p.store), Items(changed), &p.table, "a", "b");
        if (!diff.bDiffer)
            bench::Die("the change is not seen");
        benchmark::DoNotOptimize(diff.strText.data());
    }
    bench::Label(state, p);
}
BENCHMARK(BM_DiffPrograms)->Apply(bench::ProgramSizes);

}  // namespace

BENCHMARK_MAIN();
