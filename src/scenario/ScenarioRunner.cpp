/*
 * Runs a program pass by pass on a simulator, making a scenario's register writes and testing its
 * conditions until one fails, the program faults, a stop is asked for or the passes run out.
 * RunScenarios hands out scenario indexes through one atomic counter, and each thread takes its
 * share through RunScenario on its own simulator. ReplayScenario repeats the same order of reset,
 * writes and steps on a session, so the two must change together. CScenarioBackgroundRun puts
 * RunScenarios on one thread over its own copies, and joins that thread before its inputs are
 * replaced or its results read.
 */
#include "scenario/ScenarioRunner.h"

#include <sched.h>

#include <algorithm>
#include <system_error>
#include <thread>

#include "model/ProgramStore.h"
#include "model/RegisterTable.h"
#include "model/Translate.h"
#include "registers/RegisterRef.h"
#include "sim/SimSession.h"

bool ScenarioResult::ValuesEqual(const ScenarioResult& o) const
{
    if (values.size() != o.values.size())
        return false;
    for (size_t i = 0; i < values.size(); ++i)
        if (values[i].strName != o.values[i].strName || values[i].strValue != o.values[i].strValue)
            return false;
    return true;
}

namespace {

// The processors this process may run on (taskset, cgroups), which
// hardware_concurrency does not see.
int UsableProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return CPU_COUNT(&set);
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

std::string NameOf(const RegisterView& view, const CRegisterTable* pTable)
{
    std::string address;
    if (pTable)
        address = NameRegister(*pTable, view.wAddress, nullptr);
    // NameRegister gives an empty name for an address without an entry; the hex form then stands
    // in, as in REG[S32,0x001F].
    if (address.empty()) {
        char text[8];
        std::snprintf(text, sizeof text, "0x%04X", view.wAddress);
        address = text;
    }
    return std::string("REG[") + GetScalarTypeName(view.type) + "," + address + "]";
}

std::vector<ScenarioValue> ValuesOf(const CSimulator& sim, const CRowCondition& condition,
                                    const CRegisterTable* pTable)
{
    std::vector<ScenarioValue> values;
    if (condition.UsesCurrentProcedure())
        // The condition's own word for it, as a reader of this language writes it.
        values.push_back({TRC("condition word", "当前过程"), std::to_string(sim.GetCurrentProcId())});
    for (const RegisterView& view : condition.GetRegisters())
        values.push_back({NameOf(view, pTable), sim.FormatValue(view)});
    return values;
}

}  // namespace

// Strictly before: for nPass 5 a write at pass 4 is included and one at pass 5 is not. RunScenario
// asks with kMaxScenarioPass + 1, so that writes at the limit itself are still in its plan.
CWritePlan ScenarioWritesBefore(const Scenario& scenario, long long nPass)
{
    std::vector<PlannedWrite> writes;
    for (const ScenarioLine& line : scenario.lines)
        if (line.nKind == SCN_SET && line.nFirst < nPass)
            writes.push_back(line.GetWrite());
    return CWritePlan(std::move(writes));
}

void ReplayScenario(CSimSession& session, const Scenario& scenario, long long nPass)
{
    // As the run made them: a write at T after the row of pass T; the
    // row of nPass itself is shown, so the writes at that pass wait.
    CWritePlan plan = ScenarioWritesBefore(scenario, nPass);
    auto apply = [&](long long nAfter) {
        while (const PlannedWrite* pWrite = plan.TakeDue(nAfter))
            session.WriteRegister(pWrite->view, pWrite->nBits);
    };
    // A long pass runs in slices: each step is finished before the writes.
    auto step = [&session]() {
        bool bOk = session.Step();
        while (bOk && session.GetSimulator().IsInPass()) bOk = session.Step();
        return bOk && !session.HasFault();
    };
    session.Reset();
    // Writes at pass 0 go in between the reset and the first step, so pass 0 already runs with
    // them.
    apply(0);
    // One step per row, as the window counts: the first runs pass 0 with 1.
    bool bOk = true;
    if (nPass == 0)
        step();  // a fault in pass 0 shows as the window's fault
    // For nPass 3 this makes three steps, with the writes at 1 and 2 following the first two; the
    // plan holds none for 3, so the row shown stays untouched.
    for (long long nAt = 1; bOk && nAt <= nPass; ++nAt) {
        bOk = step();
        apply(nAt);
    }
}

// A failure fills the result while the simulator still stands at the failing pass, so the values
// are the ones the condition saw. A pass leaves the result at its defaults.
ScenarioResult RunScenario(CSimulator& sim, const Scenario& scenario, const CRegisterTable* pTable,
                           const std::atomic<bool>* pCancel)
{
    ScenarioResult result;
    CWritePlan writes = ScenarioWritesBefore(scenario, kMaxScenarioPass + 1);
    // The checks by their first pass; only those whose range holds the
    // current pass are read and kept, in the file's order, so a long file
    // costs its parsed conditions only while they are due.
    std::vector<uint32_t> due;
    for (size_t i = 0; i < scenario.lines.size(); ++i)
        if (scenario.lines[i].nKind != SCN_SET)
            due.push_back(static_cast<uint32_t>(i));
    // Stable, so checks with the same first pass stay in line order, which the merge below needs.
    std::stable_sort(due.begin(), due.end(), [&](uint32_t a, uint32_t b) {
        return scenario.lines[a].nFirst < scenario.lines[b].nFirst;
    });
    struct Active {
        uint32_t nLine;  // in scenario.lines
        bool bDone;      // held (an eventually) or past its range
        CRowCondition condition;
    };
    std::vector<Active> active;

    auto apply = [&](long long nPass) {
        while (const PlannedWrite* pWrite = writes.TakeDue(nPass)) sim.WriteBits(pWrite->view, pWrite->nBits);
    };
    auto fail = [&](const ScenarioLine& line, long long nPass, std::string reason,
                    const CRowCondition* pCondition) {
        result.bPassed = false;
        result.nLine = line.nLine;
        result.strLineText = scenario.TextOf(line);
        result.nPass = nPass;
        result.strReason = std::move(reason);
        if (pCondition)
            result.values = ValuesOf(sim, *pCondition, pTable);
    };
    // Call only after a Step returned false, as it dereferences the fault. nLine stays 0, since no
    // line of the scenario caused it.
    auto faulted = [&]() {
        result.bPassed = false;
        result.bFault = true;
        result.fault = *sim.GetFault();
        result.nPass = result.fault.nPass;
        result.strReason = SimulatedFaultText(result.fault);
    };

    sim.Reset();
    apply(0);
    if (!sim.Step()) {
        faulted();
        return result;
    }
    size_t nextDue = 0;
    for (long long nPass = 1; nPass <= scenario.nPasses; ++nPass) {
        // The flag is read on passes 1024, 2048 and so on, to keep the loop cheap. Relaxed order
        // is enough, as no other data is handed over through it.
        if (pCancel && (nPass & 1023) == 0 && pCancel->load(std::memory_order_relaxed)) {
            result.bPassed = false;
            result.nPass = nPass;
            result.strReason = TR("已停止");
            return result;
        }
        if (!sim.Step()) {
            faulted();
            return result;
        }
        // The list is sorted by first pass and nPass grows by one, so looking at the next entry
        // alone finds each check on time, provided none starts below pass 1.
        if (nextDue < due.size() && scenario.lines[due[nextDue]].nFirst == nPass) {
            const size_t nOld = active.size();
            for (; nextDue < due.size() && scenario.lines[due[nextDue]].nFirst == nPass; ++nextDue) {
                const ScenarioLine& line = scenario.lines[due[nextDue]];
                Active entry{due[nextDue], false, CRowCondition()};
                std::string error;
                if (!ReadScenarioCondition(scenario, line, pTable, entry.condition, &error)) {
                    fail(line, nPass, error, nullptr);
                    return result;
                }
                active.push_back(std::move(entry));
            }
            // Those due at one pass come in the file's order, as the others are.
            std::inplace_merge(active.begin(), active.begin() + static_cast<std::ptrdiff_t>(nOld),
                               active.end(),
                               [](const Active& a, const Active& b) { return a.nLine < b.nLine; });
        }
        bool bAnyDone = false;
        for (Active& entry : active) {
            const ScenarioLine& line = scenario.lines[entry.nLine];
            bool bTruth = false;
            std::string error;
            if (!entry.condition.Evaluate(sim, &bTruth, &error)) {
                fail(line, nPass, FormatText(TR("计算条件时%1"), {error}), &entry.condition);
                return result;
            }
            // An expectation must hold on each pass of its range: with 3 to 5 it is tested three
            // times, and the first false ends the scenario.
            if (line.nKind == SCN_EXPECT) {
                if (!bTruth) {
                    fail(line, nPass, TR("不成立"), &entry.condition);
                    return result;
                }
            } else if (bTruth) {
                // One true pass is enough for the other kinds, so the entry retires without
                // waiting for its last pass.
                entry.bDone = true;
            } else if (nPass == line.nLast) {
                fail(line, nPass,
                     line.nFirst == line.nLast
                         ? TR("不成立")
                         : FormatText(TR("第 %1～%2 遍中从未成立"),
                                      {std::to_string(line.nFirst), std::to_string(line.nLast)}),
                     &entry.condition);
                return result;
            }
            // Retires an expectation that held to its last pass; otherwise it would be tested
            // beyond its range.
            entry.bDone = entry.bDone || nPass == line.nLast;
            bAnyDone = bAnyDone || entry.bDone;
        }
        // Erased only now, as the loop above iterates over the vector. remove_if keeps the order
        // of the entries left, which the next merge relies on.
        if (bAnyDone)
            active.erase(
                std::remove_if(active.begin(), active.end(), [](const Active& a) { return a.bDone; }),
                active.end());
        // After the checks, so that they see the row as the pass left it; a write at pass 4 first
        // acts in pass 5.
        apply(nPass);
    }
    return result;
}

bool RunScenarios(const CProgramStore& store, const SimSettings& settings, const CRegisterTable* pTable,
                  const std::vector<const Scenario*>& scenarios, const ScenarioRunOptions& options,
                  std::vector<ScenarioResult>& results, std::string* pError)
{
    // Sized before the threads start and not resized while they run, so each can fill its own
    // slots without a lock.
    results.assign(scenarios.size(), ScenarioResult());
    // The first load also sets up what every simulator of the run shares,
    // before any other thread starts.
    CSimulator first;
    std::vector<TypeProblem> problems;
    if (!first.Load(store, settings, &problems)) {
        if (pError) {
            *pError = TR("C 文本无法编译，不能运行场景：");
            for (const TypeProblem& problem : problems) *pError += "\n  " + DescribeProblem(problem);
        }
        return false;
    }
    if (scenarios.empty())
        return true;
    // The table builds its address index on the first lookup; once here,
    // so that the threads only read it.
    if (pTable)
        pTable->FindByAddress(0);
    int nThreads = options.nThreads > 0 ? options.nThreads : UsableProcessors();
    // No more threads than scenarios: 16 processors and 3 scenarios give 3, the calling thread
    // among them, so two are started.
    nThreads = std::max(1, std::min<int>(nThreads, static_cast<int>(scenarios.size())));

    std::atomic<size_t> next{0};
    auto work = [&](CSimulator& sim) {
        // The atomic increment gives each index to one thread only, and a thread done with a short
        // scenario takes the next, which evens out the load.
        for (size_t i = next++; i < scenarios.size(); i = next++) {
            results[i] = RunScenario(sim, *scenarios[i], pTable, options.pCancel);
            if (options.pDone)
                ++*options.pDone;
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(static_cast<size_t>(nThreads - 1));
    for (int t = 1; t < nThreads; ++t) {
        try {
            threads.emplace_back([&]() {
                CSimulator sim;
                sim.Load(store, settings, nullptr);
                work(sim);
            });
        } catch (const std::system_error&) {
            break;  // fewer threads do the same work
        }
    }
    work(first);
    // The threads use this function's locals and arguments by reference, so they must end before
    // it returns.
    for (std::thread& thread : threads) thread.join();
    return true;
}

CScenarioBackgroundRun::~CScenarioBackgroundRun()
{
    // Set before the join, which would otherwise wait for the whole run.
    m_bCancel = true;
    Join();
}

void CScenarioBackgroundRun::Join()
{
    if (m_thread.joinable())
        m_thread.join();
}

void CScenarioBackgroundRun::Start(const CProgramStore& store, const SimSettings& settings,
                                   const CRegisterTable& table, std::vector<const Scenario*> scenarios)
{
    // The old thread must have ended before the members it uses are replaced. The flag returns to
    // false only after that join, or the old run could miss the stop.
    m_bCancel = true;
    Join();
    m_pStore = std::make_unique<CProgramStore>();
    for (size_t i = 0; i < store.GetCount(); ++i) m_pStore->Append(std::make_unique<Record>(*store.GetAt(i)));
    m_table = table;
    m_settings = settings;
    m_listScenarios = std::move(scenarios);
    m_listResults.clear();
    m_strError.clear();
    m_nDone = 0;
    m_bCancel = false;
    m_bFinished = false;
    m_thread = std::thread([this]() {
        ScenarioRunOptions options;
        options.pDone = &m_nDone;
        options.pCancel = &m_bCancel;
        m_bLoaded = RunScenarios(*m_pStore, m_settings, &m_table, m_listScenarios, options, m_listResults,
                                 &m_strError);
        m_bFinished = true;
    });
}

// Blocks until the run ends when called early. The results are copied, not moved, so a second call
// gives the same again.
bool CScenarioBackgroundRun::GetResults(std::vector<ScenarioResult>& results, std::string* pError)
{
    Join();
    results = m_listResults;
    if (pError)
        *pError = m_strError;
    return m_bLoaded;
}
