/*
 * Connects the main window to a drive: it opens, changes and ends the online session and runs the
 * snapshot and write log windows. A connection is offered from the program's own settings laid
 * over the session's or the remembered ones, and an accepted one is remembered before anything
 * connects. The session outlasts a disconnect, so its settings can seed the next connection. The
 * online window is built on the session, so a new session needs the old window gone first.
 * Snapshot commands take the settings of a started session and show the connect dialog otherwise.
 */
#include "files/FileDigest.h"
#include "files/FileIO.h"
#include "files/ProgramFile.h"
#include "files/UserFiles.h"
#include "files/WriteLog.h"
#include "model/Translate.h"
#include "online/ConnectForm.h"
#include "online/OnlineSession.h"
#include "online/Snapshot.h"
#include "sim/Simulator.h"
#include "ui/ConnectDlg.h"
#include "ui/MainDlg.h"
#include "ui/OnlineDlg.h"
#include "ui/SnapshotDlg.h"
#include "ui/WriteLogDlg.h"
#include "ui/toolkit/FileDialog.h"

namespace {

// An empty result means there is no user folder. Both callers test for it, as the joined path
// would otherwise be "/online.conf" in the root folder.
std::string OnlineSettingsPath()
{
    const std::string dir = GetUserConfigDir();
    return dir.empty() ? std::string() : dir + "/online.conf";
}

OnlineSettings LoadOnlineSettings()
{
    OnlineSettings settings;
    // This address lasts only when there is no readable file: ReadOnlineSettings replaces the
    // whole structure, not single fields.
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
    // The folder may not exist before the first save, so it is made ahead of the write.
    if (!path.empty() && MakeFolders(GetUserConfigDir(), nullptr)) {
        const std::string saved = FormatOnlineSettings(settings);
        WriteFileAtomic(path, saved.data(), saved.size(), nullptr);
    }
}

ConnectionTexts GetProgramConnection(const ProgramSettings& settings)
{
    // The initializer is positional, so the order here must stay that of the fields in
    // ConnectionTexts.
    return {settings.strConnection, settings.strUnit, settings.strWordOrder, settings.strTimeout,
            settings.strInterval};
}

// The counterpart of GetProgramConnection. A field added to one has to be added to the other, or
// the program would not get back what was chosen for it.
void SetProgramConnection(ProgramSettings& settings, const OnlineSettings& online)
{
    const ConnectionTexts texts = GetConnectionTexts(online);
    settings.strConnection = texts.strConnection;
    settings.strUnit = texts.strUnit;
    settings.strWordOrder = texts.strWordOrder;
    settings.strTimeout = texts.strTimeout;
    settings.strInterval = texts.strInterval;
}

// Kept untranslated here; each dialog passes it through TranslateText when it opens.
constexpr const char* kSnapshotFilter = N_("参数快照(*.txt)|*.txt|所有文件(*)|*|");
// A snapshot holds at most some hundred thousand short lines.
constexpr size_t kMaxSnapshotBytes = 64u << 20;

}  // namespace

void CMainDlg::OnOnlineConnect()
{
    // A session that is started is left alone, and the command then only brings its window
    // forward.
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
        // The trigger texts have just been collected from this window. It goes before the
        // assignment below, which can free the session it was built on.
        m_pOnlineDlg.reset();
        m_pOnline = std::make_shared<COnlineSession>();
        m_pOnline->Load(m_store, m_regTable);
        if (!m_settings.listOnlineWatches.empty())
            m_pOnline->SetWatchTexts(m_settings.listOnlineWatches);
        // From here CollectOnlineSettings may copy the session's watches and trigger into
        // m_settings. FollowProgramFile clears the flag when another file takes over, so that a
        // session still running does not leave its list in the wrong program's settings.
        m_bOnlineForProgram = true;
        m_pOnline->Connect(dlg.GetSettings());
    }
    // Closing the window does not reset this pointer, so a window closed earlier is reused and
    // BringForward creates it again.
    if (!m_pOnlineDlg) {
        m_pOnlineDlg = std::make_shared<COnlineDlg>(*m_pOnline, this);
        m_pOnlineDlg->m_fnChangeConnection = [this] { return ChangeOnlineConnection(); };
        // The trigger box starts from the program's settings, as the watch
        // list did; CollectOnlineSettings takes it back.
        if (!m_settings.strTrigger.empty()) {
            // The window's own texts are read first to fill gaps: with strPre empty and strPost
            // "200", the window keeps its own count before the trigger and takes 200 after it.
            std::string strCondition, strPre, strPost;
            m_pOnlineDlg->GetTriggerTexts(&strCondition, &strPre, &strPost);
            m_pOnlineDlg->SetTriggerTexts(m_settings.strTrigger,
                                          m_settings.strPre.empty() ? strPre : m_settings.strPre,
                                          m_settings.strPost.empty() ? strPost : m_settings.strPost);
        }
    }
    m_pOnlineDlg->BringForward();
}

// Returns true only once a new connection has been started, which tells the online window to show
// it. Without a session, or on cancel, nothing changes.
bool CMainDlg::ChangeOnlineConnection()
{
    if (!m_pOnline)
        return false;
    CConnectDlg dlg(m_pOnline->GetSettings(), ListSerialPorts(), m_pOnlineDlg.get());
    // The old connection goes on until the new one has connected.
    if (dlg.DoModal() != IDOK)
        return false;
    SaveOnlineSettings(dlg.GetSettings());
    // A session carried over from another program does not belong to the current one, so its new
    // connection is only remembered as the last used.
    if (m_bOnlineForProgram)
        SetProgramConnection(m_settings, dlg.GetSettings());
    m_pOnline->Connect(dlg.GetSettings());
    return true;
}

void CMainDlg::OnOnlineDisconnect()
{
    if (!m_pOnline || !m_pOnline->IsStarted()) {
        MessageBox(TR("未连接驱动器。"), TR("在线"), MB_ICONINFORMATION);
        return;
    }
    m_pOnline->Disconnect();
    // Shows the new state at once, without waiting for the window's timer.
    if (m_pOnlineDlg)
        m_pOnlineDlg->Refresh();
}

// Fills pSettings and returns true, or returns false when the user gives up; callers must then
// ignore pSettings, which may already be filled. A link that is not serial is shared with the
// online window without a question.
bool CMainDlg::ChooseSnapshotDrive(OnlineSettings* pSettings)
{
    if (m_pOnline && m_pOnline->IsStarted()) {
        *pSettings = m_pOnline->GetSettings();
        // A serial line carries one master: the online window's polls would
        // garble the backup's answers.
        if (pSettings->link.address.bSerial) {
            const std::string question =
                FormatText(TR("在线窗口正在使用串口 %1。\n\n先断开在线窗口的连接，再继续？"),
                           {pSettings->link.address.strDevice});
            if (MessageBox(question, TR("在线"), MB_YESNO | MB_ICONQUESTION) != IDYES)
                return false;
            OnOnlineDisconnect();
        }
        return true;
    }
    // As 连接驱动器…: the program's own connection first, else the last one used.
    OnlineSettings start = m_pOnline ? m_pOnline->GetSettings() : LoadOnlineSettings();
    ReadConnectionTexts(GetProgramConnection(m_settings), start);
    CConnectDlg dlg(start, ListSerialPorts(), this);
    if (dlg.DoModal() != IDOK)
        return false;
    // Unlike OnOnlineConnect, this leaves m_settings alone, so choosing a drive for a snapshot
    // does not change the program's settings.
    SaveOnlineSettings(dlg.GetSettings());
    *pSettings = dlg.GetSettings();
    return true;
}

void CMainDlg::OnOnlineBackup()
{
    // What the command line's backup reads: the register file's words and
    // the program's registers.
    std::vector<RegisterView> used;
    CSimulator sim;
    // A program that does not load leaves the list empty, and the backup goes on with the register
    // table alone.
    if (sim.Load(m_store, SimSettings(), nullptr))
        used = sim.GetUsedRegisters();
    Snapshot snapshot;
    snapshot.entries = PlanSnapshot(m_regTable, used);
    if (snapshot.entries.empty()) {
        MessageBox(TR("没有要备份的寄存器：先打开描述寄存器的 .ini 文件，或一个用到寄存器的程序。"),
                   TR("备份参数"), MB_ICONINFORMATION);
        return;
    }
    OnlineSettings settings;
    if (!ChooseSnapshotDrive(&settings))
        return;
    std::string strTitle = m_strCurrentFile.empty() ? TR("驱动器") : GetFileName(m_strCurrentFile);
    // "axis.prg" gives "axis", while a name that is only ".prg" is kept, as cutting it would leave
    // nothing.
    if (strTitle.size() > 4 && strTitle.compare(strTitle.size() - 4, 4, ".prg") == 0)
        strTitle.resize(strTitle.size() - 4);
    CFileDialog dlgFile(FALSE, "*.txt", FormatText(TR("%1-参数快照.txt"), {strTitle}).c_str(),
                        OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, TranslateText(kSnapshotFilter), this);
    dlgFile.m_strTitle = TR("把驱动器参数备份为快照");
    dlgFile.m_strInitialDir = m_strLastFolder;
    if (dlgFile.DoModal() != IDOK)
        return;
    // This refers into snapshot, so it must be filled in before the snapshot is moved into the
    // dialog.
    SnapshotInfo& info = snapshot.info;
    if (!m_strRegisterFile.empty()) {
        std::string bytes;
        info.strRegisterFile = GetFileName(m_strRegisterFile);
        // When the file cannot be read, its name is still recorded, with no digest.
        if (ReadFileBytes(m_strRegisterFile, bytes, nullptr))
            info.strRegisterSha256 = Sha256Hex(bytes);
    }
    if (!m_strCurrentFile.empty()) {
        // The program as the window holds it, which is the file's unless changed.
        std::vector<uint8_t> bytes;
        info.strProgramFile = GetFileName(m_strCurrentFile);
        if (WriteProgramFile(m_store, bytes))
            info.strProgramSha256 = Sha256Hex(std::string(bytes.begin(), bytes.end()));
    }
    CBackupDlg dlg(settings, std::move(snapshot), dlgFile.GetPathName(), this);
    dlg.DoModal();
}

void CMainDlg::OnOnlineCompare() { OpenSnapshotComparison(false); }

void CMainDlg::OnOnlineRestore() { OpenSnapshotComparison(true); }

// Comparing and restoring share these steps; bRestore changes the titles and is handed to the
// dialog. The file is read and parsed before a drive is asked for, so a bad file never disturbs a
// running session.
void CMainDlg::OpenSnapshotComparison(bool bRestore)
{
    const char* pszTitle = bRestore ? TR("从快照恢复") : TR("与快照比较");
    CFileDialog dlgFile(TRUE, "*.txt", nullptr, OFN_HIDEREADONLY, TranslateText(kSnapshotFilter), this);
    dlgFile.m_strTitle = bRestore ? TR("打开要恢复到驱动器的参数快照") : TR("打开要与驱动器比较的参数快照");
    dlgFile.m_strInitialDir = m_strLastFolder;
    if (dlgFile.DoModal() != IDOK)
        return;
    const std::string path = dlgFile.GetPathName();
    std::string bytes, error;
    if (!ReadFileBytes(path, bytes, &error)) {
        MessageBox(FormatText(TR("无法打开快照“%1”：%2"), {GetFileName(path), error}), pszTitle,
                   MB_ICONWARNING);
        return;
    }
    Snapshot snapshot;
    // The limit is 64 * 1024 * 1024 = 67108864 bytes; a file of exactly that size is still parsed.
    if (bytes.size() > kMaxSnapshotBytes)
        error = TR("文件太大，不是参数快照");
    else if (ParseSnapshot(bytes, m_regTable, snapshot, error))
        error.clear();
    // From here an empty error means success, which is why a good parse clears it above.
    if (!error.empty()) {
        MessageBox(FormatText(TR("快照“%1”：%2"), {GetFileName(path), error}), pszTitle, MB_ICONWARNING);
        return;
    }
    OnlineSettings settings;
    if (!ChooseSnapshotDrive(&settings))
        return;
    CSnapshotCompareDlg dlg(settings, std::move(snapshot), GetFileName(path), bRestore,
                            MakeWriteLogSink(settings.link, "restore-window"), this);
    dlg.DoModal();
}

void CMainDlg::OnOnlineWriteLog()
{
    CWriteLogDlg dlg(GetWriteLogPath(), this);
    dlg.DoModal();
}
