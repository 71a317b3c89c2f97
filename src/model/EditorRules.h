#pragma once

// What the two expression editors decide without a window: the token of each
// keypad key, the entries of the condition editor's combos, the checks of the
// ID boxes, the call and jump keys, the statement commit and both OK buttons.
// The dialogs only move values between their controls and these functions
// and show the messages they give.

#include <cstdint>
#include <string>
#include <vector>

#include "model/Record.h"
#include "model/Translate.h"

class CExpression;
class CProgramStore;

// ---------------------------------------------------------------- keypad

// The keypad's operator keys, by the operator they stand for. The
// procedure keypad shows AND, OR and NOT as "&", "|" and "~", has XOR and
// of the comparisons only "＝"; the condition keypad has no XOR.
enum KeypadKey : int {
    KEY_ADD,
    KEY_SUB,
    KEY_MUL,
    KEY_DIV,
    KEY_AND,
    KEY_OR,
    KEY_NOT,
    KEY_XOR,
    KEY_EQ,
    KEY_NE,
    KEY_LT,
    KEY_GT,
    KEY_LE,
    KEY_GE,
    KEY_LPAREN,
    KEY_RPAREN,
};

// The operator token of a key, or -1 when that editor has no such key.
int GetConditionKeyToken(KeypadKey key);
int GetProcedureKeyToken(KeypadKey key);

// Register inserter: offers the register of type nRegType (0..4) at the
// address. In a statement a register that has just become the first token
// is followed by the assignment sign. Returns whether the register stayed.
int InsertRegisterToken(CExpression& expr, int nRegType, uint16_t wAddress);

// ---------------------------------------------------------------- outcome of a check

struct EditorVerdict {
    std::string strMessage;   // empty: the check passed
    bool bReplaceId = false;  // the ID box gets the next free ID
    int nStatement = -1;      // procedure OK: the listed statement to pick up again

    bool Passed() const { return strMessage.empty(); }
};

// ---------------------------------------------------------------- IDs

constexpr int PROCEDURE_ID_FIRST = 0;
constexpr int PROCEDURE_ID_LAST = 126;
constexpr int CONDITION_ID_FIRST = 128;
constexpr int CONDITION_ID_LAST = 254;

// "%d" of the lowest free procedure ID; "127" when all are used.
std::string GetNextProcedureIdText(const CProgramStore& store);
// "%d" of 128 + the lowest free condition number; "255" when all are used.
std::string GetNextConditionIdText(const CProgramStore& store);

// The ID boxes' range checks (atoi reading of the box's text).
EditorVerdict CheckProcedureIdText(const std::string& strId);
EditorVerdict CheckConditionIdText(const std::string& strId);

// ---------------------------------------------------------------- condition editor

// One entry of the source or a target combo: its text and its item data.
struct ComboEntry {
    std::string strText;
    int nValue;

    bool operator==(const ComboEntry& o) const { return strText == o.strText && nValue == o.nValue; }
};

// Procedures of mode 0 or 1 in store order, then "全局" (255) and "函数" (127).
std::vector<ComboEntry> GetSourceEntries(const CProgramStore& store);
// Procedures of mode 0 or 1 in store order, then "无效" (255).
std::vector<ComboEntry> GetTargetEntries(const CProgramStore& store);
// The entry of the smallest procedure ID (the first of equal ones), else the
// first entry after the procedures.
int GetFirstChoiceIndex(const std::vector<ComboEntry>& entries);
// The first entry whose value is nValue, else 0.
int FindEntryIndex(const std::vector<ComboEntry>& entries, int nValue);

// A Global source has no FALSE target: what applying a source value does to
// the FALSE combo, given the value applied last (which becomes nSource).
enum SourceRuleEffect {
    SOURCE_RULE_NONE,
    SOURCE_RULE_ENABLE_FALSE,
    SOURCE_RULE_LOCK_FALSE,  // select "无效" and disable
};
SourceRuleEffect StepSourceRule(int& nLastSource, int nSource);

// The OK sequence of the condition editor, on the values read from the
// controls: ID range, expression, source against targets, the two targets,
// ID in use (add mode only), packed size.
EditorVerdict CheckConditionOK(const CExpression& expr, const std::string& strId, int nSource, int nTrue,
                               int nFalse, bool bAddMode, const CProgramStore& store);

// Bytes 0..3 of a condition record: key ((ID << 1) | 1, low eight bits),
// source, TRUE, FALSE (low eight bits each). rec holds at least 4 bytes.
void FillConditionHeader(Record& rec, int nId, int nSource, int nTrue, int nFalse);

// ---------------------------------------------------------------- procedure editor

// Button "添加表达式": the current statement (null when there is none).
// One too long to be stored is refused where it is made.
EditorVerdict CheckStatementCommit(const CExpression* pCurrent);

// OK with a statement in the composing box that is not in the list (null
// when there is none): one too long to be added is refused; any other that
// holds tokens needs the user's word before it is dropped (bAskDiscard).
struct PendingVerdict {
    EditorVerdict verdict;
    bool bAskDiscard = false;
};
PendingVerdict CheckPendingStatementOK(const CExpression* pPending);
// Marked only: the dialog translates it where it asks.
constexpr const char* DISCARD_PENDING_QUESTION = N_("当前表达式尚未添加到过程中，是否放弃该表达式?");
// Whether that question comes before the other OK checks: normally it is
// asked last, once nothing else sends the user back; with no statement
// listed the checks would refuse before it, and the composed statement
// would never be asked about.
inline bool AskPendingFirst(const PendingVerdict& pending, size_t nListed)
{
    return pending.bAskDiscard && nListed == 0;
}

// Call (TK_CALL) or jump (TK_GOTO) key with the text of the target box.
// nTarget gets the number read (-1 when nothing can be read), also when a
// check fails.
EditorVerdict CheckJumpTarget(const std::string& strProcNumber, int nJumpKind, const CProgramStore& store,
                              int32_t& nTarget);

// The OK sequence of the procedure editor: ID range, no statement, a listed
// statement that is not complete or cannot be stored (nStatement names it),
// ID in use (add mode only), stored length over what the file can hold.
// origins: the statements as an edited record held them.
EditorVerdict CheckProcedureOK(const std::vector<const CExpression*>& statements, const std::string& strId,
                               bool bAddMode, const CProgramStore& store,
                               const CStatementOrigins& origins = CStatementOrigins());
