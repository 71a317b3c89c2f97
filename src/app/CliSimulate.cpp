#include <algorithm>
#include <charconv>
#include <climits>

#include "app/CliCommands.h"
#include "model/ProgramStore.h"
#include "model/RegisterTable.h"
#include "registers/NumberText.h"
#include "registers/RegisterRef.h"
#include "registers/RegisterValue.h"
#include "sim/SimCsv.h"
#include "sim/Simulator.h"

namespace cli {

namespace {

// Ten million passes are close to three hours of the drive. The rows go out
// as they are made, so the cap is not for memory: it keeps a typing slip
// from running for days and filling the disk.
constexpr long long kMaxPasses = 10000000;

}  // namespace

// A --set value, REG=VALUE[@T], read with the register table's names.
static bool ParseSetWrite(const std::string& text, const CRegisterTable& table, PlannedWrite* pWrite,
                          std::string* pError)
{
    const size_t eq = text.find('=');
    if (eq == std::string::npos) {
        *pError = "--set 应写作 类型:地址=值[@遍数]：'" + text + "'";
        return false;
    }
    if (!ParseRegisterRef(text.substr(0, eq), table, &pWrite->view, pError))
        return false;
    std::string valueText = text.substr(eq + 1);
    long long nAt = 0;
    const size_t at = valueText.find('@');
    if (at != std::string::npos) {
        if (!ReadWholeNumber(valueText.substr(at + 1), 0, LLONG_MAX, &nAt)) {
            *pError = "--set 的遍数无效：'" + text + "'";
            return false;
        }
        valueText.resize(at);
    }
    if (!ParseRegisterValue(pWrite->view.type, valueText, &pWrite->nBits)) {
        *pError =
            "--set 的值 '" + valueText + "' 不是 " + GetScalarTypeName(pWrite->view.type) + " 类型能容纳的数";
        return false;
    }
    pWrite->nAfterPass = nAt;
    return true;
}

Outcome ReadSetWrites(const std::vector<std::string>& texts, const CRegisterTable& table,
                      std::vector<PlannedWrite>& writes)
{
    for (const std::string& text : texts) {
        PlannedWrite write;
        std::string error;
        if (!ParseSetWrite(text, table, &write, &error))
            return Usage(error);
        writes.push_back(write);
    }
    return Outcome();
}

Outcome LoadSimulator(CSimulator& sim, const CProgramStore& store, const SimSettings& settings)
{
    std::vector<TypeProblem> problems;
    if (sim.Load(store, settings, &problems))
        return Outcome();
    std::string message = "C 文本无法编译，不能模拟：";
    for (const TypeProblem& problem : problems) message += "\n  " + DescribeProblem(problem);
    return Failed(message);
}

Outcome RunSimulate(const ParsedArgs& args)
{
    long long nPasses = 1000;
    if (!args.strPasses.empty()) {
        const std::string& text = args.strPasses;
        if (!ReadWholeNumber(text, 0, kMaxPasses, &nPasses))
            return Usage("--passes 应为 0 到 " + std::to_string(kMaxPasses) + " 之间的整数：'" + text + "'");
    }
    SimSettings settings;
    if (!args.strWordOrder.empty()) {
        const std::string& order = args.strWordOrder;
        if (order == "high-first")
            settings.bHighWordFirst = true;
        else if (order != "low-first")
            return Usage("--word-order 应为 low-first 或 high-first：'" + order + "'");
    }

    CProgramStore store;
    CRegisterTable table;
    Outcome outcome = LoadInputs(args, store, table);
    if (!outcome.IsDone())
        return outcome;

    // Register names need the table, so the registers are read after it.
    std::string error;
    std::vector<RegisterView> watched;
    for (const std::string& strRef : args.listWatches) {
        RegisterView view;
        if (!ParseRegisterRef(strRef, table, &view, &error))
            return Usage(error);
        watched.push_back(view);
    }
    std::vector<PlannedWrite> writes;
    if (!(outcome = ReadSetWrites(args.listSets, table, writes)).IsDone())
        return outcome;

    CSimulator sim;
    if (!(outcome = LoadSimulator(sim, store, settings)).IsDone())
        return outcome;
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
    return Outcome{EXIT_FAULT, "模拟故障：" + DescribeFault(*sim.GetFault())};
}

const CliCommand kSimulateCommand = {
    {"simulate",
     "程序.prg",
     1,
     1,
     {RegistersOption(), RegisterEncodingOption(),
      ValueOption("passes", "N", &ParsedArgs::strPasses,
                  "第 0 遍之后运行的遍数（默认：simulate 1000 遍，serve 一直运行）"),
      ListOption("set", "寄存器=值[@T]", &ParsedArgs::listSets, "运行了 T 遍时写入寄存器（默认 T 为 0）"),
      ListOption("watch", "寄存器", &ParsedArgs::listWatches, "要输出的寄存器（默认：程序用到的全部）"),
      WordOrderOption(), OutputOption("输出.csv")},
     "按 C 文本的运行方式逐遍运行程序，输出寄存器的 CSV。"},
    RunSimulate};

}  // namespace cli
