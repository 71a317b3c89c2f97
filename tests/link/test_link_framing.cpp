// The client's reads against a loopback peer that answers with bytes the
// test chooses: every way an answer can be wrong is refused, and nothing
// waits past the timeout.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "link/ModbusClient.h"

namespace {

// How the peer answers one read request.
enum Reply {
    REPLY_EXACT,        // the right answer
    REPLY_TRICKLE,      // the right answer a byte at a time
    REPLY_TID,          // another transaction's
    REPLY_PROTOCOL,     // protocol id not 0
    REPLY_UNIT,         // another unit's
    REPLY_FUNCTION,     // function 4's
    REPLY_BYTE_COUNT,   // one word short, consistently framed
    REPLY_LONG_FRAME,   // a length field past any answer
    REPLY_SHORT_FRAME,  // a length field below any answer
    REPLY_TRAILING,     // an exception with bytes after it
    REPLY_EXCEPTION,    // exception 2
    REPLY_ODD_CODE,     // an exception code nobody defines
    REPLY_CLOSE,        // the connection closed instead
    REPLY_SILENT,       // nothing
};

class CPeer {
public:
    explicit CPeer(Reply reply) : m_reply(reply)
    {
        m_nListen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_nListen, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
        listen(m_nListen, 1);
        socklen_t n = sizeof(addr);
        getsockname(m_nListen, reinterpret_cast<sockaddr*>(&addr), &n);
        m_nPort = ntohs(addr.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~CPeer()
    {
        shutdown(m_nListen, SHUT_RDWR);
        close(m_nListen);
        m_thread.join();
    }
    int GetPort() const { return m_nPort; }

private:
    void Serve()
    {
        pollfd pfd{m_nListen, POLLIN, 0};
        if (poll(&pfd, 1, 5000) != 1)
            return;
        const int fd = accept(m_nListen, nullptr, nullptr);
        if (fd < 0)
            return;
        uint8_t req[12];
        size_t nHave = 0;
        while (nHave < sizeof(req)) {
            pollfd rfd{fd, POLLIN, 0};
            if (poll(&rfd, 1, 5000) != 1)
                break;
            const ssize_t n = recv(fd, req + nHave, sizeof(req) - nHave, 0);
            if (n <= 0)
                break;
            nHave += static_cast<size_t>(n);
        }
        if (nHave == sizeof(req) && m_reply != REPLY_CLOSE) {
            const std::vector<uint8_t> answer = Answer(req);
            if (m_reply == REPLY_TRICKLE) {
                for (uint8_t b : answer) {
                    send(fd, &b, 1, MSG_NOSIGNAL);
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
            } else {
                send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
            }
        }
        if (m_reply != REPLY_CLOSE) {
            // Stays open until the client goes, so that only the bytes decide.
            pollfd rfd{fd, POLLIN, 0};
            poll(&rfd, 1, 3000);
        }
        close(fd);
    }

    std::vector<uint8_t> Answer(const uint8_t* req) const
    {
        const int nCount = (req[10] << 8) | req[11];
        std::vector<uint8_t> a(req, req + 8);  // transaction, protocol, length, unit, function
        auto frame = [&a] {
            const size_t n = a.size() - 6;
            a[4] = static_cast<uint8_t>(n >> 8);
            a[5] = static_cast<uint8_t>(n);
        };
        switch (m_reply) {
        case REPLY_EXCEPTION:
        case REPLY_ODD_CODE:
        case REPLY_TRAILING:
            a[7] = 0x83;
            a.push_back(m_reply == REPLY_ODD_CODE ? 99 : 2);
            frame();
            if (m_reply == REPLY_TRAILING)
                a.insert(a.end(), {0, 3, 2, 0, 7});
            return a;
        case REPLY_SILENT: return {};
        default: break;
        }
        const int nWords = m_reply == REPLY_BYTE_COUNT ? nCount - 1 : nCount;
        a.push_back(static_cast<uint8_t>(2 * nWords));
        for (int i = 0; i < nWords; ++i) a.insert(a.end(), {0x12, static_cast<uint8_t>(i)});
        frame();
        switch (m_reply) {
        case REPLY_TID: a[1] ^= 1; break;
        case REPLY_PROTOCOL: a[3] = 1; break;
        case REPLY_UNIT: a[6] ^= 1; break;
        case REPLY_FUNCTION: a[7] = 4; break;
        case REPLY_LONG_FRAME: a[4] = 0x10; break;
        case REPLY_SHORT_FRAME: a[4] = 0, a[5] = 2; break;
        default: break;
        }
        return a;
    }

    Reply m_reply;
    int m_nListen = -1;
    int m_nPort = 0;
    std::thread m_thread;
};

TEST(ModbusClientFraming, EveryWrongAnswerIsRefusedAndNoneWaitsPastTheTimeout)
{
    struct Row {
        Reply reply;
        LinkStatus status;
        int nException;
    };
    const Row rows[] = {
        {REPLY_EXACT, LINK_OK, 0},
        {REPLY_TRICKLE, LINK_OK, 0},
        {REPLY_TID, LINK_BAD_ANSWER, 0},
        {REPLY_PROTOCOL, LINK_BAD_ANSWER, 0},
        {REPLY_UNIT, LINK_BAD_ANSWER, 0},
        {REPLY_FUNCTION, LINK_BAD_ANSWER, 0},
        {REPLY_BYTE_COUNT, LINK_BAD_ANSWER, 0},
        {REPLY_LONG_FRAME, LINK_BAD_ANSWER, 0},
        {REPLY_SHORT_FRAME, LINK_BAD_ANSWER, 0},
        {REPLY_TRAILING, LINK_BAD_ANSWER, 0},
        {REPLY_EXCEPTION, LINK_EXCEPTION, 2},
        {REPLY_ODD_CODE, LINK_BAD_ANSWER, 0},
        {REPLY_CLOSE, LINK_LOST, 0},
        {REPLY_SILENT, LINK_TIMEOUT, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.reply));
        CPeer peer(row.reply);
        LinkSettings settings;
        settings.address.strHost = "127.0.0.1";
        settings.address.nPort = peer.GetPort();
        settings.nTimeoutMs = 300;
        settings.nUnit = 7;
        CModbusClient client;
        LinkError error;
        ASSERT_TRUE(client.Connect(settings, error)) << error.strMessage;
        uint16_t words[5] = {};
        const auto from = std::chrono::steady_clock::now();
        const bool bOk = client.ReadWords(0x0100, 5, words, error);
        const auto spent = std::chrono::steady_clock::now() - from;
        EXPECT_EQ(bOk, row.status == LINK_OK);
        EXPECT_EQ(error.nStatus, row.status) << error.strMessage;
        EXPECT_EQ(error.nException, row.nException);
        if (bOk) {
            for (int i = 0; i < 5; ++i) EXPECT_EQ(words[i], 0x1200 + i);
        } else {
            EXPECT_FALSE(error.strMessage.empty());
        }
        // Only a wrong answer or a broken link closes the connection.
        EXPECT_EQ(client.IsConnected(), bOk || row.status == LINK_EXCEPTION);
        // A generous bound: the point is that nothing waits for ever.
        EXPECT_LT(spent, std::chrono::seconds(3));
    }
}

}  // namespace
