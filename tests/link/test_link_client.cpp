// The client and the poller against a pymodbus server on loopback.

#include <gtest/gtest.h>

#include <thread>

#include "client_test_support.h"
#include "link/LinkPoller.h"
#include "link/ModbusClient.h"
#include "online/OnlineRegisters.h"
#include "registers/RegisterValue.h"

namespace {

using linktest::CPyServer;

// Drives CModbusClient directly and then through CLinkPoller, with a CPyServer started by the test
// and settings from Local, whose short timeouts keep the failure cases quick. Client calls return
// a bool and describe a failure in LinkError; the poller is started with a read plan and hands
// over samples and write results through Take until Stop. The mute, unmute and Kill controls of
// the server bring about timeouts and lost connections in the middle of a test.
LinkSettings Local(int nPort, int nTimeoutMs = 500)
{
    LinkSettings settings;
    settings.address.strHost = "127.0.0.1";
    settings.address.nPort = nPort;
    settings.nTimeoutMs = nTimeoutMs;
    return settings;
}

TEST(ModbusClient, ReadsAndWritesInBothWordOrders)
{
    CPyServer server;
    ASSERT_GT(server.Start({"--set", "0x10=0x1234"}), 0);
    CModbusClient client;
    LinkError error;
    ASSERT_TRUE(client.Connect(Local(server.GetPort()), error)) << error.strMessage;

    uint16_t word = 0;
    ASSERT_TRUE(client.ReadWords(0x10, 1, &word, error)) << error.strMessage;
    EXPECT_EQ(word, 0x1234);

    struct Case {
        RegisterView view;
        bool bHighFirst;
        const char* value;
        uint16_t first, second;  // the words at the address and the next
    };
    // As a 32-bit value -65536 is 0xFFFF0000, so low-first puts 0x0000 at 0x30 and 0xFFFF at 0x31,
    // and high-first the reverse. The order of the first two cases matters: the 16-bit write to
    // 0x20 expects its neighbour 0x21 to be 0 still, and the next case then fills 0x21.
    const Case cases[] = {
        {{SCALAR_S16, 0x20}, false, "-2", 0xFFFE, 0},
        {{SCALAR_U16, 0x21}, false, "65535", 0xFFFF, 0},
        {{SCALAR_S32, 0x30}, false, "-65536", 0x0000, 0xFFFF},
        {{SCALAR_S32, 0x32}, true, "-65536", 0xFFFF, 0x0000},
        {{SCALAR_U32, 0x34}, true, "305419896", 0x1234, 0x5678},
        {{SCALAR_FP32, 0x36}, false, "1.5", 0x0000, 0x3FC0},
        {{SCALAR_FP32, 0x38}, true, "-0.25", 0xBE80, 0x0000},
    };
    for (const Case& c : cases) {
        uint32_t nBits = 0;
        ASSERT_TRUE(ParseRegisterValue(c.view.type, c.value, &nBits));
        ASSERT_TRUE(
            WriteRegister(client, c.view, nBits, c.bHighFirst ? WORD_HIGH_FIRST : WORD_LOW_FIRST, error))
            << error.strMessage;
        // Two raw words are read even for 16-bit types, which shows both the order in the
        // registers and that a 16-bit write did not spill into the next one. ReadRegisters
        // afterwards has to rebuild the same value from them.
        uint16_t words[2] = {};
        ASSERT_TRUE(client.ReadWords(c.view.wAddress, 2, words, error));
        EXPECT_EQ(words[0], c.first) << c.value;
        EXPECT_EQ(words[1], c.second) << c.value;
        OnlineOptions options;
        options.wordOrder = c.bHighFirst ? WORD_HIGH_FIRST : WORD_LOW_FIRST;
        std::vector<uint32_t> back;
        ASSERT_TRUE(ReadRegisters(client, {c.view}, options, back, error));
        EXPECT_EQ(FormatRegisterBits(c.view.type, back[0]), c.value);
    }
}

TEST(ModbusClient, ManyWordsInFewRequests)
{
    CPyServer server;
    ASSERT_GT(server.Start(), 0);
    CModbusClient client;
    LinkError error;
    ASSERT_TRUE(client.Connect(Local(server.GetPort()), error));
    std::vector<uint16_t> words(200);
    // The values 1, 4, 7 and so on up to 598 are all different, so a word that lands at the wrong
    // index is caught.
    for (size_t i = 0; i < words.size(); ++i) words[i] = static_cast<uint16_t>(i * 3 + 1);
    // Written in two halves because one Modbus write request carries at most 123 registers; 0x164
    // is 0x100 plus 100.
    ASSERT_TRUE(client.WriteWords(0x100, words.data(), 100, error));
    ASSERT_TRUE(client.WriteWords(0x164, words.data() + 100, 100, error));
    std::vector<RegisterView> views;
    for (int i = 0; i < 200; ++i) views.push_back({SCALAR_U16, static_cast<uint16_t>(0x100 + i)});
    // 125 registers is the protocol's limit for one read, so 200 words need at least 2 requests,
    // and with a limit of 7 at least 29. The joins between requests must not show in the result.
    for (int nMax : {125, 7}) {
        OnlineOptions options;
        options.nMaxWords = nMax;
        std::vector<uint32_t> back;
        ASSERT_TRUE(ReadRegisters(client, views, options, back, error)) << error.strMessage;
        for (size_t i = 0; i < words.size(); ++i) ASSERT_EQ(back[i], words[i]) << i;
    }
}

TEST(ModbusClient, FailuresSayWhatWentWrong)
{
    CPyServer server;
    ASSERT_GT(server.Start({"--size", "0x100"}), 0);
    CModbusClient client;
    LinkError error;
    ASSERT_TRUE(client.Connect(Local(server.GetPort()), error));
    uint16_t words[4];
    // Four words from 0xFE reach 0x101, beyond the size of 0x100 given to the server. Modbus
    // exception 2 stands for an illegal data address.
    EXPECT_FALSE(client.ReadWords(0xFE, 4, words, error));
    EXPECT_EQ(error.nStatus, LINK_EXCEPTION);
    EXPECT_EQ(error.nException, 2);
    EXPECT_NE(error.strMessage.find("非法数据地址"), std::string::npos) << error.strMessage;
    // An exception leaves the connection usable.
    EXPECT_TRUE(client.ReadWords(0, 4, words, error)) << error.strMessage;

    // One client serves both failed connects, so a refused TCP connection must not keep it from
    // trying a serial device next.
    CModbusClient nobody;
    EXPECT_FALSE(nobody.Connect(Local(linktest::FreePort()), error));
    EXPECT_EQ(error.nStatus, LINK_REFUSED);
    EXPECT_NE(error.strMessage.find("连接被拒绝"), std::string::npos) << error.strMessage;

    LinkSettings serial;
    serial.address.bSerial = true;
    serial.address.strDevice = "/nonexistent/ttyUSB9";
    EXPECT_FALSE(nobody.Connect(serial, error));
    EXPECT_EQ(error.nStatus, LINK_OPEN_FAILED);
    EXPECT_NE(error.strMessage.find("无法打开串口"), std::string::npos) << error.strMessage;
}

TEST(ModbusClient, SilentServerTimesOutAndALateAnswerIsNotTakenForTheNext)
{
    CPyServer server;
    // Different values in the two registers, so that a late answer for register 1 would show as 11
    // where 22 is expected.
    ASSERT_GT(server.Start({"--set", "1=11", "--set", "2=22"}), 0);
    CModbusClient client;
    LinkError error;
    ASSERT_TRUE(client.Connect(Local(server.GetPort(), 200), error));
    ASSERT_TRUE(server.Command("mute"));
    uint16_t word = 0;
    EXPECT_FALSE(client.ReadWords(1, 1, &word, error));
    EXPECT_EQ(error.nStatus, LINK_TIMEOUT);
    EXPECT_NE(error.strMessage.find("没有应答"), std::string::npos) << error.strMessage;
    // A timeout ends the connection, so the client has to Connect again before its next read.
    EXPECT_FALSE(client.IsConnected());
    ASSERT_TRUE(server.Command("unmute"));
    ASSERT_TRUE(client.Connect(Local(server.GetPort(), 200), error)) << error.strMessage;
    ASSERT_TRUE(client.ReadWords(2, 1, &word, error)) << error.strMessage;
    EXPECT_EQ(word, 22);
}

// Takes samples until one matches or nMs pass.
template <class Pred>
bool TakeUntil(CLinkPoller& poller, Pred pred, int nMs, std::vector<PollSample>* pSeen = nullptr)
{
    // The deadline is checked between calls to Take, so the wait can run past nMs by about one
    // call.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMs);
    while (std::chrono::steady_clock::now() < end) {
        std::vector<PollSample> samples;
        std::vector<WriteResult> writes;
        // Write results are dropped here; a test that waits for one needs a loop of its own.
        poller.Take(samples, writes, 50);
        for (const PollSample& sample : samples) {
            if (pSeen)
                pSeen->push_back(sample);
            // Returns at the first match, which is already in pSeen; later samples of the same
            // batch are lost to the caller.
            if (pred(sample))
                return true;
        }
    }
    return false;
}

TEST(LinkPoller, ReconnectsAfterTheServerWasKilledAndStartedAgain)
{
    auto pServer = std::make_unique<CPyServer>();
    const int nPort = pServer->Start({"--set", "5=55"});
    ASSERT_GT(nPort, 0);
    CLinkPoller poller;
    poller.Start(Local(nPort, 200), PlanReads({5}, 125), 20, LinkClock::now());
    ASSERT_TRUE(TakeUntil(
        poller, [](const PollSample& s) { return s.bOk && s.words[0] == 55; }, 5000));

    pServer->Kill();
    // Keeps hold of the port number between the two servers. It is released once the second server
    // has started on that port, which the poller needs because its settings are not changed.
    linktest::CPortHold hold(nPort);
    // A failure polled before the kill (a slow answer on a loaded machine)
    // may come first: the poller is seen without its connection once it
    // has noticed.
    ASSERT_TRUE(TakeUntil(
        poller, [&](const PollSample& s) { return !s.bOk && !poller.GetStats().bConnected; }, 20000));

    pServer = std::make_unique<CPyServer>();
    // The register now holds 56 instead of 55, so a matching sample can come from the new server
    // alone.
    ASSERT_EQ(pServer->Start({"--port", std::to_string(nPort), "--set", "5=56"}), nPort);
    hold.Release();
    std::vector<PollSample> seen;
    ASSERT_TRUE(TakeUntil(
        poller, [](const PollSample& s) { return s.bOk && s.words[0] == 56; }, 20000, &seen));
    EXPECT_TRUE(poller.GetStats().bConnected);
    // Slots only go forward; each is reported once.
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i].nTick, seen[i - 1].nTick);
    poller.Stop();
}

TEST(LinkPoller, TimeoutsAreSamplesWithoutValuesThenPollingGoesOn)
{
    CPyServer server;
    ASSERT_GT(server.Start({"--set", "3=33"}), 0);
    CLinkPoller poller;
    poller.Start(Local(server.GetPort(), 100), PlanReads({3}, 125), 20, LinkClock::now());
    ASSERT_TRUE(TakeUntil(
        poller, [](const PollSample& s) { return s.bOk; }, 5000));
    ASSERT_TRUE(server.Command("mute"));
    // A timed-out sample still arrives, but with spanOk[0] false, so its words are not to be used.
    ASSERT_TRUE(TakeUntil(
        poller, [](const PollSample& s) { return !s.bOk && s.error.nStatus == LINK_TIMEOUT && !s.spanOk[0]; },
        5000));
    EXPECT_GT(poller.GetStats().nTimeouts, 0);
    ASSERT_TRUE(server.Command("unmute"));
    ASSERT_TRUE(TakeUntil(
        poller, [](const PollSample& s) { return s.bOk && s.words[0] == 33; }, 5000));

    // A write goes out between polls; the next polls see it.
    const int nId = poller.QueueWrite(3, {44});
    bool bWritten = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!bWritten && std::chrono::steady_clock::now() < end) {
        std::vector<PollSample> samples;
        std::vector<WriteResult> writes;
        poller.Take(samples, writes, 50);
        // Stays true once the matching result was seen, whatever follows in the batch. Samples
        // taken in this loop are discarded, which does no harm as polling goes on and the check
        // for 44 waits for a later one.
        for (const WriteResult& write : writes) bWritten = bWritten || (write.nId == nId && write.bOk);
    }
    EXPECT_TRUE(bWritten);
    EXPECT_TRUE(TakeUntil(
        poller, [](const PollSample& s) { return s.bOk && s.words[0] == 44; }, 5000));
    poller.Stop();
    EXPECT_FALSE(poller.IsRunning());
}

}  // namespace
