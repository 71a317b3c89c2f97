/*
 * Carries the typed text through three gates on OK: the transfer into the string members, the
 * parse into m_settings, then the optional start callback. A failure at one of them returns before
 * CDialog::OnOK, so the dialog stays open with the text as typed.
 */
#include "ui/SlaveDlg.h"

#include "model/Translate.h"
#include "ui/LabelAccessKeys.h"
#include "ui/res/Resource.h"
#include "vdrive/SessionSlave.h"

CSlaveDlg::CSlaveDlg(CWnd* pParent) : CDialog(IDD_SIM_SLAVE, pParent) {}

BOOL CSlaveDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    static const LabelAccessKey kKeys[] = {
        {N_("地址:"), N_("地址(&H):"), IDC_SLAVE_HOST},
        {N_("端口:"), N_("端口(&P):"), IDC_SLAVE_PORT},
        {N_("站号:"), N_("站号(&U):"), IDC_SLAVE_UNIT},
    };
    SetLabelAccessKeys(*this, kKeys);
    return TRUE;
}

void CSlaveDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_SLAVE_HOST, m_strHost);
    DDX_Text(pDX, IDC_SLAVE_PORT, m_strPort);
    DDX_Text(pDX, IDC_SLAVE_UNIT, m_strUnit);
}

void CSlaveDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    std::string error;
    if (!CSessionSlave::ReadSettings(m_strHost, m_strPort, m_strUnit, &m_settings, &error)) {
        MessageBox(error, TR("作为Modbus从站"), MB_OK | MB_ICONWARNING);
        return;
    }
    // The callback gets settings that have already passed ReadSettings. With none set, OK closes
    // on the parse alone and no server is started here.
    if (m_fnStart && !m_fnStart(m_settings, &error)) {
        MessageBox(error, TR("作为Modbus从站"), MB_OK | MB_ICONWARNING);
        // Most often the port is taken: it is the box to mend.
        if (CWnd* pPort = GetDlgItem(IDC_SLAVE_PORT))
            pPort->SetFocus();
        return;
    }
    CDialog::OnOK();
}
