#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "files/ProgramSettings.h"
#include "files/Recovery.h"
#include "files/UserFiles.h"
#include "model/ProgramHistory.h"
#include "model/ProgramStore.h"
#include "model/RegisterTable.h"
#include "report/ProgramReport.h"
#include "translate/CodeTranslator.h"
#include "ui/toolkit/DeleteKeyList.h"
#include "ui/toolkit/Dialog.h"

class QPrinter;

// The main window: owns the program, the register table and the translator
// for the whole run, lists every item and runs every command.
class CMainDlg : public CDialog {
public:
    explicit CMainDlg(CWnd* pParent = nullptr);
    ~CMainDlg() override;

    CProgramStore m_store;
    CRegisterTable m_regTable;
    CCodeTranslator m_translator;
    CDeleteKeyListCtrl m_list;
    HICON m_hIcon = nullptr;

    // Changes since the last open or save of a program; follows the history.
    bool m_bModified = false;
    CProgramHistory m_history;
    // The program file the window shows: opened or last saved; "" for none.
    std::string m_strCurrentFile;
    CRecentFiles m_recentFiles;
    // The unsaved work, written now and then for the next start after a
    // crash; removed when the window closes.
    std::unique_ptr<CRecoveryFile> m_pRecovery;
    int m_nAutosaveSeconds = 60;
    // A restored program has no file; the first save suggests this name.
    std::string m_strSuggestedFile;
    // The refusal of an unsafe state folder is said once.
    bool m_bAutosaveRefusalShown = false;
    // Files opened once the window is up, as the open command would.
    std::vector<std::string> m_initialFiles;
    // Folder of the last file opened or saved: where the file dialogs start.
    std::string m_strLastFolder;

    void RefreshList();
    // The open command after its file dialog; false when the user keeps the
    // current program or the file could not be used.
    bool OpenFile(const std::string& strPath);
    bool SaveFile(const std::string& strPath);

    void OnAddCondition();
    void OnAddProcedure();
    void OnEditItem(NMHDR* pNMHDR, LRESULT* pResult);
    // pszVerb names the step: 删除过程 3, 剪切 2 项.
    void DeleteSelectedItems(const char* pszVerb = nullptr);  // null: 删除
    void OnCut();
    void OnCopy();
    void OnPaste();
    // The selected items onto the clipboard; false when none is selected.
    bool CopySelectedItems();

    void OnTranslate();
    void OnOpen();
    // Asks for a name (the 保存 button, 另存为).
    void OnSave();
    // Writes to the current file without asking once there is one.
    void OnQuickSave();
    void OnRecentFile(UINT nId);
    void OnUndo();
    void OnRedo();
    void OnMenuDelete();

    // A change of the program: BeginChange before it, EndChange after it
    // with the name undo shows ("删除过程 3").
    void BeginChange();
    void EndChange(const std::string& strName);
    // Title, menu entries and the unsaved mark after any change; writes the
    // recovery file when the last write is older than m_nAutosaveSeconds.
    void UpdateWindowState();
    void AutosaveIfDue(bool bForce);
    void OnTimer(UINT_PTR nIDEvent);
    // At the start: the unsaved work of a run that did not end cleanly.
    void OfferRecovery();
    // The recovered work's register file: loaded where it was, said gone,
    // or, named by an older record without its folder, found by the user.
    void RestoreRegisterFile(const std::string& strRecorded, const std::string& strProgram);
    void OnAbout();
    void OnSimulate();
    // 运行测试场景: asks for a scenario file, then runs it in its window.
    void OnRunScenarios();
    void RunScenarioFile(const std::string& strPath);
    // Given to the simulator window: called with the current procedure ID
    // after each pass stepped and each batch run (a window that marks it).
    std::function<void(int)> m_fnOnSimulatedProcedure;
    // The window the simulator opens beside (the diagram), null for none,
    // and what that window does when the simulator narrows it.
    CWnd* m_pSimulateBeside = nullptr;
    std::function<void()> m_fnOnSimulateBesideNarrowed;
    void OnCheck();
    // Where-used of an item (by ID) or of a register, in a window.
    void ShowItemReferences(uint8_t nId);
    void ShowRegisterReferences(uint16_t wAddress);
    // 程序 → 程序流程图: the state diagram, modal; its double-click edits.
    void OnGraph();
    // 在线: 连接驱动器… asks for the connection (remembered between sessions)
    // and opens the online window, a modeless one; while connected it only
    // brings that window forward (更改连接… there asks again). The
    // connection lasts until 断开, so the window can be closed and opened
    // again.
    void OnOnlineConnect();
    void OnOnlineDisconnect();
    // The connect window for the online window's 更改连接…; true when the
    // session connected anew.
    bool ChangeOnlineConnection();
    // 备份参数…, 与快照比较…, 从快照恢复…: the drive of the online window
    // when it is connected, else the one the connect window gives; each
    // works in a window of its own with progress and 取消. 写入记录… shows
    // the record of writes, newest first.
    void OnOnlineBackup();
    void OnOnlineCompare();
    void OnOnlineRestore();
    void OnOnlineWriteLog();
    void OpenSnapshotComparison(bool bRestore);
    // The drive the snapshot commands talk to; false when the user gave none.
    bool ChooseSnapshotDrive(struct OnlineSettings* pSettings);
    std::shared_ptr<class COnlineSession> m_pOnline;
    // After the session: it goes first.
    std::shared_ptr<class COnlineDlg> m_pOnlineDlg;
    // 文件 → 打印… / 导出PDF…: the program report (MainDlgReport.cpp).
    void OnPrint();
    void OnExportPdf();
    // The report into a PDF file, or onto a printer set up by its dialog;
    // false (after a message) on failure, quietly when cancelled.
    bool ExportReportPdf(const std::string& strPath);
    bool PrintReport(QPrinter& printer);
    ReportInfo MakeReportInfo() const;
    // The register file loaded last, named on the report's cover.
    std::string m_strRegisterFile;

    // What the user set up around the program (MainDlgSettings.cpp), kept in
    // 程序.tavrin beside it: read when a program is opened, handed to each
    // window as it opens, taken back from it (the simulator when it
    // closes, the online session and the scenario run when the program is
    // saved or left) and written when the program is saved. Leaving a
    // program with its file (opening another, closing) writes a changed
    // set too, so that a watch list chosen for an unchanged program stays.
    // Scenario files are held by their full paths here.
    ProgramSettings m_settings;
    // Reads the settings of the program file (defaults when there are none;
    // one warning, then defaults, when they are damaged; bSay false for a
    // program that was opened and said so before).
    void LoadSettingsFor(const std::string& strProgram, bool bSay = true);
    // Takes the windows' current values and writes them for the program
    // file; false after a warning when they could not be written.
    bool SaveSettingsFor(const std::string& strProgram, bool bAfterSave = true);
    // Before the program is replaced or the window closes.
    void StoreSettingsOnLeave();
    // After undo or redo went to another program file: the settings of
    // the one left are kept, those of the one shown read.
    void FollowProgramFile(const std::string& strOldFile);
    // Defaults, for a program without a file.
    void ResetSettings();
    // The online session's watch list and connection, while it was
    // connected for this program.
    void CollectOnlineSettings();
    // The last scenario file run first, each once.
    void NoteScenarioFile(const std::string& strPath);
    // The online session was loaded with the program shown now.
    bool m_bOnlineForProgram = false;
    // FormatProgramSettings as last read or written, to tell a change.
    std::string m_strSettingsText;
    bool m_bSettingsDamaged = false;

    // The item's editor, as a double-click on its row opens it.
    void EditRecord(Record* pRecord);

    // Selects the record's row alone and scrolls it into view.
    void SelectRecord(const Record* pRecord);
    // The records of the selected rows, in row order.
    std::vector<const Record*> GetSelectedRecords() const;

    // The list's context menu on the selection: clipboard commands, and the
    // where-used of the item and its registers.
    void ShowItemMenu();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnSysCommand(UINT nID, LPARAM lParam);
    void OnListRightClick(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    // Asks before unsaved changes are thrown away; true to go on.
    bool ConfirmDiscard();
    void EditCondition(Record* pRecord);
    void EditProcedure(Record* pRecord);
    // The editor of a stored item, for the check and where-used windows.
    void EditStoredItem(ProgramItem item);
};

// The main window, once it has been initialised; never reset.
extern CMainDlg* g_pMainDlg;

// Texts of the main window's messages.
extern const char* const kDiscardQuestion;
extern const char* const kDeleteQuestion;
