/*
 * Edits an expression at a caret, maps typed characters to keypad keys with their hints, and
 * builds the completion lists. A caret is the number of tokens to its left, from 0 to the token
 * count. Edits inside the expression change a copy of its tokens and replay the copy through
 * Rebuild, so AddToken judges each one in its new surroundings. Positions within the shown text
 * are counted in UTF-16 units of the token texts, with or without the caret mark depending on the
 * function.
 */
#include "model/Composing.h"
#include "model/SafeText.h"

#include <algorithm>

#include "model/Expression.h"
#include "model/ProgramStore.h"
#include "model/Record.h"
#include "model/RegisterTable.h"
#include "model/Token.h"
#include "model/Translate.h"
#include "model/ValueEntry.h"

namespace {

// The list as a new expression of the same style, each token offered in
// turn; false when one is refused.
bool Rebuild(const CExpression& expr, const std::vector<Token>& tokens, CExpression& result)
{
    // After a refusal the result holds only the tokens accepted so far, so callers must drop it.
    result = CExpression(expr.m_bStatementStyle);
    for (const Token& t : tokens)
        if (!result.AddToken(t.nKind, t.nValue))
            return false;
    return true;
}

// A caret equal to the token count is valid: it stands behind the last token.
bool IsInside(const CExpression& expr, int nCaret) { return nCaret >= 0 && nCaret <= expr.GetTokenCount(); }

// The lengths depend on the style and the register table, so pass the same table the text is shown
// with.
std::vector<int> GetTokenLengths(const CExpression& expr, const CRegisterTable* pTable)
{
    std::vector<int> lengths;
    lengths.reserve(expr.GetTokens().size());
    for (const Token& t : expr.GetTokens())
        lengths.push_back(GetUtf16Length(GetTokenText(t, expr.m_bStatementStyle, pTable)));
    return lengths;
}

// Only A to Z change. The bytes of multi-byte UTF-8 characters are all 0x80 or above and pass
// through untouched, whatever the locale.
char ToLowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Returns a byte offset. An empty part is found at 0, which is why the completion lists keep all
// their candidates until something is typed.
size_t FindIgnoringCase(const std::string& strText, const std::string& strPart)
{
    if (strPart.size() > strText.size())
        return std::string::npos;
    for (size_t i = 0; i + strPart.size() <= strText.size(); ++i) {
        size_t j = 0;
        while (j < strPart.size() && ToLowerAscii(strText[i + j]) == ToLowerAscii(strPart[j])) ++j;
        if (j == strPart.size())
            return i;
    }
    return std::string::npos;
}

// With bReplace the key takes the place of the token before the caret, as "=" typed after "<"
// does.
TypedKey Key(KeypadKey key, bool bReplace = false) { return TypedKey{true, key, bReplace}; }

// Keys both editors take from the keyboard.
TypedKey MapCommonChar(char c)
{
    switch (c) {
    case '+': return Key(KEY_ADD);
    case '-': return Key(KEY_SUB);
    case '*': return Key(KEY_MUL);
    case '/': return Key(KEY_DIV);
    case '(': return Key(KEY_LPAREN);
    case ')': return Key(KEY_RPAREN);
    case '&': return Key(KEY_AND);
    case '|': return Key(KEY_OR);
    case '~':
    case '!': return Key(KEY_NOT);
    case '=': return Key(KEY_EQ);
    default: return {};
    }
}

std::string KeyHint(const char* pszKey) { return FormatText(TR("键盘: %1"), {pszKey}); }

std::string GetCommonKeyHint(KeypadKey key)
{
    switch (key) {
    case KEY_ADD: return KeyHint("+");
    case KEY_SUB: return KeyHint("-");
    case KEY_MUL: return KeyHint("*");
    case KEY_DIV: return KeyHint("/");
    case KEY_LPAREN: return KeyHint("(");
    case KEY_RPAREN: return KeyHint(")");
    case KEY_AND: return KeyHint("&");
    case KEY_OR: return KeyHint("|");
    case KEY_NOT: return FormatText(TR("键盘: %1 或 %2"), {"!", "~"});
    case KEY_EQ: return KeyHint("=");
    default: return "";
    }
}

}  // namespace

// ---------------------------------------------------------------- caret

int InsertTokenAt(CExpression& expr, int nCaret, int32_t nKind, uint32_t nValue)
{
    if (!IsInside(expr, nCaret))
        return -1;
    // Nothing follows the new token here that it could upset, so AddToken alone decides and no
    // replay is needed.
    if (nCaret == expr.GetTokenCount())
        return expr.AddToken(nKind, nValue) ? nCaret + 1 : -1;
    std::vector<Token> tokens = expr.GetTokens();
    tokens.insert(tokens.begin() + nCaret, Token{nKind, nValue});
    CExpression result;
    // The tokens behind the caret are offered again after the new one, so an insertion can be
    // refused because of what follows it. The expression is assigned only after the whole replay,
    // so a refusal leaves it unchanged.
    if (!Rebuild(expr, tokens, result))
        return -1;
    expr = result;
    return nCaret + 1;
}

// Returns the caret moved back by one, or -1 when there is no token before it or the remaining
// tokens do not hold together. With three tokens and the caret at 2, token 1 goes and token 2 is
// offered straight after token 0.
int RemoveTokenBefore(CExpression& expr, int nCaret)
{
    if (!IsInside(expr, nCaret) || nCaret == 0)
        return -1;
    // What remains is a beginning that was already accepted token by token, so it needs no replay.
    if (nCaret == expr.GetTokenCount()) {
        expr.RemoveLastToken();
        return nCaret - 1;
    }
    std::vector<Token> tokens = expr.GetTokens();
    tokens.erase(tokens.begin() + (nCaret - 1));
    CExpression result;
    if (!Rebuild(expr, tokens, result))
        return -1;
    expr = result;
    return nCaret - 1;
}

// The register type is added to TK_REG_S16 to get the token kind, so it must be an offset within
// the register kinds.
int InsertRegisterAt(CExpression& expr, int nCaret, int nRegType, uint16_t wAddress)
{
    const int nAfter = InsertTokenAt(expr, nCaret, TK_REG_S16 + nRegType, wAddress);
    if (nAfter < 0)
        return -1;
    // A register that is the only token of a statement gets its "=" at once, and the caret lands
    // behind both, at 2. If the "=" is refused, the register stays and the caret stands right
    // after it.
    if (expr.m_bStatementStyle && expr.GetTokenCount() == 1 && expr.AddToken(TK_EQ, 0))
        return 2;
    return nAfter;
}

// The new token carries the value 0, so this suits kinds without a value, such as operators. The
// number of tokens is unchanged, and so is the caret.
int ReplaceTokenBefore(CExpression& expr, int nCaret, int32_t nKind)
{
    if (!IsInside(expr, nCaret) || nCaret == 0)
        return -1;
    std::vector<Token> tokens = expr.GetTokens();
    tokens[static_cast<size_t>(nCaret - 1)] = Token{nKind, 0};
    CExpression result;
    if (!Rebuild(expr, tokens, result))
        return -1;
    expr = result;
    return nCaret;
}

// Returns the index of the token after or before the caret. With three tokens and the caret at 3,
// the one before is 2 and the one after is -1.
int GetTokenBesideCaret(const CExpression& expr, int nCaret, bool bAfter)
{
    if (!IsInside(expr, nCaret))
        return -1;
    const int nToken = bAfter ? nCaret : nCaret - 1;
    return nToken >= 0 && nToken < expr.GetTokenCount() ? nToken : -1;
}

// Takes a token index, not a caret, and returns the caret right behind the replaced token. The
// tokens after it are replayed too and can cause the refusal.
int ReplaceTokenAt(CExpression& expr, int nToken, int32_t nKind, uint32_t nValue)
{
    if (nToken < 0 || nToken >= expr.GetTokenCount())
        return -1;
    std::vector<Token> tokens = expr.GetTokens();
    tokens[static_cast<size_t>(nToken)] = Token{nKind, nValue};
    CExpression result;
    if (!Rebuild(expr, tokens, result))
        return -1;
    expr = result;
    return nToken + 1;
}

// A negative kind stands for a deletion, for which bReplace makes no difference.
std::string DescribeRefusedToken(int32_t nKind, bool bReplace)
{
    if (nKind < 0)
        return TR("删去这一项后表达式不成立");
    // Whole sentences, so that a translation can put the word in its place.
    struct Refusal {
        const char* pszReplace;
        const char* pszInsert;
    };
    // This pair serves the kinds that no group below matches. The texts stay untranslated until
    // the one chosen goes through TranslateText at the end.
    Refusal refusal = {N_("所选项不能换成这一项：表达式将不成立"), N_("此处不能插入这一项")};
    if (IsLiteralKind(nKind))
        refusal = {N_("所选项不能换成数值：表达式将不成立"), N_("此处不能插入数值")};
    else if (IsRegisterKind(nKind))
        refusal = {N_("所选项不能换成寄存器：表达式将不成立"), N_("此处不能插入寄存器")};
    else if (nKind == TK_LPAREN || nKind == TK_RPAREN)
        refusal = {N_("所选项不能换成括号：表达式将不成立"), N_("此处不能插入括号")};
    else if (IsOperatorKind(nKind))
        refusal = {N_("所选项不能换成运算符：表达式将不成立"), N_("此处不能插入运算符")};
    else if (IsJumpKind(nKind))
        refusal = {N_("所选项不能换成调用或转跳：表达式将不成立"), N_("此处不能插入调用或转跳")};
    return TranslateText(bReplace ? refusal.pszReplace : refusal.pszInsert);
}

// Gives the token's range in the text with the caret mark drawn right before that token, so both
// ends shift by the mark. For lengths 2, 1, 3 and a mark of one unit, token 1 covers 3 to 4. An
// index outside the tokens gives an empty range: at 0 when negative, at the end of the text when
// too large.
void GetTokenCharRange(const CExpression& expr, const CRegisterTable* pTable, int nToken, int* pFirst,
                       int* pEnd)
{
    const std::vector<int> lengths = GetTokenLengths(expr, pTable);
    int nFirst = 0;
    for (int i = 0; i < nToken && i < static_cast<int>(lengths.size()); ++i)
        nFirst += lengths[static_cast<size_t>(i)];
    const int nMark = GetUtf16Length(CARET_MARK);
    const bool bInside = nToken >= 0 && nToken < static_cast<int>(lengths.size());
    if (pFirst)
        *pFirst = nFirst + (bInside ? nMark : 0);
    if (pEnd)
        *pEnd = nFirst + (bInside ? nMark + lengths[static_cast<size_t>(nToken)] : 0);
}

// Counts the UTF-16 units of a UTF-8 text: a four-byte character needs a surrogate pair and counts
// 2, anything else 1. One ASCII letter, one three-byte and one four-byte character make 4.
int GetUtf16Length(const std::string& strText)
{
    int n = 0;
    for (size_t i = 0; i < strText.size();) {
        const auto c = static_cast<unsigned char>(strText[i]);
        size_t nBytes = 1;
        if (c >= 0xF0 && c <= 0xF4)
            nBytes = 4;
        else if (c >= 0xE0)
            nBytes = 3;
        else if (c >= 0xC2 && c < 0xE0)
            nBytes = 2;
        bool bWhole = i + nBytes <= strText.size();
        for (size_t k = 1; bWhole && k < nBytes; ++k)
            bWhole = (static_cast<unsigned char>(strText[i + k]) & 0xC0) == 0x80;
        // Bytes from 0xF5 up took the three-byte branch above and are set back here. A cut or
        // broken sequence also advances by a single byte counting 1, so the bytes after it are
        // examined afresh.
        if (!bWhole || c >= 0xF5)
            nBytes = 1;
        n += nBytes == 4 ? 2 : 1;
        i += nBytes;
    }
    return n;
}

// The mark is drawn only in front of a token; a caret behind the last token adds none.
std::string GetCaretText(const CExpression& expr, const CRegisterTable* pTable, int nCaret)
{
    std::string text;
    const std::vector<Token>& tokens = expr.GetTokens();
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (static_cast<int>(i) == nCaret)
            text += CARET_MARK;
        text += GetTokenText(tokens[i], expr.m_bStatementStyle, pTable);
    }
    return text;
}

// The position leaves the mark out. A negative caret gives 0, one past the end the length of the
// whole text.
int GetCaretCharPos(const CExpression& expr, const CRegisterTable* pTable, int nCaret)
{
    const std::vector<int> lengths = GetTokenLengths(expr, pTable);
    int nPos = 0;
    for (int i = 0; i < static_cast<int>(lengths.size()) && i < nCaret; ++i)
        nPos += lengths[static_cast<size_t>(i)];
    return nPos;
}

// Finds the caret nearest to a position in the text as GetCaretText shows it. For lengths 2, 1, 3
// with the caret at 1, position 4 lies behind the mark and becomes 3; the token borders are 0, 2,
// 3 and 6, so the result is caret 2.
int GetCaretAtChar(const CExpression& expr, const CRegisterTable* pTable, int nCaret, int nChar)
{
    const std::vector<int> lengths = GetTokenLengths(expr, pTable);
    const int nCount = static_cast<int>(lengths.size());
    // Positions after the mark count as if it were not there.
    if (nCaret >= 0 && nCaret < nCount && nChar > GetCaretCharPos(expr, pTable, nCaret))
        --nChar;
    int nBest = 0;
    int nBestDistance = nChar < 0 ? -nChar : nChar;
    int nPos = 0;
    for (int i = 0; i < nCount; ++i) {
        nPos += lengths[static_cast<size_t>(i)];
        const int nDistance = nPos > nChar ? nPos - nChar : nChar - nPos;
        // The strict comparison leaves a tie with the left border: position 1 in a first token of
        // length 2 gives caret 0.
        if (nDistance < nBestDistance) {
            nBest = i + 1;
            nBestDistance = nDistance;
        }
    }
    return nBest;
}

// ---------------------------------------------------------------- keyboard

TypedKey MapConditionChar(char c, int32_t nBefore, char cPrevious)
{
    // The previous character alone is not enough to merge: the token before the caret must also be
    // the matching one, or "=" would replace something else.
    if (c == '=') {
        if (cPrevious == '<' && nBefore == TK_LT)
            return Key(KEY_LE, true);
        if (cPrevious == '>' && nBefore == TK_GT)
            return Key(KEY_GE, true);
        // "!" after an operand is no NOT; then "!=" is a plain "不等于".
        if (cPrevious == '!')
            return Key(KEY_NE, nBefore == TK_NOT);
    }
    if (c == '<')
        return Key(KEY_LT);
    if (c == '>')
        return Key(KEY_GT);
    return MapCommonChar(c);
}

// "<" and ">" give no key here, unlike in MapConditionChar.
TypedKey MapProcedureChar(char c)
{
    if (c == '^')
        return Key(KEY_XOR);
    return MapCommonChar(c);
}

std::string GetConditionKeyHint(KeypadKey key)
{
    switch (key) {
    case KEY_LT: return KeyHint("<");
    case KEY_GT: return KeyHint(">");
    case KEY_LE: return FormatText(TR("键盘: %1 再按 %2"), {"<", "="});
    case KEY_GE: return FormatText(TR("键盘: %1 再按 %2"), {">", "="});
    case KEY_NE: return FormatText(TR("键盘: %1 再按 %2"), {"!", "="});
    // No character typed in a condition gives this key.
    case KEY_XOR: return "";
    default: return GetCommonKeyHint(key);
    }
}

std::string GetProcedureKeyHint(KeypadKey key)
{
    if (key == KEY_XOR)
        return KeyHint("^");
    // A key without a procedure token gets no hint, even if GetCommonKeyHint knows a character for
    // it.
    if (GetProcedureKeyToken(key) < 0)
        return "";
    return GetCommonKeyHint(key);
}

// ---------------------------------------------------------------- completion

std::vector<CompletionItem> MatchRegisters(const CRegisterTable& table, const std::string& strTyped)
{
    std::vector<CompletionItem> byAddress;
    std::vector<CompletionItem> others;
    for (const RegisterEntry& entry : table.GetEntries()) {
        const std::string strAddress = FormatRegisterAddress(entry.wBase);
        std::string strText = strAddress;
        // A right-to-left control in a name would turn the line around.
        if (!entry.strName.empty())
            strText += " " + IsolateName(entry.strName);
        if (!entry.strComment.empty())
            strText += " " + IsolateName(entry.strComment);
        // The line begins with the address, so a match at 0 means the typed text starts the
        // address. Those entries come first, and both groups keep the table's order.
        const size_t nAt = FindIgnoringCase(strText, strTyped);
        if (nAt == std::string::npos)
            continue;
        (nAt == 0 ? byAddress : others).push_back({strText, strAddress});
    }
    byAddress.insert(byAddress.end(), others.begin(), others.end());
    return byAddress;
}

std::string GetRegisterHint(const CRegisterTable* pTable, uint16_t wAddress)
{
    const RegisterEntry* pEntry = pTable ? pTable->FindByAddress(wAddress) : nullptr;
    if (!pEntry)
        return "";
    std::string strHint = pEntry->strName;
    // The space is added only behind a name, so a register with just a comment gives the comment
    // alone.
    if (!pEntry->strComment.empty())
        strHint += (strHint.empty() ? "" : " ") + pEntry->strComment;
    return strHint;
}

std::vector<CompletionItem> MatchJumpTargets(const CProgramStore& store, const CRegisterTable* pTable,
                                             const std::string& strTyped)
{
    std::vector<CompletionItem> items;
    for (const ProgramItem item : store.GetItems()) {
        const Record& rec = *item;
        std::string strNumber;
        std::string strBody;
        if (IsConditionRecord(rec)) {
            // Only conditions whose source is a function can be targets. The size is checked
            // first, so a shorter record is skipped instead of being read past its end.
            if (rec.size() <= COND_SOURCE || rec[COND_SOURCE] != SOURCE_FUNCTION)
                continue;
            strNumber = std::to_string(GetRecordId(rec));
            strBody = UnpackConditionExpression(rec).GetText(pTable);
        } else {
            // Of the procedures, only those in the EXEC_COND_ONCE mode are offered.
            if (rec.size() <= PROC_MODE || rec[PROC_MODE] != EXEC_COND_ONCE)
                continue;
            strNumber = std::to_string(GetRecordId(rec));
            const std::vector<CExpression> statements = UnpackStatements(rec);
            // The first statement stands for the whole procedure; one without statements is listed
            // by its number alone.
            if (!statements.empty())
                strBody = statements.front().GetText(pTable);
        }
        const std::string strText = strBody.empty() ? strNumber : strNumber + " " + strBody;
        // The typed text may match the number or the body, and matches stay in the store's order.
        if (FindIgnoringCase(strText, strTyped) == std::string::npos)
            continue;
        items.push_back({strText, strNumber});
    }
    return items;
}

// ---------------------------------------------------------------- condition editor

int GetTrueChoiceIndex(const std::vector<ComboEntry>& entries, int nSource)
{
    int nBest = -1;
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        const int nValue = entries[static_cast<size_t>(i)].nValue;
        // Values above PROCEDURE_ID_LAST are passed over, and so is the source's own number, so
        // neither is preselected by this search.
        if (nValue > PROCEDURE_ID_LAST || nValue == nSource)
            continue;
        // Picks the lowest number wherever it stands in the list: with 7, 3, 5 as eligible numbers
        // and 3 as the source, the entry 5 at index 2 is chosen.
        if (nBest < 0 || nValue < entries[static_cast<size_t>(nBest)].nValue)
            nBest = i;
    }
    // When no entry qualified, GetFirstChoiceIndex decides.
    return nBest >= 0 ? nBest : GetFirstChoiceIndex(entries);
}
