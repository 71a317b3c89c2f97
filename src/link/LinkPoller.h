#pragma once

// Polls one drive on a thread of its own: every interval it reads the
// planned words and queues what came back, stamped with the time of the
// answer; writes asked for meanwhile go out between two polls, each read
// back at once. A poll that fails (timeout, lost connection, refused,
// exception) is queued as such, and the next poll connects again by itself.
// The caller takes the queue when it likes; nothing here waits on the
// caller, and the caller never waits on the drive: Stop returns at once,
// ending the request in flight (its connection closed), and the thread ends
// by itself.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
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
    bool bOk = false;  // the drive took the write
    LinkError error;   // why not
    // After a write the drive took: its words as read back right after.
    bool bReadBack = false;
    std::vector<uint16_t> readBack;
    LinkError readError;  // why they could not be read back
};

// What the drive is doing, as far as the poller knows.
enum PollState {
    POLL_CONNECTING,  // no connection tried yet
    POLL_ANSWERING,   // its last request was answered
    POLL_SILENT,      // a request timed out since the last answer
    POLL_DOWN,        // no connection (refused, lost, cannot be opened): trying again
};

struct LinkStats {
    bool bConnected = false;  // a connection is open
    PollState nState = POLL_CONNECTING;
    int64_t nAnswers = 0;        // requests answered (exceptions included)
    int64_t nAnsweredPolls = 0;  // polls whose every request was answered
    int64_t nTimeouts = 0;       // requests not answered in time
    int64_t nFailedPolls = 0;
    int64_t nSkippedTicks = 0;  // slots passed while a poll overran
    double dLastLatencyMs = 0;
    LinkError lastError;  // the last failure to connect or to be answered
};

class CLinkPoller {
public:
    // Kept when the caller does not take them: about ten minutes at 100 ms.
    static constexpr size_t kMaxQueued = 6000;

    CLinkPoller();
    ~CLinkPoller();
    CLinkPoller(const CLinkPoller&) = delete;
    CLinkPoller& operator=(const CLinkPoller&) = delete;

    // Starts polling at `start` (polls at start + k × interval); its
    // samples carry plan id 0 until SetPlan.
    void Start(const LinkSettings& settings, std::vector<WordSpan> plan, int nIntervalMs,
               LinkClock::time_point start);
    // Returns at once. Writes not sent yet are answered as not written, one
    // in flight as of unknown outcome; nothing the thread brings after this
    // is queued.
    void Stop();
    bool IsRunning() const { return m_pShared != nullptr; }

    // The next poll reads these; returns the id its samples carry.
    int SetPlan(std::vector<WordSpan> plan);
    // 16-bit words from wStart, one request (function 6 for one word, 16
    // for more); the id of its WriteResult.
    int QueueWrite(uint16_t wStart, std::vector<uint16_t> words);

    // Waits up to nWaitMs for anything new, then moves it out. False when
    // nothing came.
    bool Take(std::vector<PollSample>& samples, std::vector<WriteResult>& writes, int nWaitMs);
    LinkStats GetStats() const;

    struct Shared;  // between the caller and one run of the thread

private:
    std::shared_ptr<Shared> m_pShared;  // null while stopped
    int m_nNextWriteId = 1;
    int m_nPlanId = 0;
    std::vector<WriteResult> m_listStopped;  // answered by Stop, not taken yet
    LinkStats m_lastStats;
};

// Tries a connection once on a thread of its own, for a window that asks
// for an address and wants to tell a refusal there: it never waits on it,
// but asks now and then whether it is done. Cancel or dropping it ends the
// try at once.
class CLinkProbe {
public:
    CLinkProbe();
    ~CLinkProbe();
    CLinkProbe(const CLinkProbe&) = delete;
    CLinkProbe& operator=(const CLinkProbe&) = delete;

    void Start(const LinkSettings& settings);
    void Cancel();
    bool IsStarted() const { return m_pShared != nullptr; }
    // False while the try goes on; then whether it connected (the connection
    // is closed again), *pError saying why not.
    bool IsDone(bool* pConnected, LinkError* pError) const;

    struct Shared;

private:
    std::shared_ptr<Shared> m_pShared;
};
