#pragma once

#include <cstdint>
#include <string>

#include "model/EditorRules.h"
#include "model/Expression.h"
#include "model/ValueEntry.h"
#include "ui/toolkit/Controls.h"
#include "ui/toolkit/Dialog.h"

class CProgramStore;
class CRegisterTable;

// What both expression editors share: the display box, the register and
// value entry boxes with their inserters and the normalising of the boxes
// when they lose the focus, the operator keys and backspace, and the ID box
// with its range check and the next free ID. Each editor says which
// expression a key acts on; the procedure editor's keypad is that of
// statements, the condition editor's that of conditions. It does not know
// sources, targets, statements or execution modes.
class CKeypadDlg : public CDialog {
public:
    // nValueChars: what the user may type into the value box.
    CKeypadDlg(int nIDTemplate, bool bStatementStyle, int nValueChars, const CProgramStore& store,
               const CRegisterTable* pTable, CWnd* pParent);

    std::string m_strRegAddr = "0000";
    std::string m_strValue = "0";
    int m_nValueType = 0;
    int m_nRegType = 0;
    std::string m_strID;
    CEdit m_editDisplay;

    // Offers the token to the expression the keys act on (made when there is
    // none); whether it stayed.
    int AppendToken(int nKind, uint32_t nValue);
    // The display box shows the current expression (unchanged without one).
    void RefreshDisplay();

protected:
    // The keypad's and the ID box's part of the exchange.
    void DoDataExchange(CDataExchange* pDX) override;

    // The expression the keys act on, made when there is none.
    virtual CExpression& GetEntryExpression() = 0;
    // The same, or null when there is none.
    virtual CExpression* GetCurrentExpression() = 0;

    void OnInsertRegister();
    void OnInsertValue();
    void OnAddressKillFocus();
    void OnValueKillFocus();
    void OnValueTypeChange();
    void OnOperatorKey(KeypadKey key);
    void OnBackspace();
    void OnIdKillFocus();
    // The ID box gets the lowest free ID of the editor's kind.
    void ReplaceIdWithNextFree();

    const CProgramStore& m_store;
    const CRegisterTable* m_pTable;

    DECLARE_MESSAGE_MAP()

private:
    // Writes m_strValue back in the form of the value type; the text as the
    // user typed it is kept, so that choosing another type reads it again
    // (a "1.5" cut to "1" as S16 is 1.5 again as FP32).
    ConvertedValue NormaliseValueText();

    bool m_bStatementStyle;
    int m_nValueChars;
    std::string m_strTypedValue;    // before the box was written back
    std::string m_strWrittenValue;  // what it was written back as
};
