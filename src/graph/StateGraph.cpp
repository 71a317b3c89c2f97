/*
 * Turns a list of program items into a directed graph of procedures, function conditions and their
 * arrows, and offers a summary and a lookup on the result. BuildStateGraph runs a one-shot builder
 * that first makes the nodes, then the arrows, then works out which are greyed. Arrows refer to
 * nodes by index and nodes are found by name, so nodes are only appended while building. Text
 * taken from the program passes through CleanGraphText before it becomes part of a label.
 * FindNodeItem later leads from a node back to an item in a store.
 */
#include "graph/StateGraph.h"

#include <map>
#include <set>
#include <tuple>
#include <unordered_map>

#include "model/Expression.h"
#include "model/ItemText.h"
#include "model/ProgramStore.h"
#include "model/SafeText.h"
#include "model/Translate.h"
#include "program/Schedule.h"

// Linear search by the exact node name, such as "p5" or "global"; -1 means there is no such node,
// so check the sign before using the result as an index.
long StateGraph::FindNode(const std::string& strName) const
{
    for (size_t i = 0; i < listNodes.size(); ++i) {
        if (listNodes[i].strName == strName)
            return static_cast<long>(i);
    }
    return -1;
}

namespace {

// Holds the item list by reference and the table and never-evaluated list as plain pointers, so
// all of them must outlive the builder. Build moves the graph out at the end, so a builder serves
// for one call.
class CGraphBuilder {
public:
    CGraphBuilder(const std::vector<ProgramItem>& items, const CRegisterTable* pTable,
                  const std::vector<ProgramItem>* pNeverEvaluated)
        : m_items(items),
          m_pTable(pTable),
          m_pNeverEvaluated(pNeverEvaluated),
          m_schedule(BuildSchedule(items))
    {
    }

    StateGraph Build();

private:
    size_t AddNode(GraphNodeKind kind, int nId, const std::string& strName, const std::string& strLabel,
                   ProgramItem pItem);
    // Node of a procedure ID as a target: the procedure, or a missing one.
    size_t ProcedureNode(int nId);
    size_t MissingNode(int nId, const char* pszWhy);
    size_t FunctionNode(ProgramItem pCondition);
    void AddProcedureNode(ProgramItem pProcedure);
    void AddConditionArrows(ProgramItem pCondition);
    void AddCallArrows(ProgramItem pProcedure);
    void AddEdge(GraphEdgeKind kind, size_t nFrom, size_t nTo, ProgramItem pCondition,
                 const std::string& strLabel, bool bGreyed);

    const std::vector<ProgramItem>& m_items;
    const CRegisterTable* m_pTable;
    const std::vector<ProgramItem>* m_pNeverEvaluated;
    ProgramSchedule m_schedule;
    StateGraph m_graph;
    // Node name to index in listNodes. The prefixes keep the kinds apart: procedure 5 is "p5",
    // function condition 5 is "f5" and a missing target 5 is "x5".
    std::unordered_map<std::string, size_t> m_nodeByName;
    // Items whose condition arrows are drawn greyed, filled once at the start of Build and matched
    // by item, not by ID.
    std::set<ProgramItem> m_unplaced;
    // CALL and GOTO arrows by (from, to, kind), so repeats become one arrow.
    std::map<std::tuple<size_t, size_t, int>, size_t> m_callEdges;
};

// Finds or creates: when the name is already taken, the existing index comes back and the other
// arguments are ignored, so the first caller decides the label and the item. This lets callers ask
// for "start" or "global" repeatedly without making duplicates.
size_t CGraphBuilder::AddNode(GraphNodeKind kind, int nId, const std::string& strName,
                              const std::string& strLabel, ProgramItem pItem)
{
    auto it = m_nodeByName.find(strName);
    if (it != m_nodeByName.end())
        return it->second;
    GraphNode node;
    node.nKind = kind;
    node.nId = nId;
    node.strName = strName;
    node.strLabel = strLabel;
    node.pItem = pItem;
    m_graph.listNodes.push_back(std::move(node));
    const size_t nIndex = m_graph.listNodes.size() - 1;
    m_nodeByName.emplace(strName, nIndex);
    return nIndex;
}

// One node per ID: if the same ID is missing for two different reasons, the label keeps the reason
// given first.
size_t CGraphBuilder::MissingNode(int nId, const char* pszWhy)
{
    const std::string strId = std::to_string(nId);
    return AddNode(GNODE_MISSING, nId, "x" + strId, strId + "\n" + pszWhy, nullptr);
}

// Only looks procedures up and never creates their nodes. Build must therefore have run its node
// pass first; otherwise an existing procedure would fall through and be drawn as a missing target.
size_t CGraphBuilder::ProcedureNode(int nId)
{
    ProgramItem pFound = m_schedule.FindItem(nId);
    if (pFound && IsProcedureItem(pFound)) {
        auto it = m_nodeByName.find("p" + std::to_string(nId));
        if (it != m_nodeByName.end())
            return it->second;
    }
    return MissingNode(nId, pFound ? TR("不是过程") : TR("不存在"));
}

size_t CGraphBuilder::FunctionNode(ProgramItem pCondition)
{
    const int nId = GetRecordId(*pCondition);
    const std::string strId = std::to_string(nId);
    return AddNode(GNODE_FUNCTION, nId, "f" + strId, FormatText(TR("函数 %1"), {strId}), pCondition);
}

// The label is a heading followed by at most kGraphStatementLines statements, one per line. Each
// statement is cleaned on its own and the "\n" added outside, so a line break within a statement
// cannot split its line. A longer procedure ends with a line giving its total statement count.
void CGraphBuilder::AddProcedureNode(ProgramItem pProcedure)
{
    const int nId = GetRecordId(*pProcedure);
    const std::string strId = std::to_string(nId);
    std::string strLabel =
        FormatText(TR("过程 %1（%2）"), {strId, TranslateText(GetExecModeListText(GetExecMode(pProcedure)))});
    const auto spans = GetStatementSpans(*pProcedure);
    CExpression statement(1);
    for (size_t i = 0; i < spans.size() && i < kGraphStatementLines; ++i) {
        statement.Unpack(pProcedure->data() + spans[i].first, static_cast<int>(spans[i].second));
        strLabel += "\n" + CleanGraphText(statement.GetText(m_pTable) + ";", kGraphLineBytes);
    }
    if (spans.empty())
        strLabel += std::string("\n") + TR("（无语句）");
    else if (spans.size() > kGraphStatementLines)
        strLabel += "\n" + FormatText(TR("…共 %1 条语句"), {std::to_string(spans.size())});
    AddNode(GNODE_PROCEDURE, nId, "p" + strId, strLabel, pProcedure);
}

// Appends without looking for duplicates; merging repeated calls is left to AddCallArrows. An
// arrow without a condition gets the condition ID -1.
void CGraphBuilder::AddEdge(GraphEdgeKind kind, size_t nFrom, size_t nTo, ProgramItem pCondition,
                            const std::string& strLabel, bool bGreyed)
{
    GraphEdge edge;
    edge.nKind = kind;
    edge.nFrom = nFrom;
    edge.nTo = nTo;
    edge.pCondition = pCondition;
    edge.nConditionId = pCondition ? GetRecordId(*pCondition) : -1;
    edge.strLabel = strLabel;
    edge.bGreyed = bGreyed;
    m_graph.listEdges.push_back(std::move(edge));
}

// Draws up to two arrows from the condition's source. For example, ID 12 with source 3, true
// target 5 and false target 6 gives p3 to p5 labelled "12: " plus the expression, and p3 to p6
// labelled "否". A target that IsProcedureTarget rejects gets no arrow.
void CGraphBuilder::AddConditionArrows(ProgramItem pCondition)
{
    const int nId = GetRecordId(*pCondition);
    const int nSource = GetConditionByte(pCondition, COND_SOURCE);
    const int nTrue = GetConditionByte(pCondition, COND_TRUE);
    const int nFalse = GetConditionByte(pCondition, COND_FALSE);
    if (nSource < 0)
        return;
    size_t nFrom = 0;
    // Build makes the global node beforehand only if listGlobal has entries, so a global condition
    // outside that list may be the one that creates it here.
    if (nSource == SOURCE_GLOBAL) {
        nFrom = AddNode(GNODE_GLOBAL, -1, "global", TR("全局"), nullptr);
    } else if (nSource == SOURCE_FUNCTION) {
        // Calls reach the first condition with the ID; a later one is never run.
        if (m_schedule.FindItem(nId) != pCondition)
            return;
        nFrom = FunctionNode(pCondition);
    } else {
        nFrom = ProcedureNode(nSource);
    }
    const bool bGreyed = m_unplaced.count(pCondition) != 0;
    const std::string strText = UnpackConditionExpression(*pCondition).GetText(m_pTable);
    if (IsProcedureTarget(nTrue))
        AddEdge(GEDGE_TRUE, nFrom, ProcedureNode(nTrue), pCondition,
                CleanGraphText(std::to_string(nId) + ": " + strText, kGraphLineBytes), bGreyed);
    if (IsProcedureTarget(nFalse))
        AddEdge(GEDGE_FALSE, nFrom, ProcedureNode(nFalse), pCondition, TR("否"), bGreyed);
}

// Follows only statements made of a single jump token; other statements add nothing.
// ResolveCallTarget decides whether the arrow ends at a procedure, a function condition or a
// missing-target node.
void CGraphBuilder::AddCallArrows(ProgramItem pProcedure)
{
    const size_t nFrom = ProcedureNode(GetRecordId(*pProcedure));
    CExpression statement(1);
    for (const auto& span : GetStatementSpans(*pProcedure)) {
        statement.Unpack(pProcedure->data() + span.first, static_cast<int>(span.second));
        const std::vector<Token>& tokens = statement.GetTokens();
        if (tokens.size() != 1 || !IsJumpKind(tokens[0].nKind))
            continue;
        const Token& token = tokens[0];
        // The target ID is the low byte of the token's value: 0x0105 gives 5.
        const int nTarget = static_cast<int>(token.nValue & 0xFF);
        ProgramItem pTarget = nullptr;
        size_t nTo = 0;
        switch (ResolveCallTarget(m_schedule, token, &pTarget)) {
        case CALL_TO_PROCEDURE: nTo = ProcedureNode(nTarget); break;
        case CALL_TO_FUNCTION_CONDITION: nTo = FunctionNode(pTarget); break;
        case CALL_TO_MISSING_ITEM: nTo = MissingNode(nTarget, TR("不存在")); break;
        case CALL_TO_OTHER_CONDITION: nTo = MissingNode(nTarget, TR("不是函数条件")); break;
        }
        const GraphEdgeKind kind = token.nKind == TK_CALL ? GEDGE_CALL : GEDGE_GOTO;
        // The kind is part of the key, so a CALL and a GOTO between the same two nodes stay
        // separate arrows. A repeat of the same kind only raises nCount on the arrow already
        // there.
        const auto key = std::make_tuple(nFrom, nTo, static_cast<int>(kind));
        auto it = m_callEdges.find(key);
        if (it != m_callEdges.end()) {
            ++m_graph.listEdges[it->second].nCount;
            continue;
        }
        AddEdge(kind, nFrom, nTo, nullptr, std::string(), false);
        m_callEdges.emplace(key, m_graph.listEdges.size() - 1);
    }
}

// The order matters: the greyed set must be filled before arrows are added, nodes must exist
// before ProcedureNode looks them up, and greying of nodes needs the finished arrows.
StateGraph CGraphBuilder::Build()
{
    // A list from the caller replaces the schedule's own unplaced items entirely; an empty list
    // therefore greys nothing, while a null pointer falls back to the schedule.
    if (m_pNeverEvaluated)
        m_unplaced.insert(m_pNeverEvaluated->begin(), m_pNeverEvaluated->end());
    else
        m_unplaced.insert(m_schedule.listUnplaced.begin(), m_schedule.listUnplaced.end());
    if (!m_schedule.listOnce.empty())
        AddNode(GNODE_START, -1, "start", TR("开始"), nullptr);
    if (!m_schedule.listGlobal.empty())
        AddNode(GNODE_GLOBAL, -1, "global", TR("全局"), nullptr);
    // Nodes first, in list order, so that the layout follows the list.
    for (ProgramItem item : m_items) {
        if (!item || item->empty())
            continue;
        // Comparing FindItem's result with the item itself lets only the item that the ID resolves
        // to make a node; another item with the same ID is passed over.
        if (IsProcedureItem(item) && m_schedule.FindItem(GetRecordId(*item)) == item)
            AddProcedureNode(item);
        else if (IsConditionItem(item) && GetConditionByte(item, COND_SOURCE) == SOURCE_FUNCTION &&
                 m_schedule.FindItem(GetRecordId(*item)) == item)
            FunctionNode(item);
    }
    // The start node already exists whenever this loop runs, so AddNode merely returns its index
    // here.
    for (ProgramItem item : m_schedule.listOnce)
        AddEdge(GEDGE_START, AddNode(GNODE_START, -1, "start", TR("开始"), nullptr),
                ProcedureNode(GetRecordId(*item)), nullptr, std::string(), false);
    for (ProgramItem item : m_items) {
        if (!item || item->empty())
            continue;
        if (IsConditionItem(item))
            AddConditionArrows(item);
        else if (IsProcedureItem(item))
            AddCallArrows(item);
    }
    // A function condition that no statement calls or jumps to is never evaluated.
    std::vector<bool> bReached(m_graph.listNodes.size(), false);
    // No nodes are added after bReached is sized, so every nTo is a valid index into it.
    for (const GraphEdge& edge : m_graph.listEdges) {
        if (edge.nKind == GEDGE_CALL || edge.nKind == GEDGE_GOTO)
            bReached[edge.nTo] = true;
    }
    // With a caller's list, a function node is greyed by membership in that list; without one, by
    // having no incoming CALL or GOTO arrow.
    for (size_t i = 0; i < m_graph.listNodes.size(); ++i) {
        GraphNode& node = m_graph.listNodes[i];
        if (node.nKind == GNODE_FUNCTION)
            node.bGreyed = m_pNeverEvaluated ? m_unplaced.count(node.pItem) != 0 : !bReached[i];
    }
    // Runs after the node loop because arrows inherit grey from their source node.
    for (GraphEdge& edge : m_graph.listEdges) {
        if (m_graph.listNodes[edge.nFrom].bGreyed)
            edge.bGreyed = true;
        // Only CALL and GOTO arrows are ever counted up, so this does not overwrite a condition's
        // label. An nCount of 3 shows as "×3".
        if (edge.nCount > 1)
            edge.strLabel = "×" + std::to_string(edge.nCount);
    }
    return std::move(m_graph);
}

}  // namespace

// Makes text fit for a label and at most nMaxBytes long, the cut mark included. Bad characters
// become "?", line breaks and control characters become spaces, and direction overrides vanish.
// When the text is too long and the limit cannot hold even the mark, the result is empty.
std::string CleanGraphText(const std::string& text, size_t nMaxBytes)
{
    std::string out;
    out.reserve(text.size() < nMaxBytes ? text.size() : nMaxBytes);
    for (size_t i = 0; i < text.size();) {
        SafeCharKind kind;
        const size_t nLength = ReadSafeChar(text.data() + i, text.size() - i, &kind);
        switch (kind) {
        // Non-characters: XML forbids U+FFFE and U+FFFF, and browsers
        // refuse the whole SVG over them.
        case SAFECHAR_INVALID:
        case SAFECHAR_NONCHAR: out += '?'; break;
        case SAFECHAR_LINE:
        case SAFECHAR_CONTROL: out += ' '; break;
        // An override in a register name would turn the label around.
        case SAFECHAR_BIDI: break;
        default: out.append(text, i, nLength);
        }
        // The loop ends only if ReadSafeChar reports at least one byte for each character.
        i += nLength;
        if (out.size() > nMaxBytes + 4)
            break;  // enough to know it is cut
    }
    static const char kCutMark[] = "…";
    const size_t nMark = sizeof kCutMark - 1;
    if (out.size() <= nMaxBytes || nMaxBytes < nMark)
        return out.size() <= nMaxBytes ? out : std::string();
    // Steps back over UTF-8 continuation bytes so that no character is split. With a limit of 10
    // and a 3-byte mark the cut starts at 7; in a run of 3-byte characters it moves back to 6,
    // giving 9 bytes with the mark.
    size_t nCut = nMaxBytes - nMark;
    while (nCut > 0 && (static_cast<unsigned char>(out[nCut]) & 0xC0) == 0x80) --nCut;
    out.resize(nCut);
    out += kCutMark;
    return out;
}

StateGraph BuildStateGraph(const std::vector<ProgramItem>& items, const CRegisterTable* pTable,
                           const std::vector<ProgramItem>* pNeverEvaluated)
{
    return CGraphBuilder(items, pTable, pNeverEvaluated).Build();
}

StateGraph BuildStateGraph(const CProgramStore& store, const CRegisterTable* pTable,
                           const std::vector<ProgramItem>* pNeverEvaluated)
{
    return BuildStateGraph(store.GetItems(), pTable, pNeverEvaluated);
}

// nGreyed covers condition arrows only, and merged calls count once however often they repeat.
// Start arrows are not counted.
GraphSummary SummarizeGraph(const StateGraph& graph)
{
    GraphSummary summary;
    for (const GraphNode& node : graph.listNodes) {
        if (node.nKind == GNODE_PROCEDURE)
            ++summary.nProcedures;
        else if (node.nKind == GNODE_FUNCTION)
            ++summary.nFunctions;
        else if (node.nKind == GNODE_MISSING)
            ++summary.nMissing;
    }
    for (const GraphEdge& edge : graph.listEdges) {
        if (edge.nKind == GEDGE_TRUE || edge.nKind == GEDGE_FALSE) {
            ++summary.nConditionArrows;
            if (edge.bGreyed)
                ++summary.nGreyed;
        } else if (edge.nKind == GEDGE_CALL || edge.nKind == GEDGE_GOTO) {
            ++summary.nCallArrows;
        }
    }
    return summary;
}

// The four main counts always appear, even when zero; the greyed and invalid-target parts are
// added only when there are some.
std::string GetGraphSummaryText(const GraphSummary& summary)
{
    std::string text =
        FormatText(TR("%1 个过程，%2 个函数条件，%3 条条件箭头，%4 条调用/转跳箭头"),
                   {std::to_string(summary.nProcedures), std::to_string(summary.nFunctions),
                    std::to_string(summary.nConditionArrows), std::to_string(summary.nCallArrows)});
    if (summary.nGreyed > 0)
        text += FormatText(TR("，%1 条从不判断（灰色）"), {std::to_string(summary.nGreyed)});
    if (summary.nMissing > 0)
        text += FormatText(TR("，%1 个无效目标（红框）"), {std::to_string(summary.nMissing)});
    return text;
}

// Matches by kind and ID instead of using the node's pItem, so the store need not hold the very
// items the graph was built from. The first match in store order wins. Null comes back for an
// index out of range, for start, global and missing nodes, and when the store has no such item.
ProgramItem FindNodeItem(const StateGraph& graph, size_t nNode, const CProgramStore& store)
{
    if (nNode >= graph.listNodes.size())
        return nullptr;
    const GraphNode& node = graph.listNodes[nNode];
    if (node.nKind != GNODE_PROCEDURE && node.nKind != GNODE_FUNCTION)
        return nullptr;
    const bool bCondition = node.nKind == GNODE_FUNCTION;
    for (size_t i = 0; i < store.GetCount(); ++i) {
        ProgramItem item = store.GetAt(i);
        if (item && !item->empty() && IsConditionRecord(*item) == bCondition &&
            GetRecordId(*item) == node.nId)
            return item;
    }
    return nullptr;
}
