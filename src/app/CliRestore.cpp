/*
 * Writes a snapshot's register values back to a drive and reads each one back. The data goes from
 * the snapshot to the chosen entries, is compared with what the drive holds now, and becomes a
 * list of steps that the write pass fills with results. Those results then feed the printed lines
 * and the exit status. A dry run shares the whole path up to the plan, so it still needs a
 * reachable drive.
 */
#include "app/CliCommands.h"
#include "app/CliSnapshot.h"
#include "model/Translate.h"
#include "online/SnapshotJob.h"
#include "registers/RegisterRef.h"
#include "registers/RegisterValue.h"

#include <algorithm>

namespace cli {

Outcome RunRestore(const ParsedArgs& args)
{
    LinkArgs link;
    Outcome outcome = ReadLinkArgs(args, false, link);
    if (!outcome.IsDone())
        return outcome;
    CRegisterTable table;
    Snapshot snapshot;
    if (!(outcome = LoadSnapshot(args, args.listOperands.front(), table, snapshot)).IsDone())
        return outcome;
    // Only the named registers, when some are named.
    std::vector<SnapshotEntry> chosen;
    if (args.listOperands.size() > 1) {
        // Operand 0 is the snapshot file, so the register names start at 1.
        for (size_t i = 1; i < args.listOperands.size(); ++i) {
            const std::string& name = args.listOperands[i];
            RegisterView view;
            std::string error;
            if (!ParseRegisterRef(name, table, &view, &error))
                return Usage(error);
            // Matched by the parsed view, not by the text, so two spellings that parse to the same
            // view find the same entry.
            const auto it = std::find_if(snapshot.entries.begin(), snapshot.entries.end(),
                                         [&](const SnapshotEntry& e) { return e.view == view; });
            if (it == snapshot.entries.end())
                return Usage(FormatText(TR("快照中没有寄存器 %1"), {name}));
            if (it->bRefused)
                return Usage(FormatText(TR("快照中的 %1 是驱动器拒绝读取的字，不能恢复"), {name}));
            // A register named twice is kept once, so it is not written twice.
            if (std::find_if(chosen.begin(), chosen.end(),
                             [&](const SnapshotEntry& e) { return e.view == view; }) == chosen.end())
                chosen.push_back(*it);
        }
        // Names come in the order typed; sorting by view makes the write order independent of it.
        std::sort(chosen.begin(), chosen.end(),
                  [](const SnapshotEntry& a, const SnapshotEntry& b) { return a.view < b.view; });
    } else {
        chosen = snapshot.entries;
    }

    CInterruptScope interrupt;
    CModbusClient client;
    client.SetCancel(&interrupt.GetCancel());
    // A copy, because the reading puts the drive's present values into it while chosen must keep
    // the snapshot's values as targets.
    std::vector<SnapshotEntry> drive = chosen;
    // Nothing has been written at this point, which is why the message can say so.
    if (!(outcome = ReadDriveValues(client, link, drive)).IsDone())
        return Failed(outcome.strMessage + "\n" + TR("没有写入任何寄存器"));
    // An empty plan means that the drive already holds the chosen values.
    std::vector<RestoreStep> steps = PlanRestore(chosen, drive);
    std::string text;
    if (args.bDryRun) {
        for (const RestoreStep& step : steps)
            text += step.target.strRef + ": " + DescribeSide(drive, step.target.view) + " → " +
                    FormatRegisterBits(step.target.view.type, step.target.nBits) + "\n";
        if (steps.empty())
            text = TR("驱动器与快照相同，不需要写入\n");
        return WriteOutput(std::string(), text, Encoding::Utf8);
    }
    const LinkSettings& settings = link.listLinks.front();
    // This is the overload that takes a client and the steps, not a recursive call. It records the
    // results in steps, which the code below reads.
    RunRestore(
        client, link.options, steps,
        [&](const RestoreStep& step) {
            const ScalarType type = step.target.view.type;
            // A value that was not obtained, before the write or on reading back, is recorded as
            // empty text instead of a misleading number.
            RecordWrite(settings, step.target.strRef,
                        step.bBefore ? FormatRegisterBits(type, step.nBefore) : "",
                        FormatRegisterBits(type, step.target.nBits),
                        step.bReadBack ? FormatRegisterBits(type, step.nReadBack) : "",
                        RestoreResultKey(step.nResult), "restore");
        },
        [&](size_t, size_t) { return !interrupt.IsInterrupted(); });
    for (const RestoreStep& step : steps) {
        // Only registers that kept the written value are listed; the others are described by the
        // failure message at the end.
        if (step.nResult == RESTORE_STUCK)
            text += step.target.strRef + "=" + FormatRegisterBits(step.target.view.type, step.target.nBits) +
                    "\n";
    }
    if (steps.empty())
        text = TR("驱动器与快照相同，不需要写入\n");
    // Written before success is judged, so a partly failed restore still lists what was kept.
    if (!(outcome = WriteOutput(std::string(), text, Encoding::Utf8)).IsDone())
        return outcome;
    return RestoreSucceeded(steps) ? Outcome() : Failed(DescribeRestore(steps));
}

const CliCommand kRestoreCommand = {
    {"restore",
     N_("快照.txt [寄存器...]"),
     1,
     -1,
     {ConnectOption(), RegistersOption(), RegisterEncodingOption(), UnitOption(), WordOrderOption(),
      TimeoutOption(), MaxWordsOption(),
      FlagOption("dry-run", &ParsedArgs::bDryRun, N_("只列出要写入的寄存器，不写入"))},
     N_("把驱动器上与快照不同的寄存器（或只是给出的寄存器）写回快照的值，并逐个读回；都保留时退出码为 0。")},
    RunRestore};

}  // namespace cli
