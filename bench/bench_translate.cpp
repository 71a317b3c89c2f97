// Cost of one whole translation (Reset, AddItem for every item,
// BuildProgramText), for the typical large program and the largest one the
// file format can hold, each at about half and at full size.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench_programs.h"
#include "translate/CodeTranslator.h"

namespace {

using bench::Program;

void RunTranslation(benchmark::State& state, const Program& p)
{
    CCodeTranslator translator(&p.table);
    size_t nText = 0;
    for (auto _ : state) {
        std::string text = TranslateProgram(translator, p.store);
        nText = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * p.nStoredBytes));
    state.counters["stored_bytes"] = static_cast<double>(p.nStoredBytes);
    state.counters["text_bytes"] = static_cast<double>(nText);
}

void BM_TranslateTypical(benchmark::State& state)
{
    RunTranslation(state, bench::TypicalProgram(static_cast<int>(state.range(0))));
}

void BM_TranslateExtreme(benchmark::State& state)
{
    RunTranslation(state, bench::ExtremeProgram(static_cast<int>(state.range(0))));
}

// Every statement calls a function condition at the 251-byte limit, each
// call expanded in place: the text would run to gigabytes, and the
// translation stops at its cap (kMaxProgramTextBytes).
const Program& CappedProgram()
{
    static const std::unique_ptr<Program> program = [] {
        auto p = std::make_unique<Program>();
        bench::FillTable(p->table);
        bench::CFixtureRng rng(5);
        for (int id = 0; id < 127; ++id) {
            // 2 + 21844 * 3 = 65534 stored bytes
            std::vector<CExpression> statements;
            for (int s = 0; s < 21844; ++s) {
                CExpression call(1);
                bench::Add(call, TK_CALL, 128 + static_cast<uint32_t>((id + s) % 127));
                statements.push_back(call);
            }
            bench::AddProcedure(*p, id, statements);
        }
        for (int i = 0; i < 127; ++i) {
            auto rec =
                BuildConditionRecord(128 + i, SOURCE_FUNCTION, static_cast<uint8_t>(i % 127),
                                     static_cast<uint8_t>((i + 1) % 127), bench::MakeCondition(rng, 251));
            p->nStoredBytes += GetRecordLength(*rec);
            p->store.Append(std::move(rec));
        }
        return p;
    }();
    return *program;
}

void BM_TranslateCapped(benchmark::State& state) { RunTranslation(state, CappedProgram()); }

}  // namespace

BENCHMARK(BM_TranslateCapped)->Unit(benchmark::kMillisecond);
// 63 and 127 procedures and conditions: the time should double with the size.
BENCHMARK(BM_TranslateTypical)->Arg(63)->Arg(127)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TranslateExtreme)->Arg(31)->Arg(63)->Arg(127)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
