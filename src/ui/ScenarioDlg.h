#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/ProgramStore.h"
#include "model/RegisterTable.h"
#include "scenario/ScenarioFile.h"
#include "scenario/ScenarioRunner.h"
#include "ui/toolkit/Controls.h"
#include "ui/toolkit/Dialog.h"

class CSimSession;

// The scenarios of one file run on the main window's program, one row
// each with its result. The run goes on a thread of its own; the window
// polls it and shows the progress. A double-click on a failure opens the
// simulator window stopped at the failing pass, with the scenario's writes
// before that pass made.
class CScenarioDlg : public CDialog {
public:
    CScenarioDlg(const CProgramStore& store, const CRegisterTable& table, std::string strPath,
                 std::vector<Scenario> scenarios, CWnd* pParent = nullptr);
    ~CScenarioDlg() override;

    CListCtrl m_list;

    void StartRun();
    bool IsRunFinished() const { return m_bShown; }
    const std::vector<ScenarioResult>& GetResults() const { return m_listResults; }
    // The simulator at the failing pass of a row's scenario (false for a
    // row that passed); OpenFailure shows it.
    bool ReplayFailure(int nRow, CSimSession& session, std::string* pError) const;
    void OpenFailure(int nRow);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void OnSize(UINT nType, int cx, int cy);
    void OnTimer(UINT_PTR nIDEvent);
    void OnOpenRow(NMHDR* pNMHDR, LRESULT* pResult);
    void OnRerun() { StartRun(); }
    DECLARE_MESSAGE_MAP()

private:
    void ShowResults();

    const CProgramStore& m_store;
    const CRegisterTable& m_table;
    std::string m_strPath;
    std::vector<Scenario> m_listScenarios;
    std::vector<ScenarioResult> m_listResults;
    std::unique_ptr<CScenarioBackgroundRun> m_pRun;
    bool m_bShown = false;
};
