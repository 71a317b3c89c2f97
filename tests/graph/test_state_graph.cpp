// The state diagram: what it shows for a program, read back from the DOT
// and SVG that Graphviz writes.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "../translate/translate_test_support.h"
#include "analysis/ProgramCheck.h"
#include "files/FileIO.h"
#include "files/ProgramFile.h"
#include "files/RegisterFile.h"
#include "graph/GraphLayout.h"
#include "graph/StateGraph.h"
#include "graph_test_support.h"

using namespace tavrin_test;

namespace {

// Compared as exact text, so the case of the hex digits matters too.
const char* const kGrey = "#A0A0A0";

// A failed rendering is reported but does not stop the test; the caller then gets whatever text
// was written, possibly none.
std::string Render(const CProgramStore& store, const CRegisterTable* pTable, GraphFormat format)
{
    std::string out;
    std::string error;
    EXPECT_TRUE(RenderStateGraph(BuildStateGraph(store, pTable), GraphStyle(), format, &out, &error))
        << error;
    return out;
}

// Draws the program as DOT and parses it again, so the tests see what cgraph reads and not the
// in-memory StateGraph.
DotGraph Dot(const CProgramStore& store, const CRegisterTable* pTable = nullptr)
{
    DotGraph graph = ReadDot(Render(store, pTable, GRAPH_DOT));
    EXPECT_TRUE(graph.bParsed);
    return graph;
}

// A missing label gives an empty text. ReadAttributes drops empty values, so "no label" and "empty
// label" compare equal here.
std::string Label(const Attributes& attrs)
{
    auto it = attrs.find("label");
    return it == attrs.end() ? std::string() : it->second;
}

// The one arrow between two nodes (a failure when there is not exactly one).
DotEdge OnlyEdge(const DotGraph& graph, const std::string& from, const std::string& to)
{
    // With no arrow found, the empty edge returned below lets Label give an empty text instead of
    // front() being called on an empty list.
    const auto edges = graph.EdgesBetween(from, to);
    EXPECT_EQ(1u, edges.size()) << from << " -> " << to;
    return edges.empty() ? DotEdge() : edges.front();
}

// Looks at the line colour only; an object without a color attribute counts as not greyed.
bool IsGreyed(const Attributes& attrs)
{
    auto it = attrs.find("color");
    return it != attrs.end() && it->second == kGrey;
}

TEST(StateGraphExample, DotHasEveryNodeAndArrowOfTheProgram)
{
    std::vector<uint8_t> bytes;
    std::string reason;
    const std::string dir = std::string(TAVRIN_SOURCE_DIR) + "/examples/";
    ASSERT_TRUE(ReadFileBytes(dir + "demo.prg", bytes, &reason)) << reason;
    CProgramStore store;
    ASSERT_EQ(PRG_LOADED, ReadProgramFile(bytes, store));
    CRegisterTable table;
    // The labels expected below carry register comments, so the test stops here when the table
    // gives no values.
    ASSERT_GT(ReadRegisterFile(dir + "registers.ini", table).nValues, 0);

    const DotGraph graph = Dot(store, &table);
    std::vector<std::string> names;
    for (const auto& node : graph.nodes) names.push_back(node.first);
    // The map sorts by name, so this order is alphabetical and says nothing about the order of
    // drawing.
    EXPECT_EQ((std::vector<std::string>{"f130", "global", "p0", "p1", "p2", "p3", "start"}), names);

    EXPECT_EQ((std::vector<std::string>{"过程 0（单次执行）", "REG[U16,0x0010 运行模式]＝1;"}),
              LabelLines(Label(graph.nodes.at("p0"))));
    EXPECT_EQ((std::vector<std::string>{"过程 3（常态执行）", "CALL 130;"}),
              LabelLines(Label(graph.nodes.at("p3"))));
    EXPECT_EQ("函数 130", Label(graph.nodes.at("f130")));
    EXPECT_EQ("全局", Label(graph.nodes.at("global")));
    EXPECT_EQ("开始", Label(graph.nodes.at("start")));

    // One start arrow, three condition arrows and one call. With the five looked up one by one
    // below, the count shows that there is no further arrow.
    EXPECT_EQ(5u, graph.edges.size());
    OnlyEdge(graph, "start", "p0");
    EXPECT_EQ("129: REG[U16,0x0010 运行模式]＝0", Label(OnlyEdge(graph, "global", "p1").attrs));
    EXPECT_EQ("128: REG[S32,0x0100 目标位置]≥20000l", Label(OnlyEdge(graph, "p1", "p2").attrs));
    EXPECT_EQ("130: REG[U16,0x0020]≠0", Label(OnlyEdge(graph, "f130", "p1").attrs));
    const DotEdge call = OnlyEdge(graph, "p3", "f130");
    EXPECT_EQ("dashed", call.attrs.at("style"));
    for (const DotEdge& edge : graph.edges)
        EXPECT_FALSE(IsGreyed(edge.attrs)) << edge.strFrom << " -> " << edge.strTo;
}

// Small programs, each showing one rule of the diagram.
struct ArrowCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* pszName;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*build)(CProgramStore&);
    const char* pszFrom;
    const char* pszTo;
    const char* pszLabel;  // null: no label
    // Null selects the check for two parallel arrows, in which pszLabel and bGreyed are not used.
    const char* pszStyle;
    bool bGreyed;
};

// Also run by the test that compares greying with the program checks, so a case added here is
// covered there too. A node named x and a number stands for an ID that leads to no usable item.
const ArrowCase kArrowCases[] = {
    {"FalseTargetIsLabelledNo",
     [](CProgramStore& s) {
         AddProcedure(s, 1, EXEC_COND_CONTINUOUS, {});
         AddProcedure(s, 2, EXEC_COND_ONCE, {});
         // The two IDs before the tokens are the targets for TRUE and for FALSE. Only the second
         // is set here, so the single arrow is labelled 否 and not with the condition's text.
         AddCondition(s, 128, 1, TARGET_NONE, 2, {T(TK_REG_U16, 5), T(TK_GT), T(TK_U16, 3)});
     },
     "p1", "p2", "否", "solid", false},
    {"GotoIsSolid",
     [](CProgramStore& s) {
         // The outer braces hold the statements, the inner ones the tokens of one statement.
         AddProcedure(s, 1, EXEC_COND_ONCE, {{T(TK_GOTO, 2)}});
         AddProcedure(s, 2, EXEC_COND_ONCE, {});
     },
     "p1", "p2", nullptr, "solid", false},
    {"CallOfAProcedureIsDashed",
     [](CProgramStore& s) {
         AddProcedure(s, 1, EXEC_ALWAYS, {{T(TK_CALL, 2)}});
         AddProcedure(s, 2, EXEC_COND_ONCE, {});
     },
     "p1", "p2", nullptr, "dashed", false},
    {"RepeatedCallsAreOneArrow",
     [](CProgramStore& s) {
         // Three equal calls must merge: the test demands exactly one arrow from p1 to p2, and ×3
         // keeps the count.
         AddProcedure(s, 1, EXEC_ALWAYS, {{T(TK_CALL, 2)}, {T(TK_CALL, 2)}, {T(TK_CALL, 2)}});
         AddProcedure(s, 2, EXEC_COND_ONCE, {});
     },
     "p1", "p2", "×3", "dashed", false},
    {"ConditionOnAnAlwaysProcedureIsNeverEvaluated",
     [](CProgramStore& s) {
         AddProcedure(s, 1, EXEC_ALWAYS, {});
         AddProcedure(s, 2, EXEC_COND_ONCE, {});
         AddCondition(s, 128, 1, 2, TARGET_NONE, {T(TK_REG_U16, 5), T(TK_GT), T(TK_U16, 3)});
     },
     "p1", "p2", "128: REG[U16,0x0005]＞3", "solid", true},
    {"ConditionOnAMissingProcedureStartsAtAMissingNode",
     [](CProgramStore& s) {
         AddProcedure(s, 2, EXEC_COND_ONCE, {});
         // Source 9 has no procedure, so the condition cannot be reached and its arrow is grey. A
         // missing target alone, as in the next case, does not grey the arrow.
         AddCondition(s, 128, 9, 2, TARGET_NONE, {T(TK_REG_U16, 5), T(TK_GT), T(TK_U16, 3)});
     },
     "x9", "p2", "128: REG[U16,0x0005]＞3", "solid", true},
    {"TargetWithoutProcedureIsAMissingNode",
     [](CProgramStore& s) {
         AddCondition(s, 128, SOURCE_GLOBAL, 7, TARGET_NONE, {T(TK_REG_U16, 5), T(TK_GT), T(TK_U16, 3)});
     },
     "global", "x7", "128: REG[U16,0x0005]＞3", "solid", false},
    {"CallOfAMissingItem", [](CProgramStore& s) { AddProcedure(s, 1, EXEC_ALWAYS, {{T(TK_CALL, 9)}}); }, "p1",
     "x9", nullptr, "dashed", false},
    {"GotoOfAConditionThatIsNotAFunction",
     [](CProgramStore& s) {
         AddProcedure(s, 1, EXEC_COND_ONCE, {{T(TK_GOTO, 128)}});
         // Item 128 exists, but its source is procedure 1 and not SOURCE_FUNCTION, so the goto
         // ends at x128. The condition's own arrow runs from p1 to p1 and is not counted between
         // these two nodes.
         AddCondition(s, 128, 1, 1, TARGET_NONE, {T(TK_REG_U16, 5), T(TK_GT), T(TK_U16, 3)});
     },
     "p1", "x128", nullptr, "solid", false},
    {"FunctionNothingCallsIsNeverEvaluated",
     [](CProgramStore& s) {
         AddProcedure(s, 1, EXEC_COND_ONCE, {});
         AddCondition(s, 130, SOURCE_FUNCTION, 1, TARGET_NONE, {T(TK_REG_U16, 5), T(TK_GT), T(TK_U16, 3)});
     },
     "f130", "p1", "130: REG[U16,0x0005]＞3", "solid", true},
    {"FunctionCalledByAGoto",
     [](CProgramStore& s) {
         AddProcedure(s, 1, EXEC_COND_ONCE, {{T(TK_GOTO, 130)}});
         // A goto counts as a call for the function, so f130 must not be grey.
         AddCondition(s, 130, SOURCE_FUNCTION, 1, 1, {T(TK_REG_U16, 5), T(TK_GT), T(TK_U16, 3)});
     },
     "f130", "p1", nullptr, nullptr, false},  // TRUE and FALSE both to p1: checked below
};

class StateGraphArrows : public ::testing::TestWithParam<ArrowCase> {};

TEST_P(StateGraphArrows, ArrowIsDrawnAsTheRuleSays)
{
    const ArrowCase& c = GetParam();
    CProgramStore store;
    c.build(store);
    const DotGraph graph = Dot(store);
    // The nodes are checked first, so a missing node is reported by name instead of as a wrong
    // number of arrows.
    ASSERT_TRUE(graph.nodes.count(c.pszFrom)) << c.pszFrom;
    ASSERT_TRUE(graph.nodes.count(c.pszTo)) << c.pszTo;
    const auto edges = graph.EdgesBetween(c.pszFrom, c.pszTo);
    if (!c.pszStyle) {
        // TRUE and FALSE to the same procedure: two arrows, one labelled 否.
        ASSERT_EQ(2u, edges.size());
        // The order of the two arrows is left open: whichever is not labelled 否 must carry the
        // condition's text.
        EXPECT_EQ("130: REG[U16,0x0005]＞3",
                  Label(edges[0].attrs) == "否" ? Label(edges[1].attrs) : Label(edges[0].attrs));
        EXPECT_TRUE(Label(edges[0].attrs) == "否" || Label(edges[1].attrs) == "否");
        EXPECT_FALSE(IsGreyed(graph.nodes.at(c.pszFrom)));
        return;
    }
    ASSERT_EQ(1u, edges.size());
    const DotEdge& edge = edges.front();
    // A null label in the table matches the empty text Label gives for an arrow without one.
    EXPECT_EQ(c.pszLabel ? c.pszLabel : "", Label(edge.attrs));
    EXPECT_EQ(c.pszStyle, edge.attrs.at("style"));
    EXPECT_EQ(c.bGreyed, IsGreyed(edge.attrs));
}

INSTANTIATE_TEST_SUITE_P(Rules, StateGraphArrows, ::testing::ValuesIn(kArrowCases),
                         [](const auto& info) { return std::string(info.param.pszName); });

TEST(StateGraphNodes, MissingTargetsSayWhy)
{
    CProgramStore store;
    AddProcedure(store, 1, EXEC_ALWAYS, {{T(TK_CALL, 9)}, {T(TK_GOTO, 128)}});
    AddCondition(store, 128, 1, 1, TARGET_NONE, {T(TK_REG_U16, 5), T(TK_GT), T(TK_U16, 3)});
    const DotGraph graph = Dot(store);
    // The second line tells the two reasons apart: no item has ID 9, while 128 is a condition that
    // cannot be called.
    EXPECT_EQ((std::vector<std::string>{"9", "不存在"}), LabelLines(Label(graph.nodes.at("x9"))));
    EXPECT_EQ((std::vector<std::string>{"128", "不是函数条件"}), LabelLines(Label(graph.nodes.at("x128"))));
    EXPECT_FALSE(graph.nodes.count("start"));   // no once procedure
    EXPECT_FALSE(graph.nodes.count("global"));  // no global condition
}

TEST(StateGraphNodes, TargetsOutsideTheProcedureRangeDrawNoArrow)
{
    CProgramStore store;
    AddProcedure(store, 1, EXEC_COND_ONCE, {});
    // Targets 127 and 200 get neither an arrow nor a node for a missing item, unlike target 7 in
    // the arrow table, which is drawn as x7. Only p1 is left.
    AddCondition(store, 128, 1, 127, TARGET_NONE, {T(TK_REG_U16, 5), T(TK_GT), T(TK_U16, 3)});
    AddCondition(store, 129, 1, TARGET_NONE, 200, {T(TK_REG_U16, 5), T(TK_GT), T(TK_U16, 3)});
    const DotGraph graph = Dot(store);
    EXPECT_TRUE(graph.edges.empty());
    EXPECT_EQ(1u, graph.nodes.size());
}

TEST(StateGraphNodes, LongProceduresShowTheirFirstStatementsCut)
{
    CProgramStore store;
    std::vector<std::vector<Token>> statements;
    // Thirty more additions make this statement far longer than one label line may be.
    std::vector<Token> longOne = {T(TK_REG_U16, 0x10), T(TK_EQ), T(TK_U16, 1)};
    for (int i = 0; i < 30; ++i) {
        longOne.push_back(T(TK_ADD));
        longOne.push_back(T(TK_REG_U16, 0x10));
    }
    statements.push_back(longOne);
    // With the long statement these five make six, the number in the closing line.
    for (int i = 0; i < 5; ++i)
        statements.push_back({T(TK_REG_U16, 0x11), T(TK_EQ), T(TK_U16, static_cast<uint32_t>(i))});
    AddProcedure(store, 4, EXEC_COND_ONCE, statements);
    CRegisterTable table;
    AddRegister(table, 0x10, 2, "SPEED", "速度给定值");

    const auto lines = LabelLines(Label(Dot(store, &table).nodes.at("p4")));
    // The title, the statements shown, and the line that gives the total.
    ASSERT_EQ(1 + kGraphStatementLines + 1, lines.size());
    EXPECT_EQ("过程 4（条件单次）", lines[0]);
    // The limit counts bytes, not characters: in UTF-8 each Chinese character takes three, and so
    // does the closing mark.
    EXPECT_LE(lines[1].size(), kGraphLineBytes);
    EXPECT_EQ(0, lines[1].compare(lines[1].size() - std::strlen("…"), std::string::npos, "…"));
    EXPECT_EQ(0u, lines[1].find("REG[U16,0x0010 速度给定值]＝1＋"));
    EXPECT_EQ("REG[U16,0x0011 速度给定值]＝0;", lines[2]);
    EXPECT_EQ("…共 6 条语句", lines.back());

    // A procedure without statements still gets a second line, which says so.
    CProgramStore empty;
    AddProcedure(empty, 5, EXEC_ALWAYS, {});
    EXPECT_EQ((std::vector<std::string>{"过程 5（常态执行）", "（无语句）"}),
              LabelLines(Label(Dot(empty).nodes.at("p5"))));
}

// Register comments come from a file: whatever they hold, the label shows
// them as text and Graphviz never reads an escape or a broken character.
TEST(StateGraphNodes, HostileRegisterCommentsStayText)
{
    CProgramStore store;
    AddProcedure(store, 1, EXEC_COND_ONCE, {{T(TK_REG_U16, 0x10), T(TK_EQ), T(TK_U16, 1)}});
    CRegisterTable table;
    // The length 13 takes in the two invalid bytes at the end. \N would become the node's name if
    // Graphviz read it as an escape. The newline and \x01 turn into spaces, \xff and the cut-off
    // \xc3 into a question mark each.
    AddRegister(table, 0x10, 1, "X", std::string("a\\N\"b\n<c>&\x01\xff\xc3", 13));

    const StateGraph graph = BuildStateGraph(store, &table);
    ASSERT_EQ(1u, graph.listNodes.size());
    const std::string expected = "REG[U16,0x0010 a\\N\"b <c>& ??]＝1;";
    EXPECT_EQ((std::vector<std::string>{"过程 1（条件单次）", expected}),
              LabelLines(Label(Dot(store, &table).nodes.at("p1"))));

    // The XML reader undoes the entities for < and &, so the same expected text serves for both
    // formats.
    const SvgContent svg = ReadSvg(Render(store, &table, GRAPH_SVG));
    ASSERT_TRUE(svg.bWellFormed) << svg.strError;
    EXPECT_TRUE(Contains(svg.texts, expected));
}

TEST(StateGraphSvg, ExampleSvgParsesWithEveryNodeAndChineseText)
{
    CProgramStore store;
    BuildDemoProgram(store);
    CRegisterTable table;
    FillDemoRegisters(table);
    const SvgContent svg = ReadSvg(Render(store, &table, GRAPH_SVG));
    ASSERT_TRUE(svg.bWellFormed) << svg.strError;
    // The ids have to be the diagram's own node names, not the numbered ones Graphviz gives by
    // default.
    for (const char* id : {"start", "global", "p0", "p1", "p2", "p3", "f130"})
        EXPECT_TRUE(Contains(svg.nodeIds, id)) << id;
    EXPECT_TRUE(Contains(svg.texts, "过程 1（条件单次）"));
    EXPECT_TRUE(Contains(svg.texts, "128: REG[S32,0x0100 目标位置]≥20000l"));
    EXPECT_TRUE(Contains(svg.texts, "否") == false);  // the example has no FALSE target
    // The texts name the font the diagram asked for, one that has Chinese.
    const std::string font = ResolveGraphFont(nullptr);
    // Without this an SVG with no text at all would pass, as the loop below would have nothing to
    // compare.
    ASSERT_FALSE(svg.fontFamilies.empty());
    for (const std::string& family : svg.fontFamilies) EXPECT_EQ(font, family);
}

TEST(StateGraphFont, PicksAnInstalledChineseFamily)
{
    // The set-up installs WenQuanYi; 宋体 comes first where it exists.
    const std::string font = ResolveGraphFont(nullptr);
    EXPECT_TRUE(font == "SimSun" || font == "宋体" || font == "NSimSun" || font == "WenQuanYi Micro Hei")
        << font;
    // An unknown family falls back to the same choice as no wish at all, while an installed one is
    // returned as asked.
    EXPECT_EQ(font, ResolveGraphFont("No Such Family Anywhere"));
    EXPECT_EQ("WenQuanYi Micro Hei", ResolveGraphFont("WenQuanYi Micro Hei"));
}

// Both pointers must be valid. They are written once the header is accepted, even when the chunk
// walk then fails.
bool IsPng(const std::string& bytes, unsigned* pWidth, unsigned* pHeight)
{
    static const char kSignature[] = "\x89PNG\r\n\x1a\n";
    // 33 bytes are the signature (8) and the whole IHDR chunk: length 4, type 4, data 13, checksum
    // 4. This also covers the reads at 12, 16 and 20.
    if (bytes.size() < 33 || bytes.compare(0, 8, kSignature, 8) != 0 || bytes.compare(12, 4, "IHDR") != 0)
        return false;
    // Each byte goes through uint8_t first, since a signed char of 0x80 or more would spread its
    // sign over the higher bits.
    auto be32 = [&](size_t at) {
        return (static_cast<unsigned>(static_cast<uint8_t>(bytes[at])) << 24) |
               (static_cast<unsigned>(static_cast<uint8_t>(bytes[at + 1])) << 16) |
               (static_cast<unsigned>(static_cast<uint8_t>(bytes[at + 2])) << 8) |
               static_cast<unsigned>(static_cast<uint8_t>(bytes[at + 3]));
    };
    *pWidth = be32(16);
    *pHeight = be32(20);
    // The chunks chain up to IEND at the very end: no byte was lost or added.
    size_t at = 8;
    // The condition keeps the length and type reads within the data. A chunk takes 12 bytes
    // besides its data: IHDR at 8 has 13 bytes of data, so the next chunk starts at 33.
    while (at + 12 <= bytes.size()) {
        const size_t nLength = be32(at);
        if (bytes.compare(at + 4, 4, "IEND") == 0)
            return at + 12 == bytes.size();
        at += 12 + nLength;
    }
    // The lengths led past the end without meeting IEND, so the image is cut short or a length is
    // wrong.
    return false;
}

TEST(StateGraphPng, ExamplePngIsAWholeImage)
{
    CProgramStore store;
    BuildDemoProgram(store);
    unsigned nWidth = 0;
    unsigned nHeight = 0;
    EXPECT_TRUE(IsPng(Render(store, nullptr, GRAPH_PNG), &nWidth, &nHeight));
    EXPECT_GT(nWidth, 100u);
    EXPECT_GT(nHeight, 100u);
}

// Many arrows: dot would take seconds, so the layout is force-directed.
TEST(StateGraphLayout, LargeProgramsUseTheFastLayout)
{
    CProgramStore store;
    for (int id = 0; id < 40; ++id) {
        std::vector<std::vector<Token>> statements;
        // The targets lie 7, 14, 21 and 28 places on, modulo 40. They differ from each other and
        // from the procedure itself, so nothing merges and 40 procedures give 160 arrows.
        for (int k = 1; k <= 4; ++k)
            statements.push_back({T(k % 2 ? TK_CALL : TK_GOTO, static_cast<uint32_t>((id + k * 7) % 40))});
        AddProcedure(store, id, EXEC_COND_ONCE, statements);
    }
    const StateGraph graph = BuildStateGraph(store, nullptr);
    // Should the limit be raised to 160 or more, the test stops here, as its program would no
    // longer count as large.
    ASSERT_GT(graph.listEdges.size(), kRankedLayoutMaxEdges);
    EXPECT_STREQ("sfdp", ChooseLayoutEngine(graph));
    const DotGraph dot = Dot(store);
    // The engine is written into the DOT text, so another Graphviz tool lays the file out the same
    // way. For the small program below the attribute is absent, dot being the default.
    EXPECT_EQ("sfdp", dot.graphAttrs.at("layout"));
    const SvgContent svg = ReadSvg(Render(store, nullptr, GRAPH_SVG));
    ASSERT_TRUE(svg.bWellFormed) << svg.strError;
    EXPECT_EQ(40u, svg.nodeIds.size());

    CProgramStore small;
    BuildDemoProgram(small);
    EXPECT_STREQ("dot", ChooseLayoutEngine(BuildStateGraph(small, nullptr)));
    EXPECT_FALSE(Dot(small).graphAttrs.count("layout"));
}

// Graphviz keeps global state: the window lays out on a worker thread while
// the command line or a test may draw too.
TEST(StateGraphLayout, RendersFromSeveralThreadsAtOnce)
{
    CProgramStore store;
    BuildDemoProgram(store);
    const StateGraph graph = BuildStateGraph(store, nullptr);
    std::string expected;
    std::string error;
    // Drawn before any thread starts, as the reference the parallel results must match byte for
    // byte.
    ASSERT_TRUE(RenderStateGraph(graph, GraphStyle(), GRAPH_SVG, &expected, &error)) << error;
    // Sized before the threads start: each one writes its own element, and growing the vector
    // would move the strings under them.
    std::vector<std::string> results(4);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < results.size(); ++i) {
        // The index is captured by value because the loop goes on changing it; the rest is shared
        // by reference and outlives the threads through the join below.
        threads.emplace_back([&, i] {
            for (int k = 0; k < 3; ++k) {
                std::string ignored;
                // The return value is not looked at here. The comparison after the join judges
                // what the last of the three rounds left.
                RenderStateGraph(graph, GraphStyle(), GRAPH_SVG, &results[i], &ignored);
            }
        });
    }
    for (auto& t : threads) t.join();
    for (const std::string& result : results) EXPECT_EQ(expected, result);
}

TEST(StateGraphText, CleanGraphText)
{
    struct Case {
        std::string in;
        size_t nMax;
        std::string out;
    } cases[] = {
        {"plain", 80, "plain"},
        {"tab\there\r\nline", 80, "tab here  line"},
        {std::string("a\xff"
                     "b"),
         80, "a?b"},
        {std::string("\xe8\xbf"), 80, "??"},            // a cut-off character
        {std::string("\xc0\xaf"), 80, "??"},            // an overlong slash
        {std::string("\xed\xa0\x80"), 80, "???"},       // a surrogate
        {std::string("\xf4\x90\x80\x80"), 80, "????"},  // past U+10FFFF
        {"a\xef\xbf\xbf"
         "b",
         80, "a?b"},                                           // U+FFFF
        {"\xef\xbf\xbe", 80, "?"},                             // U+FFFE
        {"\xef\xb7\x90", 80, "?"},                             // U+FDD0
        {"\xf0\x9f\xbf\xbf", 80, "?"},                         // U+1FFFF
        {"\xf4\x8f\xbf\xbe", 80, "?"},                         // U+10FFFE
        {"\xc2\x85x", 80, " x"},                               // U+0085, a C1 control
        {"\xef\xbf\xbd\xc2\xa0", 80, "\xef\xbf\xbd\xc2\xa0"},  // U+FFFD and U+00A0 stay
        {"速度速度", 12, "速度速度"},                          // exactly the limit
        {"速度速度速", 12, "速度速…"},                         // cut at a character, mark within
        {"abcdefghij", 6, "abc…"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.out, CleanGraphText(c.in, c.nMax)) << c.in;
}

TEST(StateGraphText, FormatFromOutputName)
{
    // Only the part after the last slash counts, in either case: dir.png/x has no extension, while
    // .png alone is taken as one. In rows with an unknown extension the format is just a filler.
    struct Case {
        const char* pszPath;
        bool bKnown;
        GraphFormat format;
    } cases[] = {
        {"out.svg", true, GRAPH_SVG},    {"OUT.SVG", true, GRAPH_SVG}, {"a.b/out.dot", true, GRAPH_DOT},
        {"x.gv", true, GRAPH_DOT},       {"x.png", true, GRAPH_PNG},   {"x.jpg", false, GRAPH_SVG},
        {"dir.png/x", false, GRAPH_SVG}, {"svg", false, GRAPH_SVG},    {".png", true, GRAPH_PNG},
    };
    for (const Case& c : cases) {
        GraphFormat format = GRAPH_SVG;
        EXPECT_EQ(c.bKnown, GraphFormatFromPath(c.pszPath, &format)) << c.pszPath;
        // What the function leaves in format for an unknown name is not tested.
        if (c.bKnown) {
            EXPECT_EQ(c.format, format) << c.pszPath;
        }
    }
}

}  // namespace

namespace {

TEST(StateGraphWindowText, SummaryAndTheItemANodeOpens)
{
    // Condition 128 gives two arrows, TRUE to 2 and FALSE to 1, and 130 gives one: three in all.
    // Procedure 1 calls 9 and 130, which makes two. Both arrows of 128 are grey, since its
    // procedure always runs, and x9 is the one invalid target.
    CProgramStore store;
    AddProcedure(store, 1, EXEC_ALWAYS, {{T(TK_CALL, 9)}, {T(TK_CALL, 130)}});
    AddProcedure(store, 2, EXEC_COND_ONCE, {});
    AddCondition(store, 128, 1, 2, 1, {T(TK_REG_U16, 5), T(TK_GT), T(TK_U16, 3)});  // on an always procedure
    AddCondition(store, 130, SOURCE_FUNCTION, 2, TARGET_NONE, {T(TK_REG_U16, 5), T(TK_GT), T(TK_U16, 3)});
    const StateGraph graph = BuildStateGraph(store, nullptr);
    EXPECT_EQ(
        "2 个过程，1 个函数条件，3 条条件箭头，2 条调用/转跳箭头，2 条从不判断（灰色），1 个无效目标（红框）",
        GetGraphSummaryText(SummarizeGraph(graph)));

    // FindNode returns a signed number, so it is checked for being negative before the casts to
    // size_t below.
    const long nP2 = graph.FindNode("p2");
    const long nF130 = graph.FindNode("f130");
    ASSERT_GE(nP2, 0);
    ASSERT_GE(nF130, 0);
    // Positions in the store follow the order of adding: procedure 2 is at 1 and condition 130 at
    // 3.
    EXPECT_EQ(store.GetAt(1), FindNodeItem(graph, static_cast<size_t>(nP2), store));
    EXPECT_EQ(store.GetAt(3), FindNodeItem(graph, static_cast<size_t>(nF130), store));
    EXPECT_EQ(nullptr, FindNodeItem(graph, static_cast<size_t>(graph.FindNode("x9")), store));
    // An index just past the last node is accepted and gives null.
    EXPECT_EQ(nullptr, FindNodeItem(graph, graph.listNodes.size(), store));

    // The picture may be older than the program: the node finds the item that has its ID now.
    CProgramStore changed;
    // Procedure 2 is now at position 0, so a position remembered from the old store would find the
    // wrong item or none. Function 130 is gone, and its node gives null.
    AddProcedure(changed, 2, EXEC_ALWAYS, {});
    EXPECT_EQ(changed.GetAt(0), FindNodeItem(graph, static_cast<size_t>(nP2), changed));
    EXPECT_EQ(nullptr, FindNodeItem(graph, static_cast<size_t>(nF130), changed));
}

}  // namespace

namespace {

// The diagram greys what the program checks call never evaluated, whether
// it is given their list or works it out itself.
TEST(StateGraphGreyed, AgreesWithTheProgramChecks)
{
    std::vector<void (*)(CProgramStore&)> programs;
    for (const ArrowCase& c : kArrowCases) programs.push_back(c.build);
    programs.push_back([](CProgramStore& s) { BuildDemoProgram(s); });
    programs.push_back([](CProgramStore& s) {
        // Mixes reachable and unreachable conditions in one program: function 131 is used by a
        // goto, 130 by a call and 132 by nothing, while 133 is global.
        AddProcedure(s, 0, EXEC_ONCE, {{T(TK_GOTO, 131)}});
        AddProcedure(s, 1, EXEC_COND_CONTINUOUS, {{T(TK_CALL, 130)}});
        AddCondition(s, 128, 0, 1, TARGET_NONE,
                     {T(TK_REG_U16, 5), T(TK_GT), T(TK_U16, 3)});  // on a once procedure
        AddCondition(s, 129, 200, 1, TARGET_NONE,
                     {T(TK_REG_U16, 5), T(TK_GT), T(TK_U16, 3)});  // on no procedure
        AddCondition(s, 130, SOURCE_FUNCTION, 1, 0, {T(TK_REG_U16, 5), T(TK_GT), T(TK_U16, 3)});
        AddCondition(s, 131, SOURCE_FUNCTION, 0, TARGET_NONE, {T(TK_REG_U16, 5), T(TK_GT), T(TK_U16, 3)});
        AddCondition(s, 132, SOURCE_FUNCTION, 0, TARGET_NONE, {T(TK_REG_U16, 5), T(TK_GT), T(TK_U16, 3)});
        AddCondition(s, 133, SOURCE_GLOBAL, 1, 0, {T(TK_REG_U16, 5), T(TK_GT), T(TK_U16, 3)});
    });
    for (size_t i = 0; i < programs.size(); ++i) {
        CProgramStore store;
        programs[i](store);
        const std::vector<ProgramItem> never = FindNeverEvaluatedConditions(store);
        const StateGraph own = BuildStateGraph(store, nullptr);
        // Given the list, the graph takes the greyed conditions from it; without one, as in the
        // line above, it works them out itself.
        const StateGraph checked = BuildStateGraph(store, nullptr, &never);
        // Nodes and arrows are compared by position, so both graphs need the same size before the
        // loops index them together.
        ASSERT_EQ(own.listNodes.size(), checked.listNodes.size()) << i;
        ASSERT_EQ(own.listEdges.size(), checked.listEdges.size()) << i;
        for (size_t n = 0; n < own.listNodes.size(); ++n)
            EXPECT_EQ(own.listNodes[n].bGreyed, checked.listNodes[n].bGreyed)
                << "program " << i << " node " << own.listNodes[n].strName;
        for (size_t e = 0; e < own.listEdges.size(); ++e)
            EXPECT_EQ(own.listEdges[e].bGreyed, checked.listEdges[e].bGreyed)
                << "program " << i << " arrow " << e << " of condition " << own.listEdges[e].nConditionId;
    }
}

}  // namespace
