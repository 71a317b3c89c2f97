#pragma once

#include <string>
#include <vector>

#include "files/WriteLog.h"
#include "ui/toolkit/Controls.h"
#include "ui/toolkit/Dialog.h"

// 写入记录: every write Tavrin made to a drive, newest first, as the record
// file (writes.log) holds it; 刷新 reads it again.
class CWriteLogDlg : public CDialog {
public:
    explicit CWriteLogDlg(std::string strPath, CWnd* pParent = nullptr);

    CListCtrl m_list;
    const std::vector<WriteRecord>& GetRecords() const { return m_listRecords; }

    void OnRefresh();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    DECLARE_MESSAGE_MAP()

private:
    std::string m_strPath;
    std::vector<WriteRecord> m_listRecords;
};
