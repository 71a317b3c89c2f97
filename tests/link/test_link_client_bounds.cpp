// The client against peers that stall, trickle, answer late or garble on
// purpose: the timeout bounds a whole request, a cancel ends it at once,
// a late RTU answer is never taken for the next request's, and every
// failure says in Chinese what happened.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <netdb.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>

#include "client_test_support.h"
#include "hostile_peer_test_support.h"
#include "link/ModbusClient.h"

namespace {

using hostile::CPtyPair;
using hostile::CTcpPeer;
using hostile::ReadFor;
using hostile::WriteAll;

LinkSettings Tcp(const std::string& host, int nPort, int nTimeoutMs)
{
    LinkSettings settings;
    settings.address.strHost = host;
    settings.address.nPort = nPort;
    settings.nTimeoutMs = nTimeoutMs;
    return settings;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(ModbusClientBounds, ATricklingAnswerEndsAtTheTimeoutNotAtItsLastByte)
{
    std::atomic<int> nSent{0};
    CTcpPeer peer([&](int fd) {
        const std::vector<uint8_t> request = ReadFor(fd, 12, 3000);
        if (request.size() != 12)
            return;
        const std::vector<uint8_t> answer = hostile::TcpReadAnswer(request, std::vector<uint16_t>(125, 7));
        // The header at once, so that even a loaded machine has part of an
        // answer within the timeout; then one byte each 20 ms: the 259
        // bytes would take five seconds.
        if (::send(fd, answer.data(), 9, MSG_NOSIGNAL) != 9)
            return;
        nSent = 9;
        for (size_t i = 9; i < answer.size(); ++i) {
            if (::send(fd, &answer[i], 1, MSG_NOSIGNAL) != 1)
                return;
            ++nSent;
            pollfd pfd{fd, POLLIN, 0};
            if (::poll(&pfd, 1, 20) != 0)
                return;  // the client closed
        }
    });
    CModbusClient client;
    client.Open(Tcp("127.0.0.1", peer.GetPort(), 300));
    std::vector<uint16_t> words(125);
    LinkError error;
    EXPECT_FALSE(client.ReadWords(0, 125, words.data(), error));
    EXPECT_EQ(error.nStatus, LINK_BAD_ANSWER);
    EXPECT_TRUE(Has(error.strMessage, "应答不完整")) << error.strMessage;
    EXPECT_TRUE(Has(error.strMessage, "应为 259 字节")) << error.strMessage;
    EXPECT_FALSE(Has(error.strMessage, "没有应答")) << error.strMessage;
    EXPECT_FALSE(client.IsConnected());
    // Given up long before the answer's end (a loaded machine sends fewer).
    EXPECT_LT(nSent.load(), 100);
}

TEST(ModbusClientBounds, ACancelEndsTheWaitOfAnyStep)
{
    struct Case {
        const char* name;
        bool bSerial;
    };
    for (const Case& c : {Case{"tcp", false}, Case{"rtu", true}}) {
        SCOPED_TRACE(c.name);
        std::atomic<bool> bAsked{false};
        CTcpPeer peer([&](int fd) {
            if (ReadFor(fd, 12, 3000).size() == 12)
                bAsked = true;
            ReadFor(fd, 1, 5000);  // silent until the client goes
        });
        CPtyPair pty;
        LinkSettings settings = Tcp("127.0.0.1", peer.GetPort(), 20000);
        if (c.bSerial) {
            ASSERT_TRUE(pty.Start());
            settings.address.bSerial = true;
            settings.address.strDevice = pty.Device();
        }
        CLinkCancel cancel;
        CModbusClient client;
        client.SetCancel(&cancel);
        client.Open(settings);
        std::thread stopper([&] {
            // Once the request is out (the peer has it, or the pty's end).
            for (int i = 0; i < 300; ++i) {
                if (bAsked || (c.bSerial && ReadFor(pty.PeerFd(), 8, 10).size() == 8))
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            cancel.Cancel();
        });
        uint16_t word = 0;
        LinkError error;
        EXPECT_FALSE(client.ReadWords(0x10, 1, &word, error));
        stopper.join();
        EXPECT_EQ(error.nStatus, LINK_CANCELLED) << error.strMessage;
        EXPECT_TRUE(Has(error.strMessage, "已中断")) << error.strMessage;
        // Until it is reset, nothing waits.
        EXPECT_FALSE(client.ReadWords(0x10, 1, &word, error));
        EXPECT_EQ(error.nStatus, LINK_CANCELLED);
    }
}

// The resolvers a test puts in: one that never answers until released, one
// that finds nothing, one that finds the loopback address.
std::mutex g_mutex;
std::condition_variable g_release;
bool g_bReleased = false;
int g_nCalls = 0;

int SilentResolver(const char*, const char*, const addrinfo*, addrinfo** ppResult)
{
    std::unique_lock<std::mutex> lock(g_mutex);
    ++g_nCalls;
    g_release.wait_for(lock, std::chrono::seconds(20), [] { return g_bReleased; });
    *ppResult = nullptr;
    return EAI_AGAIN;
}

int NoSuchHost(const char*, const char*, const addrinfo*, addrinfo** ppResult)
{
    *ppResult = nullptr;
    return EAI_NONAME;
}

int Loopback(const char*, const char* pService, const addrinfo* pHints, addrinfo** ppResult)
{
    return ::getaddrinfo("127.0.0.1", pService, pHints, ppResult);
}

struct ResolverScope {
    explicit ResolverScope(LinkResolver p) { SetLinkResolver(p); }
    ~ResolverScope()
    {
        SetLinkResolver(nullptr);
        std::lock_guard<std::mutex> lock(g_mutex);
        g_bReleased = true;
        g_release.notify_all();
    }
};

TEST(ModbusClientBounds, TheNameLookupCountsAgainstTheTimeout)
{
    {
        ResolverScope scope(SilentResolver);
        CModbusClient client;
        LinkError error;
        for (int i = 0; i < 3; ++i) {
            EXPECT_FALSE(client.Connect(Tcp("drive.invalid", 502, 100), error));
            EXPECT_EQ(error.nStatus, LINK_NO_HOST);
            EXPECT_EQ(error.strMessage, "无法解析主机名 drive.invalid：100 ms 内没有得到答复");
        }
        // A lookup still running is waited for again, not started anew.
        std::lock_guard<std::mutex> lock(g_mutex);
        EXPECT_EQ(g_nCalls, 1);
    }
    {
        ResolverScope scope(NoSuchHost);
        CModbusClient client;
        LinkError error;
        EXPECT_FALSE(client.Connect(Tcp("drive.invalid", 502, 1000), error));
        EXPECT_EQ(error.nStatus, LINK_NO_HOST);
        EXPECT_EQ(error.strMessage, "无法解析主机名 drive.invalid：没有这个主机");
    }
    {
        CTcpPeer peer([](int fd) { ReadFor(fd, 1, 3000); });
        ResolverScope scope(Loopback);
        CModbusClient client;
        LinkError error;
        EXPECT_TRUE(client.Connect(Tcp("drive.example", peer.GetPort(), 1000), error)) << error.strMessage;
    }
}

TEST(ModbusClientBounds, ConnectionsThatFailSaySoInChinese)
{
    // A listener whose queue is full takes no more connections: the
    // connect stays in progress until the timeout.
    CTcpPeer full(nullptr, 0, 0);
    std::vector<int> fillers;
    for (int i = 0; i < 4; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<uint16_t>(full.GetPort()));
        ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        fillers.push_back(fd);
    }
    int nFree = 0;
    {
        CTcpPeer gone(nullptr, 0);
        nFree = gone.GetPort();
    }
    struct Case {
        LinkSettings settings;
        LinkStatus status;
        std::string message;
    };
    LinkSettings folder;
    folder.address.bSerial = true;
    folder.address.strDevice = "/tmp";
    LinkSettings missing = folder;
    missing.address.strDevice = "/nonexistent/ttyUSB9";
    LinkSettings notSerial = folder;
    notSerial.address.strDevice = "/dev/null";
    const Case cases[] = {
        {Tcp("127.0.0.1", nFree, 500), LINK_REFUSED,
         "无法连接 tcp://127.0.0.1:" + std::to_string(nFree) + "：连接被拒绝"},
        {Tcp("127.0.0.1", full.GetPort(), 100), LINK_REFUSED,
         "无法连接 tcp://127.0.0.1:" + std::to_string(full.GetPort()) + "：100 ms 内没有建立连接"},
        {Tcp(":::::", 15030, 500), LINK_NO_HOST,
         "无法连接 tcp://[:::::]:15030：系统不接受地址 :::::（不是有效的 IPv6 地址）"},
        {Tcp("999.1.1.1", 502, 500), LINK_NO_HOST,
         "无法连接 tcp://999.1.1.1:502：系统不接受地址 999.1.1.1（不是有效的 IPv4 地址）"},
        {folder, LINK_OPEN_FAILED, "无法打开串口 /tmp：这是一个文件夹"},
        {missing, LINK_OPEN_FAILED, "无法打开串口 /nonexistent/ttyUSB9：文件不存在"},
        {notSerial, LINK_OPEN_FAILED, "无法打开串口 /dev/null：不是串口设备"},
    };
    for (const Case& c : cases) {
        CModbusClient client;
        LinkError error;
        EXPECT_FALSE(client.Connect(c.settings, error));
        EXPECT_EQ(error.nStatus, c.status) << error.strMessage;
        EXPECT_EQ(error.strMessage, c.message);
    }
    for (int fd : fillers) ::close(fd);
}

TEST(ModbusClientBounds, AnUndefinedExceptionIsNotALostConnection)
{
    CTcpPeer peer([](int fd) {
        std::vector<uint8_t> request = ReadFor(fd, 12, 3000);
        if (request.size() != 12)
            return;
        std::vector<uint8_t> answer(request.begin(), request.begin() + 8);
        answer[5] = 3;
        answer[7] = 0x83;
        answer.push_back(0);
        WriteAll(fd, answer);
        ReadFor(fd, 1, 3000);
    });
    CModbusClient client;
    client.Open(Tcp("127.0.0.1", peer.GetPort(), 1000));
    uint16_t word = 0;
    LinkError error;
    EXPECT_FALSE(client.ReadWords(0, 1, &word, error));
    EXPECT_EQ(error.nStatus, LINK_BAD_ANSWER);
    EXPECT_TRUE(Has(error.strMessage, "未定义的异常码 0")) << error.strMessage;
    EXPECT_FALSE(Has(error.strMessage, "连接已断开")) << error.strMessage;
}

// RTU: how the peer answers the first request; the second (another
// address) is answered rightly. The first answer's words are those the
// second must never show.
enum RtuFirst {
    RTU_LATE,          // the right answer, after the timeout
    RTU_GARBLED_THEN,  // another unit's frame, then the right answer
    RTU_BAD_CRC_THEN,  // the right answer with a wrong CRC, then the right one
};

// Bytes waiting to be read on a tty (through any descriptor of it).
int Waiting(int fd)
{
    int n = 0;
    return ::ioctl(fd, FIONREAD, &n) == 0 ? n : -1;
}

TEST(ModbusClientBounds, RtuNeverTakesAnAnswerForAnotherRequest)
{
    const int nTimeout = 250;
    for (RtuFirst first : {RTU_LATE, RTU_GARBLED_THEN, RTU_BAD_CRC_THEN}) {
        SCOPED_TRACE(static_cast<int>(first));
        CPtyPair pty;
        ASSERT_TRUE(pty.Start());
        // The client's line seen from the test: what waits on it unread.
        const int nLine = ::open(pty.Device().c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(nLine, 0);
        const std::vector<uint8_t> late = hostile::RtuReadAnswer(1, {0x0100});
        std::thread peer([&] {
            const int fd = pty.PeerFd();
            if (ReadFor(fd, 8, 10000).size() != 8)
                return;
            if (first == RTU_GARBLED_THEN) {
                pty.Send(hostile::RtuReadAnswer(2, {0x0100}));
            } else if (first == RTU_BAD_CRC_THEN) {
                std::vector<uint8_t> bad = late;
                bad.back() ^= 1;
                pty.Send(bad);
            }
            if (ReadFor(fd, 8, 10000).size() != 8)
                return;
            pty.Send(hostile::RtuReadAnswer(1, {0x0010}));
        });
        LinkSettings settings;
        settings.address.bSerial = true;
        settings.address.strDevice = pty.Device();
        settings.address.nBaud = 38400;
        settings.nTimeoutMs = nTimeout;
        CModbusClient client;
        client.Open(settings);
        uint16_t word = 0;
        LinkError error;
        EXPECT_FALSE(client.ReadWords(0x0100, 1, &word, error));
        EXPECT_EQ(error.nStatus, first == RTU_LATE ? LINK_TIMEOUT : LINK_BAD_ANSWER) << error.strMessage;
        // The right answer to the first request comes after the client gave
        // it up, and is on the line when the next request is made, however
        // long a loaded machine takes to carry it there.
        const int nBefore = Waiting(nLine);
        ASSERT_GE(nBefore, 0);
        ASSERT_TRUE(pty.Send(late));
        for (int i = 0; i < 1000 && Waiting(nLine) < nBefore + static_cast<int>(late.size()); ++i)
            ::usleep(10000);
        EXPECT_GE(Waiting(nLine), nBefore + static_cast<int>(late.size()));
        word = 0;
        EXPECT_TRUE(client.ReadWords(0x0010, 1, &word, error)) << error.strMessage;
        EXPECT_EQ(word, 0x0010);
        peer.join();
        ::close(nLine);
    }
}

}  // namespace

// The client's RTU framing against pymodbus's on a pty pair: reads, both
// writes, an exception, and a silence the next request survives.
TEST(ModbusClientBounds, RtuAgainstPymodbus)
{
    CPtyPair pty;
    ASSERT_TRUE(pty.Start());
    // pymodbus opens the other end beside the test, which never reads it.
    linktest::CChild server;
    ASSERT_TRUE(server.Start({"/usr/bin/python3", linktest::kServerScript, "--serial", pty.PeerName(),
                              "--size", "0x100", "--set", "0x10=1234"}));
    ASSERT_EQ(server.ReadLine(15000), "0");
    LinkSettings settings;
    settings.address.bSerial = true;
    settings.address.strDevice = pty.Device();
    settings.address.nBaud = 38400;
    settings.nTimeoutMs = 1000;
    CModbusClient client;
    client.Open(settings);
    LinkError error;
    uint16_t words[3] = {};
    ASSERT_TRUE(client.ReadWords(0x10, 1, words, error)) << error.strMessage;
    EXPECT_EQ(words[0], 1234);
    ASSERT_TRUE(client.WriteWord(0x20, 0xBEEF, error)) << error.strMessage;
    const uint16_t two[2] = {7, 8};
    ASSERT_TRUE(client.WriteWords(0x21, two, 2, error)) << error.strMessage;
    ASSERT_TRUE(client.ReadWords(0x20, 3, words, error)) << error.strMessage;
    EXPECT_EQ(words[0], 0xBEEF);
    EXPECT_EQ(words[1], 7);
    EXPECT_EQ(words[2], 8);
    EXPECT_FALSE(client.ReadWords(0xFE, 3, words, error));
    EXPECT_EQ(error.nStatus, LINK_EXCEPTION);
    EXPECT_EQ(error.nException, 2);

    ASSERT_TRUE(server.WriteLine("mute"));
    ASSERT_EQ(server.ReadLine(5000), "ok mute");
    settings.nTimeoutMs = 200;
    client.Open(settings);
    EXPECT_FALSE(client.ReadWords(0x10, 1, words, error));
    EXPECT_EQ(error.nStatus, LINK_TIMEOUT) << error.strMessage;
    ASSERT_TRUE(server.WriteLine("unmute"));
    ASSERT_EQ(server.ReadLine(5000), "ok unmute");
    ASSERT_TRUE(client.ReadWords(0x21, 1, words, error)) << error.strMessage;
    EXPECT_EQ(words[0], 7);
}
