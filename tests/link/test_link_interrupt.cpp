// read, write and monitor against peers that stall or trickle: Ctrl+C ends
// each at once, and --timeout bounds a whole request.

#include <gtest/gtest.h>

#include "client_test_support.h"
#include "hostile_peer_test_support.h"

namespace {

using hostile::CTcpPeer;
using hostile::ReadFor;

// An empty part is found in any text, so such a call asks nothing of it.
bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(LinkInterrupt, CtrlCEndsACommandWhateverThePeerDoes)
{
    struct Case {
        std::vector<std::string> args;
        int nExit;
        const char* pErr;
    };
    const Case cases[] = {
        {{"read", "U16:0x0010"}, 1, "已中断"},
        {{"write", "U16:0x0010=5"}, 1, "已中断"},
        {{"monitor", "--watch", "U16:0x0010"}, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        // Set by the peer's handler while the loop below watches it, hence atomic.
        std::atomic<bool> bAsked{false};
        CTcpPeer peer([&](int fd) {
            if (!ReadFor(fd, 12, 5000).empty())
                bAsked = true;
            // Holding the connection open for longer than the 5000 ms given to the child keeps a
            // closed connection from ending the command in place of the signal.
            ReadFor(fd, 1, 8000);  // never answers
        });
        std::vector<std::string> args{TAVRIN_EXE};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.insert(args.end(), {"--connect", peer.Connect(), "--timeout", "60000"});
        linktest::CChild child;
        ASSERT_TRUE(child.Start(args));
        child.CloseInput();
        // Gives the request up to 500 * 10 ms = 5 s to arrive, so the signal meets a command
        // already waiting for its answer.
        for (int i = 0; i < 500 && !bAsked; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(bAsked);
        child.Signal(SIGINT);
        std::string out, err;
        // Well within the request's minute; -1 would mean it had to be killed.
        EXPECT_EQ(child.Wait(&out, &err, 5000), c.nExit) << err;
        EXPECT_TRUE(Has(err, c.pErr)) << err;
    }
}

TEST(LinkInterrupt, TheTimeoutBoundsTheWholeAnswerOfARead)
{
    std::atomic<int> nSent{0};
    CTcpPeer peer([&](int fd) {
        const std::vector<uint8_t> request = ReadFor(fd, 12, 5000);
        if (request.size() != 12)
            return;
        // 125 words make 259 bytes (9 of header, 250 of data), about 5 s at 20 ms each. No single
        // gap comes near the 200 ms timeout, so a limit restarted by each byte would let the whole
        // answer through.
        for (uint8_t b : hostile::TcpReadAnswer(request, std::vector<uint16_t>(125, 1))) {
            if (::send(fd, &b, 1, MSG_NOSIGNAL) != 1)
                return;
            ++nSent;
            // The client has nothing more to send, so a readable socket means it closed; otherwise
            // the poll is just the 20 ms pause.
            pollfd pfd{fd, POLLIN, 0};
            if (::poll(&pfd, 1, 20) != 0)
                return;  // the client went
        }
    });
    std::vector<std::string> args{TAVRIN_EXE, "read", "--connect", peer.Connect(), "--timeout", "200"};
    for (int i = 0; i < 125; ++i) args.push_back("U16:" + std::to_string(i));
    linktest::CChild child;
    ASSERT_TRUE(child.Start(args));
    child.CloseInput();
    std::string out, err;
    EXPECT_EQ(child.Wait(&out, &err, 10000), 1);
    EXPECT_TRUE(Has(err, "应答不完整")) << err;
    EXPECT_EQ(out, "");
    // 200 ms allow about 10 bytes; 100 would take some 2 s.
    EXPECT_LT(nSent.load(), 100);
}

}  // namespace
