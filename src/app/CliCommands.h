#pragma once

// The commands of the command line, one Cli<Name>.cpp each. A command is
// its table (what it takes, which both the parser and --help read) and the
// function that runs it on what was parsed.

#include "app/CliOptions.h"
#include "app/CliSupport.h"
#include "model/ProgramStore.h"
#include "model/RegisterTable.h"
#include "registers/WritePlan.h"
#include "sim/Simulator.h"

struct TypeProblem;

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
extern const CliCommand kBackupCommand;
extern const CliCommand kCompareCommand;
extern const CliCommand kRestoreCommand;

// Loads the program into the simulator, or fails with the C text's problems.
Outcome LoadSimulator(CSimulator& sim, const CProgramStore& store, const SimSettings& settings);
// The failure of a program whose C text does not compile.
Outcome CannotSimulate(const std::vector<TypeProblem>& problems);

// What simulate and serve run: the program and the register table of the
// command line, the --set writes read with the table's names, the
// --word-order.
struct SimulationInputs {
    CProgramStore store;
    CRegisterTable table;
    std::vector<PlannedWrite> listWrites;
    SimSettings settings;
};
Outcome LoadSimulationInputs(const ParsedArgs& args, SimulationInputs& inputs);

// Every command in the order of the usage text.
const std::vector<const CliCommand*>& GetCommands();

}  // namespace cli
