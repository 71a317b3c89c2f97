#pragma once

// The windows' backup, comparison and restore: the link work on a thread of
// its own, so that a window never waits on the drive, and what the windows
// show of it. A window starts a job, asks now and then how far it is, and
// takes the outcome once it is over; Cancel ends the request in flight at
// once. Dropping the job cancels it and waits only for that.

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "link/ModbusClient.h"
#include "online/Snapshot.h"

enum SnapshotJobState {
    SNAPJOB_IDLE,
    SNAPJOB_RUNNING,
    SNAPJOB_DONE,
    SNAPJOB_FAILED,  // the link failed before anything was complete (strError)
    SNAPJOB_CANCELLED,
};

struct SnapshotJobView {
    SnapshotJobState nState = SNAPJOB_IDLE;
    size_t nDone = 0, nTotal = 0;  // registers read, or steps written
    std::string strError;
};

// Called on the job's thread after each write of a restore, whatever the
// window does meanwhile (it may have gone): the record of writes.
using RestoreRecordSink = std::function<void(const RestoreStep& step)>;

class CSnapshotJob {
public:
    CSnapshotJob();
    ~CSnapshotJob();
    CSnapshotJob(const CSnapshotJob&) = delete;
    CSnapshotJob& operator=(const CSnapshotJob&) = delete;

    // Reads the drive's values of the entries (a backup, or the drive's side
    // of a comparison). False when a job is still running.
    bool StartRead(const LinkSettings& link, const OnlineOptions& options,
                   std::vector<SnapshotEntry> entries);
    // Reads the drive's values of the targets, then writes those that differ
    // and reads each back, as `tavrin restore` does.
    bool StartRestore(const LinkSettings& link, const OnlineOptions& options,
                      std::vector<SnapshotEntry> targets, RestoreRecordSink record);
    void Cancel();
    SnapshotJobView GetView() const;
    bool IsRunning() const { return GetView().nState == SNAPJOB_RUNNING; }

    // Once it is over: the entries read (refused ones marked), or the
    // restore's steps (those not tried RESTORE_PENDING).
    const std::vector<SnapshotEntry>& GetEntries() const;
    const std::vector<RestoreStep>& GetSteps() const;

    struct Shared;

private:
    bool Begin();
    std::shared_ptr<Shared> m_pShared;
    std::thread m_thread;
};

// What the comparison window shows and restores: the snapshot against the
// drive, one row per register that differs, each with a check mark, and
// after a restore its outcome.
struct SnapshotCompareRow {
    SnapshotDifference difference;
    std::string strDrive, strSnapshot;  // "—", "拒绝" or the value
    bool bRestorable = false;           // the snapshot holds a value for it
    bool bChecked = false;
    std::string strResult;  // after a restore: "已恢复", "读回 5", "被拒绝", "未写入"
};

class CSnapshotCompare {
public:
    void SetSnapshot(Snapshot snapshot) { m_snapshot = std::move(snapshot); }
    const Snapshot& GetSnapshot() const { return m_snapshot; }
    // The drive's values of the snapshot's registers; the rows anew, checked
    // as bCheck says (only the ones that can be restored).
    void SetDrive(const std::vector<SnapshotEntry>& drive, bool bCheck);
    const std::vector<SnapshotCompareRow>& GetRows() const { return m_listRows; }
    void SetChecked(size_t nRow, bool bChecked);
    size_t GetCheckedCount() const;
    // The snapshot's entries of the checked rows, by address.
    std::vector<SnapshotEntry> GetCheckedTargets() const;
    // A restore's steps into the rows' results; the text that stays on
    // screen, and one message per value that did not stick (at most
    // nMaxMessages, the last saying how many more there are).
    void ApplyRestore(const std::vector<RestoreStep>& steps, bool bCancelled, std::string* pSummary,
                      std::vector<std::string>* pMessages, size_t nMaxMessages = 10);

private:
    Snapshot m_snapshot;
    std::vector<SnapshotCompareRow> m_listRows;
};

// "tcp://127.0.0.1:1502 站号 1": the drive a question names.
std::string DescribeDrive(const LinkSettings& link);
// The record's word for a step's outcome: "ok", "not-stuck", "refused", "lost".
const char* RestoreResultKey(RestoreResult nResult);
