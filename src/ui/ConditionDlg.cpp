/*
 * Runs the condition editor on top of the keypad dialog. FillCombos loads the three combos from
 * the store, edit mode then replaces the first choices with those read from the stored record, and
 * OnOK checks the fields and writes the record's header. The combos carry record values as item
 * data, while m_nSource, m_nTrue and m_nFalse are list indexes that go through GetSelectedValue
 * before use. The keypad code edits m_expr through the two expression getters.
 */
#include "ui/ConditionDlg.h"

#include <algorithm>

#include "model/Composing.h"
#include "model/ProgramStore.h"
#include "model/Translate.h"
#include "model/ValueEntry.h"
#include "ui/res/Resource.h"

namespace {

void FillCombo(CComboBox& combo, const std::vector<ComboEntry>& entries)
{
    // Emptied first, so that a second fill does not append to the first.
    combo.ResetContent();
    for (const ComboEntry& entry : entries) {
        const int nIndex = combo.AddString(entry.strText);
        combo.SetItemData(nIndex, static_cast<DWORD_PTR>(entry.nValue));
    }
}

}  // namespace

// false picks the condition keypad; 16 is the most characters the value box accepts.
CConditionDlg::CConditionDlg(const CProgramStore& store, const CRegisterTable* pTable, CWnd* pParent)
    : CKeypadDlg(IDD_CONDITION, false, 16, store, pTable, pParent), m_expr(0)
{
}

BEGIN_MESSAGE_MAP(CConditionDlg, CKeypadDlg)
    ON_CBN_SELCHANGE(IDC_SOURCE, OnSourceChange)
END_MESSAGE_MAP()

void CConditionDlg::DoDataExchange(CDataExchange* pDX)
{
    CKeypadDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TRUE, m_comboTrue);
    DDX_Control(pDX, IDC_FALSE, m_comboFalse);
    DDX_Control(pDX, IDC_SOURCE, m_comboSource);
    DDX_CBIndex(pDX, IDC_SOURCE, m_nSource);
    DDX_CBIndex(pDX, IDC_FALSE, m_nFalse);
    DDX_CBIndex(pDX, IDC_TRUE, m_nTrue);
}

void CConditionDlg::FillCombos()
{
    m_sourceEntries = GetSourceEntries(m_store);
    m_targetEntries = GetTargetEntries(m_store);

    FillCombo(m_comboSource, m_sourceEntries);
    // Used as an index into m_sourceEntries right away, so the source list must not be empty.
    const int nSource = GetFirstChoiceIndex(m_sourceEntries);
    m_comboSource.SetCurSel(nSource);
    // Runs before the FALSE combo is filled: with no procedure to offer it
    // locks the still empty combo, and "无效" is selected below.
    ApplySourceRule(m_sourceEntries[static_cast<size_t>(nSource)].nValue);

    FillCombo(m_comboTrue, m_targetEntries);
    // Not the source: a first OK with the first choices does not fail.
    m_comboTrue.SetCurSel(
        GetTrueChoiceIndex(m_targetEntries, m_sourceEntries[static_cast<size_t>(nSource)].nValue));

    FillCombo(m_comboFalse, m_targetEntries);
    m_comboFalse.SetCurSel(m_comboFalse.GetCount() - 1);
}

void CConditionDlg::ApplySourceRule(int nSource)
{
    // The outcome depends on the last source as well as the new one, and may be to leave the FALSE
    // combo as it is.
    switch (StepSourceRule(m_nLastSource, nSource)) {
    case SOURCE_RULE_ENABLE_FALSE: m_comboFalse.EnableWindow(TRUE); break;
    case SOURCE_RULE_LOCK_FALSE:
        m_comboFalse.SetCurSel(m_comboFalse.GetCount() - 1);
        m_comboFalse.EnableWindow(FALSE);
        break;
    case SOURCE_RULE_NONE: break;
    }
}

BOOL CConditionDlg::OnInitDialog()
{
    CKeypadDlg::OnInitDialog();
    FillCombos();
    if (!IsEditMode())
        return TRUE;

    if (CWnd* pId = GetDlgItem(IDC_ITEM_ID))
        pId->EnableWindow(FALSE);
    if (CWnd* pOK = GetDlgItem(IDOK))
        pOK->SetWindowText(TR("编辑条件"));
    SetWindowText(TR("编辑触发条件"));

    m_record.assign(CONDITION_RECORD_SIZE, 0);
    // A shorter stored record leaves zeros at the end, a longer one is cut.
    std::copy_n(m_pEditRecord->begin(), std::min(m_pEditRecord->size(), CONDITION_RECORD_SIZE),
                m_record.begin());
    m_expr = UnpackConditionExpression(m_record);
    // The number sits above the lowest bit: a first byte of 6 or 7 gives 3, shown as
    // CONDITION_ID_FIRST + 3.
    m_strID = std::to_string((m_record[0] >> 1) + CONDITION_ID_FIRST);

    // A procedure that no longer exists or no longer has mode 0 or 1 falls
    // back to the first entry.
    m_nSource = FindEntryIndex(m_sourceEntries, m_record[COND_SOURCE]);
    // The rule may move the FALSE combo to its last entry. The stored FALSE index is written by
    // UpdateData below, after the rule, and so wins.
    ApplySourceRule(GetSelectedValue(m_comboSource, m_nSource));
    m_nTrue = FindEntryIndex(m_targetEntries, m_record[COND_TRUE]);
    m_nFalse = FindEntryIndex(m_targetEntries, m_record[COND_FALSE]);
    UpdateData(FALSE);
    RefreshDisplay();
    return TRUE;
}

int CConditionDlg::GetSelectedValue(const CComboBox& combo, int nIndex) const
{
    return static_cast<int>(combo.GetItemData(nIndex));
}

void CConditionDlg::OnOK()
{
    UpdateData(TRUE);
    const int nSource = GetSelectedValue(m_comboSource, m_nSource);
    const int nTrue = GetSelectedValue(m_comboTrue, m_nTrue);
    const int nFalse = GetSelectedValue(m_comboFalse, m_nFalse);
    const EditorVerdict verdict =
        CheckConditionOK(m_expr, m_strID, nSource, nTrue, nFalse, !IsEditMode(), m_store);
    if (!verdict.Passed()) {
        // The new ID is in the box before the message takes the focus away,
        // so that the box's own check finds nothing to say.
        if (verdict.bReplaceId)
            ReplaceIdWithNextFree();
        MessageBox(verdict.strMessage);
        return;
    }
    // Reached only when the check has passed: a refused OK leaves m_record as it was.
    FillConditionHeader(m_record, ReadDecimalId(m_strID), nSource, nTrue, nFalse);
    CDialog::OnOK();
}

CExpression& CConditionDlg::GetEntryExpression() { return m_expr; }

// There is one expression here, so the current one is never null and equals the entry one.
CExpression* CConditionDlg::GetCurrentExpression() { return &m_expr; }

void CConditionDlg::OnSourceChange()
{
    // m_nSource still holds the old index until this call. A change the rule makes to the FALSE
    // combo reaches m_nFalse with the next UpdateData(TRUE), at the latest in OnOK.
    UpdateData(TRUE);
    ApplySourceRule(GetSelectedValue(m_comboSource, m_nSource));
}
