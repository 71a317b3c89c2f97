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

}  // namespace

void CMainDlg::OnOnlineConnect()
{
    if (!m_pOnline || !m_pOnline->IsStarted()) {
        OnlineSettings settings;
        settings.link.address.strHost = "127.0.0.1";
        const std::string path = OnlineSettingsPath();
        std::string text;
        if (!path.empty() && ReadFileBytes(path, text, nullptr))
            settings = ReadOnlineSettings(text);
        CConnectDlg dlg(settings, ListSerialPorts(), this);
        if (dlg.DoModal() != IDOK)
            return;
        settings = dlg.GetSettings();
        // Remembering is a convenience: a folder that cannot be written only
        // means the next session starts from the defaults.
        if (!path.empty() && MakeFolders(GetUserConfigDir(), nullptr)) {
            const std::string saved = FormatOnlineSettings(settings);
            WriteFileAtomic(path, saved.data(), saved.size(), nullptr);
        }
        m_pOnline = std::make_shared<COnlineSession>();
        m_pOnline->Load(m_store, m_regTable);
        m_pOnline->Connect(settings);
    }
    COnlineDlg dlg(*m_pOnline, this);
    dlg.DoModal();
}

void CMainDlg::OnOnlineDisconnect()
{
    if (!m_pOnline || !m_pOnline->IsStarted()) {
        MessageBox("未连接驱动器。", "在线", MB_ICONINFORMATION);
        return;
    }
    m_pOnline->Disconnect();
}
