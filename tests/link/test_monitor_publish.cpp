// `tavrin monitor --publish` into a real mosquitto on loopback, read back
// with mosquitto_sub: a message per drive and sample, payloads that parse,
// and a broker that goes away and comes back in the middle of a run.

#include <gtest/gtest.h>

#include <sstream>

#include "../publish/broker_test_support.h"
#include "client_test_support.h"
#include "link_test_support.h"

namespace {

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The next line of standard error other than a note that polls were
// skipped or are on time again, which a loaded machine may add anywhere.
std::string NextStateLine(linktest::CChild& monitor)
{
    for (int i = 0; i < 100; ++i) {
        const std::string line = monitor.ReadErrLine();
        if (line.find("跳过了轮询") == std::string::npos && line.find("又能按时轮询") == std::string::npos)
            return line;
    }
    return std::string();
}

class MonitorPublish : public ::testing::Test {
protected:
    void SetUp() override { m_strDir = tavrin_test::MakeScratchFolder("monitor-publish"); }
    void TearDown() override { tavrin_test::RemoveScratchFolder(m_strDir); }

    // Each "topic payload" line through Python's JSON reader: a line per
    // message, "topic time_ms drive unit values missing".
    std::string ParsedByPython(const std::string& messages)
    {
        tavrin_test::WriteWhole(m_strDir + "messages.txt", messages);
        tavrin_test::WriteWhole(
            m_strDir + "parse.py",
            "import json, sys\n"
            "for line in open(sys.argv[1]):\n"
            "    topic, payload = line.rstrip('\\n').split(' ', 1)\n"
            "    m = json.loads(payload)\n"
            "    v = ','.join('%s=%s' % kv for kv in m['values'].items())\n"
            "    print(topic, m['time_ms'], m['drive'], m['unit'], v, ','.join(m['missing']),\n"
            "          m['time'][10] == 'T' and m['time'].endswith('Z'))\n");
        const pid_t python =
            tavrin_test::StartProgram("/usr/bin/python3", {m_strDir + "parse.py", m_strDir + "messages.txt"},
                                      m_strDir, tavrin_test::RunOutput{m_strDir + "parsed.txt", -1});
        // This one: the servers and the broker are children too.
        int status = 0;
        waitpid(python, &status, 0);
        return tavrin_test::ReadWhole(m_strDir + "parsed.txt");
    }

    std::string m_strDir;
};

TEST_F(MonitorPublish, AMessagePerDriveAndSample)
{
    brokertest::CBroker broker(m_strDir);
    ASSERT_TRUE(broker.Start());
    link_test::CServe serve;
    const int nPort =
        serve.Start({std::string(TAVRIN_SOURCE_DIR) + "/examples/demo.prg", "--listen", "127.0.0.1:0"});
    ASSERT_GT(nPort, 0) << serve.Err();
    const std::string a = "tcp://127.0.0.1:" + std::to_string(nPort);
    // The second drive has 0x100 words: U16:0x0200 goes unanswered there.
    linktest::CPyServer pyServer;
    ASSERT_GT(pyServer.Start({"--size", "0x100", "--set", "0x10=5"}), 0);
    const std::string b = pyServer.Connect();

    const int nSamples = 4;
    brokertest::CSubscriber sub(m_strDir, broker.GetPort(), "plant/#", 2 * nSamples, 15);
    ASSERT_TRUE(sub.Ready());
    linktest::CChild monitor;
    ASSERT_TRUE(
        monitor.Start({TAVRIN_EXE,    "monitor",
                       "--connect",   a,
                       "--connect",   b,
                       "--registers", std::string(TAVRIN_SOURCE_DIR) + "/examples/registers.ini",
                       "--watch",     "U16:MODE",
                       "--watch",     "U16:0x0200",
                       "--interval",  "20",
                       "--samples",   std::to_string(nSamples),
                       "--timeout",   "5000",
                       "--publish",   "mqtt://127.0.0.1:" + std::to_string(broker.GetPort()) + "/plant",
                       "--qos",       "1",
                       "--name",      "line 1/A",
                       "--name",      "B"}));
    monitor.CloseInput();
    std::string out, err;
    ASSERT_EQ(monitor.Wait(&out, &err), 0) << err;
    // The CSV beside it, whole.
    EXPECT_EQ(Lines(out).size(), 1u + nSamples) << out;
    EXPECT_NE(err.find("MQTT：发布了 " + std::to_string(2 * nSamples) + " 条消息，丢弃 0 条"),
              std::string::npos)
        << err;

    const std::vector<std::string> parsed = Lines(ParsedByPython(sub.Finish()));
    ASSERT_EQ(parsed.size(), 2u * nSamples);
    // Per drive, in sample order.
    std::vector<std::string> forA, forB;
    for (const std::string& line : parsed)
        (line.rfind("plant/line_1_A ", 0) == 0 ? forA : forB).push_back(line);
    ASSERT_EQ(forA.size(), static_cast<size_t>(nSamples));
    ASSERT_EQ(forB.size(), static_cast<size_t>(nSamples));
    // Each message is its drive's half of a CSV row. A loaded machine may
    // skip a poll: its slot is missing or its cells empty, and monitor says so.
    const std::vector<std::string> rows = Lines(out);
    bool bSkipped = false;
    for (int i = 0; i < nSamples; ++i) {
        SCOPED_TRACE(rows[static_cast<size_t>(i) + 1]);
        std::vector<std::string> cells;
        std::istringstream row(rows[static_cast<size_t>(i) + 1] + ",");
        for (std::string cell; std::getline(row, cell, ',');) cells.push_back(cell);
        ASSERT_EQ(cells.size(), 6u);
        const std::string& t = cells[0];
        bSkipped = bSkipped || t != std::to_string(20 * i);
        // Pass 0 of the demo program sets MODE to 1; the second drive's
        // 0x0200 is never there.
        struct Cell {
            const std::string& strText;
            const char* pszName;
            const char* pszValue;
        };
        const auto message = [&](const std::string& topic, const std::string& drive,
                                 std::initializer_list<Cell> list) {
            std::string values, missing;
            for (const Cell& c : list) {
                if (c.pszValue && c.strText == c.pszValue)
                    values += (values.empty() ? "" : ",") + std::string(c.pszName) + "=" + c.pszValue;
                else
                    missing += (missing.empty() ? "" : ",") + std::string(c.pszName);
                EXPECT_TRUE(c.strText.empty() || (c.pszValue && c.strText == c.pszValue)) << c.pszName;
                bSkipped = bSkipped || (c.pszValue && c.strText.empty());
            }
            return topic + " " + t + " " + drive + " 1 " + values + " " + missing + " True";
        };
        EXPECT_EQ(forA[static_cast<size_t>(i)],
                  message("plant/line_1_A", a, {{cells[2], "U16:MODE", "1"}, {cells[3], "U16:0x0200", "0"}}));
        EXPECT_EQ(forB[static_cast<size_t>(i)],
                  message("plant/B", b, {{cells[4], "U16:MODE", "5"}, {cells[5], "U16:0x0200", nullptr}}));
    }
    if (bSkipped) {
        EXPECT_NE(err.find("跳过了轮询"), std::string::npos) << err;
    }
    EXPECT_EQ(0, serve.Stop());
}

TEST_F(MonitorPublish, PollingGoesOnWhileTheBrokerIsAway)
{
    brokertest::CBroker broker(m_strDir);
    ASSERT_TRUE(broker.Start());
    linktest::CPyServer pyServer;
    ASSERT_GT(pyServer.Start({"--set", "5=9"}), 0);
    const std::string url = "mqtt://127.0.0.1:" + std::to_string(broker.GetPort()) + "/p";
    linktest::CChild monitor;
    ASSERT_TRUE(monitor.Start({TAVRIN_EXE, "monitor", "--connect", pyServer.Connect(), "--watch", "U16:5",
                               "--interval", "20", "--samples", "100000", "--publish", url}));
    monitor.CloseInput();
    ASSERT_EQ(monitor.ReadLine(), "time_ms,time_utc,U16:0x0005");
    const std::string topic = "p/#";
    {
        brokertest::CSubscriber sub(m_strDir, broker.GetPort(), topic, 3, 10);
        ASSERT_TRUE(sub.Ready());
        EXPECT_EQ(Lines(sub.Finish()).size(), 3u);
    }
    EXPECT_NE(NextStateLine(monitor).find("已连接"), std::string::npos);
    broker.Stop();
    EXPECT_NE(NextStateLine(monitor).find("的连接已断开"), std::string::npos);
    // Polling went on: rows keep coming while it is away.
    for (int i = 0; i < 5; ++i) EXPECT_NE(monitor.ReadLine(5000).find(",9"), std::string::npos);

    ASSERT_TRUE(broker.Start());
    {
        brokertest::CSubscriber sub(m_strDir, broker.GetPort(), topic, 3, 10);
        ASSERT_TRUE(sub.Ready());
        const std::vector<std::string> after = Lines(sub.Finish());
        ASSERT_EQ(after.size(), 3u);
        EXPECT_NE(after[0].find("\"values\":{\"U16:0x0005\":9}"), std::string::npos) << after[0];
    }
    EXPECT_NE(NextStateLine(monitor).find("已重新连接"), std::string::npos);
    monitor.Signal(SIGTERM);
    std::string out, err;
    EXPECT_EQ(monitor.Wait(&out, &err), 0);
    EXPECT_NE(err.find("MQTT：发布了 "), std::string::npos) << err;
    EXPECT_NE(err.find(" 条消息，丢弃 "), std::string::npos) << err;
}

// A broker that wants a user and password: the password file's first line
// logs in, a wrong one is refused, said, and the samples counted dropped.
TEST_F(MonitorPublish, CredentialsFromThePasswordFile)
{
    tavrin_test::WriteWhole(m_strDir + "passwd", "");
    const pid_t passwd = tavrin_test::StartProgram("/usr/bin/mosquitto_passwd",
                                                   {"-b", m_strDir + "passwd", "plant", "s3cret"}, m_strDir);
    int status = -1;
    waitpid(passwd, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const int nPort = brokertest::FreePort();
    // As root, mosquitto reads the password file as its own user unless told to stay.
    tavrin_test::WriteWhole(m_strDir + "secure.conf",
                            "listener " + std::to_string(nPort) +
                                " 127.0.0.1\nallow_anonymous false\nuser root\npassword_file " + m_strDir +
                                "passwd\n");
    const pid_t broker =
        tavrin_test::StartProgram("/usr/sbin/mosquitto", {"-c", m_strDir + "secure.conf"}, m_strDir);
    for (int i = 0; i < 250 && !brokertest::Accepts(nPort); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    linktest::CPyServer pyServer;
    ASSERT_GT(pyServer.Start({"--set", "5=9"}), 0);
    tavrin_test::WriteWhole(m_strDir + "good.txt", "s3cret\nnot this line\n");
    tavrin_test::WriteWhole(m_strDir + "bad.txt", "wrong\n");
    struct Case {
        const char* pszFile;
        const char* pszLast;  // the last line of standard error
        const char* pszState;
    } cases[] = {
        {"good.txt", "MQTT：发布了 3 条消息，丢弃 0 条", "已连接"},
        {"bad.txt", "MQTT：发布了 0 条消息，丢弃 3 条", "拒绝连接"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszFile);
        linktest::CChild monitor;
        ASSERT_TRUE(monitor.Start({TAVRIN_EXE, "monitor", "--connect", pyServer.Connect(), "--watch", "U16:5",
                                   "--interval", "20", "--samples", "3", "--publish",
                                   "mqtt://127.0.0.1:" + std::to_string(nPort) + "/p", "--mqtt-user", "plant",
                                   "--mqtt-password-file", m_strDir + c.pszFile}));
        monitor.CloseInput();
        std::string out, err;
        EXPECT_EQ(monitor.Wait(&out, &err), 0) << err;
        const std::vector<std::string> lines = Lines(err);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), c.pszLast) << err;
        EXPECT_NE(err.find(c.pszState), std::string::npos) << err;
    }
    kill(broker, SIGKILL);
    waitpid(broker, nullptr, 0);
}

}  // namespace
