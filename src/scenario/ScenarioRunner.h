#pragma once

// Runs scenarios on a program: each from reset, pass 0 and then as many
// passes as its largest T needs, the writes as `tavrin simulate --set`
// makes them (after the row of their pass), the expectations checked on the
// rows. A scenario stops at its first failure. Scenarios are independent,
// so a run spreads them over threads, each with its own simulator; the
// results keep the scenarios' order.

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "model/ProgramStore.h"
#include "model/RegisterTable.h"
#include "registers/WritePlan.h"
#include "scenario/ScenarioFile.h"
#include "sim/Simulator.h"

class CSimSession;

class CProgramStore;
class CRegisterTable;

struct ScenarioValue {
    std::string strName;  // "REG[S32,TARGET_POSITION]", "当前过程"
    std::string strValue;
};

struct ScenarioResult {
    bool bPassed = true;
    int nLine = 0;                      // the failing line; 0 for a fault
    std::string strLineText;            // its text
    long long nPass = -1;               // the pass it failed at
    std::string strReason;              // what went wrong, Chinese
    std::vector<ScenarioValue> values;  // the registers the expectation names, at that pass
    bool bFault = false;
    SimFault fault;

    bool operator==(const ScenarioResult& o) const
    {
        return bPassed == o.bPassed && nLine == o.nLine && nPass == o.nPass && strReason == o.strReason &&
               strLineText == o.strLineText && bFault == o.bFault && ValuesEqual(o);
    }

private:
    bool ValuesEqual(const ScenarioResult& o) const;
};

// One scenario on a loaded simulator. The table is the one the scenario
// was read with: each condition is read again from its text when its first
// pass comes (a name the table lacks fails that line). pCancel, when set,
// stops it early (the result then says so).
ScenarioResult RunScenario(CSimulator& sim, const Scenario& scenario, const CRegisterTable* pTable,
                           const std::atomic<bool>* pCancel = nullptr);

// The writes of a scenario made before the given pass runs, in the order
// they are made: the simulator state a failure at that pass was seen in.
CWritePlan ScenarioWritesBefore(const Scenario& scenario, long long nPass);
// Runs the session's program from its start up to the row of pass nPass
// with the scenario's writes as the run made them, so that the window shows
// the state a failure at that pass was seen in.
void ReplayScenario(CSimSession& session, const Scenario& scenario, long long nPass);

struct ScenarioRunOptions {
    int nThreads = 0;                            // 0: one per processor
    std::atomic<int>* pDone = nullptr;           // counts finished scenarios
    const std::atomic<bool>* pCancel = nullptr;  // stops the run early
};

// Every scenario, in parallel; false with the message when the simulator
// refuses the program (its C text would not compile).
bool RunScenarios(const CProgramStore& store, const SimSettings& settings, const CRegisterTable* pTable,
                  const std::vector<const Scenario*>& scenarios, const ScenarioRunOptions& options,
                  std::vector<ScenarioResult>& results, std::string* pError);

// A run on a thread of its own, for a window that stays responsive: it
// polls the count of finished scenarios and takes the results once done.
// The program and the table are copied; the scenarios must outlive it.
class CScenarioBackgroundRun {
public:
    CScenarioBackgroundRun() = default;
    ~CScenarioBackgroundRun();  // stops an unfinished run and waits for it
    CScenarioBackgroundRun(const CScenarioBackgroundRun&) = delete;
    CScenarioBackgroundRun& operator=(const CScenarioBackgroundRun&) = delete;

    void Start(const CProgramStore& store, const SimSettings& settings, const CRegisterTable& table,
               std::vector<const Scenario*> scenarios);
    int GetDone() const { return m_nDone.load(); }
    int GetCount() const { return static_cast<int>(m_listScenarios.size()); }
    bool IsFinished() const { return m_bFinished.load(); }
    // Asks the run to stop; it finishes soon after, the rest 已停止.
    void Cancel() { m_bCancel = true; }
    // Once finished: false with the message when the program was refused.
    bool GetResults(std::vector<ScenarioResult>& results, std::string* pError);

private:
    void Join();

    std::unique_ptr<CProgramStore> m_pStore;
    CRegisterTable m_table;
    SimSettings m_settings;
    std::vector<const Scenario*> m_listScenarios;
    std::vector<ScenarioResult> m_listResults;
    std::string m_strError;
    bool m_bLoaded = false;
    std::atomic<int> m_nDone{0};
    std::atomic<bool> m_bCancel{false};
    std::atomic<bool> m_bFinished{false};
    std::thread m_thread;
};
