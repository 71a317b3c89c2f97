// Cost of the state diagram of the typical large program (254 items): the
// graph built from the program, its layout by Graphviz written as SVG, and
// the DOT text alone (no layout). The window lays out off its thread when
// the layout takes longer than a tenth of a second.

#include <benchmark/benchmark.h>

#include <string>

#include "bench_programs.h"
#include "graph/GraphLayout.h"
#include "graph/StateGraph.h"

namespace {

using bench::Program;

void BM_GraphBuild(benchmark::State& state)
{
    const Program& p = bench::TypicalProgram(static_cast<int>(state.range(0)));
    size_t nEdges = 0;
    for (auto _ : state) {
        StateGraph graph = BuildStateGraph(p.store, &p.table);
        nEdges = graph.listEdges.size();
        benchmark::DoNotOptimize(graph.listNodes.data());
    }
    state.counters["items"] = static_cast<double>(p.store.GetCount());
    state.counters["edges"] = static_cast<double>(nEdges);
}

void RunRender(benchmark::State& state, GraphFormat format)
{
    const Program& p = bench::TypicalProgram(static_cast<int>(state.range(0)));
    const StateGraph graph = BuildStateGraph(p.store, &p.table);
    GraphStyle style;
    style.strFontName = ResolveGraphFont(nullptr);
    size_t nBytes = 0;
    for (auto _ : state) {
        std::string out;
        std::string error;
        if (!RenderStateGraph(graph, style, format, &out, &error))
            bench::Die(error.c_str());
        nBytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["items"] = static_cast<double>(p.store.GetCount());
    state.counters["nodes"] = static_cast<double>(graph.listNodes.size());
    state.counters["edges"] = static_cast<double>(graph.listEdges.size());
    state.counters["out_bytes"] = static_cast<double>(nBytes);
    state.SetLabel(ChooseLayoutEngine(graph));
}

void BM_GraphLayoutSvg(benchmark::State& state) { RunRender(state, GRAPH_SVG); }
void BM_GraphDot(benchmark::State& state) { RunRender(state, GRAPH_DOT); }

// Procedures per program: 25 (about 130 arrows, still laid out in ranks by
// dot), half of and the whole typical large program (force-directed).
void Sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(25)->Arg(63)->Arg(127)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_GraphBuild)->Apply(Sizes);
BENCHMARK(BM_GraphLayoutSvg)->Apply(Sizes);
BENCHMARK(BM_GraphDot)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
