#pragma once

// Polls one drive on a thread of its own: every interval it reads the
// planned words and queues what came back, stamped with the time of the
// answer; writes asked for meanwhile go out between two polls. A poll that
// fails (timeout, lost connection, refused, exception) is queued as such, and
// the next poll connects again by itself. The caller takes the queue when it
// likes; nothing here waits on the caller, and Stop ends the request in
// flight at once.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "link/ModbusClient.h"
#include "link/RequestPlan.h"

using LinkClock = std::chrono::steady_clock;

struct PollSample {
    int64_t nTick = 0;            // the poll's slot: start + nTick × interval
    int nPlanId = 0;              // which plan the words follow (SetPlan's result)
    double dTimeMs = 0;           // when its last answer came, since the start
    double dLatencyMs = 0;        // from the first request to the last answer
    bool bOk = false;             // every span answered
    std::vector<uint16_t> words;  // the plan's layout; 0 where not answered
    std::vector<uint8_t> spanOk;  // per span of the plan
    LinkError error;              // the first failure
};

struct WriteResult {
    int nId = 0;
    bool bOk = false;
    LinkError error;
};

struct LinkStats {
    bool bConnected = false;
    int64_t nAnswers = 0;   // requests answered (exceptions included)
    int64_t nTimeouts = 0;  // requests not answered in time
    int64_t nFailedPolls = 0;
    int64_t nSkippedTicks = 0;  // slots passed while a poll overran
    double dLastLatencyMs = 0;
};

class CLinkPoller {
public:
    // Kept when the caller does not take them: about ten minutes at 100 ms.
    static constexpr size_t kMaxQueued = 6000;

    CLinkPoller();
    ~CLinkPoller();
    CLinkPoller(const CLinkPoller&) = delete;
    CLinkPoller& operator=(const CLinkPoller&) = delete;

    // Starts polling at `start` (polls at start + k × interval).
    void Start(const LinkSettings& settings, std::vector<WordSpan> plan, int nIntervalMs,
               LinkClock::time_point start);
    void Stop();
    bool IsRunning() const { return m_thread.joinable(); }

    // The next poll reads these; returns the id its samples carry.
    int SetPlan(std::vector<WordSpan> plan);
    // 16-bit words from wStart, one request (function 6 for one word, 16
    // for more); the id of its WriteResult.
    int QueueWrite(uint16_t wStart, std::vector<uint16_t> words);

    // Waits up to nWaitMs for anything new, then moves it out. False when
    // nothing came.
    bool Take(std::vector<PollSample>& samples, std::vector<WriteResult>& writes, int nWaitMs);
    LinkStats GetStats() const;

private:
    struct PendingWrite {
        int nId;
        uint16_t wStart;
        std::vector<uint16_t> words;
    };

    void Run();
    void Poll(int64_t nTick);
    bool EnsureConnected(LinkError& error);
    double SinceStartMs() const;

    LinkSettings m_settings;
    int m_nIntervalMs = 100;
    LinkClock::time_point m_start;
    CModbusClient m_client;  // the thread's only
    CLinkCancel m_cancel;    // set by Stop: the request in flight ends
    std::thread m_thread;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;   // the thread: stop or a write
    std::condition_variable m_ready;  // the caller: something queued
    bool m_bStop = false;
    std::vector<WordSpan> m_plan;
    int m_nPlanId = 0;
    int m_nNextWriteId = 1;
    std::deque<PendingWrite> m_writes;
    std::deque<PollSample> m_samples;
    std::vector<WriteResult> m_results;
    LinkStats m_stats;
};
