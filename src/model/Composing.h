#pragma once

// What makes composing quick in the two editors, without a window: editing
// at a caret between tokens, the keyboard's stand-ins for the keypad keys,
// and the lists the register and target boxes complete from.

#include <cstdint>
#include <string>
#include <vector>

#include "model/EditorRules.h"

class CExpression;
class CProgramStore;
class CRegisterTable;

// ---------------------------------------------------------------- caret

// The caret stands before token nCaret (0..count; count is the end). Each
// edit takes place only when the whole changed list is still accepted by the
// grammar from its first token on; it returns the caret after the edit, or
// -1 when it was refused (the expression is then unchanged). At the end they
// do exactly what AddToken and RemoveLastToken do.
int InsertTokenAt(CExpression& expr, int nCaret, int32_t nKind, uint32_t nValue);
int RemoveTokenBefore(CExpression& expr, int nCaret);
// InsertRegisterToken at the caret: a register that becomes the first and
// only token of a statement is followed by the assignment sign.
int InsertRegisterAt(CExpression& expr, int nCaret, int nRegType, uint16_t wAddress);
// Replaces the token before the caret (a two-press comparison: "<" then "="
// gives "<="), under the same condition; the caret stays.
int ReplaceTokenBefore(CExpression& expr, int nCaret, int32_t nKind);

// A selected token (Shift+Left takes the one before the caret, Shift+Right
// the one after it; -1 for none) is replaced by the next key, register or
// value under the same condition; the caret after it, or -1 when refused.
int GetTokenBesideCaret(const CExpression& expr, int nCaret, bool bAfter);
int ReplaceTokenAt(CExpression& expr, int nToken, int32_t nKind, uint32_t nValue);
// Why a token of the kind did not go in, for the status line:
// "此处不能插入运算符", "所选项不能换成寄存器"; "删去这一项后表达式不成立"
// for a refused removal (nKind < 0).
std::string DescribeRefusedToken(int32_t nKind, bool bReplace);

// The display text with the caret mark between the tokens; no mark at the
// end, so that a list being built left to right reads as it always has.
constexpr const char* CARET_MARK = "│";
std::string GetCaretText(const CExpression& expr, const CRegisterTable* pTable, int nCaret);
// The caret for a click before character nChar (UTF-16 units, as the edit
// box counts) of GetCaretText: the token boundary nearest to it.
int GetCaretAtChar(const CExpression& expr, const CRegisterTable* pTable, int nCaret, int nChar);
// Where GetCaretText's mark stands (UTF-16 units), the text's length at the end.
int GetCaretCharPos(const CExpression& expr, const CRegisterTable* pTable, int nCaret);
// The characters of token nToken in GetCaretText with the caret before it,
// [*pFirst, *pEnd) in UTF-16 units (the mark not included).
void GetTokenCharRange(const CExpression& expr, const CRegisterTable* pTable, int nToken, int* pFirst,
                       int* pEnd);

// UTF-16 length of a UTF-8 text (invalid bytes count one each).
int GetUtf16Length(const std::string& strText);

// ---------------------------------------------------------------- keyboard

// What a typed character does in an editor: press a keypad key, and for a
// two-press comparison replace the token before the caret instead.
struct TypedKey {
    bool bKey = false;  // false: the character is not a keypad key there
    KeypadKey key = KEY_ADD;
    bool bReplace = false;  // replace the token before the caret with the key's token
};
// nBefore: the kind of the token before the caret, -1 when there is none;
// cPrevious: the character typed just before (0 when something else came
// between); the second press of "<=", ">=", "!=" needs it.
TypedKey MapConditionChar(char c, int32_t nBefore, char cPrevious);
TypedKey MapProcedureChar(char c);
// The keyboard's part of a keypad key's tooltip ("键盘: <" ...), "" for none.
std::string GetConditionKeyHint(KeypadKey key);
std::string GetProcedureKeyHint(KeypadKey key);

// ---------------------------------------------------------------- completion

// One line of a completion list: what it shows and what choosing it puts
// into the box.
struct CompletionItem {
    std::string strText;
    std::string strFill;

    bool operator==(const CompletionItem& o) const { return strText == o.strText && strFill == o.strFill; }
};

// The registers whose address, name or comment holds the typed text (case
// is ignored for the Latin letters), "0040 SPD 速度", filled as "0040"; an
// entry whose address starts with the text comes first. Empty text: all.
std::vector<CompletionItem> MatchRegisters(const CRegisterTable& table, const std::string& strTyped);
// "SPD 速度" for the register at the address ("" when none is listed).
std::string GetRegisterHint(const CRegisterTable* pTable, uint16_t wAddress);

// What the call and jump keys accept: procedures of mode 条件单次 and
// conditions whose source is 函数, in store order, each with its first
// statement or its condition as the text ("5 REG...", filled as "5"); of
// them those whose number or text holds the typed text.
std::vector<CompletionItem> MatchJumpTargets(const CProgramStore& store, const CRegisterTable* pTable,
                                             const std::string& strTyped);

// ---------------------------------------------------------------- condition editor

// The TRUE target a new condition starts with: the first of the procedures
// (smallest ID) that is not the source, else GetFirstChoiceIndex.
int GetTrueChoiceIndex(const std::vector<ComboEntry>& entries, int nSource);
