/*
 * Compares two programs and writes the differences as text. One register table is loaded first and
 * serves the reading of both programs and the diff itself. A failure at any step leaves through
 * Trouble, so the caller can tell it from a real difference.
 */
#include <vector>

#include "app/CliCommands.h"
#include "model/ProgramStore.h"
#include "model/RegisterTable.h"
#include "model/Translate.h"
#include "text/ProgramDiff.h"

namespace cli {

namespace {

// diff's convention: 2 is trouble, 1 is "they differ".
Outcome Trouble(const Outcome& outcome) { return Outcome{EXIT_USAGE, outcome.strMessage, outcome.bUsage}; }

// The list holds plain pointers, so RunDiff keeps both stores alive until the diff is made.
std::vector<const Record*> GetRecords(const CProgramStore& store)
{
    const std::vector<ProgramItem> items = store.GetItems();
    return std::vector<const Record*>(items.begin(), items.end());
}

Outcome RunDiff(const ParsedArgs& args)
{
    CRegisterTable table;
    Outcome outcome = LoadRegisters(args, table);
    if (!outcome.IsDone())
        return Trouble(outcome);
    const std::string& nameA = args.listOperands[0];
    const std::string& nameB = args.listOperands[1];
    CProgramStore a, b;
    // The second program is loaded after the first succeeded, so outcome keeps the first error.
    outcome = LoadProgramOrText(nameA, table, a);
    if (outcome.IsDone())
        outcome = LoadProgramOrText(nameB, table, b);
    if (!outcome.IsDone())
        return Trouble(outcome);

    const ProgramDiff diff = DiffPrograms(GetRecords(a), GetRecords(b), &table, nameA, nameB);
    if (!diff.bDiffer)
        return Outcome();
    outcome = WriteOutput(std::string(), diff.strText, Encoding::Utf8);
    if (!outcome.IsDone())
        return Trouble(outcome);
    // The empty message marks a result, not an error: the diff text is already out.
    return Outcome{EXIT_FAILED, std::string()};
}

}  // namespace

const CliCommand kDiffCommand = {
    {"diff",
     N_("程序A 程序B"),
     2,
     2,
     {RegistersOption(), RegisterEncodingOption()},
     N_("按ID逐项比较两个程序（.prg 或文本形式）；相同为 0，不同为 1，出错为 2。")},
    RunDiff};

}  // namespace cli
