// The state diagram window, offscreen: opened from the menu, laid out off
// the UI thread, zoom and fit, double-click to the editors and the layout
// after the change, the simulator's mark.

#include <QAction>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QSvgRenderer>
#include <QTest>
#include <QWheelEvent>

#include "../translate/translate_test_support.h"
#include "graph/StateGraph.h"
#include "main_window_test_support.h"
#include "ui/GraphDlg.h"
#include "ui/SimulatorDlg.h"
#include "ui/res/Resource.h"
#include "ui/widgets/GraphView.h"

namespace {

using GraphWindowTest = MainWindowTest;

// Opens the diagram of the window's program through 程序 → 程序流程图 and
// runs body once the first layout is shown.
void WithGraph(CMainDlg& main, const std::function<void(CGraphDlg&, CGraphView&)>& body)
{
    int nOpened = 0;
    QueueModalHook([&](CDialog& d) {
        ++nOpened;
        ASSERT_EQ(d.GetTemplateId(), IDD_GRAPH);
        auto& graph = static_cast<CGraphDlg&>(d);
        ASSERT_NE(graph.GetView(), nullptr);
        EXPECT_EQ(g_pGraphDlg, &graph);
        graph.GetView()->WaitForLayout();
        body(graph, *graph.GetView());
        d.EndDialog(IDCANCEL);
    });
    QAction* pAction = main.FindMenuAction(ID_PROGRAM_GRAPH);
    ASSERT_NE(pAction, nullptr);
    EXPECT_EQ(pAction->text().toStdString().rfind("程序流程图", 0), 0u);
    pAction->trigger();
    EXPECT_EQ(nOpened, 1);
    EXPECT_EQ(g_pGraphDlg, nullptr);
}

void DoubleClickNode(CGraphView& view, const std::string& strName)
{
    const QRectF r = view.NodeRect(strName);
    ASSERT_FALSE(r.isEmpty()) << strName;
    view.ensureVisible(r);
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, view.mapFromScene(r.center()));
}

const GraphEdge* FindEdge(const StateGraph& graph, const char* pszFrom, const char* pszTo)
{
    for (const GraphEdge& e : graph.listEdges) {
        if (graph.listNodes[e.nFrom].strName == pszFrom && graph.listNodes[e.nTo].strName == pszTo)
            return &e;
    }
    return nullptr;
}

TEST_F(GraphWindowTest, ShowsTheExampleWithItsNodesAndSummary)
{
    Run({Example("demo.prg"), Example("registers.ini")}, [&](CMainDlg& main) {
        WithGraph(main, [&](CGraphDlg& dlg, CGraphView& view) {
            EXPECT_FALSE(view.IsLayingOut());
            EXPECT_FALSE(dlg.GetBusyBar()->isVisible());
            EXPECT_TRUE(view.GetError().isEmpty()) << view.GetError().toStdString();
            QSvgRenderer renderer(view.GetSvg());
            EXPECT_TRUE(renderer.isValid());
            for (const char* name : {"start", "global", "p0", "p1", "p2", "p3", "f130"}) {
                EXPECT_FALSE(view.NodeRect(name).isEmpty()) << name;
                // A click in the middle of a node's box finds that node.
                const long n = view.NodeAt(view.mapFromScene(view.NodeRect(name).center()));
                ASSERT_GE(n, 0) << name;
                EXPECT_EQ(view.GetGraph().listNodes[static_cast<size_t>(n)].strName, name);
            }
            const std::string status = dlg.GetDlgItem(IDC_GRAPH_STATUS)->GetWindowText();
            EXPECT_EQ(status.rfind("4 个过程，1 个函数条件，3 条条件箭头，1 条调用/转跳箭头", 0), 0u)
                << status;

            // The window can be resized and the view follows.
            const QSize before = view.size();
            dlg.GetWidget()->resize(dlg.GetWidget()->width(), dlg.GetWidget()->height() + 100);
            QCoreApplication::processEvents();
            EXPECT_EQ(view.height(), before.height() + 100);
            // Wider, the status line may go beside the buttons: the view gains its row.
            dlg.GetWidget()->resize(dlg.GetWidget()->width() + 200, dlg.GetWidget()->height());
            QCoreApplication::processEvents();
            EXPECT_EQ(view.width(), before.width() + 200);
            EXPECT_GE(view.height(), before.height() + 100);
        });
    });
}

TEST_F(GraphWindowTest, AnEmptyProgramSaysSo)
{
    Run({}, [&](CMainDlg& main) {
        WithGraph(main, [&](CGraphDlg& dlg, CGraphView& view) {
            EXPECT_TRUE(view.GetError().isEmpty()) << view.GetError().toStdString();
            EXPECT_TRUE(view.GetGraph().listNodes.empty());
            EXPECT_EQ(dlg.GetDlgItem(IDC_GRAPH_STATUS)->GetWindowText(), "程序中还没有过程或条件。");
            EXPECT_LT(view.NodeAt(QPoint(10, 10)), 0);
            view.FitToWindow();  // nothing to fit: no change, no crash
        });
    });
}

TEST_F(GraphWindowTest, ZoomWithCtrlWheelAndFitWithCtrl0)
{
    Run({Example("demo.prg")}, [&](CMainDlg& main) {
        WithGraph(main, [&](CGraphDlg&, CGraphView& view) {
            const double dFit = view.GetZoom();
            auto wheel = [&](int nDelta, Qt::KeyboardModifiers modifiers) {
                const QPointF at(view.viewport()->width() / 2.0, view.viewport()->height() / 2.0);
                QWheelEvent event(at, view.viewport()->mapToGlobal(at), QPoint(), QPoint(0, nDelta),
                                  Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
                QCoreApplication::sendEvent(view.viewport(), &event);
            };
            wheel(240, Qt::ControlModifier);
            EXPECT_GT(view.GetZoom(), dFit * 1.3);
            wheel(-480, Qt::ControlModifier);
            EXPECT_LT(view.GetZoom(), dFit);
            const double dZoomed = view.GetZoom();
            wheel(120, Qt::NoModifier);  // scrolls, does not zoom
            EXPECT_DOUBLE_EQ(view.GetZoom(), dZoomed);
            for (int i = 0; i < 100; ++i) wheel(-1200, Qt::ControlModifier);
            EXPECT_GT(view.GetZoom(), 0.0);  // bounded, never flips or vanishes

            QTest::keyClick(&view, Qt::Key_0, Qt::ControlModifier);
            EXPECT_NEAR(view.GetZoom(), dFit, 1e-9);
            QTest::keyClick(&view, Qt::Key_Plus, Qt::ControlModifier);
            EXPECT_NEAR(view.GetZoom(), dFit * 1.25, 1e-9);
            EXPECT_EQ(view.dragMode(), QGraphicsView::ScrollHandDrag);  // dragging pans
        });
    });
}

TEST_F(GraphWindowTest, DoubleClickOpensTheEditorAndTheDiagramFollowsTheChange)
{
    Run({Example("demo.prg")}, [&](CMainDlg& main) {
        WithGraph(main, [&](CGraphDlg&, CGraphView& view) {
            const GraphEdge* pEdge = FindEdge(view.GetGraph(), "p1", "p2");
            ASSERT_NE(pEdge, nullptr);
            EXPECT_FALSE(pEdge->bGreyed);

            // Procedure 1 made 常态执行: condition 128 on it is never evaluated.
            int nEditors = 0;
            QueueModalHook([&](CDialog& d) {
                ++nEditors;
                EXPECT_EQ(d.GetTemplateId(), IDD_PROCEDURE);
                EXPECT_EQ(d.GetDlgItem(IDC_ITEM_ID)->GetWindowText(), "1");
                ASSERT_TRUE(SelectComboEntry(d, IDC_EXEC_MODE, EXEC_ALWAYS));
                ASSERT_TRUE(ClickButton(d, IDOK));
            });
            DoubleClickNode(view, "p1");
            EXPECT_EQ(nEditors, 1);
            EXPECT_EQ(GetExecMode(main.m_store.Find(ITEM_PROCEDURE, 1)), EXEC_ALWAYS);
            view.WaitForLayout();
            pEdge = FindEdge(view.GetGraph(), "p1", "p2");
            ASSERT_NE(pEdge, nullptr);
            EXPECT_TRUE(pEdge->bGreyed);
            EXPECT_NE(view.GetGraph().listNodes[pEdge->nFrom].strLabel.find("常态执行"), std::string::npos);

            // A function condition opens the condition editor.
            QueueModalHook([&](CDialog& d) {
                ++nEditors;
                EXPECT_EQ(d.GetTemplateId(), IDD_CONDITION);
                EXPECT_EQ(d.GetDlgItem(IDC_ITEM_ID)->GetWindowText(), "130");
                d.EndDialog(IDCANCEL);
            });
            DoubleClickNode(view, "f130");
            EXPECT_EQ(nEditors, 2);

            // 开始 and 全局 stand for no item: nothing opens.
            view.WaitForLayout();
            DoubleClickNode(view, "global");
            DoubleClickNode(view, "start");
            EXPECT_EQ(nEditors, 2);
        });
        EXPECT_TRUE(main.m_bModified);
    });
}

TEST_F(GraphWindowTest, MarksTheSimulatedProcedure)
{
    Run({Example("demo.prg")}, [&](CMainDlg& main) {
        WithGraph(main, [&](CGraphDlg& dlg, CGraphView& view) {
            EXPECT_FALSE(view.IsHighlightShown());
            const struct {
                int nId;
                bool bShown;
            } cases[] = {{1, true}, {3, true}, {9, false}, {-1, false}, {2, true}};
            for (const auto& c : cases) {
                dlg.SetHighlightedProcedure(c.nId);
                EXPECT_EQ(view.GetHighlightedProcedure(), c.nId);
                EXPECT_EQ(view.IsHighlightShown(), c.bShown) << c.nId;
            }
            // The mark stays on its procedure when the diagram is laid out again.
            dlg.Rebuild();
            view.WaitForLayout();
            EXPECT_TRUE(view.IsHighlightShown());
            EXPECT_EQ(view.GetHighlightedProcedure(), 2);
        });
    });
}

// 模拟运行 from the diagram: the simulator runs over it and each pass marks
// the current procedure; the mark goes when the simulator closes.
TEST_F(GraphWindowTest, TheSimulatorMarksTheCurrentProcedure)
{
    Run({}, [&](CMainDlg& main) {
        using namespace tavrin_test;
        AddProcedure(main.m_store, 0, EXEC_ONCE, {{T(TK_GOTO, 1)}});
        AddProcedure(main.m_store, 1, EXEC_COND_ONCE, {{T(TK_REG_U16, 0x10), T(TK_EQ), T(TK_U16, 1)}});
        AddProcedure(main.m_store, 2, EXEC_COND_CONTINUOUS, {});
        AddCondition(main.m_store, 128, 1, 2, TARGET_NONE, {T(TK_REG_U16, 0x10), T(TK_EQ), T(TK_U16, 1)});
        main.RefreshList();
        WithGraph(main, [&](CGraphDlg& dlg, CGraphView& view) {
            std::vector<int> marked;
            QueueModalHook([&](CDialog& sim) {
                EXPECT_EQ(sim.GetTemplateId(), IDD_SIMULATOR);
                // Beside the diagram, not over it: the highlight stays in sight.
                const QRect graphRect = dlg.GetWidget()->frameGeometry();
                const QRect simRect = sim.GetWidget()->frameGeometry();
                auto text = [](const QRect& r) {
                    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " +
                           std::to_string(r.width()) + "x" + std::to_string(r.height());
                };
                // The test screen (800×600) is too small for two windows side
                // by side: where it goes is the rule's, tested above by itself.
                const QRect screen = sim.GetWidget()->screen()->availableGeometry();
                const QRect want = CSimulatorDlg::PlaceBeside(graphRect, simRect.size(), screen, nullptr);
                EXPECT_EQ(simRect.topLeft(), want.topLeft()) << text(simRect) << " not at " << text(want);
                EXPECT_TRUE(screen.contains(simRect.topLeft())) << "the simulator runs off the screen";
                if (screen.width() >= graphRect.width() + simRect.width()) {
                    EXPECT_FALSE(graphRect.intersects(simRect))
                        << "diagram " << text(graphRect) << " and simulator " << text(simRect) << " overlap";
                }
                for (int i = 0; i < 3; ++i) {
                    ASSERT_TRUE(ClickButton(sim, IDC_SIM_STEP));
                    marked.push_back(view.GetHighlightedProcedure());
                    EXPECT_EQ(view.IsHighlightShown(), marked.back() >= 0);
                }
                sim.EndDialog(IDCANCEL);
            });
            ASSERT_TRUE(ClickButton(dlg, IDC_GRAPH_SIMULATE));
            // Pass 0 jumps to 1; pass 1 runs it and its condition switches to 2.
            EXPECT_EQ(marked, (std::vector<int>{1, 2, 2}));
            EXPECT_EQ(view.GetHighlightedProcedure(), -1);
            EXPECT_FALSE(view.IsHighlightShown());
        });
        EXPECT_FALSE(main.m_fnOnSimulatedProcedure);  // the main window's hook is as it was
    });
}

TEST_F(GraphWindowTest, TheSimulatorGoesBesideTheDiagramWhereTheScreenAllows)
{
    const QRect screen(0, 0, 1920, 1080);
    const QSize sim(900, 600);
    struct Case {
        const char* pszName;
        QRect diagram;
        QRect want;
        QRect wantDiagram;
    };
    const Case cases[] = {
        {"room on the right", {100, 50, 700, 500}, {800, 50, 900, 600}, {100, 50, 700, 500}},
        {"room only on the left", {1000, 700, 900, 500}, {100, 480, 900, 600}, {1000, 700, 900, 500}},
        {"no room: they share the screen", {300, 0, 1400, 900}, {1020, 0, 900, 600}, {0, 0, 1020, 900}},
    };
    for (const Case& c : cases) {
        QRect diagram;
        const QRect place = CSimulatorDlg::PlaceBeside(c.diagram, sim, screen, &diagram);
        EXPECT_EQ(place, c.want) << c.pszName;
        EXPECT_EQ(diagram, c.wantDiagram) << c.pszName;
        EXPECT_FALSE(place.intersects(diagram)) << c.pszName;
        EXPECT_TRUE(screen.contains(place)) << c.pszName;
    }
    // This window no narrower than it can be: the other gives the room, or,
    // where that would leave it too little, they do not share.
    QRect shared;
    EXPECT_EQ(CSimulatorDlg::PlaceBeside({300, 0, 1400, 900}, sim, screen, &shared, 1000),
              QRect(920, 0, 1000, 600));
    EXPECT_EQ(shared, QRect(0, 0, 920, 900));
    const QRect mid(0, 0, 1366, 768);
    EXPECT_EQ(CSimulatorDlg::PlaceBeside({100, 0, 900, 700}, QSize(980, 560), mid, &shared, 980).width(),
              980);
    EXPECT_EQ(shared, QRect(100, 0, 900, 700));
    // A screen too small to share: at the side with more room, on the screen.
    QRect diagram;
    const QRect small(0, 0, 800, 600);
    const QRect place = CSimulatorDlg::PlaceBeside({100, 0, 600, 500}, sim, small, &diagram);
    EXPECT_TRUE(small.contains(place.topLeft()));
    EXPECT_EQ(diagram, QRect(100, 0, 600, 500));
}

// Where the two share a screen, the diagram gives the room and its picture
// is fitted again to its new width.
TEST_F(GraphWindowTest, TheDiagramNarrowedForTheSimulatorIsFittedAgain)
{
    Run({}, [&](CMainDlg& main) {
        // Procedures side by side: a picture that its width limits.
        for (int nId = 0; nId < 40; ++nId) tavrin_test::AddProcedure(main.m_store, nId, EXEC_ALWAYS, {});
        main.RefreshList();
        WithGraph(main, [&](CGraphDlg& dlg, CGraphView& view) {
            QWidget* pGraph = dlg.GetWidget();
            pGraph->setGeometry(300, 40, 1400, 900);
            QApplication::processEvents();
            view.FitToWindow();
            const double dWideZoom = view.GetZoom();
            QueueModalHook([&](CDialog& sim) {
                auto& simulator = static_cast<CSimulatorDlg&>(sim);
                simulator.PlaceBesideOn(QRect(0, 0, 1920, 1080));
                for (int i = 0; i < 5; ++i) QApplication::processEvents();
                const QRect graphRect = pGraph->frameGeometry();
                const QRect simRect = sim.GetWidget()->frameGeometry();
                EXPECT_LT(graphRect.width(), 1400);
                EXPECT_FALSE(graphRect.intersects(simRect));
                EXPECT_GE(sim.GetWidget()->width(), sim.GetWidget()->minimumWidth());
                // Fitted: as 适应窗口 would make it, and smaller than before.
                const double dZoom = view.GetZoom();
                EXPECT_LT(dZoom, dWideZoom);
                view.FitToWindow();
                EXPECT_DOUBLE_EQ(view.GetZoom(), dZoom);
                sim.EndDialog(IDCANCEL);
            });
            ASSERT_TRUE(ClickButton(dlg, IDC_GRAPH_SIMULATE));
        });
    });
}

// The status line is never cut: beside the buttons when it fits, else on a
// row of its own as high as its text.
TEST_F(GraphWindowTest, TheStatusLineShowsWholeAtAnyWidth)
{
    Run({Example("demo.prg"), Example("registers.ini")}, [&](CMainDlg& main) {
        WithGraph(main, [&](CGraphDlg& dlg, CGraphView&) {
            auto* pStatus = qobject_cast<QLabel*>(dlg.GetDlgItem(IDC_GRAPH_STATUS)->GetWidget());
            ASSERT_NE(pStatus, nullptr);
            for (int nWidth : {1400, 900, 640}) {
                dlg.GetWidget()->resize(nWidth, 500);
                QApplication::processEvents();
                SCOPED_TRACE(nWidth);
                const QFontMetrics fm = pStatus->fontMetrics();
                const int nNeeded =
                    pStatus->wordWrap() ? pStatus->heightForWidth(pStatus->width()) : fm.height();
                EXPECT_GE(pStatus->height(), nNeeded);
                if (!pStatus->wordWrap()) {
                    EXPECT_GE(pStatus->width(), fm.horizontalAdvance(pStatus->text()));
                }
                EXPECT_LE(pStatus->geometry().bottom(), dlg.GetWidget()->height());
                const QRect view = dlg.GetView()->geometry();
                EXPECT_FALSE(view.intersects(pStatus->geometry()));
            }
        });
    });
}

// The layout runs on a worker: the window's thread gets on with events, the
// busy bar shows, and only the newest of several layouts is shown.
TEST_F(GraphWindowTest, LaysOutOffTheWindowThread)
{
    Run({Example("demo.prg")}, [&](CMainDlg& main) {
        WithGraph(main, [&](CGraphDlg& dlg, CGraphView& view) {
            CProgramStore other;
            BuildStateGraph(other, nullptr);
            StateGraph empty = BuildStateGraph(other, nullptr);
            const StateGraph demo = BuildStateGraph(main.m_store, nullptr);
            view.SetGraph(empty, "");
            view.SetGraph(demo, "");
            EXPECT_TRUE(view.IsLayingOut());
            EXPECT_TRUE(dlg.GetBusyBar()->isVisible());
            EXPECT_EQ(dlg.GetDlgItem(IDC_GRAPH_STATUS)->GetWindowText(), "正在布局流程图…");
            view.WaitForLayout();
            EXPECT_FALSE(view.IsLayingOut());
            EXPECT_FALSE(dlg.GetBusyBar()->isVisible());
            EXPECT_EQ(view.GetGraph().listNodes.size(), demo.listNodes.size());
        });
    });
}

}  // namespace
