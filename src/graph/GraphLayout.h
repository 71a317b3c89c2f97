#pragma once

// Lays a state diagram out with Graphviz (cgraph and gvc, in-process) and
// writes it as DOT, SVG or PNG. Graphviz keeps global state and is not
// thread-safe: every use goes through one lock, GraphvizLock.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

struct StateGraph;
struct GraphNode;
struct GraphEdge;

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

// How a node or an arrow is drawn, the same in every format: Graphviz's
// attributes come from it, and so does a painter that draws the laid-out
// diagram itself. Colours are 0xRRGGBB.
enum GraphShape : int {
    GSHAPE_ROUNDED_BOX = 0,  // procedures
    GSHAPE_BOX = 1,          // missing IDs (dashed)
    GSHAPE_CIRCLE = 2,       // start
    GSHAPE_ELLIPSE = 3,      // 全局
    GSHAPE_DIAMOND = 4,      // function conditions
};
struct GraphLook {
    GraphShape nShape = GSHAPE_ROUNDED_BOX;
    uint32_t rgbFill = 0xFFFFFF;
    uint32_t rgbLine = 0x000000;
    uint32_t rgbText = 0x000000;
    bool bDashed = false;
    bool bLeftAligned = false;  // label lines start at the left (procedures' statements)
};
GraphLook GetNodeLook(const GraphNode& node);
GraphLook GetEdgeLook(const GraphEdge& edge);  // nShape unused

// The diagram as Graphviz laid it out, in points, origin at the top left of
// the drawing and y downwards; the margin is inside the size.
struct GraphPoint {
    double dX = 0;
    double dY = 0;
};
struct DrawnNode {
    GraphPoint centre;
    double dWidth = 0;
    double dHeight = 0;
    double dLabelWidth = 0;  // the label's text as Graphviz measured it
};
struct DrawnEdge {
    // A cubic Bézier run: a start point, then three points per piece.
    std::vector<GraphPoint> curve;
    bool bArrow = false;  // an arrowhead from the curve's end to tip
    GraphPoint tip;
    bool bLabel = false;
    GraphPoint label;  // centre of the label's box
    double dLabelWidth = 0;
    double dLabelHeight = 0;
};
struct GraphDrawing {
    double dWidth = 0;
    double dHeight = 0;
    double dFontSize = 10;
    std::string strFontName;       // the family the labels were measured in
    std::vector<DrawnNode> nodes;  // one per node of the graph, same order
    std::vector<DrawnEdge> edges;  // one per edge of the graph, same order
};

// Lays the diagram out (the same engine and settings as the other formats)
// and gives the geometry instead of a picture. False (and a Chinese message)
// when Graphviz fails.
bool LayOutStateGraph(const StateGraph& graph, const GraphStyle& style, GraphDrawing* pDrawing,
                      std::string* pError);

// The format an output file name asks for by its extension (.dot, .gv,
// .svg, .png; any case); false for another one.
bool GraphFormatFromPath(const std::string& path, GraphFormat* pFormat);
