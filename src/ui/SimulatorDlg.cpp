#include "ui/SimulatorDlg.h"

#include <algorithm>
#include <cstdio>

#include <QFontMetrics>
#include <QWidget>

#include "files/FileIO.h"
#include "model/ItemText.h"
#include "program/Schedule.h"
#include "ui/res/Resource.h"
#include "ui/toolkit/FileDialog.h"
#include "ui/widgets/PlotView.h"
#include "vdrive/SessionSlave.h"

namespace {

constexpr UINT_PTR kRunTimer = 1;
// Real time and ×10 are paced by the session's clock; the timer only has
// to come often enough for a smooth display.
constexpr UINT kPacedTickMs = 10;

constexpr int kColAddress = 0;
constexpr int kColName = 1;
constexpr int kColComment = 2;
constexpr int kColType = 3;
constexpr int kColValue = 4;

const char kCsvFilter[] = "CSV 文件(*.csv)|*.csv|";
const char kMarker[] = "▶";

std::string AddressText(uint16_t wAddress)
{
    char sz[8];
    std::snprintf(sz, sizeof(sz), "0x%04X", wAddress);
    return sz;
}

}  // namespace

// The plotted registers of the session's history, and its procedure IDs
// as the strip.
class CSessionPlotSource : public CPlotSource {
public:
    explicit CSessionPlotSource(const CSimSession& session) : m_session(session) { Update(); }

    // After the watched registers or their check boxes changed.
    void Update()
    {
        m_listSeries.clear();
        const auto& watched = m_session.GetWatched();
        for (size_t i = 0; i < watched.size(); ++i)
            if (watched[i].bPlotted)
                m_listSeries.push_back(static_cast<int>(i));
    }

    int GetSeriesCount() const override { return static_cast<int>(m_listSeries.size()); }
    std::string GetSeriesName(int nSeries) const override
    {
        const WatchedRegister& reg = Watched(nSeries);
        return reg.strName.empty() ? AddressText(reg.view.wAddress) : reg.strName;
    }
    std::string GetSeriesDetail(int nSeries) const override
    {
        return GetScalarTypeName(Watched(nSeries).view.type);
    }
    int64_t GetBeginSample() const override { return m_session.GetHistory().GetBeginPass(); }
    int64_t GetEndSample() const override { return m_session.GetHistory().GetEndPass(); }
    Span GetSpan(int nSeries, int64_t nBegin, int64_t nEnd) const override
    {
        return Convert(m_session.GetHistory()
                           .GetSeries(m_listSeries[static_cast<size_t>(nSeries)])
                           .GetSpan(nBegin, nEnd));
    }
    std::string GetStripTitle() const override { return "过程"; }
    Span GetStripSpan(int64_t nBegin, int64_t nEnd) const override
    {
        return Convert(m_session.GetHistory().GetProcIds().GetSpan(nBegin, nEnd));
    }

private:
    const WatchedRegister& Watched(int nSeries) const
    {
        return m_session.GetWatched()[static_cast<size_t>(m_listSeries[static_cast<size_t>(nSeries)])];
    }
    static Span Convert(const ValueSpan& v)
    {
        Span s;
        s.dMin = v.dMin;
        s.dMax = v.dMax;
        s.dFirst = v.dFirst;
        s.dLast = v.dLast;
        s.bAny = v.bAny;
        return s;
    }

    const CSimSession& m_session;
    std::vector<int> m_listSeries;  // watched index per plotted series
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
    m_items.InsertColumn(2, "类型", LVCFMT_CENTER, 40);
    m_items.InsertColumn(3, "用法", LVCFMT_CENTER, 80);
    m_items.InsertColumn(4, "内容", LVCFMT_LEFT, 300);

    m_registers.SetExtendedStyle(m_registers.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
    m_registers.InsertColumn(kColAddress, "地址", LVCFMT_LEFT, 76);
    m_registers.InsertColumn(kColName, "名称", LVCFMT_LEFT, 110);
    m_registers.InsertColumn(kColComment, "注释", LVCFMT_LEFT, 70);
    m_registers.InsertColumn(kColType, "类型", LVCFMT_CENTER, 44);
    // Room for the longest S32 and FP32 values the CSV writes.
    const QFontMetrics metrics(m_registers.GetWidget()->font());
    const int nValueWidth = std::max(metrics.horizontalAdvance(QStringLiteral("-2147483648")),
                                     metrics.horizontalAdvance(QStringLiteral("-3.40282347e+38"))) +
                            16;
    m_registers.InsertColumn(kColValue, "数值", LVCFMT_RIGHT, std::max(90, nValueWidth));
    m_registers.SetColumnEditable(kColValue);

    m_speed.SetCurSel(static_cast<int>(m_session.GetSpeed()));
    m_addType.SetCurSel(SCALAR_S16);
    InitAddBox();

    m_pPlotSource = std::make_unique<CSessionPlotSource>(m_session);
    m_plot.SetSampleSeconds(0.001);
    m_plot.SetSource(m_pPlotSource.get());

    FillItems();
    FillRegisters();
    ShowState();
    ShowBreakpoint();
    // The top row (keys, speed, export, slave and its state, 关闭) needs the
    // template's width: narrower, 关闭 would cover the slave's button.
    if (QWidget* pSelf = GetWidget()) {
        CRect rc(0, 0, 600, 0);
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
    m_session.Pause();
    m_plot.SetSource(nullptr);
    CDialog::OnCancel();
}

void CSimulatorDlg::OnSize(UINT nType, int cx, int cy)
{
    Default();
    if (nType == SIZE_MINIMIZED || !m_plot.GetWidget())
        return;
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
    for (int nId : {IDC_SIM_ADD_TYPE, IDC_SIM_ADD_ADDRESS, IDC_SIM_ADD, IDC_SIM_REMOVE}) {
        const int h = height(nId);
        place(nId, x, yRow + (nButtonH - h) / 2, width(nId), h);
        x += width(nId) + nGap;
    }
    const CRect registers = px(7, 147, 267, 147);
    place(IDC_SIM_REGISTERS, nLeft, registers.top, nLeftW, yRow - nGap - registers.top);
    const CRect plot = px(274, 42, 274, 42);
    place(IDC_SIM_PLOT, plot.left, plot.top, cx - m - plot.left, cy - m - plot.top);
    const CRect close = px(0, 7, 50, 7);
    place(IDCANCEL, cx - m - close.right, close.top, close.right, nButtonH);
    LayOutBreakpoint(cx - m);
}

void CSimulatorDlg::FillItems()
{
    m_items.DeleteAllItems();
    for (size_t i = 0; i < m_store.GetCount(); ++i) {
        const ProgramItem item = m_store.GetAt(i);
        const ItemTexts texts = GetItemTexts(*item, &m_table, 4096);
        const int nRow = m_items.InsertItem(static_cast<int>(i), "");
        m_items.SetItemText(nRow, 1, texts.strId);
        m_items.SetItemText(nRow, 2, texts.strType);
        m_items.SetItemText(nRow, 3, texts.strUsage);
        m_items.SetItemText(nRow, 4, texts.strContent);
        m_items.SetItemData(nRow, reinterpret_cast<DWORD_PTR>(item));
    }
    m_nMarkedRow = -1;
}

void CSimulatorDlg::FillRegisters()
{
    m_registers.DeleteAllItems();
    const auto& watched = m_session.GetWatched();
    for (size_t i = 0; i < watched.size(); ++i) {
        const WatchedRegister& reg = watched[i];
        const int nRow = m_registers.InsertItem(static_cast<int>(i), AddressText(reg.view.wAddress));
        m_registers.SetItemText(nRow, kColName, reg.strName);
        m_registers.SetItemText(nRow, kColComment, reg.strComment);
        m_registers.SetItemText(nRow, kColType, GetScalarTypeName(reg.view.type));
        m_registers.SetItemText(nRow, kColValue, m_session.FormatValue(nRow));
        m_registers.SetCheck(nRow, reg.bPlotted);
    }
    if (m_pPlotSource)
        m_pPlotSource->Update();
    m_plot.Refresh();
}

void CSimulatorDlg::ShowState()
{
    const int nDone = m_session.GetNextPass() - 1;
    if (CWnd* p = GetDlgItem(IDC_SIM_PASS))
        p->SetWindowText(nDone < 0 ? std::string("当前遍: 未开始") : "当前遍: " + std::to_string(nDone));
    if (CWnd* p = GetDlgItem(IDC_SIM_TIME)) {
        // Past a minute as m:ss.sss and h:mm:ss.sss, as the plot's axis.
        const double dSeconds = m_session.GetSimulatedSeconds();
        p->SetWindowText("时间: " + CPlotView::FormatTime(dSeconds, 3).toStdString() +
                         (dSeconds < 60 ? " s" : ""));
    }
    // What the pass did, and apart from it where g_nCurProcID ended: a
    // global condition can make a procedure current that never runs.
    const int nRan = m_session.GetRanProcId();
    if (CWnd* p = GetDlgItem(IDC_SIM_CURRENT))
        p->SetWindowText(nRan < 0 ? std::string("本遍运行: 无") : "本遍运行: 过程 " + std::to_string(nRan));
    if (CWnd* p = GetDlgItem(IDC_SIM_PREVIOUS))
        p->SetWindowText("遍末 g_nCurProcID: " + std::to_string(m_session.GetCurrentProcId()));

    // The row of the procedure that ran, the first procedure of that ID.
    int nRow = -1;
    for (int i = 0; i < m_items.GetItemCount() && nRow < 0 && nRan >= 0; ++i) {
        const auto item = reinterpret_cast<ProgramItem>(m_items.GetItemData(i));
        if (item && IsProcedureItem(item) && GetRecordId(*item) == nRan)
            nRow = i;
    }
    if (nRow != m_nMarkedRow) {
        if (m_nMarkedRow >= 0)
            m_items.SetItemText(m_nMarkedRow, 0, "");
        if (nRow >= 0) {
            m_items.SetItemText(nRow, 0, kMarker);
            m_items.SetItemState(nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        } else if (m_nMarkedRow >= 0) {
            m_items.SetItemState(m_nMarkedRow, 0, LVIS_SELECTED | LVIS_FOCUSED);
        }
        m_nMarkedRow = nRow;
    }

    for (int i = 0; i < m_registers.GetItemCount(); ++i)
        m_registers.SetItemText(i, kColValue, m_session.FormatValue(i));

    const bool bFault = m_session.HasFault();
    if (CWnd* p = GetDlgItem(IDC_SIM_RUN)) {
        p->SetWindowText(m_session.IsRunning() ? "暂停(F5)" : "运行(F5)");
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
    SetTimer(kRunTimer, m_session.GetRunSpeed() == SIM_SPEED_FASTEST ? 0 : kPacedTickMs);
    m_bTimerOn = true;
}

void CSimulatorDlg::StopTimer()
{
    if (m_bTimerOn)
        KillTimer(kRunTimer);
    m_bTimerOn = false;
}

void CSimulatorDlg::AfterPasses()
{
    SlaveAfterPasses();
    if (!m_session.IsRunning())
        StopTimer();
    ShowState();
    ShowBreakpoint();
    if (m_fnOnProcedure)
        m_fnOnProcedure(m_session.GetRanProcId());
    if (m_session.HasFault() && !m_bFaultShown) {
        m_bFaultShown = true;
        MessageBox("模拟故障：" + m_session.GetFaultMessage() + "\n\n运行已停止；按“复位”从头开始。",
                   "模拟运行", MB_OK | MB_ICONWARNING);
    }
}

void CSimulatorDlg::OnStep()
{
    if (m_session.HasFault())
        return;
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
        if (!ArmBreakpoint())
            return;
        m_session.Run();
        StartTimer();
    }
    ShowState();
}

void CSimulatorDlg::OnRunToChange()
{
    if (m_session.HasFault())
        return;
    // Pressed again it starts over from the pass shown; F5 pauses it.
    if (!ArmBreakpoint())
        return;
    m_session.RunToProcedureChange();
    StartTimer();
    ShowState();
}

void CSimulatorDlg::OnReset()
{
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
    if (nSel < SIM_SPEED_REALTIME || nSel > SIM_SPEED_FASTEST)
        return;
    m_session.SetSpeed(static_cast<SimSpeed>(nSel));
    if (m_bTimerOn)
        StartTimer();
}

void CSimulatorDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kSlaveTimer)
        return OnSlaveTimer();
    if (nIDEvent != kRunTimer)
        return;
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
    CFileDialog dlgFile(FALSE, "*.csv", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kCsvFilter, this);
    dlgFile.m_strInitialDir = m_strExportFolder;
    if (dlgFile.DoModal() != IDOK)
        return;
    const std::string csv = m_session.ExportCsv();
    std::string strError;
    if (!WriteFileAtomic(dlgFile.GetPathName(), csv.data(), csv.size(), &strError))
        MessageBox("无法写入文件 " + GetFileName(dlgFile.GetPathName()) + "：" + strError, "错误",
                   MB_ICONWARNING);
}

void CSimulatorDlg::OnRemoveRegisters()
{
    std::vector<int> rows;
    for (int i = 0; i < m_registers.GetItemCount(); ++i)
        if (m_registers.GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED)
            rows.push_back(i);
    if (rows.empty()) {
        MessageBox("请先在寄存器表中选择要删除的行。", "注意", MB_ICONINFORMATION);
        return;
    }
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) m_session.RemoveWatch(*it);
    FillRegisters();
}

void CSimulatorDlg::OnRegisterEdited(NMHDR* pNMHDR, LRESULT* pResult)
{
    const auto* pInfo = reinterpret_cast<const NMLVDISPINFO*>(pNMHDR);
    // The cell shows the value as read back, not the text as typed.
    *pResult = FALSE;
    if (!pInfo->item.pszText || pInfo->item.iSubItem != kColValue)
        return;
    const int nRow = pInfo->item.iItem;
    std::string strError;
    if (!m_session.WriteValue(nRow, pInfo->item.pszText, &strError)) {
        MessageBox(strError, "注意", MB_ICONWARNING);
        return;
    }
    m_registers.SetItemText(nRow, kColValue, m_session.FormatValue(nRow));
}

void CSimulatorDlg::OnRegisterChanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    const auto* pInfo = reinterpret_cast<const NMLISTVIEW*>(pNMHDR);
    if (pResult)
        *pResult = 0;
    if (!(pInfo->uChanged & LVIF_STATE))
        return;
    const UINT nImage = pInfo->uNewState & LVIS_STATEIMAGEMASK;
    if (nImage == 0)
        return;
    if (!m_session.SetPlotted(pInfo->iItem, nImage == INDEXTOSTATEIMAGEMASK(2))) {
        m_registers.SetCheck(pInfo->iItem, FALSE);
        MessageBox("最多同时绘制 " + std::to_string(CSimSession::kMaxPlotted) + " 个寄存器。", "注意",
                   MB_ICONINFORMATION);
        return;
    }
    if (m_pPlotSource)
        m_pPlotSource->Update();
    m_plot.Refresh();
}
