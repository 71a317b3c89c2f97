#pragma once

#include <cstdint>
#include <string>

#include "model/Expression.h"
#include "model/ValueEntry.h"
#include "ui/toolkit/Dialog.h"

// What both expression editors share: the register and value entry boxes,
// their inserters and the normalising of the boxes when they lose the focus.
// Each editor says which expression a key acts on.
class CKeypadDlg : public CDialog {
public:
    using CDialog::CDialog;

    std::string m_strRegAddr = "0000";
    std::string m_strValue = "0";
    int m_nValueType = 0;
    int m_nRegType = 0;

    virtual int AppendToken(int nKind, uint32_t nValue) = 0;
    virtual void RefreshDisplay() = 0;

protected:
    // The expression the register inserter acts on, made when there is none.
    virtual CExpression& GetEntryExpression() = 0;

    void OnInsertRegister();
    void OnInsertValue();
    void OnAddressKillFocus();
    void OnValueKillFocus();
    void OnValueTypeChange();

    DECLARE_MESSAGE_MAP()

private:
    // Writes m_strValue back in the form of the value type; the text as the
    // user typed it is kept, so that choosing another type reads it again
    // (a "1.5" cut to "1" as S16 is 1.5 again as FP32).
    ConvertedValue NormaliseValueText();

    std::string m_strTypedValue;    // before the box was written back
    std::string m_strWrittenValue;  // what it was written back as
};
