/*
 * Runs a backup read or a restore on a worker thread, and turns the comparison of a snapshot with
 * a drive into rows with check marks and outcomes. A start call resets the shared state, launches
 * the worker and returns; the worker connects, reads, for a restore also plans and writes, and
 * stores its result before it sets the final state. Callers poll the view and take the result only
 * after the state has left running. The comparison part has no thread or lock: its checked targets
 * feed a restore, whose steps then come back into the rows.
 */
#include "online/SnapshotJob.h"

#include <algorithm>
#include <mutex>

#include "model/Translate.h"
#include "registers/RegisterValue.h"

// What the worker and the owning object both touch. The mutex guards the view and the storing of
// results; cancel is used without it.
struct CSnapshotJob::Shared {
    CLinkCancel cancel;
    mutable std::mutex mutex;
    SnapshotJobView view;
    std::vector<SnapshotEntry> entries;
    std::vector<RestoreStep> steps;
};

namespace {

// The progress callback of the snapshot core: counts, and stops when cancelled.
SnapshotProgress ProgressOf(CSnapshotJob::Shared& shared)
{
    // Holds a reference, so it must not outlive shared. Returning false is what makes the read or
    // the restore stop between requests.
    return [&shared](size_t nDone, size_t nTotal) {
        std::lock_guard<std::mutex> lock(shared.mutex);
        shared.view.nDone = nDone;
        shared.view.nTotal = nTotal;
        return !shared.cancel.IsCancelled();
    };
}

// The worker's last act on the shared state, so results must be stored before it. A failure that
// arrives after a cancel is shown as cancelled, since the cancel itself can break the request; a
// job that got done stays done even if the cancel came late.
void Finish(CSnapshotJob::Shared& shared, SnapshotJobState nState, const std::string& strError)
{
    std::lock_guard<std::mutex> lock(shared.mutex);
    shared.view.nState = shared.cancel.IsCancelled() && nState != SNAPJOB_DONE ? SNAPJOB_CANCELLED : nState;
    shared.view.strError = strError;
}

// Connects and reads; false after Finish when it did not complete.
bool ReadAll(CSnapshotJob::Shared& shared, CModbusClient& client, const LinkSettings& link,
             const OnlineOptions& options, std::vector<SnapshotEntry>& entries)
{
    LinkError error;
    if (!client.Connect(link, error)) {
        Finish(shared, SNAPJOB_FAILED, error.strMessage);
        return false;
    }
    switch (ReadSnapshotValues(client, options, entries, error, ProgressOf(shared))) {
    case SNAPSHOT_READ_DONE: return true;
    case SNAPSHOT_READ_CANCELLED: Finish(shared, SNAPJOB_CANCELLED, std::string()); return false;
    case SNAPSHOT_READ_FAILED: break;
    }
    Finish(shared, SNAPJOB_FAILED, FormatText(TR("读取驱动器失败：%1"), {error.strMessage}));
    return false;
}

}  // namespace

CSnapshotJob::CSnapshotJob() : m_pShared(std::make_shared<Shared>()) {}

CSnapshotJob::~CSnapshotJob()
{
    // Cancel has to come before the join, or the join would wait for the whole job. The join must
    // happen because the worker uses a plain pointer to the shared state, and destroying a
    // joinable std::thread ends the program.
    Cancel();
    if (m_thread.joinable())
        m_thread.join();
}

bool CSnapshotJob::Begin()
{
    // Asked before the lock below is taken: IsRunning locks the same mutex, which is not
    // recursive.
    if (IsRunning())
        return false;
    // A worker that has finished is still joinable, and assigning a new thread over it would end
    // the program.
    if (m_thread.joinable())
        m_thread.join();
    // Clears the cancel of an earlier job, which would otherwise stop the new one at its first
    // progress call.
    m_pShared->cancel.Reset();
    std::lock_guard<std::mutex> lock(m_pShared->mutex);
    m_pShared->view = SnapshotJobView();
    // Set before the thread exists, so a caller that polls right after the start never sees idle.
    m_pShared->view.nState = SNAPJOB_RUNNING;
    m_pShared->entries.clear();
    m_pShared->steps.clear();
    return true;
}

bool CSnapshotJob::StartRead(const LinkSettings& link, const OnlineOptions& options,
                             std::vector<SnapshotEntry> entries)
{
    if (!Begin())
        return false;
    m_pShared->view.nTotal = entries.size();
    Shared* pShared = m_pShared.get();
    m_thread = std::thread([pShared, link, options, entries = std::move(entries)]() mutable {
        CModbusClient client;
        client.SetCancel(&pShared->cancel);
        if (!ReadAll(*pShared, client, link, options, entries))
            return;
        {
            // Stored only after a complete read; a failed or cancelled one leaves the shared list
            // empty.
            std::lock_guard<std::mutex> lock(pShared->mutex);
            pShared->entries = std::move(entries);
        }
        Finish(*pShared, SNAPJOB_DONE, std::string());
    });
    return true;
}

bool CSnapshotJob::StartRestore(const LinkSettings& link, const OnlineOptions& options,
                                std::vector<SnapshotEntry> targets, RestoreRecordSink record)
{
    if (!Begin())
        return false;
    m_pShared->view.nTotal = targets.size();
    Shared* pShared = m_pShared.get();
    m_thread = std::thread(
        [pShared, link, options, targets = std::move(targets), record = std::move(record)]() mutable {
            CModbusClient client;
            client.SetCancel(&pShared->cancel);
            // The copy names the same registers and receives the drive's values, while targets
            // keeps the values to write.
            std::vector<SnapshotEntry> drive = targets;
            if (!ReadAll(*pShared, client, link, options, drive))
                return;
            std::vector<RestoreStep> steps = PlanRestore(targets, drive);
            {
                std::lock_guard<std::mutex> lock(pShared->mutex);
                // The count starts again for the second phase: with 40 targets of which 3 differ,
                // the view goes to 40 of 40 and then from 0 to 3 of 3.
                pShared->view.nDone = 0;
                pShared->view.nTotal = steps.size();
                pShared->steps = steps;
            }
            const bool bWhole = RunRestore(client, options, steps, record, ProgressOf(*pShared));
            // A write ended by 取消 is one whose outcome is unknown, as a lost
            // connection's; the steps after it were not tried.
            {
                std::lock_guard<std::mutex> lock(pShared->mutex);
                pShared->steps = std::move(steps);
            }
            // A connection lost while writing still ends as done; the steps tell which registers
            // were not reached.
            Finish(*pShared, bWhole ? SNAPJOB_DONE : SNAPJOB_CANCELLED, std::string());
        });
    return true;
}

// Returns at once; the state stays running until the worker calls Finish.
void CSnapshotJob::Cancel() { m_pShared->cancel.Cancel(); }

SnapshotJobView CSnapshotJob::GetView() const
{
    std::lock_guard<std::mutex> lock(m_pShared->mutex);
    return m_pShared->view;
}

// Returns a reference without locking, so call it only once the job is over; the next start
// empties the list.
const std::vector<SnapshotEntry>& CSnapshotJob::GetEntries() const { return m_pShared->entries; }

const std::vector<RestoreStep>& CSnapshotJob::GetSteps() const { return m_pShared->steps; }

// ------------------------------------------------------------ the comparison

void CSnapshotCompare::SetDrive(const std::vector<SnapshotEntry>& drive, bool bCheck)
{
    m_listRows.clear();
    // The drive is side A here and the snapshot side B, so bInB below means that the snapshot
    // holds a value to restore.
    for (const SnapshotDifference& d : CompareSnapshots(drive, m_snapshot.entries)) {
        SnapshotCompareRow row;
        row.difference = d;
        row.strDrive = DescribeSide(drive, d.view);
        row.strSnapshot = DescribeSide(m_snapshot.entries, d.view);
        row.bRestorable = d.bInB;
        row.bChecked = bCheck && row.bRestorable;
        m_listRows.push_back(row);
    }
}

// A row number out of range is ignored, and a row that cannot be restored stays unchecked.
void CSnapshotCompare::SetChecked(size_t nRow, bool bChecked)
{
    if (nRow < m_listRows.size())
        m_listRows[nRow].bChecked = bChecked && m_listRows[nRow].bRestorable;
}

size_t CSnapshotCompare::GetCheckedCount() const
{
    return static_cast<size_t>(std::count_if(m_listRows.begin(), m_listRows.end(),
                                             [](const SnapshotCompareRow& row) { return row.bChecked; }));
}

std::vector<SnapshotEntry> CSnapshotCompare::GetCheckedTargets() const
{
    std::vector<SnapshotEntry> targets;
    for (const SnapshotCompareRow& row : m_listRows) {
        if (!row.bChecked)
            continue;
        const auto it = std::find_if(m_snapshot.entries.begin(), m_snapshot.entries.end(),
                                     [&](const SnapshotEntry& e) { return e.view == row.difference.view; });
        if (it != m_snapshot.entries.end() && !it->bRefused)
            targets.push_back(*it);
    }
    return targets;
}

// Unchecked rows keep the result they had. An empty step list without bCancelled is taken to mean
// that nothing differed, so a failed job, which leaves no steps either, must not be passed here.
void CSnapshotCompare::ApplyRestore(const std::vector<RestoreStep>& steps, bool bCancelled,
                                    std::string* pSummary, std::vector<std::string>* pMessages,
                                    size_t nMaxMessages)
{
    std::vector<std::string> messages;
    size_t nMore = 0;
    for (SnapshotCompareRow& row : m_listRows) {
        if (!row.bChecked)
            continue;
        const auto it = std::find_if(steps.begin(), steps.end(), [&](const RestoreStep& s) {
            return s.target.view == row.difference.view;
        });
        if (it == steps.end()) {
            // Equal by the time the restore read the drive: nothing to write.
            row.strResult = steps.empty() && bCancelled ? TR("未写入（已取消）") : TR("已相同");
            continue;
        }
        const ScalarType type = it->target.view.type;
        const std::string written = FormatRegisterBits(type, it->target.nBits);
        std::string message;
        switch (it->nResult) {
        case RESTORE_STUCK: row.strResult = TR("已恢复"); break;
        case RESTORE_NOT_STUCK:
            // Without a read-back the write was accepted but the value now in the drive is
            // unknown, so the reason is given in place of a value.
            if (it->bReadBack) {
                row.strResult = FormatText(TR("读回 %1"), {FormatRegisterBits(type, it->nReadBack)});
                message = FormatText(TR("%1 写入 %2，读回 %3：驱动器没有保留写入的值。"),
                                     {it->target.strRef, written, FormatRegisterBits(type, it->nReadBack)});
            } else {
                row.strResult = TR("读回失败");
                message = FormatText(TR("%1 写入 %2，%3。"), {it->target.strRef, written, it->strWhy});
            }
            break;
        case RESTORE_REFUSED:
            row.strResult = TR("被拒绝");
            message = FormatText(TR("%1 写入 %2 被拒绝：%3"), {it->target.strRef, written, it->strWhy});
            break;
        case RESTORE_NOT_REACHED:
            row.strResult = TR("未写入");
            message = it->strWhy.empty() ? FormatText(TR("%1 未写入：连接已中断"), {it->target.strRef})
                                         : FormatText(TR("%1 未写入：%2"), {it->target.strRef, it->strWhy});
            break;
        case RESTORE_PENDING: row.strResult = TR("未写入（已取消）"); break;
        }
        // Restored and pending rows have no message; only real failures count towards the limit.
        if (message.empty())
            continue;
        if (messages.size() < nMaxMessages)
            messages.push_back(message);
        else
            ++nMore;
    }
    // With 13 failures and a limit of 10, the first 10 messages are kept and the tenth gains a
    // note about 3 more. A limit of 0 keeps none, so there is nothing to append to.
    if (nMore > 0 && !messages.empty())
        messages.back() +=
            FormatText(TRN("\n\n另有 %1 个寄存器没有恢复，见窗口中的表。", static_cast<long long>(nMore)),
                       {std::to_string(nMore)});
    if (pMessages)
        *pMessages = std::move(messages);
    if (pSummary) {
        if (steps.empty())
            *pSummary =
                bCancelled ? TR("已取消，没有写入任何寄存器") : TR("驱动器与勾选的寄存器已相同，不需要写入");
        else
            *pSummary =
                bCancelled ? FormatText(TR("已取消。%1"), {DescribeRestore(steps)}) : DescribeRestore(steps);
    }
}

std::string DescribeDrive(const LinkSettings& link)
{
    return FormatText(TR("%1 站号 %2"), {FormatConnectionAddress(link.address), std::to_string(link.nUnit)});
}

// These words are not translated, so the record reads the same in every language. A pending step
// leaves the switch and gets the last return.
const char* RestoreResultKey(RestoreResult nResult)
{
    switch (nResult) {
    case RESTORE_STUCK: return "ok";
    case RESTORE_NOT_STUCK: return "not-stuck";
    case RESTORE_REFUSED: return "refused";
    case RESTORE_NOT_REACHED: return "lost";
    case RESTORE_PENDING: break;
    }
    return "pending";
}
