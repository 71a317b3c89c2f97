#include <algorithm>
#include <charconv>

#include "app/CliCommands.h"
#include "model/ProgramStore.h"
#include "model/RegisterTable.h"
#include "sim/RegisterRef.h"
#include "sim/Simulator.h"

namespace cli {

namespace {

// Ten million passes are close to three hours of the drive; the CSV is kept
// in memory until it is written whole.
constexpr long long kMaxPasses = 10000000;

}  // namespace

Outcome RunSimulate(int argc, char** argv)
{
    CCommandArgs::Options options;
    options.bOutput = true;
    CCommandArgs args(options);
    QCommandLineOption passesOption("passes", "Passes after pass 0 (default 1000).", "N");
    QCommandLineOption setOption("set", "Writes a register when T passes have run.", "REG=VALUE[@T]");
    QCommandLineOption watchOption("watch", "A register for the output.", "REG");
    QCommandLineOption orderOption("word-order", "low-first or high-first.", "ORDER");
    args.m_parser.addOption(passesOption);
    args.m_parser.addOption(setOption);
    args.m_parser.addOption(watchOption);
    args.m_parser.addOption(orderOption);
    Outcome outcome = args.Parse(argc, argv);
    if (!outcome.IsDone() || args.m_bHelp)
        return outcome;

    long long nPasses = 1000;
    if (args.m_parser.isSet(passesOption)) {
        const std::string text = args.m_parser.value(passesOption).toStdString();
        if (!ReadRefNumber(text, nPasses) || nPasses > kMaxPasses)
            return Usage("--passes 应为 0 到 " + std::to_string(kMaxPasses) + " 之间的整数：'" + text + "'");
    }
    SimSettings settings;
    if (args.m_parser.isSet(orderOption)) {
        const std::string order = args.m_parser.value(orderOption).toStdString();
        if (order == "high-first")
            settings.bHighWordFirst = true;
        else if (order != "low-first")
            return Usage("--word-order 应为 low-first 或 high-first：'" + order + "'");
    }

    CProgramStore store;
    CRegisterTable table;
    outcome = LoadInputs(args, store, table);
    if (!outcome.IsDone())
        return outcome;

    // Register names need the table, so the specs are read after it.
    std::string error;
    std::vector<RegisterView> watched;
    for (const QString& strRef : args.m_parser.values(watchOption)) {
        RegisterView view;
        if (!ParseRegisterRef(strRef.toStdString(), table, view, error))
            return Usage(error);
        watched.push_back(view);
    }
    std::vector<SimWrite> writes;
    for (const QString& value : args.m_parser.values(setOption)) {
        const std::string text = value.toStdString();
        const size_t eq = text.find('=');
        if (eq == std::string::npos)
            return Usage("--set 应写作 类型:地址=值[@遍数]：'" + text + "'");
        SimWrite write;
        if (!ParseRegisterRef(text.substr(0, eq), table, write.view, error))
            return Usage(error);
        std::string valueText = text.substr(eq + 1);
        long long nAt = 0;
        const size_t at = valueText.find('@');
        if (at != std::string::npos) {
            if (!ReadRefNumber(valueText.substr(at + 1), nAt))
                return Usage("--set 的遍数无效：'" + text + "'");
            valueText.resize(at);
        }
        if (!ParseRegisterValue(write.view.type, valueText, &write.nBits))
            return Usage("--set 的值 '" + valueText + "' 不是 " + GetScalarTypeName(write.view.type) +
                         " 类型能容纳的数");
        write.nAfterPass = nAt;
        writes.push_back(write);
    }

    CSimulator sim;
    std::vector<TypeProblem> problems;
    if (!sim.Load(store, settings, &problems)) {
        std::string message = "C 文本无法编译，不能模拟：";
        for (const TypeProblem& problem : problems) message += "\n  " + DescribeProblem(problem);
        return Failed(message);
    }
    bool bFaulted = false;
    const std::string csv =
        RunToCsv(sim, watched.empty() ? sim.GetUsedRegisters() : watched, nPasses, writes, &bFaulted);
    outcome = WriteOutput(args.m_strOutput, csv, Encoding::Utf8);
    if (!outcome.IsDone() || !bFaulted)
        return outcome;
    return Outcome{EXIT_FAULT, "模拟故障：" + DescribeFault(*sim.GetFault())};
}

}  // namespace cli
