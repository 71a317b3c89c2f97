// The online window's core against a pymodbus server: the program's
// registers live, writes, the trend, the export, silence.

#include <gtest/gtest.h>

#include <sstream>
#include <thread>

#include "client_test_support.h"
#include "files/FileIO.h"
#include "files/ProgramFile.h"
#include "files/RegisterFile.h"
#include "model/ProgramStore.h"
#include "model/UtcTime.h"
#include "online/OnlineSession.h"

namespace {

using linktest::CPyServer;

const std::string kExamples = std::string(TAVRIN_SOURCE_DIR) + "/examples/";

double NowMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Updates the session until the condition holds or nMs pass.
template <class Pred>
bool UpdateUntil(COnlineSession& session, Pred pred, int nMs = 5000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMs);
    while (std::chrono::steady_clock::now() < end) {
        session.Update(NowMs());
        if (pred())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

class OnlineSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(ReadFileBytes(kExamples + "demo.prg", bytes, nullptr));
        ASSERT_EQ(ReadProgramFile(bytes, m_store), PRG_LOADED);
        ASSERT_TRUE(ReadRegisterFile(kExamples + "registers.ini", m_table, REG_ENCODING_GUESS).bOpened);
        m_session.Load(m_store, m_table);
    }
    OnlineSettings Settings(int nPort, int nTimeoutMs = 500)
    {
        OnlineSettings settings;
        settings.link.address.strHost = "127.0.0.1";
        settings.link.address.nPort = nPort;
        settings.link.nTimeoutMs = nTimeoutMs;
        settings.nIntervalMs = 20;
        return settings;
    }
    int Find(const std::string& ref)
    {
        const auto& watched = m_session.GetWatched();
        for (size_t i = 0; i < watched.size(); ++i)
            if (FormatRegisterView(watched[i].view) == ref)
                return static_cast<int>(i);
        return -1;
    }

    CProgramStore m_store;
    CRegisterTable m_table;
    COnlineSession m_session;
    int64_t m_nBeforeUtcMs = 0, m_nAfterUtcMs = 0;
};

TEST_F(OnlineSession, ShowsWritesAndExportsTheProgramsRegisters)
{
    CPyServer server;
    ASSERT_GT(server.Start({"--set", "0x10=3"}), 0);
    const int nMode = Find("U16:0x0010");
    ASSERT_GE(nMode, 0);
    EXPECT_EQ(m_session.GetWatched()[static_cast<size_t>(nMode)].strName, "MODE");
    EXPECT_EQ(m_session.GetStatusText(), "未连接");

    m_nBeforeUtcMs = GetUtcMillisNow();
    m_session.Connect(Settings(server.GetPort()));
    m_nAfterUtcMs = GetUtcMillisNow();
    ASSERT_TRUE(UpdateUntil(m_session, [&] { return m_session.FormatValue(nMode) == "3"; }));
    EXPECT_TRUE(m_session.IsConnected());
    EXPECT_EQ(m_session.GetStatusText().rfind("已连接 tcp://127.0.0.1:", 0), 0u) << m_session.GetStatusText();

    const int nTarget = Find("S32:0x0100");
    ASSERT_GE(nTarget, 0);
    std::string error;
    EXPECT_FALSE(m_session.WriteValue(nTarget, "x", &error));
    EXPECT_FALSE(error.empty());
    ASSERT_TRUE(m_session.WriteValue(nTarget, "-100000", &error)) << error;
    EXPECT_EQ(m_session.GetWriteText(), "正在写入 S32:0x0100=-100000 …");
    ASSERT_TRUE(UpdateUntil(m_session, [&] {
        return m_session.FormatValue(nTarget) == "-100000" &&
               m_session.GetWriteText().rfind("已写入", 0) == 0;
    }));
    EXPECT_EQ(m_session.GetWriteText(), "已写入 S32:0x0100=-100000，读回 -100000");
    EXPECT_TRUE(m_session.TakeWriteFailures().empty());

    // A register added is read from the next poll on.
    ASSERT_TRUE(m_session.AddWatch(SCALAR_U16, "0x0300", &error)) << error;
    EXPECT_FALSE(m_session.AddWatch(SCALAR_U16, "0x300", &error));
    const int nAdded = Find("U16:0x0300");
    ASSERT_TRUE(UpdateUntil(m_session, [&] { return m_session.FormatValue(nAdded) == "0"; }));
    // The checked registers are in the trend.
    ASSERT_TRUE(m_session.SetPlotted(nMode, true));
    ASSERT_TRUE(UpdateUntil(m_session, [&] {
        const auto& series = m_session.GetHistory().GetSeries(nMode);
        return series.GetCount() > 0 && series.GetAt(series.GetEnd() - 1) == 3;
    }));
    m_session.Disconnect();
    EXPECT_EQ(m_session.GetStatusText(), "未连接");

    const std::string csv = m_session.ExportCsv();
    const std::string header = csv.substr(0, csv.find('\n'));
    EXPECT_EQ(header, "time_ms,time_utc,U16:0x0010,U16:0x0020,S16:0x0041,S32:0x0100,U16:0x0300");
    // Rows before the register was added have its column empty.
    EXPECT_NE(csv.find(",3,0,0,0,\n"), std::string::npos) << csv.substr(0, 400);
    EXPECT_NE(csv.find(",3,0,0,-100000,0\n"), std::string::npos);
    // Each row's wall-clock time as monitor writes it: the start of polling
    // plus its time_ms, and the start taken while Connect ran.
    EXPECT_GE(m_session.GetStartUtcMs(), m_nBeforeUtcMs);
    EXPECT_LE(m_session.GetStartUtcMs(), m_nAfterUtcMs);
    std::istringstream rows(csv.substr(header.size() + 1));
    size_t nRows = 0;
    for (std::string line; std::getline(rows, line); ++nRows) {
        const size_t comma = line.find(',');
        ASSERT_NE(comma, std::string::npos) << line;
        const long long nTimeMs = std::stoll(line.substr(0, comma));
        EXPECT_EQ(line.substr(comma + 1, 25), FormatUtcMillis(m_session.GetStartUtcMs() + nTimeMs) + ",")
            << line;
    }
    EXPECT_GT(nRows, 0u);
}

TEST_F(OnlineSession, SilenceEmptiesTheValuesAndIsCounted)
{
    CPyServer server;
    ASSERT_GT(server.Start({"--set", "0x10=9"}), 0);
    m_session.Connect(Settings(server.GetPort(), 100));
    const int nMode = Find("U16:0x0010");
    ASSERT_TRUE(UpdateUntil(m_session, [&] { return m_session.FormatValue(nMode) == "9"; }));
    EXPECT_EQ(m_session.GetStatusText().rfind("已连接 ", 0), 0u) << m_session.GetStatusText();
    ASSERT_TRUE(server.Command("mute"));
    ASSERT_TRUE(UpdateUntil(m_session, [&] { return m_session.FormatValue(nMode).empty(); }));
    EXPECT_NE(m_session.GetLastError().find("没有应答"), std::string::npos) << m_session.GetLastError();
    ASSERT_TRUE(UpdateUntil(m_session, [&] { return m_session.GetStats().nTimeouts > 0; }));
    // 无应答 from the first timeout on, however often it reconnects.
    bool bSilent = true;
    ASSERT_TRUE(UpdateUntil(m_session, [&] {
        bSilent = bSilent && m_session.GetStatusText().rfind("无应答 ", 0) == 0;
        return m_session.GetStats().nTimeouts >= 3;
    }));
    EXPECT_TRUE(bSilent) << m_session.GetStatusText();
    ASSERT_TRUE(server.Command("unmute"));
    ASSERT_TRUE(UpdateUntil(m_session, [&] { return m_session.FormatValue(nMode) == "9"; }));
    EXPECT_TRUE(m_session.GetLastError().empty());
    EXPECT_EQ(m_session.GetStatusText().rfind("已连接 ", 0), 0u) << m_session.GetStatusText();
}

// The program's registers take two requests a poll (0x0010..0x0041 and
// 0x0100): the rate shown is of polls answered, not of requests.
TEST_F(OnlineSession, AnswersPerSecondCountsPolls)
{
    CPyServer server;
    ASSERT_GT(server.Start(), 0);
    m_session.Connect(Settings(server.GetPort()));
    // The session's clock is the caller's: a second passes between the
    // first Update and the last, however long the polls took.
    m_session.Update(0);
    const LinkStats before = m_session.GetStats();
    for (int i = 0; i < 2000 && m_session.GetStats().nAnsweredPolls < before.nAnsweredPolls + 5; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        m_session.Update(500);
    }
    ASSERT_GE(m_session.GetStats().nAnsweredPolls, before.nAnsweredPolls + 5);
    m_session.Update(1000);
    const LinkStats after = m_session.GetStats();
    const int64_t nPolls = after.nAnsweredPolls - before.nAnsweredPolls;
    EXPECT_DOUBLE_EQ(m_session.GetAnswersPerSecond(), static_cast<double>(nPolls));
    EXPECT_GE(after.nAnswers - before.nAnswers, 2 * nPolls);
    m_session.Disconnect();
}

// A write refused: its line and a failure that names the register, the
// value and the drive's answer; the line stays through later polls.
TEST_F(OnlineSession, ARefusedWriteIsToldAndStays)
{
    CPyServer server;
    ASSERT_GT(server.Start({"--size", "0x200"}), 0);
    std::string error;
    ASSERT_TRUE(m_session.AddWatch(SCALAR_S32, "0x0300", &error)) << error;
    m_session.Connect(Settings(server.GetPort()));
    const int nRow = Find("S32:0x0300");
    std::string what;
    EXPECT_FALSE(m_session.CheckWrite(nRow, "1.5", &what, &error));
    EXPECT_NE(error.find("'1.5' 不是 S32"), std::string::npos) << error;
    ASSERT_TRUE(m_session.CheckWrite(nRow, " 70000 ", &what, &error)) << error;
    EXPECT_EQ(what, "S32:0x0300 = 70000");
    ASSERT_TRUE(m_session.WriteValue(nRow, "70000", &error)) << error;
    std::vector<std::string> failures;
    ASSERT_TRUE(UpdateUntil(m_session, [&] {
        for (std::string& f : m_session.TakeWriteFailures()) failures.push_back(f);
        return !failures.empty();
    }));
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("S32:0x0300=70000"), std::string::npos) << failures[0];
    EXPECT_NE(failures[0].find("驱动器返回异常 2（非法数据地址）"), std::string::npos) << failures[0];
    const std::string line = m_session.GetWriteText();
    EXPECT_EQ(line.rfind("写入 S32:0x0300=70000 失败：驱动器返回异常 2（非法数据地址）", 0), 0u) << line;
    const int64_t nPolls = m_session.GetStats().nFailedPolls;
    ASSERT_TRUE(UpdateUntil(m_session, [&] { return m_session.GetStats().nFailedPolls >= nPolls + 5; }));
    EXPECT_EQ(m_session.GetWriteText(), line);
    m_session.Disconnect();
}

}  // namespace

namespace {

// The trigger's edges on the session: true at the first sample counts (no
// samples before it then), a condition true from the start does not fire
// again until it has been false, and a word the drive refuses neither arms
// nor fires it.
TEST_F(OnlineSession, TheTriggersTraceTakesItsEdgeWhereverItComes)
{
    CPyServer server;
    // MODE is 7 from the start; words from 0x200 on are refused.
    ASSERT_GT(server.Start({"--size", "0x200", "--set", "0x10=7"}), 0);
    struct Case {
        const char* pszCondition;
        int nPre, nPost;
        size_t nRows;  // in the frozen trace; 0: it must not fire
    };
    const Case cases[] = {
        {"REG[U16,MODE] == 7", 5, 2, 3},
        {"REG[U16,MODE] == 7 AND REG[U16,0x0300] == 0", 5, 2, 0},
        {"REG[U16,MODE] != 7", 5, 2, 0},
    };
    m_session.Connect(Settings(server.GetPort()));
    ASSERT_TRUE(UpdateUntil(m_session, [&] { return m_session.GetStats().nAnsweredPolls > 0; }));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszCondition);
        std::string error;
        ASSERT_TRUE(m_session.ArmTrigger(c.pszCondition, c.nPre, c.nPost, &error)) << error;
        if (c.nRows == 0) {
            const int64_t nPolls = m_session.GetStats().nAnsweredPolls + m_session.GetStats().nFailedPolls;
            ASSERT_TRUE(UpdateUntil(m_session, [&] {
                return m_session.GetStats().nAnsweredPolls + m_session.GetStats().nFailedPolls >= nPolls + 10;
            }));
            EXPECT_EQ(m_session.GetTriggerState(), ONLTRIG_ARMED);
            continue;
        }
        ASSERT_TRUE(UpdateUntil(m_session, [&] { return m_session.GetTriggerState() == ONLTRIG_FROZEN; }));
        const CSimHistory& trace = m_session.GetTraceHistory();
        EXPECT_EQ(static_cast<size_t>(trace.GetEndPass() - trace.GetBeginPass()), c.nRows);
        EXPECT_EQ(m_session.GetTraceTriggerSample(), trace.GetBeginPass());
        // The CSV: its header and one row a sample.
        const std::string& csv = m_session.GetTraceCsv();
        EXPECT_EQ(static_cast<size_t>(std::count(csv.begin(), csv.end(), '\n')), 1 + c.nRows) << csv;
        EXPECT_EQ(csv.rfind("time_ms,time_utc,", 0), 0u) << csv;
    }
    std::string error;
    EXPECT_FALSE(m_session.ArmTrigger("REG[U16,MODE] == 7", 5, COnlineSession::kMaxTraceSide + 1, &error));
    EXPECT_FALSE(m_session.ArmTrigger("REG[U16,MODE] == (7", 5, 5, &error));
    EXPECT_EQ(error.rfind("触发条件第 ", 0), 0u) << error;
    m_session.Disconnect();
}

}  // namespace
