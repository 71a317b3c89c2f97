/*
 * Runs the scenarios of one file against a program in the background, lists one row for each and
 * opens a failing one in the simulator. OnInitDialog calls StartRun, which hands the work to
 * m_pRun and starts a timer; OnTimer polls until the run is finished, then ShowResults fetches the
 * results and fills the rows. Row i, m_listScenarios[i] and m_listResults[i] belong to the same
 * scenario, and ReplayFailure depends on that. The run is given pointers into m_listScenarios, so
 * it has to be released before that list changes.
 */
#include "ui/ScenarioDlg.h"

#include <QFontMetrics>
#include <QLabel>
#include <QWidget>

#include <algorithm>
#include <functional>

#include "files/FileIO.h"
#include "model/Translate.h"
#include "scenario/ScenarioReport.h"
#include "sim/SimSession.h"
#include "ui/SimulatorDlg.h"
#include "ui/res/Resource.h"

namespace {

constexpr UINT_PTR kPollTimer = 1;
constexpr UINT kPollMs = 30;

// Column indexes, in the order in which OnInitDialog inserts the columns; a change of one needs
// the other.
constexpr int kColResult = 0;
constexpr int kColName = 1;
constexpr int kColLine = 2;
constexpr int kColPass = 3;
constexpr int kColDetail = 4;

void SetText(CDialog& dlg, int nId, const std::string& text)
{
    if (CWnd* pControl = dlg.GetDlgItem(nId))
        pControl->SetWindowText(text);
}

// What a failure says: the reason and the values seen first, so that a
// narrow column still shows them, then the line that failed.
std::string Detail(const ScenarioResult& result)
{
    // For a reason R, two values and a failing line the text is "R；D10 = 5，D11 = 7（line text）":
    // the first value follows a semicolon, the later ones a comma. With nLine at 0 or below there
    // is no bracket.
    std::string text = result.strReason;
    for (size_t i = 0; i < result.values.size(); ++i)
        text += (i == 0 ? TR("；") : TR("，")) + result.values[i].strName + " = " + result.values[i].strValue;
    if (result.nLine > 0)
        text += TR("（") + result.strLineText + TR("）");
    return text;
}

}  // namespace

// Store and table are kept by reference and must outlive the window. Nothing runs before
// OnInitDialog, since StartRun needs the controls.
CScenarioDlg::CScenarioDlg(const CProgramStore& store, const CRegisterTable& table, std::string strPath,
                           std::vector<Scenario> scenarios, std::size_t nFingerprint, CWnd* pParent)
    : CDialog(IDD_SCENARIOS, pParent),
      m_store(store),
      m_table(table),
      m_strPath(std::move(strPath)),
      m_listScenarios(std::move(scenarios)),
      m_nFingerprint(nFingerprint)
{
}

// std::hash promises equal results for equal text only within one execution of the program, so a
// fingerprint serves to compare readings in this process and is not a value to save.
std::size_t CScenarioDlg::FingerprintOf(const std::string& text) { return std::hash<std::string>()(text); }

bool CScenarioDlg::ReadFile(const std::string& strPath, const CRegisterTable& table,
                            std::vector<Scenario>& scenarios, std::size_t* pFingerprint, std::string* pError)
{
    std::string text, reason;
    if (!ReadFileBytes(strPath, text, &reason)) {
        if (pError)
            *pError = FormatText(TR("无法读取 %1：%2"), {GetFileName(strPath), reason});
        return false;
    }
    TextError error;
    // Parsed into a local list, so that a file with an error leaves the caller's scenarios and
    // fingerprint as they were. An empty register table is passed to the parser as null.
    std::vector<Scenario> read;
    if (!ReadScenarioText(text, ScenarioNameOfPath(strPath), table.GetCount() ? &table : nullptr, read,
                          error)) {
        if (pError)
            *pError =
                FormatText(TR("%1 第 %2 行第 %3 列：%4"), {GetFileName(strPath), std::to_string(error.nLine),
                                                           std::to_string(error.nColumn), error.strMessage});
        return false;
    }
    scenarios.swap(read);
    if (pFingerprint)
        *pFingerprint = FingerprintOf(text);
    return true;
}

CScenarioDlg::~CScenarioDlg() = default;

BEGIN_MESSAGE_MAP(CScenarioDlg, CDialog)
    ON_WM_SIZE()
    ON_WM_TIMER()
    ON_NOTIFY(NM_DBLCLK, IDC_SCN_LIST, OnOpenRow)
    ON_BN_CLICKED(IDC_SCN_RERUN, OnRerun)
END_MESSAGE_MAP()

void CScenarioDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SCN_LIST, m_list);
}

BOOL CScenarioDlg::OnInitDialog()
{
    // The base call comes first: m_list is bound in DoDataExchange and is used from here on.
    CDialog::OnInitDialog();
    ModifyStyle(0, WS_THICKFRAME, 0);
    SetWindowText(FormatText(TR("测试场景 - %1"), {GetFileName(m_strPath)}));
    if (CWnd* pStatus = GetDlgItem(IDC_SCN_STATUS))
        if (auto* pLabel = qobject_cast<QLabel*>(pStatus->GetWidget()))
            pLabel->setWordWrap(true);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_list.InsertColumn(kColResult, TR("结果"), LVCFMT_CENTER, 50);
    m_list.InsertColumn(kColName, TR("场景"), LVCFMT_LEFT, 150);
    m_list.InsertColumn(kColLine, TR("行"), LVCFMT_CENTER, 40);
    m_list.InsertColumn(kColPass, TR("遍"), LVCFMT_CENTER, 60);
    m_list.InsertColumn(kColDetail, TR("说明"), LVCFMT_LEFT, 480);
    // Last, because it adds rows to the columns above and writes the status.
    StartRun();
    return TRUE;
}

void CScenarioDlg::StartRun(bool bReread)
{
    // The old run is cancelled and released before anything below touches m_listScenarios, into
    // which it holds pointers. With m_pRun null, a timer message still queued does nothing in
    // OnTimer.
    KillTimer(kPollTimer);
    if (m_pRun)
        m_pRun->Cancel();
    m_pRun.reset();
    m_bShown = false;
    m_listResults.clear();
    m_list.DeleteAllItems();
    if (bReread) {
        std::vector<Scenario> scenarios;
        std::size_t nFingerprint = 0;
        std::string strError;
        if (!ReadFile(m_strPath, m_table, scenarios, &nFingerprint, &strError)) {
            // Nothing stale stays: the rows were of the text before.
            m_listScenarios.clear();
            // No run follows, so the window counts as finished, with no results; otherwise
            // IsRunFinished would stay false. The fingerprint is kept, so the next good reading is
            // compared with the last text that parsed. The rerun button has not been disabled yet
            // and can be pressed again.
            m_bShown = true;
            SetText(*this, IDC_SCN_STATUS, TR("文件无法使用：") + strError);
            return;
        }
        // Compared with the last good reading, not the first: after an edit one rerun reports the
        // change, and a second rerun of the same text does not.
        m_bChanged = nFingerprint != m_nFingerprint;
        m_nFingerprint = nFingerprint;
        m_listScenarios.swap(scenarios);
    }
    std::vector<const Scenario*> list;
    for (size_t i = 0; i < m_listScenarios.size(); ++i) {
        const int nRow = m_list.InsertItem(static_cast<int>(i), "…");
        m_list.SetItemText(nRow, kColName, m_listScenarios[i].strName);
        // The pointer stays good only while m_listScenarios is neither resized nor replaced, which
        // is why the list is complete before this loop starts.
        list.push_back(&m_listScenarios[i]);
    }
    m_pRun = std::make_unique<CScenarioBackgroundRun>();
    // Default settings, as in ReplayFailure: a replay has to run under the same settings as the
    // run that failed.
    m_pRun->Start(m_store, SimSettings(), m_table, std::move(list));
    if (CWnd* p = GetDlgItem(IDC_SCN_RERUN))
        p->EnableWindow(FALSE);
    SetText(*this, IDC_SCN_STATUS,
            FormatText(TR("正在运行：%1/%2"), {"0", std::to_string(m_listScenarios.size())}));
    SetTimer(kPollTimer, kPollMs);
}

void CScenarioDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kPollTimer || !m_pRun)
        return;
    if (!m_pRun->IsFinished()) {
        SetText(*this, IDC_SCN_STATUS,
                FormatText(TR("正在运行：%1/%2"),
                           {std::to_string(m_pRun->GetDone()), std::to_string(m_pRun->GetCount())}));
        return;
    }
    // Stopped before the results are shown: ShowResults can open a message box, and a tick
    // arriving in its message loop would show the results again.
    KillTimer(kPollTimer);
    ShowResults();
}

void CScenarioDlg::ShowResults()
{
    std::string strError;
    const bool bLoaded = m_pRun->GetResults(m_listResults, &strError);
    m_bShown = true;
    if (CWnd* p = GetDlgItem(IDC_SCN_RERUN))
        p->EnableWindow(TRUE);
    // No scenario has a result when the program could not be loaded, so the "…" placeholders are
    // cleared and the reason is given once for the whole run.
    if (!bLoaded) {
        for (int i = 0; i < m_list.GetItemCount(); ++i) m_list.SetItemText(i, kColResult, "");
        SetText(*this, IDC_SCN_STATUS, TR("程序无法模拟"));
        MessageBox(strError, TR("测试场景"), MB_ICONWARNING);
        return;
    }
    int nPassed = 0, nFailed = 0;
    // Bounded by both the results and the rows, so a difference in their counts leaves the surplus
    // alone.
    for (size_t i = 0; i < m_listResults.size() && static_cast<int>(i) < m_list.GetItemCount(); ++i) {
        const ScenarioResult& r = m_listResults[i];
        const int nRow = static_cast<int>(i);
        m_list.SetItemText(nRow, kColResult, r.bPassed ? TR("通过") : TR("失败"));
        m_list.SetItemText(nRow, kColLine, r.nLine > 0 ? std::to_string(r.nLine) : std::string());
        m_list.SetItemText(nRow, kColPass, r.bPassed ? std::string() : std::to_string(r.nPass));
        m_list.SetItemText(nRow, kColDetail, r.bPassed ? std::string() : Detail(r));
        (r.bPassed ? nPassed : nFailed)++;
    }
    std::string status = (m_bChanged ? TR("文件已更改，按新内容运行。") : "") +
                         FormatScenarioCount(nPassed, nFailed) + TR("。");
    if (nFailed > 0)
        status += TR("双击失败的一行，在模拟窗口中查看该遍。");
    SetText(*this, IDC_SCN_STATUS, status);
    FitDetailColumn();
}

void CScenarioDlg::FitDetailColumn()
{
    // As wide as the longest text, so that no value seen is cut; the list
    // scrolls sideways for a longer one.
    QWidget* pList = m_list.GetWidget();
    if (!pList)
        return;
    const QFontMetrics metrics(pList->font());
    int nWidth = 0;
    for (int i = 0; i < m_list.GetItemCount(); ++i)
        nWidth = std::max(
            nWidth, metrics.horizontalAdvance(QString::fromStdString(m_list.GetItemText(i, kColDetail))));
    // The column only grows: a longest text of 600 pixels makes it 620, while one of 300 leaves a
    // width of 480 as it is.
    if (nWidth + 20 > m_list.GetColumnWidth(kColDetail))
        m_list.SetColumnWidth(kColDetail, nWidth + 20);
}

// Loads the program afresh into the session and replays the row's scenario up to the failing pass.
// A row out of range, a passed row or a failure without a pass (nPass below 0) gives false with
// *pError untouched; before the results are in, that holds for every row.
bool CScenarioDlg::ReplayFailure(int nRow, CSimSession& session, std::string* pError) const
{
    if (nRow < 0 || static_cast<size_t>(nRow) >= m_listResults.size() ||
        static_cast<size_t>(nRow) >= m_listScenarios.size())
        return false;
    const ScenarioResult& result = m_listResults[static_cast<size_t>(nRow)];
    if (result.bPassed || result.nPass < 0)
        return false;
    if (!session.Load(m_store, m_table, SimSettings(), pError))
        return false;
    ReplayScenario(session, m_listScenarios[static_cast<size_t>(nRow)], result.nPass);
    return true;
}

void CScenarioDlg::OpenFailure(int nRow)
{
    // Declared before dlg and therefore destroyed after it: the destructor of CSimulatorDlg still
    // calls the session.
    CSimSession session;
    std::string strError;
    if (!ReplayFailure(nRow, session, &strError)) {
        // An empty message means the row has nothing to replay, such as a passed one, and the
        // double-click is ignored.
        if (!strError.empty())
            MessageBox(strError, TR("测试场景"), MB_ICONWARNING);
        return;
    }
    const ScenarioResult& result = m_listResults[static_cast<size_t>(nRow)];
    CSimulatorDlg dlg(session, m_store, m_table, this);
    dlg.MarkPass(static_cast<int>(result.nPass),
                 FormatText(TR("场景失败：第 %1 遍"), {std::to_string(result.nPass)}));
    dlg.DoModal();
}

void CScenarioDlg::OnOpenRow(NMHDR*, LRESULT* pResult)
{
    if (pResult)
        *pResult = 0;
    // Takes the first selected row, not the position in the notification.
    for (int i = 0; i < m_list.GetItemCount(); ++i)
        if (m_list.GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED) {
            OpenFailure(i);
            return;
        }
}

// Ends the run before the window closes, since it works on this object's scenarios.
void CScenarioDlg::OnCancel()
{
    KillTimer(kPollTimer);
    if (m_pRun)
        m_pRun->Cancel();
    m_pRun.reset();
    CDialog::OnCancel();
}

void CScenarioDlg::OnSize(UINT, int cx, int cy)
{
    Default();
    CRect margin(7, 7, 7, 26);
    MapDialogRect(&margin);
    if (CWnd* pList = GetDlgItem(IDC_SCN_LIST))
        pList->MoveWindow(margin.left, margin.top, cx - margin.left - margin.right,
                          cy - margin.top - margin.bottom, TRUE);
    // The status takes the room up to the buttons, on two lines when it
    // needs them: a changed file's note and an error's place are long.
    const std::pair<int, int> below[] = {{IDC_SCN_STATUS, -1}, {IDC_SCN_RERUN, 117}, {IDCANCEL, 57}};
    // Where the status must end, measured from the right edge: 6 dialog units short of the rerun
    // button, which starts at 117.
    CRect rerun(117 + 6, 0, 0, 0);
    MapDialogRect(&rerun);
    for (const auto& [nId, nFromRight] : below) {
        CWnd* pControl = GetDlgItem(nId);
        if (!pControl)
            continue;
        CRect rect;
        pControl->GetWindowRect(&rect);
        ScreenToClient(&rect);
        CRect offset(nFromRight, 0, 0, 0);
        MapDialogRect(&offset);
        // A negative nFromRight marks the control that keeps its left edge and stretches; the
        // others keep their width and move with the right edge. At 2 pixels a unit and a client
        // width of 800, the rerun button starts at 800 - 234 = 566 and the status ends at 800 -
        // 246 = 554.
        const int nLeft = nFromRight < 0 ? rect.left : cx - offset.left;
        const int nWidth = nFromRight < 0 ? std::max(10, cx - rerun.left - nLeft) : rect.Width();
        const int nTop = cy - margin.bottom + (margin.bottom - rect.Height()) / 2;
        pControl->MoveWindow(nLeft, nTop, nWidth, rect.Height(), TRUE);
    }
}
