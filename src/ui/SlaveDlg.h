#pragma once

#include <string>

#include "link/ModbusServer.h"
#include "ui/toolkit/Dialog.h"

// Asks where the simulator window serves its run as a Modbus slave: the
// address, the port and the unit. OK only with values CSessionSlave takes.
class CSlaveDlg : public CDialog {
public:
    explicit CSlaveDlg(CWnd* pParent = nullptr);

    std::string m_strHost = "127.0.0.1";
    std::string m_strPort = "1502";
    std::string m_strUnit = "1";
    ModbusServerSettings m_settings;  // after OK

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
};
