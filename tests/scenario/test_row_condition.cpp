// Row conditions give what the simulator gives for the same condition in a
// program: the same C rules for types, conversions, && and ||, and the same
// faults.

#include <gtest/gtest.h>

#include <cstring>

#include "scenario/RowCondition.h"
#include "scenario_test_support.h"
#include "sim/Simulator.h"

using namespace scenario_test;

namespace {

// Runs each condition twice on one set of register values: compiled into a small program by the
// simulator, and read by CRowCondition and evaluated on that same simulator. WriteInputs lays the
// values out at the addresses the conditions spell out, so the two have to change together. The
// second test covers what a condition reports about itself, and how it reads the current procedure
// as the passes go by.
struct Inputs {
    int16_t s16;
    uint16_t u16;
    uint32_t s32;
    uint32_t u32;
    uint32_t fp32;
};

void WriteInputs(CSimulator& sim, const Inputs& in)
{
    // The 32-bit values take two registers each, hence the steps from 0x42 to 0x44 to 0x46. They
    // are passed as raw bits, so 0xFFFFFFFF is -1 when read as S32.
    sim.WriteBits({SCALAR_S16, 0x40}, static_cast<uint16_t>(in.s16));
    sim.WriteBits({SCALAR_U16, 0x41}, in.u16);
    sim.WriteBits({SCALAR_S32, 0x42}, in.s32);
    sim.WriteBits({SCALAR_U32, 0x44}, in.u32);
    sim.WriteBits({SCALAR_FP32, 0x46}, in.fp32);
}

TEST(RowCondition, AgreesWithTheSimulatorOnAProgramsCondition)
{
    const char* const conditions[] = {
        "REG[S16,0x0040] < REG[U16,0x0041]",
        "REG[S32,0x0042] < REG[U32,0x0044]",  // int against unsigned long: compared unsigned
        "REG[S16,0x0040] * 1000 > 30000",
        "REG[S32,0x0042] * 65536l == 0l",
        "REG[U32,0x0044] + 1ul < 5ul",
        "REG[FP32,0x0046] > 0.5f AND REG[S16,0x0040] != 0",
        "REG[FP32,0x0046] == REG[FP32,0x0046]",
        "NOT REG[FP32,0x0046]",
        "REG[FP32,0x0046] + 1 > REG[U32,0x0044]",
        "100 / REG[S16,0x0040] == 0",
        "REG[S16,0x0040] == 0 OR 100 / REG[S16,0x0040] > 1",
        "REG[S16,0x0040] != 0 AND 100 / REG[S16,0x0040] > 1",
        "REG[S32,0x0042] / -1l > 0l",
        "REG[U32,0x0044] / 3ul == 1431655765ul",
        "REG[S16,0x0040] XOR REG[U16,0x0041]",
        "(REG[S16,0x0040] & 0xFF) | REG[U16,0x0041] == 255",
        "-2147483648l < REG[S32,0x0042]",
        "REG[U16,0x0041] - 1u > 65534l",
        "REG[FP32,0x0046] / 0.0f > 1.0f",
        "NOT (REG[S16,0x0040] >= -1 AND REG[U16,0x0041] <= 3u)",
    };
    // The rows aim at edges: zero makes the divisions fault unless AND or OR skips them,
    // 0x7FC00000 is a NaN that does not equal itself, and 65536 * 65536l is 2^32, whose low 32
    // bits are zero.
    const Inputs inputs[] = {
        {0, 0, 0, 0, 0},
        {-1, 65535, 0xFFFFFFFFu, 0xFFFFFFFFu, 0x3F800000u},
        {32767, 1, 0x80000000u, 0x80000000u, 0x7FC00000u},
        {-32768, 3, 65536, 4, 0xBF000000u},
    };
    for (const char* condition : conditions) {
        SCOPED_TRACE(condition);
        // The condition makes procedure 1 current, which marks 0x0300.
        const auto store = ProgramOf(std::string("过程 1 条件常态\n    REG[U16,0x0300] = 1u\n\n"
                                                 "条件 129 源 全局 TRUE 1 FALSE 无效\n    ") +
                                     condition + "\n");
        CSimulator sim;
        std::vector<TypeProblem> problems;
        ASSERT_TRUE(sim.Load(*store, SimSettings(), &problems));
        CRowCondition row;
        TextError error;
        ASSERT_TRUE(row.Read(condition, nullptr, error)) << error.Format();
        for (const Inputs& in : inputs) {
            SCOPED_TRACE(in.s16);
            // Reset has to come before each set of inputs: a 1 left in 0x0300 by the last set
            // would make a false condition look true.
            sim.Reset();
            WriteInputs(sim, in);
            ASSERT_TRUE(sim.Step());  // pass 0: no once procedures
            // The program tests its condition in this step, so a division by zero shows up here
            // and not in pass 0.
            const bool bRan = sim.Step();
            bool bTruth = false;
            std::string message;
            // Evaluating after the step still sees the same inputs, because the program writes
            // nothing but 0x0300.
            const bool bEvaluated = row.Evaluate(sim, &bTruth, &message);
            EXPECT_EQ(bRan, bEvaluated);
            if (!bRan) {
                EXPECT_EQ(sim.GetFault()->strMessage, message);
                continue;
            }
            EXPECT_EQ(sim.ReadWord(0x300) == 1, bTruth);
        }
    }
}

TEST(RowCondition, CurrentProcedureAndTheRegistersItNames)
{
    const CRegisterTable table = DemoTable();
    CRowCondition row;
    TextError error;
    ASSERT_TRUE(
        row.Read("REG[S16,SPD+1] > 3 AND 当前过程 == 2 OR cur < 0 AND REG[S16,0x0041] != REG[U16,MODE]",
                 &table, error))
        << error.Format();
    EXPECT_TRUE(row.UsesCurrentProcedure());
    // SPD+1 and 0x0041 are the same S16 view and count once, which leaves two registers in the
    // order they are first named.
    ASSERT_EQ(2u, row.GetRegisters().size());
    EXPECT_EQ("S16:0x0041", FormatRegisterView(row.GetRegisters()[0]));
    EXPECT_EQ("U16:0x0010", FormatRegisterView(row.GetRegisters()[1]));

    // g_nCurProcID, not a register: a program that makes procedure 2 current.
    const auto store = ProgramOf("过程 0 单次执行\n    GOTO 2\n\n过程 2 条件常态\n    REG[S16,0x0041] = 5\n");
    CSimulator sim;
    ASSERT_TRUE(sim.Load(*store, SimSettings(), nullptr));
    const struct {
        const char* pszText;
        bool bAfterPass0;
        bool bAfterPass1;
    } cases[] = {
        {"cur == -1", false, false},
        {"当前过程 == 2", true, true},
        {"cur == 2 AND REG[S16,0x0041] == 5", false, true},
        {"cur * 2 + 1 == 5", true, true},
        {"REG[S16,0x0000] == cur", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszText);
        ASSERT_TRUE(row.Read(c.pszText, nullptr, error)) << error.Format();
        sim.Reset();
        // Starting from true makes sure that a false result was really stored by Evaluate.
        bool bTruth = true;
        ASSERT_TRUE(sim.Step());
        ASSERT_TRUE(row.Evaluate(sim, &bTruth, nullptr));
        EXPECT_EQ(c.bAfterPass0, bTruth);
        ASSERT_TRUE(sim.Step());
        ASSERT_TRUE(row.Evaluate(sim, &bTruth, nullptr));
        EXPECT_EQ(c.bAfterPass1, bTruth);
    }
}

}  // namespace
