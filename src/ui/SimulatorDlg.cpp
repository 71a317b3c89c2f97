/*
 * Shows a simulation session and drives it: single passes, paced runs, runs to a change of
 * procedure, and reset. The buttons start the session and a timer; each tick goes through
 * SlaveBeforePasses, the session's Tick and AfterPasses, which stops the timer once the session
 * has stopped and redraws the window. ShowState refreshes what passes change, while FillRegisters
 * rebuilds the register table when the list of watched registers changes. A row of that table has
 * the same index as its register in the session. The session belongs to the caller and must
 * outlive the window.
 */
#include "ui/SimulatorDlg.h"

#include <algorithm>

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QTreeWidget>
#include <QWidget>

#include "model/ItemText.h"
#include "model/Translate.h"
#include "program/Schedule.h"
#include "ui/LabelAccessKeys.h"
#include "ui/ListColumns.h"
#include "ui/WatchTable.h"
#include "ui/res/Resource.h"
#include "ui/widgets/PlotView.h"
#include "vdrive/SessionSlave.h"

namespace {

// OnTimer also receives kSlaveTimer, so the two IDs must differ.
constexpr UINT_PTR kRunTimer = 1;
// Real time and ×10 are paced by the session's clock; the timer only has
// to come often enough for a smooth display.
constexpr UINT kPacedTickMs = 10;

const char kMarker[] = "▶";

}  // namespace

// The plotted registers of the session's history, and its procedure IDs
// as the strip.
class CSessionPlotSource : public CWatchPlotSource {
public:
    explicit CSessionPlotSource(const CSimSession& session)
        : CWatchPlotSource(session.GetWatched(), session.GetHistory())
    {
    }

    std::string GetStripTitle() const override { return TR("过程"); }
    Span GetStripSpan(int64_t nBegin, int64_t nEnd) const override
    {
        return ConvertSpan(GetHistory().GetProcIds().GetSpan(nBegin, nEnd));
    }
};

CSimulatorDlg::CSimulatorDlg(CSimSession& session, const CProgramStore& store, const CRegisterTable& table,
                             CWnd* pParent)
    : CDialog(IDD_SIMULATOR, pParent), m_session(session), m_store(store), m_table(table)
{
    SetAcceleratorResource(IDR_SIMULATOR_KEYS);
}

CSimulatorDlg::~CSimulatorDlg()
{
    m_session.SetStopTest(nullptr);  // the breakpoint's test points at this window
}

BEGIN_MESSAGE_MAP(CSimulatorDlg, CDialog)
    ON_WM_SIZE()
    ON_WM_TIMER()
    ON_BN_CLICKED(IDC_SIM_STEP, OnStep)
    ON_BN_CLICKED(IDC_SIM_RUN, OnRunPause)
    ON_BN_CLICKED(IDC_SIM_RESET, OnReset)
    ON_BN_CLICKED(IDC_SIM_RUN_TO_CHANGE, OnRunToChange)
    ON_CBN_SELCHANGE(IDC_SIM_SPEED, OnSpeedChange)
    ON_BN_CLICKED(IDC_SIM_EXPORT, OnExport)
    ON_BN_CLICKED(IDC_SIM_ADD, OnAddRegister)
    ON_EN_CHANGE(IDC_SIM_ADD_ADDRESS, OnAddAddressChange)
    ON_EN_CHANGE(IDC_SIM_BREAK, OnBreakChange)
    ON_BN_CLICKED(IDC_SIM_REMOVE, OnRemoveRegisters)
    ON_BN_CLICKED(IDC_SIM_SLAVE, OnSlave)
    ON_NOTIFY(LVN_ENDLABELEDIT, IDC_SIM_REGISTERS, OnRegisterEdited)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_SIM_REGISTERS, OnRegisterChanged)
END_MESSAGE_MAP()

void CSimulatorDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SIM_ITEMS, m_items);
    DDX_Control(pDX, IDC_SIM_REGISTERS, m_registers);
    DDX_Control(pDX, IDC_SIM_SPEED, m_speed);
    DDX_Control(pDX, IDC_SIM_ADD_TYPE, m_addType);
    DDX_Control(pDX, IDC_SIM_ADD_ADDRESS, m_editAddAddress);
    DDX_Control(pDX, IDC_SIM_PLOT, m_plot);
}

BOOL CSimulatorDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ModifyStyle(0, WS_THICKFRAME, 0);

    m_items.SetExtendedStyle(m_items.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_items.InsertColumn(0, "", LVCFMT_CENTER, 24);
    m_items.InsertColumn(1, "ID", LVCFMT_CENTER, 40);
    m_items.InsertColumn(2, TR("类型"), LVCFMT_CENTER, 40);
    m_items.InsertColumn(3, TR("用法"), LVCFMT_CENTER, 80);
    m_items.InsertColumn(4, TR("内容"), LVCFMT_LEFT, 300);
    FitItemWordColumns(m_items, 2, 3);

    // Room for the longest S32 and FP32 values the CSV writes.
    const QFontMetrics metrics(m_registers.GetWidget()->font());
    // The wider of the two texts plus 16 pixels, and at least 90 in the call below: texts of 80
    // and 110 pixels give 126, texts of 50 and 60 give 76 and so 90.
    const int nValueWidth = std::max(metrics.horizontalAdvance(QStringLiteral("-2147483648")),
                                     metrics.horizontalAdvance(QStringLiteral("-3.40282347e+38"))) +
                            16;
    InitWatchTable(m_registers, std::max(90, nValueWidth));

    // The list's entries must stand in the order of SimSpeed, because the index is converted to
    // the enum here and back in OnSpeedChange. The type list below relies on its order in the same
    // way.
    m_speed.SetCurSel(static_cast<int>(m_session.GetSpeed()));
    m_addType.SetCurSel(SCALAR_S16);
    InitAddBox();

    // Made before FillRegisters, which updates the source and then redraws the plot from it.
    m_pPlotSource = std::make_unique<CSessionPlotSource>(m_session);
    m_plot.SetSampleSeconds(0.001);
    m_plot.SetSource(m_pPlotSource.get());

    SetAccessKeys();
    FillItems();
    FillRegisters();
    ShowState();
    ShowBreakpoint();
    if (!m_strStartBreakpoint.empty()) {
        if (CWnd* pBox = GetDlgItem(IDC_SIM_BREAK))
            pBox->SetWindowText(m_strStartBreakpoint);
        ReadBreakBox(false);
    }
    ShowArmedBreakpoint();
    // The top row (keys, speed, export, slave and its state, 关闭) needs the
    // template's width: narrower, 关闭 would cover the slave's button.
    if (QWidget* pSelf = GetWidget()) {
        CRect rc(0, 0, 560, 0);
        MapDialogRect(&rc);
        pSelf->setMinimumWidth(rc.Width());
    }
    PlaceBesideWindow();
    return TRUE;
}

void CSimulatorDlg::OnOK()
{
    // Enter ends a value's edit, never the window; in the add row it adds.
    CWnd* pFocus = GetFocus();
    if (pFocus && (pFocus == &m_editAddAddress || pFocus == &m_addType))
        OnAddRegister();
}

void CSimulatorDlg::OnCancel()
{
    // Closing stops the run; the program itself is never touched here.
    StopTimer();
    StopSlave();
    // The session can live on after the window, so it is not left in the running state.
    m_session.Pause();
    // The plot lets go of the source while the object m_pPlotSource owns still exists.
    m_plot.SetSource(nullptr);
    CDialog::OnCancel();
}

void CSimulatorDlg::OnSize(UINT nType, int cx, int cy)
{
    Default();
    // A size message can arrive before DoDataExchange has bound the plot; there is nothing to lay
    // out then.
    if (nType == SIZE_MINIMIZED || !m_plot.GetWidget())
        return;
    // Turns dialog units into pixels, so the numbers below follow the dialog's font. Several calls
    // use only one or two edges of the rectangle.
    auto px = [this](int l, int t, int r, int b) {
        CRect rc(l, t, r, b);
        MapDialogRect(&rc);
        return rc;
    };
    const CRect margin = px(0, 0, 7, 7);
    const int m = margin.right;
    const int nGap = px(0, 0, 4, 4).right;
    const CRect leftColumn = px(7, 0, 267, 0);
    const int nButtonH = px(0, 0, 0, 14).bottom;
    // The add row sits at the bottom, the register table takes the height
    // between, the plot all the room to the right.
    const int yRow = std::max(0, cy - m - nButtonH);
    const int nLeft = leftColumn.left;
    const int nLeftW = leftColumn.Width();
    // Negative sizes, which a very small window produces in the sums below, become 0; a control
    // that does not exist is passed over.
    auto place = [this](int nId, int x, int y, int w, int h) {
        if (CWnd* p = GetDlgItem(nId))
            p->MoveWindow(x, y, std::max(0, w), std::max(0, h));
    };
    auto width = [this](int nId) {
        CRect rc;
        if (CWnd* p = GetDlgItem(nId))
            p->GetWindowRect(&rc);
        return rc.Width();
    };
    auto height = [this](int nId) {
        CRect rc;
        if (CWnd* p = GetDlgItem(nId))
            p->GetWindowRect(&rc);
        return rc.Height();
    };
    int x = nLeft;
    // Placed from left to right, each one gap after the previous control's own width, and centred
    // on the button height because the controls differ in height.
    for (int nId : {IDC_SIM_ADD_TYPE, IDC_SIM_ADD_ADDRESS, IDC_SIM_ADD, IDC_SIM_REMOVE}) {
        const int h = height(nId);
        place(nId, x, yRow + (nButtonH - h) / 2, width(nId), h);
        x += width(nId) + nGap;
    }
    const CRect registers = px(7, 147, 267, 147);
    // With 2 pixels a unit and a client height of 600, yRow is 600 - 14 - 28 = 558 and the table's
    // top is 294, which leaves it 558 - 8 - 294 = 256 pixels.
    place(IDC_SIM_REGISTERS, nLeft, registers.top, nLeftW, yRow - nGap - registers.top);
    const CRect plot = px(274, 52, 274, 52);
    place(IDC_SIM_PLOT, plot.left, plot.top, cx - m - plot.left, cy - m - plot.top);
    const CRect close = px(0, 7, 50, 7);
    // Keeps its size and stays at the right margin, whatever the window's width.
    place(IDCANCEL, cx - m - close.right, close.top, close.right, nButtonH);
    LayOutBreakpoint(cx - m);
}

void CSimulatorDlg::FillItems()
{
    m_items.DeleteAllItems();
    for (size_t i = 0; i < m_store.GetCount(); ++i) {
        const ProgramItem item = m_store.GetAt(i);
        const ItemTexts texts = GetItemTexts(*item, &m_table, 4096, ITEMTEXT_SHOWN);
        const int nRow = m_items.InsertItem(static_cast<int>(i), "");
        m_items.SetItemText(nRow, 1, texts.strId);
        m_items.SetItemText(nRow, 2, texts.strType);
        m_items.SetItemText(nRow, 3, texts.strUsage);
        m_items.SetItemText(nRow, 4, texts.strContent);
        // ShowState reads this pointer back to find the procedure that ran. The rows therefore
        // hold good only while the store keeps these items; after a change there, FillItems has to
        // run again.
        m_items.SetItemData(nRow, reinterpret_cast<DWORD_PTR>(item));
    }
    // The new rows carry no mark, so the next ShowState must not try to clear one on an old row.
    m_nMarkedRow = -1;
}

void CSimulatorDlg::SetAccessKeys()
{
    // Each entry gives a label's text, the same text with its access key after the &, and the
    // control it belongs to. The letters must stay distinct within the window.
    static const LabelAccessKey kKeys[] = {
        {N_("速度:"), N_("速度(&S):"), IDC_SIM_SPEED},
        {N_("断点:"), N_("断点(&B):"), IDC_SIM_BREAK},
        {N_("程序项（▶ 本遍运行的过程）:"), N_("程序项(&I)（▶ 本遍运行的过程）:"), IDC_SIM_ITEMS},
        {N_("寄存器（勾选的画在右侧，双击数值可改写）:"), N_("寄存器(&T)（勾选的画在右侧，双击数值可改写）:"),
         IDC_SIM_REGISTERS},
    };
    SetLabelAccessKeys(*this, kKeys);
}

void CSimulatorDlg::ShowMarkedRow(int nRow, bool bMarked)
{
    auto* pTree = qobject_cast<QTreeWidget*>(m_items.GetWidget());
    // topLevelItem gives null for an index outside the list, so a row that is gone is ignored.
    QTreeWidgetItem* pItem = pTree ? pTree->topLevelItem(nRow) : nullptr;
    if (!pItem)
        return;
    // Bold on a pale ground: told apart from the selection, which the user
    // moves and which keeps the highlight colour.
    QFont font = pTree->font();
    font.setBold(bMarked);
    // An empty brush gives the row its normal ground back. The font is likewise taken fresh from
    // the list, so clearing a mark leaves no trace of it.
    const QBrush ground = bMarked ? QBrush(QColor(255, 236, 160)) : QBrush();
    for (int c = 0; c < pTree->columnCount(); ++c) {
        pItem->setFont(c, font);
        pItem->setBackground(c, ground);
    }
}

void CSimulatorDlg::FitNameColumn() { FitWatchNameColumn(m_registers, m_session.GetWatched()); }

void CSimulatorDlg::FillRegisters()
{
    FillWatchTable(m_registers, m_session.GetWatched(),
                   [this](int nRow) { return m_session.FormatValue(nRow); });
    FitNameColumn();
    // The source takes in the new list of watched registers first; the plot is then redrawn from
    // it.
    if (m_pPlotSource)
        m_pPlotSource->Update();
    m_plot.Refresh();
}

void CSimulatorDlg::ShowState()
{
    // The last pass completed: a next pass of 5 shows 4, and a next pass of 0 gives -1, shown as
    // not started.
    const int nDone = m_session.GetNextPass() - 1;
    if (CWnd* p = GetDlgItem(IDC_SIM_PASS))
        p->SetWindowText(nDone < 0 ? std::string(TR("当前遍: 未开始"))
                                   : FormatText(TR("当前遍: %1"), {std::to_string(nDone)}));
    if (CWnd* p = GetDlgItem(IDC_SIM_TIME)) {
        // Past a minute as m:ss.sss and h:mm:ss.sss, as the plot's axis.
        const double dSeconds = m_session.GetSimulatedSeconds();
        // Below a minute the number needs its unit; the forms with colons explain themselves.
        p->SetWindowText(TR("时间: ") + CPlotView::FormatTime(dSeconds, 3).toStdString() +
                         (dSeconds < 60 ? " s" : ""));
    }
    // What the pass did, and apart from it where g_nCurProcID ended: a
    // global condition can make a procedure current that never runs.
    const int nRan = m_session.GetRanProcId();
    if (CWnd* p = GetDlgItem(IDC_SIM_CURRENT))
        p->SetWindowText(nRan < 0 ? std::string(TR("本遍运行: 无"))
                                  : FormatText(TR("本遍运行: 过程 %1"), {std::to_string(nRan)}));
    if (CWnd* p = GetDlgItem(IDC_SIM_PREVIOUS))
        p->SetWindowText(TR("遍末 g_nCurProcID: ") + std::to_string(m_session.GetCurrentProcId()));

    // The row of the procedure that ran, the first procedure of that ID.
    int nRow = -1;
    for (int i = 0; i < m_items.GetItemCount() && nRow < 0 && nRan >= 0; ++i) {
        const auto item = reinterpret_cast<ProgramItem>(m_items.GetItemData(i));
        if (item && IsProcedureItem(item) && GetRecordId(*item) == nRan)
            nRow = i;
    }
    // The list is touched only when another row is marked. Otherwise EnsureVisible would pull the
    // list back at each tick while the user scrolls it.
    if (nRow != m_nMarkedRow) {
        if (m_nMarkedRow >= 0) {
            m_items.SetItemText(m_nMarkedRow, 0, "");
            ShowMarkedRow(m_nMarkedRow, false);
        }
        if (nRow >= 0) {
            m_items.SetItemText(nRow, 0, kMarker);
            ShowMarkedRow(nRow, true);
            m_items.EnsureVisible(nRow, FALSE);
        }
        m_nMarkedRow = nRow;
    }

    // Only the value cells are rewritten, so the rows with their ticks and selection stay during a
    // run.
    for (int i = 0; i < m_registers.GetItemCount(); ++i)
        m_registers.SetItemText(i, WATCH_COL_VALUE, m_session.FormatValue(i));

    // After a fault the three ways to go on are disabled; reset is left enabled, as the way back.
    const bool bFault = m_session.HasFault();
    if (CWnd* p = GetDlgItem(IDC_SIM_RUN)) {
        p->SetWindowText(m_session.IsRunning() ? TR("暂停(F5)") : TR("运行(F5)"));
        p->EnableWindow(!bFault);
    }
    if (CWnd* p = GetDlgItem(IDC_SIM_STEP))
        p->EnableWindow(!bFault);
    if (CWnd* p = GetDlgItem(IDC_SIM_RUN_TO_CHANGE))
        p->EnableWindow(!bFault);
    m_plot.Refresh();
}

void CSimulatorDlg::StartTimer()
{
    // At the fastest speed the interval is 0, so the next tick comes as soon as the message loop
    // is free. Calling this while the timer is on sets the new interval, which OnSpeedChange uses.
    SetTimer(kRunTimer, m_session.GetRunSpeed() == SIM_SPEED_FASTEST ? 0 : kPacedTickMs);
    m_bTimerOn = true;
}

void CSimulatorDlg::StopTimer()
{
    if (m_bTimerOn)
        KillTimer(kRunTimer);
    m_bTimerOn = false;
}

// Common end of a step, a tick and a reset. The session can stop by itself during its passes, so
// the timer is checked here and not only where the user pauses.
void CSimulatorDlg::AfterPasses()
{
    SlaveAfterPasses();
    if (!m_session.IsRunning())
        StopTimer();
    ShowState();
    ShowBreakpoint();
    // The number is negative when no procedure ran in the pass, and the callback has to accept
    // that.
    if (m_fnOnProcedure)
        m_fnOnProcedure(m_session.GetRanProcId());
    if (m_session.HasFault() && !m_bFaultShown) {
        // Set before the box opens, because its message loop can bring the window back here. The
        // flag limits the message to one for a fault until OnReset clears it.
        m_bFaultShown = true;
        MessageBox(
            FormatText(TR("模拟故障：%1\n\n运行已停止；按“复位”从头开始。"), {m_session.GetFaultMessage()}),
            TR("模拟运行"), MB_OK | MB_ICONWARNING);
    }
}

void CSimulatorDlg::OnStep()
{
    if (m_session.HasFault())
        return;
    // Comes before the passes and is matched by SlaveAfterPasses in AfterPasses; OnTimer keeps the
    // same order around Tick.
    SlaveBeforePasses();
    m_session.Step();
    if (m_session.IsRunning())
        StartTimer();  // a long pass goes on in slices
    AfterPasses();
}

void CSimulatorDlg::OnRunPause()
{
    if (m_session.HasFault())
        return;
    // F5 pauses any run, a run to a change included.
    if (m_session.IsRunning()) {
        m_session.Pause();
        StopTimer();
    } else {
        // When the breakpoint cannot be armed, the session and the timer stay as they were.
        if (!ArmBreakpoint())
            return;
        m_session.Run();
        StartTimer();
    }
    // Run and pause complete no pass here, so the state is redrawn without the slave and fault
    // steps of AfterPasses.
    ShowState();
}

void CSimulatorDlg::OnRunToChange()
{
    if (m_session.HasFault())
        return;
    // Pressed again it starts over from the pass shown; F5 pauses it.
    if (!ArmBreakpoint())
        return;
    // Unlike OnRunPause this does not look at IsRunning, so it also replaces a run in progress.
    m_session.RunToProcedureChange();
    StartTimer();
    ShowState();
}

void CSimulatorDlg::OnReset()
{
    // The timer goes first, as the reset session has nothing to tick. Clearing m_bFaultShown lets
    // a later fault be reported again, and AfterPasses then redraws everything and enables the run
    // buttons if the fault is gone.
    StopTimer();
    m_session.Reset();
    m_bFaultShown = false;
    if (CPlotView* pView = m_plot.GetView())
        pView->FollowData();
    AfterPasses();
}

void CSimulatorDlg::OnSpeedChange()
{
    const int nSel = m_speed.GetCurSel();
    // Also rejects the -1 that an empty selection gives, before the cast to SimSpeed.
    if (nSel < SIM_SPEED_REALTIME || nSel > SIM_SPEED_FASTEST)
        return;
    m_session.SetSpeed(static_cast<SimSpeed>(nSel));
    // Restarted only when already on: choosing a speed must not start a paused session.
    if (m_bTimerOn)
        StartTimer();
}

void CSimulatorDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kSlaveTimer)
        return OnSlaveTimer();
    if (nIDEvent != kRunTimer)
        return;
    // Covers a tick that arrives after the session has stopped.
    if (!m_session.IsRunning()) {
        StopTimer();
        return;
    }
    SlaveBeforePasses();
    m_session.Tick();
    AfterPasses();
}

void CSimulatorDlg::OnExport()
{
    ExportWatchCsv(*this, m_strExportFolder, TR("导出模拟结果为CSV"),
                   [this] { return m_session.ExportCsv(); });
}

void CSimulatorDlg::OnRemoveRegisters()
{
    // Removing a register moves the later ones up: without row 1, the former row 2 becomes row 1.
    // The whole table is therefore refilled, but only when something was removed.
    if (RemoveSelectedWatches(*this, m_registers, [this](int nRow) { m_session.RemoveWatch(nRow); }))
        FillRegisters();
}

void CSimulatorDlg::OnRegisterEdited(NMHDR* pNMHDR, LRESULT* pResult)
{
    std::string text;
    const int nRow = GetEditedWatchRow(pNMHDR, pResult, &text);
    // A negative row means there is no edit to apply.
    if (nRow < 0)
        return;
    std::string strError;
    if (!m_session.WriteValue(nRow, text, &strError)) {
        MessageBox(strError, TR("注意"), MB_ICONWARNING);
        return;
    }
    // Shows the value as the session formats it, which need not be the text typed. A refused text
    // never gets this far, so the cell is then left alone.
    m_registers.SetItemText(nRow, WATCH_COL_VALUE, m_session.FormatValue(nRow));
}

void CSimulatorDlg::OnRegisterChanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    // The session decides whether a register may be plotted, and its answer goes back to
    // ApplyWatchCheck along with the limit kMaxPlotted. When that returns false, the source and
    // plot need no update.
    const auto setPlotted = [this](int nRow, bool bPlotted) { return m_session.SetPlotted(nRow, bPlotted); };
    if (!ApplyWatchCheck(*this, m_registers, pNMHDR, pResult, setPlotted, CSimSession::kMaxPlotted))
        return;
    if (m_pPlotSource)
        m_pPlotSource->Update();
    m_plot.Refresh();
}
