// The program report of the typical and the extreme benchmark programs: the
// content (checks, where-used, diagram layout) and the PDF pages. The window
// lays the report out on a worker thread, so these figures are the wait
// behind its progress dialog; BM_ReportPdf makes the content too and splits
// its time by the stages the progress dialog shows.

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <algorithm>
#include <chrono>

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

// Where the time of a report goes, from its progress calls: the content,
// the layout of the pages, their painting and the end of the document; and
// the longest wait between two calls, which is how long the progress
// dialog may stand still and 取消 may take.
struct StepClock {
    using Clock = std::chrono::steady_clock;
    Clock::time_point start = Clock::now();
    Clock::time_point last = start;
    double dStages[RSTAGE_FINISH + 2] = {};  // ms spent before each stage's first call ends
    int nStage = -1;
    double dLongest = 0;

    bool Step(ReportStage stage)
    {
        const Clock::time_point now = Clock::now();
        dLongest = std::max(dLongest, std::chrono::duration<double, std::milli>(now - last).count());
        if (stage != nStage) {
            if (nStage >= 0)
                dStages[nStage] += std::chrono::duration<double, std::milli>(now - start).count();
            start = now;
            nStage = stage;
        }
        last = now;
        return true;
    }
    void End() { Step(static_cast<ReportStage>(RSTAGE_FINISH + 1)); }
};

void BM_ReportPdf(benchmark::State& state)
{
    const bench::Program& p = bench::ProgramOf(state);
    int nPages = 0;
    size_t nBytes = 0;
    StepClock clock;
    for (auto _ : state) {
        clock = StepClock();
        const ReportProgress fnProgress = [&](ReportStage stage, int, int) { return clock.Step(stage); };
        ProgramReport report;
        BuildProgramReport(p.store, &p.table, Info(), fnProgress, &report);
        QByteArray pdf;
        std::string error;
        if (!MakeReportPdf(report, &pdf, fnProgress, &nPages, &error))
            state.SkipWithError(error.c_str());
        clock.End();
        nBytes = static_cast<size_t>(pdf.size());
    }
    state.counters["pages"] = nPages;
    state.counters["MB"] = static_cast<double>(nBytes) / 1e6;
    state.counters["content_ms"] = clock.dStages[RSTAGE_CONTENT];
    state.counters["layout_ms"] = clock.dStages[RSTAGE_LAYOUT];
    state.counters["paint_ms"] = clock.dStages[RSTAGE_PAINT];
    state.counters["finish_ms"] = clock.dStages[RSTAGE_FINISH];
    state.counters["longest_step_ms"] = clock.dLongest;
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
