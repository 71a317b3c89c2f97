#pragma once

#include <functional>

#include <QRect>
#include <QSize>
#include <memory>
#include <string>
#include <vector>

#include "model/ProgramStore.h"
#include "model/RegisterTable.h"
#include "sim/SimSession.h"
#include "ui/toolkit/Controls.h"
#include "ui/toolkit/Dialog.h"

class CSessionPlotSource;
class CSessionSlave;

// The simulator window: runs the program of the main window on a loaded
// session and shows it. The session runs the passes; this window passes
// the commands on, asks for a batch per timer tick and shows the state.
class CSimulatorDlg : public CDialog {
public:
    CSimulatorDlg(CSimSession& session, const CProgramStore& store, const CRegisterTable& table,
                  CWnd* pParent = nullptr);
    ~CSimulatorDlg() override;

    // Called with the procedure the last pass ran (-1: none) after every
    // pass the user steps and every batch a run makes, for a window that
    // marks it.
    std::function<void(int)> m_fnOnProcedure;
    // A window to open beside, where the screen allows (the diagram), and
    // what it does when the placement has narrowed it (fit its picture).
    CWnd* m_pBesideWnd = nullptr;
    std::function<void()> m_fnOnBesideNarrowed;
    // Where 导出CSV starts: the program's folder, else the last one used.
    std::string m_strExportFolder;
    // Where a window of the size goes beside another on the screen: right
    // of it, else left of it, else as far from it as the screen allows;
    // *pOther is where the other one then goes (narrowed when neither side
    // has room and the screen holds both side by side, this one no narrower
    // than nMinWidth).
    static QRect PlaceBeside(const QRect& other, const QSize& size, const QRect& screen, QRect* pOther,
                             int nMinWidth = 0);
    // Places this window and the other on that part of the screen.
    void PlaceBesideOn(const QRect& screen);

    CListCtrl m_items;
    CListCtrl m_registers;
    CComboBox m_speed;
    CComboBox m_addType;
    CEdit m_editAddAddress;
    CPlotCtrl m_plot;

    void OnStep();
    void OnRunPause();
    void OnReset();
    void OnRunToChange();
    void OnSpeedChange();
    void OnExport();
    void OnAddRegister();
    // The add box completes from the register file, and its type follows
    // the type the program uses the register with.
    void OnAddAddressChange();
    void OnRemoveRegisters();
    // Modbus从站 (SimulatorDlgSlave.cpp): asks where, then serves the run; again stops.
    void OnSlave();
    CSessionSlave* GetSlave() { return m_pSlave.get(); }

    // Breakpoints (SimulatorDlgBreakpoints.cpp): reads the condition of the
    // 断点 box for the run about to start; false, with a message, when it
    // does not read. An empty box runs without one. A change of the box
    // arms its condition at once, for the next pass of a run going on; one
    // that does not read (yet) leaves the armed one as it was. The line
    // under the box says which condition is armed.
    bool ArmBreakpoint();
    void OnBreakChange();
    const std::string& GetArmedBreakpoint() const { return m_strArmed; }
    // The box's text when the window opens (the program's settings), and
    // its text as the user left it, read or not.
    std::string m_strStartBreakpoint;
    const std::string& GetBreakpointText() const { return m_strBreakText; }
    // Marks a pass on the plot with a label (a scenario's failing pass);
    // a breakpoint's stop replaces it.
    void MarkPass(int nPass, const std::string& strLabel);

    // The row of the items list that holds the procedure that ran, or -1.
    int GetMarkedItemRow() const { return m_nMarkedRow; }
    CSimSession& GetSession() { return m_session; }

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
    void FillItems();
    void InitAddBox();
    void PlaceBesideWindow();
    void ApplyPlacement();
    void FillRegisters();
    // Shows the session's state in every control.
    void ShowState();
    void StartTimer();
    void StopTimer();
    // After passes have run: the state, and the fault if one stopped them.
    void AfterPasses();
    // The breakpoint's stop or the marked pass on the plot.
    void ShowBreakpoint();
    // Reads the box: arms its condition, or disarms for an empty box; false
    // when it does not read, with a message when bSay.
    bool ReadBreakBox(bool bSay);
    void ShowArmedBreakpoint();
    // Alt and a letter for the boxes and lists that have a label.
    void SetAccessKeys();
    // The ▶ row's own look, apart from the selection's.
    void ShowMarkedRow(int nRow, bool bMarked);
    // The name column as wide as the longest name.
    void FitNameColumn();
    // The 断点 box takes the row up to the right edge.
    void LayOutBreakpoint(int nRight);

    // The Modbus slave's hooks: outside writes before passes, the copy after.
    static constexpr UINT_PTR kSlaveTimer = 2;
    void SlaveBeforePasses();
    void SlaveAfterPasses();
    void OnSlaveTimer();
    void ShowSlaveState();
    void StopSlave();
    std::unique_ptr<CSessionSlave> m_pSlave;

    CSimSession& m_session;
    const CProgramStore& m_store;
    const CRegisterTable& m_table;
    std::unique_ptr<CSessionPlotSource> m_pPlotSource;
    int m_nMarkedRow = -1;
    bool m_bTimerOn = false;
    bool m_bFaultShown = false;
    std::string m_strBreakError;  // set by the stop test when the condition cannot be computed
    std::string m_strArmed;       // the condition armed, as typed; "" for none
    std::string m_strBreakText;   // the box's text
    CSimSession::StopTest m_armedTest;
    std::string m_strBoxProblem;  // why the box's text is not armed, and where
    int m_nBoxColumn = 0;
    int m_nMarkedPass = -1;
    std::string m_strMarkLabel;
};
