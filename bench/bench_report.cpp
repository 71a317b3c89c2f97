// The program report of the typical and the extreme benchmark programs: the
// content (checks, where-used, diagram layout) and the PDF pages. The window
// lays the report out on a worker thread, so these figures are the wait
// behind its progress dialog.

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "bench_programs.h"
#include "report/ProgramReport.h"
#include "ui/ReportPainter.h"

namespace {

ReportInfo Info()
{
    ReportInfo info;
    info.program = {"bench.prg", 1234, std::string(64, 'a')};
    info.strDate = "2026-12-30 10:00";
    info.strVersion = "1.0";
    return info;
}

void BM_ReportContent(benchmark::State& state)
{
    const bench::Program& p = bench::ProgramOf(state);
    for (auto _ : state) {
        ProgramReport report = BuildProgramReport(p.store, &p.table, Info());
        benchmark::DoNotOptimize(report.sections.data());
    }
}

void BM_ReportPdf(benchmark::State& state)
{
    const bench::Program& p = bench::ProgramOf(state);
    const ProgramReport report = BuildProgramReport(p.store, &p.table, Info());
    int nPages = 0;
    size_t nBytes = 0;
    for (auto _ : state) {
        QByteArray pdf;
        std::string error;
        if (!MakeReportPdf(report, &pdf, ReportProgress(), &nPages, &error))
            state.SkipWithError(error.c_str());
        nBytes = static_cast<size_t>(pdf.size());
    }
    state.counters["pages"] = nPages;
    state.counters["MB"] = static_cast<double>(nBytes) / 1e6;
}

// {0 typical or 1 extreme, items of each kind}.
BENCHMARK(BM_ReportContent)
    ->Args({0, 127})
    ->Args({1, 127})
    ->Args({0, 20})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_ReportPdf)
    ->Args({0, 127})
    ->Args({1, 127})
    ->Args({0, 20})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
