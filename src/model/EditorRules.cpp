/*
 * Turns values already read from the editors' controls into combo entries, key tokens and
 * verdicts, and only reads the program store. A check stops at its first failure and returns
 * through Refuse, so the order of the tests decides which message the user sees; a default verdict
 * means it passed. The combo lists come from the store's procedures with the special values
 * appended, and GetFirstChoiceIndex tells the two apart by PROCEDURE_ID_LAST. State kept between
 * calls, such as the source applied last, belongs to the caller and is passed by reference.
 */
#include "model/EditorRules.h"

#include "model/Expression.h"
#include "model/ProgramStore.h"
#include "model/Token.h"
#include "model/Translate.h"
#include "model/ValueEntry.h"

namespace {

// The message must not be empty, because Passed() tests nothing else. nStatement stays at -1
// unless the caller sets it afterwards.
EditorVerdict Refuse(const char* pszMessage, bool bReplaceId = false)
{
    EditorVerdict verdict;
    verdict.strMessage = pszMessage;
    verdict.bReplaceId = bReplaceId;
    return verdict;
}

// Operator keys that both keypads have.
int GetCommonKeyToken(KeypadKey key)
{
    switch (key) {
    case KEY_ADD: return TK_ADD;
    case KEY_SUB: return TK_SUB;
    case KEY_MUL: return TK_MUL;
    case KEY_DIV: return TK_DIV;
    case KEY_EQ: return TK_EQ;
    case KEY_LPAREN: return TK_LPAREN;
    case KEY_RPAREN: return TK_RPAREN;
    case KEY_AND: return TK_AND;
    case KEY_OR: return TK_OR;
    case KEY_NOT: return TK_NOT;
    default: return -1;
    }
}

bool IsOfferedProcedure(const Record& rec)
{
    // The size test has to come before the mode byte is read; a record too short to hold a mode is
    // simply not offered.
    if (IsConditionRecord(rec) || rec.size() <= PROC_MODE)
        return false;
    return rec[PROC_MODE] == EXEC_COND_ONCE || rec[PROC_MODE] == EXEC_COND_CONTINUOUS;
}

std::vector<ComboEntry> GetOfferedProcedures(const CProgramStore& store)
{
    std::vector<ComboEntry> entries;
    for (const ProgramItem item : store.GetItems()) {
        if (!IsOfferedProcedure(*item))
            continue;
        const int nId = GetRecordId(*item);
        entries.push_back({std::to_string(nId), nId});
    }
    return entries;
}

}  // namespace

// ---------------------------------------------------------------- keypad

int GetConditionKeyToken(KeypadKey key)
{
    // KEY_XOR has no case here or in the common table, so it ends as -1.
    switch (key) {
    case KEY_LT: return TK_LT;
    case KEY_GT: return TK_GT;
    case KEY_LE: return TK_LE;
    case KEY_GE: return TK_GE;
    case KEY_NE: return TK_NE;
    default: return GetCommonKeyToken(key);
    }
}

int GetProcedureKeyToken(KeypadKey key)
{
    if (key == KEY_XOR)
        return TK_XOR;
    return GetCommonKeyToken(key);
}

int InsertRegisterToken(CExpression& expr, int nRegType, uint16_t wAddress)
{
    // The type is an offset from TK_REG_S16, so the register kinds must stay consecutive and in
    // the order of nRegType.
    const int bAccepted = expr.AddToken(TK_REG_S16 + nRegType, wAddress);
    // A count of 1 after the add means this register opened the statement. The statement grammar
    // takes nothing but TK_EQ at that point, so the result of the second add needs no test.
    if (bAccepted && expr.m_bStatementStyle && expr.GetTokenCount() == 1)
        expr.AddToken(TK_EQ, 0);
    return bAccepted;
}

// ---------------------------------------------------------------- IDs

std::string GetNextProcedureIdText(const CProgramStore& store)
{
    // With all numbers used this gives "127", which CheckProcedureIdText refuses; the condition
    // counterpart likewise runs to "255", one past its range.
    return std::to_string(store.GetFreeNumber(ITEM_PROCEDURE));
}

std::string GetNextConditionIdText(const CProgramStore& store)
{
    return std::to_string(CONDITION_ID_FIRST + store.GetFreeNumber(ITEM_CONDITION));
}

EditorVerdict CheckProcedureIdText(const std::string& strId)
{
    const int32_t n = ReadDecimalId(strId);
    // 127 lies between the two ID ranges and passes neither check; the source combo uses that
    // value for "函数".
    if (n < PROCEDURE_ID_FIRST || n > PROCEDURE_ID_LAST)
        return Refuse(TR("过程ID应在0~126之间"), true);
    return {};
}

EditorVerdict CheckConditionIdText(const std::string& strId)
{
    const int32_t n = ReadDecimalId(strId);
    if (n < CONDITION_ID_FIRST || n > CONDITION_ID_LAST)
        return Refuse(TR("过程ID应在128~254之间"), true);
    return {};
}

// ---------------------------------------------------------------- condition editor

std::vector<ComboEntry> GetSourceEntries(const CProgramStore& store)
{
    std::vector<ComboEntry> entries = GetOfferedProcedures(store);
    entries.push_back({TR("全局"), SOURCE_GLOBAL});
    entries.push_back({TR("函数"), SOURCE_FUNCTION});
    return entries;
}

std::vector<ComboEntry> GetTargetEntries(const CProgramStore& store)
{
    std::vector<ComboEntry> entries = GetOfferedProcedures(store);
    entries.push_back({TR("无效"), TARGET_NONE});
    return entries;
}

int GetFirstChoiceIndex(const std::vector<ComboEntry>& entries)
{
    int nBest = -1;
    int nFirstOther = -1;
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        const int nValue = entries[static_cast<size_t>(i)].nValue;
        // The special values 127 and 255 both lie above 126, so they never compete for the
        // smallest ID. Values 5, 2, 255 give index 1; a list of only 255 and 127 gives index 0.
        if (nValue > PROCEDURE_ID_LAST) {
            if (nFirstOther < 0)
                nFirstOther = i;
            continue;
        }
        if (nBest < 0 || nValue < entries[static_cast<size_t>(nBest)].nValue)
            nBest = i;
    }
    if (nBest >= 0)
        return nBest;
    // An empty list also gives 0, so the result does not prove that an entry exists.
    return nFirstOther >= 0 ? nFirstOther : 0;
}

int FindEntryIndex(const std::vector<ComboEntry>& entries, int nValue)
{
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].nValue == nValue)
            return static_cast<int>(i);
    return 0;
}

SourceRuleEffect StepSourceRule(int& nLastSource, int nSource)
{
    // Only crossing into or out of Global has an effect: 255 to 5 enables FALSE, 5 to 127 does
    // nothing, 127 to 255 locks it. Applying the same source twice gives SOURCE_RULE_NONE the
    // second time.
    SourceRuleEffect effect = SOURCE_RULE_NONE;
    if (nLastSource == SOURCE_GLOBAL && nSource != SOURCE_GLOBAL)
        effect = SOURCE_RULE_ENABLE_FALSE;
    else if (nLastSource != SOURCE_GLOBAL && nSource == SOURCE_GLOBAL)
        effect = SOURCE_RULE_LOCK_FALSE;
    nLastSource = nSource;
    return effect;
}

EditorVerdict CheckConditionOK(const CExpression& expr, const std::string& strId, int nSource, int nTrue,
                               int nFalse, bool bAddMode, const CProgramStore& store)
{
    // Without this an ID typed and confirmed with Enter would skip the
    // kill-focus check and reach the record as 128 + its low seven bits.
    EditorVerdict verdict = CheckConditionIdText(strId);
    if (!verdict.Passed())
        return verdict;

    // IsValid(1) also fails for an empty list, so the token count only picks the message.
    if (!expr.IsValid(1))
        return Refuse(expr.GetTokenCount() >= 1 ? TR("表达式不完整") : TR("表达式不能为空"));

    const int32_t n = ReadDecimalId(strId);
    // Measured here but tested last, so the length is reported only when nothing else is wrong.
    // The size includes the length prefix.
    const bool bFits = expr.GetPackedSize(CONDITION_PACK_CAPACITY) <= CONDITION_PACK_CAPACITY;

    // The range test keeps Global out of the comparison: its value 255 equals that of "无效", so a
    // Global source with FALSE locked would otherwise always be refused.
    if (nSource >= 0 && nSource <= PROCEDURE_ID_LAST && (nSource == nTrue || nSource == nFalse))
        return Refuse(TR("源ID不能与目标ID相同!"));
    // With FALSE locked to "无效" under a Global source, this also demands a real procedure as the
    // TRUE target.
    if (nTrue == nFalse)
        return Refuse(TR("两目标ID不能相同!"));
    // The store is asked by the low seven bits: ID 130 is condition number 2.
    if (bAddMode && store.IsIdUsed(ITEM_CONDITION, static_cast<uint8_t>(n & 0x7F)))
        return Refuse(TR("过程ID已存在"), true);
    if (!bFits)
        return Refuse(TR("表达式过长"));
    return {};
}

void FillConditionHeader(Record& rec, int nId, int nSource, int nTrue, int nFalse)
{
    // The shift pushes bit 7 of the ID out of the byte: 130 gives 261, stored as 5, which is
    // number 2 shifted left with bit 0 set.
    rec[0] = static_cast<uint8_t>(((static_cast<unsigned>(nId) << 1) | 1u) & 0xFFu);
    rec[COND_SOURCE] = static_cast<uint8_t>(nSource & 0xFF);
    rec[COND_TRUE] = static_cast<uint8_t>(nTrue & 0xFF);
    rec[COND_FALSE] = static_cast<uint8_t>(nFalse & 0xFF);
}

// ---------------------------------------------------------------- procedure editor

EditorVerdict CheckStatementCommit(const CExpression* pCurrent)
{
    if (!pCurrent || pCurrent->GetTokenCount() == 0)
        return Refuse(TR("表达式不能为空"));
    // Apart from a call or jump, a complete statement needs at least three tokens, closed
    // parentheses and no operand outstanding.
    if (!pCurrent->IsValid(1))
        return Refuse(TR("表达式输入不完整"));
    if (pCurrent->GetPackedSize(STATEMENT_PACK_CAPACITY) > STATEMENT_PACK_CAPACITY)
        return Refuse(TR("表达式过长"));
    return {};
}

PendingVerdict CheckPendingStatementOK(const CExpression* pPending)
{
    PendingVerdict result;
    // Nothing composed: the verdict passes and no question is asked.
    if (!pPending || pPending->GetTokenCount() == 0)
        return result;
    // Completeness is not tested, so an unfinished statement that fits also leads to the question.
    if (pPending->GetPackedSize(STATEMENT_PACK_CAPACITY) > STATEMENT_PACK_CAPACITY)
        result.verdict = Refuse(TR("表达式过长"));
    else
        result.bAskDiscard = true;
    return result;
}

EditorVerdict CheckJumpTarget(const std::string& strProcNumber, int nJumpKind, const CProgramStore& store,
                              int32_t& nTarget)
{
    const bool bJump = nJumpKind == TK_GOTO;
    int32_t n = -1;
    TryReadDecimalId(strProcNumber, n);
    nTarget = n;

    // Bit 7 selects the kind and the low seven bits the number: 130 looks up condition 2, 5 looks
    // up procedure 5. Higher bits are dropped, so 261 also finds procedure 5 and is turned away by
    // the range test at the end.
    const uint32_t bits = static_cast<uint32_t>(n);
    const ProgramItem item =
        store.Find(static_cast<int>((bits >> 7) & 1u), static_cast<uint8_t>(bits & 0x7Fu));
    if (!item)
        return Refuse(TR("过程ID不存在!"));
    const Record& rec = *item;
    if (IsConditionRecord(rec)) {
        if (rec.size() <= COND_SOURCE || rec[COND_SOURCE] != SOURCE_FUNCTION)
            return Refuse(bJump ? TR("源ID为“函数”的条件ID才能被跳转!")
                                : TR("源ID为“函数”的条件ID才能被调用!"));
    } else if (rec.size() <= PROC_MODE || rec[PROC_MODE] != EXEC_COND_ONCE) {
        // Stricter than the combos, which also offer EXEC_COND_CONTINUOUS procedures.
        return Refuse(bJump ? TR("常态执行的过程不能被跳转!") : TR("常态执行的过程不能被调用!"));
    }
    if (n < 0 || n > CONDITION_ID_LAST)
        return Refuse(TR("子过程序号应在0~254范围"));
    return {};
}

EditorVerdict CheckProcedureOK(const std::vector<const CExpression*>& statements, const std::string& strId,
                               bool bAddMode, const CProgramStore& store, const CStatementOrigins& origins)
{
    EditorVerdict verdict = CheckProcedureIdText(strId);
    if (!verdict.Passed())
        return verdict;

    if (statements.empty())
        return Refuse(TR("过程表达式不能为空!"));

    // A record cannot hold an empty statement (its length byte ends the
    // list), nor should it hold one changed in place into a broken form;
    // and none may be left out of the record.
    size_t nLength = PROC_STATEMENTS;
    for (size_t i = 0; i < statements.size(); ++i) {
        const char* pszProblem = nullptr;
        if (!statements[i]->IsValid(1)) {
            pszProblem = TR("表达式输入不完整");
        } else {
            // An empty result stands for a statement that cannot be stored; otherwise its size
            // counts towards the record length, which starts at PROC_STATEMENTS.
            const size_t nSize = origins.GetStoredBytes(*statements[i]).size();
            if (nSize == 0)
                pszProblem = TR("表达式过长");
            nLength += nSize;
        }
        if (pszProblem) {
            verdict = Refuse(pszProblem);
            verdict.nStatement = static_cast<int>(i);
            return verdict;
        }
    }

    const int32_t n = ReadDecimalId(strId);
    // The range check above has passed, so n is 0..126 and the cast loses nothing.
    if (bAddMode && store.IsIdUsed(ITEM_PROCEDURE, static_cast<uint8_t>(n)))
        return Refuse(TR("过程ID已存在!"), true);

    // The file keeps each record's length in 16 bits.
    if (nLength > MAX_STORED_LENGTH)
        return Refuse(TR("过程过长"));
    return {};
}
