// The poller and the connection probe against real peers on loopback:
// stopping never waits for the drive, a write's outcome and its read-back,
// the drive's state through silence, a refused or a taken connection.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "client_test_support.h"
#include "link/LinkPoller.h"
#include "silent_peer_test_support.h"

namespace {

using linktest::CPyServer;
using linktest::CSilentPeer;

LinkSettings Local(int nPort, int nTimeoutMs)
{
    LinkSettings settings;
    settings.address.strHost = "127.0.0.1";
    settings.address.nPort = nPort;
    settings.nTimeoutMs = nTimeoutMs;
    return settings;
}

// Bounded waits, generous for a loaded machine.
template <class Pred>
bool Within(Pred pred, int nMs = 10000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMs);
    while (!pred() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return pred();
}

std::vector<WriteResult> TakeWrites(CLinkPoller& poller, size_t nWant)
{
    std::vector<WriteResult> writes;
    std::vector<PollSample> samples;
    Within([&] {
        poller.Take(samples, writes, 20);
        return writes.size() >= nWant;
    });
    return writes;
}

// A request in flight to a drive that never answers: Stop returns and
// the request's socket is closed, though its timeout is a minute; the
// write being sent and the one queued behind it are both answered.
TEST(LinkPoller, StopAbandonsTheRequestInFlightAndAnswersEveryWrite)
{
    CSilentPeer peer;
    ASSERT_GT(peer.GetPort(), 0);
    CLinkPoller poller;
    // One poll a minute: the first request is the write.
    poller.Start(Local(peer.GetPort(), 60000), PlanReads({5}, 125), 60000,
                 LinkClock::now() + std::chrono::seconds(60));
    const int nSent = poller.QueueWrite(5, {1});
    ASSERT_TRUE(Within([&] { return peer.HasRequest(); }));
    const int nQueued = poller.QueueWrite(6, {2});
    poller.Stop();
    EXPECT_FALSE(poller.IsRunning());
    EXPECT_TRUE(Within([&] { return peer.SawClose(); }, 5000));

    const std::vector<WriteResult> writes = TakeWrites(poller, 2);
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].nId, nSent);
    EXPECT_FALSE(writes[0].bOk);
    EXPECT_NE(writes[0].error.strMessage.find("可能已收到"), std::string::npos) << writes[0].error.strMessage;
    EXPECT_EQ(writes[1].nId, nQueued);
    EXPECT_FALSE(writes[1].bOk);
    EXPECT_EQ(writes[1].error.strMessage, "连接已关闭，未写入");
    // Nothing of the abandoned run arrives later.
    std::this_thread::yield();
    std::vector<PollSample> samples;
    std::vector<WriteResult> later;
    EXPECT_FALSE(poller.Take(samples, later, 50));
}

TEST(LinkPoller, AWriteIsReadBackAndARefusalCarriesTheDrivesAnswer)
{
    CPyServer server;
    // Writes to 7 do not stick; there is nothing from 0x100 on.
    ASSERT_GT(server.Start({"--size", "0x100", "--stuck", "7"}), 0);
    CLinkPoller poller;
    poller.Start(Local(server.GetPort(), 2000), PlanReads({5}, 125), 20, LinkClock::now());
    struct Case {
        uint16_t wStart;
        std::vector<uint16_t> words;
        bool bOk;
        std::vector<uint16_t> readBack;
    };
    const Case cases[] = {
        {5, {0x1234}, true, {0x1234}},
        {5, {1, 2}, true, {1, 2}},
        {7, {9}, true, {0}},
        {0x100, {3}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wStart);
        const int nId = poller.QueueWrite(c.wStart, c.words);
        const std::vector<WriteResult> writes = TakeWrites(poller, 1);
        ASSERT_EQ(writes.size(), 1u);
        EXPECT_EQ(writes[0].nId, nId);
        EXPECT_EQ(writes[0].bOk, c.bOk) << writes[0].error.strMessage;
        if (c.bOk) {
            EXPECT_TRUE(writes[0].bReadBack) << writes[0].readError.strMessage;
            EXPECT_EQ(writes[0].readBack, c.readBack);
        } else {
            EXPECT_EQ(writes[0].error.nStatus, LINK_EXCEPTION);
            EXPECT_EQ(writes[0].error.nException, 2);
        }
    }
    poller.Stop();
}

// 无应答 from the first timeout, through the reconnections that follow,
// until the next answer; only polls answered whole are counted as such.
TEST(LinkPoller, TheDrivesStateFollowsItsAnswers)
{
    CPyServer server;
    ASSERT_GT(server.Start(), 0);
    CLinkPoller poller;
    // Two requests a poll.
    poller.Start(Local(server.GetPort(), 100), PlanReads({5, 0x200}, 125), 20, LinkClock::now());
    ASSERT_TRUE(Within([&] { return poller.GetStats().nAnsweredPolls >= 3; }));
    EXPECT_EQ(poller.GetStats().nState, POLL_ANSWERING);
    const LinkStats answering = poller.GetStats();
    EXPECT_GE(answering.nAnswers, 2 * answering.nAnsweredPolls);

    ASSERT_TRUE(server.Command("mute"));
    ASSERT_TRUE(Within([&] { return poller.GetStats().nTimeouts >= 1; }));
    bool bAlwaysSilent = true;
    ASSERT_TRUE(Within([&] {
        const LinkStats stats = poller.GetStats();
        bAlwaysSilent = bAlwaysSilent && stats.nState == POLL_SILENT;
        return stats.nTimeouts >= 4;
    }));
    EXPECT_TRUE(bAlwaysSilent);
    const int64_t nPolls = poller.GetStats().nAnsweredPolls;
    EXPECT_EQ(poller.GetStats().lastError.nStatus, LINK_TIMEOUT);

    ASSERT_TRUE(server.Command("unmute"));
    ASSERT_TRUE(Within([&] { return poller.GetStats().nState == POLL_ANSWERING; }));
    ASSERT_TRUE(Within([&] { return poller.GetStats().nAnsweredPolls > nPolls; }));

    // Gone: down, and trying again.
    server.Kill();
    ASSERT_TRUE(Within([&] { return poller.GetStats().nState == POLL_DOWN; }));
    poller.Stop();
}

TEST(LinkProbe, SaysWhetherAConnectionCanBeHad)
{
    CSilentPeer peer;
    const int nRefused = linktest::FreePort();
    struct Case {
        int nPort;
        bool bConnected;
    };
    for (const Case& c : {Case{peer.GetPort(), true}, Case{nRefused, false}}) {
        SCOPED_TRACE(c.nPort);
        CLinkProbe probe;
        EXPECT_FALSE(probe.IsDone(nullptr, nullptr));
        probe.Start(Local(c.nPort, 2000));
        bool bConnected = !c.bConnected;
        LinkError error;
        ASSERT_TRUE(Within([&] { return probe.IsDone(&bConnected, &error); }));
        EXPECT_EQ(bConnected, c.bConnected) << error.strMessage;
        if (!c.bConnected) {
            EXPECT_EQ(error.nStatus, LINK_REFUSED);
            EXPECT_NE(error.strMessage.find("127.0.0.1:" + std::to_string(nRefused)), std::string::npos);
        }
    }
}

}  // namespace
