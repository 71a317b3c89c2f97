#include "files/FileIO.h"
#include "files/UserFiles.h"
#include "online/ConnectForm.h"
#include "online/OnlineSession.h"
#include "ui/ConnectDlg.h"
#include "ui/MainDlg.h"
#include "ui/OnlineDlg.h"

namespace {

std::string OnlineSettingsPath()
{
    const std::string dir = GetUserConfigDir();
    return dir.empty() ? std::string() : dir + "/online.conf";
}

OnlineSettings LoadOnlineSettings()
{
    OnlineSettings settings;
    settings.link.address.strHost = "127.0.0.1";
    const std::string path = OnlineSettingsPath();
    std::string text;
    if (!path.empty() && ReadFileBytes(path, text, nullptr))
        settings = ReadOnlineSettings(text);
    return settings;
}

// Remembering is a convenience: a folder that cannot be written only means
// the next session starts from the defaults.
void SaveOnlineSettings(const OnlineSettings& settings)
{
    const std::string path = OnlineSettingsPath();
    if (!path.empty() && MakeFolders(GetUserConfigDir(), nullptr)) {
        const std::string saved = FormatOnlineSettings(settings);
        WriteFileAtomic(path, saved.data(), saved.size(), nullptr);
    }
}

ConnectionTexts GetProgramConnection(const ProgramSettings& settings)
{
    return {settings.strConnection, settings.strUnit, settings.strWordOrder, settings.strTimeout,
            settings.strInterval};
}

void SetProgramConnection(ProgramSettings& settings, const OnlineSettings& online)
{
    const ConnectionTexts texts = GetConnectionTexts(online);
    settings.strConnection = texts.strConnection;
    settings.strUnit = texts.strUnit;
    settings.strWordOrder = texts.strWordOrder;
    settings.strTimeout = texts.strTimeout;
    settings.strInterval = texts.strInterval;
}

}  // namespace

void CMainDlg::OnOnlineConnect()
{
    if (!m_pOnline || !m_pOnline->IsStarted()) {
        // The program's own connection first, else the last one used.
        OnlineSettings start = m_pOnline ? m_pOnline->GetSettings() : LoadOnlineSettings();
        ReadConnectionTexts(GetProgramConnection(m_settings), start);
        CConnectDlg dlg(start, ListSerialPorts(), this);
        if (dlg.DoModal() != IDOK)
            return;
        SaveOnlineSettings(dlg.GetSettings());
        SetProgramConnection(m_settings, dlg.GetSettings());
        // The list of an earlier session of this program goes on in the
        // new one; a window that shows that session goes with it.
        CollectOnlineSettings();
        m_pOnlineDlg.reset();
        m_pOnline = std::make_shared<COnlineSession>();
        m_pOnline->Load(m_store, m_regTable);
        if (!m_settings.listOnlineWatches.empty())
            m_pOnline->SetWatchTexts(m_settings.listOnlineWatches);
        m_bOnlineForProgram = true;
        m_pOnline->Connect(dlg.GetSettings());
    }
    if (!m_pOnlineDlg) {
        m_pOnlineDlg = std::make_shared<COnlineDlg>(*m_pOnline, this);
        m_pOnlineDlg->m_fnChangeConnection = [this] { return ChangeOnlineConnection(); };
        // A trigger box of the window starts from the program's settings
        // (m_settings.strTrigger, strPre, strPost), as the watch list did;
        // CollectOnlineSettings takes it back.
    }
    m_pOnlineDlg->BringForward();
}

bool CMainDlg::ChangeOnlineConnection()
{
    if (!m_pOnline)
        return false;
    CConnectDlg dlg(m_pOnline->GetSettings(), ListSerialPorts(), m_pOnlineDlg.get());
    // The old connection goes on until the new one has connected.
    if (dlg.DoModal() != IDOK)
        return false;
    SaveOnlineSettings(dlg.GetSettings());
    if (m_bOnlineForProgram)
        SetProgramConnection(m_settings, dlg.GetSettings());
    m_pOnline->Connect(dlg.GetSettings());
    return true;
}

void CMainDlg::OnOnlineDisconnect()
{
    if (!m_pOnline || !m_pOnline->IsStarted()) {
        MessageBox("未连接驱动器。", "在线", MB_ICONINFORMATION);
        return;
    }
    m_pOnline->Disconnect();
    if (m_pOnlineDlg)
        m_pOnlineDlg->Refresh();
}
