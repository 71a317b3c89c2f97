/*
 * Runs the program checks and writes one line per finding, then a line with the counts. Every line
 * starts with the program's path as given on the command line.
 */
#include "analysis/ProgramCheck.h"
#include "app/CliCommands.h"
#include "model/ProgramStore.h"
#include "model/RegisterTable.h"
#include "model/Translate.h"

namespace cli {

namespace {

Outcome RunCheck(const ParsedArgs& args)
{
    CProgramStore store;
    CRegisterTable table;
    Outcome outcome = LoadInputs(args, store, table);
    if (!outcome.IsDone())
        return outcome;

    const std::vector<Finding> findings = CheckProgram(store, &table);
    const std::string& name = args.listOperands.front();
    std::string text;
    for (const Finding& finding : findings) text += name + ": " + FormatFinding(finding) + "\n";
    const FindingCounts counts = CountFindings(findings);
    text += name + ": " + FindingCountsText(counts) + "\n";
    outcome = WriteOutput(args.strOutput, text, GetEncoding(args, Encoding::Utf8));
    if (!outcome.IsDone())
        return outcome;
    // Judged only after the output was written, so a failed write is reported first. Two warnings
    // and no errors pass, but fail with --werror; notes never count. The failure has no message,
    // since the findings are already in the output.
    const bool bFailed = counts.nErrors > 0 || (args.bWerror && counts.nWarnings > 0);
    return bFailed ? Outcome{EXIT_FAILED, std::string()} : Outcome();
}

}  // namespace

const CliCommand kCheckCommand = {
    {"check",
     N_("程序.prg"),
     1,
     1,
     {RegistersOption(), RegisterEncodingOption(),
      FlagOption("werror", &ParsedArgs::bWerror, N_("警告也按错误计入退出状态")), EncodingOption(),
      OutputOption(N_("输出.txt"))},
     N_("检查程序：每个发现一行，有错误时退出码为 1（--werror：警告也算）。")},
    RunCheck};

}  // namespace cli
