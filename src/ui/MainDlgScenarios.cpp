#include "files/FileIO.h"
#include "scenario/ScenarioFile.h"
#include "ui/MainDlg.h"
#include "ui/ScenarioDlg.h"
#include "ui/toolkit/FileDialog.h"

namespace {

const char kScenarioFilter[] = "测试场景文件(*.scn)|*.scn|所有文件(*.*)|*.*|";

}  // namespace

void CMainDlg::OnRunScenarios()
{
    CFileDialog dlgFile(TRUE, "*.scn", nullptr, OFN_HIDEREADONLY, kScenarioFilter, this);
    dlgFile.m_strTitle = "运行测试场景文件";
    dlgFile.m_strInitialDir = m_strLastFolder;
    if (dlgFile.DoModal() != IDOK)
        return;
    RunScenarioFile(dlgFile.GetPathName());
}

void CMainDlg::RunScenarioFile(const std::string& strPath)
{
    std::vector<Scenario> scenarios;
    std::size_t nFingerprint = 0;
    std::string strError;
    if (!CScenarioDlg::ReadFile(strPath, m_regTable, scenarios, &nFingerprint, &strError)) {
        MessageBox(strError, "测试场景", MB_ICONWARNING);
        return;
    }
    CScenarioDlg dlg(m_store, m_regTable, strPath, std::move(scenarios), nFingerprint, this);
    dlg.DoModal();
}
