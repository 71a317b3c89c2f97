#pragma once

// The procedure editor (template 131): statements composed one at a time
// with the keypad and the call and jump keys, added to the statement list,
// picked up again with a double-click and removed with the Delete key; the
// procedure's ID and execution mode.
//
// Add: set m_strID (the lowest free procedure ID) and run it.
// Edit: fill m_statements (statement style) and m_origins from the record,
// set m_bEditMode, m_nExecMode and m_strID, and run it.
// On IDOK read m_strID, m_nExecMode and m_statements (every one complete and
// storable with m_origins); after an edit call ClearStatements. The store is
// only read.

#include <memory>
#include <string>
#include <vector>

#include "model/EditorRules.h"
#include "model/Expression.h"
#include "model/Record.h"
#include "ui/KeypadDlg.h"
#include "ui/toolkit/Controls.h"
#include "ui/toolkit/DeleteKeyList.h"

class CProgramStore;
class CRegisterTable;

class CProcedureDlg : public CKeypadDlg {
public:
    CProcedureDlg(const CProgramStore& store, const CRegisterTable* pTable, CWnd* pParent = nullptr);

    std::vector<std::unique_ptr<CExpression>> m_statements;
    CStatementOrigins m_origins;
    // The statement in the display box: a pending one (not listed, owned by
    // m_pPending) or the listed one being edited, or none.
    CExpression* m_pCurrent = nullptr;
    bool m_bEditMode = false;
    CExpression* m_pEdited = nullptr;  // the listed statement changed in place
    CDeleteKeyListBox m_listStatements;
    CEdit m_editTarget;

    std::string m_strProcNumber = "0";
    int m_nExecMode = 0;

    void RefillList(bool bForce);
    void ClearStatements();
    // nullptr ends an editing in progress.
    void SelectStatement(CExpression* pStatement);
    void CommitStatement();
    void OnDeleteStatement();
    // The statement list's menu and keys: the next composed statement goes
    // before the selected one (or at the end again), the selected one moves
    // a line up or down or is copied below itself. The list then shows the
    // statement concerned, selected.
    void InsertBeforeSelected();
    void MoveSelected(int nDelta);
    void CopySelected();
    void RunStatementCommand(UINT nId);
    int m_nInsertAt = -1;  // where the next composed statement goes; -1: at the end

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    // The question before a composed statement is dropped; true when it is.
    bool AskDiscardPending();

    CExpression& GetEntryExpression() override;
    CExpression* GetCurrentExpression() override;
    void OnCallKey();
    void OnJumpKey();
    void OnStatementDblClk();
    void OnTargetChange();
    void OnStatementsRightClick(NMHDR* pNMHDR, LRESULT* pResult);
    bool OnStatementKey(UINT nChar, UINT nFlags);
    // Ctrl+Enter: 添加表达式.
    BOOL OnCtrlEnter() override;

    DECLARE_MESSAGE_MAP()

private:
    // The current statement, made as a new pending one when there is none.
    CExpression& EnsureCurrent();
    void OnJumpTokenKey(int nKind);
    bool IsListed(const CExpression* pStatement) const;
    CExpression* GetSelectedStatement() const;
    // The statement in the composing box that is not in the list, or null.
    CExpression* GetPendingStatement() const;
    int GetSelectedIndex() const;  // -1 when no listed statement is selected
    void UpdateCommitText();
    void ShowStatement(int nIndex);  // selected and in view

    std::unique_ptr<CExpression> m_pPending;
};
