#include "link/LinkPoller.h"

CLinkPoller::CLinkPoller() = default;

CLinkPoller::~CLinkPoller() { Stop(); }

void CLinkPoller::Start(const LinkSettings& settings, std::vector<WordSpan> plan, int nIntervalMs,
                        LinkClock::time_point start)
{
    Stop();
    m_settings = settings;
    m_nIntervalMs = nIntervalMs < 1 ? 1 : nIntervalMs;
    m_start = start;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStop = false;
        m_plan = std::move(plan);
        m_stats = LinkStats();
    }
    m_cancel.Reset();
    m_client.SetCancel(&m_cancel);
    m_thread = std::thread(&CLinkPoller::Run, this);
}

void CLinkPoller::Stop()
{
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStop = true;
    }
    m_cancel.Cancel();
    m_wake.notify_all();
    m_thread.join();
    m_client.Close();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stats.bConnected = false;
    // Writes that never went out are answered, so nobody waits for them.
    for (const PendingWrite& write : m_writes)
        m_results.push_back(WriteResult{write.nId, false, {LINK_NOT_CONNECTED, 0, "连接已关闭，未写入"}});
    m_writes.clear();
}

int CLinkPoller::SetPlan(std::vector<WordSpan> plan)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_plan = std::move(plan);
    return ++m_nPlanId;
}

int CLinkPoller::QueueWrite(uint16_t wStart, std::vector<uint16_t> words)
{
    int nId;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        nId = m_nNextWriteId++;
        if (m_thread.joinable() && !m_bStop)
            m_writes.push_back(PendingWrite{nId, wStart, std::move(words)});
        else
            m_results.push_back(WriteResult{nId, false, {LINK_NOT_CONNECTED, 0, "未连接驱动器"}});
    }
    m_wake.notify_all();
    m_ready.notify_all();
    return nId;
}

bool CLinkPoller::Take(std::vector<PollSample>& samples, std::vector<WriteResult>& writes, int nWaitMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (nWaitMs > 0) {
        m_ready.wait_for(lock, std::chrono::milliseconds(nWaitMs),
                         [this] { return !m_samples.empty() || !m_results.empty(); });
    }
    const bool bAny = !m_samples.empty() || !m_results.empty();
    for (PollSample& sample : m_samples) samples.push_back(std::move(sample));
    m_samples.clear();
    for (WriteResult& result : m_results) writes.push_back(std::move(result));
    m_results.clear();
    return bAny;
}

LinkStats CLinkPoller::GetStats() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stats;
}

double CLinkPoller::SinceStartMs() const
{
    return std::chrono::duration<double, std::milli>(LinkClock::now() - m_start).count();
}

bool CLinkPoller::EnsureConnected(LinkError& error)
{
    if (m_client.IsConnected())
        return true;
    const bool bOk = m_client.Connect(m_settings, error);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stats.bConnected = bOk;
    return bOk;
}

void CLinkPoller::Run()
{
    int64_t nTick = 0;
    while (true) {
        const auto due = m_start + std::chrono::milliseconds(static_cast<int64_t>(m_nIntervalMs) * nTick);
        PendingWrite write{0, 0, {}};
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait_until(lock, due, [this] { return m_bStop || !m_writes.empty(); });
            if (m_bStop)
                return;
            if (!m_writes.empty()) {
                write = std::move(m_writes.front());
                m_writes.pop_front();
            }
        }
        if (write.nId != 0) {
            WriteResult result{write.nId, false, {}};
            if (EnsureConnected(result.error)) {
                const int nCount = static_cast<int>(write.words.size());
                result.bOk =
                    nCount == 1 ? m_client.WriteWord(write.wStart, write.words[0], result.error)
                                : m_client.WriteWords(write.wStart, write.words.data(), nCount, result.error);
            }
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_stats.bConnected = m_client.IsConnected();
                m_results.push_back(std::move(result));
            }
            m_ready.notify_all();
            continue;
        }
        if (LinkClock::now() < due)
            continue;
        // A poll that overran its slot: the slots it covered are passed over.
        const int64_t nNow = static_cast<int64_t>(SinceStartMs()) / m_nIntervalMs;
        if (nNow > nTick) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stats.nSkippedTicks += nNow - nTick;
            nTick = nNow;
        }
        Poll(nTick);
        ++nTick;
    }
}

void CLinkPoller::Poll(int64_t nTick)
{
    PollSample sample;
    sample.nTick = nTick;
    std::vector<WordSpan> plan;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        plan = m_plan;
        sample.nPlanId = m_nPlanId;
    }
    const CWordLayout layout(plan);
    sample.words.assign(static_cast<size_t>(layout.GetWordCount()), 0);
    sample.spanOk.assign(layout.GetPlan().size(), 0);
    const double dBegin = SinceStartMs();
    int64_t nAnswers = 0, nTimeouts = 0;
    bool bOk = true;
    if (!EnsureConnected(sample.error)) {
        bOk = false;
    } else {
        size_t nOffset = 0;
        for (size_t i = 0; i < layout.GetPlan().size(); ++i) {
            const WordSpan& span = layout.GetPlan()[i];
            LinkError error;
            if (m_client.IsConnected() &&
                m_client.ReadWords(span.wStart, span.nCount, sample.words.data() + nOffset, error)) {
                sample.spanOk[i] = 1;
                ++nAnswers;
            } else {
                if (error.nStatus == LINK_EXCEPTION)
                    ++nAnswers;
                if (error.nStatus == LINK_TIMEOUT)
                    ++nTimeouts;
                if (bOk)
                    sample.error = error;
                bOk = false;
            }
            nOffset += static_cast<size_t>(span.nCount);
        }
    }
    sample.dTimeMs = SinceStartMs();
    sample.dLatencyMs = sample.dTimeMs - dBegin;
    sample.bOk = bOk;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stats.bConnected = m_client.IsConnected();
        m_stats.nAnswers += nAnswers;
        m_stats.nTimeouts += nTimeouts;
        if (!bOk)
            ++m_stats.nFailedPolls;
        if (nAnswers > 0)
            m_stats.dLastLatencyMs = sample.dLatencyMs;
        m_samples.push_back(std::move(sample));
        while (m_samples.size() > kMaxQueued) m_samples.pop_front();
    }
    m_ready.notify_all();
}
