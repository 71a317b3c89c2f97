#pragma once

#include <functional>
#include <memory>

#include "online/OnlineSession.h"
#include "ui/toolkit/Controls.h"
#include "ui/toolkit/Dialog.h"

class CWatchPlotSource;

// 在线监视: the session's registers with their live values, the trend of the
// checked ones and the link's state. A modeless window (Create): the main
// window goes on taking input beside it. A timer takes what the poller
// brought; every wait on the drive happens on the poller's thread, so the
// window never waits for the drive. 断开 ends the connection, 更改连接…
// asks for another; closing the window keeps the connection.
class COnlineDlg : public CDialog {
public:
    COnlineDlg(COnlineSession& session, CWnd* pParent = nullptr);
    ~COnlineDlg() override;

    // 更改连接…: asks for the connection (the owner's connect window) and
    // connects the session anew; false when the user kept the old one.
    std::function<bool()> m_fnChangeConnection;

    CListCtrl m_registers;
    CComboBox m_addType;
    CEdit m_editAddAddress;
    CPlotCtrl m_plot;

    void OnExport();
    void OnAddRegister();
    // As the simulator window's add box: completion and the program's type.
    void OnAddAddressChange();
    void OnRemoveRegisters();
    void OnDisconnect();
    void OnChangeConnection();
    // 准备: reads the 触发 box and arms the session's trigger; a condition or
    // a count that cannot be read is told, naming where.
    void OnArmTrigger();
    // The 触发 box's texts (condition, 前, 后), for the program's settings:
    // kept while the window is closed, shown when it opens.
    void SetTriggerTexts(const std::string& strCondition, const std::string& strPre,
                         const std::string& strPost);
    void GetTriggerTexts(std::string* pCondition, std::string* pPre, std::string* pPost) const;
    // After the session was connected anew: its trend starts again.
    void ShowNewConnection();
    // Takes what came in and shows it (the timer's work).
    void Refresh();
    // Shows the window again, or puts it in front.
    void BringForward();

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
    void FitNameColumn();
    void SetText(int nId, const std::string& strText);
    // Adds the finished writes to the record of writes; why the first one
    // could not be added, "" when all were.
    std::string RecordFinishedWrites();

    // The plot shows the live trend, or the frozen trace of the trigger.
    void ShowTrigger();

    COnlineSession& m_session;
    std::unique_ptr<CWatchPlotSource> m_pPlotSource;
    std::unique_ptr<CWatchPlotSource> m_pTraceSource;  // while the trace is shown
    std::string m_strTrigger, m_strPre = "100", m_strPost = "100";
    bool m_bFilling = false;
    bool m_bTelling = false;  // a message box of Refresh is up
};
