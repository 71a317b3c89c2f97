#pragma once

#include <functional>
#include <string>

#include "ui/toolkit/Dialog.h"
#include "vdrive/SessionSlave.h"

// Asks where the simulator window serves its run as a Modbus slave: the
// address, the port and the unit. OK only with values CSessionSlave takes
// and, given m_fnStart, once the server has started there: a port already
// taken is said here, and the dialog stays open to mend it.
class CSlaveDlg : public CDialog {
public:
    explicit CSlaveDlg(CWnd* pParent = nullptr);

    std::function<bool(const SlaveSettings&, std::string*)> m_fnStart;

    std::string m_strHost = "127.0.0.1";
    std::string m_strPort = "1502";
    std::string m_strUnit = "1";
    SlaveSettings m_settings;  // after OK

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
};
