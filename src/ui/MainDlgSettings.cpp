// The program's settings file (程序.tavrin): what the windows were set up
// with for this program, read at open and written at save.

#include <algorithm>

#include "files/FileIO.h"
#include "model/Translate.h"
#include "online/ConnectForm.h"
#include "online/OnlineSession.h"
#include "ui/MainDlg.h"
#include "ui/OnlineDlg.h"

namespace {

constexpr size_t kMaxScenarioFiles = 8;

// As the file keeps them: scenario files relative to the program's folder.
ProgramSettings ForFile(const ProgramSettings& settings, const std::string& strProgram)
{
    ProgramSettings stored = settings;
    for (std::string& path : stored.listScenarios) path = ScenarioPathForSettings(strProgram, path);
    return stored;
}

}  // namespace

void CMainDlg::LoadSettingsFor(const std::string& strProgram, bool bSay)
{
    std::string strWarning;
    m_bSettingsDamaged = LoadProgramSettings(strProgram, m_settings, &strWarning) == PROGSET_DAMAGED;
    for (std::string& path : m_settings.listScenarios) path = ScenarioPathFromSettings(strProgram, path);
    m_strSettingsText = FormatProgramSettings(ForFile(m_settings, strProgram));
    if (bSay && m_bSettingsDamaged && !strWarning.empty())
        MessageBox(strWarning, TR("注意"), MB_ICONWARNING);
}

void CMainDlg::CollectOnlineSettings()
{
    if (!m_pOnline || !m_bOnlineForProgram)
        return;
    m_settings.listOnlineWatches = m_pOnline->GetWatchTexts();
    if (!m_pOnlineDlg)
        return;
    // The counts are kept only with a condition, so that a box left as it
    // came makes no file.
    std::string strTrigger, strPre, strPost;
    m_pOnlineDlg->GetTriggerTexts(&strTrigger, &strPre, &strPost);
    const bool bTrigger = !strTrigger.empty();
    m_settings.strTrigger = strTrigger;
    m_settings.strPre = bTrigger ? strPre : std::string();
    m_settings.strPost = bTrigger ? strPost : std::string();
}

bool CMainDlg::SaveSettingsFor(const std::string& strProgram, bool bAfterSave)
{
    CollectOnlineSettings();
    const ProgramSettings stored = ForFile(m_settings, strProgram);
    const std::string strText = FormatProgramSettings(stored);
    // A damaged file the user may still mend is only replaced by a change.
    if (m_bSettingsDamaged && strText == m_strSettingsText)
        return true;
    std::string strWhere, strError;
    if (!SaveProgramSettings(strProgram, stored, &strWhere, &strError)) {
        MessageBox(bAfterSave ? FormatText(TR("程序已保存，但%1"), {strError}) : strError, TR("注意"),
                   MB_ICONWARNING);
        return false;
    }
    m_strSettingsText = strText;
    m_bSettingsDamaged = false;
    return true;
}

void CMainDlg::StoreSettingsOnLeave()
{
    if (m_strCurrentFile.empty())
        return;
    CollectOnlineSettings();
    if (FormatProgramSettings(ForFile(m_settings, m_strCurrentFile)) == m_strSettingsText)
        return;
    // The program is left as it is on disk; only what was set up around it
    // is kept.
    SaveSettingsFor(m_strCurrentFile, false);
}

void CMainDlg::FollowProgramFile(const std::string& strOldFile)
{
    if (strOldFile == m_strCurrentFile)
        return;
    if (!strOldFile.empty()) {
        const std::string strNew = m_strCurrentFile;
        m_strCurrentFile = strOldFile;
        StoreSettingsOnLeave();
        m_strCurrentFile = strNew;
    }
    m_bOnlineForProgram = false;
    if (m_strCurrentFile.empty())
        ResetSettings();
    else
        LoadSettingsFor(m_strCurrentFile, false);
}

void CMainDlg::ResetSettings()
{
    m_settings = ProgramSettings();
    m_bSettingsDamaged = false;
    m_strSettingsText = FormatProgramSettings(m_settings);
}

void CMainDlg::NoteScenarioFile(const std::string& strGivenPath)
{
    const std::string strPath = AbsolutePath(strGivenPath);
    std::vector<std::string>& files = m_settings.listScenarios;
    files.erase(std::remove(files.begin(), files.end(), strPath), files.end());
    files.insert(files.begin(), strPath);
    if (files.size() > kMaxScenarioFiles)
        files.resize(kMaxScenarioFiles);
}
