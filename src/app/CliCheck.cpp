#include "analysis/ProgramCheck.h"
#include "app/CliCommands.h"
#include "model/ProgramStore.h"
#include "model/RegisterTable.h"

namespace cli {

Outcome RunCheck(int argc, char** argv)
{
    CCommandArgs::Options options;
    options.bEncoding = true;
    options.bOutput = true;
    CCommandArgs args(options);
    const QCommandLineOption werror(QStringList{"werror"});
    args.m_parser.addOption(werror);
    CProgramStore store;
    CRegisterTable table;
    Outcome outcome;
    if (!ParseAndLoadInputs(args, argc, argv, store, table, outcome))
        return outcome;

    const std::vector<Finding> findings = CheckProgram(store, &table);
    const std::string& name = args.m_files.front();
    std::string text;
    for (const Finding& finding : findings) text += name + ": " + FormatFinding(finding) + "\n";
    const FindingCounts counts = CountFindings(findings);
    text += name + ": " + std::to_string(counts.nErrors) + " 个错误，" + std::to_string(counts.nWarnings) +
            " 个警告，" + std::to_string(counts.nNotes) + " 个提示\n";
    outcome = WriteOutput(args.m_strOutput, text, args.m_encoding);
    if (!outcome.IsDone())
        return outcome;
    const bool bFailed = counts.nErrors > 0 || (args.m_parser.isSet(werror) && counts.nWarnings > 0);
    return bFailed ? Outcome{EXIT_FAILED, std::string()} : Outcome();
}

}  // namespace cli
