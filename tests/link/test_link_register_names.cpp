// read and monitor with registers named by the register file alone, against
// a pymodbus server on loopback: one word is U16, a program gives its type,
// and a larger entry is refused with the types that fit it.

#include <gtest/gtest.h>

#include "client_test_support.h"

namespace {

using linktest::CChild;
using linktest::CPyServer;

const std::string kExamples = std::string(TAVRIN_SOURCE_DIR) + "/examples/";

struct NameRun {
    int nExit = -1;
    std::string out, err;
};

NameRun Tavrin(std::vector<std::string> args)
{
    args.insert(args.begin(), TAVRIN_EXE);
    CChild child;
    NameRun run;
    if (child.Start(args)) {
        child.CloseInput();
        run.nExit = child.Wait(&run.out, &run.err);
    }
    return run;
}

TEST(LinkRegisterNames, ReadAndMonitorTakeANameAlone)
{
    CPyServer server;
    ASSERT_GT(server.Start({"--set", "0x10=7", "--set", "0x100=0x4E20", "--set", "0x41=5"}), 0);
    const std::string ini = kExamples + "registers.ini";
    const std::string c = server.Connect();

    // MODE and TARGET_POSITION are one word each in the file.
    NameRun run =
        Tavrin({"read", "--connect", c, "--registers", ini, "MODE", "TARGET_POSITION", "S16:SPD+1"});
    ASSERT_EQ(0, run.nExit) << run.err;
    EXPECT_EQ("MODE=7\nTARGET_POSITION=20000\nS16:SPD+1=5\n", run.out);

    // SPD has four words: its type must be said, and nothing is read.
    run = Tavrin({"read", "--connect", c, "--registers", ini, "MODE", "SPD"});
    EXPECT_EQ(2, run.nExit);
    EXPECT_EQ("", run.out);
    EXPECT_NE(
        std::string::npos,
        run.err.find("寄存器 'SPD' 缺少类型：寄存器表中从它起有 4 个字，请写作 S16:SPD、U16:SPD、S32:SPD、"
                     "U32:SPD 或 FP32:SPD"))
        << run.err;

    // The program reads TARGET_POSITION as S32 and SPD+1 as S16.
    run = Tavrin({"monitor", "--connect", c, "--registers", ini, kExamples + "demo.prg", "--watch",
                  "TARGET_POSITION", "--watch", "SPD+1", "--watch", "MODE", "--samples", "1", "--interval",
                  "20", "--timeout", "5000"});
    ASSERT_EQ(0, run.nExit) << run.err;
    EXPECT_EQ(0u, run.out.find("time_ms,time_utc,S32:0x0100,S16:0x0041,U16:0x0010\n")) << run.out;
}

}  // namespace
