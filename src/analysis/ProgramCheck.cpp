/*
 * Checks a whole program for mistakes and returns findings, each tied to an item and, where it
 * applies, to one statement. CChecker builds a schedule in its constructor; Run then builds a
 * where-used index, and the walk that builds it already reports unfinished expressions and literal
 * zero divisors. The later checks query the index and the schedule for bad call targets, idle
 * conditions and procedures, call cycles, and register and type problems. Their order matters,
 * because some use the sorted list from Prepare and the called flags that CheckConditions fills.
 * Findings all pass through Add, which looks up the severity, and are sorted by item at the end.
 * The free functions run a temporary checker or turn findings into text.
 */
#include "analysis/ProgramCheck.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

#include "analysis/WhereUsed.h"
#include "model/Expression.h"
#include "model/ItemText.h"
#include "model/ProgramStore.h"
#include "model/RegisterTable.h"
#include "model/Translate.h"
#include "program/ExprTree.h"
#include "program/RegisterNames.h"
#include "program/Schedule.h"
#include "program/TypeCheck.h"

namespace {

// Indexed by the CheckRule value, so the rows must stay in the enum's order. Slot 0 is a filler,
// because rule numbers start at 1. A new rule needs its row at the same position, or the rules
// after it take the wrong severity.
const FindingSeverity kSeverity[RULE_COUNT_END] = {
    SEVERITY_ERROR,    // (no rule 0)
    SEVERITY_ERROR,    // RULE_CALL_MISSING
    SEVERITY_ERROR,    // RULE_CALL_NOT_FUNCTION
    SEVERITY_WARNING,  // RULE_CALL_RUNS_ANYWAY
    SEVERITY_WARNING,  // RULE_CURRENT_RUNS_NOTHING
    SEVERITY_ERROR,    // RULE_TARGET_MISSING
    SEVERITY_WARNING,  // RULE_TARGET_NOT_PROCEDURE
    SEVERITY_WARNING,  // RULE_CONDITION_NEVER_EVALUATED
    SEVERITY_WARNING,  // RULE_FUNCTION_NEVER_CALLED
    SEVERITY_WARNING,  // RULE_PROCEDURE_UNREACHABLE
    SEVERITY_ERROR,    // RULE_CALL_CYCLE
    SEVERITY_WARNING,  // RULE_CALL_CYCLE_CONDITIONAL
    SEVERITY_ERROR,    // RULE_UNFINISHED
    SEVERITY_WARNING,  // RULE_EMPTY_PROCEDURE
    SEVERITY_WARNING,  // RULE_WIDE_REGISTER_SPLIT
    SEVERITY_NOTE,     // RULE_WIDE_REGISTER_UNDESCRIBED
    SEVERITY_NOTE,     // RULE_REGISTER_UNDESCRIBED
    SEVERITY_NOTE,     // RULE_REGISTER_NEVER_READ
    SEVERITY_ERROR,    // RULE_TYPE_PROBLEM
    SEVERITY_ERROR,    // RULE_DIVISION_BY_ZERO
    SEVERITY_ERROR,    // RULE_DUPLICATE_ID
    SEVERITY_WARNING,  // RULE_REGISTER_NAME_REPEATED
    SEVERITY_WARNING,  // RULE_REGISTER_NAME_INVALID
};

std::string Hex4(unsigned nValue)
{
    // Six characters and the terminator fit in the buffer, because the mask keeps the number to
    // four hex digits.
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%04X", nValue & 0xFFFF);
    return buf;
}

// How a procedure's mode reads in a message.
std::string ModeText(int nMode)
{
    switch (nMode) {
    case EXEC_COND_ONCE: return TRC("in a message", "条件单次");
    case EXEC_COND_CONTINUOUS: return TRC("in a message", "条件常态");
    case EXEC_ALWAYS: return TRC("in a message", "常态执行");
    case EXEC_ONCE: return TRC("in a message", "单次执行");
    default: return FormatText(TR("未知（%1）"), {std::to_string(nMode)});
    }
}

// Only 条件单次 and 条件常态 procedures have a case in the switch.
bool HasCase(int nMode) { return nMode == EXEC_COND_ONCE || nMode == EXEC_COND_CONTINUOUS; }

// An integer division whose divisor is the literal 0 (in parentheses or not),
// anywhere in the expression as C reads it. An operation C refuses (a float
// in a bit operation) does not hide a division elsewhere in the text.
bool DividesByZero(const Token* pTokens, size_t nCount, bool bStatementStyle)
{
    // Builds the expression tree and walks it with a list of node indexes instead of recursion, so
    // a deeply nested expression does not use up the call stack. A negative root or child index
    // means there is no node there.
    ExprTree tree;
    ParseExpressionThroughTypeErrors(pTokens, nCount, bStatementStyle, tree, nullptr);
    std::vector<int> pending;
    if (tree.nRoot >= 0)
        pending.push_back(tree.nRoot);
    while (!pending.empty()) {
        const ExprNode& node = tree.listNodes[static_cast<size_t>(pending.back())];
        pending.pop_back();
        // Float divisions are passed over here, but their operands are still walked below, so an
        // integer division nested inside one is found.
        if (node.nOp == XOP_DIV && node.type != SCALAR_FP32) {
            // The literal may be converted to the division's type first.
            int nDivisor = node.nRight;
            while (tree.listNodes[static_cast<size_t>(nDivisor)].nOp == XOP_CONVERT)
                nDivisor = tree.listNodes[static_cast<size_t>(nDivisor)].nLeft;
            const ExprNode& divisor = tree.listNodes[static_cast<size_t>(nDivisor)];
            // Only a bare constant counts. A divisor such as 0 + 1 is an operation node, not a
            // constant, and does not match.
            if (divisor.nOp == XOP_CONST && divisor.nConst == 0)
                return true;
        }
        if (node.nLeft >= 0)
            pending.push_back(node.nLeft);
        if (node.nRight >= 0)
            pending.push_back(node.nRight);
    }
    return false;
}

// A procedure-to-procedure call, direct or through a function condition's branch.
struct CallEdge {
    uint8_t nTo = 0;
    // Index of the calling statement within the caller, kept so that a cycle can be reported at
    // the statement that starts it.
    int nStatement = 0;
    int nVia = -1;  // the function condition's ID, -1 for a direct call
};

// Holds the state of one check: the schedule, the index, the findings so far and the lookup tables
// that the checks share. One object serves one call of Run or NeverEvaluated.
class CChecker {
public:
    // A table without entries is treated as no table; otherwise each register in the program would
    // be reported as undescribed. The store is kept by reference and must outlive the checker.
    CChecker(const CProgramStore& store, const CRegisterTable* pTable)
        : m_store(store), m_pTable(pTable && pTable->GetCount() > 0 ? pTable : nullptr)
    {
        m_schedule = BuildSchedule(store);
    }

    // Runs the checks in a fixed order and hands the findings out by move, so it is meant to be
    // called once per object.
    std::vector<Finding> Run()
    {
        // The callback runs while the index is being built, so CheckExpression must not query
        // m_index; it works from the expression it is given.
        m_index.Build(m_store, [this](const UsePlace& place, const CExpression& expr) {
            CheckExpression(place, expr);
        });
        Prepare();
        CheckDuplicates();
        CheckCalls();
        CheckConditions();
        CheckProcedures();
        CheckCycles();
        CheckRegisters();
        CheckRegisterNames();
        CheckTypes();
        // Sorts by ID, then store position, then statement. Findings about a whole item have
        // statement -1 and so come before those on its statements. The stable sort keeps findings
        // at the same place in the order of the checks above.
        std::stable_sort(m_findings.begin(), m_findings.end(), [](const Finding& a, const Finding& b) {
            if (a.nItemId != b.nItemId)
                return a.nItemId < b.nItemId;
            if (a.nItemIndex != b.nItemIndex)
                return a.nItemIndex < b.nItemIndex;
            return a.nStatement < b.nStatement;
        });
        // A member is not moved from implicitly on return, so without std::move the list would be
        // copied.
        return std::move(m_findings);
    }

    // Conditions evaluated nowhere, in store order.
    std::vector<ProgramItem> NeverEvaluated()
    {
        // Only the references between items are needed here, so no expression callback is passed
        // and no finding is made.
        m_index.BuildItemRefs(m_store);
        Prepare();
        FindCalledFunctions();
        std::vector<ProgramItem> conditions;
        for (ProgramItem item : m_store.GetItems()) {
            if (IsNeverEvaluated(item))
                conditions.push_back(item);
        }
        return conditions;
    }

private:
    // Makes a sorted copy of the conditions that the schedule could not place, because
    // IsNeverEvaluated looks them up by binary search. It must run before the first such lookup.
    void Prepare()
    {
        m_listUnplaced = m_schedule.listUnplaced;
        std::sort(m_listUnplaced.begin(), m_listUnplaced.end());
    }

    // Fills a finding from the record at the given store position, which must be valid and hold a
    // record that is not empty, since the ID is read from it. A statement of -1 means the item as
    // a whole.
    void Add(CheckRule rule, size_t nItemIndex, int nStatement, std::string message)
    {
        Finding finding;
        finding.severity = kSeverity[rule];
        finding.rule = rule;
        finding.item = m_store.GetAt(nItemIndex);
        finding.nItemIndex = nItemIndex;
        finding.nItemId = GetRecordId(*finding.item);
        finding.bCondition = IsConditionRecord(*finding.item);
        finding.nStatement = nStatement;
        finding.strMessage = std::move(message);
        m_findings.push_back(std::move(finding));
    }
    // For a place found by the index. A condition has one expression and no statements, so its
    // finding is put on the item as a whole.
    void Add(CheckRule rule, const UsePlace& place, std::string message)
    {
        Add(rule, place.nItemIndex, place.bCondition ? -1 : place.nStatement, std::move(message));
    }

    // Searches the store for the position of an item. An item that is not found also gives 0, so
    // the result has a meaning only for items of this store; the callers pass what the schedule
    // found.
    size_t IndexOf(ProgramItem item) const
    {
        for (size_t i = 0; i < m_store.GetCount(); ++i) {
            if (m_store.GetAt(i) == item)
                return i;
        }
        return 0;
    }

    // Tells whether lookups by ID reach this very item. With two items of one ID it is true for
    // just the one the schedule finds. A null or empty item gives false before its ID byte is
    // read.
    bool IsFirst(ProgramItem item) const
    {
        return item && !item->empty() && m_schedule.FindItem(GetRecordId(*item)) == item;
    }

    // Function conditions that some CALL or GOTO reaches.
    void FindCalledFunctions()
    {
        // The flags are filled once and kept, so a repeated call costs nothing.
        if (m_bCalledKnown)
            return;
        m_bCalledKnown = true;
        // Covers condition IDs 128 to 254. The ID is marked only when the item found under it is a
        // function condition; a call to another kind of condition does not make it evaluated.
        for (int id = 128; id < 255; ++id) {
            const ProgramItem found = m_schedule.FindItem(id);
            for (const ItemRef& ref : m_index.FindItem(static_cast<uint8_t>(id))) {
                if ((ref.kind == REF_CALL || ref.kind == REF_GOTO) &&
                    ClassifyCallTarget(id, found) == CALL_TO_FUNCTION_CONDITION)
                    m_aCalled[static_cast<size_t>(id)] = true;
            }
        }
    }

    // Needs Prepare and FindCalledFunctions to have run. CheckProcedures uses it without calling
    // the latter itself, so CheckConditions has to come earlier in Run; without the called flags,
    // each function condition would count as never evaluated.
    bool IsNeverEvaluated(ProgramItem item) const
    {
        if (!IsConditionItem(item))
            return false;
        if (std::binary_search(m_listUnplaced.begin(), m_listUnplaced.end(), item))
            return true;
        // A condition that the schedule placed and whose source is not a function counts as
        // evaluated. Only function conditions also depend on someone calling them.
        if (GetConditionByte(item, COND_SOURCE) != SOURCE_FUNCTION)
            return false;
        // Calls reach only the first condition with the ID.
        return !IsFirst(item) || !m_aCalled[GetRecordId(*item)];
    }

    // Reports each item whose ID already belongs to the item that lookups find. If positions 2 and
    // 7 both hold ID 5 and the lookup finds position 2, the finding goes on position 7. The
    // message follows the kind of the later item.
    void CheckDuplicates()
    {
        for (size_t i = 0; i < m_store.GetCount(); ++i) {
            const ProgramItem item = m_store.GetAt(i);
            if (item->empty() || IsFirst(item))
                continue;
            const uint8_t id = GetRecordId(*item);
            Add(RULE_DUPLICATE_ID, i, -1,
                FormatText(IsConditionRecord(*item)
                               ? TR("ID %1 已被前面的条件使用，调用、转跳和条件目标只会找到前一个")
                               : TR("ID %1 已被前面的过程使用，调用、转跳和条件目标只会找到前一个"),
                           {std::to_string(id)}));
        }
    }

    void CheckCalls()
    {
        // The target is classified once per ID and the result is applied to each reference to it.
        // The counter is an int because a uint8_t would wrap from 255 to 0 and never end the loop.
        for (int id = 0; id < 256; ++id) {
            const ProgramItem found = m_schedule.FindItem(id);
            const CallTargetKind kind = ClassifyCallTarget(id, found);
            for (const ItemRef& ref : m_index.FindItem(static_cast<uint8_t>(id))) {
                if (ref.kind != REF_CALL && ref.kind != REF_GOTO)
                    continue;
                const bool bCall = ref.kind == REF_CALL;
                const std::string strId = std::to_string(id);
                switch (kind) {
                case CALL_TO_MISSING_ITEM:
                    Add(RULE_CALL_MISSING, ref.place,
                        FormatText(bCall ? TR("调用的 ID %1 没有对应的过程或条件，这条语句不起作用")
                                         : TR("转跳的 ID %1 没有对应的过程或条件，这条语句不起作用"),
                                   {strId}));
                    break;
                case CALL_TO_OTHER_CONDITION:
                    Add(RULE_CALL_NOT_FUNCTION, ref.place,
                        FormatText(bCall ? TR("条件 %1 的来源不是函数，不能被调用，这条语句不起作用")
                                         : TR("条件 %1 的来源不是函数，不能被转跳，这条语句不起作用"),
                                   {strId}));
                    break;
                case CALL_TO_PROCEDURE: {
                    const int nMode = GetExecMode(found);
                    // Procedures with a case in the switch are the ordinary targets of calls and
                    // jumps, so there is nothing to report.
                    if (HasCase(nMode))
                        break;
                    // The same target mode has two different effects. A call runs the procedure
                    // one more time than its mode already does, while a jump makes it the current
                    // procedure, for which the switch has no case.
                    if (bCall)
                        Add(RULE_CALL_RUNS_ANYWAY, ref.place,
                            FormatText(TR("过程 %1 的执行方式是%2，它本来就会运行，这里又调用它一次"),
                                       {strId, ModeText(nMode)}));
                    else
                        Add(RULE_CURRENT_RUNS_NOTHING, ref.place,
                            FormatText(TR("转跳到过程 %1，它的执行方式是%2，成为当前过程后什么也不运行"),
                                       {strId, ModeText(nMode)}));
                    break;
                }
                case CALL_TO_FUNCTION_CONDITION: break;
                }
            }
        }
    }

    // Checks both targets of each condition first, then whether the condition is evaluated at all.
    // One condition can therefore get several findings.
    void CheckConditions()
    {
        FindCalledFunctions();
        for (size_t i = 0; i < m_store.GetCount(); ++i) {
            const ProgramItem item = m_store.GetAt(i);
            if (!IsConditionItem(item))
                continue;
            // The index k picks both the byte to read and the wording, with 0 for the true target
            // and 1 for the false one.
            static const size_t kTargets[2] = {COND_TRUE, COND_FALSE};
            for (size_t k = 0; k < 2; ++k) {
                const int target = GetConditionByte(item, kTargets[k]);
                const std::string strTarget = std::to_string(target);
                // A negative value means that the record is too short to hold the byte, and
                // TARGET_NONE means that no target is wanted. Neither is reported here.
                if (target < 0 || target == TARGET_NONE)
                    continue;
                if (!IsProcedureTarget(target)) {
                    Add(RULE_TARGET_NOT_PROCEDURE, i, -1,
                        FormatText(k == 0 ? TR("真目标 %1 不是过程 ID，也不是无效，翻译时被忽略")
                                          : TR("假目标 %1 不是过程 ID，也不是无效，翻译时被忽略"),
                                   {strTarget}));
                    continue;
                }
                const ProgramItem procedure = m_schedule.FindItem(target);
                // This covers an ID with no item and one whose item is not a procedure.
                if (!IsProcedureItem(procedure)) {
                    Add(RULE_TARGET_MISSING, i, -1,
                        FormatText(k == 0 ? TR("真目标过程 %1 不存在，条件成立时没有过程会运行")
                                          : TR("假目标过程 %1 不存在，条件不成立时没有过程会运行"),
                                   {strTarget}));
                } else if (!HasCase(GetExecMode(procedure))) {
                    Add(RULE_CURRENT_RUNS_NOTHING, i, -1,
                        FormatText(k == 0 ? TR("真目标过程 %1 的执行方式是%2，成为当前过程后什么也不运行")
                                          : TR("假目标过程 %1 的执行方式是%2，成为当前过程后什么也不运行"),
                                   {strTarget, ModeText(GetExecMode(procedure))}));
                }
            }
            const int source = GetConditionByte(item, COND_SOURCE);
            if (source == SOURCE_FUNCTION) {
                // Function conditions have a rule of their own. A later one with a repeated ID is
                // left out, because CheckDuplicates has already reported that calls cannot reach
                // it.
                if (IsFirst(item) && !m_aCalled[GetRecordId(*item)])
                    Add(RULE_FUNCTION_NEVER_CALLED, i, -1,
                        TR("没有语句调用或转跳到这个函数条件，它不会被判断"));
                continue;
            }
            if (!IsNeverEvaluated(item))
                continue;
            // A missing source byte is negative and is not looked up. The null result then leads
            // to the second message, which writes the source as missing.
            const ProgramItem procedure = source >= 0 ? m_schedule.FindItem(source) : nullptr;
            // Separates two causes: the source is a real procedure that never becomes current
            // because of its mode, or there is no such procedure at all.
            if (source >= 0 && source <= 126 && IsProcedureItem(procedure))
                Add(RULE_CONDITION_NEVER_EVALUATED, i, -1,
                    FormatText(TR("来源过程 %1 的执行方式是%2，它从不成为当前过程，条件不会被判断"),
                               {std::to_string(source), ModeText(GetExecMode(procedure))}));
            else
                Add(RULE_CONDITION_NEVER_EVALUATED, i, -1,
                    FormatText(TR("来源 %1 不是存在的过程，条件不会被判断"),
                               {source < 0 ? std::string(TR("（缺失）")) : std::to_string(source)}));
        }
    }

    void CheckProcedures()
    {
        // What can make a procedure current or run it: a statement naming
        // it, or a condition that is evaluated somewhere targeting it.
        std::array<bool, 256> reached{};
        for (int id = 0; id <= 126; ++id) {
            for (const ItemRef& ref : m_index.FindItem(static_cast<uint8_t>(id))) {
                // A statement counts even if its own procedure never runs, and even if it names
                // its own procedure. If a jump to 5 inside procedure 5 is the only reference to
                // it, procedure 5 still counts as reached, so this is not a full reachability
                // search.
                if (ref.kind == REF_CALL || ref.kind == REF_GOTO)
                    reached[static_cast<size_t>(id)] = true;
                else if ((ref.kind == REF_TRUE || ref.kind == REF_FALSE) &&
                         !IsNeverEvaluated(m_store.GetAt(ref.place.nItemIndex)))
                    reached[static_cast<size_t>(id)] = true;
            }
        }
        for (size_t i = 0; i < m_store.GetCount(); ++i) {
            const ProgramItem item = m_store.GetAt(i);
            if (!IsProcedureItem(item))
                continue;
            // A length that ends at or before the start of the statements leaves no room for any.
            if (GetRecordLength(*item) <= PROC_STATEMENTS)
                Add(RULE_EMPTY_PROCEDURE, i, -1, TR("过程没有语句"));
            const int nMode = GetExecMode(item);
            // Modes without a case run without being reached, so the test leaves them out. Later
            // items with a repeated ID are left out too, because the flags belong to the ID and
            // describe the item that lookups find.
            if (IsFirst(item) && HasCase(nMode) && !reached[GetRecordId(*item)])
                Add(RULE_PROCEDURE_UNREACHABLE, i, -1,
                    FormatText(TR("执行方式是%1，但没有转跳、条件目标或调用会运行它"), {ModeText(nMode)}));
        }
    }

    // Calls between procedures: each procedure's direct calls and the
    // branches of the function conditions it calls.
    void BuildCallGraph()
    {
        // Goes through callees by ID and stores each edge under its caller. Jumps make no edge,
        // because they change the current procedure instead of nesting a call.
        for (int id = 0; id < 256; ++id) {
            const ProgramItem found = m_schedule.FindItem(id);
            const CallTargetKind kind = ClassifyCallTarget(id, found);
            for (const ItemRef& ref : m_index.FindItem(static_cast<uint8_t>(id))) {
                // Edges are stored by the caller's ID, so statements of a later item with the same
                // ID would be mixed in with the first one's. The limit of 126 keeps the index
                // inside the 127 slots.
                if (ref.kind != REF_CALL || ref.place.bCondition ||
                    !IsFirst(m_store.GetAt(ref.place.nItemIndex)) || ref.place.nItemId > 126)
                    continue;
                std::vector<CallEdge>& edges = m_aEdges[ref.place.nItemId];
                if (kind == CALL_TO_PROCEDURE && id <= 126) {
                    edges.push_back(CallEdge{static_cast<uint8_t>(id), ref.place.nStatement, -1});
                } else if (kind == CALL_TO_FUNCTION_CONDITION) {
                    // A function condition is not a node of its own; its call becomes up to two
                    // edges that carry its ID. If procedure 3 calls condition 130 with true target
                    // 4 and no false target, the one edge is 3 to 4 via 130.
                    for (size_t offset : {COND_TRUE, COND_FALSE}) {
                        const int target = GetConditionByte(found, offset);
                        if (IsProcedureTarget(target) && IsProcedureItem(m_schedule.FindItem(target)))
                            edges.push_back(CallEdge{static_cast<uint8_t>(target), ref.place.nStatement, id});
                    }
                }
            }
        }
    }

    // Strongly connected components over the edges that bDirectOnly allows;
    // each node gets its component's number.
    std::array<int, 127> Components(bool bDirectOnly) const
    {
        // Tarjan's algorithm with its own frame list instead of recursion. With edges 1→2, 2→1 and
        // 2→3, node 0 gets component 0, node 3 is closed first and gets 1, and nodes 1 and 2 share
        // 2. A node without edges forms a component alone, so each entry ends up between 0 and
        // 126.
        std::array<int, 127> component;
        component.fill(-1);
        // order is the sequence number of a node's first visit. low is the smallest such number
        // found so far that the node can reach among nodes still on the stack.
        std::array<int, 127> order{}, low{};
        std::array<bool, 127> onStack{};
        std::vector<int> stack;
        int nNext = 0, nComponents = 0;
        struct Frame {
            int nNode;
            // The next edge to try, so that a node resumes where it stopped once a callee is done.
            size_t nEdge;
        };
        std::array<bool, 127> visited{};
        for (int start = 0; start < 127; ++start) {
            if (visited[start])
                continue;
            std::vector<Frame> frames{{start, 0}};
            visited[start] = true;
            order[start] = low[start] = nNext++;
            stack.push_back(start);
            onStack[start] = true;
            while (!frames.empty()) {
                // This reference dangles once frames grows or shrinks. The push below is therefore
                // followed directly by continue, and the node number is copied before the pop.
                Frame& frame = frames.back();
                const std::vector<CallEdge>& edges = m_aEdges[frame.nNode];
                if (frame.nEdge < edges.size()) {
                    const CallEdge& edge = edges[frame.nEdge++];
                    if (bDirectOnly && edge.nVia >= 0)
                        continue;
                    const int to = edge.nTo;
                    if (!visited[to]) {
                        visited[to] = true;
                        order[to] = low[to] = nNext++;
                        stack.push_back(to);
                        onStack[to] = true;
                        frames.push_back(Frame{to, 0});
                    } else if (onStack[to]) {
                        // Only a node still on the stack can share a component with this one. A
                        // visited node off the stack belongs to a finished component and must not
                        // lower the value.
                        low[frame.nNode] = std::min(low[frame.nNode], order[to]);
                    }
                    continue;
                }
                const int node = frame.nNode;
                frames.pop_back();
                // Passes the finished node's low value up to its caller, as the return from a
                // recursive call would.
                if (!frames.empty())
                    low[frames.back().nNode] = std::min(low[frames.back().nNode], low[node]);
                // No earlier node on the stack can be reached from here, so this node and all
                // those above it on the stack make up one component.
                if (low[node] == order[node]) {
                    int member;
                    do {
                        member = stack.back();
                        stack.pop_back();
                        onStack[member] = false;
                        component[member] = nComponents;
                    } while (member != node);
                    ++nComponents;
                }
            }
        }
        return component;
    }

    // The shortest path of edges from one node to another inside a component.
    std::vector<CallEdge> PathWithin(int from, int to, const std::array<int, 127>& component,
                                     bool bDirectOnly) const
    {
        // Breadth-first search, so the first path to arrive has the fewest edges. In prevNode, -2
        // marks a node not seen yet and -1 the start, which is where the walks back stop.
        std::array<int, 127> prevNode;
        prevNode.fill(-2);
        std::array<CallEdge, 127> prevEdge{};
        std::vector<int> queue{from};
        prevNode[from] = -1;
        for (size_t head = 0; head < queue.size(); ++head) {
            const int node = queue[head];
            for (const CallEdge& edge : m_aEdges[node]) {
                // Edges that leave the component are skipped, as they cannot be part of a cycle
                // through the start.
                if ((bDirectOnly && edge.nVia >= 0) || component[edge.nTo] != component[from])
                    continue;
                // The start is already marked as seen, so the check below would skip an edge that
                // returns to it; a search for a cycle has to be caught here. With 1→2 and 2→1 from
                // 1 to 1, node 2 is reached first, its edge to 1 closes the path, and walking back
                // puts 1→2 in front.
                if (edge.nTo == to && to == from) {
                    // Back at the start: the path closes.
                    std::vector<CallEdge> path{edge};
                    for (int at = node; prevNode[at] >= 0; at = prevNode[at])
                        path.insert(path.begin(), prevEdge[at]);
                    return path;
                }
                if (prevNode[edge.nTo] != -2)
                    continue;
                prevNode[edge.nTo] = node;
                prevEdge[edge.nTo] = edge;
                if (edge.nTo == to) {
                    std::vector<CallEdge> path;
                    for (int at = to; prevNode[at] >= 0; at = prevNode[at])
                        path.insert(path.begin(), prevEdge[at]);
                    return path;
                }
                queue.push_back(edge.nTo);
            }
        }
        // An empty path means that the target cannot be reached inside the component with the
        // edges allowed.
        return {};
    }

    static std::string CycleText(int nStart, const std::vector<CallEdge>& path)
    {
        // Writes the start and then each edge's target, so a closed path ends with the procedure
        // it began with. An edge through a function condition also names that condition.
        std::string text = ItemNameText(nStart);
        for (const CallEdge& edge : path) {
            text += " → ";
            text += edge.nVia >= 0 ? FormatText(TR("（条件 %1）过程 %2"),
                                                {std::to_string(edge.nVia), std::to_string(edge.nTo)})
                                   : ItemNameText(edge.nTo);
        }
        return text;
    }

    // The first item of the component in store order.
    int FirstInStore(const std::array<int, 127>& component, int nComponent) const
    {
        // Picks the starting point of the reported cycle by store order instead of by ID, and
        // gives -1 if no such procedure belongs to the component.
        for (ProgramItem item : m_store.GetItems()) {
            if (IsProcedureItem(item) && IsFirst(item) && GetRecordId(*item) <= 126 &&
                component[GetRecordId(*item)] == nComponent)
                return GetRecordId(*item);
        }
        return -1;
    }

    bool IsCyclic(const std::array<int, 127>& component, int node, bool bDirectOnly) const
    {
        int nSize = 0;
        // Each match adds 1, which gives the number of procedures in this component. Two or more
        // in one component can all reach each other, so there is a cycle.
        for (int c : component) nSize += c == component[node];
        if (nSize > 1)
            return true;
        // A component of one node has a cycle only if the procedure calls itself. With bDirectOnly
        // set, a self-call through a condition's branch does not count.
        for (const CallEdge& edge : m_aEdges[node]) {
            if (edge.nTo == node && (!bDirectOnly || edge.nVia < 0))
                return true;
        }
        return false;
    }

    // Looks for cycles twice, first over direct calls alone, which recurse without end, then over
    // all calls, where a condition may stop the recursion. The first pass gives errors and the
    // second gives warnings.
    void CheckCycles()
    {
        BuildCallGraph();
        const std::array<int, 127> direct = Components(true);
        const std::array<int, 127> all = Components(false);
        std::vector<bool> reportedDirect(128, false), reportedAll(128, false);
        for (int node = 0; node < 127; ++node) {
            // The flag belongs to the component, so a group of procedures calling each other gets
            // one finding, however many cycles it holds.
            if (!reportedDirect[direct[node]] && IsCyclic(direct, node, true)) {
                reportedDirect[direct[node]] = true;
                const int start = FirstInStore(direct, direct[node]);
                const std::vector<CallEdge> path = PathWithin(start, start, direct, true);
                // The finding goes on the first call along the path, which is a statement of the
                // start procedure.
                if (!path.empty())
                    Add(RULE_CALL_CYCLE, IndexOf(m_schedule.FindItem(start)), path.front().nStatement,
                        FormatText(TR("过程调用形成循环：%1，在驱动器上会无限递归"),
                                   {CycleText(start, path)}));
            }
        }
        for (int node = 0; node < 127; ++node) {
            const int nComponent = all[node];
            if (reportedAll[nComponent] || !IsCyclic(all, node, false))
                continue;
            reportedAll[nComponent] = true;
            // A cycle of direct calls alone has been reported; look for one
            // through a branch.
            for (int from = 0; from < 127; ++from) {
                if (all[from] != nComponent)
                    continue;
                for (const CallEdge& edge : m_aEdges[from]) {
                    // Looks for a call through a branch that stays inside the component, since
                    // such a call is certain to be part of some cycle.
                    if (edge.nVia < 0 || all[edge.nTo] != nComponent)
                        continue;
                    std::vector<CallEdge> path{edge};
                    // If the branch leads back to its own caller, the cycle is already closed.
                    // Otherwise the shortest way back is added, which may use both kinds of call.
                    if (edge.nTo != from) {
                        const std::vector<CallEdge> back = PathWithin(edge.nTo, from, all, false);
                        if (back.empty())
                            continue;
                        path.insert(path.end(), back.begin(), back.end());
                    }
                    // Stays true if all the procedures of the wider component already belong to
                    // one component of direct calls. With 1→2 and 2→1 direct and a further 2→1 via
                    // 130, it is true and no second finding is made. If 2→1 exists only via 130,
                    // the direct components differ and the warning is given.
                    bool bOnlyDirectCycle = true;
                    for (int member = 0; member < 127; ++member) {
                        if (all[member] == nComponent && direct[member] != direct[from])
                            bOnlyDirectCycle = false;
                    }
                    if (bOnlyDirectCycle && reportedDirect[direct[from]])
                        break;  // the same procedures already loop without a branch
                    Add(RULE_CALL_CYCLE_CONDITIONAL, IndexOf(m_schedule.FindItem(from)), edge.nStatement,
                        FormatText(TR("过程调用经条件的分支形成循环：%1，条件一直成立时会无限递归"),
                                   {CycleText(from, path)}));
                    // break leaves only the loop over edges, so setting the counter to its limit
                    // ends the outer loop too. Each component gets at most one such finding.
                    from = 127;
                    break;
                }
            }
        }
    }

    // Each statement and condition expression as the index decodes it.
    void CheckExpression(const UsePlace& place, const CExpression& expr)
    {
        // Tests for completeness first and looks for a zero divisor only in complete expressions,
        // so one expression gets at most one finding here.
        const std::vector<Token>& tokens = expr.GetTokens();
        if (place.bCondition) {
            if (!expr.IsValid(1))
                Add(RULE_UNFINISHED, place, tokens.empty() ? TR("条件表达式是空的") : TR("条件表达式不完整"));
            else if (MayDivideByZero(tokens) && DividesByZero(tokens.data(), tokens.size(), false))
                Add(RULE_DIVISION_BY_ZERO, place, TR("整数除法的除数是常数 0"));
            return;
        }
        if (!expr.IsValid(1)) {
            Add(RULE_UNFINISHED, place,
                tokens.size() <= 2 ? TR("语句不完整：寄存器＝后面没有表达式") : TR("语句不完整"));
        } else if (!tokens.empty() && !IsJumpKind(tokens[0].nKind) && MayDivideByZero(tokens) &&
                   DividesByZero(tokens.data() + 2, tokens.size() - 2, true)) {
            Add(RULE_DIVISION_BY_ZERO, place, TR("整数除法的除数是常数 0"));
        }
    }

    // A quick look for a division whose divisor begins with an integer 0:
    // only then is the expression read as C reads it.
    static bool MayDivideByZero(const std::vector<Token>& tokens)
    {
        for (size_t i = 0; i < tokens.size(); ++i) {
            if (tokens[i].nKind != TK_DIV)
                continue;
            // Steps over opening parentheses, so that a divisor written as ((0)) is seen too. A
            // divisor such as (0 + 1) also passes this look, and the tree then shows that it is
            // not a bare zero.
            size_t j = i + 1;
            while (j < tokens.size() && tokens[j].nKind == TK_LPAREN) ++j;
            if (j < tokens.size() && IsLiteralKind(tokens[j].nKind) && tokens[j].nKind != TK_FP32) {
                // The 16-bit literal kinds use just the low half of the token's value, so a stored
                // 0x10000 counts as 0 for them but not for the 32-bit kinds.
                const uint32_t value =
                    tokens[j].nKind <= TK_U16 ? tokens[j].nValue & 0xFFFF : tokens[j].nValue;
                if (value == 0)
                    return true;
            }
        }
        return false;
    }

    // What C refuses, as the simulator's type check finds it. Unfinished
    // expressions and repeated IDs have rules of their own here.
    void CheckTypes()
    {
        // Store positions per ID, with each procedure's statement count.
        std::array<std::vector<std::pair<size_t, size_t>>, 256> places;
        // The position map is built at the first problem that needs it, so a program without type
        // problems does not pay for it.
        bool bMapped = false;
        // The type check unpacks each statement again into one reused
        // expression. Keeping every statement's tokens from the index walk
        // instead cost the largest program 48 MB, and its page faults made a
        // whole check slower than the second unpacking does.
        for (const TypeProblem& problem : FindTypeProblems(m_schedule)) {
            // The messages are compared as translated text, so they must be looked up in the same
            // language as when the problem was made.
            if (problem.strMessage == TR(kIncompleteExpression) ||
                problem.strMessage == TR(kDuplicateProcedure))
                continue;
            if (!bMapped) {
                bMapped = true;
                for (size_t i = 0; i < m_store.GetCount(); ++i) {
                    const ProgramItem item = m_store.GetAt(i);
                    if (!item->empty())
                        places[GetRecordId(*item)].emplace_back(
                            i, IsConditionRecord(*item) ? 0 : GetStatementSpans(*item).size());
                }
            }
            // The problem names an ID; with a repeated ID, the first item of
            // that kind that has the statement.
            for (const auto& place : places[problem.nItemId]) {
                // An ID may be held by both a procedure and a condition, so the kind has to match
                // the problem's kind.
                if (IsConditionRecord(*m_store.GetAt(place.first)) != problem.bCondition)
                    continue;
                // The item must be long enough to have the statement. If two procedures share ID 5
                // with 2 and 6 statements, a problem at statement index 4 skips the first, as 4 >=
                // 2, and goes to the second.
                if (problem.nStatement >= 0 && static_cast<size_t>(problem.nStatement) >= place.second)
                    continue;
                Add(RULE_TYPE_PROBLEM, place.first, problem.bCondition ? -1 : problem.nStatement,
                    problem.strMessage);
                // One problem gives one finding, even if later items with the same ID would fit as
                // well.
                break;
            }
        }
    }

    void CheckRegisters()
    {
        // The loop below tells a new address by comparing with the use before it, so it depends on
        // uses of one address standing next to each other.
        const std::vector<RegisterUse>& uses = m_index.GetRegisterUses();
        // Every word some use reads: a 32-bit read covers two.
        std::vector<bool> read(65537, false);
        // Reads are collected in a pass of their own, because a write may come before the read
        // that makes it useful. The extra element of the vector takes the second word of a 32-bit
        // read at 0xFFFF.
        for (const RegisterUse& use : uses) {
            if (use.bWrite)
                continue;
            read[use.wAddress] = true;
            if (use.nKind >= TK_REG_S32)
                read[use.wAddress + 1u] = true;
        }
        for (size_t u = 0; u < uses.size(); ++u) {
            const RegisterUse& use = uses[u];
            // A new address clears both flags, so the checks below report at most once per address
            // and not once per use.
            const bool bFirstOfAddress = u == 0 || uses[u - 1].wAddress != use.wAddress;
            if (bFirstOfAddress) {
                m_bWideReported = m_bWriteReported = false;
                // This is checked at the first use of an address alone, and not without a table,
                // where nothing could be described.
                if (m_pTable && !m_pTable->FindByAddress(use.wAddress))
                    Add(RULE_REGISTER_UNDESCRIBED, use.place,
                        FormatText(TR("寄存器 %1 不在寄存器表中"), {Hex4(use.wAddress)}));
            }
            const bool bWide = use.nKind >= TK_REG_S32;
            // A 32-bit write counts as read if either of its words is read. A write to 0x0022 is
            // not reported when the program reads only 0x0023, while a 16-bit write to 0x0022
            // would be.
            if (use.bWrite && !m_bWriteReported && !read[use.wAddress] &&
                !(bWide && read[use.wAddress + 1u])) {
                m_bWriteReported = true;
                Add(RULE_REGISTER_NEVER_READ, use.place,
                    FormatText(TR("寄存器 %1 被写入，但程序中没有读取它"), {Hex4(use.wAddress)}));
            }
            if (!m_pTable || !bWide || m_bWideReported)
                continue;
            const RegisterEntry* pFirst = m_pTable->FindByAddress(use.wAddress);
            // Computed in 32 bits, so the word after 0xFFFF is 0x10000 and does not wrap to
            // address 0.
            const uint32_t second = use.wAddress + 1u;
            // Nothing to report if the entry covers both words. An entry at 0x0020 with 4 words
            // ends at 0x0023: a 32-bit use at 0x0022 fits, while one at 0x0023 needs 0x0024 and
            // goes on. A first word without an entry has been reported above.
            if (!pFirst || second < static_cast<uint32_t>(pFirst->wBase) + pFirst->wCount)
                continue;
            m_bWideReported = true;
            const std::string name = FormatText(
                TR("%1（%2）"), {Hex4(use.wAddress), GetScalarTypeName(ScalarTypeOfKind(use.nKind))});
            // An address past 0xFFFF is not looked up, and the null result then leads to the
            // message saying that the second word is out of range.
            const RegisterEntry* pSecond = second <= 0xFFFF ? m_pTable->FindByAddress(second) : nullptr;
            if (pSecond)
                Add(RULE_WIDE_REGISTER_SPLIT, use.place,
                    FormatText(TR("32 位寄存器 %1的第二个字 %2 属于另一项 %3，两项会被一起读写"),
                               {name, Hex4(second), pSecond->strName}));
            else
                Add(RULE_WIDE_REGISTER_UNDESCRIBED, use.place,
                    FormatText(TR("32 位寄存器 %1的第二个字 %2 不在寄存器 %3 的范围内"),
                               {name, second <= 0xFFFF ? Hex4(second) : std::string(TR("（超出地址范围）")),
                                pFirst->strName}));
        }
    }

    // Names the C text cannot define as they are (program/RegisterNames.h),
    // once per entry, at its first use.
    void CheckRegisterNames()
    {
        // Most of the work is skipped if there is no table or if no names in it conflict.
        if (!m_pTable || !HasNamingConflicts(m_pTable->GetEntries()))
            return;
        const std::vector<RegisterEntry>& entries = m_pTable->GetEntries();
        const std::vector<RegisterUse>& uses = m_index.GetRegisterUses();
        // Holds pointers into the index's list of uses, which stays unchanged while this method
        // runs.
        std::vector<const RegisterUse*> firstUse(entries.size(), nullptr);
        std::vector<bool> used(entries.size(), false);
        for (const RegisterUse& use : uses) {
            const RegisterEntry* pEntry = m_pTable->FindByAddress(use.wAddress);
            if (!pEntry)
                continue;
            // FindByAddress points into the same array that GetEntries returns, so the difference
            // of the pointers is the entry's index.
            const size_t nEntry = static_cast<size_t>(pEntry - entries.data());
            if (!used[nEntry]) {
                used[nEntry] = true;
                firstUse[nEntry] = &use;
            }
        }
        // The plan takes the used flags as well as the entries, so it has to wait until all uses
        // have been counted. It has one element per entry, in the same order.
        const std::vector<RegisterNamingPlan> plan = PlanRegisterNames(entries, used);
        for (size_t i = 0; i < entries.size(); ++i) {
            if (!used[i])
                continue;
            const RegisterEntry& entry = entries[i];
            const std::string strBase = Hex4(entry.wBase);
            switch (plan[i].nNaming) {
            case NAMING_DEFINE: break;
            // The two entries agree in both start address and name, so a single definition serves
            // them both.
            case NAMING_SHARED:
                Add(RULE_REGISTER_NAME_REPEATED, firstUse[i]->place,
                    FormatText(TR("寄存器表中起始地址 %1 的两项同名 %2，C 文本只定义一次 REG_%2"),
                               {strBase, entry.strName}));
                break;
            // The same name stands for different addresses here. nFirst is the index of the other
            // entry named in the message.
            case NAMING_REPEATED:
                Add(RULE_REGISTER_NAME_REPEATED, firstUse[i]->place,
                    FormatText(TR("寄存器 %1 与 %2 同名 %3，C 文本按地址写它的寄存器"),
                               {strBase, Hex4(entries[plan[i].nFirst].wBase), entry.strName}));
                break;
            case NAMING_BAD_NAME:
                Add(RULE_REGISTER_NAME_INVALID, firstUse[i]->place,
                    FormatText(TR("寄存器 %1 的名称“%2”不能用作 C 标识符，C 文本按地址写它的寄存器"),
                               {strBase, entry.strName}));
                break;
            }
        }
    }

    const CProgramStore& m_store;
    // Null if the caller gave no table or an empty one, so the checks that depend on a table test
    // this pointer alone.
    const CRegisterTable* m_pTable;
    ProgramSchedule m_schedule;
    CWhereUsedIndex m_index;
    std::vector<Finding> m_findings;
    std::vector<ProgramItem> m_listUnplaced;  // sorted by address, for lookups
    // Indexed by condition ID and valid once FindCalledFunctions has run.
    std::array<bool, 256> m_aCalled{};
    bool m_bCalledKnown = false;
    // Outgoing calls by caller ID, filled by BuildCallGraph before the cycle search reads them.
    std::array<std::vector<CallEdge>, 127> m_aEdges;
    // These two flags belong to the address that CheckRegisters is working on and are cleared when
    // it moves to the next.
    bool m_bWideReported = false;
    bool m_bWriteReported = false;
};

}  // namespace

std::vector<Finding> CheckProgram(const CProgramStore& store, const CRegisterTable* pTable)
{
    return CChecker(store, pTable).Run();
}

// Passes no register table, because whether a condition is evaluated depends on items and
// references alone.
std::vector<ProgramItem> FindNeverEvaluatedConditions(const CProgramStore& store)
{
    return CChecker(store, nullptr).NeverEvaluated();
}

// The code is the rule's enum value padded to three digits, so value 7 gives TV007. Renumbering
// the enum would change the codes that users see.
std::string GetRuleCode(CheckRule rule)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "TV%03d", static_cast<int>(rule));
    return buf;
}

const char* GetSeverityWord(FindingSeverity severity)
{
    switch (severity) {
    case SEVERITY_ERROR: return TRC("severity", "错误");
    case SEVERITY_WARNING: return TRC("severity", "警告");
    case SEVERITY_NOTE: return TRC("severity", "提示");
    }
    // Reached only with a value outside the enum, as the cases above all return.
    return "";
}

// Gives -1 for conditions again, so a finding built elsewhere with a statement number on a
// condition still names the whole item.
std::string GetFindingPlace(const Finding& finding)
{
    return ItemPlaceText(finding.nItemId, finding.bCondition ? -1 : finding.nStatement);
}

// Puts the parts in the order place, severity, rule code, message, on a single line unless the
// message itself holds a line break.
std::string FormatFinding(const Finding& finding)
{
    return GetFindingPlace(finding) + ": " + GetSeverityWord(finding.severity) + " [" +
           GetRuleCode(finding.rule) + "]: " + finding.strMessage;
}

FindingCounts CountFindings(const std::vector<Finding>& findings)
{
    FindingCounts counts;
    for (const Finding& finding : findings) {
        switch (finding.severity) {
        case SEVERITY_ERROR: ++counts.nErrors; break;
        case SEVERITY_WARNING: ++counts.nWarnings; break;
        case SEVERITY_NOTE: ++counts.nNotes; break;
        }
    }
    return counts;
}

std::string FindingCountsText(const FindingCounts& counts)
{
    // Each count is formatted on its own, because TRN picks the wording by the number and the
    // three numbers may need different plural forms.
    return FormatText(TRN("%1 个错误", counts.nErrors), {std::to_string(counts.nErrors)}) + TR("，") +
           FormatText(TRN("%1 个警告", counts.nWarnings), {std::to_string(counts.nWarnings)}) + TR("，") +
           FormatText(TRN("%1 个提示", counts.nNotes), {std::to_string(counts.nNotes)});
}
