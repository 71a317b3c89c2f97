/*
 * Drives CSimSession, which runs a register program pass by pass, from loading through stepping,
 * paced running, faults and export. A test fills a program store, often through the demo fixture,
 * loads a session and then calls Step, or Run followed by Tick, which takes its time from an
 * injected clock. Results are read back through the watched rows, and a row's index also selects
 * its history series, so both lists must stay aligned. In the demo the first step covers passes 0
 * and 1 together, which is why pass numbers run one ahead of step counts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../translate/translate_test_support.h"
#include "sim/SimSession.h"

namespace {

using tavrin_test::AddProcedure;
using tavrin_test::T;

// Store and table are filled together, because the register names expected by the tests come from
// the table while the addresses come from the program. A test builds its own copy, so nothing
// carries over between tests.
struct Demo {
    CProgramStore store;
    CRegisterTable table;
    Demo()
    {
        tavrin_test::FillDemoRegisters(table);
        tavrin_test::BuildDemoProgram(store);
    }
};

// Matches type and address together, because one address may be watched under two types, such as
// S32:0x0100 and FP32:0x0100. The result serves as row index and as series index, and holds only
// until the list changes. A missing view gives -1, which must not be passed on as an index.
int IndexOf(const CSimSession& session, ScalarType type, uint16_t wAddress)
{
    const auto& watched = session.GetWatched();
    for (size_t i = 0; i < watched.size(); ++i)
        if (watched[i].view == RegisterView{type, wAddress})
            return static_cast<int>(i);
    return -1;
}

// A clock the test moves by hand.
struct FakeClock {
    // Milliseconds: at real-time speed an advance of 5 yields 5 passes.
    double dNow = 0;
    CSimSession::Clock Get()
    {
        // The lambda captures this and reads dNow at the time of the call, so later changes reach
        // the session without another SetClock. The FakeClock must stay in place while the session
        // uses it.
        return [this] { return dNow; };
    }
};

// Divides by a register every pass: 0 there is a fault.
void BuildDivider(CProgramStore& store)
{
    // Register 0x0010 becomes 100 divided by register 0x0020. Registers start at 0, so a test has
    // to write a divisor before the first pass if that pass is to succeed.
    AddProcedure(store, 0, EXEC_ALWAYS,
                 {{T(TK_REG_S16, 0x0010), T(TK_EQ), T(TK_S16, 100), T(TK_DIV), T(TK_REG_S16, 0x0020)}});
}

}  // namespace

TEST(SimSession, WatchesEveryUsedRegisterWithItsNameAndComment)
{
    Demo demo;
    CSimSession session;
    std::string message;
    ASSERT_TRUE(session.Load(demo.store, demo.table, SimSettings(), &message)) << message;
    struct Want {
        const char* pszView;
        const char* pszName;
        const char* pszComment;
    };
    // Rows are expected in address order. 0x0041 has no entry of its own and is named by its
    // distance from SPD, hence SPD+1; 0x0020 has no name to derive from and keeps empty strings.
    const Want want[] = {
        {"U16:0x0010", "MODE", "运行模式"},
        {"U16:0x0020", "", ""},
        {"S16:0x0041", "SPD+1", "速度"},
        {"S32:0x0100", "TARGET_POSITION", "目标位置"},
    };
    const auto& watched = session.GetWatched();
    // Must stop the test on a mismatch, since the loop below indexes want by the length of the
    // watched list.
    ASSERT_EQ(watched.size(), std::size(want));
    for (size_t i = 0; i < watched.size(); ++i) {
        EXPECT_EQ(FormatRegisterView(watched[i].view), want[i].pszView);
        EXPECT_EQ(watched[i].strName, want[i].pszName);
        EXPECT_EQ(watched[i].strComment, want[i].pszComment);
        EXPECT_TRUE(watched[i].bPlotted);
    }
    // The series exist as soon as the program is loaded, before a pass has run; -1 stands for no
    // current procedure.
    EXPECT_EQ(session.GetHistory().GetSeriesCount(), 4);
    EXPECT_EQ(session.GetNextPass(), 0);
    EXPECT_EQ(session.GetCurrentProcId(), -1);
}

TEST(SimSession, AWrittenValueIsReadByTheNextPassAndRecorded)
{
    Demo demo;
    CSimSession session;
    ASSERT_TRUE(session.Load(demo.store, demo.table, SimSettings(), nullptr));
    const int nMode = IndexOf(session, SCALAR_U16, 0x0010);
    const int nTarget = IndexOf(session, SCALAR_S32, 0x0100);
    EXPECT_DOUBLE_EQ(session.GetSimulatedSeconds(), 0.0);
    ASSERT_TRUE(session.Step());  // pass 0 (MODE = 1) with pass 1: one row, one step
    EXPECT_EQ(session.FormatValue(nMode), "1");
    // Two passes went into the first step, but simulated time counts steps: one millisecond here,
    // although the next pass is already 2. Later steps take one pass apiece.
    EXPECT_EQ(session.GetNextPass(), 2);
    EXPECT_DOUBLE_EQ(session.GetSimulatedSeconds(), 0.001);
    ASSERT_TRUE(session.Step());
    ASSERT_TRUE(session.Step());
    // While MODE is 1 nothing has been made current and nothing runs, so both ids are -1. This is
    // the state the write below has to change.
    EXPECT_EQ(session.GetCurrentProcId(), -1);
    EXPECT_EQ(session.GetRanProcId(), -1);
    EXPECT_DOUBLE_EQ(session.GetSimulatedSeconds(), 0.003);

    std::string error;
    // The blanks around the digit are accepted. The new value shows at once, without waiting for a
    // pass.
    ASSERT_TRUE(session.WriteValue(nMode, " 0 ", &error)) << error;
    EXPECT_EQ(session.FormatValue(nMode), "0");
    EXPECT_EQ(session.GetHistory().GetSeries(nMode).GetAt(3), 1.0);  // the pass before the write
    // Pass 4 sees MODE 0: the global condition makes 1 current, 1 runs,
    // condition 128 makes 2 current; 2 does not run.
    ASSERT_TRUE(session.Step());
    // The procedure that ran and the one left current differ within a single pass, so the two
    // getters are not interchangeable.
    EXPECT_EQ(session.GetRanProcId(), 1);
    EXPECT_EQ(session.GetCurrentProcId(), 2);
    EXPECT_EQ(session.FormatValue(nTarget), "20000");
    const CSimHistory& history = session.GetHistory();
    // Four steps recorded passes 1 to 4. Pass 0 has no row, and the end is exclusive, so the range
    // is 1 to 5.
    EXPECT_EQ(history.GetBeginPass(), 1);
    EXPECT_EQ(history.GetEndPass(), 5);
    // The recorded id is the procedure that ran: pass 4 holds 1 although 2 was current when it
    // ended.
    EXPECT_EQ(history.GetProcIds().GetAt(3), -1);
    EXPECT_EQ(history.GetProcIds().GetAt(4), 1);
    EXPECT_EQ(history.GetSeries(nTarget).GetAt(4), 20000.0);
}

TEST(SimSession, ValuesThatDoNotFitTheTypeAreRefusedAndNotWritten)
{
    Demo demo;
    CSimSession session;
    ASSERT_TRUE(session.Load(demo.store, demo.table, SimSettings(), nullptr));
    // The demo uses no float register, so one is added to cover float parsing.
    ASSERT_TRUE(session.AddWatch(SCALAR_FP32, "0x0200", nullptr));
    const int nMode = IndexOf(session, SCALAR_U16, 0x0010);
    const int nSpeed = IndexOf(session, SCALAR_S16, 0x0041);
    const int nFloat = IndexOf(session, SCALAR_FP32, 0x0200);
    // Far beyond the range of a float, and long enough to show whether the error message shortens
    // what it quotes.
    const std::string strPasted(5000, '7');
    struct Case {
        int nIndex;
        const char* pszText;
        bool bTaken;
        const char* pszShown;
    };
    // The cases share one session and depend on their order: a refused text must leave the value
    // the previous accepted one set. For example, 32768 is one above the S16 maximum, so the row
    // still shows -32768 from the case before. Hexadecimal input is shown in decimal, 0x20 as 32.
    const Case cases[] = {
        {nMode, "abc", false, "0"},         {nMode, "70000", false, "0"},
        {nMode, "-1", false, "0"},          {nMode, "0x20", true, "32"},
        {nSpeed, "-32768", true, "-32768"}, {nSpeed, "32768", false, "-32768"},
        {nFloat, "1.5", true, "1.5"},       {nFloat, "infinity", false, "1.5"},
        {nFloat, "", false, "1.5"},         {nFloat, strPasted.c_str(), false, "1.5"},
        {nFloat, "-inf", true, "-inf"},     {nFloat, "nan", true, "nan"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszText);
        std::string error;
        EXPECT_EQ(session.WriteValue(c.nIndex, c.pszText, &error), c.bTaken);
        // An error text has to come with a refusal and with nothing else, so the two results are
        // checked against the same flag.
        EXPECT_EQ(error.empty(), c.bTaken);
        EXPECT_LT(error.size(), 200u) << "a message quotes a long text whole";
        EXPECT_EQ(session.FormatValue(c.nIndex), c.pszShown);
    }
}

TEST(SimSession, RegistersAreAddedByAddressOrNameAndRemoved)
{
    Demo demo;
    CSimSession session;
    ASSERT_TRUE(session.Load(demo.store, demo.table, SimSettings(), nullptr));
    // Runs passes 0 and 1 first, so that a row added afterwards can be told from one recorded from
    // the start: its series must begin at 2.
    ASSERT_TRUE(session.Step());
    struct Case {
        ScalarType type;
        const char* pszAddress;
        bool bAdded;
        const char* pszView;
        const char* pszName;
    };
    // Plain digits are decimal, so 512 is 0x0200. FP32 at 0x0100 is accepted beside the program's
    // S32 there, as a view differs by type, whereas U16 MODE repeats an existing view. 0x10000 is
    // one past the largest 16-bit address.
    const Case cases[] = {
        {SCALAR_S16, "SPD+2", true, "S16:0x0042", "SPD+2"},
        {SCALAR_FP32, "0x0100", true, "FP32:0x0100", "TARGET_POSITION"},
        {SCALAR_U32, "512", true, "U32:0x0200", ""},
        {SCALAR_U16, "MODE", false, nullptr, nullptr},  // watched already
        {SCALAR_U16, "NOSUCH", false, nullptr, nullptr},
        {SCALAR_U16, "0x10000", false, nullptr, nullptr},
        {SCALAR_U16, "  ", false, nullptr, nullptr},
        {SCALAR_U16, "中", false, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszAddress);
        // New rows go to the end, so the old size is also the index of the added row and of its
        // series, as used below.
        const size_t nBefore = session.GetWatched().size();
        std::string error;
        EXPECT_EQ(session.AddWatch(c.type, c.pszAddress, &error), c.bAdded);
        if (!c.bAdded) {
            EXPECT_FALSE(error.empty());
            EXPECT_EQ(session.GetWatched().size(), nBefore);
            // Refused cases carry null for view and name, which must not reach the comparisons
            // below.
            continue;
        }
        const WatchedRegister& added = session.GetWatched().back();
        EXPECT_EQ(FormatRegisterView(added.view), c.pszView);
        EXPECT_EQ(added.strName, c.pszName);
        // Recorded from the next pass on.
        EXPECT_EQ(session.GetHistory().GetSeries(static_cast<int>(nBefore)).GetBegin(), 2);
    }
    const int nSpeed = IndexOf(session, SCALAR_S16, 0x0042);
    session.RemoveWatch(nSpeed);
    EXPECT_EQ(IndexOf(session, SCALAR_S16, 0x0042), -1);
    // The series has to go together with its row; otherwise the same index would no longer mean
    // the same register in both lists.
    EXPECT_EQ(session.GetHistory().GetSeriesCount(), static_cast<int>(session.GetWatched().size()));
}

// The export replays the run with the user's writes; the command line's own
// run (the same function `tavrin simulate` calls) must give the same text.
TEST(SimSession, ExportEqualsTheCommandLinesRunWithTheWritesAsSets)
{
    Demo demo;
    CSimSession session;
    ASSERT_TRUE(session.Load(demo.store, demo.table, SimSettings(), nullptr));
    // Becomes the fifth row and therefore the last column of the export.
    ASSERT_TRUE(session.AddWatch(SCALAR_S16, "SPD+2", nullptr));
    const int nMode = IndexOf(session, SCALAR_U16, 0x0010);
    const int nOther = IndexOf(session, SCALAR_S16, 0x0042);
    ASSERT_TRUE(session.WriteValue(nOther, "7", nullptr));  // before pass 0
    ASSERT_TRUE(session.Step());
    ASSERT_TRUE(session.WriteValue(nOther, "8", nullptr));  // after the first step, pass 1
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(session.Step());
    ASSERT_TRUE(session.WriteValue(nMode, "0", nullptr));  // after 3 steps, pass 3
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(session.Step());
    ASSERT_TRUE(session.WriteValue(nMode, "1", nullptr));  // after pass 5
    // Brings the total to nine steps (1 + 2 + 2 + 4), the count handed to RunToCsv below.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(session.Step());

    std::vector<RegisterView> views;
    // Column order follows the order of the views, so they are taken from the session rather than
    // listed by hand.
    for (const WatchedRegister& reg : session.GetWatched()) views.push_back(reg.view);
    // The last number of an entry is how many steps had been made when the value was typed. Entry
    // 0 lands before pass 0; entry 1 lands after pass 1 is recorded, so row 1 still shows 7 and
    // row 2 shows 8.
    const std::vector<PlannedWrite> sets = {{{SCALAR_S16, 0x0042}, 7, 0},
                                            {{SCALAR_S16, 0x0042}, 8, 1},
                                            {{SCALAR_U16, 0x0010}, 0, 3},
                                            {{SCALAR_U16, 0x0010}, 1, 5}};
    CSimulator cli;
    ASSERT_TRUE(cli.Load(demo.store, SimSettings(), nullptr));
    // Starts as true so that the check below passes only if the run clears it.
    bool bFaulted = true;
    const std::string want = RunToCsv(cli, views, 9, sets, &bFaulted);
    EXPECT_FALSE(bFaulted);
    EXPECT_EQ(session.ExportCsv(), want);
    // After the pass number and the procedure id come the watched registers in row order: MODE 1,
    // three zeros, then the added register changing from 7 to 8.
    EXPECT_NE(want.find("\n1,-1,1,0,0,0,7\n2,-1,1,0,0,0,8\n"), std::string::npos) << want;
    EXPECT_NE(want.find("\n9,2,1,0,4,20000,8\n"), std::string::npos) << want;

    // Before any pass there is only the header.
    session.Reset();
    // Reset drops the recorded passes but keeps the watched rows, so the header, cut from the
    // earlier text up to and including its line break, is unchanged.
    EXPECT_EQ(session.ExportCsv(), want.substr(0, want.find('\n') + 1));
}

TEST(SimSession, RealTimeAndTenfoldPaceFollowTheClockAndCatchUpOnlyAMoment)
{
    Demo demo;
    CSimSession session;
    FakeClock clock;
    session.SetClock(clock.Get());
    ASSERT_TRUE(session.Load(demo.store, demo.table, SimSettings(), nullptr));
    struct Case {
        SimSpeed nSpeed;
        double dAdvanceMs;
        int nPasses;
    };
    // The cases run in sequence on one clock, and unused time carries over: 2.5 ms gives 2 passes,
    // and the next 0.5 ms completes a third. At tenfold speed 0.25 ms is worth 2.5 passes, of
    // which 2 run. After a gap of 10000 ms the catch-up is capped and the remainder dropped, so
    // the following 1 ms gives 1 pass, not a backlog.
    const Case cases[] = {
        {SIM_SPEED_REALTIME, 5, 5},
        {SIM_SPEED_REALTIME, 0, 0},
        {SIM_SPEED_REALTIME, 2.5, 2},
        {SIM_SPEED_REALTIME, 0.5, 1},
        {SIM_SPEED_TIMES_10, 3, 30},
        {SIM_SPEED_TIMES_10, 0.25, 2},
        {SIM_SPEED_REALTIME, 10000, static_cast<int>(CSimSession::kMaxCatchUpMs)},
        {SIM_SPEED_REALTIME, 1, 1},
    };
    SimSpeed nSpeed = SIM_SPEED_REALTIME;
    session.SetSpeed(nSpeed);
    session.Run();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nSpeed << " +" << c.dAdvanceMs);
        // The speed is changed before the clock moves, so the whole advance is paced at the new
        // speed.
        if (c.nSpeed != nSpeed)
            session.SetSpeed(nSpeed = c.nSpeed);
        clock.dNow += c.dAdvanceMs;
        EXPECT_EQ(session.Tick(), c.nPasses);
        EXPECT_TRUE(session.IsRunning());
    }
    session.Pause();
    clock.dNow += 50;
    // Time that passes while paused earns no passes.
    EXPECT_EQ(session.Tick(), 0);
}

TEST(SimSession, FastestRunsABatchThenGivesTheWindowItsTurn)
{
    Demo demo;
    CSimSession session;
    // Reading the clock has to move it here, because a batch at this speed ends by elapsed time
    // and nothing else advances the time during a Tick.
    double dNow = 0;
    // Every look at the clock costs a millisecond.
    session.SetClock([&] { return dNow += 1; });
    ASSERT_TRUE(session.Load(demo.store, demo.table, SimSettings(), nullptr));
    session.SetSpeed(SIM_SPEED_FASTEST);
    session.Run();
    const int nFirst = session.Tick();
    EXPECT_GT(nFirst, 0);
    // Allows 64 passes between two looks at the clock, plus one extra look. With a batch of, say,
    // 10 ms the limit would be 64 * 11 = 704.
    EXPECT_LE(nFirst, 64 * static_cast<int>(CSimSession::kFastestBatchMs + 1));
    EXPECT_TRUE(session.IsRunning());
    EXPECT_EQ(session.GetNextPass(), nFirst + 1);  // pass 0 has no row of its own
    EXPECT_EQ(session.GetHistory().GetEndPass(), nFirst + 1);
}

// With MODE 0 g_nCurProcID goes 2 -> 1 -> 2 within every pass: only what
// the switch runs tells a change. The run goes at 最快 whatever the speed.
TEST(SimSession, RunningToAChangeStopsAtThePassWhoseProcedureDiffersFromThePassBefore)
{
    Demo demo;
    CSimSession session;
    double dNow = 0;
    session.SetClock([&] { return dNow += 1; });
    ASSERT_TRUE(session.Load(demo.store, demo.table, SimSettings(), nullptr));
    // Settles the session in the state where MODE is 1 and no procedure runs, so the run below has
    // a previous pass to compare with.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(session.Step());
    session.SetSpeed(SIM_SPEED_REALTIME);
    session.RunToProcedureChange();
    // The run uses its own speed; the one chosen by the user is untouched and is checked again
    // after the stop.
    EXPECT_EQ(session.GetRunSpeed(), SIM_SPEED_FASTEST);
    // More than 64 passes shows that the run went on past one look at the clock without taking an
    // unchanged pass for a change.
    EXPECT_GT(session.Tick(), 64);  // nothing runs while MODE is 1, pass after pass
    EXPECT_EQ(session.GetRunState(), RUN_TO_CHANGE);
    ASSERT_TRUE(session.WriteValue(IndexOf(session, SCALAR_U16, 0x0010), "0", nullptr));
    const int nWritten = session.GetNextPass();
    // The first pass with MODE 0 runs procedure 1 where the pass before ran none, so the Tick ends
    // after that single pass instead of filling its batch.
    EXPECT_EQ(session.Tick(), 1);
    EXPECT_FALSE(session.IsRunning());
    EXPECT_EQ(session.GetSpeed(), SIM_SPEED_REALTIME);
    EXPECT_EQ(session.GetRanProcId(), 1);
    EXPECT_EQ(session.GetCurrentProcId(), 2);
    EXPECT_EQ(session.GetNextPass(), nWritten + 1);

    // 1 runs every pass now; the next change is back to MODE 1.
    session.RunToProcedureChange();
    EXPECT_GT(session.Tick(), 64);
    EXPECT_TRUE(session.IsRunning());
    ASSERT_TRUE(session.WriteValue(IndexOf(session, SCALAR_U16, 0x0010), "1", nullptr));
    // Procedure 2 was left current by the earlier passes, so with MODE back at 1 it is the one
    // that runs, and 1 followed by 2 counts as a change.
    EXPECT_EQ(session.Tick(), 1);
    EXPECT_FALSE(session.IsRunning());
    EXPECT_EQ(session.GetRanProcId(), 2);

    // From the start the first pass is the one compared with.
    session.Reset();
    session.RunToProcedureChange();
    EXPECT_GT(session.Tick(), 64);
    EXPECT_TRUE(session.IsRunning());
}

TEST(SimSession, AFaultStopsTheRunUntilReset)
{
    CProgramStore store;
    BuildDivider(store);
    CSimSession session;
    FakeClock clock;
    session.SetClock(clock.Get());
    ASSERT_TRUE(session.Load(store, CRegisterTable(), SimSettings(), nullptr));
    const int nDivisor = IndexOf(session, SCALAR_S16, 0x0020);
    // The index goes straight into WriteValue, so a missing row has to end the test here.
    ASSERT_GE(nDivisor, 0);
    // Must come before the first pass, as the divisor starts at 0 and pass 0 would fault.
    ASSERT_TRUE(session.WriteValue(nDivisor, "4", nullptr));
    session.Run();
    clock.dNow += 5;
    EXPECT_EQ(session.Tick(), 5);
    ASSERT_TRUE(session.WriteValue(nDivisor, "0", nullptr));
    clock.dNow += 5;
    // The faulting pass does not count as run, so the Tick reports 0 although 5 ms had elapsed.
    EXPECT_EQ(session.Tick(), 0);
    EXPECT_FALSE(session.IsRunning());
    ASSERT_TRUE(session.HasFault());
    const std::string message = session.GetFaultMessage();
    // Five steps ran passes 0 to 5; pass 6 divides by 0.
    EXPECT_NE(message.find("第 6 遍"), std::string::npos) << message;
    EXPECT_NE(message.find("过程 0"), std::string::npos) << message;
    // With a fault pending Step fails and Run does not start; Reset is what clears it.
    EXPECT_FALSE(session.Step());
    session.Run();
    EXPECT_FALSE(session.IsRunning());
    // The export holds the passes that completed, as the command line's does.
    const std::string csv = session.ExportCsv();
    EXPECT_NE(csv.find("\n5,"), std::string::npos) << csv;
    EXPECT_EQ(csv.find("\n6,"), std::string::npos) << csv;

    session.Reset();
    EXPECT_FALSE(session.HasFault());
    EXPECT_EQ(session.GetNextPass(), 0);
    // Registers return to their initial values, so the divisor is 0 again, not the 4 written
    // earlier. Running on from here would need a new write.
    EXPECT_EQ(session.FormatValue(nDivisor), "0");
    EXPECT_EQ(session.GetHistory().GetEndPass(), 1);  // the first row is pass 1's
}

TEST(SimSession, AProgramThatCRefusesIsNotLoadedAndEveryPlaceIsNamed)
{
    CProgramStore store;
    // 5 & 1.5: a float in a bit operation.
    AddProcedure(store, 4, EXEC_ALWAYS,
                 {{T(TK_REG_S16, 0x0010), T(TK_EQ), T(TK_S16, 5), T(TK_AND), T(TK_FP32, 0x3FC00000)}});
    CSimSession session;
    std::string message;
    EXPECT_FALSE(session.Load(store, CRegisterTable(), SimSettings(), &message));
    // The message must give the procedure's number, 4, not its position: it is the single
    // procedure in the store.
    EXPECT_NE(message.find("过程 4"), std::string::npos) << message;
    // After a refused Load there is nothing to run, and Step has to report that by returning
    // false.
    EXPECT_FALSE(session.Step());
}

// Only plotted registers are recorded, and only so many: a program with
// hundreds of registers must not keep ten minutes of each.
TEST(SimSession, OnlyPlottedRegistersAreRecordedUpToALimit)
{
    Demo demo;
    CSimSession session;
    ASSERT_TRUE(session.Load(demo.store, demo.table, SimSettings(), nullptr));
    // Adds addresses 768 to 787 as decimal text, giving 24 rows with the demo's four. The test
    // needs more rows than kMaxPlotted, or the last one could not stay unplotted.
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(session.AddWatch(SCALAR_U16, std::to_string(0x300 + i), nullptr));
    // Added rows are plotted by default only until this count is reached; later ones are watched
    // but not recorded.
    EXPECT_EQ(session.GetPlottedCount(), CSimSession::kPlottedAtStart);
    int nLast = static_cast<int>(session.GetWatched().size()) - 1;
    EXPECT_FALSE(session.GetWatched()[static_cast<size_t>(nLast)].bPlotted);
    // Fills the remaining places from the front. Setting a row that is already plotted succeeds
    // and leaves the count as it is, and the loop ends at the limit before reaching the last row.
    for (int i = 0; i <= nLast && session.GetPlottedCount() < CSimSession::kMaxPlotted; ++i)
        EXPECT_TRUE(session.SetPlotted(i, true));
    EXPECT_FALSE(session.SetPlotted(nLast, true));
    EXPECT_FALSE(session.GetWatched()[static_cast<size_t>(nLast)].bPlotted);

    ASSERT_TRUE(session.Step());
    // An unplotted row still has a series, an empty one, so that indexes stay aligned with the
    // rows.
    EXPECT_EQ(session.GetHistory().GetSeries(nLast).GetCount(), 0);
    EXPECT_EQ(session.GetHistory().GetSeries(0).GetCount(), 1);
    // Has to precede the next line: the limit is reached, and taking row 0 out frees the place for
    // the last row.
    EXPECT_TRUE(session.SetPlotted(0, false));
    EXPECT_TRUE(session.SetPlotted(nLast, true));
    ASSERT_TRUE(session.Step());
    // The sample recorded in the first step is gone too: a series is emptied when its row stops
    // being plotted. The last row starts at pass 2, with no entries for the passes it missed.
    EXPECT_EQ(session.GetHistory().GetSeries(0).GetCount(), 0);
    EXPECT_EQ(session.GetHistory().GetSeries(nLast).GetBegin(), 2);
    EXPECT_EQ(session.GetHistory().GetSeries(nLast).GetCount(), 1);
}

TEST(SimSession, AnEmptyProgramRunsWithNothingToWatch)
{
    CSimSession session;
    FakeClock clock;
    session.SetClock(clock.Get());
    // Store and table are temporaries that end with this statement, so Load must take over what
    // later passes need from them.
    ASSERT_TRUE(session.Load(CProgramStore(), CRegisterTable(), SimSettings(), nullptr));
    EXPECT_TRUE(session.GetWatched().empty());
    session.Run();
    clock.dNow += 20;
    // Passes are counted and paced even when there is nothing to execute.
    EXPECT_EQ(session.Tick(), 20);
    EXPECT_EQ(session.GetCurrentProcId(), -1);
    // With no registers the header is just the two fixed columns; the 9 characters include the
    // line break.
    EXPECT_EQ(session.ExportCsv().substr(0, 9), "pass,cur\n");
}

// A pass of 2^20 calls runs in slices after 单步; a value typed meanwhile
// is written once the pass is done, never into its middle.
TEST(SimSession, AValueTypedDuringALongPassLandsAfterIt)
{
    // Procedures 0 to 19 each call the next one twice, so one pass reaches procedure 20 two to the
    // power of 20 times, 1048576, and it adds 1 to the register on each call.
    CProgramStore store;
    for (int id = 0; id < 20; ++id)
        AddProcedure(store, id, id == 0 ? EXEC_ALWAYS : EXEC_COND_CONTINUOUS,
                     {{T(TK_CALL, id + 1)}, {T(TK_CALL, id + 1)}});
    AddProcedure(store, 20, EXEC_COND_CONTINUOUS,
                 {{T(TK_REG_S32, 0x10), T(TK_EQ), T(TK_REG_S32, 0x10), T(TK_ADD), T(TK_S16, 1)}});
    CSimSession session;
    FakeClock clock;
    session.SetClock(clock.Get());
    ASSERT_TRUE(session.Load(store, CRegisterTable(), SimSettings(), nullptr));
    const int index = IndexOf(session, SCALAR_S32, 0x10);
    ASSERT_TRUE(session.Step());  // pass 0
    // The first value is the typed one exactly: had it landed inside pass 1, the remaining calls
    // would have raised it. The second is 1000000000 + 1048576, one undisturbed pass later.
    for (const char* pszExpected : {"1000000000", "1001048576"}) {
        ASSERT_TRUE(session.Step());
        // The pass must still be unfinished here; otherwise the write below would not fall into
        // its middle and the test would show nothing.
        ASSERT_EQ(RUN_FINISHING_STEP, session.GetRunState()) << "the pass fits one slice";
        // True in the first round only. The second round writes nothing, so that the pass adds its
        // full count to the typed value.
        if (session.GetNextPass() == 1) {
            ASSERT_TRUE(session.WriteValue(index, "1000000000", nullptr));
        }
        // The bound turns a pass that does not finish into a failed check below instead of a test
        // that hangs.
        for (int i = 0; i < 1000 && session.GetRunState() == RUN_FINISHING_STEP; ++i) {
            session.Tick();
            clock.dNow += 1;
        }
        EXPECT_EQ(RUN_STOPPED, session.GetRunState());
        EXPECT_EQ(pszExpected, session.FormatValue(index)) << "after pass " << session.GetNextPass() - 1;
    }
    EXPECT_EQ(3, session.GetNextPass());
    EXPECT_FALSE(session.HasFault());
}

TEST(SimSession, WatchListAsTheProgramsSettingsKeepIt)
{
    Demo demo;
    CSimSession session;
    std::string message;
    ASSERT_TRUE(session.Load(demo.store, demo.table, SimSettings(), &message)) << message;
    // The program's own registers are the default: nothing to keep.
    EXPECT_TRUE(session.GetWatchTexts().empty());

    struct Case {
        const char* what;
        std::vector<std::string> texts;
        std::vector<std::string> watched;  // as kept afterwards
    };
    // In the first case S32:768 is the same view as S32:0x0300 and is dropped, and SPD+1 without a
    // type becomes S16, the type the program uses there. In the last case the program's four rows
    // remain, yet the result is not empty, because the unreadable text has to survive to be saved
    // again.
    const Case cases[] = {
        {"addresses and names, a repeat dropped, a name alone of the program's type",
         {"S32:0x0300", "U16:MODE", " FP32:0x0302 ", "S32:768", "SPD+1"},
         {"S32:0x0300", "U16:0x0010", "FP32:0x0302", "S16:0x0041"}},
        {"what names no register is kept after the rest, as written",
         {"U16:NO_SUCH", "S16:0x0041", "bogus"},
         {"S16:0x0041", "U16:NO_SUCH", "bogus"}},
        {"nothing readable leaves the program's registers, the texts kept",
         {"U16:NO_SUCH"},
         {"U16:0x0010", "U16:0x0020", "S16:0x0041", "S32:0x0100", "U16:NO_SUCH"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Loading again restores the program's own rows and discards texts kept by the previous
        // case, so the cases do not affect one another.
        ASSERT_TRUE(session.Load(demo.store, demo.table, SimSettings(), &message)) << message;
        session.SetWatchTexts(k.texts);
        EXPECT_EQ(session.GetWatchTexts(), k.watched);
        // Rows and series stay in step: the values are there to read.
        EXPECT_EQ(session.GetHistory().GetSeriesCount(), static_cast<int>(session.GetWatched().size()));
    }

    // A register added by hand is a list to keep; taking it away again is not.
    ASSERT_TRUE(session.Load(demo.store, demo.table, SimSettings(), &message)) << message;
    ASSERT_TRUE(session.AddWatch(SCALAR_U16, "0x0300", &message)) << message;
    EXPECT_EQ(session.GetWatchTexts().back(), "U16:0x0300");
    session.RemoveWatch(static_cast<int>(session.GetWatched().size()) - 1);
    // Empty again because the rows equal the program's own; having been edited does not by itself
    // make a list worth keeping.
    EXPECT_TRUE(session.GetWatchTexts().empty());
    // The names of the rows set come from the register file.
    session.SetWatchTexts({"U16:0x0010"});
    ASSERT_EQ(session.GetWatched().size(), 1u);
    EXPECT_EQ(session.GetWatched()[0].strName, "MODE");
    // Shows that a replaced row is still tied to the running program: pass 0 sets MODE to 1, and
    // row 0 must show it.
    session.Step();
    EXPECT_EQ(session.FormatValue(0), "1");
}
