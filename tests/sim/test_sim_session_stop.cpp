// A session's stop test (the window's breakpoint) and writes of registers
// that are not watched.

#include <gtest/gtest.h>

#include <string>

#include "../translate/translate_test_support.h"
#include "sim/SimSession.h"

namespace {

struct Demo {
    CProgramStore store;
    CRegisterTable table;
    Demo()
    {
        tavrin_test::FillDemoRegisters(table);
        tavrin_test::BuildDemoProgram(store);
    }
};

TEST(SimSessionStop, ARunStopsAfterTheFirstPassTheTestAcceptsAndAStepIsNeverStopped)
{
    Demo demo;
    CSimSession session;
    ASSERT_TRUE(session.Load(demo.store, demo.table, SimSettings(), nullptr));
    // Each look at the clock is a millisecond later: a batch ends by itself.
    double dNow = 0;
    session.SetClock([&] { return dNow += 1.0; });
    session.SetSpeed(SIM_SPEED_FASTEST);
    session.SetStopTest([](const CSimulator& sim) { return sim.GetNextPass() - 1 >= 40; });
    EXPECT_EQ(-1, session.GetStopPass());
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(session.Step());
    EXPECT_EQ(-1, session.GetStopPass());  // steps pass the test by
    session.Run();
    session.Tick();
    EXPECT_FALSE(session.IsRunning());
    EXPECT_EQ(40, session.GetStopPass());
    EXPECT_EQ(41, session.GetNextPass());

    // Running to a change stops at the test too; a reset forgets the stop.
    session.RunToProcedureChange();
    session.Tick();
    EXPECT_EQ(41, session.GetStopPass());
    session.Reset();
    EXPECT_EQ(-1, session.GetStopPass());
    session.SetStopTest(nullptr);
    session.Run();
    session.Pause();
    EXPECT_EQ(-1, session.GetStopPass());
}

TEST(SimSessionStop, AWriteOfAnUnwatchedRegisterIsReadAndExported)
{
    Demo demo;
    CSimSession session;
    ASSERT_TRUE(session.Load(demo.store, demo.table, SimSettings(), nullptr));
    ASSERT_TRUE(session.Step());
    ASSERT_TRUE(session.Step());
    session.WriteRegister({SCALAR_U16, 0x0010}, 0);  // MODE back to 0 after two steps, pass 2
    session.WriteRegister({SCALAR_S16, 0x0300}, 0xFFFF);
    ASSERT_TRUE(session.Step());
    EXPECT_EQ(2, session.GetCurrentProcId());
    EXPECT_EQ(0xFFFF, session.GetSimulator().ReadWord(0x0300));
    const std::string csv = session.ExportCsv();
    EXPECT_NE(std::string::npos, csv.find("\n2,-1,1,0,0,0\n3,2,0,")) << csv;
}

}  // namespace
