// The diagram's geometry as the report paints it: Graphviz's layout read
// back into page coordinates (origin top left, y downwards), for a ranked
// layout (dot) and a force-directed one (sfdp).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../translate/translate_test_support.h"
#include "graph/GraphLayout.h"
#include "graph/StateGraph.h"

using namespace tavrin_test;

namespace {

// Procedures that call function conditions, which switch among them; with
// many, the arrows pass the ranked layout's limit.
void BuildCalls(CProgramStore& store, int nItems)
{
    for (int p = 0; p < nItems; ++p) {
        std::vector<std::vector<Token>> statements = {{T(TK_REG_U16, 0x100 + p), T(TK_EQ), T(TK_U16, 1)}};
        for (int k = 0; k < 3; ++k) statements.push_back({T(TK_CALL, 128 + (p * 3 + k) % nItems)});
        AddProcedure(store, p, EXEC_COND_CONTINUOUS, statements);
    }
    for (int c = 0; c < nItems; ++c)
        AddCondition(store, 128 + c, SOURCE_FUNCTION, static_cast<uint8_t>((c + 1) % nItems),
                     static_cast<uint8_t>((c + 5) % nItems),
                     {T(TK_REG_U16, 0x100 + c), T(TK_GT), T(TK_U16, 3)});
}

struct Box {
    double dLeft, dTop, dRight, dBottom;
    bool Holds(const GraphPoint& p, double dSlack) const
    {
        return p.dX >= dLeft - dSlack && p.dX <= dRight + dSlack && p.dY >= dTop - dSlack &&
               p.dY <= dBottom + dSlack;
    }
};

Box NodeBox(const DrawnNode& node)
{
    return {node.centre.dX - node.dWidth / 2, node.centre.dY - node.dHeight / 2,
            node.centre.dX + node.dWidth / 2, node.centre.dY + node.dHeight / 2};
}

class GraphDrawingTest : public ::testing::TestWithParam<int> {};

// Everything lies inside the drawing; every arrow leaves its source's box
// and its tip touches its target's box (a flipped axis or a lost offset
// puts them elsewhere); labelled arrows have their label's box.
TEST_P(GraphDrawingTest, ArrowsRunFromTheirSourceToTheirTargetInsideTheDrawing)
{
    CProgramStore store;
    BuildCalls(store, GetParam());
    const StateGraph graph = BuildStateGraph(store, nullptr);
    GraphDrawing drawing;
    std::string error;
    ASSERT_TRUE(LayOutStateGraph(graph, GraphStyle(), &drawing, &error)) << error;
    ASSERT_EQ(graph.listNodes.size(), drawing.nodes.size());
    ASSERT_EQ(graph.listEdges.size(), drawing.edges.size());
    EXPECT_EQ(10.0, drawing.dFontSize);
    EXPECT_FALSE(drawing.strFontName.empty());
    const Box whole = {0, 0, drawing.dWidth, drawing.dHeight};
    for (const DrawnNode& node : drawing.nodes) {
        EXPECT_GT(node.dWidth, 0);
        EXPECT_TRUE(whole.Holds({node.centre.dX - node.dWidth / 2, node.centre.dY - node.dHeight / 2}, 0));
        EXPECT_TRUE(whole.Holds({node.centre.dX + node.dWidth / 2, node.centre.dY + node.dHeight / 2}, 0));
    }
    size_t nLabels = 0;
    for (size_t i = 0; i < drawing.edges.size(); ++i) {
        const DrawnEdge& edge = drawing.edges[i];
        const GraphEdge& graphEdge = graph.listEdges[i];
        ASSERT_GE(edge.curve.size(), 4u) << i;
        EXPECT_EQ(1u, edge.curve.size() % 3) << "a start point and three per piece";
        for (const GraphPoint& point : edge.curve) EXPECT_TRUE(whole.Holds(point, 0)) << i;
        EXPECT_TRUE(NodeBox(drawing.nodes[graphEdge.nFrom]).Holds(edge.curve.front(), 2)) << i;
        ASSERT_TRUE(edge.bArrow) << i;
        EXPECT_TRUE(NodeBox(drawing.nodes[graphEdge.nTo]).Holds(edge.tip, 2)) << i;
        EXPECT_EQ(!graphEdge.strLabel.empty(), edge.bLabel) << i;
        if (edge.bLabel) {
            ++nLabels;
            EXPECT_GT(edge.dLabelWidth, 0);
            EXPECT_TRUE(whole.Holds(edge.label, 0));
        }
    }
    EXPECT_GT(nLabels, 0u);
}

INSTANTIATE_TEST_SUITE_P(RankedAndForceDirected, GraphDrawingTest, ::testing::Values(4, 50),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 4 ? std::string("Ranked") : std::string("ForceDirected");
                         });

}  // namespace
