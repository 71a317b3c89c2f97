#include <algorithm>

#include "app/CliCommands.h"
#include "files/FileIO.h"
#include "model/ProgramStore.h"
#include "model/RegisterTable.h"
#include "scenario/ScenarioFile.h"
#include "scenario/ScenarioReport.h"
#include "scenario/ScenarioRunner.h"

namespace cli {

namespace {

// A file error ends the run as a usage error does, without the usage text.
Outcome FileError(const std::string& message) { return Outcome{EXIT_USAGE, message}; }

std::string CheckJunitName(const std::string& value)
{
    return value.empty() ? "--junit 需要一个文件名" : std::string();
}

Outcome RunTest(const ParsedArgs& args)
{
    SimSettings settings;
    if (!args.strWordOrder.empty()) {
        const std::string& order = args.strWordOrder;
        if (order == "high-first")
            settings.bHighWordFirst = true;
        else if (order != "low-first")
            return Usage("--word-order 应为 low-first 或 high-first：'" + order + "'");
    }
    const std::string& junitPath = args.strJunit;

    CProgramStore store;
    CRegisterTable table;
    Outcome outcome = LoadInputs(args, store, table);
    if (!outcome.IsDone())
        return FileError(outcome.strMessage);

    // Every file is read, and every line checked, before anything runs.
    std::vector<std::vector<Scenario>> files(args.listOperands.size() - 1);
    std::vector<const Scenario*> all;
    for (size_t i = 1; i < args.listOperands.size(); ++i) {
        const std::string& path = args.listOperands[i];
        std::string text, reason;
        if (!ReadFileBytes(path, text, &reason))
            return FileError(OpenFailedText(path, reason));
        TextError error;
        if (!ReadScenarioText(text, ScenarioNameOfPath(path), table.GetCount() ? &table : nullptr,
                              files[i - 1], error))
            return FileError(path + ":" + error.Format());
        for (const Scenario& scenario : files[i - 1]) all.push_back(&scenario);
    }

    std::vector<ScenarioResult> results;
    std::string error;
    if (!RunScenarios(store, settings, &table, all, ScenarioRunOptions(), results, &error))
        return FileError(error);

    std::string report;
    std::vector<ScenarioFileResults> byFile;
    int nPassed = 0, nFailed = 0;
    size_t nNext = 0;
    for (size_t i = 0; i < files.size(); ++i) {
        ScenarioFileResults file;
        file.strPath = args.listOperands[i + 1];
        file.pScenarios = &files[i];
        for (const Scenario& scenario : files[i]) {
            const ScenarioResult& result = results[nNext++];
            report += FormatScenarioResult(file.strPath, scenario, result);
            (result.bPassed ? nPassed : nFailed)++;
            file.results.push_back(result);
        }
        byFile.push_back(std::move(file));
    }
    report += FormatScenarioCount(nPassed, nFailed) + "\n";
    outcome = WriteOutput(std::string(), report, Encoding::Utf8);
    if (!outcome.IsDone())
        return outcome;
    if (!junitPath.empty()) {
        outcome = WriteOutput(junitPath, WriteJUnitXml(byFile), Encoding::Utf8);
        if (!outcome.IsDone())
            return FileError(outcome.strMessage);
    }
    return nFailed == 0 ? Outcome() : Outcome{EXIT_FAILED, std::string()};
}

}  // namespace

const CliCommand kTestCommand = {
    {"test",
     "程序.prg 场景文件...",
     2,
     -1,
     {RegistersOption(), RegisterEncodingOption(), WordOrderOption(),
      ValueOption("junit", "输出.xml", &ParsedArgs::strJunit, "另把结果写成 JUnit XML 报告", CheckJunitName)},
     "运行测试场景：每个场景一行（通过/失败）；全部通过为 0，有失败为 1，用法或文件错误为 2。"},
    RunTest};

}  // namespace cli
