#pragma once

// The online window's logic, free of any window: the registers watched on
// a running drive (the program's, added and removed by the user), their
// last values, the trend of the checked ones, the rows the monitor command
// would write, and the link's state. The polling and every wait on the
// drive run on the poller's thread; Update, called from the window's
// timer, only takes what has come in, so it never blocks.

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "link/LinkPoller.h"
#include "model/RegisterTable.h"
#include "online/MonitorTrigger.h"
#include "online/OnlineRegisters.h"
#include "sim/SimHistory.h"
#include "sim/SimSession.h"

class CProgramStore;

// A write the window made, finished, for the record of writes: the
// register as the register file names it, the value shown before (the
// last poll's, "" before any), the value written, the read-back ("" when
// none) and "ok", "not-stuck", "refused" or "lost".
struct OnlineWriteDone {
    std::string strRegister, strBefore, strWritten, strReadBack, strResult;
};

// The trigger of the window: off, waiting for its condition to turn true,
// taking the samples after it, and done: the trace frozen.
enum OnlineTriggerState { ONLTRIG_OFF, ONLTRIG_ARMED, ONLTRIG_AFTER, ONLTRIG_FROZEN };

struct OnlineSettings {
    LinkSettings link;
    OnlineOptions options;
    int nIntervalMs = 100;
};

class COnlineSession {
public:
    // The trend keeps this much time; at most this many checked registers.
    static constexpr int64_t kKeepMs = 10 * 60 * 1000;
    static constexpr int kMaxPlotted = CSimSession::kMaxPlotted;
    // Rows kept for the export, the oldest dropped first.
    static constexpr size_t kMaxRows = 1000000;

    COnlineSession();
    ~COnlineSession();

    // Watches every register the program uses (none when its C text does
    // not compile); the table names them.
    void Load(const CProgramStore& store, const CRegisterTable& table);

    // Starts polling on a thread of its own; it connects, and reconnects,
    // by itself. Forgets the values and rows of an earlier connection.
    // The watched registers stay.
    void Connect(const OnlineSettings& settings);
    // Returns at once: the request in flight is ended, writes not sent are
    // told as failed.
    void Disconnect();
    bool IsStarted() const { return m_poller.IsRunning(); }
    const OnlineSettings& GetSettings() const { return m_settings; }

    // Takes what the poller brought; true when anything shown changed.
    // dNowMs is any steady clock in ms (it paces the answers per second).
    bool Update(double dNowMs);

    const std::vector<WatchedRegister>& GetWatched() const { return m_listWatched; }
    const CRegisterTable& GetRegisterTable() const { return m_table; }
    // As the simulator window's add box: a note when NAME+OFFSET lies
    // beyond the entry and the register is added by its address.
    bool AddWatch(ScalarType type, const std::string& strAddress, std::string* pError,
                  std::string* pNote = nullptr);
    // The type the program uses the register the text names with.
    bool FindUsedType(const std::string& strAddress, ScalarType* pType) const;
    void RemoveWatch(int nIndex);
    // As the simulator's: the list a program's settings keep, none while it
    // is the program's registers; and the list set from such texts.
    std::vector<std::string> GetWatchTexts() const;
    void SetWatchTexts(const std::vector<std::string>& texts);
    bool SetPlotted(int nIndex, bool bPlotted);
    int GetPlottedCount() const;
    // The last value read, "" before any or after a failed poll.
    std::string FormatValue(int nIndex) const;

    // What a typed text would write, checked before anything is asked of
    // the user: *pWhat "S32:0x0100 = -5" for the question; false with a
    // message when the text is no value of the register's type.
    bool CheckWrite(int nIndex, const std::string& strText, std::string* pWhat, std::string* pError) const;
    // Checks the text and queues the write; its outcome comes in by Update.
    bool WriteValue(int nIndex, const std::string& strText, std::string* pError);
    // The last write: "正在写入 …", "已写入 …，读回 …" or "写入 … 失败：…";
    // it stays until the next write ("" before any).
    const std::string& GetWriteText() const { return m_strWriteText; }
    // The writes refused or lost since the last call, each naming the
    // register, the value and the drive's answer.
    std::vector<std::string> TakeWriteFailures();
    // Every write finished since the last call, whatever its outcome, for
    // the record of writes.
    std::vector<OnlineWriteDone> TakeFinishedWrites();

    // 已连接 while the drive answers, 无应答 from a timeout until its next
    // answer, 未连接 while no connection can be had; with the answered polls
    // per second, the last latency and the timeouts.
    std::string GetStatusText() const;
    bool IsConnected() const { return m_stats.bConnected; }
    const LinkStats& GetStats() const { return m_stats; }
    double GetAnswersPerSecond() const { return m_dAnswersPerSecond; }
    // Why the drive does not answer now, "" while it does.
    const std::string& GetLastError() const { return m_strLastError; }

    // Series i is watched register i; sample k is poll slot k.
    const CSimHistory& GetHistory() const { return m_history; }
    // `tavrin monitor`'s CSV of the polls so far: time_ms, time_utc, one
    // column per watched register (empty where a row did not read it).
    std::string ExportCsv() const;
    // The wall clock when the last Connect started polling, in milliseconds
    // since 1970: a row's time_utc is it plus the row's time_ms.
    int64_t GetStartUtcMs() const { return m_nStartUtcMs; }

    // 触发: a condition in the form of scenarios and breakpoints
    // (REG[U16,MODE] == 7) read by monitor's reader; when it turns true
    // (true at the first sample counts) the nPre samples before it, its own
    // and the nPost after it are kept as a trace, frozen until the next
    // ArmTrigger. The registers it reads are polled too. False with the
    // reason and its column for a condition that cannot be read.
    static constexpr int kMaxTraceSide = 10000;
    bool ArmTrigger(const std::string& strCondition, int nPre, int nPost, std::string* pError);
    OnlineTriggerState GetTriggerState() const { return m_nTrigger; }
    // What the trigger is doing, for the window's line.
    std::string GetTriggerText() const;
    // The trend's sample of the trigger while the samples after it come
    // in, -1 before.
    int64_t GetLiveTriggerSample() const { return m_nLiveTriggerSample; }
    // Once frozen: the trace (series i is GetTraceWatched()[i]), the
    // trigger's sample in it, and its CSV as ExportCsv writes.
    const CSimHistory& GetTraceHistory() const { return m_traceHistory; }
    const std::vector<WatchedRegister>& GetTraceWatched() const { return m_listTraceWatched; }
    int64_t GetTraceTriggerSample() const { return m_nTraceTrigger; }
    const std::string& GetTraceCsv() const { return m_strTraceCsv; }

private:
    struct Row {
        double dTimeMs;
        int64_t nUtcMs;
        int nViews;  // which entry of m_listViewSets the values follow
        std::vector<std::string> values;
    };

    void Replan();
    // The watched registers, then those only the trigger reads.
    std::vector<RegisterView> PlanViews() const;
    struct TraceSample {
        int64_t nTick = 0;
        Row row;
        std::vector<double> plotted;  // per watched register
    };
    void TakeTriggerSample(const TraceSample& sample, const std::vector<RegisterView>& views,
                           const std::vector<uint16_t>& words, const std::vector<uint8_t>& spanOk,
                           const CWordLayout& layout);
    void ResetTrace();
    void FreezeTrace();

    CRegisterTable m_table;
    std::vector<RegisterView> m_listUsed;  // by the program
    std::vector<WatchedRegister> m_listWatched;
    std::vector<std::string> m_listUnreadWatches;  // of SetWatchTexts, kept for the file
    std::vector<std::string> m_listValues;         // per watched
    CSimHistory m_history;
    OnlineSettings m_settings;
    CLinkPoller m_poller;
    // The plans the poller was given, by id, with the views they read.
    struct Plan {
        int nId;
        std::vector<RegisterView> views;
        CWordLayout layout;
    };
    std::vector<Plan> m_listPlans;
    std::vector<std::vector<RegisterView>> m_listViewSets;  // of the rows
    std::vector<Row> m_listRows;
    size_t m_nFirstRow = 0;  // rows before it are dropped
    int64_t m_nStartUtcMs = 0;
    int64_t m_nNextTick = 0;
    // A write the user asked for: one request, or two for a 32-bit
    // register at 0xFFFF, whose next word is at 0.
    struct UserWrite {
        std::vector<int> ids;
        RegisterView view;
        std::string strWhat;             // "S32:0x0100=-5"
        std::vector<uint16_t> readBack;  // the register's words
        size_t nDone = 0;
        bool bFailed = false;
        std::string strAnswer;  // why it failed, or why it was not read back
        bool bReadBack = true;
        bool bRefused = false;  // the drive answered with an exception
        std::string strBefore;  // the value shown when it was asked for
    };
    void FinishWrite(const UserWrite& write);
    std::vector<UserWrite> m_listWrites;
    std::string m_strWriteText;
    std::vector<std::string> m_listWriteFailures;
    std::vector<OnlineWriteDone> m_listWritesDone;
    LinkStats m_stats;
    int64_t m_nAnswersBefore = 0;
    double m_dRateFromMs = -1;
    double m_dAnswersPerSecond = 0;
    std::string m_strLastError;

    OnlineTriggerState m_nTrigger = ONLTRIG_OFF;
    std::unique_ptr<CMonitorTrigger> m_pTrigger;
    std::unique_ptr<CTriggeredTrace> m_pTrace;
    std::string m_strTrigger;
    int m_nPre = 0, m_nPost = 0;
    std::deque<TraceSample> m_listRecent;  // the last nPre + 1 samples
    std::vector<TraceSample> m_listTrace;  // handed on by the trace so far
    size_t m_nTraceBefore = 0;             // samples of the trace before the trigger
    double m_dTriggerMs = 0;
    int64_t m_nLiveTriggerSample = -1;
    CSimHistory m_traceHistory;
    std::vector<WatchedRegister> m_listTraceWatched;
    int64_t m_nTraceTrigger = -1;
    std::string m_strTraceCsv;
    bool m_bReplanAfterUpdate = false;
};
