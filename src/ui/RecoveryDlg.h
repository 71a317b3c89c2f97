#pragma once

#include <string>

#include "ui/toolkit/Dialog.h"

// Offers the unsaved work of a run that did not end cleanly: 恢复 ends with
// IDOK, 放弃 with IDC_RECOVERY_DISCARD. Closing it decides nothing (IDCANCEL):
// the work is offered again at the next start.
class CRecoveryDlg : public CDialog {
public:
    explicit CRecoveryDlg(CWnd* pParent = nullptr);

    std::string m_strText;

protected:
    BOOL OnInitDialog() override;
    void OnDiscard();
    DECLARE_MESSAGE_MAP()
};
