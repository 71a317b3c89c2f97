#pragma once

// Peers that misbehave on purpose, inside the tests: a TCP listener on
// 127.0.0.1 whose connections a test's function serves, and a socat pty
// pair whose one end the test holds. Every wait is bounded.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "link_test_support.h"

namespace hostile {

// Up to nMax bytes that come within nMs; fewer when the peer stops or closes.
inline std::vector<uint8_t> ReadFor(int fd, size_t nMax, int nMs)
{
    std::vector<uint8_t> bytes;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMs);
    while (bytes.size() < nMax) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd pfd{fd, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&pfd, 1, static_cast<int>(left.count())) != 1)
            break;
        uint8_t buf[512];
        const ssize_t n = ::read(fd, buf, std::min(sizeof buf, nMax - bytes.size()));
        if (n <= 0)
            break;
        bytes.insert(bytes.end(), buf, buf + n);
    }
    return bytes;
}

inline bool WriteAll(int fd, const std::vector<uint8_t>& bytes)
{
    size_t nDone = 0;
    while (nDone < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + nDone, bytes.size() - nDone, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        nDone += static_cast<size_t>(n);
    }
    return true;
}

// A TCP peer on 127.0.0.1: each connection is handed to the function on
// the peer's thread, one after the other, until the peer goes (at most
// nConnections of them, each waited for at most 5 s).
class CTcpPeer {
public:
    using Serve = std::function<void(int fd)>;
    explicit CTcpPeer(Serve serve, int nConnections = 1, int nBacklog = 4) : m_serve(std::move(serve))
    {
        m_nListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_nListen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(m_nListen, nBacklog);
        socklen_t n = sizeof addr;
        ::getsockname(m_nListen, reinterpret_cast<sockaddr*>(&addr), &n);
        m_nPort = ntohs(addr.sin_port);
        if (nConnections > 0)
            m_thread = std::thread([this, nConnections] { Run(nConnections); });
    }
    ~CTcpPeer()
    {
        m_bStop = true;
        ::shutdown(m_nListen, SHUT_RDWR);
        if (m_thread.joinable())
            m_thread.join();
        ::close(m_nListen);
    }
    int GetPort() const { return m_nPort; }
    std::string Connect() const { return "tcp://127.0.0.1:" + std::to_string(m_nPort); }
    bool Stopping() const { return m_bStop; }

private:
    void Run(int nConnections)
    {
        for (int i = 0; i < nConnections && !m_bStop; ++i) {
            pollfd pfd{m_nListen, POLLIN, 0};
            if (::poll(&pfd, 1, 5000) != 1)
                return;
            const int fd = ::accept4(m_nListen, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                return;
            m_serve(fd);
            ::close(fd);
        }
    }

    Serve m_serve;
    int m_nListen = -1;
    int m_nPort = 0;
    std::atomic<bool> m_bStop{false};
    std::thread m_thread;
};

// A read's answer over TCP to the 12-byte request, with the given words.
inline std::vector<uint8_t> TcpReadAnswer(const std::vector<uint8_t>& request,
                                          const std::vector<uint16_t>& words)
{
    std::vector<uint8_t> a(request.begin(), request.begin() + 8);
    a.push_back(static_cast<uint8_t>(2 * words.size()));
    for (uint16_t w : words) a.insert(a.end(), {static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(w)});
    a[4] = static_cast<uint8_t>((a.size() - 6) >> 8);
    a[5] = static_cast<uint8_t>(a.size() - 6);
    return a;
}

inline uint16_t Crc(const uint8_t* p, size_t n)
{
    uint16_t crc = 0xFFFF;
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<uint16_t>(crc >> 1 ^ 0xA001) : crc >> 1;
    }
    return crc;
}

inline std::vector<uint8_t> WithCrc(std::vector<uint8_t> frame)
{
    const uint16_t crc = Crc(frame.data(), frame.size());
    frame.push_back(static_cast<uint8_t>(crc & 0xFF));
    frame.push_back(static_cast<uint8_t>(crc >> 8));
    return frame;
}

// An RTU read's answer: unit, 3, byte count, words, CRC.
inline std::vector<uint8_t> RtuReadAnswer(uint8_t nUnit, const std::vector<uint16_t>& words)
{
    std::vector<uint8_t> a{nUnit, 3, static_cast<uint8_t>(2 * words.size())};
    for (uint16_t w : words) a.insert(a.end(), {static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(w)});
    return WithCrc(a);
}

// A socat pty pair: the client opens Device(), the test holds PeerFd().
class CPtyPair {
public:
    bool Start()
    {
        if (!m_socat.Start({"/usr/bin/socat", "-d", "-d", "pty,raw,echo=0", "pty,raw,echo=0"}))
            return false;
        if (m_socat.WaitFor("PTY is \\S+[\\s\\S]*PTY is \\S+", true).empty())
            return false;
        const std::string err = m_socat.Err();
        const std::regex re("PTY is (\\S+)");
        std::vector<std::string> ptys;
        for (std::sregex_iterator it(err.begin(), err.end(), re), end; it != end; ++it)
            ptys.push_back((*it)[1]);
        if (ptys.size() != 2)
            return false;
        m_strDevice = ptys[1];
        m_strPeer = ptys[0];
        m_nPeer = ::open(ptys[0].c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (m_nPeer < 0)
            return false;
        termios tios{};
        ::tcgetattr(m_nPeer, &tios);
        ::cfmakeraw(&tios);
        ::tcsetattr(m_nPeer, TCSANOW, &tios);
        return true;
    }
    ~CPtyPair()
    {
        if (m_nPeer >= 0)
            ::close(m_nPeer);
        m_socat.Stop();
    }
    const std::string& Device() const { return m_strDevice; }
    // The other end's name, for a peer in another process.
    const std::string& PeerName() const { return m_strPeer; }
    int PeerFd() const { return m_nPeer; }
    bool Send(const std::vector<uint8_t>& bytes) const
    {
        return ::write(m_nPeer, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    }

private:
    link_test::CChild m_socat;
    std::string m_strDevice, m_strPeer;
    int m_nPeer = -1;
};

}  // namespace hostile
