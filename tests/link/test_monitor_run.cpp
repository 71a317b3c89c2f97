// The monitor's rows: drives merged slot by slot in time order, a drive
// that falls behind said once, the run's end kept; the merging alone and
// the run against a pymodbus server beside a slow hostile peer.

#include <gtest/gtest.h>

#include "client_test_support.h"
#include "hostile_peer_test_support.h"
#include "online/MonitorRun.h"

namespace {

// A sample of one drive for one slot: the word read, or a failure.
struct Fed {
    // Index into the list of drives given to the merge: 0 is A and 1 is B.
    size_t nDrive;
    // Slot number, not milliseconds. With the interval of 10 that Merge passes, slot 3 comes out
    // as the row at 30 ms.
    int64_t nTick;
    int nValue;  // -1: the poll failed
};

struct Merged {
    std::vector<std::string> rows;  // "tick:a,b" with "-" for an empty cell
    std::vector<std::string> notes;
};

// Runs one feed through a fresh CMonitorMerge and collects what its two callbacks receive. A
// negative nEndTick leaves the run unfinished, so only rows the samples themselves release appear.
// nRefuseAt is the number of rows accepted before the row callback starts to refuse; -1 never
// matches a size, so nothing is refused.
Merged Merge(const std::vector<Fed>& feed, int64_t nEndTick = -1, int nRefuseAt = -1)
{
    Merged out;
    const std::vector<WordSpan> plan = {{0x10, 1}};
    CMonitorMerge merge(
        {"A", "B"}, {{SCALAR_U16, 0x10}}, WORD_LOW_FIRST, plan, 10,
        [&](const MonitorRow& row) {
            // A refused row is not stored, so the size stays at nRefuseAt and every later row is
            // refused as well.
            if (static_cast<int>(out.rows.size()) == nRefuseAt)
                return false;
            std::string text = std::to_string(static_cast<long long>(row.dTimeMs)) + ":";
            // An unread cell prints as "-" whatever its bits are, which keeps a failed poll
            // distinct from a register that really holds 0.
            for (size_t i = 0; i < row.cells.size(); ++i)
                text += (i ? "," : "") + (row.cells[i].bRead ? std::to_string(row.cells[i].nBits) : "-");
            out.rows.push_back(text);
            return true;
        },
        [&](const std::string& line) { out.notes.push_back(line); });
    for (const Fed& f : feed) {
        PollSample sample;
        sample.nTick = f.nTick;
        sample.bOk = f.nValue >= 0;
        // A failed poll still carries one word, since the plan has one span of one register. Its 0
        // is a filler that must not reach a row; bOk and spanOk mark it as unread.
        sample.words = {static_cast<uint16_t>(f.nValue < 0 ? 0 : f.nValue)};
        sample.spanOk = {static_cast<uint8_t>(f.nValue >= 0)};
        if (!sample.bOk)
            sample.error = {LINK_TIMEOUT, 0, "没有应答"};
        // The feed stops once the merge declines more, but Finish below still runs, so a refusal
        // followed by the end of the run is covered too.
        if (!merge.Add(f.nDrive, sample))
            break;
    }
    if (nEndTick >= 0)
        merge.Finish(nEndTick);
    return out;
}

TEST(MonitorMerge, RowsComeInSlotOrderWithEachDrivesAnswer)
{
    struct Case {
        const char* name;
        std::vector<Fed> feed;
        int64_t nEndTick;
        std::vector<std::string> rows;
        std::vector<std::string> notes;
    };
    // In the case of skipped slots B goes from slot 0 to slot 3, so rows 10 and 20 have "-" for it
    // and the note bears 30 ms, when the gap showed. Its jump from 3 to 5 adds no second note.
    // Slot 6 directly follows 5, which brings the note of recovery at 60 ms.
    const Case cases[] = {
        {"both in step", {{0, 0, 1}, {1, 0, 2}, {0, 1, 3}, {1, 1, 4}}, -1, {"0:1,2", "10:3,4"}, {}},
        {"one far ahead: rows wait for the other",
         {{0, 0, 1}, {0, 1, 1}, {0, 2, 1}, {1, 0, 2}, {1, 1, 2}},
         -1,
         {"0:1,2", "10:1,2"},
         {}},
        {"a drive that skips slots leaves them empty and says so once, and once again when it keeps up",
         {{0, 0, 1},
          {1, 0, 2},
          {0, 1, 1},
          {0, 2, 1},
          {0, 3, 1},
          {1, 3, 2},
          {0, 4, 1},
          {0, 5, 1},
          {1, 5, 2},
          {0, 6, 1},
          {1, 6, 2}},
         -1,
         {"0:1,2", "10:1,-", "20:1,-", "30:1,2", "40:1,-", "50:1,2", "60:1,2"},
         {"30 ms：B 跟不上轮询间隔，跳过了轮询；这些时刻的行中它的值为空", "60 ms：B 又能按时轮询"}},
        {"a failed poll is an empty cell and a line",
         {{0, 0, 1}, {1, 0, -1}},
         -1,
         {"0:1,-"},
         {"0 ms：没有应答"}},
        {"a slot no drive polled is no row",
         {{0, 0, 1}, {1, 0, 2}, {0, 2, 1}, {1, 2, 2}},
         -1,
         {"0:1,2", "20:1,2"},
         {"20 ms：A 跟不上轮询间隔，跳过了轮询；这些时刻的行中它的值为空",
          "20 ms：B 跟不上轮询间隔，跳过了轮询；这些时刻的行中它的值为空"}},
        {"the end writes what came before it and nothing after",
         {{0, 0, 1}, {0, 1, 1}, {0, 2, 1}, {1, 0, 2}, {0, 3, 1}},
         2,
         {"0:1,2", "10:1,-"},
         {"10 ms：B 在运行结束前没有应答这一时刻起的轮询"}},
        {"a slot going back is no sample", {{0, 0, 1}, {0, 0, 9}, {1, 0, 2}}, -1, {"0:1,2"}, {}},
        {"a run no drive answered writes no row and says so",
         {},
         2,
         {},
         {"0 ms：A 在运行结束前没有应答这一时刻起的轮询", "0 ms：B 在运行结束前没有应答这一时刻起的轮询"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Where nEndTick is 2, slots 0 and 1 may still be written and A's samples for slots 2 and
        // 3 are dropped. B's note bears 10 ms, the first slot it left unanswered.
        const Merged merged = Merge(c.feed, c.nEndTick);
        EXPECT_EQ(merged.rows, c.rows);
        EXPECT_EQ(merged.notes, c.notes);
    }
}

TEST(MonitorMerge, ARefusedRowEndsTheOutput)
{
    // The first row is accepted and the row of slot 1 refused. Neither the samples of slot 2 nor
    // the end at slot 10 may add output after that.
    const Merged merged = Merge({{0, 0, 1}, {1, 0, 2}, {0, 1, 1}, {1, 1, 2}, {0, 2, 1}, {1, 2, 2}}, 10, 1);
    EXPECT_EQ(merged.rows, std::vector<std::string>{"0:1,2"});
}

// One drive answers at once; the other only after 60 ms, three slots of
// 20 ms: it skips slots for the whole run.
TEST(MonitorRun, ASlowDriveBesideAFastOneKeepsTheRowsInOrderAndTheEnd)
{
    linktest::CPyServer fast;
    ASSERT_GT(fast.Start({"--set", "5=1"}), 0);
    hostile::CTcpPeer slow(
        [](int fd) {
            for (int i = 0; i < 100; ++i) {
                // A Modbus TCP read request is 12 bytes: a header of 7, then function code, start
                // address and register count. Anything shorter means the client has gone or fallen
                // silent, and the script ends.
                const std::vector<uint8_t> request = hostile::ReadFor(fd, 12, 3000);
                if (request.size() != 12)
                    return;
                hostile::ReadFor(fd, 1, 60);  // the delay; the client sends nothing meanwhile
                if (!hostile::WriteAll(fd, hostile::TcpReadAnswer(request, {2})))
                    return;
            }
        },
        1);
    MonitorSettings settings;
    settings.views = {{SCALAR_U16, 5}};
    // The order of the ports fixes the order of the cells: cells[0] is the fast drive and cells[1]
    // the slow one.
    for (int nPort : {fast.GetPort(), slow.GetPort()}) {
        LinkSettings link;
        link.address.strHost = "127.0.0.1";
        link.address.nPort = nPort;
        // Far above the 60 ms delay, so the slow drive's answers arrive late but do not time out.
        link.nTimeoutMs = 2000;
        settings.listLinks.push_back(link);
    }
    settings.nIntervalMs = 20;
    settings.nDurationMs = 600;
    std::vector<MonitorRow> rows;
    std::vector<std::string> notes;
    ASSERT_TRUE(RunMonitorPolls(
        settings,
        [&](const MonitorRow& row) {
            rows.push_back(row);
            return true;
        },
        [&](const std::string& line) { notes.push_back(line); }, nullptr));
    ASSERT_FALSE(rows.empty());
    // Below 0, so that a first row at 0 ms passes the strictly rising check.
    double dLast = -1;
    int nSlowAnswers = 0;
    for (const MonitorRow& row : rows) {
        EXPECT_GT(row.dTimeMs, dLast);
        EXPECT_LT(row.dTimeMs, 600);
        dLast = row.dTimeMs;
        ASSERT_EQ(row.cells.size(), 2u);
        // An empty cell is allowed even for the fast drive, as a loaded machine can make it miss a
        // slot; only values that were read are checked.
        if (row.cells[0].bRead) {
            EXPECT_EQ(row.cells[0].nBits, 1u);
        }
        if (row.cells[1].bRead) {
            EXPECT_EQ(row.cells[1].nBits, 2u);
            ++nSlowAnswers;
        }
    }
    // Without this the run would pass with the slow drive's column empty throughout.
    EXPECT_GT(nSlowAnswers, 0);
    // Late the whole run: said once, never taken back.
    int nLate = 0;
    for (const std::string& note : notes) {
        EXPECT_EQ(note.find(slow.Connect() + " 又能按时轮询"), std::string::npos) << note;
        nLate += note.find(slow.Connect() + " 跟不上轮询间隔") != std::string::npos;
    }
    EXPECT_EQ(nLate, 1);
}

}  // namespace
