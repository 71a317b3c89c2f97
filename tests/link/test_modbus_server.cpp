// The Modbus TCP server as its clients see it on loopback, with raw
// sockets: whole requests answered before a close, idle and stalled
// connections, full slots, and the log of a connection flood.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "link/ModbusRequest.h"
#include "link/ModbusServer.h"
#include "link_test_support.h"
#include "model/SystemErrorText.h"

namespace {

std::string Be16(int w) { return {static_cast<char>(w >> 8 & 0xFF), static_cast<char>(w & 0xFF)}; }

std::string ReadRequest(int nTransaction, int nAddress, int nCount)
{
    return Be16(nTransaction) + Be16(0) + Be16(6) + "\x01\x03" + Be16(nAddress) + Be16(nCount);
}

std::string WriteRequest(int nTransaction, int nAddress, int nValue)
{
    return Be16(nTransaction) + Be16(0) + Be16(6) + "\x01\x06" + Be16(nAddress) + Be16(nValue);
}

// A socket on loopback that closes itself.
class CSocket {
public:
    // bConnect false: the descriptor only, connected later by Connect().
    explicit CSocket(int nPort, bool bConnect = true) : m_nPort(nPort)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (bConnect)
            Connect();
    }
    bool Connect()
    {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(m_nPort));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (m_fd >= 0 && ::connect(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
        const int one = 1;
        if (m_fd >= 0)
            ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        return m_fd >= 0;
    }
    ~CSocket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    CSocket(const CSocket&) = delete;
    CSocket& operator=(const CSocket&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    bool Send(const std::string& bytes)
    {
        for (size_t nSent = 0; nSent < bytes.size();) {
            const ssize_t n = ::send(m_fd, bytes.data() + nSent, bytes.size() - nSent, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            nSent += static_cast<size_t>(n);
        }
        return true;
    }
    void ShutWrite() { ::shutdown(m_fd, SHUT_WR); }
    // Up to nBytes, or less when the server closes or dSeconds pass; *pClosed
    // tells whether it closed.
    std::string Receive(size_t nBytes, double dSeconds, bool* pClosed = nullptr)
    {
        std::string bytes;
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(dSeconds);
        if (pClosed)
            *pClosed = false;
        while (bytes.size() < nBytes) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            pollfd pfd{m_fd, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&pfd, 1, static_cast<int>(left.count())) <= 0)
                break;
            char buf[4096];
            const ssize_t n = ::recv(m_fd, buf, std::min(sizeof buf, nBytes - bytes.size()), 0);
            if (n <= 0) {
                if (pClosed)
                    *pClosed = true;
                break;
            }
            bytes.append(buf, static_cast<size_t>(n));
        }
        return bytes;
    }
    // Whether the server closes it within dSeconds (bytes it sends are dropped).
    bool ClosedWithin(double dSeconds)
    {
        bool bClosed = false;
        Receive(1 << 20, dSeconds, &bClosed);
        return bClosed;
    }

private:
    int m_nPort = 0;
    int m_fd = -1;
};

// Takes every descriptor the process may still open (under a lowered
// limit, so that there are few), and gives them and the limit back.
class CDescriptorHoard {
public:
    explicit CDescriptorHoard(rlim_t nLimit)
    {
        m_bLimited = ::getrlimit(RLIMIT_NOFILE, &m_saved) == 0;
        if (m_bLimited) {
            rlimit lower = m_saved;
            lower.rlim_cur = std::min(m_saved.rlim_cur, nLimit);
            m_bLimited = ::setrlimit(RLIMIT_NOFILE, &lower) == 0;
        }
        for (rlim_t i = 0; m_bLimited && i < nLimit; ++i) {
            const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            if (fd < 0) {
                m_bFull = errno == EMFILE;
                break;
            }
            m_fds.push_back(fd);
        }
    }
    ~CDescriptorHoard() { Release(); }
    CDescriptorHoard(const CDescriptorHoard&) = delete;
    CDescriptorHoard& operator=(const CDescriptorHoard&) = delete;

    bool IsFull() const { return m_bFull; }
    void Release()
    {
        for (int fd : m_fds) ::close(fd);
        m_fds.clear();
        if (m_bLimited)
            ::setrlimit(RLIMIT_NOFILE, &m_saved);
        m_bLimited = false;
    }

private:
    rlimit m_saved{};
    bool m_bLimited = false;
    bool m_bFull = false;
    std::vector<int> m_fds;
};

class ModbusServer : public ::testing::Test {
protected:
    void Start(ModbusServerSettings settings)
    {
        settings.nPort = 0;
        std::string error;
        ASSERT_TRUE(m_server.Start(
            settings, *m_pBank,
            [this](const std::string& line) {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_listLog.push_back(line);
            },
            &error))
            << error;
    }
    std::vector<std::string> Log()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_listLog;
    }
    // Waits (bounded) for a log line that holds the pattern; its first group.
    std::string WaitForLog(const std::string& pattern, double dSeconds = 5)
    {
        const std::regex re(pattern);
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(dSeconds);
        do {
            for (const std::string& line : Log()) {
                std::smatch match;
                if (std::regex_search(line, match, re))
                    return match.size() > 1 ? match[1].str() : match[0].str();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        } while (std::chrono::steady_clock::now() < until);
        return "";
    }
    int Port() const { return m_server.GetPort(); }

    std::unique_ptr<CPlainRegisterBank> m_pBank = std::make_unique<CPlainRegisterBank>();
    std::mutex m_mutex;
    std::vector<std::string> m_listLog;
    CModbusServer m_server;  // stopped first: its thread logs until then
};

TEST_F(ModbusServer, EveryWholeRequestIsAnsweredInOrderBeforeTheClose)
{
    Start(ModbusServerSettings());
    struct Case {
        const char* pszWhat;
        int nRequests;
        std::string tail;  // sent after the requests in the same write
        bool bShutWrite;
    } const cases[] = {
        {"a malformed header", 5, std::string("\x00\x09\x00\x05\x00\x06", 6), false},
        {"a header longer than any request", 5, std::string("\x00\x09\x00\x00\xff\xff", 6), false},
        {"a half-close", 1000, "", true},
        {"a half-close after half a request", 300, ReadRequest(9, 0, 1).substr(0, 7), true},
    };
    for (const Case& c : cases) {
        CSocket s(Port());
        ASSERT_TRUE(s.IsOpen());
        std::string requests, expected;
        for (int i = 0; i < c.nRequests; ++i) {
            requests += WriteRequest(i, 0x100 + i % 50, i);
            expected += WriteRequest(i, 0x100 + i % 50, i);  // a write's answer echoes it
        }
        ASSERT_TRUE(s.Send(requests + c.tail)) << c.pszWhat;
        if (c.bShutWrite)
            s.ShutWrite();
        bool bClosed = false;
        const std::string answers = s.Receive(expected.size() + 1, 10, &bClosed);
        EXPECT_EQ(expected.size(), answers.size()) << c.pszWhat;
        EXPECT_TRUE(answers == expected) << c.pszWhat;
        EXPECT_TRUE(bClosed) << c.pszWhat;
        EXPECT_EQ(c.nRequests - 1, m_pBank->m_aWords[0x100 + (c.nRequests - 1) % 50]) << c.pszWhat;
    }
    EXPECT_NE("", WaitForLog("帧格式错误"));
    EXPECT_NE("", WaitForLog("对方已断开"));
}

TEST_F(ModbusServer, AConnectionThatCompletesNoRequestIsClosedAtTheIdleTimeout)
{
    ModbusServerSettings settings;
    settings.nIdleTimeoutMs = 300;
    Start(settings);
    CSocket silent(Port()), stalled(Port()), busy(Port());
    ASSERT_TRUE(stalled.Send(ReadRequest(1, 0, 1).substr(0, 3)));
    // Requests completed now and then keep a connection open past the timeout.
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(busy.Send(ReadRequest(i, 0, 1)));
        ASSERT_EQ(11u, busy.Receive(11, 5).size()) << i;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(silent.ClosedWithin(5));
    EXPECT_TRUE(stalled.ClosedWithin(5));
    EXPECT_NE("", WaitForLog("秒内没有完成请求"));
    ASSERT_TRUE(busy.Send(ReadRequest(7, 0, 1)));
    EXPECT_EQ(11u, busy.Receive(11, 5).size());
}

TEST_F(ModbusServer, WhenEverySlotIsTakenTheConnectionIdleLongestMakesRoom)
{
    ModbusServerSettings settings;
    settings.nMaxConnections = 4;
    Start(settings);
    std::vector<std::unique_ptr<CSocket>> stalled;
    for (int i = 0; i < 4; ++i) {
        stalled.push_back(std::make_unique<CSocket>(Port()));
        ASSERT_TRUE(stalled.back()->Send(std::string("\x00\x01\x00", 3)));
        // Each is known to the server before the next comes.
        ASSERT_NE("", WaitForLog("共 " + std::to_string(i + 1) + " 个连接"));
    }
    CSocket honest(Port());
    ASSERT_TRUE(honest.Send(ReadRequest(1, 0, 1)));
    EXPECT_EQ(11u, honest.Receive(11, 5).size());
    EXPECT_TRUE(stalled[0]->ClosedWithin(5));  // the first: idle longest
    EXPECT_NE("", WaitForLog("已有 4 个连接，为新连接让出"));
    // Another newcomer takes the next oldest stalled one's place, not the honest one's.
    CSocket next(Port());
    EXPECT_TRUE(stalled[1]->ClosedWithin(5));
    ASSERT_TRUE(honest.Send(ReadRequest(2, 0, 1)));
    EXPECT_EQ(11u, honest.Receive(11, 5).size());
}

// Out of descriptors with no connection of its own to close for them, the
// server rests between tries rather than spinning on the listener, and the
// client that waited is served once descriptors are free again.
TEST_F(ModbusServer, OutOfDescriptorsWithNothingToCloseItRestsAndServesLater)
{
    ModbusServerSettings settings;
    settings.nLogIntervalMs = 500;
    Start(settings);
    // While the descriptors are taken the log is searched for plain text:
    // a sanitizer's checks of polymorphic calls (as std::regex makes) need
    // descriptors of their own.
    const auto waitForLine = [&](const std::string& part) {
        for (int i = 0; i < 500; ++i) {
            for (const std::string& line : Log()) {
                if (line.find(part) != std::string::npos)
                    return line;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return std::string();
    };
    const std::string rest = "无法接受新连接：" + SystemErrorText(EMFILE) + "；稍候再接受";
    CSocket waiting(Port(), false);
    CDescriptorHoard hoard(1024);
    ASSERT_TRUE(hoard.IsFull());
    ASSERT_TRUE(waiting.Connect());
    ASSERT_EQ(waitForLine(rest), rest);
    // The tries of an interval, said at its end: a rest of 100 ms makes some
    // five of them, a listener polled without rest thousands.
    const std::string counted = waitForLine(rest + "（");
    hoard.Release();
    const size_t nIn = counted.find("秒内 ");
    ASSERT_NE(nIn, std::string::npos) << counted;
    EXPECT_LE(std::stoll(counted.substr(nIn + std::string("秒内 ").size())), 50) << counted;
    ASSERT_TRUE(waiting.Send(ReadRequest(1, 0x10, 1)));
    EXPECT_EQ(11u, waiting.Receive(11, 5).size());
    EXPECT_NE("", WaitForLog("连接已打开"));
}

TEST_F(ModbusServer, AFloodOfConnectionsIsLoggedAsAFewLinesAndACount)
{
    ModbusServerSettings settings;
    settings.nLogIntervalMs = 1000;
    Start(settings);
    constexpr int kConnections = 60;
    for (int i = 0; i < kConnections; ++i) {
        CSocket s(Port());
        ASSERT_TRUE(s.Send(ReadRequest(i, 0, 1)));
        ASSERT_EQ(11u, s.Receive(11, 5).size());
    }
    // Every connection counted once: a line each for the first few, the
    // rest in the counts at the ends of intervals.
    const std::regex count("秒内另有 ([0-9]+) 个连接打开、([0-9]+) 个关闭");
    int nOpened = 0, nClosed = 0, nLines = 0, nQuietOpened = 0, nQuietClosed = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (nOpened + nQuietOpened < kConnections || nClosed + nQuietClosed < kConnections) {
        if (std::chrono::steady_clock::now() > until)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        nOpened = nClosed = nLines = nQuietOpened = nQuietClosed = 0;
        for (const std::string& line : Log()) {
            std::smatch match;
            ++nLines;
            nOpened += line.find("连接已打开") != std::string::npos ? 1 : 0;
            nClosed += line.find("连接已关闭") != std::string::npos ? 1 : 0;
            if (std::regex_search(line, match, count)) {
                nQuietOpened += std::stoi(match[1]);
                nQuietClosed += std::stoi(match[2]);
            }
        }
    }
    EXPECT_EQ(kConnections, nOpened + nQuietOpened);
    EXPECT_EQ(kConnections, nClosed + nQuietClosed);
    EXPECT_GT(nQuietOpened, 0);
    EXPECT_LT(nLines, 40) << "one line for each connection and its close";
}

// 300 sockets that each sent part of a header and stopped, and a flood of
// connections opened and closed: an honest client is still answered.
TEST_F(ModbusServer, StalledSocketsAndAConnectionFloodLockNobodyOut)
{
    rlimit files{};
    ASSERT_EQ(0, ::getrlimit(RLIMIT_NOFILE, &files));
    if (files.rlim_cur < 2048) {
        files.rlim_cur = std::min<rlim_t>(files.rlim_max, 2048);
        ::setrlimit(RLIMIT_NOFILE, &files);
    }
    ModbusServerSettings settings;
    settings.nMaxConnections = 256;  // fewer than the stalled: they push each other out
    Start(settings);
    std::vector<std::unique_ptr<CSocket>> stalled;
    for (int i = 0; i < 300; ++i) {
        stalled.push_back(std::make_unique<CSocket>(Port()));
        ASSERT_TRUE(stalled.back()->IsOpen());
        stalled.back()->Send(std::string("\x00\x01\x00", 3));
    }
    std::atomic<bool> bStop{false};
    std::thread flood([&] {
        for (int i = 0; i < 20000 && !bStop; ++i) {
            CSocket s(Port());
            s.Send(std::string("\x00\x02", 2));
        }
    });
    CSocket honest(Port());
    ASSERT_TRUE(honest.IsOpen());
    int nAnswered = 0;
    for (int i = 0; i < 200; ++i) {
        // A generous bound: the benchmark measures how long it really takes.
        if (!honest.Send(ReadRequest(i, 0x10, 10)) || honest.Receive(29, 3).size() != 29)
            break;
        ++nAnswered;
    }
    bStop = true;
    flood.join();
    EXPECT_EQ(200, nAnswered);
}

// `tavrin serve` with a few descriptors only: once they are all taken the
// connection idle longest is closed for the next, said once, not spun on.
TEST(ModbusServerOutOfDescriptors, ClosesTheIdleLongestAndSaysSoOnce)
{
    // Room for many connections, and for a few only (fewer than it keeps free).
    for (const char* pszLimit : {"--nofile=40:40", "--nofile=16:16"}) {
        link_test::CChild serve;
        ASSERT_TRUE(serve.Start({"/usr/bin/prlimit", pszLimit, link_test::kTavrin, "serve",
                                 link_test::kSource + "/examples/demo.prg", "--listen", "127.0.0.1:0"}));
        const std::string port = serve.WaitFor("已启动：Modbus TCP 127\\.0\\.0\\.1:([0-9]+)", true);
        ASSERT_NE("", port) << pszLimit << serve.Err();
        const int nPort = std::stoi(port);
        std::vector<std::unique_ptr<CSocket>> stalled;
        for (int i = 0; i < 60; ++i) {
            stalled.push_back(std::make_unique<CSocket>(nPort));
            ASSERT_TRUE(stalled.back()->Send(std::string("\x00\x01\x00", 3)));
        }
        ASSERT_NE("", serve.WaitFor("无法接受新连接：" + SystemErrorText(EMFILE), true))
            << pszLimit << serve.Err();
        EXPECT_TRUE(stalled[0]->ClosedWithin(5)) << pszLimit;
        for (int i = 0; i < 3; ++i) {
            CSocket honest(nPort);
            ASSERT_TRUE(honest.Send(ReadRequest(1, 0x10, 1)));
            EXPECT_EQ(11u, honest.Receive(11, 5).size()) << pszLimit << " " << i << serve.Err();
        }
        EXPECT_EQ(0, serve.Stop(SIGINT));
        const std::string err = serve.Err();
        size_t nSaid = 0;
        for (size_t at = 0; (at = err.find("无法接受新连接", at)) != std::string::npos; ++at) ++nSaid;
        EXPECT_EQ(1u, nSaid) << pszLimit << err;
    }
}

// The command's --idle-timeout is in seconds.
TEST(ModbusServerIdleTimeout, ServeTakesItInSeconds)
{
    link_test::CServe serve;
    const int nPort = serve.Start(
        {link_test::kSource + "/examples/demo.prg", "--listen", "127.0.0.1:0", "--idle-timeout", "1"});
    ASSERT_NE(0, nPort) << serve.Err();
    CSocket silent(nPort);
    EXPECT_TRUE(silent.ClosedWithin(10));
    EXPECT_NE("", serve.WaitFor("（1 秒内没有完成请求）", true)) << serve.Err();
    EXPECT_EQ(0, serve.Stop(SIGINT));
}

}  // namespace
