// Costs of the main window's commands as the user meets them, offscreen:
// the item list's refresh, open and save, and translate with the preview,
// split into the translation and the showing of the text.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bench_programs.h"
#include "files/FileIO.h"
#include "files/ProgramFile.h"
#include "ui/MainDlg.h"
#include "ui/PreviewDlg.h"
#include "ui/testing/ModalHooks.h"
#include "ui/toolkit/App.h"
#include "ui/toolkit/CodeView.h"
#include "ui/toolkit/QtBridge.h"

namespace {

using bench::Program;

using bench::Label;
using bench::ProgramOf;
using bench::ProgramSizes;

// Timed by the clock on the wall.
void Sizes(benchmark::internal::Benchmark* b)
{
    ProgramSizes(b);
    b->UseRealTime();
}

// Runs body inside the main window, once it is up, holding the program.
void WithMainWindow(const Program& p, const std::function<void(CMainDlg&)>& body)
{
    EnsureApplication();
    CMainDlg dlg;
    QueueModalHook([&](CDialog& d) {
        auto& main = static_cast<CMainDlg&>(d);
        main.m_regTable = p.table;
        bench::CopyStore(p.store, main.m_store);
        body(main);
        main.m_bModified = false;
        main.EndDialog(IDCANCEL);
    });
    dlg.DoModal();
}

// What the user would see next: the window painted.
void PaintNow(CWnd& wnd)
{
    if (QWidget* w = wnd.GetWidget())
        w->repaint();
}

void BM_RefreshListFromEmpty(benchmark::State& state)
{
    const Program& p = ProgramOf(state);
    WithMainWindow(p, [&](CMainDlg& main) {
        for (auto _ : state) {
            state.PauseTiming();
            main.m_list.DeleteAllItems();
            state.ResumeTiming();
            main.RefreshList();
        }
    });
    Label(state, p);
}
BENCHMARK(BM_RefreshListFromEmpty)->Apply(Sizes);

// The rows are there already: every text is made and set again, as after a
// change that keeps the number of items.
void BM_RefreshListUnchanged(benchmark::State& state)
{
    const Program& p = ProgramOf(state);
    WithMainWindow(p, [&](CMainDlg& main) {
        main.RefreshList();
        for (auto _ : state) main.RefreshList();
    });
    Label(state, p);
}
BENCHMARK(BM_RefreshListUnchanged)->Apply(Sizes);

// The paint that follows a refresh: the visible rows with their texts.
void BM_PaintList(benchmark::State& state)
{
    const Program& p = ProgramOf(state);
    WithMainWindow(p, [&](CMainDlg& main) {
        main.RefreshList();
        for (auto _ : state) PaintNow(main);
    });
    Label(state, p);
}
BENCHMARK(BM_PaintList)->Apply(Sizes);

std::string TempPath(const char* pszName)
{
    return "/tmp/tavrin-bench-ui-" + std::to_string(::getpid()) + "-" + pszName;
}

// The open command after its file dialog: read, parse, refresh, paint.
void BM_OpenCommand(benchmark::State& state)
{
    const Program& p = ProgramOf(state);
    std::vector<uint8_t> bytes;
    WriteProgramFile(p.store, bytes);
    const std::string path = TempPath("open.prg");
    if (!WriteFileAtomic(path, bytes.data(), bytes.size(), nullptr))
        bench::Die("cannot write the temporary file");
    WithMainWindow(p, [&](CMainDlg& main) {
        main.RefreshList();
        for (auto _ : state) {
            if (!main.OpenFile(path))
                bench::Die("program file does not open");
            PaintNow(main);
        }
    });
    ::unlink(path.c_str());
    Label(state, p);
}
BENCHMARK(BM_OpenCommand)->Apply(Sizes);

// The save command after its file dialog; the flush to the disk included.
void BM_SaveCommand(benchmark::State& state)
{
    const Program& p = ProgramOf(state);
    const std::string path = TempPath("save.prg");
    WithMainWindow(p, [&](CMainDlg& main) {
        for (auto _ : state) {
            if (!main.SaveFile(path))
                bench::Die("program does not save");
        }
    });
    ::unlink(path.c_str());
    Label(state, p);
}
BENCHMARK(BM_SaveCommand)->Apply(Sizes);

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

// Times a command that ends in the preview: up to the text painted in the
// preview (the iteration's time), and the closing of the preview with the
// freeing of its text (counter close_ms, per iteration).
class CPreviewTimer {
public:
    // Queues the preview's hook; Start right before the command.
    void Arm()
    {
        QueueModalHook([this](CDialog& preview) {
            PaintNow(preview);
            m_tShown = Clock::now();
        });
    }
    void Start() { m_tStart = Clock::now(); }
    // Right after the command returned.
    void Stop(benchmark::State& state)
    {
        const Clock::time_point closed = Clock::now();
        state.SetIterationTime(Seconds(m_tStart, m_tShown));
        m_dClose += Seconds(m_tShown, closed);
    }
    void Report(benchmark::State& state) const
    {
        if (state.iterations() > 0)
            state.counters["close_ms"] = 1000.0 * m_dClose / static_cast<double>(state.iterations());
    }

private:
    Clock::time_point m_tStart, m_tShown;
    double m_dClose = 0;
};

// The whole translate command: translation, preview built and shown with
// its text, painted.
void BM_TranslateCommand(benchmark::State& state)
{
    const Program& p = ProgramOf(state);
    CPreviewTimer timer;
    WithMainWindow(p, [&](CMainDlg& main) {
        for (auto _ : state) {
            timer.Arm();
            timer.Start();
            main.OnTranslate();
            timer.Stop(state);
        }
    });
    Label(state, p);
    timer.Report(state);
}
BENCHMARK(BM_TranslateCommand)->Apply(ProgramSizes)->UseManualTime();

// Its first half: the text from the main window's translator.
void BM_TranslateCommandText(benchmark::State& state)
{
    const Program& p = ProgramOf(state);
    size_t nText = 0;
    WithMainWindow(p, [&](CMainDlg& main) {
        for (auto _ : state) {
            const std::string text = TranslateProgram(main.m_translator, main.m_store);
            nText = text.size();
            benchmark::DoNotOptimize(text.data());
        }
    });
    Label(state, p);
    state.counters["text_bytes"] = static_cast<double>(nText);
}
BENCHMARK(BM_TranslateCommandText)->Apply(Sizes);

std::string ProgramText(const Program& p) { return TranslateProgram(p.store, &p.table); }

// Its second half: the preview with a given text, shown and painted.
void BM_TranslateCommandShow(benchmark::State& state)
{
    const Program& p = ProgramOf(state);
    const std::string text = ProgramText(p);
    CPreviewTimer timer;
    WithMainWindow(p, [&](CMainDlg&) {
        for (auto _ : state) {
            CPreviewDlg preview;
            preview.m_strCode = text;
            timer.Arm();
            timer.Start();
            preview.DoModal();
            timer.Stop(state);
        }
    });
    Label(state, p);
    timer.Report(state);
    state.counters["text_bytes"] = static_cast<double>(text.size());
    state.counters["text_lines"] = static_cast<double>(std::count(text.begin(), text.end(), '\n'));
}
BENCHMARK(BM_TranslateCommandShow)->Apply(ProgramSizes)->UseManualTime();

// The preview window alone, empty: building, showing, painting it.
void BM_PreviewEmpty(benchmark::State& state)
{
    CPreviewTimer timer;
    WithMainWindow(bench::TypicalProgram(63), [&](CMainDlg&) {
        for (auto _ : state) {
            CPreviewDlg preview;
            timer.Arm();
            timer.Start();
            preview.DoModal();
            timer.Stop(state);
        }
    });
    timer.Report(state);
}
BENCHMARK(BM_PreviewEmpty)->Unit(benchmark::kMillisecond)->UseManualTime();

// The pieces of showing, below the toolkit: the conversion of the text for
// Qt (UTF-8 to UTF-16, "\r\n" to "\n") ...
void BM_PreviewToQt(benchmark::State& state)
{
    const Program& p = ProgramOf(state);
    const std::string text = ProgramText(p);
    EnsureApplication();
    for (auto _ : state) {
        const QString q = ToQtLines(text);
        benchmark::DoNotOptimize(q.constData());
    }
    Label(state, p);
}
BENCHMARK(BM_PreviewToQt)->Apply(Sizes);

// ... of which the UTF-16 conversion alone ...
void BM_PreviewFromUtf8(benchmark::State& state)
{
    const Program& p = ProgramOf(state);
    const std::string text = ProgramText(p);
    EnsureApplication();
    for (auto _ : state) {
        const QString q = ToQt(text);
        benchmark::DoNotOptimize(q.constData());
    }
    Label(state, p);
}
BENCHMARK(BM_PreviewFromUtf8)->Apply(Sizes);

// ... and a plain QPlainTextEdit, set up as the preview's, taking the
// converted text and painting it.
void BM_PreviewSetPlainText(benchmark::State& state)
{
    const Program& p = ProgramOf(state);
    EnsureApplication();
    const QString text = ToQtLines(ProgramText(p));
    QPlainTextEdit edit;
    edit.setReadOnly(true);
    edit.setLineWrapMode(QPlainTextEdit::NoWrap);
    edit.setFont(ResolveFixedFont(9));
    edit.resize(820, 560);
    edit.show();
    QApplication::processEvents();
    for (auto _ : state) {
        state.PauseTiming();
        edit.clear();
        state.ResumeTiming();
        edit.setPlainText(text);
        edit.repaint();
    }
    Label(state, p);
}
BENCHMARK(BM_PreviewSetPlainText)->Apply(Sizes);

// The preview's own control: the text kept as it is, an index of line
// starts, and only the visible lines laid out and drawn.
void BM_PreviewCodeView(benchmark::State& state)
{
    const Program& p = ProgramOf(state);
    EnsureApplication();
    const std::string text = ProgramText(p);
    CCodeView view;
    view.setFont(ResolveFixedFont(9));
    view.resize(820, 560);
    view.show();
    QApplication::processEvents();
    for (auto _ : state) {
        view.SetText(text);
        view.viewport()->repaint();
    }
    Label(state, p);
}
BENCHMARK(BM_PreviewCodeView)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
