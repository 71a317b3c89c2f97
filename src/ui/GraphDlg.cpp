/*
 * Shows the program's state graph in a resizable window with a status line, a busy bar and two or
 * three buttons. OnInitDialog puts a CGraphView where the template has its placeholder and hooks
 * up its callbacks: Rebuild hands it a new graph, activated nodes come back through ActivateNode
 * and layout progress through ShowStatus. The widgets die with the window while the dialog object
 * can live on, so m_pView may be null and is tested before use. g_pGraphDlg follows the same
 * lifetime.
 */
#include "ui/GraphDlg.h"

#include <QFontInfo>
#include <QLabel>
#include <QProgressBar>
#include <QWidget>

#include <algorithm>

#include "analysis/ProgramCheck.h"
#include "graph/StateGraph.h"
#include "model/ProgramStore.h"
#include "model/Translate.h"
#include "ui/res/Resource.h"
#include "ui/widgets/GraphView.h"

CGraphDlg* g_pGraphDlg = nullptr;

namespace {

// Kept untranslated; ShowStatus and LayoutControls translate it when they use it.
const char* const kHelpText = N_("Ctrl+滚轮缩放，Ctrl+0 适应窗口，双击节点编辑。");

}  // namespace

CGraphDlg::CGraphDlg(const CProgramStore& store, const CRegisterTable* pTable, CWnd* pParent)
    : CDialog(IDD_GRAPH, pParent), m_store(store), m_pTable(pTable)
{
}

CGraphDlg::~CGraphDlg()
{
    // Only when it still points here: another diagram window may have taken the pointer since.
    if (g_pGraphDlg == this)
        g_pGraphDlg = nullptr;
}

BEGIN_MESSAGE_MAP(CGraphDlg, CDialog)
    ON_WM_SIZE()
    ON_BN_CLICKED(IDC_GRAPH_FIT, OnFit)
    ON_BN_CLICKED(IDC_GRAPH_SIMULATE, OnSimulate)
END_MESSAGE_MAP()

BOOL CGraphDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ModifyStyle(0, WS_THICKFRAME, 0);
    CWnd* pPlace = GetDlgItem(IDC_GRAPH_VIEW);
    QWidget* pPlaceWidget = pPlace ? pPlace->GetWidget() : nullptr;
    // The view gets the placeholder's own parent, so that the geometry copied below is in the same
    // coordinates.
    QWidget* pParent = pPlaceWidget ? pPlaceWidget->parentWidget() : GetWidget();
    m_pView = new CGraphView(pParent);
    if (pPlaceWidget) {
        m_pView->setGeometry(pPlaceWidget->geometry());
        pPlaceWidget->hide();
    }
    m_pView->show();
    // The widgets go with the window when DoModal ends; the dialog object stays.
    QObject::connect(m_pView, &QObject::destroyed, [this] {
        // The busy bar has the same parent and goes with it, so both pointers are dropped
        // together.
        m_pView = nullptr;
        m_pBusy = nullptr;
        if (g_pGraphDlg == this)
            g_pGraphDlg = nullptr;
    });
    m_pView->m_onNodeActivated = [this](size_t nNode) { ActivateNode(nNode); };
    m_pView->m_onBusyChanged = [this](bool bBusy) { ShowStatus(bBusy); };
    m_pBusy = new QProgressBar(pParent);
    m_pBusy->setRange(0, 0);  // no end known: the bar runs
    m_pBusy->setTextVisible(false);
    m_pBusy->hide();

    // The callback must be set before the window opens; without it LayoutControls also counts one
    // button less.
    if (!m_onSimulate) {
        if (CWnd* pSimulate = GetDlgItem(IDC_GRAPH_SIMULATE))
            pSimulate->ShowWindow(SW_HIDE);
    }
    CRect rect;
    GetClientRect(&rect);
    // Laid out before Rebuild, so that the first graph meets a view of its real size.
    LayoutControls(rect.Width(), rect.Height());
    g_pGraphDlg = this;
    Rebuild();
    m_pView->setFocus();
    // FALSE because the focus has been set by hand; TRUE would let the dialog move it to its first
    // control.
    return FALSE;
}

void CGraphDlg::Rebuild()
{
    if (!m_pView)
        return;
    // Greyed as the program checks report them.
    const std::vector<ProgramItem> neverEvaluated = FindNeverEvaluatedConditions(m_store);
    const StateGraph graph = BuildStateGraph(m_store, m_pTable, &neverEvaluated);
    QWidget* pWidget = GetWidget();
    const std::string font = pWidget ? QFontInfo(pWidget->font()).family().toStdString() : std::string();
    m_pView->SetGraph(graph, font);
    // The mark is kept in m_nHighlighted and set again here, since the view has just been given
    // another graph.
    m_pView->SetHighlightedProcedure(m_nHighlighted);
}

void CGraphDlg::SetHighlightedProcedure(int nId)
{
    // Remembered even without a view, so that the next Rebuild shows it.
    m_nHighlighted = nId;
    if (m_pView)
        m_pView->SetHighlightedProcedure(nId);
}

void CGraphDlg::ActivateNode(size_t nNode)
{
    if (!m_pView || !m_onEditItem)
        return;
    // The shown picture may be older than the program: find the item by ID.
    ProgramItem item = FindNodeItem(m_pView->GetGraph(), nNode, m_store);
    // Null when the item is no longer in the program; the double-click then does nothing.
    if (!item)
        return;
    m_onEditItem(item);
    // Runs whether or not the editor changed something. Rebuild tests m_pView again, in case the
    // window went away during the call.
    Rebuild();
}

void CGraphDlg::ShowStatus(bool bBusy)
{
    // The bar takes its room from the status line, so a new layout is needed only when the bar
    // really appears or goes.
    if (m_pBusy && m_pBusy->isVisible() != bBusy) {
        m_pBusy->setVisible(bBusy);
        CRect rect;
        GetClientRect(&rect);
        LayoutControls(rect.Width(), rect.Height());
    }
    CWnd* pStatus = GetDlgItem(IDC_GRAPH_STATUS);
    if (!pStatus || !m_pView)
        return;
    // The order matters: a running layout hides an older error, and an error hides the summary of
    // the graph.
    if (bBusy) {
        pStatus->SetWindowText(TR("正在布局流程图…"));
    } else if (!m_pView->GetError().isEmpty()) {
        pStatus->SetWindowText(m_pView->GetError().toStdString());
    } else if (m_pView->GetGraph().listNodes.empty()) {
        pStatus->SetWindowText(TR("程序中还没有过程或条件。"));
    } else {
        pStatus->SetWindowText(GetGraphSummaryText(SummarizeGraph(m_pView->GetGraph())) + TR("。") +
                               TranslateText(kHelpText));
    }
}

void CGraphDlg::OnSimulate()
{
    if (!m_onSimulate)
        return;
    m_onSimulate();
    // The run is over: no procedure is current any more.
    SetHighlightedProcedure(-1);
}

void CGraphDlg::OnFit()
{
    if (m_pView) {
        m_pView->FitToWindow();
        m_pView->setFocus();
    }
}

void CGraphDlg::OnSize(UINT, int cx, int cy)
{
    Default();
    LayoutControls(cx, cy);
}

void CGraphDlg::LayoutControls(int cx, int cy)
{
    // A button's size in dialog units, turned into pixels for the dialog's font; the margins
    // derive from it.
    CRect button(0, 0, 60, 14);
    MapDialogRect(&button);
    const int nMargin = button.Height() / 2;
    const int nButtonW = button.Width();
    const int nButtonH = button.Height();
    const int nBottom = cy - nMargin - nButtonH;
    // The status line beside the buttons when it fits there, else on a row
    // of its own above them, as high as its text needs: it is never cut.
    const int nButtonsCount = m_onSimulate ? 3 : 2;
    // The width left of the buttons. With cx 800, margin 12, button width 100 and three buttons:
    // 800 - 36 - 336 = 428.
    const int nBesideW = std::max(10, cx - 3 * nMargin - nButtonsCount * (nMargin + nButtonW));
    int nStatusRowH = 0;
    CWnd* pStatusWnd = GetDlgItem(IDC_GRAPH_STATUS);
    auto* pLabel = pStatusWnd ? qobject_cast<QLabel*>(pStatusWnd->GetWidget()) : nullptr;
    // The bar takes at most 120 pixels or a third of the width, plus a margin: 428 gives 120 + 12
    // = 132, leaving 296 for text.
    const int nBusyRoom = m_pBusy && m_pBusy->isVisible() ? std::min(120, nBesideW / 3) + nMargin : 0;
    // Decided by the width alone, for the longest text the line shows, so
    // that a new text never moves the view (and its fitted picture).
    const QString longest =
        QString::fromStdString(TR("9999 个过程，9999 个函数条件，9999 条条件箭头，9999 条调用/转跳箭头。") +
                               std::string(TranslateText(kHelpText)));
    if (pLabel && pLabel->fontMetrics().horizontalAdvance(longest) > nBesideW - nBusyRoom) {
        pLabel->setWordWrap(true);
        // The height of 10000 is no real limit; it lets boundingRect report the height the wrapped
        // text needs.
        const QRect room(0, 0, std::max(10, cx - 2 * nMargin - nBusyRoom), 10000);
        nStatusRowH = std::max(
            nButtonH, pLabel->fontMetrics().boundingRect(room, Qt::TextWordWrap, longest).height() + 2);
    } else if (pLabel) {
        pLabel->setWordWrap(false);
    }
    // The lower bounds of 10 keep the sizes positive when the window is very small.
    if (m_pView)
        m_pView->setGeometry(
            nMargin, nMargin, std::max(10, cx - 2 * nMargin),
            std::max(10, nBottom - 2 * nMargin - (nStatusRowH > 0 ? nStatusRowH + nMargin / 2 : 0)));
    // Buttons are placed from the right edge: with the numbers above, Close starts at 688, Fit at
    // 576 and Simulate at 464.
    if (CWnd* pClose = GetDlgItem(IDCANCEL))
        pClose->MoveWindow(cx - nMargin - nButtonW, nBottom, nButtonW, nButtonH);
    if (CWnd* pFit = GetDlgItem(IDC_GRAPH_FIT))
        pFit->MoveWindow(cx - 2 * (nMargin + nButtonW), nBottom, nButtonW, nButtonH);
    int nButtons = 2;
    if (CWnd* pSimulate = GetDlgItem(IDC_GRAPH_SIMULATE); pSimulate && m_onSimulate) {
        nButtons = 3;
        pSimulate->MoveWindow(cx - 3 * (nMargin + nButtonW), nBottom, nButtonW, nButtonH);
    }
    const int nStatusW = std::max(10, cx - 3 * nMargin - nButtons * (nMargin + nButtonW));
    int nBusyW = 0;
    if (m_pBusy) {
        nBusyW = std::min(120, nStatusW / 3);
        m_pBusy->setGeometry(nMargin, nBottom + 2, nBusyW, nButtonH - 4);
    }
    if (CWnd* pStatus = GetDlgItem(IDC_GRAPH_STATUS)) {
        // A hidden bar gives its room back to the text.
        const int nLeft = m_pBusy && m_pBusy->isVisible() ? nMargin + nBusyW + nMargin : nMargin;
        if (nStatusRowH > 0) {
            // The row ends half a margin above the buttons, which is the half margin taken off the
            // view's height above.
            const int nTop = nBottom - nMargin / 2 - nStatusRowH;
            pStatus->MoveWindow(nLeft, nTop, std::max(10, cx - nMargin - nLeft), nStatusRowH);
            if (m_pBusy)
                m_pBusy->setGeometry(nMargin, nTop + 2, nBusyW, nButtonH - 4);
        } else {
            // The right edge stays put when the bar shifts the left one: 428 - (144 - 12) = 296.
            pStatus->MoveWindow(nLeft, nBottom + 2, std::max(10, nStatusW - (nLeft - nMargin)), nButtonH - 2);
        }
    }
}
