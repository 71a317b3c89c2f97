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
    CEdit m_editRegAddr;
    CEdit m_editValue;

    // The caret in the display box, before token m_nCaret; -1 stands at the
    // end and stays there as tokens are added.
    int GetCaret();
    void SetCaret(int nCaret);

    // Offers the token to the expression the keys act on (made when there is
    // none), in place of the selected token if one is; whether it stayed. A
    // refusal is shown as a note at the caret.
    int AppendToken(int nKind, uint32_t nValue);
    // The token Shift+Left/Right selected (-1: none).
    int GetSelectedToken();
    void SelectBesideCaret(bool bAfter);
    // Why the last key was refused, "" after one that was taken.
    const std::string& GetRefusalNote() const { return m_strRefusal; }
    // The display box shows the current expression (unchanged without one).
    void RefreshDisplay();

protected:
    // The keypad's and the ID box's part of the exchange.
    void DoDataExchange(CDataExchange* pDX) override;
    // Entry boxes that select their text on focus, the keys' tooltips.
    BOOL OnInitDialog() override;
    // The keyboard as the keypad, while the focus is not in an entry box;
    // Ctrl+Enter in the register or value box is its insert button.
    BOOL OnUnhandledKey(UINT nVirtKey, UINT nChar, UINT nModifiers) override;
    // Ctrl+Enter outside the entry boxes; FALSE when it means nothing there.
    virtual BOOL OnCtrlEnter() { return FALSE; }
    // Keys that the editor adds to the keyboard's (its entry boxes, what
    // Ctrl+Enter does in one of them).
    virtual bool IsEntryBox(int nCtrlId) const;
    virtual BOOL OnEntryCtrlEnter(int nCtrlId);
    // After a keypad button: the focus goes back to the entry box the user
    // was typing in.
    void ReturnFocusToEntry();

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
    void OnDisplayClick();
    void OnAddressChange();
    void OnEntrySetFocus(int nCtrlId);
    // The keypad's actions without the focus handling of its buttons.
    void InsertRegister();
    void InsertValue();
    void PressOperator(KeypadKey key);
    void RemoveBeforeCaret();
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

    void ApplyTypedChar(char c);
    // Alt+letter to each entry box, marked in its label (KeypadDlgAccessKeys.cpp).
    void SetAccessKeys();
    // Shows why a key did nothing, at the caret; an empty note takes it away.
    void ShowRefusal(const std::string& strNote);
    // The caret's mark is the one caret: Qt's own is hidden while it shows.
    void UpdateCursorWidth(bool bMarkShown);

    bool m_bStatementStyle;
    int m_nCaret = -1;
    const CExpression* m_pCaretOf = nullptr;  // the expression m_nCaret was set for
    int m_nSelected = -1;                     // a token of that expression, -1 for none
    std::string m_strRefusal;
    int m_nLastEntry = 0;       // the entry box typed in last, 0 for none
    char m_cPreviousTyped = 0;  // for the two-press comparisons
    int m_nValueChars;
    std::string m_strTypedValue;    // before the box was written back
    std::string m_strWrittenValue;  // what it was written back as
};
