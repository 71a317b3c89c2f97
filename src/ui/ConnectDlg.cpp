/*
 * Shows the settings of an online connection, tries them and closes with IDOK once the try
 * connects. OnInitDialog spreads the settings over the controls, OnOK gathers them again and has
 * them checked into m_settings, then m_probe tries the link while a timer asks for its answer.
 * Whether m_probe counts as started decides if the fields can be edited. Both ways out of a try,
 * OnTimer and OnCancel, stop the timer and cancel the probe.
 */
#include "ui/ConnectDlg.h"

#include <algorithm>

#include "model/Translate.h"
#include "ui/LabelAccessKeys.h"
#include "ui/res/Resource.h"

namespace {

// Indexed by the parity combo's selection, so the order must match the combo's items.
const char kParities[] = {'N', 'E', 'O'};
constexpr UINT_PTR kProbeTimer = 1;
// How often a running try is asked for its result; an answer shows after about 30 ms at the latest
// when the window is idle.
constexpr UINT kProbeTimerMs = 30;

}  // namespace

CConnectDlg::CConnectDlg(const OnlineSettings& settings, std::vector<std::string> ports, CWnd* pParent)
    : CDialog(IDD_ONLINE_CONNECT, pParent), m_settings(settings), m_listPorts(std::move(ports))
{
}

CConnectDlg::~CConnectDlg() = default;

BEGIN_MESSAGE_MAP(CConnectDlg, CDialog)
    ON_CBN_SELCHANGE(IDC_CON_MODE, OnModeChange)
    ON_WM_TIMER()
END_MESSAGE_MAP()

void CConnectDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CON_MODE, m_mode);
    DDX_Control(pDX, IDC_CON_DEVICE, m_device);
    DDX_Control(pDX, IDC_CON_BAUD, m_baud);
    DDX_Control(pDX, IDC_CON_PARITY, m_parity);
    DDX_Control(pDX, IDC_CON_STOP, m_stop);
    DDX_Control(pDX, IDC_CON_ORDER, m_order);
}

BOOL CConnectDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const ConnectFields fields = GetConnectFields(m_settings);
    m_mode.SetCurSel(fields.bSerial ? 1 : 0);
    GetDlgItem(IDC_CON_HOST)->SetWindowText(fields.strHost);
    GetDlgItem(IDC_CON_PORT)->SetWindowText(fields.strPort);
    // The ports present, and the remembered one even when it is gone now.
    std::vector<std::string> ports = m_listPorts;
    // Only the local copy grows: m_listPorts keeps the ports that were passed in, which OnOK
    // tests.
    if (!fields.strDevice.empty() && std::find(ports.begin(), ports.end(), fields.strDevice) == ports.end())
        ports.insert(ports.begin(), fields.strDevice);
    for (const std::string& port : ports) m_device.AddString(port);
    const auto it = std::find(ports.begin(), ports.end(), fields.strDevice);
    // Nothing is selected without ports, and the first port when no device is remembered. A
    // remembered one is in the list by now: second of two ports gives index 1.
    m_device.SetCurSel(ports.empty() ? -1 : it == ports.end() ? 0 : static_cast<int>(it - ports.begin()));
    const std::vector<int>& bauds = GetConnectBauds();
    for (int nBaud : bauds) m_baud.AddString(std::to_string(nBaud));
    const auto baud = std::find(bauds.begin(), bauds.end(), fields.nBaud);
    // An unlisted baud rate falls back to index 7, as a missing selection does in OnOK; the list
    // must therefore have at least eight entries.
    m_baud.SetCurSel(baud == bauds.end() ? 7 : static_cast<int>(baud - bauds.begin()));
    const char* pParity = std::find(std::begin(kParities), std::end(kParities), fields.cParity);
    m_parity.SetCurSel(pParity == std::end(kParities) ? 0 : static_cast<int>(pParity - kParities));
    m_stop.SetCurSel(fields.nStopBits == 2 ? 1 : 0);
    m_order.SetCurSel(fields.wordOrder == WORD_HIGH_FIRST ? 1 : 0);
    GetDlgItem(IDC_CON_UNIT)->SetWindowText(fields.strUnit);
    GetDlgItem(IDC_CON_TIMEOUT)->SetWindowText(fields.strTimeout);
    GetDlgItem(IDC_CON_INTERVAL)->SetWindowText(fields.strInterval);
    // A label's text, the same text with its access letter, and the control it belongs to. The
    // eleven letters all differ; a new row needs one that is still free.
    static const LabelAccessKey kKeys[] = {
        {N_("连接方式:"), N_("连接方式(&M):"), IDC_CON_MODE},
        {N_("TCP 地址:"), N_("TCP 地址(&A):"), IDC_CON_HOST},
        {N_("端口:"), N_("端口(&P):"), IDC_CON_PORT},
        {N_("串口:"), N_("串口(&S):"), IDC_CON_DEVICE},
        {N_("波特率:"), N_("波特率(&B):"), IDC_CON_BAUD},
        {N_("校验:"), N_("校验(&Y):"), IDC_CON_PARITY},
        {N_("停止位:"), N_("停止位(&O):"), IDC_CON_STOP},
        {N_("站号:"), N_("站号(&U):"), IDC_CON_UNIT},
        {N_("字序:"), N_("字序(&W):"), IDC_CON_ORDER},
        {N_("超时(毫秒):"), N_("超时(&T)(毫秒):"), IDC_CON_TIMEOUT},
        {N_("轮询间隔(毫秒):"), N_("轮询间隔(&I)(毫秒):"), IDC_CON_INTERVAL},
    };
    SetLabelAccessKeys(*this, kKeys);
    // Needs the mode combo's selection, which is set above.
    ShowMode();
    return TRUE;
}

void CConnectDlg::OnModeChange() { ShowMode(); }

// A mode change during a try must not bring the fields back, hence the test of the probe.
void CConnectDlg::ShowMode() { EnableFields(!m_probe.IsStarted()); }

void CConnectDlg::EnableFields(bool bEnable)
{
    const bool bSerial = m_mode.GetCurSel() == 1;
    m_mode.EnableWindow(bEnable);
    // The TCP fields and the serial fields exclude each other: with bEnable one group is open,
    // without it neither.
    for (int nId : {IDC_CON_HOST, IDC_CON_PORT})
        if (CWnd* p = GetDlgItem(nId))
            p->EnableWindow(bEnable && !bSerial);
    for (int nId : {IDC_CON_DEVICE, IDC_CON_BAUD, IDC_CON_PARITY, IDC_CON_STOP})
        if (CWnd* p = GetDlgItem(nId))
            p->EnableWindow(bEnable && bSerial);
    // IDOK is greyed with the fields, but IDCANCEL is not in the list, so a try can still be
    // abandoned.
    for (int nId : {IDC_CON_UNIT, IDC_CON_ORDER, IDC_CON_TIMEOUT, IDC_CON_INTERVAL, IDOK})
        if (CWnd* p = GetDlgItem(nId))
            p->EnableWindow(bEnable);
}

void CConnectDlg::ShowResult(const std::string& strText)
{
    if (CWnd* p = GetDlgItem(IDC_CON_RESULT))
        p->SetWindowText(strText);
}

void CConnectDlg::OnOK()
{
    // One try at a time: a second OK is ignored until the first has ended.
    if (m_probe.IsStarted())
        return;
    ConnectFields fields;
    fields.bSerial = m_mode.GetCurSel() == 1;
    fields.strHost = GetDlgItem(IDC_CON_HOST)->GetWindowText();
    fields.strPort = GetDlgItem(IDC_CON_PORT)->GetWindowText();
    if (m_device.GetCurSel() >= 0)
        fields.strDevice = m_device.GetLBText(m_device.GetCurSel());
    const int nBaud = m_baud.GetCurSel();
    fields.nBaud = GetConnectBauds()[static_cast<size_t>(nBaud < 0 ? 7 : nBaud)];
    const int nParity = m_parity.GetCurSel();
    // No selection, or one past the table, counts as 'N'.
    fields.cParity = kParities[nParity < 0 || nParity > 2 ? 0 : nParity];
    fields.nStopBits = m_stop.GetCurSel() == 1 ? 2 : 1;
    fields.wordOrder = m_order.GetCurSel() == 1 ? WORD_HIGH_FIRST : WORD_LOW_FIRST;
    fields.strUnit = GetDlgItem(IDC_CON_UNIT)->GetWindowText();
    fields.strTimeout = GetDlgItem(IDC_CON_TIMEOUT)->GetWindowText();
    fields.strInterval = GetDlgItem(IDC_CON_INTERVAL)->GetWindowText();
    std::string strError;
    // Tested before the general check, so that the user reads which device names are looked for.
    if (fields.bSerial && m_listPorts.empty() && fields.strDevice.empty())
        strError = TR("没有找到串口（/dev/ttyS*、/dev/ttyUSB*、/dev/ttyACM*）");
    else if (MakeOnlineSettings(fields, &m_settings, &strError))
        strError.clear();
    // An empty strError is the sign that the fields passed and that m_settings now holds them.
    if (!strError.empty()) {
        ShowResult(strError);
        return;
    }
    // The try runs on its own thread: the window never waits for a drive.
    m_probe.Start(m_settings.link);
    ShowResult(FormatText(TR("正在连接 %1 …"), {FormatConnectionAddress(m_settings.link.address)}));
    EnableFields(false);
    SetTimer(kProbeTimer, kProbeTimerMs);
}

void CConnectDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kProbeTimer)
        return;
    bool bConnected = false;
    LinkError error;
    // Still trying: the timer keeps running and asks again at the next tick.
    if (!m_probe.IsDone(&bConnected, &error))
        return;
    KillTimer(kProbeTimer);
    // Done before the fields come back, because OnOK does nothing and ShowMode greys the fields
    // while the probe counts as started.
    m_probe.Cancel();
    if (bConnected) {
        EndDialog(IDOK);
        return;
    }
    EnableFields(true);
    // The window stays open with the user's entries, so that another OK can try again. m_settings
    // holds the refused settings until then.
    ShowResult(DescribeConnectFailure(m_settings.link.address, error));
    // Where the address is mended.
    if (CWnd* p = GetDlgItem(m_settings.link.address.bSerial ? IDC_CON_DEVICE : IDC_CON_HOST))
        p->SetFocus();
}

void CConnectDlg::OnCancel()
{
    // A try under way is abandoned; its thread ends by itself.
    KillTimer(kProbeTimer);
    // The timer is stopped first, so that no later tick asks a cancelled probe.
    m_probe.Cancel();
    CDialog::OnCancel();
}
