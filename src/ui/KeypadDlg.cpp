#include "ui/KeypadDlg.h"

#include "model/EditorRules.h"
#include "model/ValueEntry.h"
#include "ui/res/Resource.h"

BEGIN_MESSAGE_MAP(CKeypadDlg, CDialog)
    ON_BN_CLICKED(IDC_INSERT_REG, OnInsertRegister)
    ON_BN_CLICKED(IDC_INSERT_VALUE, OnInsertValue)
    ON_EN_KILLFOCUS(IDC_REG_ADDR, OnAddressKillFocus)
    ON_EN_KILLFOCUS(IDC_VALUE, OnValueKillFocus)
    ON_CBN_SELCHANGE(IDC_VALUE_TYPE, OnValueTypeChange)
END_MESSAGE_MAP()

ConvertedValue CKeypadDlg::NormaliseValueText()
{
    // A text the user changed since the last write-back is the new typed one.
    if (m_strValue != m_strWrittenValue) m_strTypedValue = m_strValue;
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
    if (m_strValue != m_strWrittenValue) return;
    NormaliseValueText();
    UpdateData(FALSE);
}
