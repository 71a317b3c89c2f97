#pragma once

// Lays a state diagram out with Graphviz (cgraph and gvc, in-process) and
// writes it as DOT, SVG or PNG. Graphviz keeps global state and is not
// thread-safe: every use goes through one lock, GraphvizLock.

#include <cstddef>
#include <mutex>
#include <string>

struct StateGraph;

enum GraphFormat : int {
    GRAPH_DOT = 0,  // the graph without positions, for other Graphviz tools
    GRAPH_SVG = 1,
    GRAPH_PNG = 2,
};

struct GraphStyle {
    // A font family fontconfig knows; empty: ResolveGraphFont's choice.
    std::string strFontName;
    double dFontSize = 10.0;
};

// Up to this many arrows the diagram is laid out in ranks (dot); beyond it
// dot's routing takes seconds, and a force-directed layout with straight
// arrows (sfdp) is used.
constexpr size_t kRankedLayoutMaxEdges = 150;
const char* ChooseLayoutEngine(const StateGraph& graph);

// The lock around every Graphviz call in the program.
std::mutex& GraphvizLock();

// The first of the preferred family (may be null or empty), 宋体, then the
// Chinese families commonly installed, that fontconfig really has; else a
// generic family name.
std::string ResolveGraphFont(const char* pszPreferred);

// Writes the diagram in the format into *pOut. False (and a Chinese message
// in *pError) when Graphviz fails.
bool RenderStateGraph(const StateGraph& graph, const GraphStyle& style, GraphFormat format, std::string* pOut,
                      std::string* pError);

// The format an output file name asks for by its extension (.dot, .gv,
// .svg, .png; any case); false for another one.
bool GraphFormatFromPath(const std::string& path, GraphFormat* pFormat);
