/*
 * Turns rendered diagrams into plain structures that tests can compare. ReadDot copies node, edge
 * and graph attributes out of cgraph while it holds the Graphviz lock, and LabelLines then splits
 * a label taken from them. ReadSvg collects node ids, texts and font families in document order.
 * Neither reader raises a test failure itself: bParsed and bWellFormed tell whether the rest can
 * be relied on, so callers check them first.
 */
#pragma once

// Reading a written diagram back: the DOT text through cgraph, the SVG
// through an XML reader, so that the tests look at the graph, not at text.

#include <gtest/gtest.h>

#include <graphviz/cgraph.h>

#include <QByteArray>
#include <QXmlStreamReader>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "graph/GraphLayout.h"

namespace tavrin_test {

using Attributes = std::map<std::string, std::string>;

struct DotEdge {
    std::string strFrom;
    std::string strTo;
    Attributes attrs;
};

struct DotGraph {
    bool bParsed = false;
    Attributes graphAttrs;
    std::map<std::string, Attributes> nodes;
    std::vector<DotEdge> edges;

    // Direction counts, and parallel arrows are all returned, so a test can tell one merged arrow
    // from several.
    std::vector<DotEdge> EdgesBetween(const std::string& from, const std::string& to) const
    {
        std::vector<DotEdge> found;
        for (const DotEdge& e : edges) {
            if (e.strFrom == from && e.strTo == to)
                found.push_back(e);
        }
        return found;
    }
};

// Walks the attributes declared for this kind of object. Empty values are left out, so an
// attribute that is declared but blank looks the same as one that is absent. The caller must hold
// the Graphviz lock.
inline Attributes ReadAttributes(Agraph_t* g, void* obj, int kind)
{
    Attributes attrs;
    for (Agsym_t* sym = agnxtattr(g, kind, nullptr); sym; sym = agnxtattr(g, kind, sym)) {
        const char* value = agxget(obj, sym);
        if (value && *value)
            attrs[sym->name] = value;
    }
    return attrs;
}

inline DotGraph ReadDot(const std::string& text)
{
    // Held until the graph is closed. The mutex is not recursive, so a caller must not hold it
    // already.
    std::lock_guard<std::mutex> guard(GraphvizLock());
    DotGraph graph;
    Agraph_t* g = agmemread(text.c_str());
    if (!g)
        return graph;
    graph.bParsed = true;
    graph.graphAttrs = ReadAttributes(g, g, AGRAPH);
    for (Agnode_t* n = agfstnode(g); n; n = agnxtnode(g, n))
        graph.nodes[agnameof(n)] = ReadAttributes(g, n, AGNODE);
    // Taking only the outgoing edges of each node lists every edge once, at its tail.
    for (Agnode_t* n = agfstnode(g); n; n = agnxtnode(g, n)) {
        for (Agedge_t* e = agfstout(g, n); e; e = agnxtout(g, e))
            graph.edges.push_back({agnameof(agtail(e)), agnameof(aghead(e)), ReadAttributes(g, e, AGEDGE)});
    }
    // This frees the names and values cgraph owns; the result holds its own string copies by now.
    agclose(g);
    return graph;
}

// A label's lines, its escapes undone (\n, \l, \r end a line; \\ is a backslash).
inline std::vector<std::string> LabelLines(const std::string& label)
{
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < label.size(); ++i) {
        if (label[i] == '\\' && i + 1 < label.size()) {
            const char c = label[++i];
            if (c == 'n' || c == 'l' || c == 'r')
                lines.emplace_back();
            else
                lines.back() += c;
        } else {
            lines.back() += label[i];
        }
    }
    // A closing \l ends the last line and opens an empty one: "a\lb\l" gives a and b. An empty
    // label still gives one empty line.
    if (lines.size() > 1 && lines.back().empty())
        lines.pop_back();
    return lines;
}

// What an SVG shows: its well-formedness, the ids of the drawn nodes and
// every text element's content.
struct SvgContent {
    bool bWellFormed = false;
    std::string strError;
    std::vector<std::string> nodeIds;
    std::vector<std::string> texts;
    std::vector<std::string> fontFamilies;
};

inline SvgContent ReadSvg(const std::string& svg)
{
    SvgContent content;
    QXmlStreamReader reader(QByteArray(svg.data(), static_cast<int>(svg.size())));
    bool bSawSvg = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        const auto attrs = reader.attributes();
        if (reader.name() == QStringLiteral("svg"))
            bSawSvg = true;
        if (reader.name() == QStringLiteral("g") && attrs.value("class") == QStringLiteral("node"))
            content.nodeIds.push_back(attrs.value("id").toString().toStdString());
        if (reader.name() == QStringLiteral("text")) {
            content.fontFamilies.push_back(attrs.value("font-family").toString().toStdString());
            // This moves the reader on to the closing tag. A child element inside the text raises
            // a reader error, which ends up in bWellFormed.
            content.texts.push_back(reader.readElementText().toStdString());
        }
    }
    // XML without an svg element does not pass, even when it parses.
    content.bWellFormed = bSawSvg && !reader.hasError();
    content.strError = reader.errorString().toStdString();
    return content;
}

inline bool Contains(const std::vector<std::string>& list, const std::string& item)
{
    for (const auto& s : list) {
        if (s == item)
            return true;
    }
    return false;
}

}  // namespace tavrin_test
