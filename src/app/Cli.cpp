/*
 * Decides whether a call belongs to the command line, runs the command it names and turns the
 * outcome into messages and an exit code. Dispatch, usage text and synopses all read the one list
 * from GetCommands, so a command added there appears in each of them. A command reports by
 * returning an Outcome; RunCommandLine prints its message and checks that standard output could be
 * written.
 */
#include "app/Cli.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

#include "app/CliCommands.h"
#include "model/Translate.h"

#ifndef TAVRIN_VERSION_TEXT
// Must be a string literal, since --version joins it to its neighbours at compile time.
#define TAVRIN_VERSION_TEXT "1.0"
#endif

namespace cli {

// One row per command, in the order of the usage text.
const std::vector<const CliCommand*>& GetCommands()
{
    // Only addresses are stored, so building the list does not depend on the commands, defined in
    // other source files, being initialised yet. Reading through the pointers does.
    static const std::vector<const CliCommand*> commands = {
        &kTranslateCommand, &kListCommand,    &kSimulateCommand, &kCheckCommand, &kXrefCommand,
        &kTextCommand,      &kBuildCommand,   &kDiffCommand,     &kGraphCommand, &kTestCommand,
        &kReportCommand,    &kServeCommand,   &kReadCommand,     &kWriteCommand, &kMonitorCommand,
        &kBackupCommand,    &kCompareCommand, &kRestoreCommand,
    };
    return commands;
}

}  // namespace cli

// The whole usage text of --help.
std::string FormatUsage();

namespace {

using namespace cli;

// N_ only marks a text for translation; TranslateText fetches the translation when the text is
// used. The help form below has nothing to translate.
const char* const kWindowForm = N_("tavrin [文件.prg | 文件.ini]...");
const char* const kWindowSummary = N_("打开窗口，并打开给出的文件。");
const char* const kHelpForm = "tavrin --help | --version";
const char* const kHelpSummary = N_("显示本用法或版本。");

const CliCommand* FindCommand(const char* name)
{
    for (const CliCommand* pCommand : GetCommands()) {
        // The match is exact, with no abbreviations and no folding of case.
        if (std::strcmp(pCommand->def.pszName, name) == 0)
            return pCommand;
    }
    return nullptr;
}

// Every option once, in the order the commands list them.
std::string FormatAllOptions()
{
    std::vector<const OptionDef*> options;
    for (const CliCommand* pCommand : GetCommands()) {
        for (const OptionDef& option : pCommand->def.listOptions) {
            // The first command that lists an option supplies its entry here; a later option of
            // the same name is dropped even if its help text differs.
            bool bListed = false;
            for (const OptionDef* pListed : options)
                bListed = bListed || std::strcmp(pListed->pszName, option.pszName) == 0;
            if (!bListed)
                options.push_back(&option);
        }
    }
    static const OptionDef help =
        WithShort(FlagOption("help", nullptr, N_("显示本用法；在命令之后：只显示该命令的用法")), 'h');
    static const OptionDef version = WithShort(FlagOption("version", nullptr, N_("显示版本")), 'v');
    options.push_back(&help);
    options.push_back(&version);
    return FormatOptionList(options, false);
}

Outcome RunSubcommand(const CliCommand& command, int argc, char** argv)
{
    ParsedArgs parsed;
    std::string error;
    // argv[0] is the program and argv[1] the command, so the command's own arguments begin at 2.
    // The caller guarantees argc is at least 2.
    if (!ParseArguments(command.def, std::vector<std::string>(argv + 2, argv + argc), parsed, &error))
        return Usage(error);
    // Help is answered only after the arguments have parsed, so a wrong option beside it is still
    // a usage error.
    if (parsed.bHelp) {
        return WriteOutput("", FormatCommandHelp(command.def), Encoding::Utf8);
    }
    for (const std::string& operand : parsed.listOperands) NoteInput(operand);
    return command.pRun(parsed);
}

Outcome RunCommand(int argc, char** argv)
{
    const std::string command = argv[1];
    if (command == "--help" || command == "-h") {
        if (argc > 2)
            return Usage(TR("--help 不带参数"));
        // Past stdio's buffer a failed write loses its errno; written whole, the reason stays.
        return WriteOutput("", FormatUsage(), Encoding::Utf8);
    }
    if (command == "--version" || command == "-v") {
        if (argc > 2)
            return Usage(TR("--version 不带参数"));
        // A failed write goes unnoticed here; the flush in RunCommandLine catches it.
        std::fputs("Tavrin " TAVRIN_VERSION_TEXT "\n", stdout);
        return Outcome();
    }
    if (const CliCommand* pCommand = FindCommand(argv[1]))
        return RunSubcommand(*pCommand, argc, argv);
    if (command[0] == '-')
        return Usage(FormatText(TR("未知的选项“%1”"), {command}));
    std::string names;
    for (const CliCommand* pKnown : GetCommands())
        names += std::string(names.empty() ? "" : TR("、")) + pKnown->def.pszName;
    // By now the argument is neither a command nor an option, so the message lists every command's
    // name.
    return Usage(FormatText(TR("“%1”既不是命令，也不是已有的文件；可用的命令：%2"), {command, names}));
}

}  // namespace

std::vector<std::string> GetSynopses()
{
    std::vector<std::string> forms = {TranslateText(kWindowForm)};
    for (const CliCommand* pCommand : GetCommands()) forms.push_back(FormatSynopsis(pCommand->def));
    forms.push_back(kHelpForm);
    return forms;
}

std::string FormatUsage()
{
    std::string text = TR("用法：") + std::string("\n  ") + TranslateText(kWindowForm) + "\n      " +
                       TranslateText(kWindowSummary) + "\n";
    for (const CliCommand* pCommand : GetCommands())
        text +=
            FormatSynopsisLines(pCommand->def, 2) + "      " + TranslateText(pCommand->def.pszSummary) + "\n";
    text += "  " + std::string(kHelpForm) + "\n      " + TranslateText(kHelpSummary) + "\n\n" + TR("选项：") +
            "\n" + FormatAllOptions();
    return text;
}

void PrintUsage(std::FILE* stream) { std::fputs(FormatUsage().c_str(), stream); }

void PrintUsageHint(const std::string& reason)
{
    PrintErrorLine("tavrin: " + reason);
    std::fputs(TR("用 tavrin --help 查看用法\n"), stderr);
}

bool IsCommandLineCall(int argc, char** argv)
{
    // A call without arguments opens the window.
    if (argc < 2)
        return false;
    // Asked before the file system, so a command's name wins over a file that is called the same.
    if (FindCommand(argv[1]))
        return true;
    // The window takes existing files only: an option or a name that is
    // neither a command nor a file (a mistyped command) is the command
    // line's to report.
    if (argv[1][0] == '-')
        return true;
    struct stat st;
    return ::stat(argv[1], &st) != 0;
}

int RunCommandLine(int argc, char** argv)
{
    // IsCommandLineCall turns such a call away, but a caller that did not ask it must not get as
    // far as reading argv[1].
    if (argc < 2) {
        PrintUsageHint(TR("没有给出命令"));
        return EXIT_USAGE;
    }
    Outcome outcome;
    try {
        outcome = RunCommand(argc, argv);
    } catch (const std::bad_alloc&) {
        // A hostile program can ask for more text than memory holds.
        outcome = Failed(TR("内存不足，无法完成"));
    } catch (const std::length_error&) {
        // A string or vector asked to grow past its maximum size throws length_error instead of
        // bad_alloc; both are reported alike.
        outcome = Failed(TR("内存不足，无法完成"));
    }
    // --help, --version and every command's output: a write that failed
    // at the flush fails the run.
    if (outcome.nExitCode == EXIT_DONE || outcome.nExitCode == EXIT_FAULT) {
        // A failed flush replaces the outcome, even that of a simulated fault. Other exit codes
        // skip this and keep their own message.
        const Outcome flushed = FlushStandardOutput();
        if (!flushed.IsDone())
            outcome = flushed;
    }
    if (outcome.bUsage)
        PrintUsageHint(outcome.strMessage);
    else if (!outcome.strMessage.empty())
        PrintErrorLine(outcome.strMessage);
    // An outcome may fail without a message: then nothing is printed and the exit code alone
    // tells, as when check finds errors.
    return outcome.nExitCode;
}
