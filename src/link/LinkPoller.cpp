/*
 * Runs a drive's polls and writes on a background thread, and in the same style a single
 * connection try. Caller and thread meet only in a Shared block that both own through a
 * shared_ptr, so either may let go first. The caller puts plans and writes in under the mutex; the
 * thread takes them, talks to the drive without the lock, then queues samples and results for
 * Take. Stopping marks the block, cancels the request and drops the caller's share without
 * joining; the thread checks the mark before publishing, so late outcomes are discarded. Each
 * Start makes a new block, so runs cannot mix.
 */
#include "link/LinkPoller.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "model/Translate.h"

namespace {

// An nId of 0 means no write: real ids start at 1, and Run relies on this to tell whether it took
// one from the queue.
struct PendingWrite {
    int nId = 0;
    uint16_t wStart = 0;
    std::vector<uint16_t> words;
};

double MsSince(LinkClock::time_point start)
{
    return std::chrono::duration<double, std::milli>(LinkClock::now() - start).count();
}

// What a request's outcome says about the drive.
PollState StateAfter(const LinkError& error)
{
    // An exception counts as answering, since the drive did reply. Whatever is not listed, such as
    // a lost or cancelled request, counts as no connection.
    switch (error.nStatus) {
    case LINK_OK:
    case LINK_EXCEPTION: return POLL_ANSWERING;
    case LINK_TIMEOUT:
    case LINK_BAD_ANSWER: return POLL_SILENT;
    default: return POLL_DOWN;
    }
}

}  // namespace

// settings, nIntervalMs and start do not change once the thread runs, so it reads them without the
// lock. The plan, queues, stats, bStop and nWriteInFlight are guarded by the mutex.
struct CLinkPoller::Shared {
    LinkSettings settings;
    int nIntervalMs = 100;
    LinkClock::time_point start;

    std::mutex mutex;
    std::condition_variable wake;   // the thread: stop or a write
    std::condition_variable ready;  // the caller: something queued
    bool bStop = false;
    CLinkCancel cancel;  // set by Stop: the request in flight ends at once
    std::vector<WordSpan> plan;
    int nPlanId = 0;
    std::deque<PendingWrite> writes;
    // Id of the write handed to the drive but not yet answered, 0 when there is none. Stop needs
    // it to tell an unknown outcome from a write that never went out.
    int nWriteInFlight = 0;
    std::deque<PollSample> samples;
    std::vector<WriteResult> results;
    LinkStats stats;
};

namespace {

using Shared = CLinkPoller::Shared;

// False when it cannot connect (or was stopped meanwhile).
bool EnsureConnected(Shared& s, CModbusClient& client, LinkError& error)
{
    if (client.IsConnected())
        return true;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.bStop)
            return false;
    }
    // Connecting can take long, so it runs without the lock; otherwise Stop, GetStats and Take
    // would wait on the drive.
    const bool bOk = client.Connect(s.settings, error);
    std::lock_guard<std::mutex> lock(s.mutex);
    s.stats.bConnected = bOk;
    if (!bOk) {
        s.stats.nState = POLL_DOWN;
        s.stats.lastError = error;
        return false;
    }
    // Connected again, but no request has been answered yet, so the state does not jump to
    // answering.
    if (s.stats.nState == POLL_DOWN)
        s.stats.nState = POLL_CONNECTING;
    // Stop may have come while connecting; then no request may go out on the new connection.
    return !s.bStop;
}

// The caller holds the mutex. A success changes the state but keeps lastError, which tells the
// last failure.
void Note(Shared& s, const LinkError& error)
{
    s.stats.nState = StateAfter(error);
    if (error.nStatus != LINK_OK)
        s.stats.lastError = error;
}

void Write(Shared& s, CModbusClient& client, const PendingWrite& write)
{
    WriteResult result{write.nId, false, {}, false, {}, {}};
    const int nCount = static_cast<int>(write.words.size());
    if (EnsureConnected(s, client, result.error)) {
        // The connection is Modbus's; the words go through the drive's interface.
        CDriveWords& drive = client;
        result.bOk = nCount == 1 ? drive.WriteWord(write.wStart, write.words[0], result.error)
                                 : drive.WriteWords(write.wStart, write.words.data(), nCount, result.error);
        if (result.bOk) {
            result.readBack.assign(write.words.size(), 0);
            // A failed read-back leaves bOk true, because the drive did take the write; the reason
            // goes to readError instead.
            result.bReadBack =
                drive.ReadWords(write.wStart, nCount, result.readBack.data(), result.readError);
        }
    }
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        // After Stop the caller has answered it already.
        if (s.bStop)
            return;
        // Cleared under the same lock that queues the result. Stop therefore finds either the id
        // in flight or the finished result, and the write is answered once.
        s.nWriteInFlight = 0;
        s.stats.bConnected = client.IsConnected();
        // After a write that was taken, the read-back is the latest request, so its outcome
        // decides the state.
        Note(s, result.bOk ? result.readError : result.error);
        s.results.push_back(std::move(result));
    }
    s.ready.notify_all();
}

void Poll(Shared& s, CModbusClient& client, int64_t nTick)
{
    PollSample sample;
    sample.nTick = nTick;
    std::vector<WordSpan> plan;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        // Plan and id are copied together, so a SetPlan during the poll cannot label these words
        // with the wrong plan.
        plan = s.plan;
        sample.nPlanId = s.nPlanId;
    }
    const CWordLayout layout(plan);
    sample.words.assign(static_cast<size_t>(layout.GetWordCount()), 0);
    sample.spanOk.assign(layout.GetPlan().size(), 0);
    const double dBegin = MsSince(s.start);
    int64_t nAnswers = 0, nTimeouts = 0;
    bool bOk = true;
    PollState nState = POLL_ANSWERING;
    if (!EnsureConnected(s, client, sample.error)) {
        bOk = false;
        nState = POLL_DOWN;
    } else {
        CDriveWords& drive = client;
        // Moves on by each span's length even when the span fails, so later words keep their
        // places: with spans of 10 and 5 words the second starts at word 10 either way.
        size_t nOffset = 0;
        for (size_t i = 0; i < layout.GetPlan().size(); ++i) {
            const WordSpan& span = layout.GetPlan()[i];
            LinkError error;
            // A connection lost midway is not reopened within the poll. The remaining spans fail
            // here, and the next poll or write connects anew.
            if (!client.IsConnected()) {
                error = LinkError{LINK_NOT_CONNECTED, 0, TR("连接已断开")};
            } else if (drive.ReadWords(span.wStart, span.nCount, sample.words.data() + nOffset, error)) {
                sample.spanOk[i] = 1;
                ++nAnswers;
            }
            if (error.nStatus != LINK_OK) {
                // An exception is an answer for the counters, although its span stays marked as
                // not read.
                if (error.nStatus == LINK_EXCEPTION)
                    ++nAnswers;
                if (error.nStatus == LINK_TIMEOUT)
                    ++nTimeouts;
                // The first failure sets the sample's error and state. After a timeout on span 1,
                // an answer to span 2 still leaves the poll silent.
                if (bOk) {
                    sample.error = error;
                    nState = StateAfter(error);
                }
                bOk = false;
            }
            nOffset += static_cast<size_t>(span.nCount);
        }
    }
    sample.dTimeMs = MsSince(s.start);
    sample.dLatencyMs = sample.dTimeMs - dBegin;
    sample.bOk = bOk;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        // Stop has already taken its copy of the stats, so this sample is dropped.
        if (s.bStop)
            return;
        s.stats.bConnected = client.IsConnected();
        s.stats.nAnswers += nAnswers;
        s.stats.nTimeouts += nTimeouts;
        s.stats.nState = nState;
        if (!bOk) {
            ++s.stats.nFailedPolls;
            s.stats.lastError = sample.error;
        }
        // Exceptions count here, so one poll can be both failed and answered. The state test
        // matters for an empty plan: with no connection, 0 answers would equal 0 spans.
        if (nAnswers == static_cast<int64_t>(layout.GetPlan().size()) && nState == POLL_ANSWERING)
            ++s.stats.nAnsweredPolls;
        if (nAnswers > 0)
            s.stats.dLastLatencyMs = sample.dLatencyMs;
        // The sample is moved from, so the stats above must be read out of it first. Beyond
        // kMaxQueued the oldest samples go.
        s.samples.push_back(std::move(sample));
        while (s.samples.size() > CLinkPoller::kMaxQueued) s.samples.pop_front();
    }
    s.ready.notify_all();
}

// The thread: holds its share for as long as it runs, so that it can
// outlive the poller that started it.
void Run(std::shared_ptr<Shared> pShared)
{
    Shared& s = *pShared;
    CModbusClient client;
    // The client points into the shared block; pShared keeps that alive until after the client is
    // destroyed.
    client.SetCancel(&s.cancel);
    int64_t nTick = 0;
    while (true) {
        // Reckoned from the start, not from the last poll, so delays do not add up: at 100 ms,
        // tick 7 is due at 700 ms. The product is 64-bit, so a long run does not overflow it.
        const auto due = s.start + std::chrono::milliseconds(static_cast<int64_t>(s.nIntervalMs) * nTick);
        PendingWrite write;
        {
            std::unique_lock<std::mutex> lock(s.mutex);
            // Returns when the slot is due, on stop, or as soon as a write is queued. A slot
            // already past returns at once.
            s.wake.wait_until(lock, due, [&s] { return s.bStop || !s.writes.empty(); });
            // Tested before the queue, because Stop has answered the waiting writes itself.
            if (s.bStop)
                break;
            if (!s.writes.empty()) {
                write = std::move(s.writes.front());
                s.writes.pop_front();
                // Set under the same lock as the removal, so Stop cannot miss a write that has
                // left the queue but has no result yet.
                s.nWriteInFlight = write.nId;
            }
        }
        if (write.nId != 0) {
            Write(s, client, write);
            // nTick is unchanged, so the loop comes back to the same slot, after any further
            // writes in the queue.
            continue;
        }
        if (LinkClock::now() < due)
            continue;
        // A poll that overran its slot: the slots it covered are passed over.
        const int64_t nNow = static_cast<int64_t>(MsSince(s.start)) / s.nIntervalMs;
        // At 100 ms with tick 3 due but 560 ms gone, nNow is 5: two slots count as skipped and the
        // poll carries tick 5.
        if (nNow > nTick) {
            std::lock_guard<std::mutex> lock(s.mutex);
            s.stats.nSkippedTicks += nNow - nTick;
            nTick = nNow;
        }
        Poll(s, client, nTick);
        ++nTick;
    }
    client.Close();
}

}  // namespace

CLinkPoller::CLinkPoller() = default;

// Does not wait for the thread, which owns its share of the block and ends by itself.
CLinkPoller::~CLinkPoller() { Stop(); }

// Stops a run in progress first. Its unanswered writes stay in m_listStopped for the next Take,
// and write ids go on counting, so results of two runs cannot be confused.
void CLinkPoller::Start(const LinkSettings& settings, std::vector<WordSpan> plan, int nIntervalMs,
                        LinkClock::time_point start)
{
    Stop();
    auto pShared = std::make_shared<Shared>();
    pShared->settings = settings;
    // At least 1, since Run divides by the interval.
    pShared->nIntervalMs = nIntervalMs < 1 ? 1 : nIntervalMs;
    pShared->start = start;
    pShared->plan = std::move(plan);
    // A new run's plans count from 0 again: none of the last run's samples
    // reach the caller any more.
    m_nPlanId = 0;
    m_lastStats = LinkStats();
    m_pShared = pShared;
    std::thread(Run, std::move(pShared)).detach();
}

void CLinkPoller::Stop()
{
    if (!m_pShared)
        return;
    {
        std::lock_guard<std::mutex> lock(m_pShared->mutex);
        // Set under the lock together with the copy of the stats and results, so the thread cannot
        // publish anything in between. Finished results are kept, but samples not yet taken are
        // lost with the block.
        m_pShared->bStop = true;
        m_pShared->cancel.Cancel();
        m_lastStats = m_pShared->stats;
        m_lastStats.bConnected = false;
        for (WriteResult& result : m_pShared->results) m_listStopped.push_back(std::move(result));
        if (m_pShared->nWriteInFlight != 0)
            m_listStopped.push_back(WriteResult{m_pShared->nWriteInFlight,
                                                false,
                                                {LINK_LOST, 0, TR("连接在写入时断开，驱动器可能已收到")},
                                                false,
                                                {},
                                                {}});
        // Writes that never went out are answered, so nobody waits for them.
        for (const PendingWrite& write : m_pShared->writes)
            m_listStopped.push_back(WriteResult{
                write.nId, false, {LINK_NOT_CONNECTED, 0, TR("连接已关闭，未写入")}, false, {}, {}});
        m_pShared->writes.clear();
    }
    m_pShared->wake.notify_all();
    // Only the caller's share goes. The thread may still be using the block, which is freed when
    // its own share ends.
    m_pShared.reset();
}

int CLinkPoller::SetPlan(std::vector<WordSpan> plan)
{
    // Counts even while stopped, but Start resets the id to 0 and uses its own plan.
    ++m_nPlanId;
    if (m_pShared) {
        std::lock_guard<std::mutex> lock(m_pShared->mutex);
        m_pShared->plan = std::move(plan);
        m_pShared->nPlanId = m_nPlanId;
    }
    return m_nPlanId;
}

int CLinkPoller::QueueWrite(uint16_t wStart, std::vector<uint16_t> words)
{
    const int nId = m_nNextWriteId++;
    // Without a run the write is answered at once as not connected, so every id returned gets a
    // result from Take.
    if (!m_pShared) {
        m_listStopped.push_back(
            WriteResult{nId, false, {LINK_NOT_CONNECTED, 0, TR("未连接驱动器")}, false, {}, {}});
        return nId;
    }
    {
        std::lock_guard<std::mutex> lock(m_pShared->mutex);
        m_pShared->writes.push_back(PendingWrite{nId, wStart, std::move(words)});
    }
    m_pShared->wake.notify_all();
    return nId;
}

// Appends to both vectors without clearing them. Results left by Stop come first, and having some
// skips the wait.
bool CLinkPoller::Take(std::vector<PollSample>& samples, std::vector<WriteResult>& writes, int nWaitMs)
{
    bool bAny = !m_listStopped.empty();
    for (WriteResult& result : m_listStopped) writes.push_back(std::move(result));
    m_listStopped.clear();
    if (!m_pShared)
        return bAny;
    Shared& s = *m_pShared;
    // m_listStopped above needs no lock because the thread does not touch it; the queues from here
    // on do.
    std::unique_lock<std::mutex> lock(s.mutex);
    if (nWaitMs > 0 && !bAny)
        s.ready.wait_for(lock, std::chrono::milliseconds(nWaitMs),
                         [&s] { return !s.samples.empty() || !s.results.empty(); });
    // Looked at again because the wait may have ended by timeout with nothing queued.
    bAny = bAny || !s.samples.empty() || !s.results.empty();
    for (PollSample& sample : s.samples) samples.push_back(std::move(sample));
    s.samples.clear();
    for (WriteResult& result : s.results) writes.push_back(std::move(result));
    s.results.clear();
    return bAny;
}

LinkStats CLinkPoller::GetStats() const
{
    // After Stop this is the copy it took, with bConnected false.
    if (!m_pShared)
        return m_lastStats;
    std::lock_guard<std::mutex> lock(m_pShared->mutex);
    return m_pShared->stats;
}

// ---------------------------------------------------------------- probe

struct CLinkProbe::Shared {
    CLinkCancel cancel;
    mutable std::mutex mutex;
    bool bDone = false;
    bool bConnected = false;
    LinkError error;
};

CLinkProbe::CLinkProbe() = default;

CLinkProbe::~CLinkProbe() { Cancel(); }

void CLinkProbe::Start(const LinkSettings& settings)
{
    auto pShared = std::make_shared<Shared>();
    m_pShared = pShared;
    // Captures the settings by value and a share of the block, so the try can outlive the probe
    // object.
    std::thread([pShared, settings] {
        CModbusClient client;
        client.SetCancel(&pShared->cancel);
        LinkError error;
        const bool bOk = client.Connect(settings, error);
        // Closed before bDone is set, so the trial connection is gone once the caller hears the
        // outcome.
        client.Close();
        std::lock_guard<std::mutex> lock(pShared->mutex);
        pShared->bDone = true;
        pShared->bConnected = bOk;
        pShared->error = error;
    }).detach();
}

// Dropping the share makes IsStarted and IsDone false at once; the thread writes its outcome into
// a block no longer looked at.
void CLinkProbe::Cancel()
{
    if (m_pShared)
        m_pShared->cancel.Cancel();
    m_pShared.reset();
}

// Either pointer may be null. Both outputs are left alone until the try has ended.
bool CLinkProbe::IsDone(bool* pConnected, LinkError* pError) const
{
    if (!m_pShared)
        return false;
    std::lock_guard<std::mutex> lock(m_pShared->mutex);
    if (!m_pShared->bDone)
        return false;
    if (pConnected)
        *pConnected = m_pShared->bConnected;
    if (pError)
        *pError = m_pShared->error;
    return true;
}
