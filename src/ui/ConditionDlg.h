#pragma once

// The condition editor (template 129): a condition-style expression composed
// with the keypad, its source and its TRUE and FALSE targets, and its ID.
//
// Add: set m_strID (128 + the lowest free condition number) and run it.
// Edit: set m_pEditRecord to the stored record and run it.
// On IDOK bytes 0..3 of m_record hold key, source, TRUE and FALSE; the caller
// packs m_expr into the record from offset 4. The store is only read.

#include <string>
#include <vector>

#include "model/EditorRules.h"
#include "model/Expression.h"
#include "model/Record.h"
#include "ui/KeypadDlg.h"
#include "ui/toolkit/Controls.h"

class CProgramStore;
class CRegisterTable;

class CConditionDlg : public CKeypadDlg {
public:
    CConditionDlg(const CProgramStore& store, const CRegisterTable* pTable, CWnd* pParent = nullptr);

    CExpression m_expr;                                  // condition style
    Record m_record = Record(CONDITION_RECORD_SIZE, 0);  // edit mode: a copy of the stored one
    const Record* m_pEditRecord = nullptr;               // set by the caller for edit mode

    CComboBox m_comboTrue;
    CComboBox m_comboFalse;
    CComboBox m_comboSource;

    int m_nSource = -1;
    int m_nFalse = -1;
    int m_nTrue = -1;
    int m_nLastSource = 0;  // the source value ApplySourceRule last applied

    void FillCombos();
    void ApplySourceRule(int nSource);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    CExpression& GetEntryExpression() override;
    CExpression* GetCurrentExpression() override;
    void OnSourceChange();

    DECLARE_MESSAGE_MAP()

private:
    bool IsEditMode() const { return m_pEditRecord != nullptr; }
    int GetSelectedValue(const CComboBox& combo, int nIndex) const;

    std::vector<ComboEntry> m_sourceEntries;
    std::vector<ComboEntry> m_targetEntries;
};
