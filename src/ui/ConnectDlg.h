#pragma once

#include <string>
#include <vector>

#include "online/ConnectForm.h"
#include "ui/toolkit/Controls.h"
#include "ui/toolkit/Dialog.h"

// 连接驱动器: the connection's fields; OK only with settings that check.
class CConnectDlg : public CDialog {
public:
    CConnectDlg(const OnlineSettings& settings, std::vector<std::string> ports, CWnd* pParent = nullptr);

    // After IDOK: the checked settings.
    const OnlineSettings& GetSettings() const { return m_settings; }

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
    void OnModeChange();
    DECLARE_MESSAGE_MAP()

private:
    void ShowMode();

    OnlineSettings m_settings;
    std::vector<std::string> m_listPorts;
};
