#include "link/ModbusServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <modbus.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// Room for a few whole requests; a partial one never needs more than one frame.
constexpr size_t kInputCapacity = 4096;

double NowMs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

std::string PeerName(const sockaddr_storage& addr)
{
    char host[INET6_ADDRSTRLEN] = "?";
    int nPort = 0;
    if (addr.ss_family == AF_INET) {
        const auto* p = reinterpret_cast<const sockaddr_in*>(&addr);
        inet_ntop(AF_INET, &p->sin_addr, host, sizeof host);
        nPort = ntohs(p->sin_port);
        return std::string(host) + ":" + std::to_string(nPort);
    }
    if (addr.ss_family == AF_INET6) {
        const auto* p = reinterpret_cast<const sockaddr_in6*>(&addr);
        inet_ntop(AF_INET6, &p->sin6_addr, host, sizeof host);
        nPort = ntohs(p->sin6_port);
    }
    return "[" + std::string(host) + "]:" + std::to_string(nPort);
}

struct Connection {
    int fd = -1;
    std::string strPeer;
    uint8_t aIn[kInputCapacity];
    size_t nIn = 0;
    std::string out;
    size_t nSent = 0;
    double dLastByteMs = 0;  // RTU: the silence after a frame ends it
    std::string strClose;    // why it is to be closed; empty while open

    size_t Pending() const { return out.size() - nSent; }
};

}  // namespace

struct CModbusServer::Impl {
    ModbusServerSettings settings;
    CModbusRegisterBank* pBank = nullptr;
    Log log;
    modbus_t* pModbus = nullptr;
    int nListen = -1;
    int nWake = -1;
    std::atomic<bool> bStop{false};
    std::vector<std::unique_ptr<Connection>> conns;
    std::atomic<int>* pCount = nullptr;
    double dSilenceMs = 2;  // RTU: 3.5 characters, at least 1.75 ms

    ~Impl()
    {
        if (nListen >= 0)
            ::close(nListen);
        if (nWake >= 0)
            ::close(nWake);
        if (pModbus) {
            modbus_close(pModbus);
            modbus_free(pModbus);
        }
    }

    bool IsRtu() const { return !settings.strDevice.empty(); }
    void Say(const std::string& line)
    {
        if (log)
            log(line);
    }

    void Run();
    void Accept();
    void Receive(Connection& c);
    void Answer(Connection& c);
    void AnswerRtuAtSilence(Connection& c);
    void Flush(Connection& c);
    bool HasWork(const Connection& c) const;
    void Close(Connection& c);
};

CModbusServer::CModbusServer() = default;

CModbusServer::~CModbusServer() { Stop(); }

std::string CModbusServer::GetEndpoint() const
{
    if (!m_pImpl)
        return "";
    if (m_pImpl->IsRtu())
        return m_pImpl->settings.strDevice;
    const std::string& host = m_pImpl->settings.strHost;
    const bool bV6 = host.find(':') != std::string::npos;
    return (bV6 ? "[" + host + "]" : host) + ":" + std::to_string(m_nPort);
}

bool CModbusServer::Start(const ModbusServerSettings& settings, CModbusRegisterBank& bank, Log log,
                          std::string* pError)
{
    Stop();
    auto pImpl = std::make_unique<Impl>();
    pImpl->settings = settings;
    pImpl->pBank = &bank;
    pImpl->log = std::move(log);
    pImpl->pCount = &m_nConnections;
    pImpl->nWake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (pImpl->nWake < 0) {
        *pError = std::string("无法创建事件：") + std::strerror(errno);
        return false;
    }
    if (pImpl->IsRtu()) {
        pImpl->pModbus = modbus_new_rtu(settings.strDevice.c_str(), settings.nBaud, settings.cParity, 8,
                                        settings.nStopBits);
        if (!pImpl->pModbus) {
            *pError = "串口参数无效：" + std::string(modbus_strerror(errno));
            return false;
        }
        if (modbus_connect(pImpl->pModbus) != 0) {
            *pError = "无法打开串口 " + settings.strDevice + "：" + modbus_strerror(errno);
            return false;
        }
        auto c = std::make_unique<Connection>();
        c->fd = modbus_get_socket(pImpl->pModbus);
        c->strPeer = settings.strDevice;
        ::fcntl(c->fd, F_SETFL, ::fcntl(c->fd, F_GETFL) | O_NONBLOCK);
        // 11 bits a character; below 19200 baud 3.5 characters, above it 1.75 ms.
        pImpl->dSilenceMs = std::max(1.75, 3.5 * 11 * 1000.0 / std::max(1, settings.nBaud));
        pImpl->conns.push_back(std::move(c));
        m_nPort = 0;
    } else {
        const std::string service = std::to_string(settings.nPort);
        pImpl->pModbus = modbus_new_tcp_pi(settings.strHost.c_str(), service.c_str());
        if (!pImpl->pModbus) {
            *pError = "监听地址无效：" + settings.strHost;
            return false;
        }
        pImpl->nListen = modbus_tcp_pi_listen(pImpl->pModbus, 64);
        if (pImpl->nListen < 0) {
            *pError = "无法在 " + settings.strHost + ":" + service + " 上监听：" + modbus_strerror(errno);
            return false;
        }
        ::fcntl(pImpl->nListen, F_SETFL, ::fcntl(pImpl->nListen, F_GETFL) | O_NONBLOCK);
        sockaddr_storage addr{};
        socklen_t nLen = sizeof addr;
        ::getsockname(pImpl->nListen, reinterpret_cast<sockaddr*>(&addr), &nLen);
        m_nPort = addr.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port)
                                             : ntohs(reinterpret_cast<sockaddr_in*>(&addr)->sin_port);
    }
    m_pImpl = std::move(pImpl);
    Impl* p = m_pImpl.get();
    m_thread = std::thread([p] { p->Run(); });
    return true;
}

void CModbusServer::Stop()
{
    if (!m_thread.joinable())
        return;
    m_pImpl->bStop = true;
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(m_pImpl->nWake, &one, sizeof one);
    m_thread.join();
    m_pImpl.reset();
    m_nConnections = 0;
}

void CModbusServer::Impl::Run()
{
    std::vector<pollfd> fds;
    while (!bStop) {
        fds.clear();
        fds.push_back({nWake, POLLIN, 0});
        if (nListen >= 0)
            fds.push_back({nListen, POLLIN, 0});
        const size_t nFirst = fds.size();
        bool bBusy = false;
        double dWaitMs = -1;
        const double dNow = NowMs();
        for (const auto& c : conns) {
            short events = 0;
            // A client that does not read its answers is not read either.
            if (c->Pending() < kMaxPendingReply)
                events |= POLLIN;
            if (c->Pending() > 0)
                events |= POLLOUT;
            fds.push_back({c->fd, events, 0});
            bBusy = bBusy || HasWork(*c);
            if (IsRtu() && c->nIn > 0) {
                const double dLeft = std::max(0.0, c->dLastByteMs + dSilenceMs - dNow);
                dWaitMs = dWaitMs < 0 ? dLeft : std::min(dWaitMs, dLeft);
            }
        }
        if (bBusy)
            dWaitMs = 0;
        timespec wait{};
        wait.tv_sec = static_cast<time_t>(dWaitMs / 1000);
        wait.tv_nsec = static_cast<long>((dWaitMs - wait.tv_sec * 1000.0) * 1e6);
        const int nReady = ::ppoll(fds.data(), fds.size(), dWaitMs < 0 ? nullptr : &wait, nullptr);
        if (nReady < 0 && errno != EINTR)
            break;
        if (bStop)
            break;
        if (fds[0].revents & POLLIN) {
            uint64_t n;
            [[maybe_unused]] ssize_t r = ::read(nWake, &n, sizeof n);
        }
        // Connections accepted now are polled from the next turn on.
        const size_t nPolled = conns.size();
        for (size_t i = 0; i < nPolled; ++i) {
            Connection& c = *conns[i];
            const short revents = nReady > 0 ? fds[nFirst + i].revents : 0;
            if (revents & POLLIN)
                Receive(c);
            else if (revents & (POLLHUP | POLLERR | POLLNVAL) && c.strClose.empty())
                c.strClose = IsRtu() ? "串口已断开" : "对方已断开";
            if (c.strClose.empty())
                Answer(c);
            if (IsRtu() && c.strClose.empty())
                AnswerRtuAtSilence(c);
            if (c.strClose.empty())
                Flush(c);
        }
        if (nListen >= 0 && nReady > 0 && (fds[1].revents & POLLIN))
            Accept();
        for (size_t i = 0; i < conns.size();) {
            if (!conns[i]->strClose.empty()) {
                Close(*conns[i]);
                conns.erase(conns.begin() + i);
            } else {
                ++i;
            }
        }
    }
    for (auto& c : conns) {
        c->strClose = "服务停止";
        Close(*c);
    }
    conns.clear();
}

void CModbusServer::Impl::Accept()
{
    // A few at a time, so that a storm of connections does not starve the open ones.
    for (int i = 0; i < 16; ++i) {
        sockaddr_storage addr{};
        socklen_t nLen = sizeof addr;
        const int fd =
            ::accept4(nListen, reinterpret_cast<sockaddr*>(&addr), &nLen, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        const std::string strPeer = PeerName(addr);
        if (static_cast<int>(conns.size()) >= kMaxConnections) {
            ::close(fd);
            Say("拒绝连接 " + strPeer + "：已有 " + std::to_string(kMaxConnections) + " 个连接");
            continue;
        }
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        auto c = std::make_unique<Connection>();
        c->fd = fd;
        c->strPeer = strPeer;
        conns.push_back(std::move(c));
        ++*pCount;
        Say("连接已打开：" + strPeer + "（共 " + std::to_string(conns.size()) + " 个连接）");
    }
}

void CModbusServer::Impl::Receive(Connection& c)
{
    if (c.nIn == kInputCapacity)
        return;
    const ssize_t n = ::read(c.fd, c.aIn + c.nIn, kInputCapacity - c.nIn);
    if (n > 0) {
        c.nIn += static_cast<size_t>(n);
        c.dLastByteMs = NowMs();
    } else if (n == 0 && !IsRtu()) {
        c.strClose = "对方已断开";
    } else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        c.strClose = IsRtu() ? std::string("串口读取失败：") + std::strerror(errno)
                             : std::string("读取失败：") + std::strerror(errno);
    }
}

bool CModbusServer::Impl::HasWork(const Connection& c) const
{
    if (c.Pending() >= kMaxPendingReply || c.nIn == 0)
        return false;
    if (IsRtu()) {
        const size_t nLength = GetRtuRequestLength(c.aIn, c.nIn);
        return nLength != 0 && c.nIn >= nLength;
    }
    size_t nFrame = 0;
    return ScanTcpFrame(c.aIn, c.nIn, &nFrame) != LINK_FRAME_INCOMPLETE;
}

void CModbusServer::Impl::Answer(Connection& c)
{
    CModbusRequestHandler handler(*pBank, settings.nUnit);
    std::string reply;
    size_t nUsed = 0;
    for (int n = 0; n < kRequestsPerTurn && c.Pending() < kMaxPendingReply; ++n) {
        const uint8_t* p = c.aIn + nUsed;
        const size_t nLeft = c.nIn - nUsed;
        size_t nFrame = 0;
        LinkReply result;
        if (IsRtu()) {
            nFrame = GetRtuRequestLength(p, nLeft);
            if (nFrame == 0 || nLeft < nFrame)
                break;
            result = handler.HandleRtu(p, nFrame, &reply);
        } else {
            const LinkFrameStatus status = ScanTcpFrame(p, nLeft, &nFrame);
            if (status == LINK_FRAME_INCOMPLETE)
                break;
            if (status == LINK_FRAME_MALFORMED) {
                c.strClose = "帧格式错误";
                break;
            }
            result = handler.HandleTcp(p, nFrame, &reply);
        }
        nUsed += nFrame;
        if (result == LINK_REPLY_SENT) {
            // Sent bytes are dropped before the answers grow, so the buffer stays bounded.
            if (c.nSent > 0 && c.nSent == c.out.size()) {
                c.out.clear();
                c.nSent = 0;
            }
            c.out += reply;
        }
    }
    if (nUsed > 0) {
        std::memmove(c.aIn, c.aIn + nUsed, c.nIn - nUsed);
        c.nIn -= nUsed;
    }
}

void CModbusServer::Impl::AnswerRtuAtSilence(Connection& c)
{
    // A frame whose length its function does not tell (or a broken one)
    // ends with the line's silence.
    if (c.nIn == 0 || NowMs() - c.dLastByteMs < dSilenceMs)
        return;
    CModbusRequestHandler handler(*pBank, settings.nUnit);
    std::string reply;
    if (handler.HandleRtu(c.aIn, c.nIn, &reply) == LINK_REPLY_SENT)
        c.out += reply;
    c.nIn = 0;
}

void CModbusServer::Impl::Flush(Connection& c)
{
    while (c.Pending() > 0) {
        const ssize_t n = IsRtu() ? ::write(c.fd, c.out.data() + c.nSent, c.Pending())
                                  : ::send(c.fd, c.out.data() + c.nSent, c.Pending(), MSG_NOSIGNAL);
        if (n > 0) {
            c.nSent += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        if (n < 0 && errno == EINTR)
            continue;
        c.strClose = std::string("发送失败：") + std::strerror(errno);
        return;
    }
    if (c.nSent == c.out.size()) {
        c.out.clear();
        c.nSent = 0;
    } else if (c.nSent > kMaxPendingReply) {
        c.out.erase(0, c.nSent);
        c.nSent = 0;
    }
}

void CModbusServer::Impl::Close(Connection& c)
{
    if (IsRtu()) {
        // libmodbus closes the device.
        Say("串口 " + c.strPeer + " 不再服务：" + c.strClose);
        return;
    }
    ::close(c.fd);
    --*pCount;
    Say("连接已关闭：" + c.strPeer + "（" + c.strClose + "）");
}
