/*
 * Polls drives on a common grid of time slots and merges their samples into rows. RunMonitorPolls
 * takes samples from an event loop and from the queues of polling threads and feeds both into one
 * CMonitorMerge. The merge keeps them per drive until the slowest drive has reached a slot, then
 * Emit and EmitRow hand the rows on in slot order. A refusal by the row sink travels back as false
 * through EmitRow, Emit and Add and ends the run. Finish belongs after the last wanted Add, since
 * it releases the waiting rows and shuts out later slots.
 */
#include "online/MonitorRun.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "link/PollLoop.h"
#include "model/Translate.h"
#include "registers/RegisterView.h"

// The plan must be the one the drives are polled with, because m_layout is built from it and is
// used to find registers in the samples' words. An interval below 1 becomes 1, as in
// RunMonitorPolls, so that row times agree with the polling.
CMonitorMerge::CMonitorMerge(std::vector<std::string> driveNames, std::vector<RegisterView> views,
                             WordOrder order, const std::vector<WordSpan>& plan, int nIntervalMs,
                             MonitorRowSink rowSink, MonitorNoteSink noteSink)
    : m_views(std::move(views)),
      m_order(order),
      m_layout(plan),
      m_nIntervalMs(nIntervalMs < 1 ? 1 : nIntervalMs),
      m_rowSink(std::move(rowSink)),
      m_noteSink(std::move(noteSink))
{
    for (std::string& name : driveNames) {
        Drive drive;
        drive.strName = std::move(name);
        m_drives.push_back(std::move(drive));
    }
}

bool CMonitorMerge::Add(size_t nDrive, const PollSample& sample)
{
    if (m_bFailed || nDrive >= m_drives.size())
        return !m_bFailed;
    Drive& drive = m_drives[nDrive];
    // A poller's slots only go forward; anything else is no sample of this run.
    if (sample.nTick <= drive.nSettled || sample.nTick >= m_nEndTick)
        return true;
    const std::string when = std::to_string(sample.nTick * m_nIntervalMs) + " ms";
    // nSettled starts at -1, so a first sample for slot 0 is on time. After slot 3, a sample for
    // slot 5 is a skip (5 > 4), noted as 500 ms at an interval of 100. bLate limits the notes to
    // changes between late and on time.
    const bool bSkipped = sample.nTick > drive.nSettled + 1;
    if (bSkipped && !drive.bLate) {
        drive.bLate = true;
        m_noteSink(FormatText(TR("%1：%2 跟不上轮询间隔，跳过了轮询；这些时刻的行中它的值为空"),
                              {when, drive.strName}));
    } else if (!bSkipped && drive.bLate) {
        drive.bLate = false;
        m_noteSink(FormatText(TR("%1：%2 又能按时轮询"), {when, drive.strName}));
    }
    drive.nSettled = sample.nTick;
    if (sample.nTick >= m_nNextTick)
        drive.pending[sample.nTick] = sample;
    // The slowest drive sets the limit: with newest slots 7 and 4, rows go out up to 4 and later
    // samples wait. A drive that has not reported yet stands at -1 and holds back all rows until
    // Finish.
    int64_t nReached = INT64_MAX;
    for (const Drive& d : m_drives) nReached = std::min(nReached, d.nSettled);
    return Emit(nReached);
}

bool CMonitorMerge::Finish(int64_t nEndTick)
{
    // The end can only move down. Emit is then given the whole range, so drives that lag no longer
    // hold rows back.
    m_nEndTick = std::min(m_nEndTick, nEndTick);
    const bool bOk = Emit(m_nEndTick - 1);
    // If a drive's newest slot is 4 and m_nNextTick is 8, a row for slot 7 went out without it: 5
    // < 8, and the note names slot 5, the first one it left open.
    for (Drive& drive : m_drives) {
        // Its cells of the last rows are empty: not for want of an answer.
        // One that never answered says so even when there is no row at all.
        if (bOk && (drive.nSettled + 1 < m_nNextTick || drive.nSettled < 0))
            m_noteSink(FormatText(TR("%1 ms：%2 在运行结束前没有应答这一时刻起的轮询"),
                                  {std::to_string((drive.nSettled + 1) * m_nIntervalMs), drive.strName}));
        drive.pending.clear();
    }
    return bOk;
}

// Rows of the slots up to nUpTo that some drive has a sample for.
bool CMonitorMerge::Emit(int64_t nUpTo)
{
    while (!m_bFailed) {
        // The maps are ordered by slot, so their first keys are enough to find the oldest waiting
        // sample. A slot that no drive has a sample for is jumped over and makes no row.
        int64_t nTick = INT64_MAX;
        for (const Drive& drive : m_drives) {
            if (!drive.pending.empty())
                nTick = std::min(nTick, drive.pending.begin()->first);
        }
        if (nTick == INT64_MAX || nTick > nUpTo || nTick >= m_nEndTick)
            break;
        if (!EmitRow(nTick))
            m_bFailed = true;
        m_nNextTick = nTick + 1;
    }
    return !m_bFailed;
}

bool CMonitorMerge::EmitRow(int64_t nTick)
{
    MonitorRow row;
    row.nTick = nTick;
    row.dTimeMs = static_cast<double>(nTick) * m_nIntervalMs;
    std::string problems;
    for (Drive& drive : m_drives) {
        const auto it = drive.pending.find(nTick);
        // Points into the map's entry, so the erase has to wait until the cells are filled.
        const PollSample* pSample = it == drive.pending.end() ? nullptr : &it->second;
        if (pSample && !pSample->bOk)
            problems += (problems.empty() ? "" : TR("；")) + pSample->error.strMessage;
        for (const RegisterView& view : m_views) {
            MonitorCell cell;
            // A sample with bOk false is still passed on with its spanOk, so GetRegisterBits
            // settles each cell, not bOk.
            cell.bRead = pSample && GetRegisterBits(view, m_order, m_layout, pSample->words, pSample->spanOk,
                                                    cell.nBits);
            row.cells.push_back(cell);
        }
        if (pSample)
            drive.pending.erase(it);
    }
    // Failures of several drives in one slot share a single note, which goes out before the row.
    if (!problems.empty())
        m_noteSink(FormatText(TR("%1 ms：%2"), {std::to_string(nTick * m_nIntervalMs), problems}));
    // The slot's samples are already erased, so a refused row is neither offered again nor
    // counted.
    if (!m_rowSink(row))
        return false;
    ++m_nRows;
    return true;
}

// Loops over drives, then registers, as EmitRow does; the two must keep the same order for a
// heading to stand over its cells.
std::vector<std::string> GetMonitorColumns(const MonitorSettings& settings)
{
    std::vector<std::string> columns;
    const bool bSeveral = settings.listLinks.size() > 1;
    for (const LinkSettings& link : settings.listLinks) {
        for (const RegisterView& view : settings.views)
            columns.push_back(FormatRegisterView(view) +
                              (bSeveral ? "@" + FormatConnectionAddress(link.address) : std::string()));
    }
    return columns;
}

// A cancelled run returns true as well; false is kept for a refused row.
bool RunMonitorPolls(const MonitorSettings& settings, const MonitorRowSink& rowSink,
                     const MonitorNoteSink& noteSink, const CLinkCancel* pStop)
{
    const std::vector<WordSpan> plan = PlanRegisterReads(settings.views, settings.options.nMaxWords);
    const int nInterval = settings.nIntervalMs < 1 ? 1 : settings.nIntervalMs;
    std::vector<std::string> names;
    for (const LinkSettings& link : settings.listLinks)
        names.push_back(FormatConnectionAddress(link.address));
    // One Add can complete several rows: those past --samples are dropped.
    int64_t nWritten = 0;
    // A negative count sets no limit, and 0 is met at once, so no row goes out.
    const auto enough = [&] { return settings.nSamples >= 0 && nWritten >= settings.nSamples; };
    CMonitorMerge merge(
        names, settings.views, settings.options.wordOrder, plan, nInterval,
        [&](const MonitorRow& row) {
            // A surplus row is dropped with true, because false would count as a refusal and make
            // the whole run fail.
            if (enough())
                return true;
            ++nWritten;
            return rowSink(row);
        },
        noteSink);

    // The loop and the threads get the same start and interval, so equal slot numbers mean equal
    // times, which the merge relies on.
    const LinkClock::time_point start = LinkClock::now();
    // The loop's drives and the threads' drives, by their index in the run.
    std::vector<LinkSettings> loopLinks;
    // With three links of which the second needs a thread, loopIndex is {0, 2} and threadIndex is
    // {1}, so the loop's drive 1 is drive 2 of the merge.
    std::vector<size_t> loopIndex, threadIndex;
    std::vector<std::unique_ptr<CLinkPoller>> pollers;
    for (size_t i = 0; i < settings.listLinks.size(); ++i) {
        const LinkSettings& link = settings.listLinks[i];
        if (CPollLoop::CanPoll(link)) {
            loopLinks.push_back(link);
            loopIndex.push_back(i);
            continue;
        }
        threadIndex.push_back(i);
        pollers.push_back(std::make_unique<CLinkPoller>());
        pollers.back()->Start(link, plan, nInterval, start);
    }
    CPollLoop loop(loopLinks, plan, settings.nMaxGap, nInterval, start, settings.options.nMaxWords);
    // The slots of the duration: those that begin before its end.
    const bool bTimed = settings.nDurationMs >= 0;
    // Rounded up: 250 ms at an interval of 100 gives 3, the slots at 0, 100 and 200 ms, while 200
    // ms gives 2, as the slot at 200 does not begin before the end.
    const int64_t nEndTick = bTimed ? (settings.nDurationMs + nInterval - 1) / nInterval : INT64_MAX;
    const LinkClock::time_point end =
        bTimed ? start + std::chrono::milliseconds(settings.nDurationMs) : LinkClock::time_point::max();
    bool bOk = true;
    // Checks before adding too, so a sample that still arrives after a refusal or the last wanted
    // row is dropped.
    const CPollLoop::SampleSink sink = [&](size_t nDrive, const PollSample& sample) {
        if (bOk && !enough())
            bOk = merge.Add(loopIndex[nDrive], sample);
        return bOk && !enough();
    };
    while (bOk && !enough() && !(pStop && pStop->IsCancelled())) {
        const auto now = LinkClock::now();
        if (now >= end)
            break;
        if (pollers.empty()) {
            // With no queues to empty, the loop may run right up to the end. After any other
            // result the outer condition decides whether to go on.
            if (loop.RunUntil(end, sink, pStop) == CPollLoop::RUN_UNTIL)
                break;
            continue;
        }
        // Threads' drives beside: their queues taken every few milliseconds.
        loop.RunUntil(std::min(end, now + std::chrono::milliseconds(10)), sink, pStop);
        for (size_t i = 0; i < pollers.size() && bOk && !enough(); ++i) {
            std::vector<PollSample> samples;
            std::vector<WriteResult> writes;
            pollers[i]->Take(samples, writes, 0);
            for (const PollSample& sample : samples) {
                if (!bOk || enough())
                    break;
                bOk = merge.Add(threadIndex[i], sample);
            }
        }
    }
    // The duration is up: its last rows with what came.
    if (bOk && !enough() && bTimed && LinkClock::now() >= end)
        bOk = merge.Finish(nEndTick);
    // Each way out of the loop leads here, so the threads are also stopped after a refusal or a
    // cancel. Where Finish was not called, rows still waiting for a slow drive are not written.
    for (auto& pPoller : pollers) pPoller->Stop();
    return bOk;
}
