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

}  // namespace

Outcome RunTest(int argc, char** argv)
{
    CCommandArgs::Options options;
    options.nMinFiles = 2;
    options.nMaxFiles = -1;
    CCommandArgs args(options);
    QCommandLineOption orderOption("word-order", "low-first or high-first.", "ORDER");
    QCommandLineOption junitOption("junit", "JUnit XML report.", "OUT.xml");
    args.m_parser.addOption(orderOption);
    args.m_parser.addOption(junitOption);
    Outcome outcome = args.Parse(argc, argv);
    if (!outcome.IsDone() || args.m_bHelp)
        return outcome;
    SimSettings settings;
    if (args.m_parser.isSet(orderOption)) {
        const std::string order = args.m_parser.value(orderOption).toStdString();
        if (order == "high-first")
            settings.bHighWordFirst = true;
        else if (order != "low-first")
            return Usage("--word-order 应为 low-first 或 high-first：'" + order + "'");
    }
    std::string junitPath;
    if (args.m_parser.isSet(junitOption)) {
        junitPath = ToPath(args.m_parser.value(junitOption));
        if (junitPath.empty())
            return Usage("--junit 需要一个文件名");
    }

    CProgramStore store;
    CRegisterTable table;
    outcome = LoadInputs(args, store, table);
    if (!outcome.IsDone())
        return FileError(outcome.strMessage);

    // Every file is read, and every line checked, before anything runs.
    std::vector<std::vector<Scenario>> files(args.m_files.size() - 1);
    std::vector<const Scenario*> all;
    for (size_t i = 1; i < args.m_files.size(); ++i) {
        const std::string& path = args.m_files[i];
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
        file.strPath = args.m_files[i + 1];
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

}  // namespace cli
