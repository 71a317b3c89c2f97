/*
 * Edits a procedure as an ordered list of statements that are composed one at a time. m_statements
 * owns the listed ones and m_pPending the one not yet listed; m_pCurrent points at whichever of
 * them the keypad is changing, and m_pEdited is set while that is a listed one. CommitStatement
 * moves the pending statement into the vector, at m_nInsertAt or at the end. The list box is a
 * view whose lines carry raw addresses, so the commands that change the vector also refill it.
 * OnOK checks the whole procedure before the dialog ends.
 */
#include "ui/ProcedureDlg.h"

#include <algorithm>

#include "model/Composing.h"
#include "model/EditorRules.h"
#include "model/ProgramStore.h"
#include "model/Token.h"
#include "model/Translate.h"
#include "model/ValueEntry.h"
#include "ui/res/Resource.h"
#include "ui/toolkit/App.h"

namespace {

constexpr const char* kAddText = N_("添加表达式");
constexpr const char* kEditText = N_("编辑表达式");
constexpr const char* kInsertText = N_("插入表达式");

}  // namespace

CProcedureDlg::CProcedureDlg(const CProgramStore& store, const CRegisterTable* pTable, CWnd* pParent)
    : CKeypadDlg(IDD_PROCEDURE, true, 10, store, pTable, pParent)
{
}

BEGIN_MESSAGE_MAP(CProcedureDlg, CKeypadDlg)
    ON_BN_CLICKED(IDC_COMMIT, CommitStatement)
    ON_BN_CLICKED(IDC_KEY_CALL, OnCallKey)
    ON_BN_CLICKED(IDC_KEY_GOTO, OnJumpKey)
    ON_LBN_DBLCLK(IDC_STATEMENTS, OnStatementDblClk)
    ON_EN_CHANGE(IDC_PROC_NUMBER, OnTargetChange)
    ON_NOTIFY(NM_RCLICK, IDC_STATEMENTS, OnStatementsRightClick)
END_MESSAGE_MAP()

void CProcedureDlg::DoDataExchange(CDataExchange* pDX)
{
    CKeypadDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_STATEMENTS, m_listStatements);
    DDX_Control(pDX, IDC_PROC_NUMBER, m_editTarget);
    DDX_Text(pDX, IDC_PROC_NUMBER, m_strProcNumber);
    DDV_MaxChars(pDX, m_strProcNumber, 3);
    DDX_CBIndex(pDX, IDC_EXEC_MODE, m_nExecMode);
}

// ---------------------------------------------------------------- statements

CExpression& CProcedureDlg::EnsureCurrent()
{
    // Ending an edit leaves m_pCurrent null, so the first key after it gets a fresh pending
    // statement here; a statement already in work is returned as it is.
    if (!m_pCurrent) {
        m_pPending = std::make_unique<CExpression>(1);
        m_pCurrent = m_pPending.get();
    }
    return *m_pCurrent;
}

bool CProcedureDlg::IsListed(const CExpression* pStatement) const
{
    // Compares addresses without following pStatement, so even the address of a statement that is
    // already gone, as an old line of the list box may carry, can be asked about.
    return pStatement && std::any_of(m_statements.begin(), m_statements.end(),
                                     [pStatement](const auto& p) { return p.get() == pStatement; });
}

CExpression* CProcedureDlg::GetSelectedStatement() const
{
    const int nLine = m_listStatements.GetCurSel();
    if (nLine < 0)
        return nullptr;
    auto* pStatement = static_cast<CExpression*>(m_listStatements.GetItemDataPtr(nLine));
    return IsListed(pStatement) ? pStatement : nullptr;
}

CExpression* CProcedureDlg::GetPendingStatement() const
{
    // Only a statement that is both owned by m_pPending and in the display box counts. While a
    // listed one is edited there is nothing pending: its changes are already in the listed object.
    if (m_pEdited || !m_pPending || m_pCurrent != m_pPending.get())
        return nullptr;
    return m_pPending.get();
}

void CProcedureDlg::RefillList(bool bForce)
{
    // The count is the whole test for a stale list: adding or deleting shows in it, but a
    // reordered or edited statement does not. Such callers pass true, or the old text would stay.
    if (!bForce && m_listStatements.GetCount() == static_cast<int>(m_statements.size()))
        return;
    m_listStatements.ResetContent();
    for (const auto& pStatement : m_statements) {
        const int nLine = m_listStatements.AddString(pStatement->GetText(m_pTable));
        m_listStatements.SetItemDataPtr(nLine, pStatement.get());
    }
}

void CProcedureDlg::ClearStatements()
{
    for (auto& pStatement : m_statements) pStatement->RemoveAllTokens();
    m_statements.clear();
    m_pPending.reset();
    m_pCurrent = nullptr;
    m_pEdited = nullptr;
    m_origins = CStatementOrigins();
}

void CProcedureDlg::SelectStatement(CExpression* pStatement)
{
    if (pStatement) {
        if (pStatement == m_pEdited)
            return;
        // The button's text is worked out from m_pEdited, so it is set before UpdateCommitText is
        // called. From here on the keypad changes the listed object itself; there is no copy to go
        // back to.
        m_pEdited = pStatement;
        UpdateCommitText();
        // Picking a listed statement drops the one being composed.
        if (m_pPending && m_pPending.get() != pStatement)
            m_pPending.reset();
        m_pCurrent = pStatement;
        RefreshDisplay();
        return;
    }
    // Without an edit in progress the call does nothing, which keeps a half-composed pending
    // statement alive when OnDeleteStatement or InsertBeforeSelected calls it.
    if (!m_pEdited)
        return;
    m_pEdited = nullptr;
    m_pCurrent = nullptr;
    UpdateCommitText();
    m_editDisplay.SetWindowText("");
}

void CProcedureDlg::CommitStatement()
{
    const EditorVerdict verdict = CheckStatementCommit(m_pCurrent);
    if (!verdict.Passed()) {
        MessageBox(verdict.strMessage);
        return;
    }
    // An edited statement is already in the list and keeps its place.
    const CExpression* pCommitted = m_pCurrent;
    if (!m_pEdited) {
        // With three statements and m_nInsertAt 1 the new one gets index 1 and m_nInsertAt becomes
        // 2, so a series of statements is inserted in the order it was composed. A value outside 0
        // to the size falls back to the end.
        if (m_nInsertAt >= 0 && m_nInsertAt <= static_cast<int>(m_statements.size())) {
            m_statements.insert(m_statements.begin() + m_nInsertAt, std::move(m_pPending));
            ++m_nInsertAt;  // the next one follows it
        } else {
            m_statements.push_back(std::move(m_pPending));
        }
    }
    SelectStatement(nullptr);
    // After an addition m_pCurrent still points at the statement just listed. Without a new
    // pending one the next key would change that statement.
    m_pPending = std::make_unique<CExpression>(1);
    m_pCurrent = m_pPending.get();
    RefillList(true);
    RefreshDisplay();
    // Finds the line by address: moving the unique_ptr did not move the object, so pCommitted is
    // still the same statement whether it was added, inserted or edited.
    for (size_t i = 0; i < m_statements.size(); ++i)
        if (m_statements[i].get() == pCommitted)
            ShowStatement(static_cast<int>(i));
}

int CProcedureDlg::GetSelectedIndex() const
{
    const CExpression* pSelected = GetSelectedStatement();
    for (size_t i = 0; i < m_statements.size(); ++i)
        if (m_statements[i].get() == pSelected)
            return static_cast<int>(i);
    return -1;
}

void CProcedureDlg::UpdateCommitText()
{
    // An edit in progress outranks an insertion point, since committing then inserts nothing.
    const char* pszText = TranslateText(m_pEdited ? kEditText : (m_nInsertAt >= 0 ? kInsertText : kAddText));
    if (CWnd* pCommit = GetDlgItem(IDC_COMMIT))
        pCommit->SetWindowText(pszText);
}

void CProcedureDlg::ShowStatement(int nIndex)
{
    // Selecting the line scrolls the list to it.
    m_listStatements.SetCurSel(nIndex);
}

void CProcedureDlg::InsertBeforeSelected()
{
    const int nIndex = GetSelectedIndex();
    if (nIndex < 0)
        return;
    // The statement being edited is left as it is; a new one is composed.
    SelectStatement(nullptr);
    m_nInsertAt = nIndex;
    UpdateCommitText();
    ShowStatement(nIndex);
}

void CProcedureDlg::MoveSelected(int nDelta)
{
    const int nIndex = GetSelectedIndex();
    // Without a selection nIndex is -1, and a step of 1 gives 0, a valid target; so nIndex is
    // tested as well as nTo.
    const int nTo = nIndex + nDelta;
    if (nIndex < 0 || nTo < 0 || nTo >= static_cast<int>(m_statements.size()))
        return;
    // Only the owning pointers change places; the objects keep their addresses, so m_pCurrent and
    // m_pEdited stay right during an edit.
    std::swap(m_statements[static_cast<size_t>(nIndex)], m_statements[static_cast<size_t>(nTo)]);
    RefillList(true);
    ShowStatement(nTo);
}

void CProcedureDlg::CopySelected()
{
    const int nIndex = GetSelectedIndex();
    if (nIndex < 0)
        return;
    auto pCopy = std::make_unique<CExpression>(*m_statements[static_cast<size_t>(nIndex)]);
    m_statements.insert(m_statements.begin() + nIndex + 1, std::move(pCopy));
    if (m_nInsertAt > nIndex)
        ++m_nInsertAt;
    RefillList(true);
    ShowStatement(nIndex + 1);
}

void CProcedureDlg::RunStatementCommand(UINT nId)
{
    switch (nId) {
    case ID_STATEMENT_INSERT: InsertBeforeSelected(); break;
    case ID_STATEMENT_APPEND:
        m_nInsertAt = -1;
        UpdateCommitText();
        break;
    case ID_STATEMENT_UP: MoveSelected(-1); break;
    case ID_STATEMENT_DOWN: MoveSelected(1); break;
    case ID_STATEMENT_COPY: CopySelected(); break;
    case ID_STATEMENT_DELETE: OnDeleteStatement(); break;
    default: break;
    }
}

void CProcedureDlg::OnStatementsRightClick(NMHDR*, LRESULT* pResult)
{
    if (pResult)
        *pResult = 0;
    const int nIndex = GetSelectedIndex();
    const int nCount = static_cast<int>(m_statements.size());
    const UINT nNone = nIndex < 0 ? MF_GRAYED : 0;
    CMenu menu;
    menu.AppendMenu(MF_STRING | nNone, ID_STATEMENT_INSERT, TR("在此之前插入\tInsert"));
    menu.AppendMenu(MF_STRING | (m_nInsertAt < 0 ? MF_GRAYED : 0), ID_STATEMENT_APPEND, TR("添加到末尾"));
    menu.AppendMenu(MF_SEPARATOR);
    // With three statements and the first selected, up is grayed (0 <= 0) and down is not (1 >= 3
    // is false). Without a selection nIndex is -1 and both are grayed.
    menu.AppendMenu(MF_STRING | (nIndex <= 0 ? MF_GRAYED : 0), ID_STATEMENT_UP, TR("上移\tAlt+Up"));
    menu.AppendMenu(MF_STRING | (nIndex < 0 || nIndex + 1 >= nCount ? MF_GRAYED : 0), ID_STATEMENT_DOWN,
                    TR("下移\tAlt+Down"));
    menu.AppendMenu(MF_STRING | nNone, ID_STATEMENT_COPY, TR("复制\tCtrl+D"));
    menu.AppendMenu(MF_STRING | nNone, ID_STATEMENT_DELETE, TR("删除\tDelete"));
    int x = 0;
    int y = 0;
    AfxGetCursorPos(x, y);
    // TPM_RETURNCMD hands the chosen id back as the result instead of posting a command, so the
    // menu and the keys end in the same methods.
    RunStatementCommand(menu.TrackPopupMenu(TPM_RETURNCMD, x, y, this));
}

bool CProcedureDlg::OnStatementKey(UINT nChar, UINT nFlags)
{
    const bool bAlt = (nFlags & KF_ALTDOWN) != 0;
    const bool bCtrl = (nFlags & KF_CTRLDOWN) != 0;
    // The modifiers are tested in both directions, so Ctrl+Alt combinations run none of these
    // commands.
    if (bAlt && !bCtrl && (nChar == VK_UP || nChar == VK_DOWN)) {
        MoveSelected(nChar == VK_UP ? -1 : 1);
        return true;
    }
    if (bCtrl && !bAlt && nChar == 'D') {
        CopySelected();
        return true;
    }
    if (!bCtrl && !bAlt && nChar == VK_INSERT) {
        InsertBeforeSelected();
        return true;
    }
    return false;
}

void CProcedureDlg::OnDeleteStatement()
{
    std::unique_ptr<CExpression> pRemoved;
    if (CExpression* pSelected = GetSelectedStatement()) {
        auto it = std::find_if(m_statements.begin(), m_statements.end(),
                               [pSelected](const auto& p) { return p.get() == pSelected; });
        // The insertion point stays before the same statement.
        if (m_nInsertAt > static_cast<int>(it - m_statements.begin()))
            --m_nInsertAt;
        pRemoved = std::move(*it);
        m_statements.erase(it);
    }
    RefillList(false);
    // Ends an edit in progress, whichever statement was deleted.
    SelectStatement(nullptr);
    // pRemoved goes only now, after nothing points at it any more.
}

void CProcedureDlg::OnStatementDblClk()
{
    if (CExpression* pStatement = GetSelectedStatement())
        SelectStatement(pStatement);
}

// ---------------------------------------------------------------- dialog

BOOL CProcedureDlg::OnInitDialog()
{
    CKeypadDlg::OnInitDialog();
    if (m_bEditMode) {
        RefillList(false);
        if (CWnd* pId = GetDlgItem(IDC_ITEM_ID))
            pId->EnableWindow(FALSE);
        if (CWnd* pOK = GetDlgItem(IDOK))
            pOK->SetWindowText(TR("编辑过程"));
    } else {
        ClearStatements();
    }
    m_listStatements.SetDeleteCallback([this] { OnDeleteStatement(); });
    m_listStatements.SetKeyCallback(
        [this](UINT nChar, UINT nFlags) { return OnStatementKey(nChar, nFlags); });
    m_nInsertAt = -1;
    if (CWnd* pCommit = GetDlgItem(IDC_COMMIT))
        pCommit->SetToolTip(TR("键盘: 输入框外按 Ctrl+Enter"));
    return TRUE;
}

void CProcedureDlg::OnOK()
{
    UpdateData(TRUE);
    // A statement too long to be added stays in the composing box.
    const PendingVerdict pending = CheckPendingStatementOK(GetPendingStatement());
    if (!pending.verdict.Passed()) {
        MessageBox(pending.verdict.strMessage);
        return;
    }

    // The discard question comes at most once: here, when AskPendingFirst wants it before the
    // checks, or at the very end after they have passed.
    bool bAskPending = pending.bAskDiscard;
    if (AskPendingFirst(pending, m_statements.size())) {
        if (!AskDiscardPending())
            return;
        bAskPending = false;
        // Dropped: the empty-procedure message follows, over an empty box.
        EnsureCurrent();
        RefreshDisplay();
    }

    std::vector<const CExpression*> statements;
    statements.reserve(m_statements.size());
    for (const auto& pStatement : m_statements) statements.push_back(pStatement.get());

    // Gets borrowed pointers in list order, so verdict.nStatement, when not negative, is both an
    // index into m_statements and a line of the list box.
    const EditorVerdict verdict = CheckProcedureOK(statements, m_strID, !m_bEditMode, m_store, m_origins);
    if (!verdict.Passed()) {
        // The new ID is in the box before the message takes the focus away,
        // so that the box's own check finds nothing to say.
        if (verdict.bReplaceId)
            ReplaceIdWithNextFree();
        if (verdict.nStatement >= 0) {
            m_listStatements.SetCurSel(verdict.nStatement);
            SelectStatement(m_statements[static_cast<size_t>(verdict.nStatement)].get());
        }
        MessageBox(verdict.strMessage);
        return;
    }

    // Only now: the other checks may still send the user back to work on.
    if (bAskPending && !AskDiscardPending())
        return;
    CDialog::OnOK();
}

bool CProcedureDlg::AskDiscardPending()
{
    // No is the default button, so a hasty Enter keeps the statement.
    if (MessageBox(TranslateText(DISCARD_PENDING_QUESTION), nullptr,
                   MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return false;
    m_pPending.reset();
    m_pCurrent = nullptr;
    return true;
}

// ---------------------------------------------------------------- keypad

CExpression& CProcedureDlg::GetEntryExpression() { return EnsureCurrent(); }

CExpression* CProcedureDlg::GetCurrentExpression() { return m_pCurrent; }

void CProcedureDlg::OnCallKey() { OnJumpTokenKey(TK_CALL); }

void CProcedureDlg::OnJumpKey() { OnJumpTokenKey(TK_GOTO); }

void CProcedureDlg::OnJumpTokenKey(int nKind)
{
    UpdateData(TRUE);
    int32_t nTarget = -1;
    const EditorVerdict verdict = CheckJumpTarget(m_strProcNumber, nKind, m_store, nTarget);
    if (!verdict.Passed()) {
        MessageBox(verdict.strMessage);
        return;
    }
    AppendToken(nKind, static_cast<uint32_t>(nTarget));
    RefreshDisplay();
    ReturnFocusToEntry();
}

void CProcedureDlg::OnTargetChange()
{
    if (!m_editTarget.IsWindow())
        return;
    const std::string strText = m_editTarget.GetWindowText();
    const std::vector<CompletionItem> items = MatchJumpTargets(m_store, m_pTable, strText);
    std::vector<std::pair<std::string, std::string>> lines;
    bool bChosen = false;
    for (const CompletionItem& item : items) {
        lines.emplace_back(item.strText, item.strFill);
        bChosen = bChosen || item.strFill == strText;
    }
    // The list opens only while the box has the focus, something matches and the text is not
    // already the fill of a match. Without the last test, taking a completion would open the list
    // again.
    m_editTarget.SetCompletion(lines, GetFocus() == &m_editTarget && !bChosen && !lines.empty());
}

BOOL CProcedureDlg::OnCtrlEnter()
{
    CommitStatement();
    return TRUE;
}
