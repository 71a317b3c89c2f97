/*
 * Reads the drive's registers and writes them to a snapshot file. The register table and an
 * optional program decide what is read, and the header records when, from where and with which
 * input files it was made. Each step returns its failure at once, and the local inputs and the
 * output path are dealt with before the drive is contacted. The snapshot is written only after the
 * reading has succeeded.
 */
#include "app/CliCommands.h"
#include "app/CliSnapshot.h"
#include "files/FileDigest.h"
#include "files/FileIO.h"
#include "files/WriteLog.h"
#include "model/ProgramStore.h"
#include "model/Translate.h"
#include "sim/Simulator.h"

namespace cli {

namespace {

// The file's name and SHA-256, as the snapshot's header records them.
void DescribeInput(const std::string& path, std::string& name, std::string& sha)
{
    // Cleared first, so an input that was not given leaves both fields empty.
    name.clear();
    sha.clear();
    if (path.empty())
        return;
    std::string bytes;
    name = GetFileName(path);
    // A file that can no longer be read is not an error here: its name stays and the hash is left
    // empty.
    if (ReadFileBytes(path, bytes, nullptr))
        sha = Sha256Hex(bytes);
}

}  // namespace

Outcome RunBackup(const ParsedArgs& args)
{
    LinkArgs link;
    Outcome outcome = ReadLinkArgs(args, false, link);
    if (!outcome.IsDone())
        return outcome;
    CRegisterTable table;
    outcome = LoadRegisters(args, table);
    if (!outcome.IsDone())
        return outcome;
    // Stays empty without a program; the plan then rests on the register table alone.
    std::vector<RegisterView> used;
    std::string programPath;
    if (!args.listOperands.empty()) {
        programPath = args.listOperands.front();
        CProgramStore store;
        outcome = LoadProgram(programPath, store);
        if (!outcome.IsDone())
            return outcome;
        // Loaded only to learn which registers the program uses; nothing is simulated. A program
        // whose C text does not compile therefore fails the backup here.
        CSimulator sim;
        outcome = LoadSimulator(sim, store, SimSettings());
        if (!outcome.IsDone())
            return outcome;
        used = sim.GetUsedRegisters();
    }
    Snapshot snapshot;
    snapshot.entries = PlanSnapshot(table, used);
    if (snapshot.entries.empty())
        return Usage(TR("没有要备份的寄存器：给出描述寄存器的 --registers 或一个用到寄存器的程序"));
    // The output is checked before the drive is asked.
    outcome = CheckOutputPath(args.strOutput);
    if (!outcome.IsDone())
        return outcome;

    // Declared before the client, which is given its cancel object: locals are destroyed in
    // reverse order, so the cancel object outlives the client.
    CInterruptScope interrupt;
    CModbusClient client;
    client.SetCancel(&interrupt.GetCancel());
    outcome = ReadDriveValues(client, link, snapshot.entries);
    if (!outcome.IsDone())
        return outcome;
    SnapshotInfo& info = snapshot.info;
    info.strTime = FormatUtcNow();
    info.strConnection = FormatConnectionAddress(link.listLinks.front().address);
    info.nUnit = link.listLinks.front().nUnit;
    info.wordOrder = link.options.wordOrder;
    DescribeInput(args.strRegisters, info.strRegisterFile, info.strRegisterSha256);
    DescribeInput(programPath, info.strProgramFile, info.strProgramSha256);
    outcome = WriteOutput(args.strOutput, FormatSnapshot(snapshot), Encoding::Utf8);
    if (!outcome.IsDone())
        return outcome;
    // Refused registers do not fail the backup: the snapshot is already written, and the user gets
    // a count on stderr while the exit code stays 0.
    size_t nRefused = 0;
    for (const SnapshotEntry& entry : snapshot.entries) nRefused += entry.bRefused ? 1 : 0;
    if (nRefused > 0)
        PrintErrorLine(FormatText(TRN("tavrin: 驱动器拒绝读取 %1 个寄存器，已在快照中记为注释，恢复时跳过",
                                      static_cast<long long>(nRefused)),
                                  {std::to_string(nRefused)}));
    return Outcome();
}

const CliCommand kBackupCommand = {
    {"backup",
     N_("[程序.prg]"),
     0,
     1,
     {ConnectOption(), RegistersOption(), RegisterEncodingOption(), Required(OutputOption(N_("快照.txt"))),
      UnitOption(), WordOrderOption(), TimeoutOption(), MaxWordsOption()},
     N_("读取驱动器上寄存器文件描述的每个字和程序用到的每个寄存器，写成参数快照。")},
    RunBackup};

}  // namespace cli
