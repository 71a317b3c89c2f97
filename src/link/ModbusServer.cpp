#include "link/ModbusServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <modbus.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

#include "link/LinkText.h"
#include "link/ModbusRequest.h"
#include "model/SystemErrorText.h"
#include "model/Translate.h"

namespace {

// Room for a few whole requests; a partial one never needs more than one frame.
constexpr size_t kInputCapacity = 4096;
// Connections the system queues before they are accepted: a burst beyond it
// waits a second for the retry of its SYN.
constexpr int kListenBacklog = 1024;
// Accepts in one turn, so that a storm of connections does not starve the open ones.
constexpr int kAcceptsPerTurn = 16;
// Descriptors left to the rest of the program when the process has run out.
constexpr int kFdHeadroom = 16;
// Served at once again this long after descriptors last ran out.
constexpr double kSlotsBackMs = 60000;
// With no descriptor left and nothing to close, the listener rests this long.
constexpr double kListenPauseMs = 100;
// A lost serial line is tried again this often, and is back once it stayed
// open this long.
constexpr double kReopenMs = 1000;
constexpr double kLineSettledMs = 50;
// Reads of nothing in a row after the line said it had bytes: it is gone.
constexpr int kEmptyReadsLost = 3;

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

std::string Seconds(double dMs)
{
    const long long n = std::llround(dMs / 1000);
    return std::to_string(n < 1 ? 1 : n);
}

struct Connection {
    int fd = -1;
    std::string strPeer;
    uint8_t aIn[kInputCapacity];
    size_t nIn = 0;
    std::string out;
    size_t nSent = 0;
    double dLastByteMs = 0;     // RTU: the silence after a frame ends it
    double dLastRequestMs = 0;  // the last whole request, or the opening
    bool bEof = false;          // the client sends no more (half-closed or gone)
    bool bMalformed = false;    // no request follows: answer those before, then close
    bool bLogged = false;       // its opening was logged one by one, so its closing is
    double dReopenedMs = -1;    // a serial line opened again, not yet said: when
    int nEmptyReads = 0;
    std::string strClose;  // why it is to be closed; empty while open

    size_t Pending() const { return out.size() - nSent; }
    bool IsOpen() const { return fd >= 0 && strClose.empty(); }
};

// The first RTU request of the bytes; its function tells its length.
FrameScan ScanRtuRequest(const uint8_t* pBytes, size_t nSize, size_t* pFrameSize)
{
    const size_t nLength = GetRtuRequestLength(pBytes, nSize);
    if (nLength == 0 || nSize < nLength)
        return FRAME_INCOMPLETE;
    *pFrameSize = nLength;
    return FRAME_COMPLETE;
}

ssize_t SendToSocket(int fd, const void* pBytes, size_t nSize)
{
    return ::send(fd, pBytes, nSize, MSG_NOSIGNAL);
}
ssize_t WriteToLine(int fd, const void* pBytes, size_t nSize) { return ::write(fd, pBytes, nSize); }

}  // namespace

// What differs between Modbus TCP and RTU, as libmodbus's backends have it:
// how the endpoint opens, where a request ends, how it is answered and sent.
struct ServerTransport {
    bool (*Open)(CModbusServer::Impl& server, std::string* pError);
    FrameScan (*Scan)(const uint8_t* pBytes, size_t nSize, size_t* pFrameSize);
    RequestAnswer (CModbusRequestHandler::*Handle)(const uint8_t* pFrame, size_t nSize, std::string* pReply);
    ssize_t (*Send)(int fd, const void* pBytes, size_t nSize);
    // TCP: connections come and go, each closed at its end or when idle.
    // RTU: one line; a frame whose length its function does not tell ends at
    // the line's silence, and a line that goes away is opened again.
    bool bConnections;
};

struct CModbusServer::Impl {
    ModbusServerSettings settings;
    const ServerTransport* pTransport = nullptr;
    CServedBank* pBank = nullptr;
    Log log;
    modbus_t* pModbus = nullptr;
    int nListen = -1;
    int nWake = -1;
    std::atomic<bool> bStop{false};
    std::vector<std::unique_ptr<Connection>> conns;
    std::atomic<int>* pCount = nullptr;
    int nPort = 0;
    double dSilenceMs = 2;  // RTU: 3.5 characters, at least 1.75 ms
    double dReopenAtMs = 0;
    double dListenPausedUntilMs = 0;
    // The log's interval: its start, connections logged one by one, and
    // those only counted.
    double dLogStartMs = 0;
    int nLogged = 0, nQuietOpened = 0, nQuietClosed = 0;
    int nSlots = 1;          // connections served at once
    double dShortageMs = 0;  // descriptors last ran out
    double dShortageSaidMs = -1e18;
    int nShortages = 0;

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

    bool IsLine() const { return !pTransport->bConnections; }
    void Say(const std::string& line)
    {
        if (log)
            log(line);
    }
    int CountOpen() const
    {
        int n = 0;
        for (const auto& c : conns) n += c->IsOpen() ? 1 : 0;
        return n;
    }

    static bool OpenTcp(Impl& server, std::string* pError);
    static bool OpenRtu(Impl& server, std::string* pError);
    bool OpenLine(double dReopenedMs = -1);
    void LoseLine(Connection& c, const std::string& strWhy);
    void Run();
    void Accept();
    bool CloseIdleLongest(const std::string& strWhy);
    void Receive(Connection& c, short revents);
    void Answer(Connection& c);
    void AnswerAtSilence(Connection& c);
    void Lost(Connection& c, const std::string& strWhy);
    void Flush(Connection& c);
    void CheckEnd(Connection& c, double dNow);
    bool HasWork(const Connection& c) const;
    void Close(Connection& c);
    void RollLog(double dNow);
    void SayShortage(int nErrno, const std::string& strWhatNow);
};

namespace {

const ServerTransport kTcpTransport = {CModbusServer::Impl::OpenTcp, ScanTcpRequest,
                                       &CModbusRequestHandler::HandleTcp, SendToSocket, true};
const ServerTransport kRtuTransport = {CModbusServer::Impl::OpenRtu, ScanRtuRequest,
                                       &CModbusRequestHandler::HandleRtu, WriteToLine, false};

}  // namespace

CModbusServer::CModbusServer() = default;

CModbusServer::~CModbusServer() { Stop(); }

std::string CModbusServer::GetEndpoint() const
{
    if (!m_pImpl)
        return "";
    if (m_pImpl->IsLine())
        return m_pImpl->settings.strDevice;
    const std::string& host = m_pImpl->settings.strHost;
    const bool bV6 = host.find(':') != std::string::npos;
    return (bV6 ? "[" + host + "]" : host) + ":" + std::to_string(m_nPort);
}

bool CModbusServer::Start(const ModbusServerSettings& settings, CServedBank& bank, Log log,
                          std::string* pError)
{
    Stop();
    auto pImpl = std::make_unique<Impl>();
    pImpl->settings = settings;
    pImpl->nSlots = std::max(1, settings.nMaxConnections);
    pImpl->pBank = &bank;
    pImpl->log = std::move(log);
    pImpl->pCount = &m_nConnections;
    pImpl->dLogStartMs = NowMs();
    pImpl->nWake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (pImpl->nWake < 0) {
        *pError = FormatText(TR("无法创建事件：%1"), {SystemErrorText(errno)});
        return false;
    }
    pImpl->pTransport = settings.strDevice.empty() ? &kTcpTransport : &kRtuTransport;
    if (!pImpl->pTransport->Open(*pImpl, pError))
        return false;
    m_nPort = pImpl->nPort;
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

bool CModbusServer::Impl::OpenRtu(Impl& server, std::string* pError)
{
    const ModbusServerSettings& settings = server.settings;
    server.pModbus =
        modbus_new_rtu(settings.strDevice.c_str(), settings.nBaud, settings.cParity, 8, settings.nStopBits);
    if (!server.pModbus) {
        *pError = FormatText(TR("串口参数无效：%1"), {SystemErrorText(errno)});
        return false;
    }
    if (modbus_connect(server.pModbus) != 0) {
        *pError = LinkSerialOpenFailedText(settings.strDevice, SystemErrorText(errno));
        return false;
    }
    // 11 bits a character; below 19200 baud 3.5 characters, above it 1.75 ms.
    server.dSilenceMs = std::max(1.75, 3.5 * 11 * 1000.0 / std::max(1, settings.nBaud));
    return server.OpenLine();
}

bool CModbusServer::Impl::OpenTcp(Impl& server, std::string* pError)
{
    const ModbusServerSettings& settings = server.settings;
    const std::string service = std::to_string(settings.nPort);
    server.pModbus = modbus_new_tcp_pi(settings.strHost.c_str(), service.c_str());
    if (!server.pModbus) {
        *pError = FormatText(TR("监听地址无效：%1"), {settings.strHost});
        return false;
    }
    server.nListen = modbus_tcp_pi_listen(server.pModbus, kListenBacklog);
    if (server.nListen < 0) {
        *pError =
            FormatText(TR("无法在 %1:%2 上监听：%3"), {settings.strHost, service, SystemErrorText(errno)});
        return false;
    }
    ::fcntl(server.nListen, F_SETFL, ::fcntl(server.nListen, F_GETFL) | O_NONBLOCK);
    sockaddr_storage addr{};
    socklen_t nLen = sizeof addr;
    ::getsockname(server.nListen, reinterpret_cast<sockaddr*>(&addr), &nLen);
    server.nPort = addr.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port)
                                              : ntohs(reinterpret_cast<sockaddr_in*>(&addr)->sin_port);
    return true;
}

// The serial line libmodbus has just opened, as the one connection.
bool CModbusServer::Impl::OpenLine(double dReopenedMs)
{
    auto c = std::make_unique<Connection>();
    c->dReopenedMs = dReopenedMs;
    c->fd = modbus_get_socket(pModbus);
    c->strPeer = settings.strDevice;
    ::fcntl(c->fd, F_SETFL, ::fcntl(c->fd, F_GETFL) | O_NONBLOCK);
    // Bytes that came while nobody served the line belong to no request now.
    ::tcflush(c->fd, TCIFLUSH);
    conns.push_back(std::move(c));
    return true;
}

// The adapter was unplugged or the pty's peer closed: said once, the device
// is opened again every second until it is back.
void CModbusServer::Impl::LoseLine(Connection& c, const std::string& strWhy)
{
    if (!c.strClose.empty())
        return;
    c.strClose = strWhy;
    // A device that opens and hangs up at once is still away: said once.
    if (c.dReopenedMs < 0)
        Say(FormatText(TR("串口 %1 已断开（%2）；每秒尝试重新打开"), {settings.strDevice, strWhy}));
    modbus_close(pModbus);
    c.fd = -1;
    dReopenAtMs = NowMs() + kReopenMs;
}

void CModbusServer::Impl::Run()
{
    std::vector<pollfd> fds;
    while (!bStop) {
        const double dNow = NowMs();
        fds.clear();
        fds.push_back({nWake, POLLIN, 0});
        const bool bListen = nListen >= 0 && dNow >= dListenPausedUntilMs;
        if (bListen)
            fds.push_back({nListen, POLLIN, 0});
        const size_t nFirst = fds.size();
        double dWaitMs = -1;
        const auto wakeAt = [&](double dAtMs) {
            const double dLeft = std::max(0.0, dAtMs - dNow);
            dWaitMs = dWaitMs < 0 ? dLeft : std::min(dWaitMs, dLeft);
        };
        for (const auto& c : conns) {
            short events = 0;
            // A client that does not read its answers is not read either;
            // one that sends no more is not polled for its end again.
            if (!c->bEof && !c->bMalformed && c->Pending() < kMaxPendingReply)
                events |= POLLIN;
            if (c->Pending() > 0)
                events |= POLLOUT;
            fds.push_back({c->fd, events, 0});
            if (HasWork(*c))
                wakeAt(dNow);
            if (IsLine() && c->nIn > 0)
                wakeAt(c->dLastByteMs + dSilenceMs);
            if (c->dReopenedMs >= 0)
                wakeAt(c->dReopenedMs + kLineSettledMs);
            if (!IsLine() && settings.nIdleTimeoutMs > 0)
                wakeAt(c->dLastRequestMs + settings.nIdleTimeoutMs);
        }
        if (nListen >= 0 && !bListen)
            wakeAt(dListenPausedUntilMs);
        if (IsLine() && conns.empty())
            wakeAt(dReopenAtMs);
        if (nQuietOpened > 0 || nQuietClosed > 0)
            wakeAt(dLogStartMs + settings.nLogIntervalMs);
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
            Receive(c, revents);
            if (c.strClose.empty())
                Answer(c);
            if (IsLine() && c.strClose.empty())
                AnswerAtSilence(c);
            if (c.strClose.empty())
                Flush(c);
            if (c.strClose.empty())
                CheckEnd(c, NowMs());
        }
        if (bListen && nReady > 0 && (fds[1].revents & POLLIN))
            Accept();
        // In one pass: a flood closes many at once.
        conns.erase(std::remove_if(conns.begin(), conns.end(),
                                   [this](const std::unique_ptr<Connection>& c) {
                                       if (c->strClose.empty())
                                           return false;
                                       Close(*c);
                                       return true;
                                   }),
                    conns.end());
        if (IsLine() && conns.empty() && NowMs() >= dReopenAtMs) {
            if (modbus_connect(pModbus) != 0 || !OpenLine(NowMs()))
                dReopenAtMs = NowMs() + kReopenMs;
        }
        for (const auto& c : conns) {
            if (c->dReopenedMs >= 0 && c->IsOpen() && NowMs() - c->dReopenedMs >= kLineSettledMs) {
                c->dReopenedMs = -1;
                Say(FormatText(TR("串口 %1 已重新打开"), {settings.strDevice}));
            }
        }
        RollLog(NowMs());
    }
    for (auto& c : conns) {
        if (c->strClose.empty())
            c->strClose = TR("服务停止");
        Close(*c);
    }
    conns.clear();
}

void CModbusServer::Impl::RollLog(double dNow)
{
    if (dNow - dLogStartMs < settings.nLogIntervalMs)
        return;
    if (nQuietOpened > 0 || nQuietClosed > 0) {
        Say(FormatText(TR("%1 秒内另有 %2 个连接打开、%3 个关闭（现有 %4 个连接）"),
                       {Seconds(dNow - dLogStartMs), std::to_string(nQuietOpened),
                        std::to_string(nQuietClosed), std::to_string(CountOpen())}));
    }
    dLogStartMs = dNow;
    nLogged = nQuietOpened = nQuietClosed = 0;
}

void CModbusServer::Impl::SayShortage(int nErrno, const std::string& strWhatNow)
{
    ++nShortages;
    const double dNow = NowMs();
    if (dNow - dShortageSaidMs < settings.nLogIntervalMs)
        return;
    if (nShortages > 1) {
        Say(FormatText(TR("无法接受新连接：%1；%2（%3 秒内 %4 次）"),
                       {SystemErrorText(nErrno), strWhatNow, Seconds(dNow - dShortageSaidMs),
                        std::to_string(nShortages)}));
    } else {
        Say(FormatText(TR("无法接受新连接：%1；%2"), {SystemErrorText(nErrno), strWhatNow}));
    }
    dShortageSaidMs = dNow;
    nShortages = 0;
}

bool CModbusServer::Impl::CloseIdleLongest(const std::string& strWhy)
{
    Connection* pOldest = nullptr;
    for (const auto& c : conns) {
        if (c->IsOpen() && (!pOldest || c->dLastRequestMs < pOldest->dLastRequestMs))
            pOldest = c.get();
    }
    if (!pOldest)
        return false;
    // Closed now, so that its descriptor is free for the next accept.
    pOldest->strClose = strWhy;
    Close(*pOldest);
    return true;
}

void CModbusServer::Impl::Accept()
{
    for (int i = 0; i < kAcceptsPerTurn; ++i) {
        sockaddr_storage addr{};
        socklen_t nLen = sizeof addr;
        const int fd =
            ::accept4(nListen, reinterpret_cast<sockaddr*>(&addr), &nLen, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno == EMFILE || errno == ENFILE) {
                const int nErrno = errno;
                const int nOpen = CountOpen();
                dShortageMs = NowMs();
                if (nOpen > 0) {
                    // The ceiling is here: serve fewer at once (16 fewer, or half as
                    // many), so that the rest of the program keeps descriptors to
                    // open its files with.
                    nSlots = std::max({1, nOpen / 2, nOpen - kFdHeadroom});
                    while (CountOpen() >= nSlots &&
                           CloseIdleLongest(TR("没有空闲的文件描述符，为新连接让出"))) {
                    }
                    SayShortage(nErrno, FormatText(TR("此后最多同时服务 %1 个连接，满时关闭空闲最久的连接"),
                                                   {std::to_string(nSlots)}));
                    continue;
                }
                // Nothing of ours to close: polling the listener now would only spin.
                SayShortage(nErrno, TR("稍候再接受"));
                dListenPausedUntilMs = NowMs() + kListenPauseMs;
            }
            return;
        }
        // Descriptors short a while ago may be plenty again.
        if (nSlots < settings.nMaxConnections && NowMs() - dShortageMs > kSlotsBackMs)
            nSlots = std::max(1, settings.nMaxConnections);
        if (CountOpen() >= nSlots)
            CloseIdleLongest(FormatText(TR("已有 %1 个连接，为新连接让出"), {std::to_string(nSlots)}));
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        auto c = std::make_unique<Connection>();
        c->fd = fd;
        c->strPeer = PeerName(addr);
        c->dLastRequestMs = NowMs();
        conns.push_back(std::move(c));
        ++*pCount;
        RollLog(NowMs());
        Connection& added = *conns.back();
        if (nLogged < kLoggedPerInterval) {
            ++nLogged;
            added.bLogged = true;
            Say(FormatText(TR("连接已打开：%1（共 %2 个连接）"),
                           {added.strPeer, std::to_string(CountOpen())}));
        } else {
            ++nQuietOpened;
        }
    }
}

void CModbusServer::Impl::Receive(Connection& c, short revents)
{
    if (IsLine() && (revents & (POLLHUP | POLLERR | POLLNVAL))) {
        LoseLine(c, (revents & POLLHUP) ? TR("设备已挂断") : TR("设备出错"));
        return;
    }
    if (!(revents & POLLIN)) {
        if (revents & (POLLERR | POLLNVAL))
            c.strClose = TR("连接出错");
        else if (revents & POLLHUP)
            c.bEof = true;  // gone both ways: what it sent is still answered if it can be
        return;
    }
    if (c.nIn == kInputCapacity)
        return;
    const ssize_t n = ::read(c.fd, c.aIn + c.nIn, kInputCapacity - c.nIn);
    if (n > 0) {
        c.nIn += static_cast<size_t>(n);
        c.dLastByteMs = NowMs();
        c.nEmptyReads = 0;
    } else if (n == 0) {
        // A tty with nothing to read reads 0 too; a line that keeps saying it
        // has bytes and gives none is gone.
        if (!IsLine())
            c.bEof = true;
        else if (++c.nEmptyReads >= kEmptyReadsLost)
            LoseLine(c, TR("设备已挂断"));
    } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        Lost(c, FormatText(TR("读取失败：%1"), {SystemErrorText(errno)}));
    }
}

bool CModbusServer::Impl::HasWork(const Connection& c) const
{
    if (c.Pending() >= kMaxPendingReply || c.nIn == 0 || c.bMalformed)
        return false;
    size_t nFrame = 0;
    return pTransport->Scan(c.aIn, c.nIn, &nFrame) != FRAME_INCOMPLETE;
}

void CModbusServer::Impl::Answer(Connection& c)
{
    if (c.bMalformed)
        return;
    CModbusRequestHandler handler(*pBank, settings.nUnit);
    std::string reply;
    size_t nUsed = 0;
    for (int n = 0; n < kRequestsPerTurn && c.Pending() < kMaxPendingReply; ++n) {
        const uint8_t* p = c.aIn + nUsed;
        const size_t nLeft = c.nIn - nUsed;
        size_t nFrame = 0;
        const FrameScan scan = pTransport->Scan(p, nLeft, &nFrame);
        if (scan == FRAME_INCOMPLETE)
            break;
        if (scan == FRAME_MALFORMED) {
            // The answers computed so far still go out before the close.
            c.bMalformed = true;
            nUsed = c.nIn;
            break;
        }
        const RequestAnswer result = (handler.*pTransport->Handle)(p, nFrame, &reply);
        nUsed += nFrame;
        c.dLastRequestMs = NowMs();
        if (result == ANSWER_SENT) {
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

void CModbusServer::Impl::AnswerAtSilence(Connection& c)
{
    // A frame whose length its function does not tell (or a broken one)
    // ends with the line's silence.
    if (c.nIn == 0 || NowMs() - c.dLastByteMs < dSilenceMs)
        return;
    CModbusRequestHandler handler(*pBank, settings.nUnit);
    std::string reply;
    if ((handler.*pTransport->Handle)(c.aIn, c.nIn, &reply) == ANSWER_SENT)
        c.out += reply;
    c.nIn = 0;
}

void CModbusServer::Impl::Flush(Connection& c)
{
    while (c.Pending() > 0) {
        const ssize_t n = pTransport->Send(c.fd, c.out.data() + c.nSent, c.Pending());
        if (n > 0) {
            c.nSent += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        if (n < 0 && errno == EINTR)
            continue;
        Lost(c, FormatText(TR("发送失败：%1"), {SystemErrorText(n < 0 ? errno : EIO)}));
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

// A TCP connection ends when its answers are out after a malformed header
// or its client's end, or when it has completed no request for too long.
void CModbusServer::Impl::CheckEnd(Connection& c, double dNow)
{
    if (IsLine())
        return;
    if (c.bMalformed && c.Pending() == 0)
        c.strClose = TR("帧格式错误");
    else if (c.bEof && c.Pending() == 0 && !HasWork(c))
        c.strClose = TR("对方已断开");
    else if (settings.nIdleTimeoutMs > 0 && dNow - c.dLastRequestMs >= settings.nIdleTimeoutMs)
        c.strClose = FormatText(TR("%1 秒内没有完成请求"), {Seconds(settings.nIdleTimeoutMs)});
}

void CModbusServer::Impl::Lost(Connection& c, const std::string& strWhy)
{
    if (IsLine())
        LoseLine(c, strWhy);
    else
        c.strClose = strWhy;
}

void CModbusServer::Impl::Close(Connection& c)
{
    if (c.fd < 0)
        return;
    if (IsLine()) {
        // libmodbus closes the device.
        Say(FormatText(TR("串口 %1 不再服务：%2"), {c.strPeer, c.strClose}));
        c.fd = -1;
        return;
    }
    ::close(c.fd);
    c.fd = -1;
    --*pCount;
    if (c.bLogged)
        Say(FormatText(TR("连接已关闭：%1（%2）"), {c.strPeer, c.strClose}));
    else
        ++nQuietClosed;
}
