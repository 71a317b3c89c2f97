// tavrin read, write and monitor against pymodbus servers on loopback.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "client_test_support.h"

namespace {

using linktest::CChild;
using linktest::CPyServer;

// An absolute path from the build's source directory, so the tests find the example files from
// whatever directory they run in. The trailing slash lets a file name be appended directly.
const std::string kExamples = std::string(TAVRIN_SOURCE_DIR) + "/examples/";

using linktest::CommandRun;
using linktest::Tavrin;

// getline drops the newline, and a final newline adds no empty last element, so a header and four
// rows count as 5. An empty line in the middle is kept as an element.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Empty fields are kept, also the last one: "20,t," gives "20", "t" and "". The monitor tests rely
// on this to see the empty cell of a poll without an answer. An empty line gives one empty field,
// and quotes have no special meaning.
std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
        const size_t comma = line.find(',', start);
        fields.push_back(line.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            return fields;
        start = comma + 1;
    }
}

// "2027-01-03T13:45:12.345Z"
bool IsUtcTime(const std::string& text)
{
    // Static, so the pattern is compiled once for all rows. It checks the shape, not the ranges: a
    // month 99 would pass.
    static const std::regex form("[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3}Z");
    return std::regex_match(text, form);
}

TEST(LinkCommands, WriteThenReadInTheForms)
{
    CPyServer server;
    ASSERT_GT(server.Start(), 0);
    const std::string c = server.Connect();
    // Both passes use the same server. Each writes its values before reading them, so what the
    // first pass left behind cannot satisfy the second.
    for (const char* order : {"low-first", "high-first"}) {
        CommandRun run = Tavrin({"write", "--connect", c, "--word-order", order, "U16:0x0010=7",
                                 "S16:0x11=-3", "S32:TARGET_POSITION=-70000", "FP32:0x0200=0.1",
                                 "U32:0x0202=0xFFFFFFFF", "--registers", kExamples + "registers.ini"});
        ASSERT_EQ(run.nExit, 0) << run.err;
        run = Tavrin({"read", "--connect", c, "--word-order", order, "--registers",
                      kExamples + "registers.ini", "U16:MODE", "S16:0x11", "S32:TARGET_POSITION",
                      "FP32:0x0200", "U32:0x0202", "U16:0x0100"});
        ASSERT_EQ(run.nExit, 0) << run.err;
        // -70000 is 0xFFFEEE90: low word 0xEE90 = 61072, high word 0xFFFE = 65534. Reading 0x0100
        // as a plain U16 shows which half was put first; the S32 read alone would also pass if
        // write and read shared the same wrong order.
        const std::string low =
            std::string(order) == "low-first" ? "61072" : "65534";  // the word at the address
        // Results come in the order of the arguments, each under the name it was asked by. 0.1 has
        // no exact 32-bit float, and nine significant digits show the nearest one as 0.100000001.
        EXPECT_EQ(run.out, "U16:MODE=7\nS16:0x11=-3\nS32:TARGET_POSITION=-70000\nFP32:0x0200=0.100000001\n"
                           "U32:0x0202=4294967295\nU16:0x0100=" +
                               low + "\n");
    }
}

TEST(LinkCommands, AValueThatDoesNotStickIsAnError)
{
    CPyServer server;
    ASSERT_GT(server.Start({"--stuck", "0x21"}), 0);
    // 100000 is 0x000186A0, so both of its words are nonzero: a register left at 0 spoils the
    // value read back in either word order.
    CommandRun run = Tavrin({"write", "--connect", server.Connect(), "U16:0x20=5", "S32:0x21=100000"});
    EXPECT_EQ(run.nExit, 1);
    EXPECT_NE(run.err.find("S32:0x21 写入 100000，读回"), std::string::npos) << run.err;
    // The neighbour that did take its value must not be named in the error.
    EXPECT_EQ(run.err.find("U16:0x20"), std::string::npos) << run.err;
    // Written twice: the later value counts.
    run = Tavrin({"write", "--connect", server.Connect(), "U16:0x30=5", "U16:0x30=6"});
    EXPECT_EQ(run.nExit, 0) << run.err;
    // Both lines show 6, the value read back. Comparing the first item with its own 5 would turn a
    // valid command into a failure.
    EXPECT_EQ(run.out, "U16:0x30=6\nU16:0x30=6\n");
}

TEST(LinkCommands, ErrorsExitOneInChinese)
{
    CPyServer server;
    // With 0x100 registers the last address is 0x00FF, so the first case's 0x0100 is just past the
    // end.
    ASSERT_GT(server.Start({"--size", "0x100", "--unit", "1"}), 0);
    const std::string c = server.Connect();
    const std::string refused = "tcp://127.0.0.1:" + std::to_string(linktest::FreePort());
    struct Case {
        std::vector<std::string> args;
        int nExit;
        const char* message;
    };
    // Exit 1 is a link or drive that failed, exit 2 a command line that was refused. The monitor
    // case exits 0 although its port cannot be opened: it reports the failure and still completes
    // its run. Among the refused values, 256 does not fit the one-byte unit, 126 is one more than
    // a Modbus read may ask for, and 70000 exceeds 65535.
    const Case cases[] = {
        {{"read", "--connect", c, "U16:0x0100"}, 1, "非法数据地址"},
        {{"read", "--connect", refused, "U16:0"}, 1, "连接被拒绝"},
        {{"write", "--connect", refused, "U16:0=1"}, 1, "连接被拒绝"},
        {{"read", "--connect", "rtu:/nonexistent/ttyUSB7", "U16:0"}, 1, "无法打开串口"},
        {{"monitor", "--connect", "rtu:/nonexistent/ttyUSB7,9600", "--watch", "U16:0", "--samples", "1"},
         0,
         "无法打开串口"},
        {{"read", "--connect", c}, 2, "没有给出要读取的寄存器"},
        {{"write", "--connect", c}, 2, "没有给出要写入的寄存器"},
        {{"read", "U16:0"}, 2, "--connect"},
        {{"read", "--connect", "localhost:502", "U16:0"}, 2, "tcp://"},
        {{"read", "--connect", c, "X16:0"}, 2, "类型:地址"},
        {{"read", "--connect", c, "--unit", "256", "U16:0"}, 2, "--unit"},
        {{"read", "--connect", c, "--timeout", "0", "U16:0"}, 2, "--timeout"},
        {{"read", "--connect", c, "--max-words", "126", "U16:0"}, 2, "--max-words"},
        {{"read", "--connect", c, "--word-order", "middle", "U16:0"}, 2, "--word-order"},
        {{"write", "--connect", c, "U16:0"}, 2, "类型:地址=值"},
        {{"write", "--connect", c, "U16:0=70000"}, 2, "U16"},
        {{"write", "--connect", c, "S16:0=1", "U16:0=x"}, 2, "U16"},
        {{"monitor", "--connect", c}, 2, "没有要监视的寄存器"},
        {{"monitor", "--connect", c, "--watch", "U16:0", "--samples", "1", "--duration", "1"},
         2,
         "--duration"},
        {{"monitor", "--connect", c, "--watch", "U16:0", "--interval", "0"}, 2, "--interval"},
        {{"read", "--connect", c, "--connect", c, "U16:0"}, 2, "只能给出一个"},
    };
    for (const Case& k : cases) {
        const CommandRun run = Tavrin(k.args);
        EXPECT_EQ(run.nExit, k.nExit) << k.args[0] << " " << run.err;
        EXPECT_NE(run.err.find(k.message), std::string::npos) << run.err;
    }
    // A refused write changed nothing on the drive.
    const CommandRun run = Tavrin({"read", "--connect", c, "S16:0"});
    // In one refused case a valid S16:0=1 stands before the bad U16:0=x. A tool that wrote while
    // still parsing would leave 1 here.
    EXPECT_EQ(run.out, "S16:0=0\n");
}

TEST(LinkCommands, MonitorWatchesTheProgramsRegisters)
{
    CPyServer server;
    // 0x4E20 is 20000. With no word order given, the S32 at 0x100 must read 20000, so the word at
    // the address is the low one; taken as the high word it would give 1310720000.
    ASSERT_GT(server.Start({"--set", "0x10=1", "--set", "0x100=0x4E20"}), 0);
    const std::string csv = std::string(TAVRIN_BINARY_DIR) + "/link-monitor.csv";
    // A file left by an earlier run must not pass for this one's output.
    std::remove(csv.c_str());
    // No --watch here: the columns come from the program file.
    const CommandRun run = Tavrin({"monitor", "--connect", server.Connect(), kExamples + "demo.prg",
                                   "--interval", "20", "--samples", "4", "--timeout", "5000", "-o", csv});
    ASSERT_EQ(run.nExit, 0) << run.err;
    std::ifstream in(csv);
    std::stringstream text;
    text << in.rdbuf();
    const std::vector<std::string> lines = Lines(text.str());
    ASSERT_EQ(lines.size(), 5u) << text.str();
    // The columns of `tavrin simulate` for the same program.
    EXPECT_EQ(lines[0], "time_ms,time_utc,U16:0x0010,U16:0x0020,S16:0x0041,S32:0x0100");
    // Below zero, so a first row at time 0 passes the strict comparison.
    double dLast = -1;
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> fields = Fields(lines[i]);
        ASSERT_EQ(fields.size(), 6u) << lines[i];
        EXPECT_TRUE(IsUtcTime(fields[1])) << lines[i];
        EXPECT_EQ(fields[2], "1");
        EXPECT_EQ(fields[5], "20000");
        const double dTime = std::stod(fields[0]);
        EXPECT_GT(dTime, dLast);
        dLast = dTime;
    }
}

// The rows of a monitor that runs while the test steers its server; the
// monitor ends by itself after nSamples rows.
struct Monitor {
    CChild child;
    // True only once the header has been read, so the lines that follow are data rows.
    bool Start(const std::string& connect, int nSamples, std::vector<std::string> more = {})
    {
        std::vector<std::string> args{TAVRIN_EXE,  "monitor",    "--connect",  connect,
                                      "--watch",   "U16:0x0005", "--interval", "20",
                                      "--timeout", "100",        "--samples",  std::to_string(nSamples)};
        args.insert(args.end(), more.begin(), more.end());
        if (!child.Start(args))
            return false;
        child.CloseInput();
        return child.ReadLine() == "time_ms,time_utc,U16:0x0005";
    }
    // Rows until one has the value (or the row is empty for ""); false
    // when none comes in time.
    bool RowWith(const std::string& value, int nMs = 8000)
    {
        // The monitor keeps printing rows, so a limit per line would never end the loop while the
        // value is missing. The deadline is checked between lines.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMs);
        while (std::chrono::steady_clock::now() < end) {
            const std::string line = child.ReadLine(nMs);
            // A row has two commas even when its value is missing, so an empty string means that
            // no line came.
            if (line.empty())
                return false;
            const std::vector<std::string> fields = Fields(line);
            // Rows with another value are consumed and skipped, such as those printed before the
            // server's state changed.
            if (fields.size() == 3 && fields[2] == value)
                return true;
        }
        return false;
    }
};

TEST(LinkCommands, MonitorGoesOnThroughSilenceAndARestartedServer)
{
    auto pServer = std::make_unique<CPyServer>();
    const int nPort = pServer->Start({"--set", "5=50"});
    ASSERT_GT(nPort, 0);
    Monitor monitor;
    // 100000 rows at 20 ms are over half an hour: the monitor outlasts the test and is ended by
    // the signal below.
    ASSERT_TRUE(monitor.Start(pServer->Connect(), 100000));
    ASSERT_TRUE(monitor.RowWith("50"));
    ASSERT_TRUE(pServer->Command("mute"));
    ASSERT_TRUE(monitor.RowWith(""));
    // Other notes (a loaded machine's skipped polls) may come before it.
    bool bSaid = false;
    for (int i = 0; i < 100 && !bSaid; ++i) {
        const std::string line = monitor.child.ReadErrLine();
        if (line.empty())
            break;
        bSaid = line.find("没有应答") != std::string::npos;
    }
    EXPECT_TRUE(bSaid);
    ASSERT_TRUE(pServer->Command("unmute"));
    ASSERT_TRUE(monitor.RowWith("50"));

    pServer->Kill();
    // Held from the kill until the new server has started on the same port, the one address the
    // monitor keeps trying.
    linktest::CPortHold hold(nPort);
    ASSERT_TRUE(monitor.RowWith(""));
    pServer = std::make_unique<CPyServer>();
    // 51 instead of 50, so a matching row can only come from the new server and not from an old
    // line still unread.
    ASSERT_EQ(pServer->Start({"--port", std::to_string(nPort), "--set", "5=51"}), nPort);
    hold.Release();
    ASSERT_TRUE(monitor.RowWith("51", 20000));

    // Ended by a signal, it still closes its output and exits 0.
    monitor.child.Signal(SIGTERM);
    std::string out;
    EXPECT_EQ(monitor.child.Wait(&out, nullptr), 0);
}

TEST(LinkCommands, MonitorOfSeveralDrivesKeepsOneRowPerPoll)
{
    // Different values at the same register, so swapped columns would show.
    CPyServer a, b;
    ASSERT_GT(a.Start({"--set", "5=1"}), 0);
    ASSERT_GT(b.Start({"--set", "5=2"}), 0);
    const CommandRun run = Tavrin({"monitor", "--connect", a.Connect(), "--connect", b.Connect(), "--watch",
                                   "U16:5", "--interval", "20", "--duration", "1", "--timeout", "5000"});
    ASSERT_EQ(run.nExit, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_GE(lines.size(), 1u);
    // With several connections each column name carries its own; with one, as in Monitor::Start,
    // it stays plain.
    EXPECT_EQ(lines[0], "time_ms,time_utc,U16:0x0005@" + a.Connect() + ",U16:0x0005@" + b.Connect());
    // A machine so loaded that neither answered within the second: no row,
    // and said.
    if (lines.size() == 1) {
        EXPECT_NE(run.err.find("在运行结束前没有应答"), std::string::npos) << run.err;
    }
    // One second at 20 ms: the rows of the slots 0, 20, ... 980, each
    // with both drives' answers; a drive a loaded machine made skip a slot,
    // or whose last answer came after the end, leaves its cell empty and
    // says so.
    EXPECT_LE(lines.size(), 51u);
    long long nLast = -1;
    bool bEmpty = false;
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> fields = Fields(lines[i]);
        ASSERT_EQ(fields.size(), 4u);
        const long long nTime = std::stoll(fields[0]);
        // Strictly rising times also mean that a slot is not printed twice when the two drives
        // answer at different moments.
        EXPECT_GT(nTime, nLast);
        EXPECT_EQ(nTime % 20, 0);
        EXPECT_LT(nTime, 1000);
        nLast = nTime;
        EXPECT_TRUE(fields[2] == "1" || fields[2].empty()) << lines[i];
        EXPECT_TRUE(fields[3] == "2" || fields[3].empty()) << lines[i];
        bEmpty = bEmpty || fields[2].empty() || fields[3].empty();
    }
    // Checked one way: an empty cell needs a note on stderr, but a note without an empty cell is
    // accepted.
    if (bEmpty) {
        EXPECT_TRUE(run.err.find("跟不上轮询间隔") != std::string::npos ||
                    run.err.find("在运行结束前没有应答") != std::string::npos)
            << run.err;
    }
}

}  // namespace
