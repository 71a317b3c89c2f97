/*
 * Keeps a watch list polled on one drive and turns the poller's results into displayed values, a
 * trend, CSV rows, write outcomes and a triggered trace. Connect starts the poller with a read
 * plan, and changes to the watches or the trigger send it a new one through Replan. The owner has
 * to call Update regularly: it takes finished samples and writes from the poller and updates the
 * state the getters return. The watch list, its values and the history's series run in parallel by
 * index, so they have to change together.
 */
#include "online/OnlineSession.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "model/ProgramStore.h"
#include "model/Translate.h"
#include "model/UtcTime.h"
#include "online/Snapshot.h"
#include "registers/RegisterRef.h"
#include "registers/RegisterValue.h"
#include "registers/WordOrder.h"
#include "sim/Simulator.h"

COnlineSession::COnlineSession() = default;

COnlineSession::~COnlineSession() { m_poller.Stop(); }

// The simulator is loaded only to learn which registers the program uses. If that fails, the
// session starts with no watches.
void COnlineSession::Load(const CProgramStore& store, const CRegisterTable& table)
{
    m_table = table;
    m_listWatched.clear();
    m_listUnreadWatches.clear();
    m_listValues.clear();
    // A fresh history has no series, so the ones added below line up with the new watches from
    // index 0.
    m_history = CSimHistory();
    m_listUsed.clear();
    CSimulator sim;
    if (sim.Load(store, SimSettings(), nullptr)) {
        m_listUsed = sim.GetUsedRegisters();
        for (const RegisterView& view : m_listUsed) {
            AppendWatched(m_listWatched, m_history, MakeWatched(m_table, view), CSimSession::kPlottedAtStart);
            m_listValues.emplace_back();
        }
    }
    Replan();
}

void COnlineSession::Connect(const OnlineSettings& settings)
{
    m_poller.Stop();
    m_settings = settings;
    // At least 1 ms, since the interval divides kKeepMs below: at 250 ms, ten minutes are 2400
    // passes.
    m_settings.nIntervalMs = std::max(1, settings.nIntervalMs);
    // Ten minutes of polls at this interval.
    m_history = CSimHistory(std::max<int64_t>(1, kKeepMs / m_settings.nIntervalMs));
    // The new history is empty, so each watch gets its series again, in list order and with its
    // plotted flag kept.
    for (const WatchedRegister& reg : m_listWatched)
        m_history.SetRecording(m_history.AddSeries(), reg.bPlotted);
    m_listRows.clear();
    m_listViewSets.clear();
    m_nFirstRow = 0;
    m_nNextTick = 0;
    std::fill(m_listValues.begin(), m_listValues.end(), std::string());
    m_stats = LinkStats();
    m_nAnswersBefore = 0;
    m_dRateFromMs = -1;
    m_dAnswersPerSecond = 0;
    m_strLastError.clear();
    m_listPlans.clear();
    // A trace that was waiting or still recording starts over with the same condition. A frozen
    // one stays available across connections.
    if (m_nTrigger == ONLTRIG_ARMED || m_nTrigger == ONLTRIG_AFTER)
        ResetTrace();
    const std::vector<RegisterView> views = PlanViews();
    const std::vector<WordSpan> plan = PlanRegisterReads(views, m_settings.options.nMaxWords);
    // The plan given to Start is filed under id 0. Later plans get the id that SetPlan returns,
    // and samples are matched to their plan by it.
    m_listPlans.push_back(Plan{0, views, CWordLayout(plan)});
    // The wall clock beside the poller's start: each row's time_utc follows from its time_ms.
    m_nStartUtcMs = GetUtcMillisNow();
    m_poller.Start(m_settings.link, plan, m_settings.nIntervalMs, LinkClock::now());
}

void COnlineSession::Disconnect()
{
    m_poller.Stop();
    // Takes what the poller had finished before it stopped. Passing the start of the current rate
    // window makes the elapsed time zero, so the displayed rate is not recomputed.
    Update(m_dRateFromMs);
    // Update keeps the old statistics when the poller is not running, so the flag has to be
    // cleared by hand.
    m_stats.bConnected = false;
}

void COnlineSession::Replan()
{
    // Without a running poller there is nothing to change: Connect builds its plan from the lists
    // as they are then.
    if (!m_poller.IsRunning())
        return;
    const std::vector<RegisterView> views = PlanViews();
    const std::vector<WordSpan> plan = PlanRegisterReads(views, m_settings.options.nMaxWords);
    const int nId = m_poller.SetPlan(plan);
    // The older plans stay in the list, because samples already taken under them can still arrive
    // and need their own layout.
    m_listPlans.push_back(Plan{nId, views, CWordLayout(plan)});
}

// The samples are handled before the writes, and a replan wanted by a frozen trace comes last.
// Returns true when there is something new to show.
bool COnlineSession::Update(double dNowMs)
{
    std::vector<PollSample> samples;
    std::vector<WriteResult> writes;
    bool bChanged = m_poller.Take(samples, writes, 0);
    const LinkStats stats = m_poller.IsRunning() ? m_poller.GetStats() : m_stats;
    bChanged = bChanged || stats.bConnected != m_stats.bConnected;
    m_stats = stats;
    // The rate is measured over windows of at least a second; the first call only sets the start.
    // 20 answers in 1250 ms give 16.0 per second.
    if (m_dRateFromMs < 0 || dNowMs - m_dRateFromMs >= 1000) {
        if (m_dRateFromMs >= 0 && dNowMs > m_dRateFromMs)
            m_dAnswersPerSecond =
                (m_stats.nAnsweredPolls - m_nAnswersBefore) * 1000.0 / (dNowMs - m_dRateFromMs);
        m_nAnswersBefore = m_stats.nAnsweredPolls;
        m_dRateFromMs = dNowMs;
    }

    const WordOrder order = m_settings.options.wordOrder;
    std::vector<double> plotted(m_listWatched.size());
    for (const PollSample& sample : samples) {
        const auto plan = std::find_if(m_listPlans.begin(), m_listPlans.end(),
                                       [&](const Plan& p) { return p.nId == sample.nPlanId; });
        if (plan == m_listPlans.end())
            continue;
        // Older plans are no longer needed once a newer one answers.
        m_listPlans.erase(m_listPlans.begin(), plan);
        // The plan of this sample is now at the front. With plans 3, 4 and 5 and a sample of plan
        // 4, plan 3 is gone and 5 waits for its first answer.
        const Plan& current = m_listPlans.front();
        m_strLastError = sample.bOk ? std::string() : sample.error.strMessage;
        // A row stores only the index of its view set, and a new set is added only when the views
        // change. ExportCsv and FreezeTrace use it to find which value belongs to which register.
        if (m_listViewSets.empty() || m_listViewSets.back() != current.views)
            m_listViewSets.push_back(current.views);
        Row row{sample.dTimeMs,
                m_nStartUtcMs + std::llround(sample.dTimeMs),
                static_cast<int>(m_listViewSets.size()) - 1,
                {}};
        // The row's values follow the order of the plan's views, with an empty string for a
        // register that was not answered.
        for (const RegisterView& view : current.views) {
            uint32_t nBits = 0;
            row.values.push_back(
                GetRegisterBits(view, order, current.layout, sample.words, sample.spanOk, nBits)
                    ? FormatRegisterBits(view.type, nBits)
                    : std::string());
        }
        // The table and the trend: by register, whatever the plan's order.
        for (size_t i = 0; i < m_listWatched.size(); ++i) {
            // A watch added after this plan was made may have no words in its layout. It then
            // shows an empty value and a NaN in the trend until a newer plan answers.
            const RegisterView& view = m_listWatched[i].view;
            uint32_t nBits = 0;
            const bool bRead =
                GetRegisterBits(view, order, current.layout, sample.words, sample.spanOk, nBits);
            m_listValues[i] = bRead ? FormatRegisterBits(view.type, nBits) : std::string();
            plotted[i] =
                bRead ? RegisterBitsToDouble(view.type, nBits) : std::numeric_limits<double>::quiet_NaN();
        }
        // Slots the poller passed over are gaps in the trend.
        const std::vector<double> gap(m_listWatched.size(), std::numeric_limits<double>::quiet_NaN());
        // If tick 5 is expected and the sample has tick 8, ticks 5, 6 and 7 become gaps. The cap
        // bounds the work after a very long pause; ticks beyond it get no pass.
        for (int64_t t = m_nNextTick; t < sample.nTick && t < m_nNextTick + 100000; ++t)
            m_history.AppendPass(-1, gap);
        m_history.AppendPass(-1, plotted);
        m_nNextTick = sample.nTick + 1;
        // This has to come after AppendPass, because TakeTriggerSample takes the history's last
        // pass for this sample, and before row is moved away below.
        if (m_nTrigger == ONLTRIG_ARMED || m_nTrigger == ONLTRIG_AFTER)
            TakeTriggerSample({sample.nTick, row, plotted}, current.views, sample.words, sample.spanOk,
                              current.layout);
        m_listRows.push_back(std::move(row));
        // The rows in use start at m_nFirstRow. A full list only moves that index on, and the dead
        // rows are erased in one go once they exceed half of kMaxRows, so a new row does not shift
        // the whole vector each time.
        if (m_listRows.size() - m_nFirstRow > kMaxRows)
            ++m_nFirstRow;
        if (m_nFirstRow > kMaxRows / 2) {
            m_listRows.erase(m_listRows.begin(), m_listRows.begin() + static_cast<ptrdiff_t>(m_nFirstRow));
            m_nFirstRow = 0;
        }
    }
    for (const WriteResult& result : writes) {
        // One user write may consist of two requests, so its entry is found by looking for the
        // request id in its ids.
        const auto it = std::find_if(m_listWrites.begin(), m_listWrites.end(), [&](const UserWrite& w) {
            return std::find(w.ids.begin(), w.ids.end(), result.nId) != w.ids.end();
        });
        if (it == m_listWrites.end())
            continue;
        // The position of the request among the ids is also the index of its first word in
        // readBack: a single request fills from 0, the second of two fills word 1.
        const size_t nPart =
            static_cast<size_t>(std::find(it->ids.begin(), it->ids.end(), result.nId) - it->ids.begin());
        // The first failed request decides the outcome. It counts as refused when the error is
        // LINK_EXCEPTION, and otherwise as lost.
        if (!result.bOk && !it->bFailed) {
            it->bFailed = true;
            it->bRefused = result.error.nStatus == LINK_EXCEPTION;
            it->strAnswer = result.error.strMessage;
        } else if (result.bOk && !result.bReadBack && it->bReadBack) {
            it->bReadBack = false;
            it->strAnswer = result.readError.strMessage;
        } else if (result.bOk && result.bReadBack) {
            // One request reads back the whole register, a part its word.
            for (size_t i = 0; i < result.readBack.size(); ++i)
                if (nPart + i < it->readBack.size())
                    it->readBack[nPart + i] = result.readBack[i];
        }
        // The outcome is told once, when the last request has its result. The entry is erased only
        // afterwards, since FinishWrite works on a reference to it.
        if (++it->nDone == it->ids.size()) {
            FinishWrite(*it);
            m_listWrites.erase(it);
        }
        bChanged = true;
    }
    if (m_bReplanAfterUpdate) {
        m_bReplanAfterUpdate = false;
        Replan();
    }
    return bChanged || !samples.empty();
}

bool COnlineSession::AddWatch(ScalarType type, const std::string& strAddress, std::string* pError,
                              std::string* pNote)
{
    if (!AddNewWatch(m_table, m_listWatched, m_history, type, strAddress, CSimSession::kPlottedAtStart,
                     pError, pNote))
        return false;
    // A value slot goes with the new watch, so the indexes of m_listValues keep matching
    // m_listWatched.
    m_listValues.emplace_back();
    Replan();
    return true;
}

bool COnlineSession::FindUsedType(const std::string& strAddress, ScalarType* pType) const
{
    return FindUsedWatchType(m_table, m_listUsed, strAddress, pType);
}

void COnlineSession::RemoveWatch(int nIndex)
{
    if (!RemoveWatched(m_listWatched, m_history, nIndex))
        return;
    // RemoveWatched has accepted nIndex by now, so it can be used to erase the matching value.
    m_listValues.erase(m_listValues.begin() + nIndex);
    Replan();
}

std::vector<std::string> COnlineSession::GetWatchTexts() const
{
    std::vector<std::string> texts =
        FormatWatchTexts(m_listWatched, m_listUnreadWatches.empty() ? &m_listUsed : nullptr);
    // Texts that could not be read as registers are handed back too, so saving the list does not
    // lose them.
    texts.insert(texts.end(), m_listUnreadWatches.begin(), m_listUnreadWatches.end());
    return texts;
}

// Replaces the watch list from texts and keeps aside those that cannot be read. If none of them
// gives a register, the present watches stay.
void COnlineSession::SetWatchTexts(const std::vector<std::string>& texts)
{
    m_listUnreadWatches.clear();
    const std::vector<RegisterView> views = ReadWatchTexts(m_table, texts, &m_listUsed, &m_listUnreadWatches);
    if (views.empty())
        return;
    ReplaceWatched(m_table, m_listWatched, m_history, views, CSimSession::kPlottedAtStart);
    m_listValues.assign(m_listWatched.size(), std::string());
    Replan();
}

bool COnlineSession::SetPlotted(int nIndex, bool bPlotted)
{
    return SetWatchedPlotted(m_listWatched, m_history, nIndex, bPlotted, kMaxPlotted);
}

int COnlineSession::GetPlottedCount() const { return CountPlotted(m_listWatched); }

std::string COnlineSession::FormatValue(int nIndex) const
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_listValues.size()))
        return std::string();
    return m_listValues[static_cast<size_t>(nIndex)];
}

// The index is checked first, then the value, then the connection, so a bad number is reported
// even while disconnected. pWhat is filled only on success. Nothing is sent from here.
bool COnlineSession::CheckWrite(int nIndex, const std::string& strText, std::string* pWhat,
                                std::string* pError) const
{
    auto fail = [&](const std::string& error) {
        if (pError)
            *pError = error;
        return false;
    };
    if (nIndex < 0 || nIndex >= static_cast<int>(m_listWatched.size()))
        return fail(TR("没有这个寄存器"));
    const RegisterView& view = m_listWatched[static_cast<size_t>(nIndex)].view;
    uint32_t nBits = 0;
    const std::string text = TrimWatchText(strText);
    if (!ParseRegisterValue(view.type, text, &nBits))
        return fail(FormatText(TR("'%1' 不是 %2 类型能容纳的数，没有写入驱动器"),
                               {ShortenWatchText(text), GetScalarTypeName(view.type)}));
    if (!m_poller.IsRunning())
        return fail(TR("未连接驱动器"));
    if (pWhat)
        *pWhat = FormatRegisterView(view) + " = " + FormatRegisterBits(view.type, nBits);
    return true;
}

// Only queues the write. The result arrives through Update, which passes it to FinishWrite.
bool COnlineSession::WriteValue(int nIndex, const std::string& strText, std::string* pError)
{
    if (!CheckWrite(nIndex, strText, nullptr, pError))
        return false;
    const RegisterView& view = m_listWatched[static_cast<size_t>(nIndex)].view;
    uint32_t nBits = 0;
    // CheckWrite has already parsed the same text for the same type, so the result is not tested
    // again.
    ParseRegisterValue(view.type, TrimWatchText(strText), &nBits);
    const std::vector<uint16_t> words = RegisterWriteWords(view, nBits, m_settings.options.wordOrder);
    UserWrite write;
    write.view = view;
    // The value last shown for the register, which is empty if it was not answered; it is not read
    // anew for the write.
    write.strBefore = m_listValues[static_cast<size_t>(nIndex)];
    write.strWhat = FormatRegisterView(view) + "=" + FormatRegisterBits(view.type, nBits);
    write.readBack.assign(words.size(), 0);
    // A request cannot run from 0xFFFF on to 0, so the words go out as two. Both ids belong to one
    // UserWrite and are reported as one. Unlike in WriteRegister, the second is queued without
    // waiting for the first.
    if (words.size() == 2 && view.wAddress == 0xFFFF) {
        write.ids.push_back(m_poller.QueueWrite(0xFFFF, {words[0]}));
        write.ids.push_back(m_poller.QueueWrite(0, {words[1]}));
    } else {
        write.ids.push_back(m_poller.QueueWrite(view.wAddress, words));
    }
    m_strWriteText = FormatText(TR("正在写入 %1 …"), {write.strWhat});
    m_listWrites.push_back(std::move(write));
    return true;
}

// The write has to be an element of m_listWrites still, because the newest is recognised by its
// address.
void COnlineSession::FinishWrite(const UserWrite& write)
{
    // Only the newest write's outcome is shown; an older one's failure is
    // still told.
    const bool bNewest = &write == &m_listWrites.back();
    OnlineWriteDone done;
    done.strRegister = SnapshotRef(m_table, write.view);
    done.strBefore = write.strBefore;
    // WriteValue built strWhat as register, '=' and value, so the text after the first '=' is the
    // value.
    done.strWritten = write.strWhat.substr(write.strWhat.find('=') + 1);
    if (write.bFailed) {
        done.strResult = write.bRefused ? "refused" : "lost";
        m_listWritesDone.push_back(done);
        const std::string text = FormatText(TR("写入 %1 失败：%2"), {write.strWhat, write.strAnswer});
        if (bNewest)
            m_strWriteText = text;
        // This list takes the failure of an older write as well, while m_strWriteText is left to
        // the newest.
        m_listWriteFailures.push_back(
            FormatText(TR("写入 %1 失败。\n\n%2"), {write.strWhat, write.strAnswer}));
        return;
    }
    std::string strRead;
    if (write.bReadBack) {
        // Two words are joined with the same order that WriteValue used to split them.
        const uint32_t nBits = write.readBack.size() == 2 ? JoinWords(m_settings.options.wordOrder,
                                                                      write.readBack[0], write.readBack[1])
                                                          : write.readBack[0];
        strRead = FormatRegisterBits(write.view.type, nBits);
    }
    done.strReadBack = strRead;
    // Both texts come from FormatRegisterBits with the same type, so equal bits compare equal. A
    // failed read-back also ends as "not-stuck", with strReadBack empty.
    done.strResult = write.bReadBack && strRead == done.strWritten ? "ok" : "not-stuck";
    m_listWritesDone.push_back(done);
    if (!bNewest)
        return;
    if (!write.bReadBack) {
        m_strWriteText = FormatText(TR("已写入 %1，读回失败：%2"), {write.strWhat, write.strAnswer});
        return;
    }
    m_strWriteText =
        FormatText(strRead == done.strWritten ? TR("已写入 %1，读回 %2") : TR("已写入 %1，但读回 %2"),
                   {write.strWhat, strRead});
}

// The swap empties the member, so a finished write is handed out once.
std::vector<OnlineWriteDone> COnlineSession::TakeFinishedWrites()
{
    std::vector<OnlineWriteDone> done;
    done.swap(m_listWritesDone);
    return done;
}

std::vector<std::string> COnlineSession::TakeWriteFailures()
{
    std::vector<std::string> failures;
    failures.swap(m_listWriteFailures);
    return failures;
}

std::string COnlineSession::GetStatusText() const
{
    if (!m_poller.IsRunning())
        return TR("未连接");
    const std::string where = FormatConnectionAddress(m_settings.link.address);
    // The first two states return without figures. The others go on to the rate, latency and
    // timeout count.
    switch (m_stats.nState) {
    case POLL_CONNECTING: return FormatText(TR("正在连接 %1"), {where});
    case POLL_DOWN: return FormatText(TR("未连接（正在重试） %1"), {where});
    default: break;
    }
    char szRate[32], szLatency[32];
    std::snprintf(szRate, sizeof(szRate), "%.1f", m_dAnswersPerSecond);
    std::snprintf(szLatency, sizeof(szLatency), "%.1f", m_stats.dLastLatencyMs);
    return FormatText(m_stats.nState == POLL_ANSWERING ? TR("已连接 %1  每秒应答 %2  延迟 %3 ms  超时 %4")
                                                       : TR("无应答 %1  每秒应答 %2  延迟 %3 ms  超时 %4"),
                      {where, szRate, szLatency, std::to_string(m_stats.nTimeouts)});
}

// The columns are the registers watched now, while the rows may date from other lists. For a
// register that was not polled at the time the field is empty, so a watch added late starts with
// blank rows.
std::string COnlineSession::ExportCsv() const
{
    std::vector<std::string> columns;
    std::vector<RegisterView> views;
    for (const WatchedRegister& reg : m_listWatched) {
        views.push_back(reg.view);
        columns.push_back(FormatRegisterView(reg.view));
    }
    std::string csv = FormatMonitorHeader(columns, true);
    std::vector<std::string> values(views.size());
    for (size_t r = m_nFirstRow; r < m_listRows.size(); ++r) {
        const Row& row = m_listRows[r];
        const std::vector<RegisterView>& rowViews = m_listViewSets[static_cast<size_t>(row.nViews)];
        for (size_t i = 0; i < views.size(); ++i) {
            const auto it = std::find(rowViews.begin(), rowViews.end(), views[i]);
            values[i] =
                it == rowViews.end() ? std::string() : row.values[static_cast<size_t>(it - rowViews.begin())];
        }
        csv += FormatMonitorRow(row.dTimeMs, FormatUtcMillis(row.nUtcMs), values);
    }
    return csv;
}

// The watches come first, then the trigger's registers that are not among them. These are polled
// only while a trace is armed or recording.
std::vector<RegisterView> COnlineSession::PlanViews() const
{
    std::vector<RegisterView> views;
    for (const WatchedRegister& reg : m_listWatched) views.push_back(reg.view);
    if (m_pTrigger && (m_nTrigger == ONLTRIG_ARMED || m_nTrigger == ONLTRIG_AFTER))
        for (const TriggerRegister& reg : m_pTrigger->GetRegisters())
            if (std::find(views.begin(), views.end(), reg.view) == views.end())
                views.push_back(reg.view);
    return views;
}

// Range and condition are checked before a member is changed, so a failed call leaves the present
// trigger and its trace as they were.
bool COnlineSession::ArmTrigger(const std::string& strCondition, int nPre, int nPost, std::string* pError)
{
    auto fail = [&](const std::string& error) {
        if (pError)
            *pError = error;
        return false;
    };
    if (nPre < 0 || nPre > kMaxTraceSide || nPost < 0 || nPost > kMaxTraceSide)
        return fail(FormatText(TR("触发前后的样本数应在 0 到 %1 之间"), {std::to_string(kMaxTraceSide)}));
    auto pTrigger = std::make_unique<CMonitorTrigger>();
    TextError error;
    // One drive: a register written with @ names this connection.
    const std::vector<std::vector<std::string>> spellings = {
        {FormatConnectionAddress(m_settings.link.address)}};
    if (!pTrigger->Read(TrimWatchText(strCondition), &m_table, spellings, error))
        return fail(
            FormatText(TR("触发条件第 %1 列：%2"), {std::to_string(error.nColumn), error.strMessage}));
    // ResetTrace needs the trigger and both counts in place, and Replan polls the trigger's
    // registers only once the state is armed, so the order below matters. ResetTrace also has to
    // follow a new trigger because the trace refers to it.
    m_pTrigger = std::move(pTrigger);
    m_strTrigger = TrimWatchText(strCondition);
    m_nPre = nPre;
    m_nPost = nPost;
    m_nTrigger = ONLTRIG_ARMED;
    ResetTrace();
    Replan();
    return true;
}

void COnlineSession::ResetTrace()
{
    m_nTrigger = ONLTRIG_ARMED;
    m_listRecent.clear();
    m_listTrace.clear();
    m_nTraceBefore = 0;
    m_nLiveTriggerSample = -1;
    // The trace passes on rows with raw cells only. The sink finds the full sample with its
    // formatted and plotted values by tick in m_listRecent and collects it in m_listTrace.
    m_pTrace = std::make_unique<CTriggeredTrace>(
        *m_pTrigger, static_cast<size_t>(m_nPre), static_cast<size_t>(m_nPost),
        [this](const MonitorRow& row) {
            const auto it = std::find_if(m_listRecent.begin(), m_listRecent.end(),
                                         [&](const TraceSample& s) { return s.nTick == row.nTick; });
            if (it != m_listRecent.end())
                m_listTrace.push_back(*it);
            return true;
        });
}

void COnlineSession::TakeTriggerSample(const TraceSample& sample, const std::vector<RegisterView>& views,
                                       const std::vector<uint16_t>& words, const std::vector<uint8_t>& spanOk,
                                       const CWordLayout& layout)
{
    // The sample has to be stored before Add runs, as the sink looks it up there. With m_nPre at 3
    // the list keeps four samples: three before and the current one.
    m_listRecent.push_back(sample);
    while (m_listRecent.size() > static_cast<size_t>(m_nPre) + 1) m_listRecent.pop_front();
    MonitorRow row;
    row.nTick = sample.nTick;
    row.dTimeMs = sample.row.dTimeMs;
    for (const RegisterView& view : views) {
        MonitorCell cell;
        cell.bRead = GetRegisterBits(view, m_settings.options.wordOrder, layout, words, spanOk, cell.nBits);
        row.cells.push_back(cell);
    }
    // Bound anew for each sample, since the views can change with the plan. If a sample's plan
    // lacks a register of the trigger, Bind fails and the row evaluates as unknown, so it cannot
    // fire.
    m_pTrigger->Bind(views);
    const bool bBefore = m_pTrace->IsTriggered();
    m_pTrace->Add(row);
    if (!bBefore && m_pTrace->IsTriggered()) {
        m_nTrigger = ONLTRIG_AFTER;
        // On firing, the sink has received the earlier rows and the trigger row, so all but one
        // came before it.
        m_nTraceBefore = m_listTrace.empty() ? 0 : m_listTrace.size() - 1;
        m_dTriggerMs = sample.row.dTimeMs;
        m_nLiveTriggerSample = m_history.GetEndPass() - 1;
    }
    // With m_nPost at 0 this is already true on the trigger row.
    if (m_pTrace->IsComplete())
        FreezeTrace();
}

// Turns the collected samples into a history and a CSV text of their own, so later polling and
// changes to the watches do not touch the frozen trace.
void COnlineSession::FreezeTrace()
{
    // Update tests this state for each sample, so the remaining ones of the same batch no longer
    // reach the trace, which is released below.
    m_nTrigger = ONLTRIG_FROZEN;
    m_listTraceWatched = m_listWatched;
    m_traceHistory = CSimHistory(std::max<int64_t>(1, static_cast<int64_t>(m_listTrace.size())));
    for (const WatchedRegister& reg : m_listTraceWatched)
        m_traceHistory.SetRecording(m_traceHistory.AddSeries(), reg.bPlotted);
    std::vector<std::string> columns;
    for (const WatchedRegister& reg : m_listTraceWatched) columns.push_back(FormatRegisterView(reg.view));
    m_strTraceCsv = FormatMonitorHeader(columns, true);
    std::vector<std::string> values(m_listTraceWatched.size());
    for (TraceSample& sample : m_listTrace) {
        // A register added or removed meanwhile: the trace keeps the list of now.
        sample.plotted.resize(m_listTraceWatched.size(), std::numeric_limits<double>::quiet_NaN());
        m_traceHistory.AppendPass(-1, sample.plotted);
        // The values are found by register in the view set of that row, not by position in the
        // watch list.
        const std::vector<RegisterView>& rowViews = m_listViewSets[static_cast<size_t>(sample.row.nViews)];
        for (size_t i = 0; i < m_listTraceWatched.size(); ++i) {
            const auto it = std::find(rowViews.begin(), rowViews.end(), m_listTraceWatched[i].view);
            values[i] = it == rowViews.end() ? std::string()
                                             : sample.row.values[static_cast<size_t>(it - rowViews.begin())];
        }
        m_strTraceCsv += FormatMonitorRow(sample.row.dTimeMs, FormatUtcMillis(sample.row.nUtcMs), values);
    }
    // With two samples before the trigger, it is the third pass: the first pass plus 2.
    m_nTraceTrigger = m_traceHistory.GetBeginPass() + static_cast<int64_t>(m_nTraceBefore);
    m_nLiveTriggerSample = -1;
    m_listRecent.clear();
    m_listTrace.clear();
    m_pTrace.reset();
    // The trigger's own registers need not be polled any more; the plan
    // changes once the samples in hand are taken.
    m_bReplanAfterUpdate = true;
}

std::string COnlineSession::GetTriggerText() const
{
    switch (m_nTrigger) {
    case ONLTRIG_OFF: return TR("未准备");
    case ONLTRIG_ARMED: return FormatText(TR("已准备，等待 %1"), {m_strTrigger});
    case ONLTRIG_AFTER: {
        // The samples before the trigger and the trigger itself are not counted: 6 collected with
        // 2 before make 3 after.
        const size_t nAfter =
            m_listTrace.size() > m_nTraceBefore + 1 ? m_listTrace.size() - m_nTraceBefore - 1 : 0;
        return FormatText(TR("已触发，正在记录之后的样本 %1/%2"),
                          {std::to_string(nAfter), std::to_string(m_nPost)});
    }
    case ONLTRIG_FROZEN: break;
    }
    char sz[64];
    // The time counts from the start of polling: 12340 ms is shown as "12.340 s".
    std::snprintf(sz, sizeof(sz), "%.3f s", m_dTriggerMs / 1000.0);
    const long long nFrozen =
        static_cast<long long>(m_traceHistory.GetEndPass() - m_traceHistory.GetBeginPass());
    return FormatText(TRN("已触发于 %1，冻结 %2 个样本", nFrozen), {sz, std::to_string(nFrozen)});
}
