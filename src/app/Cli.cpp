#include "app/Cli.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

#include "app/CliCommands.h"

#ifndef TAVRIN_VERSION_TEXT
#define TAVRIN_VERSION_TEXT "1.0"
#endif

namespace {

using namespace cli;

const char* const kUsageHead =
    "Usage:\n"
    "  tavrin [FILE.prg | FILE.ini ...]\n"
    "      Opens the window, with the given files.\n";
const char* const kUsageTail = "  tavrin --help | --version\n";

struct CliCommand {
    const char* pszName;
    const char* pszUsage;  // its lines of the usage text
    Outcome (*pRun)(int argc, char** argv);
};

// One line per command.
const CliCommand kCommands[] = {
    {"translate",
     "  tavrin translate PROGRAM.prg [--registers FILE.ini] [--encoding gbk|utf-8] [-o OUT.c]\n"
     "      Writes the C pseudo-code of the program (default encoding gbk).\n",
     RunTranslate},
    {"list",
     "  tavrin list PROGRAM.prg [--registers FILE.ini] [--encoding gbk|utf-8]\n"
     "      Writes the item list: ID, type, usage and content, tab-separated\n"
     "      (default encoding utf-8).\n",
     RunList},
    {"simulate",
     "  tavrin simulate PROGRAM.prg [--registers FILE.ini] [--passes N] [--set SPEC=VALUE[@T]]...\n"
     "                  [--watch SPEC]... [--word-order low-first|high-first] [-o OUT.csv]\n"
     "      Runs the program pass by pass as its C text would run; CSV of the registers.\n",
     RunSimulate},
};

const CliCommand* FindCommand(const char* name)
{
    for (const CliCommand& command : kCommands) {
        if (std::strcmp(command.pszName, name) == 0)
            return &command;
    }
    return nullptr;
}

Outcome RunCommand(int argc, char** argv)
{
    const std::string command = argv[1];
    if (command == "--help" || command == "-h") {
        if (argc > 2)
            return Usage("--help takes no arguments");
        PrintUsage(stdout);
        return Outcome();
    }
    if (command == "--version" || command == "-v") {
        if (argc > 2)
            return Usage("--version takes no arguments");
        std::fputs("Tavrin " TAVRIN_VERSION_TEXT "\n", stdout);
        return Outcome();
    }
    if (const CliCommand* pCommand = FindCommand(argv[1]))
        return pCommand->pRun(argc, argv);
    return Usage("unknown command '" + command + "'");
}

}  // namespace

void PrintUsage(std::FILE* stream)
{
    std::fputs(kUsageHead, stream);
    for (const CliCommand& command : kCommands)
        std::fputs(command.pszUsage, stream);
    std::fputs(kUsageTail, stream);
}

bool IsCommandLineCall(int argc, char** argv)
{
    if (argc < 2)
        return false;
    if (FindCommand(argv[1]))
        return true;
    for (const char* option : {"--help", "-h", "--version", "-v"}) {
        if (std::strcmp(argv[1], option) == 0)
            return true;
    }
    return false;
}

int RunCommandLine(int argc, char** argv)
{
    if (argc < 2) {
        PrintUsage(stderr);
        return EXIT_USAGE;
    }
    Outcome outcome;
    try {
        outcome = RunCommand(argc, argv);
    } catch (const std::bad_alloc&) {
        // A hostile program can ask for more text than memory holds.
        outcome = Failed("内存不足，无法完成");
    } catch (const std::length_error&) {
        outcome = Failed("内存不足，无法完成");
    }
    if (outcome.nExitCode == EXIT_USAGE) {
        std::fprintf(stderr, "tavrin: %s\n", outcome.strMessage.c_str());
        PrintUsage(stderr);
    } else if (!outcome.strMessage.empty()) {
        std::fprintf(stderr, "%s\n", outcome.strMessage.c_str());
    }
    return outcome.nExitCode;
}
