/*
 * Turns a StateGraph into DOT text, an SVG or PNG picture, or plain geometry for a painter.
 * MakeGraph builds a cgraph graph whose colours and shapes come from GetNodeLook and GetEdgeLook;
 * RunGraphviz then writes it out, or lays it out and renders or measures it. The Graphviz context
 * and the collected error text are shared by the whole process, so that work runs under
 * GraphvizLock. The geometry path also shifts edge labels off boxes and turns Graphviz's upward y
 * axis into a downward one starting at the top left.
 */
#include "graph/GraphLayout.h"

#include <fontconfig/fontconfig.h>
#include <graphviz/cgraph.h>
#include <graphviz/gvc.h>
#include <graphviz/types.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "graph/StateGraph.h"
#include "model/Translate.h"

namespace {

// Graphviz's own messages while the lock is held, for the error text.
std::string g_strGraphvizErrors;

// The size is tested before appending, so the text can pass 4096 bytes by the length of one
// message.
int CollectGraphvizError(char* pszMessage)
{
    if (pszMessage && g_strGraphvizErrors.size() < 4096)
        g_strGraphvizErrors += pszMessage;
    return 0;
}

// One context for the whole run: making one loads every plugin again.
GVC_t* GetContext()
{
    // The caller must hold GraphvizLock. The error settings come before gvContext so that messages
    // raised while it is made are collected too.
    static GVC_t* pContext = nullptr;
    if (!pContext) {
        agseterr(AGERR);  // warnings (a font substituted, ...) are not errors
        agseterrf(CollectGraphvizError);
        pContext = gvContext();
    }
    return pContext;
}

// agwrite writes through the graph's io discipline; this one fills a string.
int WriteToString(void* pChannel, const char* pszText)
{
    // The channel is the std::string pointer that RunGraphviz hands to agwrite.
    static_cast<std::string*>(pChannel)->append(pszText);
    return 0;
}
int FlushNothing(void*) { return 0; }
int ReadNothing(void*, char*, int) { return 0; }

// The order is that of Agiodisc_t: read, put string, flush.
Agiodisc_t g_stringIo = {ReadNothing, WriteToString, FlushNothing};

// cgraph takes char* for texts it only reads.
char* Text(const char* psz) { return const_cast<char*>(psz); }

void Set(void* pObject, const char* pszName, const std::string& value)
{
    // agsafeset declares the attribute with the empty default when the graph does not have it yet,
    // where a plain agset would fail.
    agsafeset(pObject, Text(pszName), Text(value.c_str()), Text(""));
}

// Label text in Graphviz's escString form: a backslash stands for itself,
// lines end in \n (centred) or \l (left-aligned).
std::string EscapeLabel(const std::string& text, bool bLeftAligned)
{
    // In an escString the break sets the alignment of the line before it. That is why left-aligned
    // text also gets one at its end: two lines a and b become a\lb\l, and without the last \l line
    // b would be centred.
    const char* pszBreak = bLeftAligned ? "\\l" : "\\n";
    std::string out;
    out.reserve(text.size() + 8);
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += pszBreak;
        else
            out += c;
    }
    if (bLeftAligned)
        out += pszBreak;
    return out;
}

constexpr uint32_t kGrey = 0xA0A0A0;

std::string Colour(uint32_t rgb)
{
    // Room for '#', six digits and the closing zero; the mask below keeps the number to six
    // digits.
    char sz[8];
    std::snprintf(sz, sizeof sz, "#%06X", rgb & 0xFFFFFFu);
    return sz;
}

// Copies a GraphLook into Graphviz attributes. A dashed box gets the style "dashed" in place of
// "filled", so its fillcolor is set but not painted.
void StyleNode(Agnode_t* pNode, const GraphNode& node)
{
    Set(pNode, "id", node.strName);
    const GraphLook look = GetNodeLook(node);
    Set(pNode, "label", EscapeLabel(node.strLabel, look.bLeftAligned));
    const char* pszShape = "box";
    const char* pszStyle = "filled";
    switch (look.nShape) {
    case GSHAPE_ROUNDED_BOX: pszStyle = "rounded,filled"; break;
    case GSHAPE_BOX: pszStyle = look.bDashed ? "dashed" : "filled"; break;
    case GSHAPE_CIRCLE: pszShape = "circle"; break;
    case GSHAPE_ELLIPSE: pszShape = "ellipse"; break;
    case GSHAPE_DIAMOND: pszShape = "diamond"; break;
    }
    Set(pNode, "shape", pszShape);
    Set(pNode, "style", pszStyle);
    Set(pNode, "fillcolor", Colour(look.rgbFill));
    Set(pNode, "color", Colour(look.rgbLine));
    Set(pNode, "fontcolor", Colour(look.rgbText));
}

// bRoom: a space each side of an arrow's label, so that a painter that
// draws the label itself keeps it off the arrow it sits beside.
void StyleEdge(Agedge_t* pEdge, const GraphEdge& edge, size_t nIndex, bool bRoom)
{
    // The number is the index in listEdges, so ids keep matching the list even when MakeGraph
    // skips an edge.
    Set(pEdge, "id", "e" + std::to_string(nIndex));
    const GraphLook look = GetEdgeLook(edge);
    Set(pEdge, "style", look.bDashed ? "dashed" : "solid");
    Set(pEdge, "color", Colour(look.rgbLine));
    Set(pEdge, "fontcolor", Colour(look.rgbText));
    if (!edge.strLabel.empty())
        Set(pEdge, "label", EscapeLabel(bRoom ? " " + edge.strLabel + " " : edge.strLabel, false));
}

// Builds the graph without laying it out; the caller closes it with agclose. The vectors given
// back run parallel to listNodes and listEdges, with null for an edge that was skipped. Their
// pointers belong to the graph and die with it.
Agraph_t* MakeGraph(const StateGraph& graph, const GraphStyle& style, Agdisc_t* pDisc,
                    std::vector<Agnode_t*>* pNodes = nullptr, std::vector<Agedge_t*>* pEdges = nullptr,
                    bool bRoomAroundLabels = false)
{
    Agraph_t* pGraph = agopen(Text("tavrin"), Agdirected, pDisc);
    if (!pGraph)
        return nullptr;
    const std::string strFont = style.strFontName.empty() ? ResolveGraphFont(nullptr) : style.strFontName;
    char szSize[32];
    // A size outside 1 to 100 becomes 10. LayOutStateGraph applies the same rule to dFontSize, and
    // the two must agree or a painter would draw text at another size than the layout measured.
    std::snprintf(szSize, sizeof szSize, "%g",
                  style.dFontSize >= 1 && style.dFontSize <= 100 ? style.dFontSize : 10.0);
    const std::string strSize = szSize;
    // Sets the default for a whole kind of object. Nodes and edges made later take these values
    // unless they set their own.
    auto setDefault = [&](int nKind, const char* pszName, const std::string& value) {
        agattr(pGraph, nKind, Text(pszName), Text(value.c_str()));
    };
    setDefault(AGRAPH, "charset", "UTF-8");
    setDefault(AGRAPH, "bgcolor", "white");
    setDefault(AGRAPH, "pad", "0.2");
    // Room between neighbours, edge labels included: two labels side by
    // side (129 and 130 of the example) stay apart.
    setDefault(AGRAPH, "nodesep", "0.6");
    setDefault(AGRAPH, "ranksep", "0.55");
    setDefault(AGRAPH, "fontname", strFont);
    const char* pszEngine = ChooseLayoutEngine(graph);
    if (std::strcmp(pszEngine, "dot") != 0) {
        // Written into the DOT text too, so other tools lay it out the same way.
        setDefault(AGRAPH, "layout", pszEngine);
        setDefault(AGRAPH, "overlap", "prism");
        setDefault(AGRAPH, "splines", "false");
        setDefault(AGRAPH, "sep", "+6");
    }
    setDefault(AGNODE, "fontname", strFont);
    setDefault(AGNODE, "fontsize", strSize);
    setDefault(AGNODE, "margin", "0.12,0.06");
    setDefault(AGEDGE, "fontname", strFont);
    setDefault(AGEDGE, "fontsize", strSize);
    setDefault(AGEDGE, "arrowsize", "0.7");

    std::vector<Agnode_t*> nodes;
    nodes.reserve(graph.listNodes.size());
    for (const GraphNode& node : graph.listNodes) {
        // The 1 asks for creation, but agnode returns the existing node when the name is already
        // there. Two entries with the same strName would therefore share one node, styled by the
        // later entry.
        Agnode_t* pNode = agnode(pGraph, Text(node.strName.c_str()), 1);
        StyleNode(pNode, node);
        nodes.push_back(pNode);
    }
    std::vector<Agedge_t*> edges(graph.listEdges.size(), nullptr);
    for (size_t i = 0; i < graph.listEdges.size(); ++i) {
        const GraphEdge& edge = graph.listEdges[i];
        // An edge with an end outside the node list is left out, but its slot stays null so that
        // later indexes do not shift.
        if (edge.nFrom >= nodes.size() || edge.nTo >= nodes.size())
            continue;
        // With no key and a graph that is not strict, each call makes a new edge, so parallel
        // arrows between the same two nodes stay separate.
        Agedge_t* pEdge = agedge(pGraph, nodes[edge.nFrom], nodes[edge.nTo], nullptr, 1);
        StyleEdge(pEdge, edge, i, bRoomAroundLabels);
        edges[i] = pEdge;
    }
    if (pNodes)
        *pNodes = std::move(nodes);
    if (pEdges)
        *pEdges = std::move(edges);
    return pGraph;
}

// Tells whether fontconfig really has the family. FcFontMatch gives the nearest font even when the
// family is not installed, so finding a match proves nothing until its own family names are
// compared with the one asked for.
bool HasFamily(FcConfig* pConfig, const std::string& family)
{
    FcPattern* pPattern = FcPatternCreate();
    if (!pPattern)
        return false;
    FcPatternAddString(pPattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcConfigSubstitute(pConfig, pPattern, FcMatchPattern);
    FcDefaultSubstitute(pPattern);
    FcResult result = FcResultNoMatch;
    FcPattern* pMatch = FcFontMatch(pConfig, pPattern, &result);
    bool bFound = false;
    if (pMatch) {
        FcChar8* pszFamily = nullptr;
        // A font can have several family names (文泉驿微米黑 and its Latin name).
        for (int i = 0; FcPatternGetString(pMatch, FC_FAMILY, i, &pszFamily) == FcResultMatch; ++i) {
            if (FcStrCmpIgnoreCase(pszFamily, reinterpret_cast<const FcChar8*>(family.c_str())) == 0) {
                bFound = true;
                break;
            }
        }
        FcPatternDestroy(pMatch);
    }
    FcPatternDestroy(pPattern);
    return bFound;
}

}  // namespace

// Starts from the look of an ordinary rounded box and lets each kind change what differs; a
// procedure keeps the colours and changes the alignment alone.
GraphLook GetNodeLook(const GraphNode& node)
{
    GraphLook look;
    look.nShape = GSHAPE_ROUNDED_BOX;
    look.rgbFill = 0xE8F0FE;
    look.rgbLine = 0x3C6EB4;
    look.rgbText = 0x000000;
    switch (node.nKind) {
    case GNODE_START:
        look.nShape = GSHAPE_CIRCLE;
        look.rgbFill = 0x404040;
        look.rgbLine = 0x404040;
        look.rgbText = 0xFFFFFF;
        break;
    case GNODE_GLOBAL:
        look.nShape = GSHAPE_ELLIPSE;
        look.rgbFill = 0xE3F4E1;
        look.rgbLine = 0x3C8C3C;
        break;
    case GNODE_PROCEDURE: look.bLeftAligned = true; break;
    case GNODE_FUNCTION:
        look.nShape = GSHAPE_DIAMOND;
        look.rgbFill = 0xFFF4D6;
        look.rgbLine = 0xB8860B;
        break;
    case GNODE_MISSING:
        look.nShape = GSHAPE_BOX;
        look.bDashed = true;
        look.rgbFill = 0xFFFFFF;
        look.rgbLine = 0xC62828;
        look.rgbText = 0xC62828;
        break;
    }
    // Comes after the switch so that grey wins over the colours of the kind. Shape and dashes
    // stay, and the kind can still be told.
    if (node.bGreyed) {
        look.rgbFill = 0xF2F2F2;
        look.rgbLine = kGrey;
        look.rgbText = kGrey;
    }
    return look;
}

GraphLook GetEdgeLook(const GraphEdge& edge)
{
    GraphLook look;
    look.rgbLine = 0x404040;
    switch (edge.nKind) {
    case GEDGE_START: break;
    case GEDGE_TRUE: look.rgbLine = 0x2E7D32; break;
    case GEDGE_FALSE: look.rgbLine = 0xC62828; break;
    case GEDGE_CALL:
        look.rgbLine = 0x1F4E9A;
        look.bDashed = true;
        break;
    case GEDGE_GOTO: look.rgbLine = 0x1F4E9A; break;
    }
    if (edge.bGreyed)
        look.rgbLine = kGrey;
    // Taken after greying, so that a label has the same colour as its arrow.
    look.rgbText = look.rgbLine;
    return look;
}

// Other code that uses Graphviz must hold this too. The mutex is not recursive: calling
// RenderStateGraph or LayOutStateGraph while holding it would deadlock.
std::mutex& GraphvizLock()
{
    static std::mutex lock;
    return lock;
}

// Tries the preferred family first, then the list in its order, and returns the first one
// installed. "Sans" is the answer when none is found or fontconfig does not start.
std::string ResolveGraphFont(const char* pszPreferred)
{
    std::vector<std::string> candidates;
    if (pszPreferred && *pszPreferred)
        candidates.emplace_back(pszPreferred);
    for (const char* psz : {"SimSun", "宋体",  // untranslated: a font's name
                            "NSimSun", "WenQuanYi Micro Hei", "Noto Sans CJK SC", "Noto Serif CJK SC",
                            "Source Han Sans SC", "WenQuanYi Zen Hei", "Droid Sans Fallback"})
        candidates.emplace_back(psz);
    static std::mutex lock;  // fontconfig's current configuration is shared
    std::lock_guard<std::mutex> guard(lock);
    if (!FcInit())
        return "Sans";
    FcConfig* pConfig = FcConfigGetCurrent();
    for (const std::string& family : candidates) {
        if (HasFamily(pConfig, family))
            return family;
    }
    return "Sans";
}

namespace {

struct Box {
    double dLeft, dTop, dRight, dBottom;
    bool Overlaps(const Box& o) const
    {
        // The comparisons are strict, so boxes that merely touch do not overlap: 0 to 10 and 10 to
        // 20 are clear of each other.
        return dLeft < o.dRight && o.dLeft < dRight && dTop < o.dBottom && o.dTop < dBottom;
    }
};

// The centre is a parameter so that a place can be tried before the label is moved there.
Box LabelBox(const GraphPoint& centre, const DrawnEdge& edge)
{
    return {centre.dX - edge.dLabelWidth / 2, centre.dY - edge.dLabelHeight / 2,
            centre.dX + edge.dLabelWidth / 2, centre.dY + edge.dLabelHeight / 2};
}

// The point at t (0..1) along an edge's Bézier run.
GraphPoint PointOnCurve(const std::vector<GraphPoint>& curve, double t)
{
    // A run holds 3k + 1 points, neighbouring pieces sharing an end. Seven points are two pieces,
    // and t = 0.75 gives dAt = 1.5: piece 1 at u = 0.5. The curve needs at least 4 points, or
    // nPieces - 1 would wrap round.
    const size_t nPieces = (curve.size() - 1) / 3;
    const double dAt = std::clamp(t, 0.0, 1.0) * static_cast<double>(nPieces);
    // At t = 1 dAt equals nPieces; the min keeps to the last piece, with u = 1 at its end point.
    const size_t nPiece = std::min(nPieces - 1, static_cast<size_t>(dAt));
    const double u = dAt - static_cast<double>(nPiece);
    const GraphPoint* p = &curve[nPiece * 3];
    const double a = (1 - u) * (1 - u) * (1 - u), b = 3 * u * (1 - u) * (1 - u), c = 3 * u * u * (1 - u),
                 d = u * u * u;
    return {a * p[0].dX + b * p[1].dX + c * p[2].dX + d * p[3].dX,
            a * p[0].dY + b * p[1].dY + c * p[2].dY + d * p[3].dY};
}

// The force-directed layouts put an arrow's label at its middle, over
// whatever box lies there. A label that covers a box (or an earlier label)
// moves along its own arrow to the first free place, if there is one.
void PlaceLabelsClear(GraphDrawing* pDrawing)
{
    // Node boxes come first and settled labels are appended behind them. nNodes marks the border,
    // which lets isFree test against nodes alone.
    std::vector<Box> boxes;
    boxes.reserve(pDrawing->nodes.size());
    for (const DrawnNode& node : pDrawing->nodes)
        boxes.push_back({node.centre.dX - node.dWidth / 2, node.centre.dY - node.dHeight / 2,
                         node.centre.dX + node.dWidth / 2, node.centre.dY + node.dHeight / 2});
    const size_t nNodes = boxes.size();
    auto isFree = [&](const Box& box, bool bLabelsToo) {
        const size_t nEnd = bLabelsToo ? boxes.size() : nNodes;
        for (size_t i = 0; i < nEnd; ++i) {
            if (box.Overlaps(boxes[i]))
                return false;
        }
        return true;
    };
    // Fractions along the arrow, tried in this order: the middle, then pairs on either side of it,
    // with the finer steps last. The ends are left out.
    static const double kPlaces[] = {0.5, 0.4, 0.6, 0.3, 0.7, 0.2, 0.8, 0.25, 0.75, 0.15, 0.85};
    for (DrawnEdge& edge : pDrawing->edges) {
        if (!edge.bLabel || edge.curve.size() < 4)
            continue;
        const Box here = LabelBox(edge.label, edge);
        if (!isFree(here, true)) {
            bool bPlaced = false;
            // The first pass wants a place clear of nodes and earlier labels. The second puts up
            // with covering a label but not a node. If both fail the label stays where Graphviz
            // put it.
            for (int nPass = 0; nPass < 2 && !bPlaced; ++nPass) {
                for (double t : kPlaces) {
                    const GraphPoint point = PointOnCurve(edge.curve, t);
                    if (isFree(LabelBox(point, edge), nPass == 0)) {
                        edge.label = point;
                        bPlaced = true;
                        break;
                    }
                }
            }
        }
        // Added whether or not the label moved, so later edges keep clear of it. Edges early in
        // the list thus get first choice.
        boxes.push_back(LabelBox(edge.label, edge));
    }
}

// The geometry of a laid-out graph, bounded by what is drawn (edge labels
// included, which sfdp leaves outside its bounding box) and a margin.
void ReadDrawing(const std::vector<Agnode_t*>& nodes, const std::vector<Agedge_t*>& edges,
                 GraphDrawing* pDrawing)
{
    // Inverted limits: the first extend replaces them, and if nothing is drawn dLeft stays above
    // dRight, which is tested further down.
    double dLeft = 1e300, dTop = 1e300, dRight = -1e300, dBottom = -1e300;
    auto extend = [&](double dX, double dY, double dHalfW, double dHalfH) {
        dLeft = std::min(dLeft, dX - dHalfW);
        dRight = std::max(dRight, dX + dHalfW);
        dTop = std::min(dTop, dY - dHalfH);
        dBottom = std::max(dBottom, dY + dHalfH);
    };
    // Graphviz's y grows upwards; flipped here, moved to the origin below.
    pDrawing->nodes.resize(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
        DrawnNode& node = pDrawing->nodes[i];
        node.centre = {ND_coord(nodes[i]).x, -ND_coord(nodes[i]).y};
        // Graphviz keeps node sizes in inches but coordinates in points, 72 to the inch: a width
        // of 1.5 becomes 108.
        node.dWidth = ND_width(nodes[i]) * 72.0;
        node.dHeight = ND_height(nodes[i]) * 72.0;
        if (const textlabel_t* pLabel = ND_label(nodes[i]))
            node.dLabelWidth = pLabel->dimen.x;
        extend(node.centre.dX, node.centre.dY, node.dWidth / 2, node.dHeight / 2);
    }
    pDrawing->edges.resize(edges.size());
    for (size_t i = 0; i < edges.size(); ++i) {
        Agedge_t* pEdge = edges[i];
        DrawnEdge& edge = pDrawing->edges[i];
        // Null for an edge MakeGraph left out. Its DrawnEdge keeps its defaults, so the drawing's
        // edges still match listEdges by index.
        const splines* pSplines = pEdge ? ED_spl(pEdge) : nullptr;
        if (!pSplines || pSplines->size < 1 || pSplines->list[0].size < 4)
            continue;
        const bezier& curve = pSplines->list[0];
        // Rounds down to whole Bézier pieces, 3k + 1 points, as PointOnCurve expects: 7 stays 7,
        // and 8 would become 7.
        const int nPoints = 1 + (curve.size - 1) / 3 * 3;
        for (int p = 0; p < nPoints; ++p) {
            edge.curve.push_back({curve.list[p].x, -curve.list[p].y});
            extend(curve.list[p].x, -curve.list[p].y, 0, 0);
        }
        // With an end arrow the curve stops at the base of the arrowhead, and ep is its tip, so
        // the tip has to widen the bounds separately.
        if (curve.eflag) {
            edge.bArrow = true;
            edge.tip = {curve.ep.x, -curve.ep.y};
            extend(edge.tip.dX, edge.tip.dY, 0, 0);
        }
        // set tells whether the layout gave the label a position; until then pos means nothing.
        if (const textlabel_t* pLabel = ED_label(pEdge); pLabel && pLabel->set) {
            edge.bLabel = true;
            edge.label = {pLabel->pos.x, -pLabel->pos.y};
            edge.dLabelWidth = pLabel->dimen.x;
            edge.dLabelHeight = pLabel->dimen.y;
        }
    }
    // Labels have to reach their final places before the loop below counts them into the bounds.
    PlaceLabelsClear(pDrawing);
    for (const DrawnEdge& edge : pDrawing->edges) {
        if (edge.bLabel)
            extend(edge.label.dX, edge.label.dY, edge.dLabelWidth / 2, edge.dLabelHeight / 2);
    }
    // With nothing drawn the bounds shrink to a point, and the drawing is just its margins, 28.8
    // by 28.8.
    if (dLeft > dRight) {
        dLeft = dTop = 0;
        dRight = dBottom = 0;
    }
    const double dPad = 14.4;  // as the pictures' pad of 0.2 inch
    // Subtracting this puts the leftmost ink at the margin: with dLeft = 50 the shift is 35.6, and
    // a point at 50 lands on 14.4.
    const double dX0 = dLeft - dPad;
    const double dY0 = dTop - dPad;
    auto move = [&](GraphPoint& point) {
        point.dX -= dX0;
        point.dY -= dY0;
    };
    for (DrawnNode& node : pDrawing->nodes) move(node.centre);
    for (DrawnEdge& edge : pDrawing->edges) {
        for (GraphPoint& point : edge.curve) move(point);
        // Moved even for an edge without arrow or label; bArrow and bLabel say whether the values
        // count.
        move(edge.tip);
        move(edge.label);
    }
    pDrawing->dWidth = dRight - dLeft + 2 * dPad;
    pDrawing->dHeight = dBottom - dTop + 2 * dPad;
}

// Lays out (unless DOT is asked for) and gives either the picture in the
// format or, with pDrawing, the geometry.
bool RunGraphviz(const StateGraph& graph, const GraphStyle& style, GraphFormat format, std::string* pOut,
                 GraphDrawing* pDrawing, std::string* pError)
{
    if (pOut)
        pOut->clear();
    // Settling the font here, before the Graphviz lock, keeps the two locks from nesting.
    // MakeGraph then finds a name already set, and the drawing reports the same font that was
    // measured.
    GraphStyle resolved = style;
    if (resolved.strFontName.empty())
        resolved.strFontName = ResolveGraphFont(nullptr);

    std::lock_guard<std::mutex> guard(GraphvizLock());
    // Otherwise a failure here could show messages left by an earlier run.
    g_strGraphvizErrors.clear();
    GVC_t* pContext = GetContext();
    // Fills in the error text, with Graphviz's own messages after it when there are some. It
    // returns false so that callers can return it or assign it to bDone directly.
    auto fail = [&](const char* pszWhat) {
        if (pError) {
            *pError = pszWhat;
            if (!g_strGraphvizErrors.empty()) {
                std::string detail = g_strGraphvizErrors;
                while (!detail.empty() && std::isspace(static_cast<unsigned char>(detail.back())))
                    detail.pop_back();
                *pError += TR("：") + CleanGraphText(detail, 400);
            }
        }
        return false;
    };
    if (!pContext)
        return fail(TR("无法启动 Graphviz"));

    // Memory and id handling are cgraph's defaults; the third entry makes agwrite append to a
    // string instead of a file.
    Agdisc_t disc = {&AgMemDisc, &AgIdDisc, &g_stringIo};
    std::vector<Agnode_t*> nodes;
    std::vector<Agedge_t*> edges;
    Agraph_t* pGraph = MakeGraph(graph, resolved, &disc, &nodes, &edges, pDrawing != nullptr);
    if (!pGraph)
        return fail(TR("无法建立流程图"));

    bool bDone = true;
    // DOT is written without a layout, so the text carries no computed positions. A drawing
    // request takes precedence over the format.
    if (!pDrawing && format == GRAPH_DOT) {
        if (agwrite(pGraph, pOut) != 0)
            bDone = fail(TR("无法写出流程图"));
    } else if (gvLayout(pContext, pGraph, ChooseLayoutEngine(graph)) != 0) {
        bDone = fail(TR("流程图布局失败"));
    } else if (pDrawing) {
        // Must come before gvFreeLayout, which releases the positions, splines and labels
        // ReadDrawing looks at.
        ReadDrawing(nodes, edges, pDrawing);
        pDrawing->strFontName = resolved.strFontName;
        gvFreeLayout(pContext, pGraph);
    } else {
        char* pData = nullptr;
        unsigned int nLength = 0;
        const char* pszFormat = format == GRAPH_PNG ? "png" : "svg";
        // The result is copied by length, as a PNG contains zero bytes, and before
        // gvFreeRenderData releases the buffer.
        if (gvRenderData(pContext, pGraph, pszFormat, &pData, &nLength) != 0 || !pData)
            bDone = fail(format == GRAPH_PNG ? TR("无法生成 PNG 图片") : TR("无法生成 SVG 图片"));
        else
            pOut->assign(pData, nLength);
        if (pData)
            gvFreeRenderData(pData);
        gvFreeLayout(pContext, pGraph);
    }
    // From here on the pointers in nodes and edges are dead.
    agclose(pGraph);
    // A failed agwrite may have appended part of the text already; the caller gets an empty string
    // instead.
    if (!bDone && pOut)
        pOut->clear();
    return bDone;
}

}  // namespace

// pOut must not be null: both the DOT and the picture branch write through it.
bool RenderStateGraph(const StateGraph& graph, const GraphStyle& style, GraphFormat format, std::string* pOut,
                      std::string* pError)
{
    return RunGraphviz(graph, style, format, pOut, nullptr, pError);
}

bool LayOutStateGraph(const StateGraph& graph, const GraphStyle& style, GraphDrawing* pDrawing,
                      std::string* pError)
{
    *pDrawing = GraphDrawing();
    pDrawing->dFontSize = style.dFontSize >= 1 && style.dFontSize <= 100 ? style.dFontSize : 10.0;
    // The format is ignored because a drawing is asked for, and pOut may be null for the same
    // reason.
    const bool bOk = RunGraphviz(graph, style, GRAPH_SVG, nullptr, pDrawing, pError);
    if (!bOk)
        *pDrawing = GraphDrawing();
    return bOk;
}

const char* ChooseLayoutEngine(const StateGraph& graph)
{
    // A graph with exactly kRankedLayoutMaxEdges edges still gets dot. MakeGraph and RunGraphviz
    // both ask here, so the engine named in the DOT text is the one a layout would use.
    return graph.listEdges.size() <= kRankedLayoutMaxEdges ? "dot" : "sfdp";
}

bool GraphFormatFromPath(const std::string& path, GraphFormat* pFormat)
{
    // Searching for the slash as well keeps a dot in a folder name from counting: "/a.b/graph"
    // stops at the slash and has no extension. When the answer is false, *pFormat is left as it
    // was.
    const size_t nDot = path.find_last_of("./");
    if (nDot == std::string::npos || path[nDot] != '.')
        return false;
    std::string ext = path.substr(nDot + 1);
    // Going through unsigned char matters because tolower is undefined for negative values, which
    // bytes of a non-ASCII name can be.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == "dot" || ext == "gv")
        *pFormat = GRAPH_DOT;
    else if (ext == "svg")
        *pFormat = GRAPH_SVG;
    else if (ext == "png")
        *pFormat = GRAPH_PNG;
    else
        return false;
    return true;
}
