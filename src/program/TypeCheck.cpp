/*
 * Walks a schedule in the order of its C text and collects the places that C would refuse.
 * CChecker first notes which procedure IDs have a function; Run then checks the calls made from
 * main, the conditions, and last the statements of the function bodies. Expressions go to
 * ParseExpression, whose error text becomes the problem's message. The FindTypeProblems overloads
 * differ in where the schedule and the tokens come from, and DescribeProblem turns a result into a
 * line for the user.
 */
#include "program/TypeCheck.h"

#include <array>

#include "model/Expression.h"
#include "model/ItemText.h"
#include "model/ProgramStore.h"
#include "model/Translate.h"
#include "program/ExprTree.h"
#include "program/Schedule.h"

const char* const kCallWithoutFunction = N_("调用的过程在 C 文本中没有函数");
const char* const kDuplicateProcedure = N_("过程 ID 重复，C 文本中的函数重复");

namespace {

// Good for one Run: the problem list and the checked flags build up as it goes, and Run moves the
// list out. It keeps a reference to the schedule and a pointer to the source, so both must outlive
// it.
class CChecker {
public:
    CChecker(const ProgramSchedule& schedule, const StatementSource* pSource)
        : m_schedule(schedule), m_pSource(pSource)
    {
        // Filled before the checks start, because a call can name a procedure whose body comes
        // later.
        for (ProgramItem item : schedule.listBodies) m_aHasBody[GetRecordId(*item)] = true;
    }

    std::vector<TypeProblem> Run()
    {
        std::array<bool, 256> seen{};
        // main() comes before the functions in the text.
        for (ProgramItem item : m_schedule.listOnce) CheckMainCall(item);
        for (ProgramItem item : m_schedule.listGlobal) CheckCondition(item);
        std::array<bool, 256> caseSeen{};
        for (const ProgramSchedule::Case& entry : m_schedule.listCases) {
            const uint8_t id = GetRecordId(*entry.pProcedure);
            CheckMainCall(entry.pProcedure);
            // Two cases of ID 127 are reported here, since listBodies stops at 126. Two cases of
            // ID 3 both have a body, and the loop over listBodies reports the second.
            if (caseSeen[id] && id > 126)  // lower IDs get the message at their function
                Add(id, false, -1, TR(kDuplicateProcedure));
            caseSeen[id] = true;
            for (ProgramItem condition : entry.listConditions) CheckCondition(condition);
        }
        for (ProgramItem item : m_schedule.listAlways) CheckMainCall(item);
        for (ProgramItem item : m_schedule.listBodies) {
            const uint8_t id = GetRecordId(*item);
            if (seen[id])
                Add(id, false, -1, TR(kDuplicateProcedure));
            seen[id] = true;
            // m_given is not emptied between procedures, so the source has to replace what the
            // last one left there.
            if (m_pSource && (*m_pSource)(*item, m_given)) {
                for (size_t i = 0; i < m_given.size(); ++i)
                    CheckStatement(id, static_cast<int>(i), m_given[i].first, m_given[i].second);
                continue;
            }
            // One expression for every statement: a list of them would be
            // built, copied as it grows and freed for each procedure.
            int nStatement = 0;
            for (const auto& span : GetStatementSpans(*item)) {
                // Overwrites the tokens of the statement before, so CheckStatement must not keep
                // the pointer it is given.
                m_statement.Unpack(item->data() + span.first, static_cast<int>(span.second));
                const std::vector<Token>& tokens = m_statement.GetTokens();
                CheckStatement(id, nStatement++, tokens.data(), tokens.size());
            }
        }
        return std::move(m_listProblems);
    }

private:
    CExpression m_statement{1};
    StatementTokens m_given;

    void Add(uint8_t id, bool bCondition, int nStatement, const std::string& message)
    {
        m_listProblems.push_back(TypeProblem{id, bCondition, nStatement, message});
    }

    void CheckMainCall(ProgramItem item)
    {
        const uint8_t id = GetRecordId(*item);
        // A procedure of ID 127 called from main gets this message, as it has no entry in
        // listBodies.
        if (!m_aHasBody[id])
            Add(id, false, -1, TR(kCallWithoutFunction));
    }

    void CheckExpression(uint8_t id, bool bCondition, int nStatement, const Token* p, size_t n,
                         bool bStatementStyle)
    {
        std::string error;
        if (!ParseExpression(p, n, bStatementStyle, m_tree, &error))
            Add(id, bCondition, nStatement, error);
    }

    void CheckCondition(ProgramItem item)
    {
        const uint8_t id = GetRecordId(*item);
        const CExpression expr = UnpackConditionExpression(*item);
        const auto& tokens = expr.GetTokens();
        // An empty condition gets its own message and does not reach the parser. The -1 marks the
        // condition as a whole.
        if (tokens.empty())
            Add(id, true, -1, TR(kIncompleteExpression));  // "if ()"
        else
            CheckExpression(id, true, -1, tokens.data(), tokens.size(), false);
    }

    // Token 0 is the jump or the target of the write, token 1 is passed over, and the expression
    // starts at token 2. So two tokens make an incomplete expression, and five send the last three
    // to the parser.
    void CheckStatement(uint8_t id, int nStatement, const Token* pTokens, size_t nCount)
    {
        if (nCount == 0)
            return;
        if (IsJumpKind(pTokens[0].nKind)) {
            CheckCallOrJump(id, nStatement, pTokens[0]);
            return;
        }
        if (nCount < 2)
            return;  // a lone target writes nothing: an empty statement
        if (nCount == 2)
            Add(id, false, nStatement, TR(kIncompleteExpression));  // "REG_SetS16(a, )"
        else
            CheckExpression(id, false, nStatement, pTokens + 2, nCount - 2, true);
    }

    void CheckCallOrJump(uint8_t id, int nStatement, const Token& token)
    {
        const bool bCall = token.nKind == TK_CALL;
        ProgramItem target = nullptr;
        switch (ResolveCallTarget(m_schedule, token, &target)) {
        // The target is not null here, because a null item classifies as missing. A jump just sets
        // the current procedure number, so it needs no function.
        case CALL_TO_PROCEDURE:
            if (bCall && !m_aHasBody[GetRecordId(*target)])
                Add(id, false, nStatement, TR(kCallWithoutFunction));
            return;
        case CALL_TO_FUNCTION_CONDITION: break;
        default: return;
        }
        // The function condition's own places, once, however often it is named.
        const uint8_t conditionId = GetRecordId(*target);
        // Errors inside the condition are listed under its own ID, at the first statement that
        // names it. The test for missing functions further down still runs for each call.
        if (!m_aFunctionChecked[conditionId]) {
            m_aFunctionChecked[conditionId] = true;
            CheckCondition(target);
        }
        if (!bCall)
            return;
        // A byte of -1 or above 126 fails IsProcedureTarget before it can index m_aHasBody. If
        // TRUE is 4 and FALSE is 9 and neither has a function, the return after the first leaves
        // one message for the statement.
        const int targets[2] = {GetConditionByte(target, COND_TRUE), GetConditionByte(target, COND_FALSE)};
        for (int t : targets) {
            if (IsProcedureTarget(t) && !m_aHasBody[static_cast<size_t>(t)]) {
                Add(id, false, nStatement, TR(kCallWithoutFunction));
                return;
            }
        }
    }

    const ProgramSchedule& m_schedule;
    const StatementSource* m_pSource;
    std::array<bool, 256> m_aHasBody{};
    std::array<bool, 256> m_aFunctionChecked{};
    std::vector<TypeProblem> m_listProblems;
    ExprTree m_tree;
};

}  // namespace

std::vector<TypeProblem> FindTypeProblems(const ProgramSchedule& schedule)
{
    // With a null source, Run unpacks the statements from the records itself.
    return CChecker(schedule, nullptr).Run();
}

std::vector<TypeProblem> FindTypeProblems(const ProgramSchedule& schedule, const StatementSource& source)
{
    return CChecker(schedule, &source).Run();
}

std::vector<TypeProblem> FindTypeProblems(const CProgramStore& store)
{
    // The temporary schedule lives until the end of this full expression, which covers the whole
    // check.
    return FindTypeProblems(BuildSchedule(store));
}

std::string DescribePlace(uint8_t nItemId, bool bCondition, int nStatement)
{
    // Statement index 1 is shown as statement 2. Conditions, and procedures with -1, go by the
    // item's name alone.
    if (!bCondition && nStatement >= 0)
        return FormatText(TR("过程 %1 第 %2 条语句"),
                          {std::to_string(nItemId), std::to_string(nStatement + 1)});
    return ItemNameText(nItemId);
}

std::string DescribeProblem(const TypeProblem& problem)
{
    return FormatText(TR("%1：%2"), {DescribePlace(problem.nItemId, problem.bCondition, problem.nStatement),
                                     problem.strMessage});
}
