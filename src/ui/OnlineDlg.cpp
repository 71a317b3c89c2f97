#include "ui/OnlineDlg.h"

#include <algorithm>
#include <chrono>

#include "ui/WatchTable.h"
#include "ui/res/Resource.h"
#include "ui/widgets/PlotView.h"

namespace {

constexpr UINT_PTR kPollTimer = 1;
constexpr UINT kPollTimerMs = 50;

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

COnlineDlg::~COnlineDlg() = default;

BEGIN_MESSAGE_MAP(COnlineDlg, CDialog)
    ON_WM_SIZE()
    ON_WM_TIMER()
    ON_BN_CLICKED(IDC_ONL_EXPORT, OnExport)
    ON_BN_CLICKED(IDC_ONL_ADD, OnAddRegister)
    ON_EN_CHANGE(IDC_ONL_ADD_ADDRESS, OnAddAddressChange)
    ON_BN_CLICKED(IDC_ONL_REMOVE, OnRemoveRegisters)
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
    InitWatchTable(m_registers, 90);
    m_addType.SetCurSel(SCALAR_S16);
    InitWatchAddRow({m_addType, m_editAddAddress});

    m_pPlotSource = std::make_unique<CWatchPlotSource>(m_session.GetWatched(), m_session.GetHistory());
    m_plot.SetSampleSeconds(m_session.GetSettings().nIntervalMs / 1000.0);
    m_plot.SetSource(m_pPlotSource.get());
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
    m_plot.SetSource(nullptr);
    CDialog::OnCancel();
}

void COnlineDlg::OnSize(UINT nType, int cx, int cy)
{
    Default();
    if (nType == SIZE_MINIMIZED || !m_plot.GetWidget())
        return;
    auto px = [this](int l, int t, int r, int b) {
        CRect rc(l, t, r, b);
        MapDialogRect(&rc);
        return rc;
    };
    const int m = px(0, 0, 7, 7).right;
    const int nGap = px(0, 0, 4, 4).right;
    const int nButtonH = px(0, 0, 0, 14).bottom;
    const CRect leftColumn = px(7, 0, 237, 0);
    const int yRow = std::max(0, cy - m - nButtonH);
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
    int x = leftColumn.left;
    for (int nId : {IDC_ONL_ADD_TYPE, IDC_ONL_ADD_ADDRESS, IDC_ONL_ADD, IDC_ONL_REMOVE}) {
        const CRect rc = size(nId);
        place(nId, x, yRow + (nButtonH - rc.Height()) / 2, rc.Width(), rc.Height());
        x += rc.Width() + nGap;
    }
    const CRect registers = px(7, 52, 237, 52);
    place(IDC_ONL_REGISTERS, leftColumn.left, registers.top, leftColumn.Width(), yRow - nGap - registers.top);
    const CRect plot = px(244, 42, 244, 42);
    place(IDC_ONL_PLOT, plot.left, plot.top, cx - m - plot.left, cy - m - plot.top);
    const CRect close = px(0, 7, 50, 7);
    place(IDCANCEL, cx - m - close.right, close.top, close.right, nButtonH);
    const CRect status = px(64, 10, 0, 8);
    place(IDC_ONL_STATUS, status.left, status.top, cx - m - close.right - nGap - status.left, status.bottom);
    const CRect message = px(7, 28, 0, 8);
    place(IDC_ONL_MESSAGE, message.left, message.top, cx - m - message.left, message.bottom);
}

void COnlineDlg::FillRegisters()
{
    m_bFilling = true;
    FillWatchTable(m_registers, m_session.GetWatched(),
                   [this](int nRow) { return m_session.FormatValue(nRow); });
    m_bFilling = false;
    if (m_pPlotSource)
        m_pPlotSource->Update();
    m_plot.Refresh();
}

void COnlineDlg::Refresh()
{
    const bool bChanged = m_session.Update(NowMs());
    if (CWnd* p = GetDlgItem(IDC_ONL_STATUS))
        p->SetWindowText(m_session.GetStatusText());
    std::string message = m_session.GetLastError();
    for (const std::string& m : m_session.TakeMessages()) message = m;
    if (!message.empty() || m_session.GetLastError().empty())
        if (CWnd* p = GetDlgItem(IDC_ONL_MESSAGE))
            if (!message.empty() || !p->GetWindowText().empty())
                p->SetWindowText(message);
    if (!bChanged)
        return;
    for (int i = 0; i < m_registers.GetItemCount(); ++i) {
        const std::string value = m_session.FormatValue(i);
        if (m_registers.GetItemText(i, WATCH_COL_VALUE) != value)
            m_registers.SetItemText(i, WATCH_COL_VALUE, value);
    }
    m_plot.Refresh();
}

void COnlineDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kPollTimer)
        Refresh();
}

void COnlineDlg::OnExport()
{
    ExportWatchCsv(*this, "", "导出趋势为CSV", [this] { return m_session.ExportCsv(); });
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
    if (RemoveSelectedWatches(*this, m_registers, [this](int nRow) { m_session.RemoveWatch(nRow); }))
        FillRegisters();
}

void COnlineDlg::OnRegisterEdited(NMHDR* pNMHDR, LRESULT* pResult)
{
    // The cell shows the value as read from the drive, not the text typed.
    std::string text;
    const int nRow = GetEditedWatchRow(pNMHDR, pResult, &text);
    const auto& watched = m_session.GetWatched();
    if (nRow < 0 || nRow >= static_cast<int>(watched.size()))
        return;
    // A write to a running drive cannot be taken back.
    const std::string question = "向驱动器写入 " +
                                 FormatRegisterView(watched[static_cast<size_t>(nRow)].view) + " = " + text +
                                 "？\n\n写入运行中的驱动器无法撤销。";
    if (MessageBox(question, "写入驱动器", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    std::string strError;
    if (!m_session.WriteValue(nRow, text, &strError))
        MessageBox(strError, "注意", MB_ICONWARNING);
}

void COnlineDlg::OnRegisterChanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    if (m_bFilling) {
        if (pResult)
            *pResult = 0;
        return;
    }
    const auto setPlotted = [this](int nRow, bool bPlotted) { return m_session.SetPlotted(nRow, bPlotted); };
    if (!ApplyWatchCheck(*this, m_registers, pNMHDR, pResult, setPlotted, COnlineSession::kMaxPlotted))
        return;
    if (m_pPlotSource)
        m_pPlotSource->Update();
    m_plot.Refresh();
}
