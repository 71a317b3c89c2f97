/*
 * Edits an expression token by token, from screen keys, entry boxes and the keyboard. Operators,
 * values and registers go in at the caret or replace the selected token, then RefreshDisplay draws
 * the text again. The caret is a token position tied to one expression, so it is read through
 * GetCaret, which corrects a stale one. Derived dialogs supply the expressions: the current one
 * may be null, the entry one is where new tokens go. Screen keys hand the focus back to the last
 * entry box, while Ctrl+Enter moves on to the display box.
 */
#include "ui/KeypadDlg.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QToolTip>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "model/Composing.h"
#include "model/EditorRules.h"
#include "model/RegisterTable.h"
#include "model/Token.h"
#include "model/Translate.h"
#include "model/ValueEntry.h"
#include "ui/res/Resource.h"

namespace {

// A button and the key it stands for. The tables feed both the click handlers and the hints, so a
// new row gets both.
struct OperatorKey {
    int nCtrlId;
    KeypadKey key;
};

// The keys of both keypads.
constexpr OperatorKey kCommonKeys[] = {
    {IDC_KEY_ADD, KEY_ADD},       {IDC_KEY_SUB, KEY_SUB}, {IDC_KEY_MUL, KEY_MUL},
    {IDC_KEY_DIV, KEY_DIV},       {IDC_KEY_AND, KEY_AND}, {IDC_KEY_OR, KEY_OR},
    {IDC_KEY_NOT, KEY_NOT},       {IDC_KEY_EQ, KEY_EQ},   {IDC_KEY_LPAREN, KEY_LPAREN},
    {IDC_KEY_RPAREN, KEY_RPAREN},
};
// The statement keypad has no comparison keys but "＝"; the key beside "~"
// is XOR there and "＜" in the condition keypad.
constexpr OperatorKey kStatementKeys[] = {{IDC_KEY_LT_XOR, KEY_XOR}};
constexpr OperatorKey kConditionKeys[] = {
    {IDC_KEY_LT_XOR, KEY_LT}, {IDC_KEY_GT, KEY_GT}, {IDC_KEY_LE, KEY_LE},
    {IDC_KEY_GE, KEY_GE},     {IDC_KEY_NE, KEY_NE},
};

// A register file can be large; the list stays short enough to read.
constexpr size_t kMaxCompletionLines = 200;

// Pairs the text shown with the text filled in. Items beyond the limit fall off the end, so the
// order of the matches decides which stay: of 500, the first 200.
std::vector<std::pair<std::string, std::string>> ToLines(const std::vector<CompletionItem>& items)
{
    std::vector<std::pair<std::string, std::string>> lines;
    const size_t nCount = std::min(items.size(), kMaxCompletionLines);
    lines.reserve(nCount);
    for (size_t i = 0; i < nCount; ++i) lines.emplace_back(items[i].strText, items[i].strFill);
    return lines;
}

// Shift+Left and Shift+Right select the token beside the caret; the
// toolkit's key message carries no Shift, so the box's events are read here.
class CSelectTokenKeys : public QObject {
public:
    // The watched box is passed as parent, so Qt deletes the filter along with it.
    CSelectTokenKeys(QObject* pParent, std::function<void(bool)> fnSelect)
        : QObject(pParent), m_fnSelect(std::move(fnSelect))
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* pEvent) override
    {
        if (pEvent->type() != QEvent::KeyPress)
            return false;
        auto* pKey = static_cast<QKeyEvent*>(pEvent);
        // Arrow keys may carry the keypad modifier, so it is masked out. Shift must be the only
        // one left: Ctrl+Shift+Left goes on to the box.
        if ((pKey->modifiers() & ~Qt::KeypadModifier) != Qt::ShiftModifier ||
            (pKey->key() != Qt::Key_Left && pKey->key() != Qt::Key_Right))
            return false;
        m_fnSelect(pKey->key() == Qt::Key_Right);
        // Swallowed, or the box would also extend its own text selection.
        return true;
    }

private:
    std::function<void(bool)> m_fnSelect;
};

bool IsUpperHexAddress(const std::string& strText)
{
    // True when reading the text and formatting it again gives it back unchanged, that is, when it
    // already has the form the address box is rewritten to.
    return strText.size() == 4 && FormatRegisterAddress(ReadRegisterAddress(strText)) == strText;
}

}  // namespace

// The style chooses the key tables, the hints, the mapping of typed characters and the ID rules;
// nValueChars limits the value box.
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
    // The same button, IDC_KEY_LT_XOR, is in both tables, so exactly one of them may be mapped.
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
    ON_EN_CLICK(IDC_DISPLAY, OnDisplayClick)
    ON_EN_CHANGE(IDC_REG_ADDR, OnAddressChange)
    for (const int nId : {IDC_REG_ADDR, IDC_VALUE, IDC_PROC_NUMBER, IDC_DISPLAY})
        MapCommand(nId, EN_SETFOCUS, [this, nId] { OnEntrySetFocus(nId); });
END_MESSAGE_MAP()

void CKeypadDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_DISPLAY, m_editDisplay);
    DDX_Control(pDX, IDC_REG_ADDR, m_editRegAddr);
    DDX_Control(pDX, IDC_VALUE, m_editValue);
    // Handlers call UpdateData(TRUE) before they read these members and UpdateData(FALSE) after
    // changing them. Each call moves all the fields, not just the one a handler is about.
    DDX_Text(pDX, IDC_REG_ADDR, m_strRegAddr);
    DDV_MaxChars(pDX, m_strRegAddr, 4);
    DDX_Text(pDX, IDC_VALUE, m_strValue);
    DDV_MaxChars(pDX, m_strValue, m_nValueChars);
    DDX_CBIndex(pDX, IDC_VALUE_TYPE, m_nValueType);
    DDX_CBIndex(pDX, IDC_REG_TYPE, m_nRegType);
    DDX_Text(pDX, IDC_ITEM_ID, m_strID);
    DDV_MaxChars(pDX, m_strID, 3);
}

BOOL CKeypadDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_editRegAddr.SetSelectOnFocus();
    m_editValue.SetSelectOnFocus();
    // A box the template does not have gives null and is passed over.
    for (const int nId : {IDC_PROC_NUMBER, IDC_ITEM_ID})
        if (auto* pBox = dynamic_cast<CEdit*>(GetDlgItem(nId)))
            pBox->SetSelectOnFocus();

    const auto setHint = [this](int nId, const std::string& strHint) {
        if (CWnd* p = GetDlgItem(nId); p && !strHint.empty())
            p->SetToolTip(strHint);
    };
    for (const OperatorKey& k : kCommonKeys)
        setHint(k.nCtrlId, m_bStatementStyle ? GetProcedureKeyHint(k.key) : GetConditionKeyHint(k.key));
    // The two arrays differ in length and so in type; as vectors one conditional expression can
    // choose between them.
    for (const OperatorKey& k :
         m_bStatementStyle ? std::vector<OperatorKey>(std::begin(kStatementKeys), std::end(kStatementKeys))
                           : std::vector<OperatorKey>(std::begin(kConditionKeys), std::end(kConditionKeys)))
        setHint(k.nCtrlId, m_bStatementStyle ? GetProcedureKeyHint(k.key) : GetConditionKeyHint(k.key));
    setHint(IDC_KEY_BACK, TR("键盘: Backspace（删去光标前的一项）"));
    setHint(IDC_INSERT_REG, TR("键盘: 地址框中按 Ctrl+Enter"));
    setHint(IDC_INSERT_VALUE, TR("键盘: 数据框中按 Ctrl+Enter；表达式框中直接输入数字"));
    setHint(IDC_DISPLAY, TR("光标: ←/→、Home/End 或单击；Shift+←/→ "
                            "选中光标旁的一项，再按键替换它；键盘输入运算符，数字转到数据框"));

    // Left, Right, Home and End move the caret instead of scrolling the box.
    m_editDisplay.MapMessage(WM_KEYDOWN, [this](WPARAM wParam, LPARAM) -> LRESULT {
        CExpression* pCurrent = GetCurrentExpression();
        const int nCaret = GetCaret();
        // -2 stands for "no caret key", because -1 already means the end.
        int nNew = -2;
        switch (static_cast<UINT>(wParam)) {
        case VK_LEFT: nNew = std::max(0, nCaret - 1); break;
        // May go one past the last token; SetCaret turns that into the end.
        case VK_RIGHT: nNew = nCaret + 1; break;
        case VK_HOME: nNew = 0; break;
        case VK_END: nNew = -1; break;
        default: break;
        }
        // Other keys keep the box's own behaviour.
        if (nNew == -2 || !pCurrent)
            return m_editDisplay.Default();
        // With a token selected, Left and Right stand before and after it.
        const int nSelected = GetSelectedToken();
        // With token 2 selected, Left puts the caret at 2 and Right at 3; SetCaret then drops the
        // selection.
        if (nSelected >= 0 && (wParam == VK_LEFT || wParam == VK_RIGHT))
            nNew = wParam == VK_LEFT ? nSelected : nSelected + 1;
        SetCaret(nNew);
        // A caret move ends a typed sequence: the next character must not be joined to the one
        // before the move.
        m_cPreviousTyped = 0;
        ShowRefusal("");
        RefreshDisplay();
        return 0;
    });
    if (QWidget* pDisplay = m_editDisplay.GetWidget())
        pDisplay->installEventFilter(
            new CSelectTokenKeys(pDisplay, [this](bool bAfter) { SelectBesideCaret(bAfter); }));
    UpdateCursorWidth(false);
    SetAccessKeys();
    // Called once by hand for the hint and the completion lines of the address the dialog opens
    // with.
    OnAddressChange();
    return TRUE;
}

// Returns a position from 0 to the token count; the count means the end, as does having no valid
// position.
int CKeypadDlg::GetCaret()
{
    CExpression* pCurrent = GetCurrentExpression();
    if (!pCurrent)
        return 0;
    const int nCount = pCurrent->GetTokenCount();
    // A caret set for another expression, or beyond the tokens left, is dropped. With 5 tokens a
    // stored 7 or -1 reads as 5.
    if (pCurrent != m_pCaretOf || m_nCaret < 0 || m_nCaret > nCount) {
        // Also for a new expression made where an old one was.
        m_nCaret = -1;
        return nCount;
    }
    return m_nCaret;
}

void CKeypadDlg::SetCaret(int nCaret)
{
    CExpression* pCurrent = GetCurrentExpression();
    m_pCaretOf = pCurrent;
    m_nSelected = -1;
    // The end is stored as -1, so that it moves along as tokens are appended: with 4 tokens
    // SetCaret(4) stores -1, and after one more GetCaret gives 5.
    m_nCaret = (!pCurrent || nCaret < 0 || nCaret >= pCurrent->GetTokenCount()) ? -1 : nCaret;
}

int CKeypadDlg::GetSelectedToken()
{
    CExpression* pCurrent = GetCurrentExpression();
    // A selection holds only for the expression the caret was set in, and only while its token
    // exists.
    if (!pCurrent || pCurrent != m_pCaretOf || m_nSelected >= pCurrent->GetTokenCount())
        m_nSelected = -1;
    return m_nSelected;
}

void CKeypadDlg::SelectBesideCaret(bool bAfter)
{
    CExpression* pCurrent = GetCurrentExpression();
    if (!pCurrent)
        return;
    const int nToken = GetTokenBesideCaret(*pCurrent, GetCaret(), bAfter);
    m_cPreviousTyped = 0;
    if (nToken < 0) {
        ShowRefusal(bAfter ? TR("光标后没有可选的项") : TR("光标前没有可选的项"));
        return;
    }
    // The caret stands before the selected token.
    m_pCaretOf = pCurrent;
    // Set directly, since SetCaret would clear the selection. The position is that of an existing
    // token, so it is never the end.
    m_nCaret = nToken;
    m_nSelected = nToken;
    ShowRefusal("");
    RefreshDisplay();
}

// Returns 1 when the token was taken and 0 when it was refused, with the reason shown. A selected
// token is replaced; otherwise the new one goes in at the caret. Callers redraw the display
// themselves.
int CKeypadDlg::AppendToken(int nKind, uint32_t nValue)
{
    CExpression& expr = GetEntryExpression();
    const int nSelected = GetSelectedToken();
    if (nSelected >= 0) {
        const int nAfter = ReplaceTokenAt(expr, nSelected, nKind, nValue);
        // The selection stays after a refusal, so that another key can be tried on it.
        if (nAfter < 0) {
            ShowRefusal(DescribeRefusedToken(nKind, true));
            return 0;
        }
        SetCaret(nAfter);
        ShowRefusal("");
        return 1;
    }
    const int nCaret = GetCaret();
    // The two calls report differently: AddToken gives 0 for a refusal, InsertTokenAt a negative
    // number.
    const bool bTaken = nCaret >= expr.GetTokenCount() ? expr.AddToken(nKind, nValue) != 0
                                                       : InsertTokenAt(expr, nCaret, nKind, nValue) >= 0;
    if (!bTaken) {
        ShowRefusal(DescribeRefusedToken(nKind, false));
        return 0;
    }
    // The count already includes the new token. Inserting at 1 among 3 tokens gives 1 < 3, and the
    // caret moves to 2; appending at 3 gives 3 < 3, and the caret stays at the end.
    if (nCaret < expr.GetTokenCount() - 1)
        SetCaret(nCaret + 1);
    ShowRefusal("");
    return 1;
}

// An empty note takes the last one away, so each successful step calls this with "".
void CKeypadDlg::ShowRefusal(const std::string& strNote)
{
    m_strRefusal = strNote;
    auto* pText = qobject_cast<QPlainTextEdit*>(m_editDisplay.GetWidget());
    if (strNote.empty()) {
        QToolTip::hideText();
        return;
    }
    if (!pText)
        return;
    const QRect caret = pText->cursorRect();
    QToolTip::showText(pText->viewport()->mapToGlobal(caret.bottomLeft()), QString::fromStdString(strNote),
                       pText);
}

void CKeypadDlg::UpdateCursorWidth(bool bMarkShown)
{
    // Inside the expression the text carries its own caret mark, and Qt's cursor is made
    // invisible, or two carets would show.
    if (auto* pText = qobject_cast<QPlainTextEdit*>(m_editDisplay.GetWidget()))
        pText->setCursorWidth(bMarkShown ? 0 : 1);
}

void CKeypadDlg::RefreshDisplay()
{
    CExpression* pCurrent = GetCurrentExpression();
    if (!pCurrent)
        return;
    const int nCaret = GetCaret();
    const int nSelected = GetSelectedToken();
    // Set before the selection, because setting the text resets it. The positions below count in
    // this text.
    m_editDisplay.SetWindowText(GetCaretText(*pCurrent, m_pTable, nCaret));
    const bool bMark = nCaret < pCurrent->GetTokenCount();
    UpdateCursorWidth(bMark);
    if (nSelected >= 0) {
        int nFirst = 0;
        int nEnd = 0;
        GetTokenCharRange(*pCurrent, m_pTable, nSelected, &nFirst, &nEnd);
        m_editDisplay.SetSel(nFirst, nEnd);
    } else if (bMark) {
        const int nChar = GetCaretCharPos(*pCurrent, m_pTable, nCaret);
        m_editDisplay.SetSel(nChar, nChar);
    } else {
        // At the end Qt's cursor is the caret, and it stands at the end
        // even while the focus is elsewhere.
        const int nEndChar = GetUtf16Length(GetCaretText(*pCurrent, m_pTable, nCaret));
        m_editDisplay.SetSel(nEndChar, nEndChar);
    }
}

void CKeypadDlg::OnDisplayClick()
{
    int nStart = 0;
    int nEnd = 0;
    m_editDisplay.GetSel(nStart, nEnd);
    CExpression* pCurrent = GetCurrentExpression();
    // A dragged selection is for copying, not for the caret.
    if (!pCurrent || nStart != nEnd)
        return;
    // The present caret is passed along because the shown text was made with it, and the clicked
    // position counts in that text.
    SetCaret(GetCaretAtChar(*pCurrent, m_pTable, GetCaret(), nStart));
    m_cPreviousTyped = 0;
    ShowRefusal("");
    RefreshDisplay();
}

void CKeypadDlg::OnEntrySetFocus(int nCtrlId)
{
    // In the display box the user works from the keyboard: keys leave the
    // focus there.
    m_nLastEntry = nCtrlId == IDC_DISPLAY ? 0 : nCtrlId;
}

void CKeypadDlg::ReturnFocusToEntry()
{
    m_cPreviousTyped = 0;
    // 0 means that no entry box was used last, or that the user works in the display box; the
    // focus then stays where it is.
    if (!m_nLastEntry)
        return;
    CWnd* pEntry = GetDlgItem(m_nLastEntry);
    if (!pEntry || !pEntry->IsWindowEnabled() || GetFocus() == pEntry)
        return;
    pEntry->SetFocus();
    // The old entry is selected whole, so that typing replaces it.
    if (auto* pEdit = dynamic_cast<CEdit*>(pEntry))
        pEdit->SetSel(0, -1);
}

void CKeypadDlg::OnAddressChange()
{
    // A change can be reported before the box exists.
    if (!m_editRegAddr.IsWindow())
        return;
    const std::string strText = m_editRegAddr.GetWindowText();
    const uint16_t wAddress = ReadRegisterAddress(strText);
    // The hint is kept up to date even without a register table; the completion list below needs
    // one.
    m_editRegAddr.SetToolTip(GetRegisterHint(m_pTable, wAddress));
    if (!m_pTable || m_pTable->GetCount() == 0)
        return;
    const std::vector<CompletionItem> items = MatchRegisters(*m_pTable, strText);
    // A whole address of a listed register is what choosing one gives:
    // no list to open again.
    const bool bChosen = IsUpperHexAddress(strText) && m_pTable->FindByAddress(wAddress);
    // Opened only while the box has the focus, since UpdateData also changes its text and must not
    // make a list pop up.
    const BOOL bShow = GetFocus() == &m_editRegAddr && !bChosen && !items.empty();
    m_editRegAddr.SetCompletion(ToLines(items), bShow);
}

bool CKeypadDlg::IsEntryBox(int nCtrlId) const
{
    return nCtrlId == IDC_REG_ADDR || nCtrlId == IDC_VALUE || nCtrlId == IDC_ITEM_ID ||
           nCtrlId == IDC_PROC_NUMBER;
}

BOOL CKeypadDlg::OnEntryCtrlEnter(int nCtrlId)
{
    if (nCtrlId == IDC_REG_ADDR)
        InsertRegister();
    else if (nCtrlId == IDC_VALUE)
        InsertValue();
    else
        return FALSE;
    // The next key is an operator or another value: the display box takes it.
    m_editDisplay.SetFocus();
    return TRUE;
}

BOOL CKeypadDlg::OnUnhandledKey(UINT nVirtKey, UINT nChar, UINT nModifiers)
{
    CWnd* pFocus = GetFocus();
    const int nFocus = pFocus ? pFocus->GetDlgCtrlID() : 0;
    // Shift is ignored here. Ctrl+Enter inserts from the address or value box; outside the entry
    // boxes it goes to OnCtrlEnter.
    if (nVirtKey == VK_RETURN && (nModifiers & ~KEYMOD_SHIFT) == KEYMOD_CTRL) {
        m_cPreviousTyped = 0;
        return IsEntryBox(nFocus) ? OnEntryCtrlEnter(nFocus) : OnCtrlEnter();
    }
    // Entry boxes keep their keys for plain text editing, and other Ctrl or Alt combinations are
    // not expression input.
    if (IsEntryBox(nFocus) || (nModifiers & (KEYMOD_CTRL | KEYMOD_ALT)))
        return FALSE;
    if (nVirtKey == VK_BACK) {
        RemoveBeforeCaret();
        return TRUE;
    }
    if (nChar == 0 || nChar > 0x7F)
        return FALSE;
    const char c = static_cast<char>(nChar);
    if ((c >= '0' && c <= '9') || c == '.') {
        // A number starts a value: on into the value box with its first digit.
        m_editValue.SetWindowText(std::string(1, c));
        m_editValue.SetFocus();
        // The box selects its text when it gets the focus, so the caret is put behind the first
        // digit afterwards; otherwise the second digit would replace it.
        m_editValue.SetSel(1, 1);
        m_cPreviousTyped = 0;
        return TRUE;
    }
    ApplyTypedChar(c);
    return TRUE;
}

void CKeypadDlg::ApplyTypedChar(char c)
{
    CExpression* pCurrent = GetCurrentExpression();
    const int nCaret = GetCaret();
    // The kind of the token before the caret, or -1 at the start or without an expression.
    const int32_t nBefore =
        pCurrent && nCaret > 0 ? pCurrent->GetTokens()[static_cast<size_t>(nCaret - 1)].nKind : -1;
    const TypedKey typed =
        m_bStatementStyle ? MapProcedureChar(c) : MapConditionChar(c, nBefore, m_cPreviousTyped);
    // Stored after the mapping, which needs the character before this one. Screen keys, caret
    // moves and Backspace reset it to 0.
    m_cPreviousTyped = c;
    if (!typed.bKey) {
        // Spaces and control characters are ignored without a note.
        if (c > ' ' && c < 0x7F)
            ShowRefusal(FormatText(TR("“%1”不是这个编辑器的键"), {std::string(1, c)}));
        return;
    }
    // Without bReplace the key adds a token of its own; with it, the token before the caret is
    // exchanged for another.
    if (!typed.bReplace) {
        PressOperator(typed.key);
        return;
    }
    const int nToken = m_bStatementStyle ? GetProcedureKeyToken(typed.key) : GetConditionKeyToken(typed.key);
    const int nAfter = ReplaceTokenBefore(*pCurrent, nCaret, nToken);
    if (nAfter >= 0 && nCaret < pCurrent->GetTokenCount())
        SetCaret(nAfter);
    ShowRefusal(nAfter >= 0 ? std::string() : DescribeRefusedToken(nToken, true));
    RefreshDisplay();
}

// Works on the members only: callers run UpdateData(TRUE) before it and UpdateData(FALSE) after
// it.
ConvertedValue CKeypadDlg::NormaliseValueText()
{
    // A text the user changed since the last write-back is the new typed one.
    if (m_strValue != m_strWrittenValue)
        m_strTypedValue = m_strValue;
    // Converts from what the user typed, not from an earlier result. After 2.5 has been rewritten
    // for one type, choosing another type still starts from 2.5.
    ConvertedValue value = ConvertValueText(m_strTypedValue, m_nValueType);
    m_strValue = m_strWrittenValue = value.strText;
    return value;
}

void CKeypadDlg::OnInsertRegister()
{
    InsertRegister();
    ReturnFocusToEntry();
}

void CKeypadDlg::OnInsertValue()
{
    InsertValue();
    ReturnFocusToEntry();
}

void CKeypadDlg::InsertRegister()
{
    UpdateData(TRUE);
    const uint16_t wAddress = ReadRegisterAddress(m_strRegAddr);
    m_strRegAddr = FormatRegisterAddress(wAddress);
    UpdateData(FALSE);
    CExpression& expr = GetEntryExpression();
    const int nCaret = GetCaret();
    // Register kinds follow TK_REG_S16 in the order of the type combo: index 0 is TK_REG_S16
    // itself, index 2 the kind two above it.
    const int nKind = TK_REG_S16 + m_nRegType;
    if (GetSelectedToken() >= 0) {
        AppendToken(nKind, wAddress);
    } else if (nCaret >= expr.GetTokenCount()) {
        // Whether the register was taken is read from the token count, which must have grown.
        const int nBefore = expr.GetTokenCount();
        InsertRegisterToken(expr, m_nRegType, wAddress);
        ShowRefusal(expr.GetTokenCount() > nBefore ? std::string() : DescribeRefusedToken(nKind, false));
    } else {
        const int nAfter = InsertRegisterAt(expr, nCaret, m_nRegType, wAddress);
        if (nAfter >= 0)
            SetCaret(nAfter);
        ShowRefusal(nAfter >= 0 ? std::string() : DescribeRefusedToken(nKind, false));
    }
    RefreshDisplay();
}

void CKeypadDlg::InsertValue()
{
    UpdateData(TRUE);
    const ConvertedValue value = NormaliseValueText();
    UpdateData(FALSE);
    // The index in the value type combo serves directly as the token kind, so the combo's order
    // must match those kinds.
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
    // Reads the typed text again under the new type.
    NormaliseValueText();
    UpdateData(FALSE);
}

void CKeypadDlg::OnOperatorKey(KeypadKey key)
{
    PressOperator(key);
    ReturnFocusToEntry();
}

void CKeypadDlg::OnBackspace()
{
    RemoveBeforeCaret();
    ReturnFocusToEntry();
}

void CKeypadDlg::PressOperator(KeypadKey key)
{
    // Operators and brackets carry no value, hence the 0.
    AppendToken(m_bStatementStyle ? GetProcedureKeyToken(key) : GetConditionKeyToken(key), 0);
    RefreshDisplay();
}

void CKeypadDlg::RemoveBeforeCaret()
{
    m_cPreviousTyped = 0;
    CExpression* pCurrent = GetCurrentExpression();
    if (!pCurrent)
        return;
    const int nSelected = GetSelectedToken();
    // A selected token goes itself; else the one before the caret.
    const int nCaret = nSelected >= 0 ? nSelected + 1 : GetCaret();
    // At the end the last token goes. For a selected token the caret was put one behind it: token
    // 2 of 5 gives 3, and the token before 3 is token 2.
    if (nCaret >= pCurrent->GetTokenCount()) {
        ShowRefusal(pCurrent->GetTokenCount() == 0 ? TR("没有可删去的项") : "");
        pCurrent->RemoveLastToken();
        // The caret still stood at the removed token; this moves it to the end and clears the
        // selection.
        if (nSelected >= 0)
            SetCaret(-1);
    } else if (nCaret == 0) {
        ShowRefusal(TR("光标前没有可删去的项"));
    } else {
        const int nAfter = RemoveTokenBefore(*pCurrent, nCaret);
        if (nAfter >= 0)
            SetCaret(nAfter);
        ShowRefusal(nAfter >= 0 ? std::string() : DescribeRefusedToken(-1, false));
    }
    RefreshDisplay();
}

void CKeypadDlg::OnIdKillFocus()
{
    UpdateData(TRUE);
    // A text that fails does not stay in the box: after the message the next free ID takes its
    // place.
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
    // Writes all the fields back, so UpdateData(TRUE) must have run before, or text just typed in
    // the other boxes would be lost.
    UpdateData(FALSE);
}
