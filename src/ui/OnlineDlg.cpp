/*
 * Shows a running online session: a table of watched registers, a plot, and a trigger that can
 * freeze a trace. A timer calls Refresh, which lets the session take in new data, then updates the
 * texts, table and plot and reports finished writes. Table rows and the session's watches share
 * their indices, so the table is filled again whenever the list changes. The session is handed in
 * and must outlive the window. Closing the window keeps the trigger texts and does not disconnect,
 * and BringForward can create it again.
 */
#include "ui/OnlineDlg.h"

#include <QFontMetrics>
#include <QWidget>

#include <algorithm>
#include <chrono>

#include "files/WriteLog.h"
#include "model/NumberText.h"
#include "model/Translate.h"
#include "sim/WatchList.h"
#include "ui/LabelAccessKeys.h"
#include "ui/WatchTable.h"
#include "ui/res/Resource.h"
#include "ui/widgets/PlotView.h"

namespace {

constexpr UINT_PTR kPollTimer = 1;
// The window looks 20 times a second, whatever sampling interval the session was set to.
constexpr UINT kPollTimerMs = 50;

// Taken from the steady clock, so setting the system time cannot make it jump. Only differences
// between two values mean anything.
double NowMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

COnlineDlg::COnlineDlg(COnlineSession& session, CWnd* pParent)
    : CDialog(IDD_ONLINE, pParent), m_session(session)
{
}

COnlineDlg::~COnlineDlg()
{
    // The plot's source and the bound controls go before the window would.
    if (GetWidget()) {
        // The timer stops first, so that no Refresh runs on a window being taken down.
        KillTimer(kPollTimer);
        m_plot.SetSource(nullptr);
        DestroyWindow();
    }
}

BEGIN_MESSAGE_MAP(COnlineDlg, CDialog)
    ON_WM_SIZE()
    ON_WM_TIMER()
    ON_BN_CLICKED(IDC_ONL_EXPORT, OnExport)
    ON_BN_CLICKED(IDC_ONL_ADD, OnAddRegister)
    ON_EN_CHANGE(IDC_ONL_ADD_ADDRESS, OnAddAddressChange)
    ON_BN_CLICKED(IDC_ONL_REMOVE, OnRemoveRegisters)
    ON_BN_CLICKED(IDC_ONL_DISCONNECT, OnDisconnect)
    ON_BN_CLICKED(IDC_ONL_CHANGE, OnChangeConnection)
    ON_BN_CLICKED(IDC_ONL_TRIG_ARM, OnArmTrigger)
    ON_NOTIFY(LVN_ENDLABELEDIT, IDC_ONL_REGISTERS, OnRegisterEdited)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_ONL_REGISTERS, OnRegisterChanged)
END_MESSAGE_MAP()

void COnlineDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ONL_REGISTERS, m_registers);
    DDX_Control(pDX, IDC_ONL_ADD_TYPE, m_addType);
    DDX_Control(pDX, IDC_ONL_ADD_ADDRESS, m_editAddAddress);
    DDX_Control(pDX, IDC_ONL_PLOT, m_plot);
}

BOOL COnlineDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ModifyStyle(0, WS_THICKFRAME, 0);
    InitWatchTable(m_registers, 80);
    // The type's number serves as the list index, so the box's entries must stand in the order of
    // ScalarType.
    m_addType.SetCurSel(SCALAR_S16);
    InitWatchAddRow({m_addType, m_editAddAddress});
    static const LabelAccessKey kKeys[] = {
        {N_("寄存器（勾选的画在右侧，双击数值写入驱动器）:"),
         N_("寄存器(&G)（勾选的画在右侧，双击数值写入驱动器）:"), IDC_ONL_REGISTERS},
        {N_("触发:"), N_("触发(&T):"), IDC_ONL_TRIG_EXPR},
    };
    SetLabelAccessKeys(*this, kKeys);
    // Narrowed, the window keeps its table, a plot that reads and the
    // top row's buttons.
    if (QWidget* pSelf = GetWidget()) {
        // The size is in dialog units and mapped to pixels, so the minimum grows with the dialog's
        // font.
        CRect rc(0, 0, 400, 230);
        MapDialogRect(&rc);
        pSelf->setMinimumSize(rc.Width(), rc.Height());
    }

    m_pPlotSource = std::make_unique<CWatchPlotSource>(m_session.GetWatched(), m_session.GetHistory());
    // The plot wants seconds: an interval of 250 ms gives 0.25.
    m_plot.SetSampleSeconds(m_session.GetSettings().nIntervalMs / 1000.0);
    m_plot.SetSource(m_pPlotSource.get());
    // These are the texts kept by OnCancel, or set through SetTriggerTexts before there was a
    // window.
    SetText(IDC_ONL_TRIG_EXPR, m_strTrigger);
    SetText(IDC_ONL_TRIG_PRE, m_strPre);
    SetText(IDC_ONL_TRIG_POST, m_strPost);
    if (CWnd* p = GetDlgItem(IDC_ONL_TRIG_EXPR))
        p->SetToolTip(
            TR("触发条件，与测试场景和断点的写法相同，例如 REG[U16,MODE] == 7；按“准备”后等它成立"));
    if (CWnd* p = GetDlgItem(IDC_ONL_TRIG_ARM))
        p->SetToolTip(TR(
            "等触发条件由假变真（第一个样本就为真也算），记下之前与之后的样本并冻结显示；再按一次重新开始"));
    // The plot has just been given the live source. Without this reset, a window opened again on a
    // frozen trace would keep showing live data, since ShowTrigger switches only while this
    // pointer is null.
    m_pTraceSource.reset();
    FillRegisters();
    Refresh();
    SetTimer(kPollTimer, kPollTimerMs);
    return TRUE;
}

void COnlineDlg::OnOK()
{
    // Enter ends a value's edit, never the window; in the add row it adds.
    if (HasWatchAddRowFocus(*this, {m_addType, m_editAddAddress}))
        OnAddRegister();
}

void COnlineDlg::OnCancel()
{
    KillTimer(kPollTimer);
    // The texts must be read while the controls still exist; afterwards GetTriggerTexts answers
    // from these members.
    GetTriggerTexts(&m_strTrigger, &m_strPre, &m_strPost);
    CDialog::OnCancel();
}

void COnlineDlg::BringForward()
{
    QWidget* pSelf = GetWidget();
    // A window never created or already ended is created anew, and OnInitDialog then fills it from
    // the session.
    if (!pSelf || IsEnded()) {
        Create();
        return;
    }
    if (pSelf->isMinimized())
        pSelf->showNormal();
    pSelf->raise();
    pSelf->activateWindow();
}

void COnlineDlg::OnSize(UINT nType, int cx, int cy)
{
    Default();
    // Sizes can arrive before the plot is bound, and a minimized window has no room worth laying
    // out.
    if (nType == SIZE_MINIMIZED || !m_plot.GetWidget())
        return;
    // Horizontal and vertical dialog units differ in pixels, hence one helper for each direction.
    auto du = [this](int x) {
        CRect rc(0, 0, x, x);
        MapDialogRect(&rc);
        return rc.right;
    };
    auto dv = [this](int y) {
        CRect rc(0, 0, y, y);
        MapDialogRect(&rc);
        return rc.bottom;
    };
    const int m = du(7);
    const int nGap = du(4);
    const int nButtonH = dv(14);
    // A control that is not there is skipped, and a size that comes out negative in a small window
    // becomes 0.
    auto place = [this](int nId, int x, int y, int w, int h) {
        if (CWnd* p = GetDlgItem(nId))
            p->MoveWindow(x, y, std::max(0, w), std::max(0, h));
    };
    auto size = [this](int nId) {
        CRect rc;
        if (CWnd* p = GetDlgItem(nId))
            p->GetWindowRect(&rc);
        return rc;
    };
    // The top row: 导出CSV, then 更改连接…, 断开, 关闭 at the right; under it
    // the link's state, what is wrong with it, and the last write.
    int xRight = cx - m;
    // Laid out from the right edge inwards, so the first in the list ends up rightmost.
    for (int nId : {IDCANCEL, IDC_ONL_DISCONNECT, IDC_ONL_CHANGE}) {
        const int w = size(nId).Width();
        xRight -= w;
        place(nId, xRight, dv(7), w, nButtonH);
        xRight -= nGap;
    }
    place(IDC_ONL_STATUS, m, dv(26), cx - 2 * m, dv(8));
    place(IDC_ONL_MESSAGE, m, dv(36), cx - 2 * m, dv(8));
    place(IDC_ONL_WRITE, m, dv(46), cx - 2 * m, dv(8));
    // The 触发 row: narrowed, the condition gives up width so that the
    // state after 准备 can still be read.
    const int nExprW = std::clamp(cx - m - du(130) - du(353 - 199) - du(39), du(60), du(160));
    // The positions below assume a condition box 160 units wide, and nShift is what it gave up. In
    // a window 430 units wide the box gets 430 - 7 - 130 - 154 - 39 = 100, so the rest moves left
    // by 60 and the label at 202 lands at 142.
    const int nShift = du(160) - nExprW;
    place(IDC_ONL_TRIG_EXPR, du(39), dv(58), nExprW, dv(13));
    const struct {
        int nId, x, y, w, h;  // as the template places them
    } row[] = {{IDC_ONL_TRIG_PRE_LABEL, 202, 60, 24, 8},
               {IDC_ONL_TRIG_PRE, 227, 58, 28, 13},
               {IDC_ONL_TRIG_POST_LABEL, 258, 60, 16, 8},
               {IDC_ONL_TRIG_POST, 275, 58, 30, 13},
               {IDC_ONL_TRIG_ARM, 309, 57, 40, 14}};
    for (const auto& c : row) place(c.nId, du(c.x) - nShift, dv(c.y), du(c.w), dv(c.h));
    const int xState = du(353) - nShift;
    place(IDC_ONL_TRIG_STATE, xState, dv(60), cx - m - xState, dv(8));

    // The table takes up to its template width, less in a narrow window,
    // so that the plot keeps room to read.
    const int nLeftW = std::clamp(cx * 47 / 100 - m, du(170), du(242));
    const int yRow = std::max(0, cy - m - nButtonH);
    int x = m;
    // What the type box, the two buttons and three gaps need; the address box takes the rest of
    // the table's width, within 40 to 120 units.
    const int nFixed =
        size(IDC_ONL_ADD_TYPE).Width() + size(IDC_ONL_ADD).Width() + size(IDC_ONL_REMOVE).Width() + 3 * nGap;
    for (int nId : {IDC_ONL_ADD_TYPE, IDC_ONL_ADD_ADDRESS, IDC_ONL_ADD, IDC_ONL_REMOVE}) {
        const CRect rc = size(nId);
        const int w = nId == IDC_ONL_ADD_ADDRESS ? std::clamp(nLeftW - nFixed, du(40), du(120)) : rc.Width();
        // Controls of unlike height are centred on the button height: one of 20 pixels in a row of
        // 24 starts 2 pixels lower.
        place(nId, x, yRow + (nButtonH - rc.Height()) / 2, w, rc.Height());
        x += w + nGap;
    }
    const int yTable = dv(86);
    place(IDC_ONL_REGISTERS, m, yTable, nLeftW, yRow - nGap - yTable);
    const int xPlot = m + nLeftW + m;
    const int yPlot = dv(76);
    place(IDC_ONL_PLOT, xPlot, yPlot, cx - m - xPlot, cy - m - yPlot);
    // Comes last because the name column is fitted to the table's new width.
    FitNameColumn();
}

void COnlineDlg::FitNameColumn() { FitWatchNameColumn(m_registers, m_session.GetWatched()); }

void COnlineDlg::FillRegisters()
{
    // Filling the table raises the same change notices as a user's click. The flag makes
    // OnRegisterChanged drop them, so that a half-filled table is not written back into the
    // session.
    m_bFilling = true;
    FillWatchTable(m_registers, m_session.GetWatched(),
                   [this](int nRow) { return m_session.FormatValue(nRow); });
    m_bFilling = false;
    FitNameColumn();
    if (m_pPlotSource)
        m_pPlotSource->Update();
    m_plot.Refresh();
}

// Text that is already there is not set again, which spares needless repaints when Refresh runs on
// every timer tick.
void COnlineDlg::SetText(int nId, const std::string& strText)
{
    if (CWnd* p = GetDlgItem(nId))
        if (p->GetWindowText() != strText)
            p->SetWindowText(strText);
}

// Safe to call without a window, when it does nothing. The session's Update result decides whether
// values and plot are touched; the status texts and the trigger are brought up to date each time.
void COnlineDlg::Refresh()
{
    if (!GetWidget())
        return;
    const bool bChanged = m_session.Update(NowMs());
    SetText(IDC_ONL_STATUS, m_session.GetStatusText());
    SetText(IDC_ONL_MESSAGE, m_session.IsStarted() ? m_session.GetLastError() : std::string());
    SetText(IDC_ONL_WRITE, m_session.GetWriteText());
    if (CWnd* p = GetDlgItem(IDC_ONL_DISCONNECT))
        p->EnableWindow(m_session.IsStarted());
    ShowTrigger();
    if (bChanged) {
        // Only value cells that differ are set, so the selection and check marks stay as they are.
        for (int i = 0; i < m_registers.GetItemCount(); ++i) {
            const std::string value = m_session.FormatValue(i);
            if (m_registers.GetItemText(i, WATCH_COL_VALUE) != value)
                m_registers.SetItemText(i, WATCH_COL_VALUE, value);
        }
        m_plot.Refresh();
    }
    // A refused write is told in a box; the timer goes on meanwhile, so
    // the boxes are not stacked.
    if (m_bTelling)
        return;
    const std::vector<std::string> failures = m_session.TakeWriteFailures();
    // The log is written before any box opens, so a record does not wait for the user to answer.
    const std::string strUnrecorded = RecordFinishedWrites();
    m_bTelling = true;
    for (const std::string& failure : failures) MessageBox(failure, TR("写入驱动器"), MB_ICONWARNING);
    if (!strUnrecorded.empty())
        MessageBox(TR("写入已发给驱动器，但没有记入写入记录：\n\n") + strUnrecorded, TR("写入记录"),
                   MB_ICONWARNING);
    m_bTelling = false;
}

// Adds a log record for each finished write and returns the first failure, or an empty text. Later
// records are still tried after a failure, and a log that cannot be written gives one message
// instead of one for each write.
std::string COnlineDlg::RecordFinishedWrites()
{
    std::string strFailure;
    const LinkSettings& link = m_session.GetSettings().link;
    for (const OnlineWriteDone& done : m_session.TakeFinishedWrites()) {
        WriteRecord record;
        record.strConnection = FormatConnectionAddress(link.address);
        record.nUnit = link.nUnit;
        record.strRegister = done.strRegister;
        record.strBefore = done.strBefore;
        record.strWritten = done.strWritten;
        record.strReadBack = done.strReadBack;
        record.strResult = done.strResult;
        record.strSource = "online";
        std::string error;
        if (!AppendWriteRecord(GetWriteLogPath(), record, &error) && strFailure.empty())
            strFailure = error;
    }
    return strFailure;
}

void COnlineDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kPollTimer)
        Refresh();
}

void COnlineDlg::OnExport()
{
    // A frozen trace is what the window shows, and what goes out.
    if (m_session.GetTriggerState() == ONLTRIG_FROZEN) {
        ExportWatchCsv(*this, "", TR("导出触发记录为CSV"), [this] { return m_session.GetTraceCsv(); });
        return;
    }
    ExportWatchCsv(*this, "", TR("导出趋势为CSV"), [this] { return m_session.ExportCsv(); });
}

void COnlineDlg::OnArmTrigger()
{
    std::string strCondition, strPre, strPost;
    GetTriggerTexts(&strCondition, &strPre, &strPost);
    const long long nMax = COnlineSession::kMaxTraceSide;
    long long nPre = 0, nPost = 0;
    std::string strError;
    // Both counts must be whole numbers from 0 to nMax; this also bounds them before the casts to
    // int below. The first problem found is the one told.
    if (!ReadWholeNumber(TrimWatchText(strPre), 0, nMax, &nPre))
        strError =
            FormatText(TR("“前”应为 0 到 %1 的整数：'%2'"), {std::to_string(nMax), ShortenWatchText(strPre)});
    else if (!ReadWholeNumber(TrimWatchText(strPost), 0, nMax, &nPost))
        strError = FormatText(TR("“后”应为 0 到 %1 的整数：'%2'"),
                              {std::to_string(nMax), ShortenWatchText(strPost)});
    else if (TrimWatchText(strCondition).empty())
        strError = TR("请先填写触发条件，例如 REG[U16,MODE] == 7");
    if (strError.empty() &&
        m_session.ArmTrigger(strCondition, static_cast<int>(nPre), static_cast<int>(nPost), &strError))
        strError.clear();
    if (!strError.empty()) {
        MessageBox(strError, TR("触发"), MB_ICONWARNING);
        return;
    }
    // Kept only once the session has accepted them, and as typed, without trimming.
    m_strTrigger = strCondition;
    m_strPre = strPre;
    m_strPost = strPost;
    ShowTrigger();
}

// Works with or without a window: the members are set in either case, and OnInitDialog shows them
// when the window is created later.
void COnlineDlg::SetTriggerTexts(const std::string& strCondition, const std::string& strPre,
                                 const std::string& strPost)
{
    m_strTrigger = strCondition;
    m_strPre = strPre;
    m_strPost = strPost;
    if (GetWidget()) {
        SetText(IDC_ONL_TRIG_EXPR, strCondition);
        SetText(IDC_ONL_TRIG_PRE, strPre);
        SetText(IDC_ONL_TRIG_POST, strPost);
    }
}

// Reads the controls while there is a window and the kept texts otherwise, so
// CollectOnlineSettings need not know whether it is open.
void COnlineDlg::GetTriggerTexts(std::string* pCondition, std::string* pPre, std::string* pPost) const
{
    auto text = [this](int nId, const std::string& strKept) {
        const CWnd* p = GetWidget() ? GetDlgItem(nId) : nullptr;
        return p ? p->GetWindowText() : strKept;
    };
    *pCondition = text(IDC_ONL_TRIG_EXPR, m_strTrigger);
    *pPre = text(IDC_ONL_TRIG_PRE, m_strPre);
    *pPost = text(IDC_ONL_TRIG_POST, m_strPost);
}

void COnlineDlg::ShowTrigger()
{
    SetText(IDC_ONL_TRIG_STATE, m_session.GetTriggerText());
    CPlotView* pView = m_plot.GetView();
    const bool bFrozen = m_session.GetTriggerState() == ONLTRIG_FROZEN;
    // m_pTraceSource also records what the plot shows: set means the frozen trace, null the live
    // history. The source is therefore switched, and the view moved to its data, only when the
    // state changes and not at every tick.
    if (bFrozen && !m_pTraceSource) {
        m_pTraceSource =
            std::make_unique<CWatchPlotSource>(m_session.GetTraceWatched(), m_session.GetTraceHistory());
        m_plot.SetSource(m_pTraceSource.get());
        if (pView)
            pView->FollowData();
    } else if (!bFrozen && m_pTraceSource) {
        // The plot holds a plain pointer, so it must be turned back to the live source before the
        // trace source is freed.
        m_plot.SetSource(m_pPlotSource.get());
        m_pTraceSource.reset();
        if (pView)
            pView->FollowData();
    }
    if (!pView)
        return;
    // The trace and the live history each have their own sample for the mark, so it has to follow
    // the source shown.
    const int64_t nMark = bFrozen ? m_session.GetTraceTriggerSample() : m_session.GetLiveTriggerSample();
    if (pView->GetMarkedSample() != nMark)
        pView->SetMarkedSample(nMark, TR("触发"));
}

void COnlineDlg::OnAddAddressChange()
{
    UpdateWatchAddRow(*this, {m_addType, m_editAddAddress}, m_session.GetRegisterTable(),
                      [this](const std::string& strText, ScalarType* pType) {
                          return m_session.FindUsedType(strText, pType);
                      });
}

void COnlineDlg::OnAddRegister()
{
    AddFromWatchAddRow(
        *this, {m_addType, m_editAddAddress}, m_registers,
        [this](ScalarType type, const std::string& strText, std::string* pError, std::string* pNote) {
            return m_session.AddWatch(type, strText, pError, pNote);
        },
        [this] { FillRegisters(); });
}

void COnlineDlg::OnRemoveRegisters()
{
    // Removing a row shifts the ones after it, so the table is rebuilt to match the session's
    // indices again.
    if (RemoveSelectedWatches(*this, m_registers, [this](int nRow) { m_session.RemoveWatch(nRow); }))
        FillRegisters();
}

void COnlineDlg::OnDisconnect()
{
    m_session.Disconnect();
    Refresh();
}

void COnlineDlg::OnChangeConnection()
{
    // The owner runs the dialog and starts the connection; without a callback, or when it returns
    // false, the window stays as it is.
    if (m_fnChangeConnection && m_fnChangeConnection())
        ShowNewConnection();
}

void COnlineDlg::ShowNewConnection()
{
    if (!GetWidget())
        return;
    // The new connection may have another interval, and the plot's time axis depends on it.
    m_plot.SetSampleSeconds(m_session.GetSettings().nIntervalMs / 1000.0);
    FillRegisters();
    Refresh();
    SetTimer(kPollTimer, kPollTimerMs);
}

void COnlineDlg::OnRegisterEdited(NMHDR* pNMHDR, LRESULT* pResult)
{
    // The cell shows the value as read from the drive, not the text typed.
    std::string text;
    const int nRow = GetEditedWatchRow(pNMHDR, pResult, &text);
    // A negative row means there is no edit to act on.
    if (nRow < 0)
        return;
    // A value the register cannot hold is told before anything is asked.
    std::string strWhat;
    std::string strError;
    if (!m_session.CheckWrite(nRow, text, &strWhat, &strError)) {
        MessageBox(strError, TR("写入驱动器"), MB_ICONWARNING);
        return;
    }
    // A write to a running drive cannot be taken back.
    const std::string question =
        FormatText(TR("向驱动器写入 %1？\n\n写入运行中的驱动器无法撤销。"), {strWhat});
    if (MessageBox(question, TR("写入驱动器"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The timer runs on while the question is open, so the session may have changed since
    // CheckWrite and the write can still be turned down here. A refusal found later is told by
    // Refresh.
    if (!m_session.WriteValue(nRow, text, &strError))
        MessageBox(strError, TR("写入驱动器"), MB_ICONWARNING);
    Refresh();
}

void COnlineDlg::OnRegisterChanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    if (m_bFilling) {
        if (pResult)
            *pResult = 0;
        return;
    }
    const auto setPlotted = [this](int nRow, bool bPlotted) { return m_session.SetPlotted(nRow, bPlotted); };
    // The session is told of a changed check mark through setPlotted, with kMaxPlotted as the
    // limit. Only a change that was applied goes on to update the plot.
    if (!ApplyWatchCheck(*this, m_registers, pNMHDR, pResult, setPlotted, COnlineSession::kMaxPlotted))
        return;
    // The source must take in the new choice of registers before the plot is drawn again.
    if (m_pPlotSource)
        m_pPlotSource->Update();
    m_plot.Refresh();
}
