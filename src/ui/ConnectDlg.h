#pragma once

#include <string>
#include <vector>

#include "link/LinkPoller.h"
#include "online/ConnectForm.h"
#include "ui/toolkit/Controls.h"
#include "ui/toolkit/Dialog.h"

// 连接驱动器: the connection's fields. 连接 checks them and then tries the
// connection on a thread of its own; the window ends with IDOK once it
// connects. A field that is wrong, or a connection that is refused or
// cannot be opened, is said in the window, so that it can be mended there;
// 取消 abandons a try that is under way.
class CConnectDlg : public CDialog {
public:
    CConnectDlg(const OnlineSettings& settings, std::vector<std::string> ports, CWnd* pParent = nullptr);
    ~CConnectDlg() override;

    // After IDOK: the checked settings, which connected.
    const OnlineSettings& GetSettings() const { return m_settings; }
    // Whether a try is under way.
    bool IsTrying() const { return m_probe.IsStarted(); }

    CComboBox m_mode;
    CComboBox m_device;
    CComboBox m_baud;
    CComboBox m_parity;
    CComboBox m_stop;
    CComboBox m_order;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnModeChange();
    void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()

private:
    void ShowMode();
    void ShowResult(const std::string& strText);
    void EnableFields(bool bEnable);

    OnlineSettings m_settings;
    std::vector<std::string> m_listPorts;
    CLinkProbe m_probe;
};
