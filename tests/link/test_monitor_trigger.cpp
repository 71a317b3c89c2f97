// The monitor's trigger: the condition read as scenarios read theirs, the
// ring of rows before it, and `tavrin monitor --trigger` against serve.

#include <gtest/gtest.h>

#include <sstream>

#include "ProgramRun.h"
#include "client_test_support.h"
#include "link_test_support.h"
#include "model/RegisterTable.h"
#include "model/UtcTime.h"
#include "online/MonitorTrigger.h"

namespace {

const std::vector<std::vector<std::string>> kTwoDrives = {{"tcp://127.0.0.1:1502", "tcp://a"},
                                                          {"tcp://127.0.0.1:1503", "tcp://b", "B"}};

// Rows of two drives, each U16:0x10 and S32:0x20; -1 is an unanswered cell.
MonitorRow Row(int64_t nTick, std::vector<int64_t> values)
{
    MonitorRow row;
    row.nTick = nTick;
    row.dTimeMs = static_cast<double>(nTick) * 10;
    // The values are 64 bits wide so that -1 can mark an unanswered cell while 0xFFFFFFFF stays a
    // valid reading, which is -1 when taken as S32.
    for (int64_t v : values) row.cells.push_back({v >= 0, static_cast<uint32_t>(v)});
    return row;
}
// The views polled on each drive. A row repeats them drive by drive, so its four cells are drive
// 0's U16 and S32, then drive 1's U16 and S32.
const std::vector<RegisterView> kViews = {{SCALAR_U16, 0x10}, {SCALAR_S32, 0x20}};

TEST(MonitorTrigger, ReadsRegistersOnTheirDrives)
{
    struct Case {
        const char* pszText;
        // Listed in order of first appearance, each register once: the sum of REG[S32,0x20] with
        // itself gives a single entry. A register without a connection belongs to drive 0.
        std::vector<TriggerRegister> registers;
    } cases[] = {
        {"REG[U16,0x10] == 7", {{0, {SCALAR_U16, 0x10}}}},
        {"REG[U16,0x10]@tcp://b == 7", {{1, {SCALAR_U16, 0x10}}}},
        {"REG[U16,0x10]@B == 7 && REG[U16,0x10] == 1", {{1, {SCALAR_U16, 0x10}}, {0, {SCALAR_U16, 0x10}}}},
        {"(REG[U16,0x10]@tcp://127.0.0.1:1503 > REG[S32,0x20]@tcp://a)",
         {{1, {SCALAR_U16, 0x10}}, {0, {SCALAR_S32, 0x20}}}},
        {"REG[S32,0x20] + REG[S32,0x20] > 0", {{0, {SCALAR_S32, 0x20}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszText);
        CMonitorTrigger trigger;
        TextError error;
        ASSERT_TRUE(trigger.Read(c.pszText, nullptr, kTwoDrives, error)) << error.strMessage;
        EXPECT_EQ(trigger.GetRegisters(), c.registers);
    }
}

TEST(MonitorTrigger, NamesTheColumnOfABadCondition)
{
    struct Case {
        const char* pszText;
        // Counted from 1. "REG[U16,0x10]" takes 13 characters and "@" is the 14th, so an unknown
        // connection is reported at 15. An expression that breaks off is reported just past its
        // last non-blank character: "REG[U16,0x10] ==" has 16, giving 17.
        int nColumn;
        const char* pszMessage;
    } cases[] = {
        {"", 1, "表达式不完整"},
        {"REG[U16,0x10] == ", 17, ""},
        {"1 == REG[U16,MODE]@tcp://a", 14, "不能使用寄存器名"},
        {"REG[U16,0x10]@tcp://c == 7", 15, "“tcp://c”不是 --connect 给出的连接"},
        {"REG[U16,0x10]@ == 7", 15, "缺少连接"},
        {"7@tcp://a == 7", 2, "只能跟在寄存器之后"},
        {"REG[U16,MODE] == 7", 9, "不能使用寄存器名"},
        // The columns after a connection count as typed.
        {"REG[U16,0x10]@tcp://a == 7 &&", 30, ""},
        {"当前过程 == 1", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszText);
        CMonitorTrigger trigger;
        TextError error;
        // No register table is passed, which is why MODE is refused here though the same name is
        // accepted once a table defines it.
        EXPECT_FALSE(trigger.Read(c.pszText, nullptr, kTwoDrives, error));
        EXPECT_EQ(error.nColumn, c.nColumn) << error.strMessage;
        EXPECT_NE(error.strMessage.find(c.pszMessage), std::string::npos) << error.strMessage;
    }
}

TEST(MonitorTrigger, NamesFromTheRegisterFile)
{
    CRegisterTable table;
    table.Append({0x10, 1, "MODE", ""});
    CMonitorTrigger trigger;
    TextError error;
    ASSERT_TRUE(trigger.Read("REG[U16,MODE]@B == 7", &table, kTwoDrives, error)) << error.strMessage;
    // The name is resolved while reading: the trigger holds address 0x10 and drive 1, just as if
    // the condition had given the number.
    EXPECT_EQ(trigger.GetRegisters(), (std::vector<TriggerRegister>{{1, {SCALAR_U16, 0x10}}}));
}

TEST(MonitorTrigger, WritesTheRowsAroundTheFirstRise)
{
    // Each case: rows of two drives (U16:0x10, S32:0x20 each), the ticks written.
    struct Case {
        const char* pszText;
        // Rows kept from before the trigger row and rows written after it; the trigger row itself
        // comes on top of both.
        size_t nPre, nPost;
        std::vector<std::vector<int64_t>> rows;
        // In the first case the condition turns true at tick 3, so two rows before it and one
        // after give 1 to 4, and tick 5 is left out. Rows after the trigger are written whatever
        // the condition says by then: in the division case tick 2 divides by zero again and is
        // still written.
        std::vector<int64_t> written;
    } cases[] = {
        {"REG[U16,0x10] == 7",
         2,
         1,
         {{0, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}, {7, 0, 0, 0}, {7, 0, 0, 0}, {0, 0, 0, 0}},
         {1, 2, 3, 4}},
        // True at the first row counts; fewer rows before it than asked.
        {"REG[U16,0x10] == 7", 3, 2, {{7, 0, 0, 0}, {7, 0, 0, 0}, {7, 0, 0, 0}, {7, 0, 0, 0}}, {0, 1, 2}},
        // The other drive's register, by its connection.
        {"REG[U16,0x10]@B == 7", 1, 1, {{7, 0, 0, 0}, {7, 0, 1, 0}, {7, 0, 7, 0}, {7, 0, 7, 0}}, {1, 2, 3}},
        // An unanswered row neither fires nor re-arms: 7, gap, 7 is no new rise.
        {"REG[U16,0x10] == 7", 0, 0, {{1, 0, 0, 0}, {-1, 0, 0, 0}, {7, 0, 0, 0}}, {2}},
        {"REG[U16,0x10] != 7", 0, 0, {{7, 0, 0, 0}, {-1, 0, 0, 0}, {7, 0, 0, 0}, {1, 0, 0, 0}}, {3}},
        // A division by zero is no truth.
        {"100 / REG[U16,0x10] == 50", 0, 1, {{0, 0, 0, 0}, {2, 0, 0, 0}, {0, 0, 0, 0}}, {1, 2}},
        // Signed 32 bits, both drives.
        {"REG[S32,0x20] < 0 && REG[S32,0x20]@B > 0",
         1,
         0,
         {{0, 0xFFFFFFFF, 0, 0}, {0, 0xFFFFFFFF, 0, 0}, {0, 0xFFFFFFFF, 0, 5}},
         {1, 2}},
        // Never true: nothing written.
        {"REG[U16,0x10] == 9", 2, 2, {{0, 0, 0, 0}, {1, 0, 0, 0}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszText);
        CMonitorTrigger trigger;
        TextError error;
        ASSERT_TRUE(trigger.Read(c.pszText, nullptr, kTwoDrives, error)) << error.strMessage;
        // Binding ties the registers to cells of the row, so it has to follow Read and come before
        // the trace evaluates any row.
        ASSERT_TRUE(trigger.Bind(kViews));
        std::vector<int64_t> written;
        CTriggeredTrace trace(trigger, c.nPre, c.nPost, [&](const MonitorRow& row) {
            written.push_back(row.nTick);
            return true;
        });
        // The row's index serves as its tick, which is what the callback records. Add must return
        // true for every row, including those after the window is complete.
        for (size_t i = 0; i < c.rows.size(); ++i)
            EXPECT_TRUE(trace.Add(Row(static_cast<int64_t>(i), c.rows[i])));
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(trace.IsTriggered(), !c.written.empty());
    }
}

TEST(MonitorTrigger, BindWantsItsRegistersPolled)
{
    // Reading succeeds because 0x11 is a valid address; only Bind can tell that no polled view
    // covers it.
    CMonitorTrigger trigger;
    TextError error;
    ASSERT_TRUE(trigger.Read("REG[U16,0x11] == 1", nullptr, kTwoDrives, error));
    EXPECT_FALSE(trigger.Bind(kViews));
}

TEST(UtcTime, IsoWithMilliseconds)
{
    // The cases cover the padding of milliseconds (5 becomes .005), a time before 1970, where -1
    // must round down to the previous second, and the leap day of 2000, a century year divisible
    // by 400.
    const struct {
        int64_t nMs;
        const char* pszText;
    } cases[] = {
        {0, "1970-01-01T00:00:00.000Z"},
        {1798983912345, "2027-01-03T13:45:12.345Z"},
        {1798983912005, "2027-01-03T13:45:12.005Z"},
        {-1, "1969-12-31T23:59:59.999Z"},
        {951782400000, "2000-02-29T00:00:00.000Z"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatUtcMillis(c.nMs), c.pszText) << c.nMs;
}

// ---- against `tavrin serve`

std::string RunTavrin(std::vector<std::string> args, int* pExit, std::string* pErr = nullptr)
{
    // The argument list is taken by value, so putting the program in front leaves the caller's
    // list unchanged.
    args.insert(args.begin(), TAVRIN_EXE);
    linktest::CChild child;
    std::string out, err;
    *pExit = -1;
    // If the child cannot be started, the exit code stays -1, which no expected code matches.
    if (child.Start(args)) {
        child.CloseInput();
        *pExit = child.Wait(&out, &err);
    }
    if (pErr)
        *pErr = err;
    return out;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline yields no extra empty line for a final newline, so the size is the number of rows
    // printed.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(MonitorTriggerAgainstServe, AWriteFromOutsideSetsTheTrigger)
{
    link_test::CServe serve;
    const int nPort =
        serve.Start({std::string(TAVRIN_SOURCE_DIR) + "/examples/demo.prg", "--listen", "127.0.0.1:0"});
    ASSERT_GT(nPort, 0) << serve.Err();
    const std::string c = "tcp://127.0.0.1:" + std::to_string(nPort);
    int nExit = -1;
    // Puts the register at 1 before the monitor starts; a 7 there already would fire the trigger
    // at the first row.
    ASSERT_EQ(RunTavrin({"write", "--connect", c, "U16:0x0200=1"}, &nExit), "U16:0x0200=1\n");

    const size_t nPre = 3, nPost = 4;
    linktest::CChild monitor;
    // 3000 samples at 10 ms allow about 30 seconds for the writes below, each of which starts a
    // process of its own.
    ASSERT_TRUE(monitor.Start({TAVRIN_EXE, "monitor", "--connect", c, "--watch", "U16:0x0010", "--watch",
                               "U16:0x0200", "--interval", "10", "--samples", "3000", "--trigger",
                               "REG[U16,0x0200]@" + c + " == 7", "--pre", std::to_string(nPre), "--post",
                               std::to_string(nPost)}));
    monitor.CloseInput();
    // Reading the header first makes sure the monitor is running before the writes begin. It also
    // takes that line out of the output, so only data rows are left for the count below.
    ASSERT_EQ(monitor.ReadLine(), "time_ms,time_utc,U16:0x0010,U16:0x0200");
    // Writes of the old value first: the monitor polls meanwhile, so that
    // its ring holds rows before the trigger.
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(RunTavrin({"write", "--connect", c, "U16:0x0200=1"}, &nExit), "U16:0x0200=1\n");
    ASSERT_EQ(RunTavrin({"write", "--connect", c, "U16:0x0200=7"}, &nExit), "U16:0x0200=7\n");
    std::string out, err;
    ASSERT_EQ(monitor.Wait(&out, &err), 0) << err;
    const std::vector<std::string> rows = Lines(out);
    ASSERT_EQ(rows.size(), nPre + 1 + nPost) << out;
    for (size_t i = 0; i < rows.size(); ++i) {
        // The times differ from run to run, so only what follows the "Z" of the UTC time is
        // compared.
        const std::string tail = rows[i].substr(rows[i].find('Z') + 1);
        // With nPre at 3, rows 0 to 2 still show the old value 1; row 3 is the trigger row and
        // already shows 7, like the four after it.
        EXPECT_EQ(tail, i < nPre ? ",1,1" : ",1,7") << rows[i];
    }

    // Not within the samples: exit 1 and why.
    out = RunTavrin({"monitor", "--connect", c, "--watch", "U16:0x0010", "--interval", "10", "--samples", "5",
                     "--trigger", "REG[U16,0x0010] == 3"},
                    &nExit, &err);
    EXPECT_EQ(nExit, 1);
    // The header is printed even when the condition never holds, but no row follows it.
    EXPECT_EQ(out, "time_ms,time_utc,U16:0x0010\n");
    EXPECT_NE(err.find("在5 个样本内没有成立"), std::string::npos) << err;
    // A bad condition: exit 2 with its column.
    out = RunTavrin({"monitor", "--connect", c, "--watch", "U16:0x0010", "--samples", "5", "--trigger",
                     "REG[U16,0x0010] = = 3"},
                    &nExit, &err);
    EXPECT_EQ(nExit, 2);
    EXPECT_NE(err.find("--trigger 第 "), std::string::npos) << err;
    EXPECT_EQ(0, serve.Stop());
}

// Options that do not fit together are refused before any poll (no drive
// listens on port 1 here).
TEST(MonitorOptions, RefusedBeforeAnyPoll)
{
    const std::vector<std::string> base = {"monitor", "--connect", "tcp://127.0.0.1:1", "--watch", "U16:5"};
    struct Case {
        std::vector<std::string> more;
        // Options that are wrong in themselves exit with 2. The password file that cannot be read
        // is well-formed usage that fails when carried out, so it exits with 1.
        int nExit;
        const char* pszErr;
    } cases[] = {
        {{"--pre", "3"}, 2, "--pre 与 --post 只与 --trigger 一起使用"},
        {{"--trigger", "REG[U16,0x0005] == 1", "--post", "100001"}, 2, "--post"},
        {{"--name", "A"}, 2, "只与 --publish 一起使用"},
        {{"--publish", "mqtt://127.0.0.1/p", "--name", "A", "--name", "B"}, 2, "--name 应给出 1 次"},
        {{"--publish", "mqtt://127.0.0.1/p/#"}, 2, "--publish："},
        {{"--publish", "mqtt://127.0.0.1/p", "--qos", "2"}, 2, "--qos"},
        {{"--publish", "mqtt://127.0.0.1/p", "--mqtt-password-file", "/nonexistent"}, 2, "需要 --mqtt-user"},
        {{"--publish", "mqtt://127.0.0.1/p", "--mqtt-user", "u", "--mqtt-password-file", "/nonexistent/pw"},
         1,
         "无法读取密码文件"},
        {{"--trigger", "REG[U16,0x0005]@tcp://127.0.0.1:2 == 1"}, 2, "不是 --connect 给出的连接"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = base;
        args.insert(args.end(), c.more.begin(), c.more.end());
        SCOPED_TRACE(c.more.front() + " " + c.more.back());
        int nExit = -1;
        std::string err;
        // Not even the CSV header may appear on standard output, since the refusal comes before
        // the run starts.
        EXPECT_EQ(RunTavrin(args, &nExit, &err), "");
        EXPECT_EQ(nExit, c.nExit);
        EXPECT_NE(err.find(c.pszErr), std::string::npos) << err;
    }
}

// Under a locale whose decimal point is a comma the rows keep points; --bom
// puts the byte-order mark first.
TEST(MonitorCsv, PointsWhateverTheLocaleAndAByteOrderMark)
{
    const std::string dir = tavrin_test::MakeScratchFolder("monitor-locale");
    // Builds the locale in the scratch folder, so the test does not depend on which locales are
    // installed. Where localedef or its sources are lacking, the test is skipped.
    const pid_t pid =
        tavrin_test::StartProgram("/usr/bin/localedef", {"-i", "de_DE", "-f", "UTF-8", dir + "de_DE.UTF-8"},
                                  dir, tavrin_test::RunOutput{dir + "localedef.txt", -1});
    int status = -1;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        tavrin_test::RemoveScratchFolder(dir);
        GTEST_SKIP() << "no de_DE locale can be made here";
    }
    link_test::CServe serve;
    const int nPort =
        serve.Start({std::string(TAVRIN_SOURCE_DIR) + "/examples/demo.prg", "--listen", "127.0.0.1:0"});
    ASSERT_GT(nPort, 0) << serve.Err();
    const std::string c = "tcp://127.0.0.1:" + std::to_string(nPort);
    int nExit = -1;
    ASSERT_EQ(RunTavrin({"write", "--connect", c, "FP32:0x0302=2.5"}, &nExit), "FP32:0x0302=2.5\n");
    // The child started next inherits both variables: LOCPATH leads the C library to the locale
    // just built and LC_ALL selects it. The server is already running and keeps its own
    // environment.
    setenv("LOCPATH", dir.c_str(), 1);
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    const std::string out = RunTavrin(
        {"monitor", "--connect", c, "--watch", "FP32:0x0302", "--samples", "1", "--bom", "--interval", "20"},
        &nExit);
    // Cleared before the first check, because a failing ASSERT leaves the function and would pass
    // the locale on to later tests.
    unsetenv("LC_ALL");
    unsetenv("LOCPATH");
    EXPECT_EQ(nExit, 0);
    // rfind with position 0 only matches at the start, so the three bytes of the UTF-8 mark must
    // come before the header and the first row must begin at 0 ms.
    ASSERT_EQ(out.rfind("\xEF\xBB\xBFtime_ms,time_utc,FP32:0x0302\n0,", 0), 0u) << out;
    const std::vector<std::string> lines = Lines(out);
    ASSERT_EQ(lines.size(), 2u) << out;
    EXPECT_EQ(lines[1].substr(lines[1].size() - 5), "Z,2.5") << lines[1];
    // "0," takes 2 characters and the date and time up to the seconds 19, so the decimal point is
    // at index 21.
    EXPECT_EQ(lines[1][21], '.') << lines[1];  // 0,2027-01-03T13:45:12.345Z
    EXPECT_EQ(0, serve.Stop());
    tavrin_test::RemoveScratchFolder(dir);
}

}  // namespace
