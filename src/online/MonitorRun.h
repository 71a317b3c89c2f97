#pragma once

// The run of `tavrin monitor`: one or several drives polled at the same
// slots (start + k × interval), their answers merged into one row per slot,
// handed out in slot order. A row is stamped with its slot's time, so rows
// never go back in time whichever drive answers late; it is handed out once
// every drive has answered that slot or a later one, and holds empty cells
// for a drive that skipped it (its poll overran) or failed. A drive that
// falls behind says so once, and once when it keeps up again; a failed poll
// says why. Rows go to a sink, one call each, so that other outputs than
// the CSV can take them.

#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "link/LinkPoller.h"
#include "online/OnlineRegisters.h"

struct MonitorCell {
    bool bRead = false;  // false: not answered in this slot
    uint32_t nBits = 0;
};

struct MonitorRow {
    int64_t nTick = 0;
    double dTimeMs = 0;              // the slot's time from the start: nTick × interval
    std::vector<MonitorCell> cells;  // drive by drive, each its registers in order
};

// Takes a row; false when it could not be written (the run ends).
using MonitorRowSink = std::function<bool(const MonitorRow& row)>;
// A line for the user (standard error).
using MonitorNoteSink = std::function<void(const std::string& line)>;

// The merging alone, without threads or clock: fed each drive's samples in
// the order its poller made them.
class CMonitorMerge {
public:
    CMonitorMerge(std::vector<std::string> driveNames, std::vector<RegisterView> views, WordOrder order,
                  const std::vector<WordSpan>& plan, int nIntervalMs, MonitorRowSink rowSink,
                  MonitorNoteSink noteSink);

    // The sample of one drive, then the rows it completes. False once the
    // sink refused a row; nothing more goes out then.
    bool Add(size_t nDrive, const PollSample& sample);
    // The end of the run: the rows of the slots before nEndTick that a
    // sample came for, with what came; later samples are dropped.
    bool Finish(int64_t nEndTick);
    // Rows taken by the sink.
    int64_t GetRowCount() const { return m_nRows; }

private:
    struct Drive {
        std::string strName;
        std::map<int64_t, PollSample> pending;
        int64_t nSettled = -1;  // the newest slot it reported
        bool bLate = false;
    };
    bool Emit(int64_t nUpTo);
    bool EmitRow(int64_t nTick);

    std::vector<Drive> m_drives;
    std::vector<RegisterView> m_views;
    WordOrder m_order;
    CWordLayout m_layout;
    int m_nIntervalMs;
    MonitorRowSink m_rowSink;
    MonitorNoteSink m_noteSink;
    int64_t m_nNextTick = 0;  // slots before it are written or passed
    int64_t m_nEndTick = INT64_MAX;
    int64_t m_nRows = 0;
    bool m_bFailed = false;
};

struct MonitorSettings {
    std::vector<LinkSettings> listLinks;
    std::vector<RegisterView> views;
    OnlineOptions options;
    int nIntervalMs = 100;
    int nMaxGap = 8;           // words between runs read across in one request; 0: none
    int64_t nSamples = -1;     // rows to write; -1 for no limit
    int64_t nDurationMs = -1;  // -1 for no limit
};

// "U16:0x0010", or "U16:0x0010@tcp://..." for each drive when there are several.
std::vector<std::string> GetMonitorColumns(const MonitorSettings& settings);

// Drives at a numeric TCP address are polled from the calling thread, all
// in one event loop; others (serial lines, host names) on a thread each.
// Polls until the rows or the duration are reached, the row sink refuses a
// row, or pStop is set (then at once: the requests in flight are ended).
// False when the sink refused a row.
bool RunMonitorPolls(const MonitorSettings& settings, const MonitorRowSink& rowSink,
                     const MonitorNoteSink& noteSink, const CLinkCancel* pStop);
