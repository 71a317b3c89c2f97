// read, write and monitor against `tavrin serve`, the virtual drive: over
// TCP on loopback and over RTU through a socat pty pair.

#include <gtest/gtest.h>

#include <regex>

#include "client_test_support.h"
#include "link_test_support.h"

namespace {

const std::string kDemo = std::string(TAVRIN_SOURCE_DIR) + "/examples/demo.prg";

std::string RunTavrin(std::vector<std::string> args, int* pExit)
{
    args.insert(args.begin(), TAVRIN_EXE);
    linktest::CChild child;
    std::string out, err;
    *pExit = -1;
    if (child.Start(args)) {
        child.CloseInput();
        *pExit = child.Wait(&out, &err);
    }
    return out + err;
}

TEST(LinkAgainstServe, ReadWriteAndMonitorOverTcpInBothWordOrders)
{
    for (const char* order : {"low-first", "high-first"}) {
        SCOPED_TRACE(order);
        link_test::CServe serve;
        const int nPort = serve.Start({kDemo, "--listen", "127.0.0.1:0", "--word-order", order});
        ASSERT_GT(nPort, 0) << serve.Err();
        const std::string c = "tcp://127.0.0.1:" + std::to_string(nPort);
        int nExit = -1;
        // Pass 0 of the program sets MODE to 1.
        EXPECT_EQ(RunTavrin({"read", "--connect", c, "U16:0x0010"}, &nExit), "U16:0x0010=1\n");
        EXPECT_EQ(nExit, 0);
        EXPECT_EQ(RunTavrin({"write", "--connect", c, "--word-order", order, "S32:0x0300=-70000",
                             "FP32:0x0302=2.5"},
                            &nExit),
                  "S32:0x0300=-70000\nFP32:0x0302=2.5\n");
        EXPECT_EQ(nExit, 0);
        // The drive's own word order: the high word sits where it says.
        EXPECT_EQ(RunTavrin({"read", "--connect", c, "U16:0x0300"}, &nExit),
                  std::string("U16:0x0300=") + (std::string(order) == "low-first" ? "61072" : "65534") +
                      "\n");
        const std::string csv =
            RunTavrin({"monitor", "--connect", c, "--word-order", order, "--watch", "U16:0x0010", "--watch",
                       "S32:0x0300", "--interval", "100", "--samples", "3"},
                      &nExit);
        EXPECT_EQ(nExit, 0) << csv;
        // A loaded machine may make a poll late, which standard error says
        // (after the rows here); the rows still come whole.
        const std::regex rows(
            "time_ms,time_utc,U16:0x0010,S32:0x0300\n([0-9]+,[-0-9T:.]+Z,1,-70000\n){3}([^\n]*轮询[^\n]*\n)*");
        EXPECT_TRUE(std::regex_match(csv, rows)) << csv;
        // A 32-bit register at the last address goes on at 0: two requests.
        EXPECT_EQ(
            RunTavrin({"write", "--connect", c, "--word-order", order, "U32:0xFFFF=0x00020001"}, &nExit),
            "U32:0xFFFF=131073\n");
        EXPECT_EQ(RunTavrin({"read", "--connect", c, "U16:0xFFFF", "U16:0"}, &nExit),
                  std::string(std::string(order) == "low-first" ? "U16:0xFFFF=1\nU16:0=2\n"
                                                                : "U16:0xFFFF=2\nU16:0=1\n"));
        EXPECT_EQ(0, serve.Stop());
    }
}

TEST(LinkAgainstServe, ReadAndWriteOverRtu)
{
    link_test::CChild socat;
    ASSERT_TRUE(socat.Start({"/usr/bin/socat", "-d", "-d", "pty,raw,echo=0", "pty,raw,echo=0"}));
    ASSERT_NE("", socat.WaitFor("PTY is \\S+[\\s\\S]*PTY is \\S+", true));
    const std::string err = socat.Err();
    const std::regex re("PTY is (\\S+)");
    std::vector<std::string> ptys;
    for (std::sregex_iterator it(err.begin(), err.end(), re), end; it != end; ++it) ptys.push_back((*it)[1]);
    ASSERT_EQ(2u, ptys.size()) << err;

    link_test::CChild serve;
    ASSERT_TRUE(serve.Start(
        {TAVRIN_EXE, "serve", kDemo, "--rtu", ptys[0], "--baud", "38400", "--parity", "E", "--unit", "7"}));
    ASSERT_NE("", serve.WaitFor("已启动：Modbus RTU", true)) << serve.Err();
    const std::string c = "rtu:" + ptys[1] + ",38400,8E1";
    int nExit = -1;
    EXPECT_EQ(RunTavrin({"write", "--connect", c, "--unit", "7", "S32:0x0300=123456"}, &nExit),
              "S32:0x0300=123456\n");
    EXPECT_EQ(nExit, 0);
    EXPECT_EQ(RunTavrin({"read", "--connect", c, "--unit", "7", "U16:0x0010", "S32:0x0300"}, &nExit),
              "U16:0x0010=1\nS32:0x0300=123456\n");
    EXPECT_EQ(nExit, 0);
    // Another unit on the line does not answer.
    const std::string silent =
        RunTavrin({"read", "--connect", c, "--unit", "8", "--timeout", "200", "U16:0"}, &nExit);
    EXPECT_EQ(nExit, 1);
    EXPECT_NE(silent.find("没有应答"), std::string::npos) << silent;
    EXPECT_EQ(0, serve.Stop());
    socat.Stop();
}

// A serial drive keeps a thread of its own beside the event loop of the TCP
// drives: one monitor, both drives' rows merged.
TEST(LinkAgainstServe, MonitorOfASerialAndATcpDrive)
{
    link_test::CChild socat;
    ASSERT_TRUE(socat.Start({"/usr/bin/socat", "-d", "-d", "pty,raw,echo=0", "pty,raw,echo=0"}));
    ASSERT_NE("", socat.WaitFor("PTY is \\S+[\\s\\S]*PTY is \\S+", true));
    const std::string err = socat.Err();
    const std::regex re("PTY is (\\S+)");
    std::vector<std::string> ptys;
    for (std::sregex_iterator it(err.begin(), err.end(), re), end; it != end; ++it) ptys.push_back((*it)[1]);
    ASSERT_EQ(2u, ptys.size()) << err;

    link_test::CChild serial;
    ASSERT_TRUE(
        serial.Start({TAVRIN_EXE, "serve", kDemo, "--rtu", ptys[0], "--baud", "38400", "--unit", "7"}));
    ASSERT_NE("", serial.WaitFor("已启动：Modbus RTU", true)) << serial.Err();
    link_test::CServe tcp;
    const int nPort = tcp.Start({kDemo, "--listen", "127.0.0.1:0", "--unit", "7"});
    ASSERT_GT(nPort, 0) << tcp.Err();
    const std::string r = "rtu:" + ptys[1] + ",38400,8E1";
    const std::string t = "tcp://127.0.0.1:" + std::to_string(nPort);
    int nExit = -1;
    const std::string csv =
        RunTavrin({"monitor", "--connect", r, "--connect", t, "--unit", "7", "--watch", "U16:0x0010",
                   "--watch", "U16:0x0020", "--interval", "100", "--samples", "3"},
                  &nExit);
    EXPECT_EQ(nExit, 0) << csv;
    // MODE is 1 from the program's first pass; a loaded machine may make a
    // poll late, which standard error says after the rows.
    const std::string header = "time_ms,time_utc,U16:0x0010@" + r + ",U16:0x0020@" + r + ",U16:0x0010@" + t +
                               ",U16:0x0020@" + t + "\n";
    EXPECT_EQ(csv.substr(0, header.size()), header);
    const std::regex rows("[^\n]+\n([0-9]+,[-0-9T:.]+Z,1,[0-9]+,1,[0-9]+\n){3}([^\n]*轮询[^\n]*\n)*");
    EXPECT_TRUE(std::regex_match(csv, rows)) << csv;
    EXPECT_EQ(0, tcp.Stop());
    EXPECT_EQ(0, serial.Stop());
    socat.Stop();
}

}  // namespace
