#pragma once

// The simulator window's logic, free of any window: one run of the program
// with its state (stopped, running, running until the procedure changes),
// its speed, the watched registers and what the run has recorded. The
// window shows this state and passes the user's commands on; the passes
// run here, in batches the window asks for once per turn of its event loop.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/RegisterTable.h"
#include "sim/SimHistory.h"
#include "sim/Simulator.h"
#include "sim/WatchList.h"

class CProgramStore;

enum SimSpeed {
    SIM_SPEED_REALTIME,  // one pass per millisecond of wall time
    SIM_SPEED_TIMES_10,  // ten passes per millisecond
    SIM_SPEED_FASTEST,   // as many passes as a batch's time allows
};

enum SimRunState {
    RUN_STOPPED,
    RUN_RUNNING,
    RUN_TO_CHANGE,       // at 最快, until the procedure the switch runs differs from the pass before
    RUN_FINISHING_STEP,  // a single step whose pass runs on in slices
};

class CSimSession {
public:
    // Milliseconds of wall time, from any fixed start.
    using Clock = std::function<double()>;

    // How long one batch of 最快 may run before the window gets its turn.
    static constexpr double kFastestBatchMs = 10;
    // At most this much wall time is caught up after the window was held up.
    static constexpr double kMaxCatchUpMs = 100;
    // Instructions of one slice of a long pass: a few milliseconds, so that
    // a pass of millions of calls never holds the window up.
    static constexpr long long kSliceCost = 2000000;
    static constexpr int kPlottedAtStart = 8;
    // Only plotted registers are recorded, each ten minutes deep; this many
    // at most, so that a program with hundreds of registers stays small.
    static constexpr int kMaxPlotted = 16;

    CSimSession();
    ~CSimSession();

    // Compiles the program; false with the refusal (every place C refuses,
    // one per line). Watches every register the program uses and resets.
    bool Load(const CProgramStore& store, const CRegisterTable& table, const SimSettings& settings,
              std::string* pMessage);

    // Back to before pass 0: registers 0, writes and records forgotten, the
    // watched registers kept; the run stops.
    void Reset();
    // Runs the next pass; false on a fault (the run stops). A pass longer
    // than a slice goes on in Tick (RUN_FINISHING_STEP); values typed
    // meanwhile are written when it is done.
    bool Step();
    void Run();
    void RunToProcedureChange();
    void Pause();
    SimRunState GetRunState() const { return m_nRunState; }
    bool IsRunning() const { return m_nRunState != RUN_STOPPED; }
    void SetSpeed(SimSpeed nSpeed);
    SimSpeed GetSpeed() const { return m_nSpeed; }
    // The speed the run goes at: a run to a change goes at 最快 whatever is chosen.
    SimSpeed GetRunSpeed() const { return m_nRunState == RUN_TO_CHANGE ? SIM_SPEED_FASTEST : m_nSpeed; }
    void SetClock(Clock clock);
    // Runs the passes due now at the speed; the passes it ran. A fault or,
    // running to a change, the change stops the run.
    int Tick();

    // The pass Step runs next; the last one run is GetNextPass() - 1. The
    // first Step runs pass 0 (the once procedures) and pass 1, so that after
    // N steps the window shows pass N, the CSV's row N, and a value written
    // then is `--set REG=VALUE@N`.
    int GetNextPass() const { return m_sim.GetNextPass(); }
    // Simulated time after the last pass: pass × 1 ms (0 before pass 0).
    double GetSimulatedSeconds() const;
    // g_nCurProcID at the end of the last pass.
    int GetCurrentProcId() const { return m_sim.GetCurrentProcId(); }
    // The procedure the switch ran in the last pass, -1 for none.
    int GetRanProcId() const { return m_sim.GetRanProcId(); }
    bool HasFault() const { return m_sim.GetFault() != nullptr; }
    // The core's description of the fault: pass, item, statement, message.
    std::string GetFaultMessage() const;

    const std::vector<WatchedRegister>& GetWatched() const { return m_listWatched; }
    // TYPE and the address as the command line takes it (0x0100, 256,
    // SPD+1); refused with a message for an unknown or a watched register.
    // NAME+OFFSET beyond the entry's addresses is added by its address, with
    // *pNote saying so (also the row's comment).
    bool AddWatch(ScalarType type, const std::string& strAddress, std::string* pError,
                  std::string* pNote = nullptr);
    // The type the program uses the register at that address with (the
    // first one by type), false when it does not use it or the text names
    // no register.
    bool FindUsedType(const std::string& strAddress, ScalarType* pType) const;
    void RemoveWatch(int nIndex);
    // The watch list a program's settings keep (FormatWatchTexts): none
    // while it is the program's registers; texts that named no register
    // when they were set are kept at the end.
    std::vector<std::string> GetWatchTexts() const;
    // Watches the registers the texts name instead of the program's; no
    // text that names one leaves the list as it is.
    void SetWatchTexts(const std::vector<std::string>& texts);
    // False (nothing changes) for a register beyond kMaxPlotted. A register
    // plotted again is recorded from the next pass on.
    bool SetPlotted(int nIndex, bool bPlotted);
    int GetPlottedCount() const;
    // The value as the CSV writes it.
    std::string FormatValue(int nIndex) const;
    // Writes a value typed by the user; the next pass reads it. Refused with
    // a message when the text is no value of the register's type.
    bool WriteValue(int nIndex, const std::string& strText, std::string* pError);

    // Series i of the history is watched register i; only plotted ones
    // are recorded. Its procedure IDs are those the switch ran (-1: none),
    // from pass 1 on.
    const CSimHistory& GetHistory() const { return m_history; }
    // The CSV of `tavrin simulate` for the passes run so far, the watched
    // registers as --watch, the user's writes as --set: the run is replayed
    // from the start, so passes older than the history count too.
    std::string ExportCsv() const;

    const CSimulator& GetSimulator() const { return m_sim; }

    // A breakpoint: a run stops after the first pass whose state the test
    // accepts, and GetStopPass says which (-1: none since the last reset or
    // the last new test). A single step is never stopped.
    using StopTest = std::function<bool(const CSimulator&)>;
    void SetStopTest(StopTest test)
    {
        m_stopTest = std::move(test);
        m_nStopPass = -1;
    }
    int GetStopPass() const { return m_nStopPass; }
    // Writes a register's bits, watched or not, as --set does; the next
    // pass reads it and the export replays it.
    void WriteRegister(const RegisterView& view, uint32_t nBits);

private:
    void Record();
    double ReadValue(const RegisterView& view) const;
    bool StepAndRecord();
    void ApplyDeferredWrites();

    CSimulator m_sim;
    // A second compiled copy for the export's replay.
    std::unique_ptr<CSimulator> m_pReplay;
    CRegisterTable m_table;
    std::vector<WatchedRegister> m_listWatched;
    std::vector<std::string> m_listUnreadWatches;  // of SetWatchTexts, kept for the file
    std::vector<PlannedWrite> m_listWrites;        // as --set gives them
    std::vector<PlannedWrite> m_listDeferred;      // typed while a pass was begun
    CSimHistory m_history;
    std::vector<double> m_values;  // one pass's values, reused

    SimRunState m_nRunState = RUN_STOPPED;
    SimSpeed m_nSpeed = SIM_SPEED_REALTIME;
    Clock m_clock;
    double m_dRunStartMs = 0;    // wall time the paced run counts from
    int64_t m_nPacedPasses = 0;  // passes run since then
    int m_nChangeFrom = -1;      // the procedure run in the pass before, running to a change
    bool m_bChangeFromKnown = false;
    StopTest m_stopTest;
    int m_nStopPass = -1;
};
