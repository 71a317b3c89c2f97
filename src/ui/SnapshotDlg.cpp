/*
 * Runs the backup, comparison and restore of drive registers as background jobs that a window
 * timer polls. A dialog starts its CSnapshotJob, and each tick copies the job's view to the
 * progress bar and status line until the state is no longer SNAPJOB_RUNNING; only then are the
 * job's entries or steps fetched. A finished comparison feeds m_compare, whose checked rows become
 * the targets of a restore, and the steps of that restore go back into m_compare. The log sink is
 * shared between the job's thread and the window, so its failure text sits behind a mutex.
 */
#include "ui/SnapshotDlg.h"

#include <QProgressBar>
#include <QWidget>

#include <algorithm>
#include <mutex>

#include "files/FileIO.h"
#include "files/WriteLog.h"
#include "model/Translate.h"
#include "registers/RegisterValue.h"
#include "ui/LabelAccessKeys.h"
#include "ui/res/Resource.h"

namespace {

constexpr UINT_PTR kJobTimer = 1;
constexpr UINT kJobTimerMs = 50;

// The values are the list's column indices, so their order must match the InsertColumn calls in
// CSnapshotCompareDlg::OnInitDialog.
enum { SNAP_COL_REGISTER, SNAP_COL_DRIVE, SNAP_COL_SNAPSHOT, SNAP_COL_RESULT };

// A progress bar in the place the template keeps for it.
QProgressBar* PlaceProgressBar(CDialog& dlg)
{
    // Without the placeholder or its widget the dialog works on with no bar: ShowProgress accepts
    // the null returned here.
    CWnd* pPlace = dlg.GetDlgItem(IDC_SNAP_PROGRESS);
    if (!pPlace || !pPlace->GetWidget() || !dlg.GetWidget())
        return nullptr;
    QWidget* pPlaceWidget = pPlace->GetWidget();
    // The bar becomes a sibling of the placeholder, so the geometry can be copied as it stands.
    // Its Qt parent deletes it, which is why the dialogs hold a plain pointer.
    auto* pBar = new QProgressBar(pPlaceWidget->parentWidget());
    pBar->setGeometry(pPlaceWidget->geometry());
    // Qt shows a busy indicator when minimum and maximum are both 0, so the range starts as 0 to
    // 1. ShowProgress keeps the maximum at 1 or more for the same reason.
    pBar->setRange(0, 1);
    pBar->setValue(0);
    pPlaceWidget->hide();
    pBar->show();
    return pBar;
}

void ShowProgress(QProgressBar* pBar, const SnapshotJobView& view)
{
    if (!pBar)
        return;
    // QProgressBar counts in int, so the size_t total is capped at 1u << 30 before the cast.
    const int nTotal = static_cast<int>(std::min<size_t>(view.nTotal, 1u << 30));
    pBar->setRange(0, std::max(1, nTotal));
    pBar->setValue(static_cast<int>(std::min(view.nDone, view.nTotal)));
}

void SetItemText(CDialog& dlg, int nId, const std::string& strText)
{
    // The timer comes here every 50 ms; comparing first leaves an unchanged label alone instead of
    // setting it again on each tick.
    if (CWnd* p = dlg.GetDlgItem(nId))
        if (p->GetWindowText() != strText)
            p->SetWindowText(strText);
}

void Enable(CDialog& dlg, int nId, bool bEnable)
{
    if (CWnd* p = dlg.GetDlgItem(nId))
        p->EnableWindow(bEnable);
}

std::string CountText(size_t n) { return std::to_string(n); }

}  // namespace

// Both returned functions share one Failure through a shared_ptr, so the sink can be copied and
// outlive this call; the connection, unit and source are captured as values for the same reason.
// fnFirstFailure returns an empty string as long as no append has failed.
SnapshotRecordSink MakeWriteLogSink(const LinkSettings& link, const char* pszSource)
{
    struct Failure {
        std::mutex mutex;
        std::string strFirst;
    };
    auto pFailure = std::make_shared<Failure>();
    SnapshotRecordSink sink;
    const std::string strConnection = FormatConnectionAddress(link.address);
    const int nUnit = link.nUnit;
    const std::string strSource = pszSource;
    sink.fnRecord = [pFailure, strConnection, nUnit, strSource](const RestoreStep& step) {
        const ScalarType type = step.target.view.type;
        WriteRecord record;
        record.strConnection = strConnection;
        record.nUnit = nUnit;
        record.strRegister = step.target.strRef;
        // A value the step does not have is logged as empty text, so it stays distinct from a
        // register that really read 0. The same holds for the read-back below.
        record.strBefore = step.bBefore ? FormatRegisterBits(type, step.nBefore) : std::string();
        record.strWritten = FormatRegisterBits(type, step.target.nBits);
        record.strReadBack = step.bReadBack ? FormatRegisterBits(type, step.nReadBack) : std::string();
        record.strResult = RestoreResultKey(step.nResult);
        record.strSource = strSource;
        std::string error;
        // A failed append does not stop the restore; its error is only remembered. If steps 3 and
        // 4 both fail to be logged, the text of step 3 is kept.
        if (!AppendWriteRecord(GetWriteLogPath(), record, &error)) {
            std::lock_guard<std::mutex> lock(pFailure->mutex);
            if (pFailure->strFirst.empty())
                pFailure->strFirst = error;
        }
    };
    sink.fnFirstFailure = [pFailure] {
        std::lock_guard<std::mutex> lock(pFailure->mutex);
        return pFailure->strFirst;
    };
    return sink;
}

// ------------------------------------------------------------ 备份参数

CBackupDlg::CBackupDlg(const OnlineSettings& settings, Snapshot snapshot, std::string strPath, CWnd* pParent)
    : CDialog(IDD_SNAPSHOT_BACKUP, pParent),
      m_settings(settings),
      m_snapshot(std::move(snapshot)),
      m_strPath(std::move(strPath))
{
}

CBackupDlg::~CBackupDlg() = default;

BEGIN_MESSAGE_MAP(CBackupDlg, CDialog)
    ON_WM_TIMER()
    ON_BN_CLICKED(IDC_SNAP_STOP, OnStop)
END_MESSAGE_MAP()

BOOL CBackupDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetItemText(*this, IDC_SNAP_SOURCE,
                FormatText(TR("从 %1 备份到“%2”"), {DescribeDrive(m_settings.link), GetFileName(m_strPath)}));
    SetItemText(*this, IDC_SNAP_STATUS,
                FormatText(TRN("正在读取 %1 个寄存器…", static_cast<long long>(m_snapshot.entries.size())),
                           {CountText(m_snapshot.entries.size())}));
    m_pProgress = PlaceProgressBar(*this);
    m_job.StartRead(m_settings.link, m_settings.options, m_snapshot.entries);
    SetTimer(kJobTimer, kJobTimerMs);
    return TRUE;
}

// Leaves the timer running, so a later tick picks up the job's end state and Finish reports it in
// the window.
void CBackupDlg::OnStop() { m_job.Cancel(); }

void CBackupDlg::OnCancel()
{
    // Closing ends the reading at once; nothing is written then.
    m_job.Cancel();
    // Finish is reached only from the timer, so stopping it here keeps the file from being written
    // while the window closes.
    KillTimer(kJobTimer);
    CDialog::OnCancel();
}

void CBackupDlg::OnTimer(UINT_PTR nIDEvent)
{
    // A tick that still arrives after the end must not run Finish, and with it the file write, a
    // second time.
    if (nIDEvent != kJobTimer || m_bFinished)
        return;
    const SnapshotJobView view = m_job.GetView();
    ShowProgress(m_pProgress, view);
    if (view.nState == SNAPJOB_RUNNING) {
        SetItemText(
            *this, IDC_SNAP_STATUS,
            FormatText(TR("正在读取寄存器 %1/%2 …"), {CountText(view.nDone), CountText(view.nTotal)}));
        return;
    }
    // The timer is stopped and the flag set before Finish, because a message box there runs its
    // own event loop in which more ticks could arrive.
    KillTimer(kJobTimer);
    m_bFinished = true;
    Finish(view);
}

// Turns the job's end state into an outcome. A cancelled or failed job returns before the file is
// touched; otherwise the entries get their header and are written.
void CBackupDlg::Finish(const SnapshotJobView& view)
{
    Enable(*this, IDC_SNAP_STOP, false);
    // The stop button has just been disabled, so the focus moves to the close button and the
    // keyboard stays usable.
    if (CWnd* pClose = GetDlgItem(IDCANCEL))
        pClose->SetFocus();
    if (view.nState == SNAPJOB_CANCELLED) {
        SetItemText(*this, IDC_SNAP_STATUS, TR("已取消，没有写入快照。"));
        return;
    }
    if (view.nState == SNAPJOB_FAILED) {
        SetItemText(*this, IDC_SNAP_STATUS, TR("备份失败，没有写入快照：") + view.strError);
        return;
    }
    // Until here m_snapshot holds the list of registers to read; now the entries with their values
    // take its place.
    m_snapshot.entries = m_job.GetEntries();
    SnapshotInfo& info = m_snapshot.info;
    // The header is filled in after the read, so strTime is when the reading was seen to end, not
    // when it began.
    info.strTime = FormatUtcNow();
    info.strConnection = FormatConnectionAddress(m_settings.link.address);
    info.nUnit = m_settings.link.nUnit;
    info.wordOrder = m_settings.options.wordOrder;
    const std::string text = FormatSnapshot(m_snapshot);
    std::string error;
    if (!WriteFileAtomic(m_strPath, text.data(), text.size(), &error)) {
        const std::string strMessage =
            FormatText(TR("无法写入快照“%1”：%2"), {GetFileName(m_strPath), error});
        SetItemText(*this, IDC_SNAP_STATUS, strMessage);
        MessageBox(strMessage, TR("备份参数"), MB_ICONWARNING);
        return;
    }
    // Refused entries stay in the snapshot but are counted apart, so the first line reports only
    // the values read. With 120 entries and 5 refused it says 115, and a second line names the 5.
    const size_t nRefused =
        static_cast<size_t>(std::count_if(m_snapshot.entries.begin(), m_snapshot.entries.end(),
                                          [](const SnapshotEntry& e) { return e.bRefused; }));
    std::string status = FormatText(
        TRN("已备份 %1 个寄存器到“%2”。", static_cast<long long>(m_snapshot.entries.size() - nRefused)),
        {CountText(m_snapshot.entries.size() - nRefused), GetFileName(m_strPath)});
    if (nRefused > 0)
        status += FormatText(TRN("\n驱动器拒绝读取 %1 个寄存器，已在快照中记为注释，恢复时跳过。",
                                 static_cast<long long>(nRefused)),
                             {CountText(nRefused)});
    SetItemText(*this, IDC_SNAP_STATUS, status);
}

// ------------------------------------------------------------ 与快照比较

CSnapshotCompareDlg::CSnapshotCompareDlg(const OnlineSettings& settings, Snapshot snapshot,
                                         std::string strSnapshotName, bool bCheckAll, SnapshotRecordSink sink,
                                         CWnd* pParent)
    : CDialog(IDD_SNAPSHOT_COMPARE, pParent),
      m_settings(settings),
      m_strSnapshotName(std::move(strSnapshotName)),
      m_bCheckAll(bCheckAll),
      m_sink(std::move(sink))
{
    // Set before the window opens, since OnInitDialog counts these entries and StartCompare reads
    // them from the drive.
    m_compare.SetSnapshot(std::move(snapshot));
}

CSnapshotCompareDlg::~CSnapshotCompareDlg() = default;

BEGIN_MESSAGE_MAP(CSnapshotCompareDlg, CDialog)
    ON_WM_TIMER()
    ON_BN_CLICKED(IDC_SNAP_RESTORE, OnRestore)
    ON_BN_CLICKED(IDC_SNAP_RECOMPARE, OnRecompare)
    ON_BN_CLICKED(IDC_SNAP_STOP, OnStop)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_SNAP_LIST, OnItemChanged)
END_MESSAGE_MAP()

void CSnapshotCompareDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // Attaches m_list to the control. CDialog::OnInitDialog runs this exchange, so the list can be
    // used only after that call.
    DDX_Control(pDX, IDC_SNAP_LIST, m_list);
}

BOOL CSnapshotCompareDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // One dialog serves both commands. The flag changes the title here and is handed to SetDrive
    // once the drive has been read.
    if (m_bCheckAll)
        SetWindowText(TR("从快照恢复"));
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
    m_list.InsertColumn(SNAP_COL_REGISTER, TR("寄存器"), LVCFMT_LEFT, 240);
    m_list.InsertColumn(SNAP_COL_DRIVE, TR("驱动器"), LVCFMT_RIGHT, 100);
    m_list.InsertColumn(SNAP_COL_SNAPSHOT, TR("快照"), LVCFMT_RIGHT, 100);
    m_list.InsertColumn(SNAP_COL_RESULT, TR("结果"), LVCFMT_LEFT, 120);
    // On the last column this value takes up the remaining width of the list, in place of the 120
    // given above.
    m_list.SetColumnWidth(SNAP_COL_RESULT, LVSCW_AUTOSIZE_USEHEADER);
    static const LabelAccessKey kKeys[] = {
        {N_("不同的寄存器（勾选的可恢复为快照中的值）(&G):"),
         N_("不同的寄存器（勾选的可恢复为快照中的值）(&G):"), IDC_SNAP_LIST},
    };
    SetLabelAccessKeys(*this, kKeys);
    SetItemText(*this, IDC_SNAP_SOURCE,
                FormatText(TRN("驱动器 %1 与快照“%2”（%3 个寄存器）",
                               static_cast<long long>(m_compare.GetSnapshot().entries.size())),
                           {DescribeDrive(m_settings.link), m_strSnapshotName,
                            CountText(m_compare.GetSnapshot().entries.size())}));
    m_pProgress = PlaceProgressBar(*this);
    StartCompare();
    return TRUE;
}

void CSnapshotCompareDlg::StartCompare()
{
    // Set before ShowButtons, which derives the controls from it, and before the first tick, since
    // OnTimer ignores ticks under WORK_NONE.
    m_nWork = WORK_COMPARE;
    SetItemText(*this, IDC_SNAP_STATUS, TR("正在读取驱动器…"));
    // All entries of the snapshot are read again, not just the rows shown, so a repeated
    // comparison also finds registers that have come to differ since.
    m_job.StartRead(m_settings.link, m_settings.options, m_compare.GetSnapshot().entries);
    ShowButtons();
    SetTimer(kJobTimer, kJobTimerMs);
}

// Derives the controls from m_nWork and the number of checked rows, so it must run after either
// changes. The list is locked during work to keep the check marks in step with the targets already
// given to the job.
void CSnapshotCompareDlg::ShowButtons()
{
    const bool bWorking = m_nWork != WORK_NONE;
    Enable(*this, IDC_SNAP_STOP, bWorking);
    Enable(*this, IDC_SNAP_RECOMPARE, !bWorking);
    Enable(*this, IDC_SNAP_RESTORE, !bWorking && m_compare.GetCheckedCount() > 0);
    Enable(*this, IDC_SNAP_LIST, !bWorking);
}

void CSnapshotCompareDlg::FillRows()
{
    // Filling the list and setting its boxes raises LVN_ITEMCHANGED. Without this flag
    // OnItemChanged would take those for clicks and change m_compare while its rows are being read
    // here.
    m_bFilling = true;
    const std::vector<SnapshotCompareRow>& rows = m_compare.GetRows();
    m_list.DeleteAllItems();
    // List row i is row i of m_compare; OnItemChanged relies on this when it passes the clicked
    // index on.
    if (!rows.empty())
        m_list.InsertItems(0, static_cast<int>(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        const int nRow = static_cast<int>(i);
        const SnapshotDifference& d = rows[i].difference;
        std::string name = d.strRef;
        // A reference that already contains ":0x" shows its address, so only the others get it
        // appended: wAddress 256 adds " (0x0100)".
        if (name.find(":0x") == std::string::npos) {
            char sz[16];
            std::snprintf(sz, sizeof(sz), " (0x%04X)", d.view.wAddress);
            name += sz;
        }
        m_list.SetItemText(nRow, SNAP_COL_REGISTER, name);
        m_list.SetItemText(nRow, SNAP_COL_DRIVE, rows[i].strDrive);
        m_list.SetItemText(nRow, SNAP_COL_SNAPSHOT, rows[i].strSnapshot);
        m_list.SetItemText(nRow, SNAP_COL_RESULT,
                           rows[i].bRestorable ? rows[i].strResult : std::string(TR("快照中没有值")));
        m_list.SetCheck(nRow, rows[i].bChecked);
    }
    m_bFilling = false;
}

void CSnapshotCompareDlg::OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    if (pResult)
        *pResult = 0;
    if (m_bFilling)
        return;
    const auto* pInfo = reinterpret_cast<const NMLISTVIEW*>(pNMHDR);
    // Selection and focus changes arrive here too, with no state image bits set. Let through, they
    // would be read as clearing the check mark.
    if (!(pInfo->uChanged & LVIF_STATE) || (pInfo->uNewState & LVIS_STATEIMAGEMASK) == 0 || pInfo->iItem < 0)
        return;
    const size_t nRow = static_cast<size_t>(pInfo->iItem);
    // State image 2 is the checked box and 1 the empty one.
    m_compare.SetChecked(nRow, (pInfo->uNewState & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2));
    // A register the snapshot holds no value of cannot be checked.
    if (nRow < m_compare.GetRows().size() && !m_compare.GetRows()[nRow].bChecked &&
        m_list.GetCheck(pInfo->iItem)) {
        // SetCheck raises the same notification again; the flag keeps it from re-entering this
        // handler.
        m_bFilling = true;
        m_list.SetCheck(pInfo->iItem, FALSE);
        m_bFilling = false;
    }
    ShowButtons();
}

void CSnapshotCompareDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kJobTimer || m_nWork == WORK_NONE)
        return;
    const SnapshotJobView view = m_job.GetView();
    ShowProgress(m_pProgress, view);
    if (view.nState == SNAPJOB_RUNNING) {
        SetItemText(*this, IDC_SNAP_STATUS,
                    (m_nWork == WORK_COMPARE ? TR("正在读取驱动器 ") : TR("正在恢复 ")) +
                        CountText(view.nDone) + "/" + CountText(view.nTotal) + " …");
        return;
    }
    KillTimer(kJobTimer);
    // The kind of work is copied and then cleared, so ticks that arrive during a message box are
    // ignored and the ShowButtons call at the end unlocks the controls.
    const Work nWork = m_nWork;
    m_nWork = WORK_NONE;
    if (nWork == WORK_COMPARE)
        FinishCompare(view);
    else
        FinishRestore(view);
    ShowButtons();
}

// A cancelled or failed read leaves the rows of the previous comparison in place, since SetDrive
// and FillRows come after both returns.
void CSnapshotCompareDlg::FinishCompare(const SnapshotJobView& view)
{
    if (view.nState == SNAPJOB_CANCELLED) {
        SetItemText(*this, IDC_SNAP_STATUS, TR("已取消比较。"));
        return;
    }
    if (view.nState == SNAPJOB_FAILED) {
        SetItemText(*this, IDC_SNAP_STATUS, TR("无法比较：") + view.strError);
        return;
    }
    m_compare.SetDrive(m_job.GetEntries(), m_bCheckAll);
    FillRows();
    const size_t nRows = m_compare.GetRows().size();
    SetItemText(*this, IDC_SNAP_STATUS,
                nRows == 0
                    ? TR("驱动器与快照相同。")
                    : FormatText(TRN("驱动器与快照有 %1 个寄存器不同。", static_cast<long long>(nRows)),
                                 {CountText(nRows)}));
}

// A failed job leaves the table as it was. A cancelled one goes on to ApplyRestore, because steps
// taken before the stop must still show their results.
void CSnapshotCompareDlg::FinishRestore(const SnapshotJobView& view)
{
    if (view.nState == SNAPJOB_FAILED) {
        SetItemText(*this, IDC_SNAP_STATUS, TR("恢复失败，没有写入任何寄存器：") + view.strError);
        MessageBox(TR("恢复失败，没有写入任何寄存器：") + view.strError, TR("从快照恢复"), MB_ICONWARNING);
        return;
    }
    std::string summary;
    std::vector<std::string> messages;
    m_compare.ApplyRestore(m_job.GetSteps(), view.nState == SNAPJOB_CANCELLED, &summary, &messages);
    // The table and the status are brought up to date first, so the outcome is already visible
    // behind the message boxes.
    FillRows();
    SetItemText(*this, IDC_SNAP_STATUS, summary);
    for (const std::string& message : messages) MessageBox(message, TR("从快照恢复"), MB_ICONWARNING);
    // Asked once the job has ended, so that a failure to log its last step is included too.
    const std::string unrecorded = m_sink.fnFirstFailure ? m_sink.fnFirstFailure() : std::string();
    if (!unrecorded.empty())
        MessageBox(TR("写入已发给驱动器，但没有记入写入记录：\n\n") + unrecorded, TR("写入记录"),
                   MB_ICONWARNING);
}

void CSnapshotCompareDlg::OnRestore()
{
    // This method is public and can be called while its button is disabled, so it checks for work
    // under way, and below for an empty selection, by itself.
    if (m_nWork != WORK_NONE)
        return;
    // Taken once, before the question: the number the user confirms is the number of registers
    // handed to the job.
    const std::vector<SnapshotEntry> targets = m_compare.GetCheckedTargets();
    if (targets.empty()) {
        MessageBox(TR("没有勾选要恢复的寄存器。"), TR("从快照恢复"), MB_ICONINFORMATION);
        return;
    }
    const std::string question =
        FormatText(TRN("向驱动器 %1 写入 %2 个寄存器，恢复为快照“%3”中的值？\n\n写入运行中的驱动器无法撤销。",
                       static_cast<long long>(targets.size())),
                   {DescribeDrive(m_settings.link), CountText(targets.size()), m_strSnapshotName});
    if (MessageBox(question, TR("从快照恢复"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    m_nWork = WORK_RESTORE;
    SetItemText(*this, IDC_SNAP_STATUS, TR("正在恢复…"));
    m_job.StartRestore(m_settings.link, m_settings.options, targets, m_sink.fnRecord);
    ShowButtons();
    SetTimer(kJobTimer, kJobTimerMs);
}

void CSnapshotCompareDlg::OnRecompare()
{
    // Comparison and restore share the single m_job, so a new comparison must wait until the work
    // in hand has ended.
    if (m_nWork == WORK_NONE)
        StartCompare();
}

// The timer runs on, so after a stopped restore OnTimer still shows what the finished steps did.
void CSnapshotCompareDlg::OnStop() { m_job.Cancel(); }

void CSnapshotCompareDlg::OnCancel()
{
    // Closing ends the work in flight at once; what was written is recorded.
    m_job.Cancel();
    // Keeps a late tick from reaching FinishRestore, which would open message boxes over a closing
    // window.
    KillTimer(kJobTimer);
    CDialog::OnCancel();
}
