// The simulator window's plot, offscreen: one frame of 8 registers over the
// 600,000 passes (ten simulated minutes) the window keeps, showing all of
// them and zoomed in; and the cost of recording a pass for the plot.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "model/Expression.h"
#include "model/ProgramStore.h"
#include "model/Record.h"
#include "sim/SimSession.h"
#include "ui/SimulatorDlg.h"
#include "ui/testing/ModalHooks.h"
#include "ui/toolkit/App.h"
#include "ui/widgets/PlotView.h"

namespace {

constexpr int kPasses = 600000;

[[noreturn]] void Die(const char* what)
{
    std::fprintf(stderr, "bench_plot: %s\n", what);
    std::abort();
}

CExpression Statement(const std::vector<Token>& tokens)
{
    CExpression e(1);
    for (const Token& t : tokens)
        if (!e.AddToken(t.nKind, t.nValue))
            Die("fixture token refused");
    return e;
}

// One always-running procedure that moves 8 registers of all types:
// saw-tooths, steps, a ramp of floats, bit patterns.
void BuildProgram(CProgramStore& store)
{
    const std::vector<std::vector<Token>> statements = {
        {{TK_REG_S16, 0x10}, {TK_EQ, 0}, {TK_REG_S16, 0x10}, {TK_ADD, 0}, {TK_S16, 1}},
        {{TK_REG_U16, 0x11}, {TK_EQ, 0}, {TK_REG_U16, 0x11}, {TK_ADD, 0}, {TK_U16, 3}},
        {{TK_REG_S32, 0x12}, {TK_EQ, 0}, {TK_REG_S32, 0x12}, {TK_ADD, 0}, {TK_S32, 7}},
        {{TK_REG_S32, 0x14}, {TK_EQ, 0}, {TK_REG_S32, 0x12}, {TK_DIV, 0}, {TK_S32, 1000}},
        {{TK_REG_U16, 0x16}, {TK_EQ, 0}, {TK_REG_U16, 0x11}, {TK_AND, 0}, {TK_U16, 0xFF0}},
        {{TK_REG_FP32, 0x18}, {TK_EQ, 0}, {TK_REG_FP32, 0x18}, {TK_ADD, 0}, {TK_FP32, 0x3F000000}},
        {{TK_REG_S16, 0x1A}, {TK_EQ, 0}, {TK_REG_S16, 0x10}, {TK_XOR, 0}, {TK_S16, 0x55}},
        {{TK_REG_U32, 0x1C}, {TK_EQ, 0}, {TK_REG_U32, 0x1C}, {TK_ADD, 0}, {TK_U32, 1000}},
    };
    std::vector<CExpression> exprs;
    for (const auto& tokens : statements) exprs.push_back(Statement(tokens));
    std::vector<const CExpression*> ptrs;
    for (const CExpression& e : exprs) ptrs.push_back(&e);
    store.Append(BuildProcedureRecord(0, EXEC_ALWAYS, ptrs));
}

// A session that has run and recorded 600,000 passes of 8 registers.
CSimSession& RecordedSession(const CProgramStore& store)
{
    static std::unique_ptr<CSimSession> pSession;
    if (!pSession) {
        pSession = std::make_unique<CSimSession>();
        std::string strMessage;
        if (!pSession->Load(store, CRegisterTable(), SimSettings(), &strMessage))
            Die(strMessage.c_str());
        if (pSession->GetWatched().size() != 8)
            Die("the fixture should use 8 registers");
        while (pSession->GetNextPass() < kPasses)
            if (!pSession->Step())
                Die("the fixture faulted");
    }
    return *pSession;
}

const CProgramStore& Program()
{
    static CProgramStore store;
    if (store.IsEmpty())
        BuildProgram(store);
    return store;
}

// Runs body in the simulator window on the recorded session, at the size
// of a large window.
void WithSimulatorWindow(const std::function<void(CSimulatorDlg&, CPlotView&)>& body)
{
    EnsureApplication();
    CSimSession& session = RecordedSession(Program());
    CRegisterTable table;
    CSimulatorDlg dlg(session, Program(), table);
    QueueModalHook([&](CDialog& d) {
        auto& sim = static_cast<CSimulatorDlg&>(d);
        sim.GetWidget()->resize(1600, 900);
        QApplication::processEvents();
        CPlotView* pView = sim.m_plot.GetView();
        if (!pView)
            Die("no plot");
        body(sim, *pView);
        sim.EndDialog(IDCANCEL);
    });
    dlg.DoModal();
}

void Label(benchmark::State& state, const CPlotView& view)
{
    state.SetLabel(std::to_string(view.GetSource()->GetSeriesCount()) + " registers, " +
                   std::to_string(static_cast<long long>(view.GetViewSpan())) + " passes in view, " +
                   std::to_string(view.GetLanesRect().width()) + " px wide");
}

void BM_PlotFrameAllPasses(benchmark::State& state)
{
    WithSimulatorWindow([&](CSimulatorDlg&, CPlotView& view) {
        view.FollowData();
        for (auto _ : state) view.repaint();
        Label(state, view);
    });
}
BENCHMARK(BM_PlotFrameAllPasses)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlotFrameZoomedIn(benchmark::State& state)
{
    WithSimulatorWindow([&](CSimulatorDlg&, CPlotView& view) {
        view.SetView(300000, static_cast<double>(state.range(0)));
        for (auto _ : state) view.repaint();
        Label(state, view);
    });
}
BENCHMARK(BM_PlotFrameZoomedIn)
    ->Arg(60000)
    ->Arg(1000)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// What recording costs a run: one pass of the program with its 8 values
// kept for the plot.
void BM_StepAndRecord(benchmark::State& state)
{
    CSimSession session;
    std::string strMessage;
    if (!session.Load(Program(), CRegisterTable(), SimSettings(), &strMessage))
        Die(strMessage.c_str());
    for (auto _ : state)
        if (!session.Step())
            Die("the fixture faulted");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StepAndRecord);

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
