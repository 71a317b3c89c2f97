#pragma once

// The commands of the command line, one Cli<Name>.cpp each. A command is
// its table (what it takes, which both the parser and --help read) and the
// function that runs it on what was parsed.

#include "app/CliOptions.h"
#include "app/CliSupport.h"

struct SimWrite;

namespace cli {

struct CliCommand {
    CommandDef def;
    Outcome (*pRun)(const ParsedArgs& args);
};

extern const CliCommand kTranslateCommand;
extern const CliCommand kListCommand;
extern const CliCommand kSimulateCommand;
extern const CliCommand kCheckCommand;
extern const CliCommand kXrefCommand;
extern const CliCommand kTextCommand;
extern const CliCommand kBuildCommand;
extern const CliCommand kDiffCommand;
extern const CliCommand kGraphCommand;
extern const CliCommand kTestCommand;
extern const CliCommand kReadCommand;
extern const CliCommand kWriteCommand;
extern const CliCommand kMonitorCommand;
extern const CliCommand kReportCommand;
extern const CliCommand kServeCommand;

// A --set value, REG=VALUE[@T], read with the register table's names.
bool ParseSetWrite(const std::string& text, const CRegisterTable& table, SimWrite* pWrite,
                   std::string* pError);

// Every command in the order of the usage text.
const std::vector<const CliCommand*>& GetCommands();

}  // namespace cli
