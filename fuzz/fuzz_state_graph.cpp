// Reads arbitrary bytes as a procedure file and draws the state diagram of
// what loads, as DOT text: Graphviz must read it back with every node and
// arrow, and every label must be valid UTF-8 however hostile the records.
#include <graphviz/cgraph.h>

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "analysis/ProgramCheck.h"
#include "files/ProgramFile.h"
#include "fuzz_support.h"
#include "graph/GraphLayout.h"
#include "graph/StateGraph.h"
#include "model/ProgramStore.h"

namespace {

uint8_t XorAll(const uint8_t* p, size_t n)
{
    uint8_t x = 0;
    for (size_t i = 0; i < n; ++i) x ^= p[i];
    return x;
}

void DrawProgramOf(const uint8_t* data, size_t size)
{
    static const CRegisterTable table = MakeSmallRegisterTable();
    CProgramStore store;
    if (ReadProgramFile(data, size, store) != PRG_LOADED)
        return;

    const std::vector<ProgramItem> never = FindNeverEvaluatedConditions(store);
    const StateGraph graph = BuildStateGraph(store, &table, &never);
    for (const GraphNode& node : graph.listNodes) {
        FUZZ_CHECK(cp936::IsValidUtf8(node.strLabel));
        FUZZ_CHECK(graph.FindNode(node.strName) >= 0);
        FUZZ_CHECK(!node.pItem || store.Contains(node.pItem));
    }
    for (const GraphEdge& edge : graph.listEdges) {
        FUZZ_CHECK(edge.nFrom < graph.listNodes.size() && edge.nTo < graph.listNodes.size());
        FUZZ_CHECK(cp936::IsValidUtf8(edge.strLabel));
    }

    std::string dot;
    std::string error;
    FUZZ_CHECK(RenderStateGraph(graph, GraphStyle{"Sans", 10.0}, GRAPH_DOT, &dot, &error));
    std::lock_guard<std::mutex> guard(GraphvizLock());
    Agraph_t* g = agmemread(dot.c_str());
    FUZZ_CHECK(g != nullptr);
    FUZZ_CHECK(static_cast<size_t>(agnnodes(g)) == graph.listNodes.size());
    FUZZ_CHECK(static_cast<size_t>(agnedges(g)) == graph.listEdges.size());
    agclose(g);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Repair the checksum, so that the records behind it get fuzzed.
    std::vector<uint8_t> bytes(data, data + size);
    if (size >= 7)
        bytes.back() ^= XorAll(data, size);
    DrawProgramOf(bytes.data(), bytes.size());
    return 0;
}
