// `tavrin serve` against clients nobody here wrote: pymodbus (through
// modbus_client.py) and mbpoll, on loopback; RTU over a socat pty pair.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>

#include "link_test_support.h"
#include "model/SystemErrorText.h"

using namespace link_test;

namespace {

// Runs `tavrin serve` as a child process and judges it from outside: by the lines its clients
// print, its own messages and its exit code. RunClient takes a flat list of action words and gives
// back result lines, which Words turns into numbers. Where the right value depends on the
// program's passes, `tavrin simulate` runs the same program and CsvRows gives the rows to compare.
// TCP tests listen on port 0 and use the port Start returns, with 0 meaning it did not start; the
// serial tests run the server on one end of a pty pair and the clients on the other.
const std::string kDemo = kSource + "/examples/demo.prg";
const std::string kRegisters = kSource + "/examples/registers.ini";

// Each test has a directory of its own for built programs and pty links, so tests running side by
// side do not meet.
class Serve : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = ::testing::TempDir() + "tavrin_serve_XXXXXX";
        ASSERT_NE(nullptr, ::mkdtemp(pattern.data()));
        m_strDir = pattern + "/";
    }
    // Removed recursively, since a test may leave a built program or links in it.
    void TearDown() override { std::system(("rm -rf '" + m_strDir + "'").c_str()); }

    // The counting program of programs/counter.txt as a .prg.
    std::string Counter()
    {
        const std::string prg = m_strDir + "counter.prg";
        int status = -1;
        RunToEnd({kTavrin, "build", kSource + "/tests/link/programs/counter.txt", "-o", prg}, &status);
        // EXPECT, as an ASSERT returns without a value and cannot stand in a function that returns
        // a string.
        EXPECT_EQ(0, status);
        return prg;
    }

    // Ends in a slash, so file names are simply appended.
    std::string m_strDir;
};

// "ok 1 2" -> {1, 2}; empty for anything else.
std::vector<long> Words(const std::string& line)
{
    std::vector<long> words;
    if (line.rfind("ok", 0) != 0)
        return words;
    std::istringstream in(line.substr(2));
    // Stops at the first thing that is not a number; a bare "ok" gives no words, just as an
    // exception line does.
    for (long w; in >> w;) words.push_back(w);
    return words;
}

// The simulate CSV's rows as cells.
std::vector<std::vector<std::string>> CsvRows(const std::string& csv)
{
    // Cells are split at each comma with no regard to quotes, and an empty last cell is dropped.
    // The header is row 0, which makes row K the K-th line of data.
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(csv);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> cells;
        std::istringstream cellsIn(line);
        for (std::string cell; std::getline(cellsIn, cell, ',');) cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

// The reads are taken from a running server, at passes nobody can foresee. The pass count in each
// answer then tells which simulated row it must equal.
TEST_F(Serve, ReadsAreWordsOfOneMomentAsTheSimulatorHasThem)
{
    const std::string prg = Counter();
    CServe serve;
    // 0x51 starts at 1 because a 0 there ends this program with a division by zero, as the fault
    // test below uses. The simulate run must have the same setting to be comparable.
    const int nPort = serve.Start({prg, "--listen", "127.0.0.1:0", "--set", "S16:0x0051=1"});
    ASSERT_NE(0, nPort) << serve.Err();
    // Each read gives the pass count and three times it from the same pass.
    std::vector<std::string> actions;
    for (int i = 0; i < 40; ++i) actions.insert(actions.end(), {"read", "0x40", "2"});
    const std::vector<std::string> lines = RunClient(nPort, actions);
    ASSERT_EQ(40u, lines.size());
    long nLast = 0;
    std::vector<std::pair<long, long>> reads;
    for (const std::string& line : lines) {
        const std::vector<long> words = Words(line);
        ASSERT_EQ(2u, words.size()) << line;
        // Equal counts are allowed: two reads can fall within the same pass.
        EXPECT_LE(nLast, words[0]);
        nLast = words[0];
        reads.emplace_back(words[0], words[1]);
    }
    EXPECT_EQ(0, serve.Stop());

    int status = -1;
    // The counts never go down, so simulating up to the last one covers every read.
    const std::string csv = RunToEnd({kTavrin, "simulate", prg, "--passes", std::to_string(nLast), "--watch",
                                      "U16:0x40", "--watch", "U16:0x41", "--set", "S16:0x0051=1"},
                                     &status);
    ASSERT_EQ(0, status);
    const auto rows = CsvRows(csv);
    for (const auto& read : reads) {
        if (read.first == 0) {  // before pass 1
            EXPECT_EQ(0, read.second);
            continue;
        }
        // Stops the test before an index past the end, should the simulation have given fewer rows
        // than passes.
        ASSERT_LT(static_cast<size_t>(read.first), rows.size());
        const auto& row = rows[read.first];  // row K is pass K
        // Two columns come before the watched registers, which follow in the order of --watch.
        EXPECT_EQ(std::to_string(read.first), row[2]);
        EXPECT_EQ(std::to_string(read.second), row[3]) << "pass " << read.first;
    }
}

// Addresses are decimal here: 16 is MODE at 0x0010, 256 the position at 0x0100. The write only
// changes the register and the program reacts in a later pass, so the client awaits 20000 instead
// of reading once.
TEST_F(Serve, WritingModeMakesTheProgramReactAsSimulateDoes)
{
    CServe serve;
    const int nPort = serve.Start({kDemo, "--registers", kRegisters, "--listen", "127.0.0.1:0"});
    ASSERT_NE(0, nPort) << serve.Err();
    // The next pass sees MODE 0 and sets the position.
    const std::vector<std::string> lines = RunClient(
        nPort, {"read", "16", "1", "read", "256", "2", "write", "16", "0", "await", "256", "2", "20000,0"});
    ASSERT_EQ(4u, lines.size());
    EXPECT_EQ("ok 1", lines[0]);
    EXPECT_EQ("ok 0 0", lines[1]);
    EXPECT_EQ("ok", lines[2]);
    EXPECT_EQ("ok 20000 0", lines.back());
    // An interrupt is an orderly end as well, with exit code 0.
    EXPECT_EQ(0, serve.Stop(SIGINT));

    int status = -1;
    const auto rows = CsvRows(RunToEnd(
        {kTavrin, "simulate", kDemo, "--registers", kRegisters, "--passes", "6", "--set", "U16:MODE=0@2"},
        &status));
    ASSERT_EQ(0, status);
    // Makes sure the last column is the position before its last cell is compared.
    ASSERT_EQ("S32:0x0100", rows.front().back());
    EXPECT_EQ("20000", rows.back().back());
}

// The program reads 32 bits at 0x62 and leaves one more at 0x60. The added one shows a wrong
// order: 0,20000 taken low word first is 20000 * 65536, and one more gives the words 1,20000
// instead of 0,20001.
TEST_F(Serve, TwoWordWritesLandWholeInTheRunsWordOrder)
{
    const std::string prg = Counter();
    struct Case {
        const char* pszOrder;
        const char* pszWords;  // 20000 in the order
        // Serves twice: without its "ok " it is what await takes, and with the comma made a space
        // it is the line the client prints.
        const char* pszExpected;
    } const cases[] = {
        {"low-first", "20000,0", "ok 20001,0"},
        {"high-first", "0,20000", "ok 0,20001"},
    };
    for (const Case& c : cases) {
        // The word order is an option given at start, so each case needs a server of its own.
        CServe serve;
        const int nPort =
            serve.Start({prg, "--listen", "127.0.0.1:0", "--word-order", c.pszOrder, "--set", "S16:0x51=1"});
        ASSERT_NE(0, nPort) << serve.Err();
        const std::vector<std::string> lines =
            RunClient(nPort, {"writes", "0x62", c.pszWords, "await", "0x60", "2", c.pszExpected + 3});
        ASSERT_FALSE(lines.empty());
        std::string expected = c.pszExpected;
        std::replace(expected.begin(), expected.end(), ',', ' ');
        EXPECT_EQ(expected, lines.back()) << c.pszOrder;
        EXPECT_EQ(0, serve.Stop());
    }
}

// All the cases go to one server in one client run, so later ones see what earlier ones wrote. The
// 123 ones written from 1000 are still there for the rw case: it writes 7 to 1001 and then reads
// 1000 and 1001, and "ok 1 7" shows that function 23 writes before it reads.
TEST_F(Serve, AnswersAsTheStandardSays)
{
    CServe serve;
    const int nPort = serve.Start({kDemo, "--listen", "127.0.0.1:0", "--unit", "5"});
    ASSERT_NE(0, nPort) << serve.Err();

    // The values of a write action: ones(3) is "1,1,1".
    auto ones = [](int n) {
        std::string text = "1";
        for (int i = 1; i < n; ++i) text += ",1";
        return text;
    };
    // The limits are tried on both sides: 125 words read and 126 refused, 123 written and 124
    // refused. A bad count is exception 3; a range past 65535 is exception 2, such as 100 words
    // from 65500, which would end at 65599.
    struct Case {
        std::vector<std::string> action;
        // Null where only the number of words is checked, not their values.
        const char* pszExpected;
    } const cases[] = {
        {{"read", "16", "1"}, "ok 1"},
        {{"input", "16", "1"}, "ok 1"},
        {{"read", "65535", "1"}, "ok 0"},
        {{"read", "0", "125"}, nullptr},  // 125 words
        {{"coils", "0", "1"}, "exception 1"},
        {{"read", "65535", "2"}, "exception 2"},
        {{"input", "65500", "100"}, "exception 2"},
        {{"writes", "65535", "1,2"}, "exception 2"},
        {{"rw", "65535", "2", "0", "1"}, "exception 2"},
        {{"rw", "0", "1", "65535", "1,2"}, "exception 2"},
        {{"read", "0", "0"}, "exception 3"},
        {{"read", "0", "126"}, "exception 3"},
        {{"input", "0", "0"}, "exception 3"},
        {{"writes", "1000", ones(123)}, "ok"},
        {{"writes", "1000", ones(124)}, "exception 3"},
        {{"rw", "0", "126", "0", "1"}, "exception 3"},
        {{"rw", "1000", "2", "1001", "7"}, "ok 1 7"},
        {{"write", "2000", "65535"}, "ok"},
        {{"read", "2000", "1"}, "ok 65535"},
    };
    std::vector<std::string> actions;
    for (const Case& c : cases) actions.insert(actions.end(), c.action.begin(), c.action.end());
    const std::vector<std::string> lines = RunClient(nPort, actions, {"--unit", "5"});
    // One line for each action, or the index below would pair answers with the wrong cases.
    ASSERT_EQ(std::size(cases), lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        if (cases[i].pszExpected)
            EXPECT_EQ(cases[i].pszExpected, lines[i]) << cases[i].action[0] << " " << cases[i].action[1];
        else
            EXPECT_EQ(125u, Words(lines[i]).size()) << lines[i];
    }

    // Units 0 and 255 are this device too; another unit gets no answer.
    EXPECT_EQ(std::vector<std::string>{"ok 1"}, RunClient(nPort, {"read", "16", "1"}, {"--unit", "0"}));
    EXPECT_EQ(std::vector<std::string>{"ok 1"}, RunClient(nPort, {"read", "16", "1"}, {"--unit", "255"}));
    // A read of one word at 0x0010 like those above, but its unit byte is 6 while the server is
    // unit 5.
    EXPECT_EQ(std::vector<std::string>{"error no answer"},
              RunClient(nPort, {"raw", "000700000006060300100001"}));
    // Function 23 with 252 bytes to write, more than 121 words: refused as
    // function 16's too long a write is, not dropped with the connection.
    const std::string longWrite = "0008000001070517001000010020007efc" + std::string(2 * 252, '1');
    // The frame is consistent in itself: 0x7e is 126 words, 0xfc their 252 bytes, and the length
    // 0x0107 is 263, the 11 bytes from the unit to the byte count plus the data. Only the word
    // count is too large. The answer keeps transaction 8 and unit 5 and has 0x97, function 0x17
    // with the top bit set, then exception 3.
    EXPECT_EQ(std::vector<std::string>{"ok 000800000003059703"}, RunClient(nPort, {"raw", longWrite}));
    EXPECT_EQ(0, serve.Stop());
}

TEST_F(Serve, AMalformedFrameClosesOnlyItsConnection)
{
    CServe serve;
    const int nPort = serve.Start({kDemo, "--listen", "127.0.0.1:0"});
    ASSERT_NE(0, nPort) << serve.Err();
    // Each is wrong in its first six bytes already. The length counts the unit and the function,
    // so 1 cannot hold a request; 0xffff would have the server wait for 65535 bytes if it did not
    // refuse the length itself.
    const char* const frames[] = {
        "000100050006010300100001",  // protocol 5
        "000100000001",              // no function
        "00010000ffff0103",          // longer than any request
    };
    for (const char* frame : frames) {
        // The client's own connection was opened first and stays open.
        EXPECT_EQ((std::vector<std::string>{"closed", "ok 1"}),
                  RunClient(nPort, {"raw", frame, "read", "16", "1"}))
            << frame;
    }
    // Waited for, as the client may see its connection closed before the server's message has been
    // read.
    EXPECT_NE("", serve.WaitFor("（帧格式错误）", true));
    EXPECT_EQ(0, serve.Stop());
}

// The parallel action sums up all its clients in one line, so the single "ok" speaks for every one
// of them.
TEST_F(Serve, ThirtyTwoClientsReadAtOnce)
{
    CServe serve;
    const int nPort = serve.Start({kDemo, "--listen", "127.0.0.1:0"});
    ASSERT_NE(0, nPort) << serve.Err();
    // All connected before any reads (the client waits for that).
    EXPECT_EQ(std::vector<std::string>{"ok"}, RunClient(nPort, {"parallel", "32", "20", "0", "100"}));
    EXPECT_EQ(0, serve.Stop());
}

// One client leaves a request unfinished and another leaves its answers unread. A server that
// blocked on either of them would give the third client nothing.
TEST_F(Serve, ClientsThatStopMidFrameOrNeverReadHoldUpNobody)
{
    CServe serve;
    const int nPort = serve.Start({kDemo, "--listen", "127.0.0.1:0"});
    ASSERT_NE(0, nPort) << serve.Err();
    const std::vector<std::string> base = {kPython, kClientScript, "--port", std::to_string(nPort)};
    CChild partial, flood;
    std::vector<std::string> args = base;
    // The length promises 6 bytes after it and only the unit and the function come, so the server
    // is left waiting for 4 more.
    args.insert(args.end(), {"partial", "0001000000060103"});
    ASSERT_TRUE(partial.Start(args));
    args = base;
    args.insert(args.end(), {"flood", "100000"});
    ASSERT_TRUE(flood.Start(args));
    // Both must have sent before the third client starts, or its reads might run with nobody in
    // the way.
    ASSERT_NE("", partial.WaitFor("sent", false));
    ASSERT_NE("", flood.WaitFor("sent", false));

    // repeat applies to the read after it and gives one line for all 200, hence two lines in all.
    const std::vector<std::string> lines =
        RunClient(nPort, {"read", "16", "1", "repeat", "200", "read", "0", "100"});
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ("ok 1", lines[0]);
    EXPECT_EQ(100u, Words(lines[1]).size()) << lines[1];
    // Killed with half a frame sent: its connection closes, the rest go on.
    partial.Stop(SIGKILL);
    flood.Stop(SIGKILL);
    EXPECT_EQ(std::vector<std::string>{"ok 1"}, RunClient(nPort, {"read", "16", "1"}));
    // Stopped before the messages are counted, so that connections still open at the end have been
    // closed and reported.
    EXPECT_EQ(0, serve.Stop());
    const std::string err = serve.Err();
    size_t nClosed = 0;
    for (size_t at = 0; (at = err.find("连接已关闭", at)) != std::string::npos; ++at) ++nClosed;
    size_t nOpened = 0;
    for (size_t at = 0; (at = err.find("连接已打开", at)) != std::string::npos; ++at) ++nOpened;
    // Compared with each other and not with a fixed number: whatever was opened must be closed,
    // the two killed clients included.
    EXPECT_EQ(nOpened, nClosed) << err;
}

TEST_F(Serve, AFaultStopsTheProgramAndTheRegistersStayAsAtTheFault)
{
    const std::string prg = Counter();
    CServe serve;
    const int nPort = serve.Start({prg, "--listen", "127.0.0.1:0", "--set", "S16:0x51=1"});
    ASSERT_NE(0, nPort) << serve.Err();
    // Still "ok": the program is running when this write comes, and the fault follows in a pass
    // after it.
    EXPECT_EQ(std::vector<std::string>{"ok"}, RunClient(nPort, {"write", "0x51", "0"}));
    // The pass number depends on when the write arrived, so it is left open in the pattern.
    EXPECT_NE("", serve.WaitFor("模拟故障，程序已停止：第 [0-9]+ 遍，过程 0 第 3 条语句：整数除以零", true));
    // 0x40 is read twice with another read between, so a program still counting would have time to
    // show it.
    const std::vector<std::string> lines =
        RunClient(nPort, {"read", "0x40", "2", "read", "0x50", "1", "read", "0x40", "2"});
    ASSERT_EQ(3u, lines.size());
    EXPECT_EQ(lines[0], lines[2]);  // nothing runs
    EXPECT_EQ("ok 100", lines[1]);
    const std::vector<long> words = Words(lines[0]);
    ASSERT_EQ(2u, words.size());
    EXPECT_EQ(3 * words[0], words[1]);  // the fault came after both

    // No pass would ever act on a write: each is refused as a faulted device's.
    EXPECT_EQ((std::vector<std::string>{"exception 4", "exception 4", "exception 4", "ok 0"}),
              RunClient(nPort, {"write", "0x51", "1", "writes", "0x51", "1,2", "rw", "0x51", "1", "0x51", "7",
                                "read", "0x51", "1"}));
    // The same refusal through Tavrin's own client, which must name the exception and exit with 1.
    CChild write;
    ASSERT_TRUE(write.Start(
        {kTavrin, "write", "--connect", "tcp://127.0.0.1:" + std::to_string(nPort), "U16:0x51=1"}));
    EXPECT_EQ(1, write.Wait());
    EXPECT_NE(std::string::npos, write.Err().find("异常 4（从站设备故障）")) << write.Err();
    // Still the 0 that caused the fault: none of the refused writes, 1 or 7, reached the register.
    EXPECT_EQ(std::vector<std::string>{"ok 0"}, RunClient(nPort, {"read", "0x51", "1"}));
    // Stopped like the other servers, yet the exit code is 3 and not 0, so a caller can tell that
    // the program had faulted.
    EXPECT_EQ(3, serve.Stop());
    EXPECT_NE(std::string::npos, serve.Err().find("模拟故障：第 ")) << serve.Err();
}

TEST_F(Serve, EndsAfterThePassesAskedFor)
{
    CServe serve;
    // Nothing stops this server; Wait returns only because it ends by itself. With --passes 20 its
    // closing message counts 21.
    ASSERT_NE(0, serve.Start({kDemo, "--listen", "127.0.0.1:0", "--passes", "20"}));
    EXPECT_EQ(0, serve.Wait());
    EXPECT_NE(std::string::npos, serve.Err().find("运行了 21 遍")) << serve.Err();
}

TEST_F(Serve, MbpollReadsMode)
{
    CServe serve;
    const int nPort = serve.Start({kDemo, "--registers", kRegisters, "--listen", "127.0.0.1:0"});
    ASSERT_NE(0, nPort) << serve.Err();
    int status = -1;
    // mbpoll counts references from 1: MODE at 0x0010 is reference 17.
    const std::string out = RunToEnd({"/usr/bin/mbpoll", "-m", "tcp", "-a", "1", "-r", "17", "-c", "1", "-t",
                                      "4", "-1", "-p", std::to_string(nPort), "127.0.0.1"},
                                     &status);
    EXPECT_EQ(0, status) << out;
    EXPECT_NE(std::string::npos, out.find("[17]: \t1")) << out;
    // A value after the host makes mbpoll write instead of read. The other client then reads the
    // register back at address 16, which is reference 17.
    RunToEnd({"/usr/bin/mbpoll", "-m", "tcp", "-a", "1", "-r", "17", "-t", "4", "-1", "-p",
              std::to_string(nPort), "127.0.0.1", "0"},
             &status);
    EXPECT_EQ(0, status);
    EXPECT_EQ(std::vector<std::string>{"ok 0"}, RunClient(nPort, {"read", "16", "1"}));
    EXPECT_EQ(0, serve.Stop());
}

TEST_F(Serve, ServesRtuOverASerialLine)
{
    CChild socat;
    // With -d -d socat reports the names of the ptys it made, which are not known beforehand.
    ASSERT_TRUE(socat.Start({"/usr/bin/socat", "-d", "-d", "pty,raw,echo=0", "pty,raw,echo=0"}));
    // Waits for both names; with one alone the list below could come out short.
    ASSERT_NE("", socat.WaitFor("PTY is \\S+[\\s\\S]*PTY is \\S+", true));
    const std::string err = socat.Err();
    const std::regex re("PTY is (\\S+)");
    std::vector<std::string> ptys;
    for (std::sregex_iterator it(err.begin(), err.end(), re), end; it != end; ++it) ptys.push_back((*it)[1]);
    ASSERT_EQ(2u, ptys.size()) << err;

    // A plain child, as a serial server has no port to learn from its start.
    CChild serve;
    ASSERT_TRUE(serve.Start(
        {kTavrin, "serve", kDemo, "--rtu", ptys[0], "--baud", "38400", "--parity", "N", "--unit", "7"}));
    ASSERT_NE("", serve.WaitFor("已启动：Modbus RTU", true)) << serve.Err();
    // The port is 0 and unused here: --rtu among the client's options sends it to the other pty.
    const std::vector<std::string> lines =
        RunClient(0,
                  {"read", "16", "1", "writes", "300", "4,5", "read", "300", "2", "coils", "0", "1", "read",
                   "65535", "2"},
                  {"--rtu", ptys[1], "--baud", "38400", "--parity", "N", "--unit", "7"});
    EXPECT_EQ((std::vector<std::string>{"ok 1", "ok", "ok 4 5", "exception 1", "exception 2"}), lines);
    int status = -1;
    const std::string out = RunToEnd({"/usr/bin/mbpoll", "-m", "rtu", "-b", "38400", "-P", "none", "-a", "7",
                                      "-r", "17", "-c", "1", "-t", "4", "-1", ptys[1]},
                                     &status);
    EXPECT_EQ(0, status) << out;
    EXPECT_NE(std::string::npos, out.find("[17]: \t1")) << out;
    EXPECT_EQ(0, serve.Stop());
    // Last, after the server has ended, so that the server does not see its line vanish.
    socat.Stop();
}

// The pty pair's other end closed, as an unplugged adapter: one line, the
// device tried again each second, served again when it is back.
TEST_F(Serve, ASerialLineThatGoesAwayIsOpenedAgainWhenItIsBack)
{
    const std::string line = m_strDir + "line", peer = m_strDir + "peer";
    // The links give the line a fixed path. A new socat may get other pty numbers, but the server
    // opens the same name again.
    const std::vector<std::string> pair = {"/usr/bin/socat", "pty,raw,echo=0,link=" + line,
                                           "pty,raw,echo=0,link=" + peer};
    auto ready = [&] { return ::access(line.c_str(), F_OK) == 0 && ::access(peer.c_str(), F_OK) == 0; };
    // At most 500 waits of 10 ms, about 5 s.
    auto waitReady = [&] {
        for (int i = 0; i < 500 && !ready(); ++i) ::usleep(10000);
        return ready();
    };
    const std::vector<std::string> rtu = {"--rtu", peer, "--parity", "N", "--baud", "38400"};
    // Held by pointer so that a fresh child can take the place of the stopped one when the pair is
    // made again.
    auto socat = std::make_unique<CChild>();
    ASSERT_TRUE(socat->Start(pair));
    ASSERT_TRUE(waitReady());

    CChild serve;
    // The counting program, so that its count can show whether passes went on without a line.
    ASSERT_TRUE(serve.Start({kTavrin, "serve", Counter(), "--set", "S16:0x51=1", "--rtu", line, "--baud",
                             "38400", "--parity", "N"}));
    ASSERT_NE("", serve.WaitFor("已启动：Modbus RTU", true)) << serve.Err();
    const std::vector<std::string> before = RunClient(0, {"read", "0x40", "1"}, rtu);
    ASSERT_EQ(1u, before.size());
    ASSERT_EQ(1u, Words(before[0]).size()) << before[0];

    socat->Stop();
    socat = std::make_unique<CChild>();
    EXPECT_NE("", serve.WaitFor("串口 " + line + " 已断开", true)) << serve.Err();
    // The old link must be gone first, or waitReady could be satisfied by it before the new pair
    // exists.
    for (int i = 0; i < 500 && ::access(line.c_str(), F_OK) == 0; ++i) ::usleep(10000);
    ASSERT_TRUE(socat->Start(pair));
    ASSERT_TRUE(waitReady());
    EXPECT_NE("", serve.WaitFor("串口 " + line + " 已重新打开", true)) << serve.Err();
    // Writing and reading back shows that the reopened line carries requests and that the write
    // took effect.
    const std::vector<std::string> after =
        RunClient(0, {"write", "0x200", "7", "read", "0x200", "1", "read", "0x40", "1"}, rtu);
    ASSERT_EQ(3u, after.size());
    EXPECT_EQ("ok", after[0]);
    EXPECT_EQ("ok 7", after[1]);
    // The passes went on while the line was away.
    ASSERT_EQ(1u, Words(after[2]).size()) << after[2];
    EXPECT_GT(Words(after[2])[0], Words(before[0])[0]);
    EXPECT_EQ(0, serve.Stop(SIGINT));
    const std::string err = serve.Err();
    size_t nSaid = 0;
    for (size_t at = 0; (at = err.find("已断开", at)) != std::string::npos; ++at) ++nSaid;
    // The server tried again while the line was away, and those failed tries must not repeat the
    // message.
    EXPECT_EQ(1u, nSaid) << err;
    socat->Stop();
}

// A pty at the path that hangs up as soon as its line is opened, nTimes
// over: its master is closed once a slave is open. True when each was
// opened (its HUP cleared) within the bound.
bool HangUpAsSoonAsOpened(const std::string& path, int nTimes)
{
    for (int i = 0; i < nTimes; ++i) {
        // O_NOCTTY, so that the terminal does not become the test's own controlling terminal.
        const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
            return false;
        // Copied at once, as ptsname may hand out the same buffer at each call.
        const std::string slave = ::ptsname(master);
        // Opened and closed once, the master says HUP until a slave is open again.
        const int fd = ::open(slave.c_str(), O_RDWR | O_NOCTTY);
        if (fd >= 0)
            ::close(fd);
        bool bOpened = false;
        // The link appears only after that open and close. A master whose slave was never opened
        // does not report HUP, and the loop below would take that for the server's opening.
        if (fd >= 0 && ::symlink(slave.c_str(), path.c_str()) == 0) {
            // Up to 5000 waits of 1 ms, a bound of some 5 s, which leaves room for several of the
            // server's tries a second apart.
            for (int nWait = 0; nWait < 5000 && !bOpened; ++nWait) {
                // POLLHUP is reported without being asked for, and the zero timeout only takes a
                // look.
                pollfd pfd{master, POLLIN, 0};
                ::poll(&pfd, 1, 0);
                bOpened = !(pfd.revents & POLLHUP);
                if (!bOpened)
                    ::usleep(1000);
            }
        }
        ::close(master);
        ::unlink(path.c_str());
        // Checked after the master is closed and the link removed, so a try that failed leaves no
        // path behind for the next pair.
        if (!bOpened)
            return false;
    }
    return true;
}

// Goes on behind each match, so matches do not overlap. The text sought must not be empty, or the
// search would not move on.
size_t CountOf(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size()) ++n;
    return n;
}

// A device that opens and hangs up at once is still away: it is said gone
// once, not at every try, is tried again every second, and is served when
// it stays.
TEST_F(Serve, ASerialLineThatHangsUpAsSoonAsItOpensIsSaidGoneOnce)
{
    const std::string line = m_strDir + "line", peer = m_strDir + "peer";
    const std::vector<std::string> pair = {"/usr/bin/socat", "pty,raw,echo=0,link=" + line,
                                           "pty,raw,echo=0,link=" + peer};
    // Both ends of the pair there, or the line gone.
    auto present = [&](bool bPresent) {
        // For absence only the line counts: it is the path the server opens and the one
        // HangUpAsSoonAsOpened puts its own link at.
        auto there = [&] {
            return bPresent ? ::access(line.c_str(), F_OK) == 0 && ::access(peer.c_str(), F_OK) == 0
                            : ::access(line.c_str(), F_OK) != 0;
        };
        for (int i = 0; i < 500 && !there(); ++i) ::usleep(10000);
        // Looked at once more after the loop, so running out of tries gives false.
        return there();
    };
    auto socat = std::make_unique<CChild>();
    ASSERT_TRUE(socat->Start(pair));
    ASSERT_TRUE(present(true));
    CChild serve;
    ASSERT_TRUE(serve.Start({kTavrin, "serve", kDemo, "--rtu", line, "--baud", "38400", "--parity", "N"}));
    ASSERT_NE("", serve.WaitFor("已启动：Modbus RTU", true)) << serve.Err();
    socat->Stop();
    socat = std::make_unique<CChild>();
    ASSERT_NE("", serve.WaitFor("串口 " + line + " 已断开", true)) << serve.Err();
    // symlink fails on a path that exists, so the old link has to be gone before the next step.
    ASSERT_TRUE(present(false));

    // Each is opened by the server's tries, a second apart.
    EXPECT_TRUE(HangUpAsSoonAsOpened(line, 2)) << serve.Err();
    // From here on the device stays, and only now should the server report it open again.
    ASSERT_TRUE(socat->Start(pair));
    ASSERT_TRUE(present(true));
    EXPECT_NE("", serve.WaitFor("串口 " + line + " 已重新打开", true)) << serve.Err();
    EXPECT_EQ(std::vector<std::string>{"ok 1"},
              RunClient(0, {"read", "16", "1"}, {"--rtu", peer, "--parity", "N", "--baud", "38400"}));
    EXPECT_EQ(0, serve.Stop(SIGINT));
    // A loaded machine may keep a hung-up line open long enough to be said
    // back; then its loss is said too, but never a loss without a return.
    const std::string err = serve.Err();
    // Normally one of each: lost when socat stopped, back with the new pair. A message at every
    // hang-up would leave more losses than returns.
    EXPECT_EQ(CountOf(err, "已重新打开"), CountOf(err, "已断开")) << err;
    socat->Stop();
}

TEST_F(Serve, RefusesWhatItCannotServe)
{
    struct Case {
        std::vector<std::string> args;
        // 2 for a command line that is wrong in itself, 1 for one that is well formed but names a
        // device or address that cannot be opened.
        int nExit;
    } const cases[] = {
        {{"--listen", "127.0.0.1"}, 2},
        {{"--listen", "127.0.0.1:65536"}, 2},
        {{"--listen", ":1502"}, 2},
        {{"--baud", "9600"}, 2},
        {{"--rtu", "/dev/null", "--listen", "127.0.0.1:0"}, 2},
        {{"--rtu", "/dev/null", "--baud", "1234"}, 2},
        {{"--rtu", "/dev/null", "--parity", "X"}, 2},
        {{"--rtu", "/dev/null", "--stop", "3"}, 2},
        {{"--idle-timeout", "-1"}, 2},
        {{"--idle-timeout", "1s"}, 2},
        {{"--rtu", "/dev/null", "--idle-timeout", "5"}, 2},
        {{"--unit", "0"}, 2},
        {{"--unit", "248"}, 2},
        {{"--passes", "-1"}, 2},
        {{"--set", "U16:0x10"}, 2},
        {{"--word-order", "middle"}, 2},
        {{"--rtu", "/nonexistent/tty"}, 1},
        {{"--listen", "192.0.2.1:0"}, 1},  // not an address of this machine
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {kTavrin, "serve", kDemo};
        args.insert(args.end(), c.args.begin(), c.args.end());
        CChild child;
        ASSERT_TRUE(child.Start(args));
        EXPECT_EQ(c.nExit, child.Wait()) << c.args[0] << " " << c.args[1];
        // A refused server must not have announced itself first.
        EXPECT_EQ(std::string::npos, child.Err().find("已启动")) << child.Err();
    }

    // A port in use is an error, not a silent second server.
    CServe first;
    // The system picks a free port for the first server, so the second is certain to ask for one
    // that is taken.
    const int nPort = first.Start({kDemo, "--listen", "127.0.0.1:0"});
    ASSERT_NE(0, nPort);
    CChild second;
    ASSERT_TRUE(second.Start({kTavrin, "serve", kDemo, "--listen", "127.0.0.1:" + std::to_string(nPort)}));
    EXPECT_EQ(1, second.Wait());
    EXPECT_NE(std::string::npos, second.Err().find("无法在 127.0.0.1:" + std::to_string(nPort) + " 上监听：" +
                                                   SystemErrorText(EADDRINUSE)))
        << second.Err();
    // Not a serial device: said in Chinese, as every system error is.
    CChild notSerial;
    // /dev/null can be opened but is no terminal, hence ENOTTY and exit code 1. In the cases above
    // the same path gives 2, since the bad option is refused before the device matters.
    ASSERT_TRUE(notSerial.Start({kTavrin, "serve", kDemo, "--rtu", "/dev/null"}));
    EXPECT_EQ(1, notSerial.Wait());
    EXPECT_NE(std::string::npos, notSerial.Err().find("无法打开串口 /dev/null：" + SystemErrorText(ENOTTY)))
        << notSerial.Err();
    // The first server has served on undisturbed by the second one's try, and ends normally.
    EXPECT_EQ(0, first.Stop());
}

}  // namespace
