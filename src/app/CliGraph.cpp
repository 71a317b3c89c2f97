/*
 * Draws a program as a state graph in the format picked from the output path. Loading, the search
 * for conditions that are not evaluated, graph building and rendering follow one another, and the
 * first failure ends the command.
 */
#include "analysis/ProgramCheck.h"
#include "app/CliCommands.h"
#include "graph/GraphLayout.h"
#include "graph/StateGraph.h"
#include "model/ProgramStore.h"
#include "model/RegisterTable.h"
#include "model/Translate.h"

namespace cli {

namespace {

Outcome RunGraph(const ParsedArgs& args)
{
    GraphFormat format = GRAPH_SVG;
    // Without a path there is no extension to go by, so format keeps its SVG default. A wrong
    // extension is refused here, before the program is loaded.
    if (!args.strOutput.empty() && !GraphFormatFromPath(args.strOutput, &format))
        return Usage(TR("输出文件的扩展名须为 .svg、.dot 或 .png"));
    CProgramStore store;
    CRegisterTable table;
    Outcome outcome = LoadInputs(args, store, table);
    if (!outcome.IsDone())
        return outcome;

    // Greyed as the program checks report them.
    const std::vector<ProgramItem> neverEvaluated = FindNeverEvaluatedConditions(store);
    const StateGraph graph = BuildStateGraph(store, &table, &neverEvaluated);
    std::string text;
    std::string error;
    // A failed rendering returns before WriteOutput, so it does not touch the output file.
    if (!RenderStateGraph(graph, GraphStyle(), format, &text, &error))
        return Failed(error);
    // SVG and DOT are UTF-8 already and PNG is binary: written as they are.
    return WriteOutput(args.strOutput, text, Encoding::Utf8);
}

}  // namespace

const CliCommand kGraphCommand = {
    {"graph",
     N_("程序.prg"),
     1,
     1,
     {RegistersOption(), RegisterEncodingOption(), OutputOption(N_("输出.svg|输出.dot|输出.png"))},
     N_("画出程序的状态图：过程、条件、调用和转跳（默认 SVG，写到标准输出）。")},
    RunGraph};

}  // namespace cli
