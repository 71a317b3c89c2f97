#pragma once

#include <cstddef>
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
//
// 重新运行 reads the file again, so that the window runs what `tavrin test`
// would; the status says when the file changed, and a file that no longer
// reads shows where.
class CScenarioDlg : public CDialog {
public:
    // The scenarios as read from the file, and the fingerprint of its text
    // (FingerprintOf) then.
    CScenarioDlg(const CProgramStore& store, const CRegisterTable& table, std::string strPath,
                 std::vector<Scenario> scenarios, std::size_t nFingerprint, CWnd* pParent = nullptr);
    ~CScenarioDlg() override;

    // Reads and parses a scenario file; false with a message that names the
    // line and column of the first error.
    static bool ReadFile(const std::string& strPath, const CRegisterTable& table,
                         std::vector<Scenario>& scenarios, std::size_t* pFingerprint, std::string* pError);
    static std::size_t FingerprintOf(const std::string& text);

    CListCtrl m_list;

    // Runs the scenarios; bReread reads the file first.
    void StartRun(bool bReread = false);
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
    void OnRerun() { StartRun(true); }
    DECLARE_MESSAGE_MAP()

private:
    void ShowResults();
    void FitDetailColumn();

    const CProgramStore& m_store;
    const CRegisterTable& m_table;
    std::string m_strPath;
    std::vector<Scenario> m_listScenarios;
    std::size_t m_nFingerprint = 0;
    bool m_bChanged = false;  // the last reading found another text
    std::vector<ScenarioResult> m_listResults;
    std::unique_ptr<CScenarioBackgroundRun> m_pRun;
    bool m_bShown = false;
};
