#pragma once

#include <memory>

#include "online/OnlineSession.h"
#include "ui/toolkit/Controls.h"
#include "ui/toolkit/Dialog.h"

class CWatchPlotSource;

// 在线监视: the session's registers with their live values, the trend of the
// checked ones and the link's state. A timer takes what the poller brought;
// every wait on the drive happens on the poller's thread, so the window
// never waits for the drive. Closing it leaves the connection to the 在线 menu.
class COnlineDlg : public CDialog {
public:
    COnlineDlg(COnlineSession& session, CWnd* pParent = nullptr);
    ~COnlineDlg() override;

    CListCtrl m_registers;
    CComboBox m_addType;
    CEdit m_editAddAddress;
    CPlotCtrl m_plot;

    void OnExport();
    void OnAddRegister();
    // As the simulator window's add box: completion and the program's type.
    void OnAddAddressChange();
    void OnRemoveRegisters();
    // Takes what came in and shows it (the timer's work).
    void Refresh();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnSize(UINT nType, int cx, int cy);
    void OnTimer(UINT_PTR nIDEvent);
    void OnRegisterEdited(NMHDR* pNMHDR, LRESULT* pResult);
    void OnRegisterChanged(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    void FillRegisters();

    COnlineSession& m_session;
    std::unique_ptr<CWatchPlotSource> m_pPlotSource;
    bool m_bFilling = false;
};
