#include "ui/ProcedureDlg.h"

#include <algorithm>

#include "model/EditorRules.h"
#include "model/ProgramStore.h"
#include "model/Token.h"
#include "model/ValueEntry.h"
#include "ui/res/Resource.h"

namespace {

// No comparison keys here but "＝"; the key beside "~" is XOR.
constexpr struct {
    int nCtrlId;
    KeypadKey key;
} kOperatorKeys[] = {
    {IDC_KEY_ADD, KEY_ADD}, {IDC_KEY_SUB, KEY_SUB}, {IDC_KEY_MUL, KEY_MUL},
    {IDC_KEY_DIV, KEY_DIV}, {IDC_KEY_AND, KEY_AND}, {IDC_KEY_OR, KEY_OR},
    {IDC_KEY_NOT, KEY_NOT}, {IDC_KEY_EQ, KEY_EQ}, {IDC_KEY_LPAREN, KEY_LPAREN},
    {IDC_KEY_RPAREN, KEY_RPAREN}, {IDC_KEY_LT_XOR, KEY_XOR},
};

constexpr const char* kAddText = "添加表达式";
constexpr const char* kEditText = "编辑表达式";

}  // namespace

CProcedureDlg::CProcedureDlg(const CProgramStore& store, const CRegisterTable* pTable, CWnd* pParent)
    : CKeypadDlg(IDD_PROCEDURE, pParent), m_store(store), m_pTable(pTable)
{
}

BEGIN_MESSAGE_MAP(CProcedureDlg, CKeypadDlg)
    for (const auto& k : kOperatorKeys)
        MapCommand(k.nCtrlId, BN_CLICKED, [this, key = k.key] { OnOperatorKey(key); });
    ON_BN_CLICKED(IDC_KEY_BACK, OnBackspace)
    ON_BN_CLICKED(IDC_COMMIT, CommitStatement)
    ON_BN_CLICKED(IDC_KEY_CALL, OnCallKey)
    ON_BN_CLICKED(IDC_KEY_GOTO, OnJumpKey)
    ON_EN_KILLFOCUS(IDC_ITEM_ID, OnIdKillFocus)
    ON_LBN_DBLCLK(IDC_STATEMENTS, OnStatementDblClk)
END_MESSAGE_MAP()

void CProcedureDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_STATEMENTS, m_listStatements);
    DDX_Control(pDX, IDC_DISPLAY, m_editDisplay);
    DDX_Text(pDX, IDC_REG_ADDR, m_strRegAddr);
    DDV_MaxChars(pDX, m_strRegAddr, 4);
    DDX_Text(pDX, IDC_VALUE, m_strValue);
    DDV_MaxChars(pDX, m_strValue, 10);
    DDX_CBIndex(pDX, IDC_VALUE_TYPE, m_nValueType);
    DDX_CBIndex(pDX, IDC_REG_TYPE, m_nRegType);
    DDX_Text(pDX, IDC_PROC_NUMBER, m_strProcNumber);
    DDV_MaxChars(pDX, m_strProcNumber, 3);
    DDX_Text(pDX, IDC_ITEM_ID, m_strID);
    DDV_MaxChars(pDX, m_strID, 3);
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

int CProcedureDlg::AppendToken(int nKind, uint32_t nValue)
{
    return EnsureCurrent().AddToken(nKind, nValue);
}

void CProcedureDlg::RefreshDisplay()
{
    if (m_pCurrent) m_editDisplay.SetWindowText(m_pCurrent->GetText(m_pTable));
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

void CProcedureDlg::DeleteStatementCallback(void* pUser)
{
    static_cast<CProcedureDlg*>(pUser)->OnDeleteStatement();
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
    CDialog::OnInitDialog();
    if (m_bEditMode) {
        RefillList(false);
        if (CWnd* pId = GetDlgItem(IDC_ITEM_ID)) pId->EnableWindow(FALSE);
        if (CWnd* pOK = GetDlgItem(IDOK)) pOK->SetWindowText("编辑过程");
    } else {
        ClearStatements();
    }
    m_listStatements.SetDeleteCallback(&CProcedureDlg::DeleteStatementCallback, this);
    return TRUE;
}

void CProcedureDlg::ReplaceIdWithNextFree()
{
    m_strID = GetNextProcedureIdText(m_store);
    UpdateData(FALSE);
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

void CProcedureDlg::OnOperatorKey(KeypadKey key)
{
    AppendToken(GetProcedureKeyToken(key), 0);
    RefreshDisplay();
}

void CProcedureDlg::OnBackspace()
{
    if (!m_pCurrent) return;
    m_pCurrent->RemoveLastToken();
    RefreshDisplay();
}

CExpression& CProcedureDlg::GetEntryExpression() { return EnsureCurrent(); }

void CProcedureDlg::OnIdKillFocus()
{
    UpdateData(TRUE);
    const EditorVerdict verdict = CheckProcedureIdText(m_strID);
    if (verdict.Passed()) return;
    MessageBox(verdict.strMessage);
    ReplaceIdWithNextFree();
}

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
}
