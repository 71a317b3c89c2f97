#include "ui/KeypadDlg.h"

#include "model/EditorRules.h"
#include "model/ValueEntry.h"
#include "ui/res/Resource.h"

BEGIN_MESSAGE_MAP(CKeypadDlg, CDialog)
    ON_BN_CLICKED(IDC_INSERT_REG, OnInsertRegister)
    ON_BN_CLICKED(IDC_INSERT_VALUE, OnInsertValue)
    ON_EN_KILLFOCUS(IDC_REG_ADDR, OnAddressKillFocus)
    ON_EN_KILLFOCUS(IDC_VALUE, OnValueKillFocus)
END_MESSAGE_MAP()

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
    const ConvertedValue value = ConvertValueText(m_strValue, m_nValueType);
    m_strValue = value.strText;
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
    m_strValue = ConvertValueText(m_strValue, m_nValueType).strText;
    UpdateData(FALSE);
}
