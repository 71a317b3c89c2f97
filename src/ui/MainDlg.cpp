/*
 * Runs the main window around one program in m_store and one register table in m_regTable, shown
 * as list rows and changed through menus, buttons and files. An edit such as a deletion is
 * bracketed by BeginChange and EndChange so that m_history can undo it, and RefreshList then
 * renews the rows, which hold pointers to the store's records. Opening and recovery read into a
 * separate store and swap it in only once reading has succeeded. UpdateWindowState follows such
 * changes: it derives title and menus from the current state and lets the recovery copy follow
 * m_bModified.
 */
#include "ui/MainDlg.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "files/FileIO.h"
#include "files/OpenSave.h"
#include "files/ProgramFile.h"
#include "model/ItemText.h"
#include "model/Translate.h"
#include "ui/AboutDlg.h"
#include "ui/ListColumns.h"
#include "ui/PreviewDlg.h"
#include "ui/RecoveryDlg.h"
#include "ui/res/Resource.h"
#include "ui/toolkit/App.h"
#include "ui/toolkit/FileDialog.h"

// Null until OnInitDialog has built the list and loaded the recent files.
CMainDlg* g_pMainDlg = nullptr;

// N_ only marks the text for translation; it is translated where it is used, through
// TranslateText.
const char* const kDiscardQuestion = N_("当前程序尚未保存，确定要放弃修改吗?");
const char* const kDeleteQuestion = N_("与该ID相关联的条件也会被删除，真的要删除该过程吗?");

namespace {

const char kOpenFilter[] = N_("Zorvik自定义过程文件(*.prg)|*.prg|寄存器描述文件(*.ini)|*.ini|");
const char kSaveFilter[] = N_("Zorvik自定义过程文件(*.prg)|*.prg|");

constexpr UINT_PTR kAutosaveTimer = 1;

// False for whatever reason stat fails, so a file in a folder that cannot be searched counts as
// absent too.
bool PathExists(const std::string& strPath)
{
    struct stat st {};
    return ::stat(strPath.c_str(), &st) == 0;
}

// Empty when there is no configuration folder; StoreRecentFiles then writes nothing.
std::string RecentListPath()
{
    const std::string strDir = GetUserConfigDir();
    return strDir.empty() ? std::string() : strDir + "/recent-files";
}

// The list is a convenience: failing to keep it is not worth a message.
void StoreRecentFiles(const CRecentFiles& recent)
{
    // The folder is made before the list is saved, since on a first run it may not exist yet.
    const std::string strPath = RecentListPath();
    if (!strPath.empty() && MakeFolders(GetUserConfigDir(), nullptr))
        recent.Save(strPath, nullptr);
}

}  // namespace

CMainDlg::CMainDlg(CWnd* pParent) : CDialog(IDD_MAIN, pParent), m_translator(&m_regTable)
{
    m_hIcon = AfxLoadIcon(IDR_MAINFRAME);
    SetMenuResource(IDR_MAINMENU);
}

// The pointer is still null when the dialog was never initialised, because OnInitDialog creates
// the recovery file.
CMainDlg::~CMainDlg()
{
    // A clean end: nothing is left to recover.
    if (m_pRecovery)
        m_pRecovery->Remove();
}

// Buttons and menu commands share handlers, so both follow the same rules. The save button and
// "save as" go to OnSave, which asks for a name, while the menu's plain save goes to OnQuickSave.
// The exit command goes through OnCancel and so through the question about unsaved changes.
BEGIN_MESSAGE_MAP(CMainDlg, CDialog)
    ON_WM_SYSCOMMAND()
    ON_WM_TIMER()
    ON_BN_CLICKED(IDC_ADD_CONDITION, OnAddCondition)
    ON_BN_CLICKED(IDC_ADD_PROCEDURE, OnAddProcedure)
    ON_NOTIFY(NM_RCLICK, IDC_LIST, OnListRightClick)
    ON_BN_CLICKED(IDC_TRANSLATE, OnTranslate)
    ON_BN_CLICKED(IDC_OPEN, OnOpen)
    ON_BN_CLICKED(IDC_SAVE, OnSave)
    ON_NOTIFY(NM_DBLCLK, IDC_LIST, OnEditItem)
    ON_COMMAND(ID_HELP, OnAbout)
    ON_COMMAND(ID_FILE_OPEN, OnOpen)
    ON_COMMAND(ID_FILE_SAVE, OnQuickSave)
    ON_COMMAND(ID_FILE_SAVE_AS, OnSave)
    ON_COMMAND(ID_FILE_PRINT, OnPrint)
    ON_COMMAND(ID_FILE_EXPORT_PDF, OnExportPdf)
    ON_COMMAND_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_LAST, OnRecentFile)
    ON_COMMAND(ID_EDIT_UNDO, OnUndo)
    ON_COMMAND(ID_EDIT_REDO, OnRedo)
    ON_COMMAND(ID_EDIT_DELETE, OnMenuDelete)
    ON_COMMAND(ID_EDIT_CUT, OnCut)
    ON_COMMAND(ID_EDIT_COPY, OnCopy)
    ON_COMMAND(ID_EDIT_PASTE, OnPaste)
    ON_COMMAND(ID_APP_EXIT, OnCancel)
    ON_COMMAND(ID_PROGRAM_ADD_PROCEDURE, OnAddProcedure)
    ON_COMMAND(ID_PROGRAM_ADD_CONDITION, OnAddCondition)
    ON_COMMAND(ID_PROGRAM_TRANSLATE, OnTranslate)
    ON_COMMAND(ID_PROGRAM_SIMULATE, OnSimulate)
    ON_COMMAND(ID_ONLINE_CONNECT, OnOnlineConnect)
    ON_COMMAND(ID_ONLINE_DISCONNECT, OnOnlineDisconnect)
    ON_COMMAND(ID_ONLINE_BACKUP, OnOnlineBackup)
    ON_COMMAND(ID_ONLINE_COMPARE, OnOnlineCompare)
    ON_COMMAND(ID_ONLINE_RESTORE, OnOnlineRestore)
    ON_COMMAND(ID_ONLINE_WRITE_LOG, OnOnlineWriteLog)
    ON_COMMAND(ID_PROGRAM_SCENARIOS, OnRunScenarios)
    ON_COMMAND(ID_PROGRAM_CHECK, OnCheck)
    ON_COMMAND(ID_PROGRAM_GRAPH, OnGraph)
    ON_COMMAND(ID_APP_ABOUT, OnAbout)
END_MESSAGE_MAP()

void CMainDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST, m_list);
}

BOOL CMainDlg::OnInitDialog()
{
    CDialog::OnInitDialog();

    if (CMenu* pSysMenu = GetSystemMenu(FALSE)) {
        const std::string strAbout = AfxLoadString(IDS_ABOUTBOX);
        if (!strAbout.empty()) {
            pSysMenu->AppendMenu(MF_SEPARATOR);
            pSysMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, strAbout.c_str());
        }
    }
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);

    m_list.SetExtendedStyle((m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT) & ~LVS_EX_CHECKBOXES);
    m_list.InsertColumn(0, TR("过程ID"), LVCFMT_CENTER, 50);
    m_list.InsertColumn(1, TR("类型"), LVCFMT_CENTER, 40);
    m_list.InsertColumn(2, TR("用法"), LVCFMT_CENTER, 100);
    m_list.InsertColumn(3, TR("内容"), LVCFMT_CENTER, 250);
    FitItemWordColumns(m_list, 1, 2);
    // In the Win32 meaning of this value the last column takes the width left over, so the other
    // columns get their final widths first.
    m_list.SetColumnWidth(3, LVSCW_AUTOSIZE_USEHEADER);
    m_list.SetDeleteCallback([this] { DeleteSelectedItems(); });

    // Loaded before any file is opened: OpenFile adds to this list and stores it, and with the
    // list still empty the stored entries would be overwritten by that one.
    m_recentFiles.Load(RecentListPath());
    m_pRecovery = std::make_unique<CRecoveryFile>(GetUserStateDir(), GetCurrentRecoverySession());
    // The timer counts in milliseconds: 30 seconds become 30000. The recovery file is created
    // above because UpdateWindowState below ends in AutosaveIfDue, which does nothing without it.
    SetTimer(kAutosaveTimer, static_cast<UINT>(m_nAutosaveSeconds) * 1000u);
    UpdateWindowState();

    g_pMainDlg = this;

    // Several files are opened in the order given, so a later program replaces an earlier one.
    // Recovery is offered after them; a restored program replaces what they loaded, as a step that
    // can be undone.
    for (const std::string& strPath : m_initialFiles) OpenFile(strPath);
    OfferRecovery();
    return TRUE;
}

void CMainDlg::OnOK()
{
    // Enter never closes the window: a stray key must not cost the program.
}

void CMainDlg::OnCancel()
{
    // Answering no leaves the window open with nothing stored or changed.
    if (!ConfirmDiscard())
        return;
    StoreSettingsOnLeave();
    CDialog::OnCancel();
}

bool CMainDlg::ConfirmDiscard()
{
    if (!m_bModified)
        return true;
    // The second button, No, is the default, so a stray Enter keeps the changes.
    return MessageBox(TranslateText(kDiscardQuestion), TR("注意"),
                      MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

void CMainDlg::OnSysCommand(UINT nID, LPARAM lParam)
{
    // The low four bits of a system command are reserved for the system's own use and are masked
    // off before comparing.
    if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
        OnAbout();
        return;
    }
    CDialog::OnSysCommand(nID, lParam);
}

void CMainDlg::OnAbout()
{
    CAboutDlg dlgAbout;
    dlgAbout.DoModal();
}

void CMainDlg::OnListRightClick(NMHDR*, LRESULT* pResult)
{
    if (pResult)
        *pResult = 0;
    ShowItemMenu();
}

namespace {

// A list cell shows one line, yet the view measures all of a changed row's
// text at every layout: content beyond what a screen holds is cut.
constexpr size_t kMaxCellBytes = 4096;

}  // namespace

// Brings the rows in line with the store, one row per item in store order. From 5 rows to 3 items
// the list is emptied and 3 rows inserted; from 3 rows to 5 items, 2 rows are added at index 3.
// The texts of all rows are then written again, as any item may have changed.
void CMainDlg::RefreshList()
{
    const int n = static_cast<int>(m_store.GetCount());
    const int nRows = m_list.GetItemCount();
    if (nRows > n) {
        m_list.DeleteAllItems();
        m_list.InsertItems(0, n);
    } else if (n > nRows) {
        m_list.InsertItems(nRows, n - nRows);
    }
    for (int i = 0; i < n; ++i) {
        ProgramItem item = m_store.GetAt(static_cast<size_t>(i));
        const ItemTexts texts = GetItemTexts(*item, &m_regTable, kMaxCellBytes, ITEMTEXT_SHOWN);
        // The row keeps the record's address and does not own it. Once a record has been removed
        // from the store its row must not be read, so a change to the store has to be followed by
        // RefreshList.
        m_list.SetItemData(i, reinterpret_cast<DWORD_PTR>(item));
        m_list.SetItemText(i, 0, texts.strId);
        m_list.SetItemText(i, 1, texts.strType);
        m_list.SetItemText(i, 2, texts.strUsage);
        m_list.SetItemText(i, 3, texts.strContent);
    }
}

// Returns the records in row order, as pointers borrowed from the store; they serve only until the
// store changes.
std::vector<const Record*> CMainDlg::GetSelectedRecords() const
{
    std::vector<const Record*> selected;
    const int n = m_list.GetItemCount();
    for (int i = 0; i < n; ++i) {
        if (m_list.GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED) {
            selected.push_back(reinterpret_cast<const Record*>(m_list.GetItemData(i)));
        }
    }
    return selected;
}

void CMainDlg::DeleteSelectedItems(const char* pszVerb)
{
    const std::string strVerb = pszVerb ? pszVerb : TR("删除");
    const std::vector<const Record*> selected = GetSelectedRecords();
    // The step's name is made before the deletion pass, because it reads the selected record,
    // which the pass may remove. Three selected items give the verb and "3"; a single one is named
    // by its kind and ID.
    std::string strName = FormatText(TRN("%1 %2 项", static_cast<long long>(selected.size())),
                                     {strVerb, std::to_string(selected.size())});
    if (selected.size() == 1)
        strName = FormatText(IsConditionRecord(*selected.front()) ? TR("%1条件 %2") : TR("%1过程 %2"),
                             {strVerb, std::to_string(GetRecordId(*selected.front()))});
    BeginChange();
    // The callback puts the question about dependent conditions to the user and hands the answer
    // back to the pass; anything but yes counts as no.
    RunDeletionPass(m_store, selected, [this](const Record&) {
        return MessageBox(TranslateText(kDeleteQuestion), TR("注意"), MB_YESNO | MB_ICONQUESTION) == IDYES;
    });
    EndChange(strName);
    RefreshList();
}

void CMainDlg::OnTranslate()
{
    CPreviewDlg dlgPreview;
    // Set again for each translation, so that the text is made with the register table as it is
    // now.
    m_translator.SetRegisterTable(&m_regTable);
    dlgPreview.m_strCode = TranslateProgram(m_translator, m_store);
    dlgPreview.DoModal();
}

bool CMainDlg::OpenFile(const std::string& strGivenPath)
{
    // Kept by name for later (title, recent files, recovery), where the
    // working folder may be another one.
    const std::string strPath = AbsolutePath(strGivenPath);
    // Only a program file replaces the program; ask first when it has changes.
    const bool bProgram = GetFileExtLower(strPath) == "prg";
    if (bProgram && !ConfirmDiscard())
        return false;
    // Read aside, so that the step records what the program was.
    CProgramStore loaded;
    // Register files are read straight into m_regTable, so the old table is copied first for the
    // undo step. A program file needs no such copy.
    CRegisterTable previousTable;
    if (!bProgram)
        previousTable = m_regTable;
    const OpenOutcome outcome = OpenProgramOrRegisters(strPath, loaded, m_regTable);
    // Whether a message came does not decide the outcome; nKind below does.
    if (!outcome.strMessage.empty())
        MessageBox(outcome.strMessage, outcome.strCaption.c_str(), MB_ICONWARNING);
    if (outcome.nKind == OpenOutcome::OPEN_PROGRAM_LOADED) {
        // Called while m_strCurrentFile still names the program being left; LoadSettingsFor
        // follows after the name has changed.
        StoreSettingsOnLeave();
        // The history has to see the old program before RemoveAll empties the store, or undo would
        // have nothing to go back to.
        BeginChange();
        m_store.RemoveAll();
        m_store.Swap(loaded);
        // The step keeps the file name and saved state of both programs.
        m_history.CommitReplace(m_store, FormatText(TR("打开 %1"), {GetFileName(strPath)}), strPath, true);
        // Cleared before UpdateWindowState, which removes the recovery copy of an unmodified
        // program and marks a modified one with an asterisk in the title.
        m_bModified = false;
        m_strCurrentFile = strPath;
        m_strSuggestedFile.clear();
        m_bOnlineForProgram = false;
        LoadSettingsFor(strPath);
        if (m_recentFiles.Add(strPath))
            StoreRecentFiles(m_recentFiles);
        UpdateWindowState();
    } else if (outcome.nKind == OpenOutcome::OPEN_REGISTERS_LOADED) {
        // Loading a register table is a step of its own and leaves m_bModified alone, since the
        // program itself has not changed.
        m_history.CommitTableChange(std::move(previousTable),
                                    FormatText(TR("载入寄存器描述 %1"), {GetFileName(strPath)}));
        m_strRegisterFile = strPath;
        UpdateWindowState();
    }
    if (outcome.bRefresh)
        RefreshList();
    const bool bLoaded = outcome.nKind == OpenOutcome::OPEN_PROGRAM_LOADED ||
                         outcome.nKind == OpenOutcome::OPEN_REGISTERS_LOADED;
    if (bLoaded)
        m_strLastFolder = FolderOf(strPath);
    return bLoaded;
}

bool CMainDlg::SaveFile(const std::string& strGivenPath)
{
    const std::string strPath = AbsolutePath(strGivenPath);
    std::string strMessage;
    // After a failed write the program still counts as modified and keeps its old file name, and
    // the recovery copy is left in place.
    if (!SaveProgram(strPath, m_store, strMessage)) {
        MessageBox(strMessage, TR("错误"), MB_ICONWARNING);
        return false;
    }
    SaveSettingsFor(strPath);
    m_history.MarkSaved(strPath);
    m_bModified = false;
    m_strSuggestedFile.clear();
    m_strLastFolder = FolderOf(strPath);
    m_strCurrentFile = strPath;
    if (m_recentFiles.Add(strPath))
        StoreRecentFiles(m_recentFiles);
    // With m_bModified now false this also removes the recovery copy, which the saved file has
    // made needless.
    UpdateWindowState();
    return true;
}

void CMainDlg::OnOpen()
{
    CFileDialog dlgFile(TRUE, "*.prg|*.ini", nullptr, OFN_HIDEREADONLY, TranslateText(kOpenFilter), this);
    dlgFile.m_strTitle = TR("打开程序或寄存器描述文件");
    dlgFile.m_strInitialDir = m_strLastFolder;
    if (dlgFile.DoModal() != IDOK)
        return;
    OpenFile(dlgFile.GetPathName());
}

void CMainDlg::OnSave()
{
    // The platform dialog's own overwrite question stays on.
    // A restored program suggests the name it had; the user confirms it.
    const std::string strSuggested = m_strCurrentFile.empty() ? m_strSuggestedFile : std::string();
    const std::string strSuggestedName = GetFileName(strSuggested);
    CFileDialog dlgFile(FALSE, "*.prg", strSuggestedName.empty() ? nullptr : strSuggestedName.c_str(),
                        OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, TranslateText(kSaveFilter), this);
    dlgFile.m_strTitle = TR("保存程序");
    // The current file's folder, else the restored one's, else the last used.
    // A relative name of an older recovery record names no folder.
    dlgFile.m_strInitialDir = !m_strCurrentFile.empty()      ? FolderOf(m_strCurrentFile)
                              : IsAbsolutePath(strSuggested) ? FolderOf(strSuggested)
                                                             : m_strLastFolder;
    if (dlgFile.DoModal() != IDOK)
        return;
    SaveFile(dlgFile.GetPathName());
}

void CMainDlg::BeginChange() { m_history.Begin(m_store); }

void CMainDlg::EndChange(const std::string& strName)
{
    // The modified flag is taken from the history instead of simply being set, since MarkSaved
    // tells the history which state is on disk.
    m_history.Commit(m_store, strName);
    m_bModified = m_history.IsModified();
    UpdateWindowState();
}

void CMainDlg::UpdateWindowState()
{
    std::string strTitle;
    // A saved demo.prg gives "demo.prg - Tavrin", with changes "demo.prg* - Tavrin". An unmodified
    // program without a file shows the bare "Tavrin".
    if (!m_strCurrentFile.empty() || m_bModified) {
        strTitle = m_strCurrentFile.empty() ? std::string(TR("未命名")) : GetFileName(m_strCurrentFile);
        if (m_bModified)
            strTitle += "*";
        strTitle += " - ";
    }
    SetWindowText(strTitle + "Tavrin");

    EnableMenuCommand(ID_EDIT_UNDO, m_history.CanUndo());
    SetMenuCommandText(ID_EDIT_UNDO, FormatText(TR("撤销%1(&U)"), {m_history.GetUndoName()}).c_str());
    EnableMenuCommand(ID_EDIT_REDO, m_history.CanRedo());
    SetMenuCommandText(ID_EDIT_REDO, FormatText(TR("重做%1(&R)"), {m_history.GetRedoName()}).c_str());

    const std::vector<std::string>& files = m_recentFiles.GetFiles();
    // Goes through every menu slot, not just the filled ones, so that entries left from a longer
    // list are hidden. With no files the first slot stays visible as a disabled placeholder.
    for (UINT i = 0; i <= ID_FILE_MRU_LAST - ID_FILE_MRU_FILE1; ++i) {
        const UINT nId = ID_FILE_MRU_FILE1 + i;
        if (i < files.size()) {
            // "&1 demo.prg  (/path/to)": the number picks it from the keyboard.
            const std::string strText = "&" + std::to_string(i + 1) + " " + GetFileName(files[i]) + "  (" +
                                        files[i].substr(0, files[i].size() - GetFileName(files[i]).size()) +
                                        ")";
            SetMenuCommandText(nId, strText.c_str());
            ShowMenuCommand(nId, TRUE);
            EnableMenuCommand(nId, TRUE);
        } else if (i == 0) {
            SetMenuCommandText(nId, TR("(无)"));
            ShowMenuCommand(nId, TRUE);
            EnableMenuCommand(nId, FALSE);
        } else {
            ShowMenuCommand(nId, FALSE);
        }
    }
    AutosaveIfDue(false);
}

// Without bForce a write waits until m_nAutosaveSeconds have passed since the last one: with 30
// seconds and a write at 100, a change at 120 is skipped and one at 130 is written. A last write
// of 0 means none yet, so the first change is written at once.
void CMainDlg::AutosaveIfDue(bool bForce)
{
    if (!m_pRecovery)
        return;
    if (!m_bModified) {
        m_pRecovery->Remove();
        return;
    }
    const std::time_t now = std::time(nullptr);
    if (!bForce && m_pRecovery->GetLastWrite() != 0 && now - m_pRecovery->GetLastWrite() < m_nAutosaveSeconds)
        return;
    // A failed write is tried again at the next change or tick; the program
    // itself is untouched by it. A folder refused as unsafe is said once.
    std::string strError;
    if (!m_pRecovery->Write(m_store, m_strCurrentFile, m_strRegisterFile, now, &strError) &&
        m_pRecovery->IsFolderRefused() && !m_bAutosaveRefusalShown) {
        // Set before the box opens, so that a timer tick arriving while it is open does not bring
        // up a second one.
        m_bAutosaveRefusalShown = true;
        MessageBox(strError, TR("注意"), MB_ICONWARNING);
    }
}

void CMainDlg::OnTimer(UINT_PTR nIDEvent)
{
    // Forced, because a recent write after a change would otherwise make the tick skip the edits
    // made since then.
    if (nIDEvent == kAutosaveTimer)
        AutosaveIfDue(true);
}

void CMainDlg::OfferRecovery()
{
    const std::vector<RecoveryCandidate> found = FindStaleRecoveries(GetUserStateDir());
    if (found.empty())
        return;
    // One candidate is handled per start; further ones are left untouched.
    const RecoveryCandidate& candidate = found.front();
    CRecoveryDlg dlg(this);
    const std::string strName = candidate.strOriginalFile.empty() ? std::string(TR("未命名的程序"))
                                                                  : GetFileName(candidate.strOriginalFile);
    dlg.m_strText = candidate.tWritten != 0
                        ? FormatText(TR("上次运行时有未保存的修改（%1），保存于 %2。\n要恢复这些修改吗？"),
                                     {strName, FormatLocalTime(candidate.tWritten)})
                        : FormatText(TR("上次运行时有未保存的修改（%1）。\n要恢复这些修改吗？"), {strName});
    const INT_PTR nAnswer = dlg.DoModal();
    // Only an explicit discard deletes the file here. Closing the dialog in another way leaves it
    // on disk.
    if (nAnswer == IDC_RECOVERY_DISCARD) {
        RemoveRecovery(candidate);
        return;
    }
    if (nAnswer != IDOK)
        return;

    std::vector<uint8_t> bytes;
    CProgramStore loaded;
    // The copy is read and parsed completely before m_store is touched, so a damaged one costs
    // nothing of the current program.
    if (!ReadRecoveryProgram(candidate, bytes) || ReadProgramFile(bytes, loaded) != PRG_LOADED) {
        MessageBox(TR("恢复文件已损坏，无法恢复"), TR("错误"), MB_ICONWARNING);
        RemoveRecovery(candidate);
        return;
    }
    StoreSettingsOnLeave();
    BeginChange();
    m_store.RemoveAll();
    m_store.Swap(loaded);
    // Restored work belongs to no file: the recorded name, which the
    // recovery file's folder could have been given by anyone, is only
    // suggested at the first save.
    m_history.CommitReplace(m_store, TR("恢复未保存的修改"), std::string(), false);
    // Set by hand because the restored work exists in no program file, in keeping with the false
    // passed to CommitReplace as its saved state.
    m_bModified = true;
    m_strCurrentFile.clear();
    m_strSuggestedFile = candidate.strOriginalFile;
    // What was set up around the program it was comes back with it.
    m_bOnlineForProgram = false;
    if (IsAbsolutePath(candidate.strOriginalFile))
        LoadSettingsFor(candidate.strOriginalFile);
    else
        ResetSettings();
    RemoveRecovery(candidate);
    RefreshList();
    UpdateWindowState();
    // Comes last so that the table becomes a step after the restored program: the first undo takes
    // back the table, the second the program.
    if (!candidate.strRegisterFile.empty())
        RestoreRegisterFile(candidate.strRegisterFile, candidate.strOriginalFile);
}

void CMainDlg::RestoreRegisterFile(const std::string& strRecorded, const std::string& strProgram)
{
    // With a full path there is nothing to ask: the file is opened, or its absence is reported
    // while the restored program stays loaded.
    if (IsAbsolutePath(strRecorded)) {
        if (PathExists(strRecorded))
            OpenFile(strRecorded);
        else
            MessageBox(
                FormatText(TR("程序已恢复，但它的寄存器描述文件“%1”已不存在，未能载入"), {strRecorded}),
                TR("注意"), MB_ICONWARNING);
        return;
    }
    // An older record named the file relative to a folder it did not keep:
    // only the user knows where it is.
    const std::string strName = GetFileName(strRecorded);
    if (MessageBox(FormatText(TR("程序已恢复。它的寄存器描述文件“%1”没有记录所在的文件夹，无法找到。\n"
                                 "要现在指出它在哪里吗？"),
                              {strRecorded}),
                   TR("注意"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    CFileDialog dlgFile(TRUE, "*.ini", strName.empty() ? nullptr : strName.c_str(), OFN_HIDEREADONLY,
                        TR("寄存器描述文件(*.ini)|*.ini|"), this);
    dlgFile.m_strTitle = FormatText(TR("找到寄存器描述文件 %1"), {strName});
    // Starts in the program's folder if that is known in full, otherwise in the folder used last.
    dlgFile.m_strInitialDir = IsAbsolutePath(strProgram) ? FolderOf(strProgram) : m_strLastFolder;
    if (dlgFile.DoModal() == IDOK)
        OpenFile(dlgFile.GetPathName());
}

void CMainDlg::OnUndo()
{
    // Kept because the step may bring back another program with its own file name, and
    // FollowProgramFile needs the name from before.
    const std::string strOldFile = m_strCurrentFile;
    // The register table is passed along since loading one is also a step. If there is nothing to
    // undo, the window stays as it is.
    if (!m_history.Undo(m_store, m_regTable))
        return;
    m_bModified = m_history.IsModified();
    m_strCurrentFile = m_history.GetFile();
    FollowProgramFile(strOldFile);
    RefreshList();
    UpdateWindowState();
}

void CMainDlg::OnRedo()
{
    const std::string strOldFile = m_strCurrentFile;
    // Mirrors OnUndo: name and modified flag come from the history after the step, and the rows
    // are renewed because their records may have been replaced.
    if (!m_history.Redo(m_store, m_regTable))
        return;
    m_bModified = m_history.IsModified();
    m_strCurrentFile = m_history.GetFile();
    FollowProgramFile(strOldFile);
    RefreshList();
    UpdateWindowState();
}

void CMainDlg::OnMenuDelete() { DeleteSelectedItems(); }

void CMainDlg::OnQuickSave()
{
    // A new or restored program has no current file, so the user is asked for a name first.
    if (m_strCurrentFile.empty()) {
        OnSave();
        return;
    }
    SaveFile(m_strCurrentFile);
}

void CMainDlg::OnRecentFile(UINT nId)
{
    const std::vector<std::string>& files = m_recentFiles.GetFiles();
    // The third menu entry has the first ID plus 2 and so picks index 2. An ID beyond the list's
    // end is ignored.
    const size_t nIndex = nId - ID_FILE_MRU_FILE1;
    if (nIndex >= files.size())
        return;
    // A copy, not a reference: OpenFile may reorder the list, and Remove below changes the very
    // list the name came from.
    const std::string strPath = files[nIndex];
    // Both conditions are needed: opening also fails when the user declines to discard changes,
    // and a file that still exists then keeps its entry.
    if (!OpenFile(strPath) && !PathExists(strPath)) {
        // Gone since: it is not offered again.
        m_recentFiles.Remove(strPath);
        StoreRecentFiles(m_recentFiles);
        UpdateWindowState();
    }
}
