#include <algorithm>

#include "app/CliCommands.h"
#include "model/ProgramStore.h"
#include "model/RegisterTable.h"
#include "model/Translate.h"
#include "sim/SimCsv.h"
#include "sim/Simulator.h"

namespace cli {

namespace {

// Ten million passes are close to three hours of the drive. The rows go out
// as they are made, so the cap is not for memory: it keeps a typing slip
// from running for days and filling the disk.
constexpr long long kMaxPasses = 10000000;

}  // namespace

Outcome LoadSimulator(CSimulator& sim, const CProgramStore& store, const SimSettings& settings)
{
    std::vector<TypeProblem> problems;
    if (sim.Load(store, settings, &problems))
        return Outcome();
    return CannotSimulate(problems);
}

Outcome CannotSimulate(const std::vector<TypeProblem>& problems)
{
    std::string message = TR("C 文本无法编译，不能模拟：");
    for (const TypeProblem& problem : problems) message += "\n  " + DescribeProblem(problem);
    return Failed(message);
}

Outcome LoadSimulationInputs(const ParsedArgs& args, SimulationInputs& inputs)
{
    Outcome outcome = LoadInputs(args, inputs.store, inputs.table);
    if (!outcome.IsDone())
        return outcome;
    // Register names need the table, so the writes are read after it.
    if (!(outcome = ReadSetWrites(args, inputs.table, inputs.listWrites)).IsDone())
        return outcome;
    inputs.settings.wordOrder = args.wordOrder;
    return Outcome();
}

Outcome RunSimulate(const ParsedArgs& args)
{
    const long long nPasses = args.nPasses.value_or(1000);
    SimulationInputs inputs;
    Outcome outcome = LoadSimulationInputs(args, inputs);
    if (!outcome.IsDone())
        return outcome;
    CSimulator sim;
    if (!(outcome = LoadSimulator(sim, inputs.store, inputs.settings)).IsDone())
        return outcome;
    // After the program: a register named without its type takes the
    // program's type for it, as monitor does.
    std::vector<RegisterView> watched;
    if (!(outcome = ReadWatches(args, inputs.table, watched, &sim.GetUsedRegisters())).IsDone())
        return outcome;
    const std::vector<PlannedWrite>& writes = inputs.listWrites;
    COutputStream output;
    outcome = output.Open(args.strOutput);
    if (!outcome.IsDone())
        return outcome;
    bool bFaulted = false;
    StreamRunToCsv(
        sim, watched.empty() ? sim.GetUsedRegisters() : watched, nPasses, writes,
        [&output](const std::string& piece) { return output.Write(piece); }, &bFaulted);
    outcome = output.Finish();
    if (!outcome.IsDone() || !bFaulted)
        return outcome;
    return SimulatedFault(*sim.GetFault());
}

const CliCommand kSimulateCommand = {
    {"simulate",
     N_("程序.prg"),
     1,
     1,
     {RegistersOption(), RegisterEncodingOption(), PassesOption(kMaxPasses), SetOption(), WatchOption(),
      WordOrderOption(), OutputOption(N_("输出.csv"))},
     N_("按 C 文本的运行方式逐遍运行程序，输出寄存器的 CSV。")},
    RunSimulate};

}  // namespace cli
