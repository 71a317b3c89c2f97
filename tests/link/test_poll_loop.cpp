// The one event loop over many drives: reads merged across gap words and
// taken apart again for a drive that lacks them, a poll's requests sent
// together and one at a time for a drive that cannot take them so, and
// failures that come back as samples.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "client_test_support.h"
#include "hostile_peer_test_support.h"
#include "link/ModbusServer.h"
#include "link/PollLoop.h"
#include "online/OnlineRegisters.h"

namespace {

// A drive whose gap words are junk, or missing: a read that covers one is
// refused with exception 2, as a drive without those addresses does.
class CHoleBank : public CPlainRegisterBank {
public:
    std::set<uint16_t> holes;
    int Exchange(uint16_t wWriteStart, int nWriteCount, const uint16_t* pWrite, uint16_t wReadStart,
                 int nReadCount, uint16_t* pRead) override
    {
        for (int i = 0; i < nReadCount; ++i) {
            if (holes.count(static_cast<uint16_t>(wReadStart + i)))
                return 2;
        }
        return CPlainRegisterBank::Exchange(wWriteStart, nWriteCount, pWrite, wReadStart, nReadCount, pRead);
    }
};

LinkSettings Loopback(int nPort, int nTimeoutMs)
{
    LinkSettings link;
    link.address.strHost = "127.0.0.1";
    link.address.nPort = nPort;
    link.nTimeoutMs = nTimeoutMs;
    return link;
}

// Polls until every drive brought nEach samples (or 10 s passed).
std::vector<std::vector<PollSample>> PollSamples(CPollLoop& loop, size_t nDrives, size_t nEach)
{
    std::vector<std::vector<PollSample>> samples(nDrives);
    const auto until = LinkClock::now() + std::chrono::seconds(10);
    loop.RunUntil(
        until,
        [&](size_t nDrive, const PollSample& sample) {
            if (samples[nDrive].size() < nEach)
                samples[nDrive].push_back(sample);
            for (const auto& list : samples) {
                if (list.size() < nEach)
                    return true;
            }
            return false;
        },
        nullptr);
    return samples;
}

TEST(PollLoop, AnswersAreCutFromTheStreamWhateverPiecesBringThem)
{
    // Two reads' answers (one word, then two) and an exception, back to back.
    const std::vector<uint8_t> stream = {0, 1, 0, 0, 0, 5, 1, 3,    2, 0, 7,        // 11 bytes
                                         0, 2, 0, 0, 0, 7, 1, 3,    4, 0, 8, 0, 9,  // 13
                                         0, 3, 0, 0, 0, 3, 1, 0x83, 2};             // 9
    struct Case {
        std::vector<uint8_t> bytes;
        size_t nPiece;
        std::vector<size_t> answers;  // the lengths taken out
        bool bMalformed;
    };
    std::vector<uint8_t> badProtocol = stream;
    badProtocol[11 + 2] = 1;
    std::vector<uint8_t> badLength = stream;
    badLength[5] = 1;  // the unit alone, no function
    const Case cases[] = {
        {stream, 1, {11, 13, 9}, false},
        {stream, 5, {11, 13, 9}, false},
        {stream, 64, {11, 13, 9}, false},
        {std::vector<uint8_t>(stream.begin(), stream.end() - 1), 64, {11, 13}, false},  // the last not whole
        {badProtocol, 64, {11}, true},
        {badLength, 3, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nPiece);
        CTcpAnswerStream in;
        std::vector<size_t> answers;
        bool bMalformed = false;
        for (size_t nFed = 0; nFed < c.bytes.size() && !bMalformed;) {
            const size_t n = std::min({c.nPiece, c.bytes.size() - nFed, in.Room()});
            std::copy_n(c.bytes.begin() + static_cast<long>(nFed), n, in.Space());
            in.Added(n);
            nFed += n;
            while (in.GetPending() > 0) {
                const uint8_t* p = nullptr;
                size_t nBytes = 0;
                std::string reason;
                const FrameScan scan = in.Next(&p, &nBytes, &reason);
                if (scan == FRAME_MALFORMED) {
                    bMalformed = true;
                    EXPECT_FALSE(reason.empty());
                }
                if (scan != FRAME_COMPLETE)
                    break;
                answers.push_back(nBytes);
                EXPECT_EQ(p[1], answers.size());  // the transaction: in order
            }
        }
        EXPECT_EQ(answers, c.answers);
        EXPECT_EQ(bMalformed, c.bMalformed);
    }
}

TEST(PollLoop, GapWordsAreReadAcrossButNeverGiveAValue)
{
    // 0x10 and 0x14 and the 32-bit 0x1A: a few words apart, one read at the
    // default gap; 0x40 is far and read alone.
    const std::vector<RegisterView> views = {
        {SCALAR_U16, 0x10}, {SCALAR_U16, 0x14}, {SCALAR_S32, 0x1A}, {SCALAR_U16, 0x40}};
    const std::vector<WordSpan> plan = PlanRegisterReads(views, kLinkMaxReadWords);
    struct Case {
        const char* what;
        bool bHoles;  // the gap words are missing, else junk
        int nMaxGap, nMaxWords;
        size_t nSplit;           // merged reads then read run by run
        int64_t nFirst, nLater;  // requests of the first poll and of each later one
    };
    const Case cases[] = {
        {"junk between", false, 8, 125, 0, 2, 2},
        {"missing between", true, 8, 125, 1, 2 + 3, 4},
        {"never merged", true, 0, 125, 0, 4, 4},
        {"only the near pair merged", false, 3, 125, 0, 3, 3},
        {"the word limit keeps the third apart", false, 8, 8, 0, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CHoleBank bank;
        for (uint16_t w = 0; w < 0x80; ++w) bank.m_aWords[w] = 0xDEAD;
        bank.m_aWords[0x10] = 11;
        bank.m_aWords[0x14] = 22;
        bank.m_aWords[0x1A] = 0x5678;  // low word first
        bank.m_aWords[0x1B] = 0x1234;
        bank.m_aWords[0x40] = 44;
        if (c.bHoles) {
            for (uint16_t w = 0x11; w < 0x1A; ++w) {
                if (w != 0x14)
                    bank.holes.insert(w);
            }
        }
        CModbusServer server;
        ModbusServerSettings serverSettings;
        serverSettings.nPort = 0;
        std::string error;
        ASSERT_TRUE(server.Start(
            serverSettings, bank, [](const std::string&) {}, &error))
            << error;

        CPollLoop loop({Loopback(server.GetPort(), 2000)}, plan, c.nMaxGap, 10, LinkClock::now(),
                       c.nMaxWords);
        const auto samples = PollSamples(loop, 1, 3);
        ASSERT_EQ(samples[0].size(), 3u);
        const CWordLayout layout(plan);
        for (const PollSample& sample : samples[0]) {
            EXPECT_TRUE(sample.bOk) << sample.error.strMessage;
            const uint32_t expected[] = {11, 22, 0x12345678, 44};
            for (size_t i = 0; i < views.size(); ++i) {
                uint32_t nBits = 0;
                ASSERT_TRUE(
                    GetRegisterBits(views[i], WORD_LOW_FIRST, layout, sample.words, sample.spanOk, nBits));
                EXPECT_EQ(nBits, expected[i]) << i;
            }
            for (uint16_t w : sample.words) EXPECT_NE(w, 0xDEAD);
        }
        EXPECT_EQ(loop.GetSplitReadCount(0), c.nSplit);
        EXPECT_EQ(loop.GetRequestCount(0), c.nFirst + 2 * c.nLater);
        EXPECT_TRUE(loop.TakesRequestsTogether(0));
    }
}

TEST(PollLoop, ADriveThatTakesOneRequestAtATimeIsAskedOneAtATime)
{
    // Reads what came in one go and answers its first request only, as a
    // drive with a one-frame receive buffer does.
    hostile::CTcpPeer peer(
        [](int fd) {
            for (int i = 0; i < 200; ++i) {
                pollfd pfd{fd, POLLIN, 0};
                if (::poll(&pfd, 1, 3000) != 1)
                    return;
                uint8_t buf[512];
                const ssize_t n = ::read(fd, buf, sizeof buf);
                if (n < 12)
                    return;
                const std::vector<uint8_t> request(buf, buf + 12);
                const uint16_t wValue = static_cast<uint16_t>(ReadBe16(buf + 8) + 1);
                if (!hostile::WriteAll(fd, hostile::TcpReadAnswer(request, {wValue})))
                    return;
            }
        },
        20);
    CPollLoop loop({Loopback(peer.GetPort(), 300)}, {{0x10, 1}, {0x40, 1}}, 0, 10, LinkClock::now());
    std::vector<PollSample> samples;
    int nGood = 0;
    loop.RunUntil(
        LinkClock::now() + std::chrono::seconds(10),
        [&](size_t, const PollSample& sample) {
            samples.push_back(sample);
            nGood += sample.bOk;
            return nGood < 2;
        },
        nullptr);
    // Until a poll's first read is answered in time and its second never
    // (a loaded machine may answer the first late too), then one at a time.
    ASSERT_FALSE(samples.empty());
    bool bHalf = false;
    for (const PollSample& sample : samples) {
        if (sample.bOk)
            continue;
        EXPECT_EQ(sample.error.nStatus, LINK_TIMEOUT) << sample.error.strMessage;
        bHalf = bHalf || sample.spanOk == std::vector<uint8_t>{1, 0};
    }
    EXPECT_TRUE(bHalf);
    EXPECT_FALSE(samples[0].bOk);
    EXPECT_FALSE(loop.TakesRequestsTogether(0));
    ASSERT_EQ(nGood, 2);
    EXPECT_EQ(samples.back().words, (std::vector<uint16_t>{0x11, 0x41}));
}

TEST(PollLoop, FailuresAreSamplesAndACancelEndsTheRunAtOnce)
{
    // Reads the requests and never answers.
    hostile::CTcpPeer silent(
        [&](int fd) {
            while (!silent.Stopping()) {
                pollfd pfd{fd, POLLIN, 0};
                uint8_t buf[512];
                if (::poll(&pfd, 1, 200) == 1 && ::read(fd, buf, sizeof buf) <= 0)
                    return;
            }
        },
        20);
    const int nRefusing = linktest::FreePort();
    CPollLoop loop({Loopback(nRefusing, 200), Loopback(silent.GetPort(), 200)}, {{0x10, 2}}, 8, 10,
                   LinkClock::now());
    const auto samples = PollSamples(loop, 2, 1);
    ASSERT_EQ(samples[0].size(), 1u);
    ASSERT_EQ(samples[1].size(), 1u);
    EXPECT_EQ(samples[0][0].error.nStatus, LINK_REFUSED) << samples[0][0].error.strMessage;
    EXPECT_NE(samples[0][0].error.strMessage.find("无法连接 tcp://127.0.0.1:"), std::string::npos);
    EXPECT_EQ(samples[1][0].error.nStatus, LINK_TIMEOUT) << samples[1][0].error.strMessage;
    EXPECT_NE(samples[1][0].error.strMessage.find("200 ms 内没有应答"), std::string::npos);
    EXPECT_EQ(samples[1][0].spanOk, (std::vector<uint8_t>{0}));

    CLinkCancel cancel;
    cancel.Cancel();
    int nAfter = 0;
    EXPECT_EQ(loop.RunUntil(
                  LinkClock::now() + std::chrono::seconds(30),
                  [&](size_t, const PollSample&) {
                      ++nAfter;
                      return true;
                  },
                  &cancel),
              CPollLoop::RUN_CANCELLED);
    EXPECT_EQ(nAfter, 0);
}

}  // namespace
