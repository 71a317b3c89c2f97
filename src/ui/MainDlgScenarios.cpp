/*
 * Runs a scenario file against the program in the window: the file is chosen, parsed against the
 * register table, noted in the program's settings and handed with its scenarios to a modal dialog.
 */
#include "files/FileIO.h"
#include "model/Translate.h"
#include "scenario/ScenarioFile.h"
#include "ui/MainDlg.h"
#include "ui/ScenarioDlg.h"
#include "ui/toolkit/FileDialog.h"

namespace {

const char kScenarioFilter[] = N_("测试场景文件(*.scn)|*.scn|所有文件(*.*)|*.*|");

}  // namespace

void CMainDlg::OnRunScenarios()
{
    // The scenario file run last for this program is offered first.
    const std::string strLast =
        m_settings.listScenarios.empty() ? std::string() : m_settings.listScenarios.front();
    const std::string strLastName = GetFileName(strLast);
    CFileDialog dlgFile(TRUE, "*.scn", strLastName.empty() ? nullptr : strLastName.c_str(), OFN_HIDEREADONLY,
                        TranslateText(kScenarioFilter), this);
    dlgFile.m_strTitle = TR("运行测试场景文件");
    dlgFile.m_strInitialDir = strLast.empty() ? m_strLastFolder : FolderOf(strLast);
    if (dlgFile.DoModal() != IDOK)
        return;
    RunScenarioFile(dlgFile.GetPathName());
}

// The file is noted only after it has been read, so one that fails does not enter the list offered
// next time. NoteScenarioFile puts it in front, where OnRunScenarios looks.
void CMainDlg::RunScenarioFile(const std::string& strPath)
{
    std::vector<Scenario> scenarios;
    std::size_t nFingerprint = 0;
    std::string strError;
    if (!CScenarioDlg::ReadFile(strPath, m_regTable, scenarios, &nFingerprint, &strError)) {
        MessageBox(strError, TR("测试场景"), MB_ICONWARNING);
        return;
    }
    NoteScenarioFile(strPath);
    CScenarioDlg dlg(m_store, m_regTable, strPath, std::move(scenarios), nFingerprint, this);
    dlg.DoModal();
}
