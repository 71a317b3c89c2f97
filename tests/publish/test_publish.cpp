// Publishing into a real mosquitto broker on loopback: the address, the
// JSON of a sample, and a publisher that keeps its messages while the
// broker is away.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "broker_test_support.h"
#include "publish/MqttAddress.h"
#include "publish/MqttPublisher.h"
#include "publish/SampleJson.h"

namespace {

// Follows a message from the broker address to a subscriber. The first tests are plain calls: text
// becomes an MqttAddress, and a sample becomes JSON. The Publishing tests then parse an address
// into MqttSettings, start a CMqttPublisher with it, and compare its queued, sent and dropped
// counts with what a subscriber received. State lines arrive through a callback, so tests that
// collect them guard the list with a mutex. A subscriber has to be ready before the message it
// expects is published, and Finish comes before the final counts are read.
TEST(MqttAddress, ReadsTheFormsAndRefusesTheRest)
{
    struct Case {
        const char* text;
        bool bOk;
        const char* host;
        int nPort;
        const char* prefix;
        bool bTls;
    };
    // Without a port the scheme decides: mqtt gives 1883, mqtts gives 8883. Brackets come off an
    // IPv6 host, and a trailing slash comes off the prefix. Port 0, 70000 and an empty port after
    // the colon are refused, as is a host with a bare extra colon. '#' and '+' are refused because
    // they are MQTT wildcards, which a published topic may not contain.
    const Case cases[] = {
        {"mqtt://127.0.0.1/plant/line1", true, "127.0.0.1", 1883, "plant/line1", false},
        {"mqtt://broker:1884/p/", true, "broker", 1884, "p", false},
        {"mqtts://broker/p", true, "broker", 8883, "p", true},
        {"mqtt://[::1]:2000/x", true, "::1", 2000, "x", false},
        {"mqtt://host", true, "host", 1883, "", false},
        {"tcp://host/p", false, "", 0, "", false},
        {"mqtt:///p", false, "", 0, "", false},
        {"mqtt://host:0/p", false, "", 0, "", false},
        {"mqtt://host:70000/p", false, "", 0, "", false},
        {"mqtt://host:/p", false, "", 0, "", false},
        {"mqtt://host/p/#", false, "", 0, "", false},
        {"mqtt://host/a+b", false, "", 0, "", false},
        {"mqtt://[::1/p", false, "", 0, "", false},
        {"mqtt://us er@host/p", false, "", 0, "", false},
        {"mqtt://127.0.1]:0.1:1883/p", false, "", 0, "", false},
        {"mqtt://a:b:1883/p", false, "", 0, "", false},
        {"mqtt://[::1]x/p", false, "", 0, "", false},
    };
    for (const Case& k : cases) {
        MqttAddress address;
        std::string error;
        EXPECT_EQ(ParseMqttAddress(k.text, &address, &error), k.bOk) << k.text;
        if (k.bOk) {
            EXPECT_EQ(address.strHost, k.host) << k.text;
            EXPECT_EQ(address.nPort, k.nPort) << k.text;
            EXPECT_EQ(address.strPrefix, k.prefix) << k.text;
            EXPECT_EQ(address.bTls, k.bTls) << k.text;
        } else {
            // The output address is not looked at after a refusal, only that the message says
            // which kind of text was wrong.
            EXPECT_NE(error.find("MQTT 代理地址"), std::string::npos) << error;
        }
    }
    EXPECT_EQ(MakeTopicLevel("tcp://10.0.0.7:502"), "tcp:__10.0.0.7:502");
    EXPECT_EQ(MakeTopicLevel("rtu:/dev/ttyUSB0,9600"), "rtu:_dev_ttyUSB0,9600");
    EXPECT_EQ(MakeTopicLevel("a+b#c d"), "a_b_c_d");
    MqttAddress address;
    // Passing no error string is allowed.
    ASSERT_TRUE(ParseMqttAddress("mqtt://h/plant", &address, nullptr));
    EXPECT_EQ(MakeDriveTopic(address, "d1"), "plant/d1");
}

// Values travel as raw 32-bit patterns and the type decides how they print: 0x3DCCCCCD as FP32
// prints as 0.100000001. NaN and infinity were read, so they stay under "values" as null; a value
// that was not read appears only by name under "missing". In the byte test, FF, C0 and 80 each
// become their own U+FFFD (EF BF BD), while the valid sequence E4 BD A0 passes unchanged.
TEST(SampleJson, NumbersStayNumbersAndWhatJsonCannotHoldIsNull)
{
    const std::vector<SampleValue> values = {
        {"U16:MODE", SCALAR_U16, true, 7},
        {"S32:POS", SCALAR_S32, true, static_cast<uint32_t>(-20000)},
        {"FP32:0x0200", SCALAR_FP32, true, 0x3DCCCCCD},
        {"FP32:0x0202", SCALAR_FP32, true, 0x7FC00000},  // NaN
        {"FP32:0x0204", SCALAR_FP32, true, 0xFF800000},  // -inf
        {"U16:\"Q\"\\\x01", SCALAR_U16, false, 0},
    };
    EXPECT_EQ(
        FormatSampleJson("2027-01-03T13:45:12.345Z", 1234, "tcp://10.0.0.7:502", 1, values),
        "{\"time\":\"2027-01-03T13:45:12.345Z\",\"time_ms\":1234,\"drive\":\"tcp://10.0.0.7:502\",\"unit\":1,"
        "\"values\":{\"U16:MODE\":7,\"S32:POS\":-20000,\"FP32:0x0200\":0.100000001,\"FP32:0x0202\":null,"
        "\"FP32:0x0204\":null},\"missing\":[\"U16:\\\"Q\\\"\\\\\\u0001\"]}");
    // Bytes that are no UTF-8 never reach the broker as they are.
    EXPECT_EQ(JsonString("a\xFF\xC0\x80z\xE4\xBD\xA0"),
              "\"a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDz\xE4\xBD\xA0\"");
}

// Gives each test a scratch folder of its own, which the broker and subscriber helpers receive,
// and removes it afterwards.
class Publishing : public ::testing::Test {
protected:
    void SetUp() override { m_strDir = tavrin_test::MakeScratchFolder("publish"); }
    void TearDown() override { tavrin_test::RemoveScratchFolder(m_strDir); }

    // Polls every 10 ms, so 5000 allows 500 tries, and returns as soon as the condition holds. The
    // last check after the loop catches a change during the final sleep; it is also the only check
    // when nMs is below 10.
    static bool WaitFor(const std::function<bool()>& done, int nMs)
    {
        for (int i = 0; i < nMs / 10; ++i) {
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return done();
    }

    std::string m_strDir;
};

TEST_F(Publishing, MessagesReachASubscriberAndSurviveABrokerRestart)
{
    brokertest::CBroker broker(m_strDir);
    ASSERT_TRUE(broker.Start());
    MqttSettings settings;
    ASSERT_TRUE(ParseMqttAddress("mqtt://127.0.0.1:" + std::to_string(broker.GetPort()) + "/plant",
                                 &settings.address, nullptr));
    settings.nQos = 1;
    std::vector<std::string> lines;
    // Declared before the publisher, as is the list, so both are destroyed after it and a late
    // state line still finds them alive.
    std::mutex mutex;
    CMqttPublisher publisher;
    // Set before Start so that the first connection is reported too.
    publisher.SetStateLine([&](const std::string& line) {
        std::lock_guard<std::mutex> lock(mutex);
        lines.push_back(line);
    });
    std::string error;
    ASSERT_TRUE(publisher.Start(settings, &error)) << error;
    ASSERT_TRUE(WaitFor([&] { return publisher.IsConnected(); }, 5000));
    {
        // Publish takes the whole topic: the subscriber sees plant/d1, so the address's prefix is
        // not added a second time.
        brokertest::CSubscriber sub(m_strDir, broker.GetPort(), "plant/#", 3, 10);
        ASSERT_TRUE(sub.Ready());
        publisher.Publish("plant/d1", "{\"n\":1}");
        publisher.Publish("plant/d2", "{\"n\":2}");
        publisher.Publish("plant/d1", "{\"n\":3}");
        EXPECT_EQ(sub.Finish(), "plant/d1 {\"n\":1}\nplant/d2 {\"n\":2}\nplant/d1 {\"n\":3}\n");
    }

    // Away: messages wait, the change is said once.
    broker.Stop();
    // The publisher has to notice the loss first; messages published earlier could still go to the
    // old connection and the queue would not hold exactly five.
    ASSERT_TRUE(WaitFor([&] { return !publisher.IsConnected(); }, 5000));
    for (int i = 0; i < 5; ++i) publisher.Publish("plant/d1", "queued");
    EXPECT_EQ(publisher.GetQueued(), 5u);
    // Read while the five messages wait, so the later check counts just what the queue sent.
    const size_t nSentBefore = publisher.GetSent();

    // Back on the same port: the queue goes out within 2 s of the return.
    ASSERT_TRUE(broker.Start());
    // (Whether the queue goes out before this subscription is a race: it
    // is counted instead.)
    brokertest::CSubscriber sub(m_strDir, broker.GetPort(), "plant/after", 1, 10);
    // This subscription covers only plant/after, so the queued plant/d1 messages cannot appear in
    // its output whenever they go out.
    ASSERT_TRUE(sub.Ready());
    // Being connected is not enough, since the queue may still be draining at that moment.
    ASSERT_TRUE(WaitFor([&] { return publisher.IsConnected() && publisher.GetQueued() == 0; }, 5000));
    EXPECT_EQ(publisher.GetSent(), nSentBefore + 5);
    publisher.Publish("plant/after", "after");
    EXPECT_EQ(sub.Finish(), "plant/after after\n");
    publisher.Finish(1000);
    EXPECT_EQ(publisher.GetDropped(), 0u);
    std::lock_guard<std::mutex> lock(mutex);
    ASSERT_EQ(lines.size(), 3u);
    // The first and third lines can be told apart: the text for a reconnect does not contain the
    // text for a first connect.
    EXPECT_NE(lines[0].find("已连接"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("的连接已断开"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("已重新连接"), std::string::npos) << lines[2];
}

// A run that ends before the broker has answered the first connect:
// Finish waits for that answer and sends, rather than dropping it all.
TEST_F(Publishing, ARunShorterThanTheConnectStillDelivers)
{
    brokertest::CBroker broker(m_strDir);
    ASSERT_TRUE(broker.Start());
    brokertest::CSubscriber sub(m_strDir, broker.GetPort(), "plant/#", 2, 10);
    ASSERT_TRUE(sub.Ready());
    MqttSettings settings;
    ASSERT_TRUE(ParseMqttAddress("mqtt://127.0.0.1:" + std::to_string(broker.GetPort()) + "/plant",
                                 &settings.address, nullptr));
    settings.nQos = 1;
    CMqttPublisher publisher;
    std::string error;
    ASSERT_TRUE(publisher.Start(settings, &error)) << error;
    // Published straight after Start with no wait for a connection, which is the case under test.
    publisher.Publish("plant/d1", "1");
    publisher.Publish("plant/d1", "2");
    publisher.Finish(5000);
    EXPECT_EQ(publisher.GetSent(), 2u);
    EXPECT_EQ(publisher.GetDropped(), 0u);
    EXPECT_EQ(sub.Finish(), "plant/d1 1\nplant/d1 2\n");
}

TEST_F(Publishing, ABrokerThatNeverComesKeepsTheNewestAndCountsTheRest)
{
    MqttSettings settings;
    // A free port with no broker started on it, so connecting fails.
    ASSERT_TRUE(ParseMqttAddress("mqtt://127.0.0.1:" + std::to_string(brokertest::FreePort()) + "/p",
                                 &settings.address, nullptr));
    std::vector<std::string> lines;
    std::mutex mutex;
    CMqttPublisher publisher;
    publisher.SetStateLine([&](const std::string& line) {
        std::lock_guard<std::mutex> lock(mutex);
        lines.push_back(line);
    });
    ASSERT_TRUE(publisher.Start(settings, nullptr));
    // Five more than the queue holds: it stays at its limit and the overflow is counted as
    // dropped.
    for (size_t i = 0; i < CMqttPublisher::kMaxQueued + 5; ++i) publisher.Publish("p/d", std::to_string(i));
    EXPECT_EQ(publisher.GetQueued(), CMqttPublisher::kMaxQueued);
    EXPECT_EQ(publisher.GetDropped(), 5u);
    // With no time to wait, what is still queued is given up and added to the five, so the dropped
    // count equals everything published.
    publisher.Finish(0);
    EXPECT_EQ(publisher.GetDropped(), CMqttPublisher::kMaxQueued + 5);
    std::lock_guard<std::mutex> lock(mutex);
    // Stops the test before lines[0] is read from an empty list.
    ASSERT_GE(lines.size(), 1u);
    EXPECT_NE(lines[0].find("无法连接"), std::string::npos) << lines[0];
    // Retries that fail again are no new state.
    EXPECT_EQ(lines.size(), 1u);
}

}  // namespace
