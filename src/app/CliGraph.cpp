#include "analysis/ProgramCheck.h"
#include "app/CliCommands.h"
#include "graph/GraphLayout.h"
#include "graph/StateGraph.h"
#include "model/ProgramStore.h"
#include "model/RegisterTable.h"

namespace cli {

Outcome RunGraph(int argc, char** argv)
{
    CCommandArgs::Options options;
    options.bOutput = true;
    CCommandArgs args(options);
    Outcome outcome = args.Parse(argc, argv);
    if (!outcome.IsDone() || args.m_bHelp)
        return outcome;
    GraphFormat format = GRAPH_SVG;
    if (!args.m_strOutput.empty() && !GraphFormatFromPath(args.m_strOutput, &format))
        return Usage("输出文件的扩展名须为 .svg、.dot 或 .png");
    CProgramStore store;
    CRegisterTable table;
    outcome = LoadInputs(args, store, table);
    if (!outcome.IsDone())
        return outcome;

    // Greyed as the program checks report them.
    const std::vector<ProgramItem> neverEvaluated = FindNeverEvaluatedConditions(store);
    const StateGraph graph = BuildStateGraph(store, &table, &neverEvaluated);
    std::string text;
    std::string error;
    if (!RenderStateGraph(graph, GraphStyle(), format, &text, &error))
        return Failed(error);
    // SVG and DOT are UTF-8 already and PNG is binary: written as they are.
    return WriteOutput(args.m_strOutput, text, Encoding::Utf8);
}

}  // namespace cli
