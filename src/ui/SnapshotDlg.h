#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "online/OnlineSession.h"
#include "online/SnapshotJob.h"
#include "ui/toolkit/Controls.h"
#include "ui/toolkit/Dialog.h"

class QProgressBar;

// Where the record of a window's restore goes: appends one step, on the
// job's thread; why the first failed append failed stays for the window.
struct SnapshotRecordSink {
    RestoreRecordSink fnRecord;
    std::function<std::string()> fnFirstFailure;
};
// Into the record of writes (writes.log), each line naming the source.
SnapshotRecordSink MakeWriteLogSink(const LinkSettings& link, const char* pszSource);

// 备份参数: reads the drive off the window's thread with progress and 取消,
// then writes the snapshot; the outcome stays in the window until 关闭.
class CBackupDlg : public CDialog {
public:
    // snapshot: its entries to read and its header (without the time and
    // the connection, filled in here); strPath: the file to write.
    CBackupDlg(const OnlineSettings& settings, Snapshot snapshot, std::string strPath,
               CWnd* pParent = nullptr);
    ~CBackupDlg() override;

    const CSnapshotJob& GetJob() const { return m_job; }

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void OnOK() override {}
    void OnStop();
    void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()

private:
    void Finish(const SnapshotJobView& view);

    OnlineSettings m_settings;
    Snapshot m_snapshot;
    std::string m_strPath;
    CSnapshotJob m_job;
    QProgressBar* m_pProgress = nullptr;
    bool m_bFinished = false;
};

// 与快照比较 / 从快照恢复: the registers where the drive and a snapshot
// differ, a check mark each; 恢复勾选的 writes the checked ones back after a
// question naming the drive, reads each back, and shows each outcome in the
// table, a box for each value that did not stick.
class CSnapshotCompareDlg : public CDialog {
public:
    CSnapshotCompareDlg(const OnlineSettings& settings, Snapshot snapshot, std::string strSnapshotName,
                        bool bCheckAll, SnapshotRecordSink sink, CWnd* pParent = nullptr);
    ~CSnapshotCompareDlg() override;

    CListCtrl m_list;
    const CSnapshotCompare& GetCompare() const { return m_compare; }
    // A read or a restore is under way, or its outcome not shown yet.
    bool IsWorking() const { return m_nWork != WORK_NONE; }

    void OnRestore();
    void OnRecompare();
    void OnStop();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void OnOK() override {}
    void OnTimer(UINT_PTR nIDEvent);
    void OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    enum Work { WORK_NONE, WORK_COMPARE, WORK_RESTORE };
    void StartCompare();
    void FillRows();
    void ShowButtons();
    void FinishCompare(const SnapshotJobView& view);
    void FinishRestore(const SnapshotJobView& view);

    OnlineSettings m_settings;
    CSnapshotCompare m_compare;
    std::string m_strSnapshotName;
    bool m_bCheckAll;
    SnapshotRecordSink m_sink;
    CSnapshotJob m_job;
    Work m_nWork = WORK_NONE;
    QProgressBar* m_pProgress = nullptr;
    bool m_bFilling = false;
};
