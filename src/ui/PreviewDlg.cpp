#include "ui/PreviewDlg.h"

#include "ui/res/Resource.h"

CPreviewDlg::CPreviewDlg(CWnd* pParent) : CDialog(IDD_PREVIEW, pParent) {}

BEGIN_MESSAGE_MAP(CPreviewDlg, CDialog)
    ON_WM_SIZE()
END_MESSAGE_MAP()

void CPreviewDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_CODE, m_strCode);
}

BOOL CPreviewDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ModifyStyle(0, WS_THICKFRAME, 0);
    // The base initialisation has already put the text in; a second copy of
    // a large program would only cost time.
    return TRUE;
}

void CPreviewDlg::OnSize(UINT, int cx, int cy)
{
    Default();
    if (CWnd* pEdit = GetDlgItem(IDC_CODE))
        pEdit->MoveWindow(10, 10, cx - 20, cy - 20, TRUE);
}
