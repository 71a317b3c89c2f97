// Reads arbitrary bytes as a scenario file, with and without a register
// table, and runs what reads on a small program. A refused file names a
// line and a column and gives no scenario; a read one holds only lines in
// range, and its run fails only on one of its lines or on a fault.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "model/Cp936.h"
#include "model/ProgramStore.h"
#include "scenario/ScenarioFile.h"
#include "scenario/ScenarioReport.h"
#include "scenario/ScenarioRunner.h"
#include "text/ProgramText.h"

namespace {

// A program that counts, divides by a register and moves between procedures.
const CProgramStore& Program()
{
    static const CProgramStore* pStore = [] {
        auto* store = new CProgramStore;
        TextError error;
        const bool bOk = ReadProgramText("过程 0 单次执行\n    REG[U16,0x0010] = 1u\n\n"
                                         "过程 1 常态执行\n    REG[S16,0x0020] = REG[S16,0x0020] + 1\n"
                                         "    REG[S32,0x0022] = 1000l / REG[S16,0x0021]\n\n"
                                         "条件 129 源 全局 TRUE 2 FALSE 无效\n    REG[U16,0x0010] == 0u\n",
                                         nullptr, *store, error);
        FUZZ_CHECK(bOk);
        return store;
    }();
    return *pStore;
}

void Check(const std::string& text, const CRegisterTable* pTable)
{
    std::vector<Scenario> scenarios;
    TextError error;
    if (!ReadScenarioText(text, "fuzz", pTable, scenarios, error)) {
        FUZZ_CHECK(error.nLine >= 1 && error.nColumn >= 1 && !error.strMessage.empty());
        FUZZ_CHECK(cp936::IsValidUtf8(error.strMessage));
        FUZZ_CHECK(scenarios.empty());
        return;
    }
    FUZZ_CHECK(!scenarios.empty());
    std::vector<const Scenario*> list;
    for (Scenario& scenario : scenarios) {
        FUZZ_CHECK(cp936::IsValidUtf8(scenario.strName) && !scenario.strName.empty());
        for (const ScenarioLine& line : scenario.lines) {
            FUZZ_CHECK(line.nFirst <= line.nLast && line.nLast <= kMaxScenarioPass);
            FUZZ_CHECK(line.nLast <= scenario.nPasses);
            FUZZ_CHECK(static_cast<size_t>(line.nText) + line.nLength <= scenario.strText.size());
            if (line.nKind == SCN_SET) {
                FUZZ_CHECK(line.nFirst == line.nLast && line.GetWrite().nAfterPass == line.nFirst);
            } else {
                // What was checked on reading reads again from the kept text.
                CRowCondition condition;
                FUZZ_CHECK(line.nFirst >= 1 &&
                           ReadScenarioCondition(scenario, line, pTable, condition, nullptr) &&
                           !condition.IsEmpty());
            }
        }
        // Long runs teach the fuzzer nothing more than short ones.
        if (scenario.nPasses > 300)
            continue;
        list.push_back(&scenario);
    }
    std::vector<ScenarioResult> results;
    ScenarioRunOptions options;
    options.nThreads = 1;
    FUZZ_CHECK(RunScenarios(Program(), SimSettings(), pTable, list, options, results, nullptr));
    FUZZ_CHECK(results.size() == list.size());
    ScenarioFileResults file;
    for (size_t i = 0; i < list.size(); ++i) {
        const ScenarioResult& r = results[i];
        if (!r.bPassed && !r.bFault) {
            bool bFound = false;
            for (const ScenarioLine& line : list[i]->lines)
                bFound |= line.nLine == r.nLine && line.nKind != SCN_SET && r.nPass >= line.nFirst &&
                          r.nPass <= line.nLast;
            FUZZ_CHECK(bFound);
        }
        FUZZ_CHECK(cp936::IsValidUtf8(FormatScenarioResult("f", *list[i], r)));
        file.names.push_back(list[i]->strName);
        file.results.push_back(r);
    }
    file.strPath = "f";
    FUZZ_CHECK(cp936::IsValidUtf8(WriteJUnitXml({file})));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const CRegisterTable table = MakeSmallRegisterTable();
    const std::string text(reinterpret_cast<const char*>(data), size);
    Check(text, nullptr);
    Check(text, &table);
    return 0;
}
