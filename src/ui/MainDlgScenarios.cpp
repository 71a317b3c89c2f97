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
    dlgFile.m_strInitialDir = m_strLastFolder;
    if (dlgFile.DoModal() != IDOK)
        return;
    RunScenarioFile(dlgFile.GetPathName());
}

void CMainDlg::RunScenarioFile(const std::string& strPath)
{
    std::string text, reason;
    if (!ReadFileBytes(strPath, text, &reason)) {
        MessageBox("无法读取 " + GetFileName(strPath) + "：" + reason, "测试场景", MB_ICONWARNING);
        return;
    }
    std::vector<Scenario> scenarios;
    TextError error;
    if (!ReadScenarioText(text, ScenarioNameOfPath(strPath), m_regTable.GetCount() ? &m_regTable : nullptr,
                          scenarios, error)) {
        MessageBox(GetFileName(strPath) + ":" + error.Format(), "测试场景", MB_ICONWARNING);
        return;
    }
    CScenarioDlg dlg(m_store, m_regTable, strPath, std::move(scenarios), this);
    dlg.DoModal();
}
