#include <vector>

#include "app/CliCommands.h"
#include "model/ProgramStore.h"
#include "model/RegisterTable.h"
#include "text/ProgramDiff.h"

namespace cli {

namespace {

// diff's convention: 2 is trouble, 1 is "they differ".
Outcome Trouble(const Outcome& outcome) { return Outcome{EXIT_USAGE, outcome.strMessage, outcome.bUsage}; }

std::vector<const Record*> GetRecords(const CProgramStore& store)
{
    const std::vector<ProgramItem> items = store.GetItems();
    return std::vector<const Record*>(items.begin(), items.end());
}

}  // namespace

Outcome RunDiff(int argc, char** argv)
{
    CCommandArgs::Options options;
    options.nMinFiles = 2;
    options.nMaxFiles = 2;
    CCommandArgs args(options);
    Outcome outcome = args.Parse(argc, argv);
    if (!outcome.IsDone() || args.m_bHelp)
        return outcome.IsDone() ? outcome : Trouble(outcome);
    CRegisterTable table;
    outcome = LoadRegisters(args.m_strRegisters, table, args.m_registerEncoding);
    if (!outcome.IsDone())
        return Trouble(outcome);
    CProgramStore a, b;
    outcome = LoadProgramOrText(args.m_files[0], table, a);
    if (outcome.IsDone())
        outcome = LoadProgramOrText(args.m_files[1], table, b);
    if (!outcome.IsDone())
        return Trouble(outcome);

    const ProgramDiff diff =
        DiffPrograms(GetRecords(a), GetRecords(b), &table, args.m_files[0], args.m_files[1]);
    if (!diff.bDiffer)
        return Outcome();
    outcome = WriteOutput(std::string(), diff.strText, Encoding::Utf8);
    if (!outcome.IsDone())
        return Trouble(outcome);
    return Outcome{EXIT_FAILED, std::string()};
}

}  // namespace cli
