#pragma once

// The program as a state diagram: which procedure runs, what switches to
// what and under which condition. Plain data, built from the program alone;
// GraphLayout.h turns it into a Graphviz graph.

#include <cstddef>
#include <string>
#include <vector>

#include "model/Record.h"

class CProgramStore;
class CRegisterTable;

enum GraphNodeKind : int {
    GNODE_START = 0,   // the run's beginning, before the loop: the once procedures
    GNODE_GLOBAL = 1,  // the source of the global conditions
    GNODE_PROCEDURE = 2,
    GNODE_FUNCTION = 3,  // a condition with source 函数
    GNODE_MISSING = 4,   // an ID that is referred to but that nothing (usable) has
};

enum GraphEdgeKind : int {
    GEDGE_START = 0,  // start to a once procedure
    GEDGE_TRUE = 1,   // a condition's TRUE target
    GEDGE_FALSE = 2,  // a condition's FALSE target
    GEDGE_CALL = 3,
    GEDGE_GOTO = 4,
};

struct GraphNode {
    GraphNodeKind nKind = GNODE_PROCEDURE;
    int nId = -1;                 // the item's ID; -1 for start and 全局
    std::string strName;          // the node's name in the DOT text: start, global, p5, f130, x9
    std::string strLabel;         // UTF-8 lines joined by '\n'
    ProgramItem pItem = nullptr;  // the procedure or function condition, else null
    bool bGreyed = false;         // a function condition nothing calls or jumps to
};

struct GraphEdge {
    GraphEdgeKind nKind = GEDGE_TRUE;
    size_t nFrom = 0;  // positions in listNodes
    size_t nTo = 0;
    int nConditionId = -1;  // for TRUE and FALSE arrows
    ProgramItem pCondition = nullptr;
    int nCount = 1;  // statements a CALL or GOTO arrow stands for
    std::string strLabel;
    bool bGreyed = false;  // the condition is never evaluated
};

struct StateGraph {
    std::vector<GraphNode> listNodes;
    std::vector<GraphEdge> listEdges;

    // Position of the node with that DOT name, or -1.
    long FindNode(const std::string& strName) const;
};

// Statements shown in a procedure's box, and the byte limit of each shown
// text (cut at a character boundary, ending in "…").
constexpr size_t kGraphStatementLines = 3;
constexpr size_t kGraphLineBytes = 72;

// The register table may be null (no register comments in the texts).
// pNeverEvaluated, when given, is the program checks' list of conditions the
// program never evaluates (FindNeverEvaluatedConditions), so that the picture
// greys exactly what the checks report; without it the diagram works the
// same list out from the schedule.
StateGraph BuildStateGraph(const CProgramStore& store, const CRegisterTable* pTable,
                           const std::vector<ProgramItem>* pNeverEvaluated = nullptr);
StateGraph BuildStateGraph(const std::vector<ProgramItem>& items, const CRegisterTable* pTable,
                           const std::vector<ProgramItem>* pNeverEvaluated = nullptr);

// Text that is safe to hand to Graphviz: valid UTF-8 (a bad byte becomes
// '?'), no control characters, cut to nMaxBytes.
std::string CleanGraphText(const std::string& text, size_t nMaxBytes);

// What the diagram window says under the picture.
struct GraphSummary {
    size_t nProcedures = 0;
    size_t nFunctions = 0;
    size_t nConditionArrows = 0;  // TRUE and FALSE arrows
    size_t nCallArrows = 0;       // CALL and GOTO arrows
    size_t nGreyed = 0;           // arrows of conditions that are never evaluated
    size_t nMissing = 0;          // IDs referred to that nothing usable has
};
GraphSummary SummarizeGraph(const StateGraph& graph);
std::string GetGraphSummaryText(const GraphSummary& summary);

// The item a node stands for in the program as it is now: the first
// procedure or condition with the node's ID; null for the other nodes or
// when the item has gone.
ProgramItem FindNodeItem(const StateGraph& graph, size_t nNode, const CProgramStore& store);
