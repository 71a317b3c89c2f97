#include "ui/RecoveryDlg.h"

#include "ui/res/Resource.h"

CRecoveryDlg::CRecoveryDlg(CWnd* pParent) : CDialog(IDD_RECOVERY, pParent) {}

BEGIN_MESSAGE_MAP(CRecoveryDlg, CDialog)
    ON_BN_CLICKED(IDC_RECOVERY_DISCARD, OnDiscard)
END_MESSAGE_MAP()

BOOL CRecoveryDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (CWnd* pText = GetDlgItem(IDC_RECOVERY_TEXT))
        pText->SetWindowText(m_strText);
    return TRUE;
}

void CRecoveryDlg::OnDiscard() { EndDialog(IDC_RECOVERY_DISCARD); }
