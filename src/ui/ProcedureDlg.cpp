#include "ui/ProcedureDlg.h"

#include <algorithm>

#include "model/Composing.h"
#include "model/EditorRules.h"
#include "model/ProgramStore.h"
#include "model/Token.h"
#include "model/ValueEntry.h"
#include "ui/res/Resource.h"

namespace {

constexpr const char* kAddText = "添加表达式";
constexpr const char* kEditText = "编辑表达式";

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
    if (!m_pCurrent) {
        m_pPending = std::make_unique<CExpression>(1);
        m_pCurrent = m_pPending.get();
    }
    return *m_pCurrent;
}

bool CProcedureDlg::IsListed(const CExpression* pStatement) const
{
    return pStatement && std::any_of(m_statements.begin(), m_statements.end(),
                                     [pStatement](const auto& p) { return p.get() == pStatement; });
}

CExpression* CProcedureDlg::GetSelectedStatement() const
{
    const int nLine = m_listStatements.GetCurSel();
    if (nLine < 0) return nullptr;
    auto* pStatement = static_cast<CExpression*>(m_listStatements.GetItemDataPtr(nLine));
    return IsListed(pStatement) ? pStatement : nullptr;
}

CExpression* CProcedureDlg::GetPendingStatement() const
{
    if (m_pEdited || !m_pPending || m_pCurrent != m_pPending.get()) return nullptr;
    return m_pPending.get();
}

void CProcedureDlg::RefillList(bool bForce)
{
    if (!bForce && m_listStatements.GetCount() == static_cast<int>(m_statements.size())) return;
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
        if (pStatement == m_pEdited) return;
        if (CWnd* pCommit = GetDlgItem(IDC_COMMIT)) pCommit->SetWindowText(kEditText);
        m_pEdited = pStatement;
        // Picking a listed statement drops the one being composed.
        if (m_pPending && m_pPending.get() != pStatement) m_pPending.reset();
        m_pCurrent = pStatement;
        RefreshDisplay();
        return;
    }
    if (!m_pEdited) return;
    m_pEdited = nullptr;
    m_pCurrent = nullptr;
    if (CWnd* pCommit = GetDlgItem(IDC_COMMIT)) pCommit->SetWindowText(kAddText);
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
    if (!m_pEdited) m_statements.push_back(std::move(m_pPending));
    SelectStatement(nullptr);
    m_pPending = std::make_unique<CExpression>(1);
    m_pCurrent = m_pPending.get();
    RefillList(true);
    RefreshDisplay();
}

void CProcedureDlg::OnDeleteStatement()
{
    std::unique_ptr<CExpression> pRemoved;
    if (CExpression* pSelected = GetSelectedStatement()) {
        auto it = std::find_if(m_statements.begin(), m_statements.end(),
                               [pSelected](const auto& p) { return p.get() == pSelected; });
        pRemoved = std::move(*it);
        m_statements.erase(it);
    }
    RefillList(false);
    SelectStatement(nullptr);
    // pRemoved goes only now, after nothing points at it any more.
}

void CProcedureDlg::OnStatementDblClk()
{
    if (CExpression* pStatement = GetSelectedStatement()) SelectStatement(pStatement);
}

// ---------------------------------------------------------------- dialog

BOOL CProcedureDlg::OnInitDialog()
{
    CKeypadDlg::OnInitDialog();
    if (m_bEditMode) {
        RefillList(false);
        if (CWnd* pId = GetDlgItem(IDC_ITEM_ID)) pId->EnableWindow(FALSE);
        if (CWnd* pOK = GetDlgItem(IDOK)) pOK->SetWindowText("编辑过程");
    } else {
        ClearStatements();
    }
    m_listStatements.SetDeleteCallback([this] { OnDeleteStatement(); });
    if (CWnd* pCommit = GetDlgItem(IDC_COMMIT)) pCommit->SetToolTip("键盘: 输入框外按 Ctrl+Enter");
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

    std::vector<const CExpression*> statements;
    statements.reserve(m_statements.size());
    for (const auto& pStatement : m_statements) statements.push_back(pStatement.get());

    const EditorVerdict verdict = CheckProcedureOK(statements, m_strID, !m_bEditMode, m_store, m_origins);
    if (!verdict.Passed()) {
        // The new ID is in the box before the message takes the focus away,
        // so that the box's own check finds nothing to say.
        if (verdict.bReplaceId) ReplaceIdWithNextFree();
        if (verdict.nStatement >= 0) {
            m_listStatements.SetCurSel(verdict.nStatement);
            SelectStatement(m_statements[static_cast<size_t>(verdict.nStatement)].get());
        }
        MessageBox(verdict.strMessage);
        return;
    }

    // Only now: the other checks may still send the user back to work on.
    if (pending.bAskDiscard) {
        if (MessageBox(DISCARD_PENDING_QUESTION, nullptr, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
            return;
        m_pPending.reset();
        m_pCurrent = nullptr;
    }
    CDialog::OnOK();
}

// ---------------------------------------------------------------- keypad

CExpression& CProcedureDlg::GetEntryExpression() { return EnsureCurrent(); }

CExpression* CProcedureDlg::GetCurrentExpression() { return m_pCurrent; }

void CProcedureDlg::OnCallKey()
{
    OnJumpTokenKey(TK_CALL);
}

void CProcedureDlg::OnJumpKey()
{
    OnJumpTokenKey(TK_GOTO);
}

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
    if (!m_editTarget.IsWindow()) return;
    const std::string strText = m_editTarget.GetWindowText();
    const std::vector<CompletionItem> items = MatchJumpTargets(m_store, m_pTable, strText);
    std::vector<std::pair<std::string, std::string>> lines;
    bool bChosen = false;
    for (const CompletionItem& item : items) {
        lines.emplace_back(item.strText, item.strFill);
        bChosen = bChosen || item.strFill == strText;
    }
    m_editTarget.SetCompletion(lines, GetFocus() == &m_editTarget && !bChosen && !lines.empty());
}

BOOL CProcedureDlg::OnCtrlEnter()
{
    CommitStatement();
    return TRUE;
}
