// The online window's core against a pymodbus server: the program's
// registers live, writes, the trend, the export, silence.

#include <gtest/gtest.h>

#include <thread>

#include "client_test_support.h"
#include "files/FileIO.h"
#include "files/ProgramFile.h"
#include "files/RegisterFile.h"
#include "model/ProgramStore.h"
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
};

TEST_F(OnlineSession, ShowsWritesAndExportsTheProgramsRegisters)
{
    CPyServer server;
    ASSERT_GT(server.Start({"--set", "0x10=3"}), 0);
    const int nMode = Find("U16:0x0010");
    ASSERT_GE(nMode, 0);
    EXPECT_EQ(m_session.GetWatched()[static_cast<size_t>(nMode)].strName, "MODE");
    EXPECT_EQ(m_session.GetStatusText(), "未连接");

    m_session.Connect(Settings(server.GetPort()));
    ASSERT_TRUE(UpdateUntil(m_session, [&] { return m_session.FormatValue(nMode) == "3"; }));
    EXPECT_TRUE(m_session.IsConnected());
    EXPECT_EQ(m_session.GetStatusText().rfind("已连接 tcp://127.0.0.1:", 0), 0u) << m_session.GetStatusText();

    const int nTarget = Find("S32:0x0100");
    ASSERT_GE(nTarget, 0);
    std::string error;
    EXPECT_FALSE(m_session.WriteValue(nTarget, "x", &error));
    EXPECT_FALSE(error.empty());
    ASSERT_TRUE(m_session.WriteValue(nTarget, "-100000", &error)) << error;
    std::vector<std::string> messages;
    ASSERT_TRUE(UpdateUntil(m_session, [&] {
        for (const std::string& m : m_session.TakeMessages()) messages.push_back(m);
        return m_session.FormatValue(nTarget) == "-100000" && !messages.empty();
    }));
    EXPECT_EQ(messages.front(), "已写入 S32:0x0100=-100000");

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
    EXPECT_EQ(header, "time_ms,U16:0x0010,U16:0x0020,S16:0x0041,S32:0x0100,U16:0x0300");
    // Rows before the register was added have its column empty.
    EXPECT_NE(csv.find(",3,0,0,0,\n"), std::string::npos) << csv.substr(0, 400);
    EXPECT_NE(csv.find(",3,0,0,-100000,0\n"), std::string::npos);
}

TEST_F(OnlineSession, SilenceEmptiesTheValuesAndIsCounted)
{
    CPyServer server;
    ASSERT_GT(server.Start({"--set", "0x10=9"}), 0);
    m_session.Connect(Settings(server.GetPort(), 100));
    const int nMode = Find("U16:0x0010");
    ASSERT_TRUE(UpdateUntil(m_session, [&] { return m_session.FormatValue(nMode) == "9"; }));
    ASSERT_TRUE(server.Command("mute"));
    ASSERT_TRUE(UpdateUntil(m_session, [&] { return m_session.FormatValue(nMode).empty(); }));
    EXPECT_NE(m_session.GetLastError().find("没有应答"), std::string::npos) << m_session.GetLastError();
    ASSERT_TRUE(UpdateUntil(m_session, [&] { return m_session.GetStats().nTimeouts > 0; }));
    ASSERT_TRUE(server.Command("unmute"));
    ASSERT_TRUE(UpdateUntil(m_session, [&] { return m_session.FormatValue(nMode) == "9"; }));
    EXPECT_TRUE(m_session.GetLastError().empty());
}

}  // namespace
