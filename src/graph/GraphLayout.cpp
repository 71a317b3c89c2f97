#include "graph/GraphLayout.h"

#include <fontconfig/fontconfig.h>
#include <graphviz/cgraph.h>
#include <graphviz/gvc.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "graph/StateGraph.h"

namespace {

// Graphviz's own messages while the lock is held, for the error text.
std::string g_strGraphvizErrors;

int CollectGraphvizError(char* pszMessage)
{
    if (pszMessage && g_strGraphvizErrors.size() < 4096)
        g_strGraphvizErrors += pszMessage;
    return 0;
}

// One context for the whole run: making one loads every plugin again.
GVC_t* GetContext()
{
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
    static_cast<std::string*>(pChannel)->append(pszText);
    return 0;
}
int FlushNothing(void*) { return 0; }
int ReadNothing(void*, char*, int) { return 0; }

Agiodisc_t g_stringIo = {ReadNothing, WriteToString, FlushNothing};

// cgraph takes char* for texts it only reads.
char* Text(const char* psz) { return const_cast<char*>(psz); }

void Set(void* pObject, const char* pszName, const std::string& value)
{
    agsafeset(pObject, Text(pszName), Text(value.c_str()), Text(""));
}

// Label text in Graphviz's escString form: a backslash stands for itself,
// lines end in \n (centred) or \l (left-aligned).
std::string EscapeLabel(const std::string& text, bool bLeftAligned)
{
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

constexpr const char* kGrey = "#A0A0A0";

void StyleNode(Agnode_t* pNode, const GraphNode& node)
{
    Set(pNode, "id", node.strName);
    const bool bLeft = node.nKind == GNODE_PROCEDURE;
    Set(pNode, "label", EscapeLabel(node.strLabel, bLeft));
    const char* pszShape = "box";
    const char* pszStyle = "rounded,filled";
    const char* pszFill = "#E8F0FE";
    const char* pszColor = "#3C6EB4";
    const char* pszFontColor = "black";
    switch (node.nKind) {
    case GNODE_START:
        pszShape = "circle";
        pszStyle = "filled";
        pszFill = "#404040";
        pszColor = "#404040";
        pszFontColor = "white";
        break;
    case GNODE_GLOBAL:
        pszShape = "ellipse";
        pszFill = "#E3F4E1";
        pszColor = "#3C8C3C";
        break;
    case GNODE_PROCEDURE: break;
    case GNODE_FUNCTION:
        pszShape = "diamond";
        pszStyle = "filled";
        pszFill = "#FFF4D6";
        pszColor = "#B8860B";
        break;
    case GNODE_MISSING:
        pszStyle = "dashed";
        pszFill = "white";
        pszColor = "#C62828";
        pszFontColor = "#C62828";
        break;
    }
    if (node.bGreyed) {
        pszFill = "#F2F2F2";
        pszColor = kGrey;
        pszFontColor = kGrey;
    }
    Set(pNode, "shape", pszShape);
    Set(pNode, "style", pszStyle);
    Set(pNode, "fillcolor", pszFill);
    Set(pNode, "color", pszColor);
    Set(pNode, "fontcolor", pszFontColor);
}

void StyleEdge(Agedge_t* pEdge, const GraphEdge& edge, size_t nIndex)
{
    Set(pEdge, "id", "e" + std::to_string(nIndex));
    const char* pszColor = "#404040";
    const char* pszStyle = "solid";
    switch (edge.nKind) {
    case GEDGE_START: break;
    case GEDGE_TRUE: pszColor = "#2E7D32"; break;
    case GEDGE_FALSE: pszColor = "#C62828"; break;
    case GEDGE_CALL:
        pszColor = "#1F4E9A";
        pszStyle = "dashed";
        break;
    case GEDGE_GOTO: pszColor = "#1F4E9A"; break;
    }
    if (edge.bGreyed)
        pszColor = kGrey;
    Set(pEdge, "style", pszStyle);
    Set(pEdge, "color", pszColor);
    Set(pEdge, "fontcolor", edge.bGreyed ? kGrey : pszColor);
    if (!edge.strLabel.empty())
        Set(pEdge, "label", EscapeLabel(edge.strLabel, false));
}

Agraph_t* MakeGraph(const StateGraph& graph, const GraphStyle& style, Agdisc_t* pDisc)
{
    Agraph_t* pGraph = agopen(Text("tavrin"), Agdirected, pDisc);
    if (!pGraph)
        return nullptr;
    const std::string strFont = style.strFontName.empty() ? ResolveGraphFont(nullptr) : style.strFontName;
    char szSize[32];
    std::snprintf(szSize, sizeof szSize, "%g",
                  style.dFontSize >= 1 && style.dFontSize <= 100 ? style.dFontSize : 10.0);
    const std::string strSize = szSize;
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
        Agnode_t* pNode = agnode(pGraph, Text(node.strName.c_str()), 1);
        StyleNode(pNode, node);
        nodes.push_back(pNode);
    }
    for (size_t i = 0; i < graph.listEdges.size(); ++i) {
        const GraphEdge& edge = graph.listEdges[i];
        if (edge.nFrom >= nodes.size() || edge.nTo >= nodes.size())
            continue;
        Agedge_t* pEdge = agedge(pGraph, nodes[edge.nFrom], nodes[edge.nTo], nullptr, 1);
        StyleEdge(pEdge, edge, i);
    }
    return pGraph;
}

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

std::mutex& GraphvizLock()
{
    static std::mutex lock;
    return lock;
}

std::string ResolveGraphFont(const char* pszPreferred)
{
    std::vector<std::string> candidates;
    if (pszPreferred && *pszPreferred)
        candidates.emplace_back(pszPreferred);
    for (const char* psz :
         {"SimSun", "宋体", "NSimSun", "WenQuanYi Micro Hei", "Noto Sans CJK SC", "Noto Serif CJK SC",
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

bool RenderStateGraph(const StateGraph& graph, const GraphStyle& style, GraphFormat format, std::string* pOut,
                      std::string* pError)
{
    pOut->clear();
    GraphStyle resolved = style;
    if (resolved.strFontName.empty())
        resolved.strFontName = ResolveGraphFont(nullptr);

    std::lock_guard<std::mutex> guard(GraphvizLock());
    g_strGraphvizErrors.clear();
    GVC_t* pContext = GetContext();
    auto fail = [&](const char* pszWhat) {
        if (pError) {
            *pError = pszWhat;
            if (!g_strGraphvizErrors.empty()) {
                std::string detail = g_strGraphvizErrors;
                while (!detail.empty() && std::isspace(static_cast<unsigned char>(detail.back())))
                    detail.pop_back();
                *pError += "：" + CleanGraphText(detail, 400);
            }
        }
        return false;
    };
    if (!pContext)
        return fail("无法启动 Graphviz");

    Agdisc_t disc = {&AgMemDisc, &AgIdDisc, &g_stringIo};
    Agraph_t* pGraph = MakeGraph(graph, resolved, &disc);
    if (!pGraph)
        return fail("无法建立流程图");

    bool bDone = true;
    if (format == GRAPH_DOT) {
        if (agwrite(pGraph, pOut) != 0)
            bDone = fail("无法写出流程图");
    } else if (gvLayout(pContext, pGraph, ChooseLayoutEngine(graph)) != 0) {
        bDone = fail("流程图布局失败");
    } else {
        char* pData = nullptr;
        unsigned int nLength = 0;
        const char* pszFormat = format == GRAPH_PNG ? "png" : "svg";
        if (gvRenderData(pContext, pGraph, pszFormat, &pData, &nLength) != 0 || !pData)
            bDone = fail(format == GRAPH_PNG ? "无法生成 PNG 图片" : "无法生成 SVG 图片");
        else
            pOut->assign(pData, nLength);
        if (pData)
            gvFreeRenderData(pData);
        gvFreeLayout(pContext, pGraph);
    }
    agclose(pGraph);
    if (!bDone)
        pOut->clear();
    return bDone;
}

const char* ChooseLayoutEngine(const StateGraph& graph)
{
    return graph.listEdges.size() <= kRankedLayoutMaxEdges ? "dot" : "sfdp";
}

bool GraphFormatFromPath(const std::string& path, GraphFormat* pFormat)
{
    const size_t nDot = path.find_last_of("./");
    if (nDot == std::string::npos || path[nDot] != '.')
        return false;
    std::string ext = path.substr(nDot + 1);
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
