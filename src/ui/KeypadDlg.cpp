#include "ui/KeypadDlg.h"

#include "model/EditorRules.h"
#include "model/ValueEntry.h"
#include "ui/res/Resource.h"

namespace {

struct OperatorKey {
    int nCtrlId;
    KeypadKey key;
};

// The keys of both keypads.
constexpr OperatorKey kCommonKeys[] = {
    {IDC_KEY_ADD, KEY_ADD}, {IDC_KEY_SUB, KEY_SUB},       {IDC_KEY_MUL, KEY_MUL},
    {IDC_KEY_DIV, KEY_DIV}, {IDC_KEY_AND, KEY_AND},       {IDC_KEY_OR, KEY_OR},
    {IDC_KEY_NOT, KEY_NOT}, {IDC_KEY_EQ, KEY_EQ},         {IDC_KEY_LPAREN, KEY_LPAREN},
    {IDC_KEY_RPAREN, KEY_RPAREN},
};
// The statement keypad has no comparison keys but "＝"; the key beside "~"
// is XOR there and "＜" in the condition keypad.
constexpr OperatorKey kStatementKeys[] = {{IDC_KEY_LT_XOR, KEY_XOR}};
constexpr OperatorKey kConditionKeys[] = {
    {IDC_KEY_LT_XOR, KEY_LT}, {IDC_KEY_GT, KEY_GT}, {IDC_KEY_LE, KEY_LE},
    {IDC_KEY_GE, KEY_GE},     {IDC_KEY_NE, KEY_NE},
};

}  // namespace

CKeypadDlg::CKeypadDlg(int nIDTemplate, bool bStatementStyle, int nValueChars, const CProgramStore& store,
                       const CRegisterTable* pTable, CWnd* pParent)
    : CDialog(nIDTemplate, pParent),
      m_store(store),
      m_pTable(pTable),
      m_bStatementStyle(bStatementStyle),
      m_nValueChars(nValueChars)
{
}

BEGIN_MESSAGE_MAP(CKeypadDlg, CDialog)
    for (const OperatorKey& k : kCommonKeys)
        MapCommand(k.nCtrlId, BN_CLICKED, [this, key = k.key] { OnOperatorKey(key); });
    if (m_bStatementStyle) {
        for (const OperatorKey& k : kStatementKeys)
            MapCommand(k.nCtrlId, BN_CLICKED, [this, key = k.key] { OnOperatorKey(key); });
    } else {
        for (const OperatorKey& k : kConditionKeys)
            MapCommand(k.nCtrlId, BN_CLICKED, [this, key = k.key] { OnOperatorKey(key); });
    }
    ON_BN_CLICKED(IDC_KEY_BACK, OnBackspace)
    ON_BN_CLICKED(IDC_INSERT_REG, OnInsertRegister)
    ON_BN_CLICKED(IDC_INSERT_VALUE, OnInsertValue)
    ON_EN_KILLFOCUS(IDC_REG_ADDR, OnAddressKillFocus)
    ON_EN_KILLFOCUS(IDC_VALUE, OnValueKillFocus)
    ON_CBN_SELCHANGE(IDC_VALUE_TYPE, OnValueTypeChange)
    ON_EN_KILLFOCUS(IDC_ITEM_ID, OnIdKillFocus)
END_MESSAGE_MAP()

void CKeypadDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_DISPLAY, m_editDisplay);
    DDX_Text(pDX, IDC_REG_ADDR, m_strRegAddr);
    DDV_MaxChars(pDX, m_strRegAddr, 4);
    DDX_Text(pDX, IDC_VALUE, m_strValue);
    DDV_MaxChars(pDX, m_strValue, m_nValueChars);
    DDX_CBIndex(pDX, IDC_VALUE_TYPE, m_nValueType);
    DDX_CBIndex(pDX, IDC_REG_TYPE, m_nRegType);
    DDX_Text(pDX, IDC_ITEM_ID, m_strID);
    DDV_MaxChars(pDX, m_strID, 3);
}

int CKeypadDlg::AppendToken(int nKind, uint32_t nValue)
{
    return GetEntryExpression().AddToken(nKind, nValue);
}

void CKeypadDlg::RefreshDisplay()
{
    if (const CExpression* pCurrent = GetCurrentExpression())
        m_editDisplay.SetWindowText(pCurrent->GetText(m_pTable));
}

ConvertedValue CKeypadDlg::NormaliseValueText()
{
    // A text the user changed since the last write-back is the new typed one.
    if (m_strValue != m_strWrittenValue)
        m_strTypedValue = m_strValue;
    ConvertedValue value = ConvertValueText(m_strTypedValue, m_nValueType);
    m_strValue = m_strWrittenValue = value.strText;
    return value;
}

void CKeypadDlg::OnInsertRegister()
{
    UpdateData(TRUE);
    const uint16_t wAddress = ReadRegisterAddress(m_strRegAddr);
    m_strRegAddr = FormatRegisterAddress(wAddress);
    UpdateData(FALSE);
    InsertRegisterToken(GetEntryExpression(), m_nRegType, wAddress);
    RefreshDisplay();
}

void CKeypadDlg::OnInsertValue()
{
    UpdateData(TRUE);
    const ConvertedValue value = NormaliseValueText();
    UpdateData(FALSE);
    AppendToken(m_nValueType, value.nValue);
    RefreshDisplay();
}

void CKeypadDlg::OnAddressKillFocus()
{
    UpdateData(TRUE);
    m_strRegAddr = FormatRegisterAddress(ReadRegisterAddress(m_strRegAddr));
    UpdateData(FALSE);
}

void CKeypadDlg::OnValueKillFocus()
{
    UpdateData(TRUE);
    NormaliseValueText();
    UpdateData(FALSE);
}

void CKeypadDlg::OnValueTypeChange()
{
    UpdateData(TRUE);
    // Only a text that was written back is read again; a typed one waits
    // for the box to lose the focus.
    if (m_strValue != m_strWrittenValue)
        return;
    NormaliseValueText();
    UpdateData(FALSE);
}

void CKeypadDlg::OnOperatorKey(KeypadKey key)
{
    AppendToken(m_bStatementStyle ? GetProcedureKeyToken(key) : GetConditionKeyToken(key), 0);
    RefreshDisplay();
}

void CKeypadDlg::OnBackspace()
{
    CExpression* pCurrent = GetCurrentExpression();
    if (!pCurrent)
        return;
    pCurrent->RemoveLastToken();
    RefreshDisplay();
}

void CKeypadDlg::OnIdKillFocus()
{
    UpdateData(TRUE);
    const EditorVerdict verdict =
        m_bStatementStyle ? CheckProcedureIdText(m_strID) : CheckConditionIdText(m_strID);
    if (verdict.Passed())
        return;
    MessageBox(verdict.strMessage);
    ReplaceIdWithNextFree();
}

void CKeypadDlg::ReplaceIdWithNextFree()
{
    m_strID = m_bStatementStyle ? GetNextProcedureIdText(m_store) : GetNextConditionIdText(m_store);
    UpdateData(FALSE);
}
