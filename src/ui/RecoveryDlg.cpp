#include "ui/RecoveryDlg.h"

#include "ui/res/Resource.h"

#include <cctype>
#include <string>

CRecoveryDlg::CRecoveryDlg(CWnd* pParent) : CDialog(IDD_RECOVERY, pParent) {}

BEGIN_MESSAGE_MAP(CRecoveryDlg, CDialog)
    ON_BN_CLICKED(IDC_RECOVERY_DISCARD, OnDiscard)
END_MESSAGE_MAP()

BOOL CRecoveryDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The date and time keep to one line: the space between them (a digit
    // on either side) does not break.
    std::string strText;
    for (size_t i = 0; i < m_strText.size(); ++i) {
        const bool bDigitsAround = i > 0 && i + 1 < m_strText.size() && m_strText[i] == ' ' &&
                                   std::isdigit(static_cast<unsigned char>(m_strText[i - 1])) &&
                                   std::isdigit(static_cast<unsigned char>(m_strText[i + 1]));
        strText += bDigitsAround ? std::string("\u00A0") : std::string(1, m_strText[i]);
    }
    if (CWnd* pText = GetDlgItem(IDC_RECOVERY_TEXT))
        pText->SetWindowText(strText);
    return TRUE;
}

void CRecoveryDlg::OnDiscard() { EndDialog(IDC_RECOVERY_DISCARD); }
