/*
 * Runs scenario files against one program and reports each scenario's result. RunTest loads the
 * program and registers, checks the scenario files, then reads and runs them in batches bounded by
 * size. Results are collected per file in command-line order, and the report is written after the
 * last batch, so an error midway prints no partial report. The exit code separates failed
 * scenarios (1) from usage or file errors (2).
 */
#include <algorithm>

#include "app/CliCommands.h"
#include "files/FileIO.h"
#include "model/ProgramStore.h"
#include "model/RegisterTable.h"
#include "model/Translate.h"
#include "scenario/ScenarioFile.h"
#include "scenario/ScenarioReport.h"
#include "scenario/ScenarioRunner.h"

namespace cli {

namespace {

// A file error ends the run as a usage error does, without the usage text.
Outcome FileError(const std::string& message) { return Outcome{EXIT_USAGE, message}; }

std::string CheckJunitName(const std::string& value)
{
    return value.empty() ? TR("--junit 需要一个文件名") : std::string();
}

Outcome RunTest(const ParsedArgs& args)
{
    SimSettings settings;
    settings.wordOrder = args.wordOrder;
    const std::string& junitPath = args.strJunit;

    CProgramStore store;
    CRegisterTable table;
    Outcome outcome = LoadInputs(args, store, table);
    // LoadInputs fails with exit 1, which here means a failed scenario, so its message is wrapped
    // again with exit 2.
    if (!outcome.IsDone())
        return FileError(outcome.strMessage);

    // Every file is read, and every line checked, before anything runs;
    // then the files run a few at a time, each read again, so that several
    // large files cost no more than the largest alone.
    const CRegisterTable* pTable = table.GetCount() ? &table : nullptr;
    // Operand 0 is the program; scenario file n is operand n + 1.
    const size_t nFiles = args.listOperands.size() - 1;
    std::vector<size_t> sizes(nFiles, 0);
    auto read = [&](size_t nFile, std::vector<Scenario>& scenarios) {
        const std::string& path = args.listOperands[nFile + 1];
        std::string text, reason;
        if (!ReadFileBytes(path, text, &reason))
            return FileError(OpenFailedText(path, reason));
        // Kept for the batching below. Entry 0 is still 0 when the first batch starts, which does
        // no harm because the first file of a batch is taken whatever its size.
        sizes[nFile] = text.size();
        TextError error;
        if (!ReadScenarioText(text, ScenarioNameOfPath(path), pTable, scenarios, error))
            return FileError(path + ":" + error.Format());
        return Outcome();
    };
    // The first file is checked as the first to run.
    for (size_t i = 1; i < nFiles; ++i) {
        // Local to the loop, so one file's scenarios are freed before the next is read.
        std::vector<Scenario> scenarios;
        if (!(outcome = read(i, scenarios)).IsDone())
            return outcome;
    }

    std::string report;
    std::vector<ScenarioFileResults> byFile(nFiles);
    int nPassed = 0, nFailed = 0;
    // Small files run together, so that their scenarios share the threads.
    constexpr size_t kBatchBytes = 4u << 20;
    for (size_t nFirst = 0; nFirst < nFiles;) {
        std::vector<std::vector<Scenario>> files;
        size_t nEnd = nFirst, nBytes = 0;
        // With files of 3, 2 and 1 MiB, the first runs alone since 3 + 2 exceeds 4, and the other
        // two share a batch. Taking the first file unconditionally lets one above the limit run
        // and guarantees progress.
        while (nEnd < nFiles && (nEnd == nFirst || nBytes + sizes[nEnd] <= kBatchBytes)) {
            files.emplace_back();
            if (!(outcome = read(nEnd, files.back())).IsDone())
                return outcome;
            nBytes += sizes[nEnd++];
        }
        // These point into files, which must stay unchanged until the results have been matched
        // below.
        std::vector<const Scenario*> all;
        for (const std::vector<Scenario>& file : files)
            for (const Scenario& scenario : file) all.push_back(&scenario);
        std::vector<ScenarioResult> results;
        std::string error;
        if (!RunScenarios(store, settings, &table, all, ScenarioRunOptions(), results, &error))
            return FileError(error);
        // Results are taken in the order of all, across file borders: after a file with two
        // scenarios, the next file starts at result 2.
        size_t nNext = 0;
        for (size_t i = nFirst; i < nEnd; ++i) {
            ScenarioFileResults& file = byFile[i];
            file.strPath = args.listOperands[i + 1];
            for (const Scenario& scenario : files[i - nFirst]) {
                const ScenarioResult& result = results[nNext++];
                report += FormatScenarioResult(file.strPath, scenario, result);
                (result.bPassed ? nPassed : nFailed)++;
                file.names.push_back(scenario.strName);
                file.results.push_back(result);
            }
        }
        nFirst = nEnd;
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
    // The message is empty because the report has already named the failures.
    return nFailed == 0 ? Outcome() : Outcome{EXIT_FAILED, std::string()};
}

}  // namespace

const CliCommand kTestCommand = {
    {"test",
     N_("程序.prg 场景文件..."),
     2,
     -1,
     {RegistersOption(), RegisterEncodingOption(), WordOrderOption(),
      ValueOption("junit", N_("输出.xml"), &ParsedArgs::strJunit, N_("另把结果写成 JUnit XML 报告"),
                  CheckJunitName)},
     N_("运行测试场景：每个场景一行（通过/失败）；全部通过为 0，有失败为 1，用法或文件错误为 2。")},
    RunTest};

}  // namespace cli
