/*
 * Compares a register snapshot with a second snapshot or with one drive's current values, and
 * prints a line per difference. Whichever source the second side has, it ends up as an entry list,
 * so comparing, formatting and the exit code follow one path. The operand count picks the source,
 * and --connect has to agree with it.
 */
#include "app/CliCommands.h"
#include "app/CliSnapshot.h"
#include "model/Translate.h"

namespace cli {

namespace {

// Exit 2 for trouble, as diff does: 1 means "they differ".
Outcome Trouble(const Outcome& outcome)
{
    Outcome out = outcome;
    // EXIT_FAILED is what RunCompare returns for a found difference, so a failure carrying it is
    // moved to the other code. Other codes pass through.
    if (out.nExitCode == EXIT_FAILED)
        out.nExitCode = EXIT_USAGE;
    return out;
}

// ConnectOption is required by default. Here the need depends on the operand count, which
// RunCompare checks itself.
OptionDef OptionalConnect()
{
    OptionDef option = ConnectOption();
    option.bRequired = false;
    return option;
}

}  // namespace

Outcome RunCompare(const ParsedArgs& args)
{
    const std::vector<std::string>& files = args.listOperands;
    if (files.size() == 2 && !args.listConnects.empty())
        return Usage(TR("比较两个快照时不用 --connect"));
    if (files.size() == 1 && args.listConnects.empty())
        return Usage(TR("与驱动器比较要给出 --connect，或给出第二个快照"));
    LinkArgs link;
    if (!args.listConnects.empty()) {
        Outcome outcome = ReadLinkArgs(args, false, link);
        if (!outcome.IsDone())
            return outcome;
    }
    CRegisterTable tableA, tableB;
    Snapshot a, b;
    Outcome outcome = LoadSnapshot(args, files[0], tableA, a);
    if (!outcome.IsDone())
        return Trouble(outcome);
    if (files.size() == 2) {
        if (!(outcome = LoadSnapshot(args, files[1], tableB, b)).IsDone())
            return Trouble(outcome);
    } else {
        // The drive read starts from the file's own entries, so both sides cover the same
        // registers.
        b.entries = a.entries;
        CInterruptScope interrupt;
        CModbusClient client;
        client.SetCancel(&interrupt.GetCancel());
        if (!(outcome = ReadDriveValues(client, link, b.entries)).IsDone())
            return Trouble(outcome);
    }
    const std::vector<SnapshotDifference> differences = CompareSnapshots(a.entries, b.entries);
    std::string text;
    for (const SnapshotDifference& d : differences) text += FormatDifference(d, a.entries, b.entries) + "\n";
    if (!(outcome = WriteOutput(std::string(), text, Encoding::Utf8)).IsDone())
        return Trouble(outcome);
    if (differences.empty())
        return Outcome();
    // No message: the differences are already printed.
    return Outcome{EXIT_FAILED, std::string()};
}

const CliCommand kCompareCommand = {
    {"compare",
     N_("快照A.txt [快照B.txt]"),
     1,
     2,
     {OptionalConnect(), RegistersOption(), RegisterEncodingOption(), UnitOption(), WordOrderOption(),
      TimeoutOption(), MaxWordsOption()},
     N_("比较快照与驱动器（或两个快照），每个不同的寄存器一行；相同退出码为 0，不同为 1，出错为 2。")},
    RunCompare};

}  // namespace cli
