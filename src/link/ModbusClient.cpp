/*
 * Sends Modbus reads and writes over TCP or a serial line and checks the answers, with cancellable
 * waits. ReadWords, WriteWord and WriteWords build a PDU and pass it to Transact, which connects
 * if needed, frames and sends it, then collects bytes until the answer's length is known and
 * reached. Open only stores the settings, so a request after a lost connection connects again by
 * itself. After a late or unusable answer a TCP socket is closed, while a serial port stays open
 * with m_bDrain set, so that stale bytes cannot pass for the next answer. The free functions at
 * the end do the framing and checking on the caller's buffers without a client.
 */
#include "link/ModbusClient.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <modbus/modbus.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "link/LinkText.h"
#include "link/ModbusFrame.h"
#include "model/SystemErrorText.h"
#include "model/Translate.h"

namespace {

// Null selects getaddrinfo. The value is read when a lookup thread is started, so a change affects
// later lookups and not one already running.
std::atomic<LinkResolver> g_pResolver{nullptr};

bool IsNamedException(int nCode)
{
    // The named codes are 1 to 8, 10 and 11; 9 falls in the gap and counts as undefined.
    return (nCode >= MODBUS_EXCEPTION_ILLEGAL_FUNCTION && nCode <= MODBUS_EXCEPTION_MEMORY_PARITY) ||
           nCode == MODBUS_EXCEPTION_GATEWAY_PATH || nCode == MODBUS_EXCEPTION_GATEWAY_TARGET;
}

// The answer PDU (function and data) checked against the request's: 0 with
// the words of a read written, MODBUS_ENOBASE + code for a named exception,
// EMBBADEXC for another code, EMBBADDATA for anything else.
int CheckAnswerPdu(const uint8_t* pRequest, const uint8_t* pAnswer, size_t nAnswer, uint16_t* pWords)
{
    // Both bytes are read below, and the shortest valid answer, an exception, has exactly these
    // two.
    if (nAnswer < 2)
        return EMBBADDATA;
    const uint8_t nFunction = pRequest[0];
    // An exception repeats the function with its top bit set, so a read (0x03) is refused with
    // 0x83 and one code byte.
    if (pAnswer[0] == (0x80 | nFunction)) {
        if (nAnswer != 2)
            return EMBBADDATA;
        return IsNamedException(pAnswer[1]) ? MODBUS_ENOBASE + pAnswer[1] : EMBBADEXC;
    }
    if (pAnswer[0] != nFunction)
        return EMBBADDATA;
    switch (nFunction) {
    case MODBUS_FC_READ_HOLDING_REGISTERS: {
        // The count sits in bytes 3 and 4 of the request. A read of 2 words needs a byte count of
        // 4 and a PDU of 6 bytes; pWords is written only after both match, so a refused answer
        // leaves the caller's buffer untouched.
        const int nCount = ReadBe16(pRequest + 3);
        if (pAnswer[1] != 2 * nCount || nAnswer != 2 + 2 * static_cast<size_t>(nCount))
            return EMBBADDATA;
        for (int i = 0; i < nCount; ++i) pWords[i] = ReadBe16(pAnswer + 2 + 2 * i);
        return 0;
    }
    case MODBUS_FC_WRITE_SINGLE_REGISTER:
        // The address asked for; the value echoed may be what the drive
        // kept instead, which the read-back tells.
        return nAnswer == 5 && std::memcmp(pAnswer, pRequest, 3) == 0 ? 0 : EMBBADDATA;
    case MODBUS_FC_WRITE_MULTIPLE_REGISTERS:
        // Here the whole echo must match: function, start address and word count.
        return nAnswer == 5 && std::memcmp(pAnswer, pRequest, 5) == 0 ? 0 : EMBBADDATA;
    default: return EMBBADDATA;
    }
}

// Holds an IPv4 or an IPv6 address, so that ConnectTcp can try a mixed list in one loop.
struct Address {
    sockaddr_storage addr{};
    socklen_t nLength = 0;
};

std::string LookupFailedText(const std::string& host, const std::string& why)
{
    return FormatText(TR("无法解析主机名 %1：%2"), {host, why});
}

std::string InterruptedText(const std::string& what) { return FormatText(TR("已中断：%1"), {what}); }

std::string ConnectInterruptedText(const std::string& where)
{
    return FormatText(TR("已中断：连接 %1"), {where});
}

std::string OutOfRangeText(const std::string& what) { return FormatText(TR("请求超出范围：%1"), {what}); }

}  // namespace

std::string GetModbusExceptionName(int nCode)
{
    // Codes without a name here, such as 9, fall back to a text carrying the number.
    switch (nCode) {
    case 1: return TR("非法功能");
    case 2: return TR("非法数据地址");
    case 3: return TR("非法数据值");
    case 4: return TR("从站设备故障");
    case 5: return TR("确认");
    case 6: return TR("从站设备忙");
    case 7: return TR("否定确认");
    case 8: return TR("存储奇偶性差错");
    case 10: return TR("网关路径不可用");
    case 11: return TR("网关目标设备响应失败");
    default: return FormatText(TR("异常 %1"), {std::to_string(nCode)});
    }
}

void SetLinkResolver(LinkResolver pResolver) { g_pResolver = pResolver; }

// Non-blocking, because Reset reads until nothing is left and would otherwise hang on an empty
// counter. If the eventfd cannot be created, the flag alone carries the cancel.
CLinkCancel::CLinkCancel() { m_nFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK); }

CLinkCancel::~CLinkCancel()
{
    if (m_nFd >= 0)
        ::close(m_nFd);
}

void CLinkCancel::Cancel()
{
    // The flag is set before the descriptor becomes readable, so a waiter woken by it finds the
    // flag already set. WaitFor does not consume the count, so a cancel also stops later waits
    // until Reset.
    m_bCancelled = true;
    const uint64_t one = 1;
    if (m_nFd >= 0 && ::write(m_nFd, &one, sizeof one) < 0) {
        // Full (it never is at one count per call): it is set either way.
    }
}

void CLinkCancel::Reset()
{
    uint64_t count = 0;
    // One read returns the whole count and zeroes it; the next fails with EAGAIN and ends the
    // loop.
    while (m_nFd >= 0 && ::read(m_nFd, &count, sizeof count) > 0) {
    }
    m_bCancelled = false;
}

// A lookup on a thread of its own; the thread holds it too, so a client
// that gave up on it (or is gone) leaves it to end by itself.
struct CModbusClient::Lookup {
    // Both strings are set before the thread starts and not changed afterwards, so Resolve
    // compares them without the mutex. The mutex covers bDone and the results.
    std::string strHost, strPort;
    int nDoneFd = -1;
    std::mutex mutex;
    bool bDone = false;
    int nResult = 0;
    int nErrno = 0;
    std::vector<Address> addresses;

    ~Lookup()
    {
        // Runs when the last of client and thread lets go, so the descriptor stays open for as
        // long as Run may still write to it.
        if (nDoneFd >= 0)
            ::close(nDoneFd);
    }
    void Run(LinkResolver pResolver)
    {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_protocol = IPPROTO_TCP;
        addrinfo* pList = nullptr;
        errno = 0;
        const int nResult_ =
            (pResolver ? pResolver : ::getaddrinfo)(strHost.c_str(), strPort.c_str(), &hints, &pList);
        // Saved straight after the call, before later calls can change errno; ConnectTcp uses it
        // only for EAI_SYSTEM.
        const int nErrno_ = errno;
        std::vector<Address> found;
        for (const addrinfo* p = pList; nResult_ == 0 && p; p = p->ai_next) {
            if (p->ai_addrlen > sizeof(sockaddr_storage))
                continue;
            Address a;
            std::memcpy(&a.addr, p->ai_addr, p->ai_addrlen);
            a.nLength = p->ai_addrlen;
            found.push_back(a);
        }
        // A replacement resolver must therefore return a list that freeaddrinfo can release.
        if (pList)
            ::freeaddrinfo(pList);
        // The list is built without the lock and published in one step. bDone is set before the
        // eventfd is written, so a waiter woken by it finds complete results.
        std::lock_guard<std::mutex> lock(mutex);
        nResult = nResult_;
        nErrno = nErrno_;
        addresses = std::move(found);
        bDone = true;
        const uint64_t one = 1;
        if (::write(nDoneFd, &one, sizeof one) < 0) {
            // The eventfd cannot be full; bDone tells anyway.
        }
    }
};

CModbusClient::CModbusClient() = default;

CModbusClient::~CModbusClient() { Close(); }

void CModbusClient::Close()
{
    // On a serial line m_nFd is the descriptor of the libmodbus context, and modbus_close closes
    // it; closing it here as well would hit a descriptor that is already gone. The settings and
    // m_bOpen survive, which lets ConnectBy connect again.
    if (m_pRtu) {
        modbus_close(m_pRtu);
        modbus_free(m_pRtu);
        m_pRtu = nullptr;
    } else if (m_nFd >= 0) {
        ::close(m_nFd);
    }
    m_nFd = -1;
    m_bDrain = false;
}

void CModbusClient::Open(const LinkSettings& settings)
{
    // Drops the old connection before its settings are replaced. Nothing is opened here; that
    // waits for ConnectBy.
    Close();
    m_settings = settings;
    m_bOpen = true;
}

bool CModbusClient::Connect(const LinkSettings& settings, LinkError& error)
{
    Open(settings);
    // A failure leaves m_bOpen set, so a later request tries to connect again.
    return ConnectBy(Clock::now() + std::chrono::milliseconds(settings.nTimeoutMs), error);
}

std::string CModbusClient::Where() const { return FormatConnectionAddress(m_settings.address); }

CModbusClient::Clock::duration CModbusClient::SilentInterval() const
{
    // 3.5 characters of 11 bits; a fixed 1.75 ms above 19200 baud.
    const int nBaud = m_settings.address.nBaud > 0 ? m_settings.address.nBaud : 9600;
    // 3.5 × 11 bits × 1000000 µs gives 38500000: 4010 µs at 9600 baud and 2005 µs at 19200, while
    // 38400 uses the fixed 1750.
    const long long nUs = nBaud > 19200 ? 1750 : 38500000LL / nBaud;
    return std::chrono::microseconds(nUs);
}

CModbusClient::Wait CModbusClient::WaitFor(int fd, short nEvents, Clock::time_point until) const
{
    // Each round works out the remaining time anew, so interrupted polls do not stretch the
    // deadline. On WAIT_FAILED errno is left for the caller to report.
    while (true) {
        if (m_pCancel && m_pCancel->IsCancelled())
            return WAIT_CANCELLED;
        const auto left = until - Clock::now();
        // A deadline already past becomes a zero timeout, so the descriptor is still polled once
        // and waiting data is reported as ready.
        const long long nNs =
            left.count() <= 0 ? 0 : std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        timespec ts{static_cast<time_t>(nNs / 1000000000), static_cast<long>(nNs % 1000000000)};
        // poll skips negative descriptors, which makes the second slot inert when there is no
        // cancel object.
        pollfd fds[2] = {{fd, nEvents, 0}, {m_pCancel ? m_pCancel->GetFd() : -1, POLLIN, 0}};
        const int nReady = ::ppoll(fds, 2, &ts, nullptr);
        if (nReady < 0 && errno == EINTR)
            continue;
        if (nReady < 0)
            return WAIT_FAILED;
        // Tested before the data descriptor, so a cancel wins when both are ready.
        if (fds[1].revents || (m_pCancel && m_pCancel->IsCancelled()))
            return WAIT_CANCELLED;
        // Errors and hang-ups count as ready too; the caller's next read, write or getsockopt
        // brings out the cause.
        if (fds[0].revents)
            return WAIT_READY;
        if (nReady == 0 && Clock::now() >= until)
            return WAIT_TIMEOUT;
    }
}

bool CModbusClient::ConnectBy(Clock::time_point deadline, LinkError& error)
{
    if (!m_bOpen) {
        error = {LINK_NOT_CONNECTED, 0, TR("未连接驱动器")};
        return false;
    }
    // An existing connection is reused. The deadline limits only the TCP path, not the opening of
    // a serial port.
    if (IsConnected())
        return true;
    return m_settings.address.bSerial ? ConnectRtu(error) : ConnectTcp(deadline, error);
}

bool CModbusClient::ConnectRtu(LinkError& error)
{
    const ConnectionAddress& address = m_settings.address;
    const auto failed = [&](const std::string& why) {
        return LinkSerialOpenFailedText(address.strDevice, why);
    };
    // Only a directory is refused here, with a clear reason. If stat itself fails, modbus_connect
    // is left to report why.
    struct stat st;
    if (::stat(address.strDevice.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        error = {LINK_OPEN_FAILED, 0, failed(SystemErrorText(EISDIR))};
        return false;
    }
    modbus_t* pCtx =
        modbus_new_rtu(address.strDevice.c_str(), address.nBaud, address.cParity, 8, address.nStopBits);
    if (!pCtx) {
        error = {LINK_OPEN_FAILED, 0, failed(TR("串口参数无效"))};
        return false;
    }
    if (modbus_connect(pCtx) != 0) {
        // Kept before modbus_free, which may change errno.
        const int nErrno = errno;
        modbus_free(pCtx);
        error = {LINK_OPEN_FAILED, 0, failed(SystemErrorText(nErrno))};
        return false;
    }
    // Setting m_pRtu makes Close release the port through libmodbus. In between, the client reads
    // and writes m_nFd directly.
    m_pRtu = pCtx;
    m_nFd = modbus_get_socket(pCtx);
    // Non-blocking, so that reads and writes return at once and the waiting is done in WaitFor,
    // where deadline and cancel apply.
    const int nFlags = ::fcntl(m_nFd, F_GETFL);
    ::fcntl(m_nFd, F_SETFL, nFlags | O_NONBLOCK);
    // What was on the line before we came belongs to nobody.
    ::tcflush(m_nFd, TCIOFLUSH);
    // Counts the silent interval from now, so the first request also waits it out.
    m_lineFree = Clock::now();
    m_bDrain = false;
    return true;
}

bool CModbusClient::Resolve(Clock::time_point deadline, std::string& strError, std::shared_ptr<Lookup>& pDone)
{
    const std::string port = std::to_string(m_settings.address.nPort);
    const std::string& host = m_settings.address.strHost;
    // A lookup that ran out of time before is waited for again, not started
    // twice: a resolver that never answers holds one thread, not one a poll.
    if (!m_pLookup || m_pLookup->strHost != host || m_pLookup->strPort != port) {
        auto pLookup = std::make_shared<Lookup>();
        pLookup->strHost = host;
        pLookup->strPort = port;
        pLookup->nDoneFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (pLookup->nDoneFd < 0) {
            strError = SystemErrorText(errno);
            return false;
        }
        try {
            // The thread's copy of the shared pointer keeps the Lookup alive after detaching, even
            // if this client is destroyed first.
            std::thread([pLookup, pResolver = g_pResolver.load()] { pLookup->Run(pResolver); }).detach();
        } catch (const std::system_error&) {
            strError = SystemErrorText(EAGAIN);
            return false;
        }
        // Stored only once the thread is running; after a failure above, the next attempt starts a
        // lookup afresh. A lookup for another host is replaced here, and its thread finishes on
        // its own reference.
        m_pLookup = pLookup;
    }
    const Wait wait = WaitFor(m_pLookup->nDoneFd, POLLIN, deadline);
    {
        // bDone is checked whatever the wait returned, so a result arriving together with the
        // deadline or a cancel is still used.
        std::lock_guard<std::mutex> lock(m_pLookup->mutex);
        if (m_pLookup->bDone) {
            // Moving the pointer out empties m_pLookup, so the next connection resolves the name
            // again. pDone keeps the object alive while its mutex is still locked.
            pDone = std::move(m_pLookup);
            return true;
        }
    }
    // ConnectTcp recognises a cancel by comparing with this same translated text and takes an
    // empty string as running out of time, so both places must change together.
    strError = wait == WAIT_CANCELLED ? std::string(TR("已中断")) : std::string();
    return false;
}

bool CModbusClient::ConnectTcp(Clock::time_point deadline, LinkError& error)
{
    const ConnectionAddress& address = m_settings.address;
    const std::string& host = address.strHost;
    std::vector<Address> addresses;
    // An address written as one is never looked up: the system takes it or not.
    const bool bIpv6 = host.find(':') != std::string::npos;
    const bool bIpv4 = !bIpv6 && host.find_first_not_of("0123456789.") == std::string::npos;
    Address a;
    if (bIpv6) {
        auto* p = reinterpret_cast<sockaddr_in6*>(&a.addr);
        if (::inet_pton(AF_INET6, host.c_str(), &p->sin6_addr) == 1) {
            p->sin6_family = AF_INET6;
            p->sin6_port = htons(static_cast<uint16_t>(address.nPort));
            a.nLength = sizeof(sockaddr_in6);
            addresses.push_back(a);
        }
    } else if (bIpv4) {
        auto* p = reinterpret_cast<sockaddr_in*>(&a.addr);
        if (::inet_pton(AF_INET, host.c_str(), &p->sin_addr) == 1) {
            p->sin_family = AF_INET;
            p->sin_port = htons(static_cast<uint16_t>(address.nPort));
            a.nLength = sizeof(sockaddr_in);
            addresses.push_back(a);
        }
    }
    if ((bIpv6 || bIpv4) && addresses.empty()) {
        error = {LINK_NO_HOST, 0,
                 FormatText(TR("无法连接 %1：系统不接受地址 %2（不是有效的 %3 地址）"),
                            {Where(), host, bIpv6 ? "IPv6" : "IPv4"})};
        return false;
    }
    if (addresses.empty()) {
        std::shared_ptr<Lookup> pDone;
        std::string strError;
        if (!Resolve(deadline, strError, pDone)) {
            if (strError == TR("已中断"))
                error = {LINK_CANCELLED, 0, ConnectInterruptedText(Where())};
            else
                error = {LINK_NO_HOST, 0,
                         strError.empty() ? FormatText(TR("无法解析主机名 %1：%2 ms 内没有得到答复"),
                                                       {host, std::to_string(m_settings.nTimeoutMs)})
                                          : LookupFailedText(host, strError)};
            return false;
        }
        // A successful lookup can still leave no address, when its entries were too long to store;
        // that ends in the default reason.
        if (pDone->nResult != 0 || pDone->addresses.empty()) {
            std::string reason;
            switch (pDone->nResult) {
            case EAI_AGAIN: reason = TR("名称服务器暂时没有答复"); break;
            case EAI_SYSTEM: reason = SystemErrorText(pDone->nErrno); break;
            case EAI_MEMORY: reason = SystemErrorText(ENOMEM); break;
            default: reason = TR("没有这个主机"); break;
            }
            error = {LINK_NO_HOST, 0, LookupFailedText(host, reason)};
            return false;
        }
        addresses = pDone->addresses;
    }
    // Each failed address overwrites this, so the final message gives the reason of the last one
    // tried.
    int nLastErrno = ECONNREFUSED;
    for (const Address& target : addresses) {
        // On a non-blocking socket connect returns EINPROGRESS, and the wait for the result can
        // then be cancelled and timed.
        const int fd = ::socket(target.addr.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            nLastErrno = errno;
            continue;
        }
        int nErrno = 0;
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&target.addr), target.nLength) != 0) {
            nErrno = errno;
            if (nErrno == EINPROGRESS || nErrno == EINTR) {
                // The deadline is shared by the whole list. If one address uses it up, the attempt
                // ends there, since no time is left for the next.
                const Wait wait = WaitFor(fd, POLLOUT, deadline);
                if (wait != WAIT_READY) {
                    ::close(fd);
                    if (wait == WAIT_CANCELLED)
                        error = {LINK_CANCELLED, 0, ConnectInterruptedText(Where())};
                    else if (wait == WAIT_TIMEOUT)
                        error = {LINK_REFUSED, 0, LinkConnectTimeoutText(Where(), m_settings.nTimeoutMs)};
                    else
                        error = {LINK_REFUSED, 0, LinkCannotConnectText(Where(), SystemErrorText(errno))};
                    return false;
                }
                // Writable only means that the attempt has ended; SO_ERROR tells how, with 0 for
                // connected.
                socklen_t nLength = sizeof nErrno;
                if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &nErrno, &nLength) != 0)
                    nErrno = errno;
            }
        }
        if (nErrno != 0) {
            ::close(fd);
            nLastErrno = nErrno;
            continue;
        }
        // Small request frames go out at once instead of being held back to be joined with later
        // data.
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        m_nFd = fd;
        return true;
    }
    // The address family or the address itself: the system will not use it.
    if (nLastErrno == EAFNOSUPPORT || nLastErrno == EADDRNOTAVAIL || nLastErrno == EINVAL)
        error = {LINK_NO_HOST, 0, LinkAddressRefusedText(Where(), host, SystemErrorText(nLastErrno))};
    else
        error = {LINK_REFUSED, 0, LinkCannotConnectText(Where(), SystemErrorText(nLastErrno))};
    return false;
}

bool CModbusClient::Lost(const std::string& text, LinkError& error)
{
    // Closing resets the descriptor, so the next request connects anew. The result is always
    // false, which lets callers return this call directly.
    error = {LINK_LOST, 0, text};
    Close();
    return false;
}

// Reads and drops what the line brings for one timeout, and on while the
// last byte is younger than the silent interval (at most another timeout).
bool CModbusClient::Drain(LinkError& error)
{
    const auto timeout = std::chrono::milliseconds(m_settings.nTimeoutMs);
    const auto start = Clock::now();
    auto until = start + timeout;
    // Starts one silent interval in the past, so a line that brings no bytes counts as quiet at
    // the first timeout.
    auto lastByte = start - SilentInterval();
    while (true) {
        const Wait wait = WaitFor(m_nFd, POLLIN, until);
        if (wait == WAIT_CANCELLED) {
            error = {LINK_CANCELLED, 0, TR("已中断")};
            return false;
        }
        if (wait == WAIT_TIMEOUT) {
            // With a 500 ms timeout at 9600 baud, a last byte at 499 ms moves the end to about 503
            // ms. Further bytes can push it on, but not beyond 1000 ms.
            const auto quietFrom = lastByte + SilentInterval();
            if (quietFrom <= Clock::now() || Clock::now() >= start + 2 * timeout)
                break;
            until = std::min(quietFrom, start + 2 * timeout);
            continue;
        }
        uint8_t buf[256];
        const ssize_t n = ::read(m_nFd, buf, sizeof buf);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            return Lost(FormatText(TR("串口 %1 读取失败（%2）"),
                                   {m_settings.address.strDevice, SystemErrorText(n == 0 ? EIO : errno)}),
                        error);
        lastByte = Clock::now();
    }
    // Cleared only once draining is over; after a cancel it stays set and the next request drains
    // again.
    m_bDrain = false;
    m_lineFree = Clock::now();
    return true;
}

// RTU: the line is drained when it holds bytes of no answer, then kept
// silent for the interval before the request; a byte that comes meanwhile
// belongs to nobody and is drained too (at most a few times over).
bool CModbusClient::PrepareLine(const std::string& what, LinkError& error)
{
    // Returns true only when the line has stayed silent, so the request can be sent straight away.
    for (int nRound = 0; nRound < 3; ++nRound) {
        if (m_bDrain && !Drain(error)) {
            // Drain does not know the request, so its short cancel text is replaced by one that
            // names it.
            if (error.nStatus == LINK_CANCELLED)
                error.strMessage = InterruptedText(what);
            return false;
        }
        // Here a timeout is the good outcome: no byte came during the interval. If the interval is
        // already over, this is a single poll without waiting.
        const Wait wait = WaitFor(m_nFd, POLLIN, m_lineFree + SilentInterval());
        if (wait == WAIT_TIMEOUT)
            return true;
        if (wait == WAIT_CANCELLED) {
            error = {LINK_CANCELLED, 0, InterruptedText(what)};
            return false;
        }
        // Stays set if this was the last round, so the next request begins by draining.
        m_bDrain = true;
    }
    error = {LINK_BAD_ANSWER, 0,
             FormatText(TR("串口 %1 上不停有数据，无法发出请求：%2"), {m_settings.address.strDevice, what})};
    return false;
}

bool CModbusClient::Transact(const uint8_t* pPdu, size_t nPdu, uint16_t* pWords, const std::string& what,
                             LinkError& error)
{
    const bool bRtu = m_settings.address.bSerial;
    // Over TCP this one deadline covers connecting, sending and the answer: with 1000 ms and a
    // connect of 300 ms, 700 ms remain.
    auto deadline = Clock::now() + std::chrono::milliseconds(m_settings.nTimeoutMs);
    if (!ConnectBy(deadline, error))
        return false;
    if (bRtu) {
        if (!PrepareLine(what, error))
            return false;
        // The line's own waits are not the request's.
        deadline = Clock::now() + std::chrono::milliseconds(m_settings.nTimeoutMs);
    }
    const uint8_t nUnit = static_cast<uint8_t>(m_settings.nUnit);
    uint8_t frame[7 + 256 + 2];
    size_t nFrame = 0;
    if (bRtu) {
        frame[0] = nUnit;
        std::memcpy(frame + 1, pPdu, nPdu);
        // The CRC covers the unit and the PDU and goes out low byte first, so 0x1234 is sent as 34
        // 12. A 5-byte PDU becomes a frame of 8 bytes.
        const uint16_t crc = ModbusCrc16(frame, 1 + nPdu);
        frame[1 + nPdu] = static_cast<uint8_t>(crc & 0xFF);
        frame[2 + nPdu] = static_cast<uint8_t>(crc >> 8);
        nFrame = 3 + nPdu;
    } else {
        // A new number for each request, compared with the answer's once the answer is complete.
        PutMbapHeader(frame, ++m_wTransaction, nUnit, nPdu);
        std::memcpy(frame + kMbapHeaderBytes, pPdu, nPdu);
        nFrame = kMbapHeaderBytes + nPdu;
    }
    const std::string where = Where();
    // Silence is LINK_TIMEOUT, a partial answer LINK_BAD_ANSWER. Either way the rest may still
    // arrive, so the line is marked for draining or the socket closed.
    const auto timedOut = [&](size_t nHave, size_t nWant) {
        if (nHave == 0)
            error = {LINK_TIMEOUT, 0, LinkNoAnswerText(where, m_settings.nTimeoutMs, what)};
        else
            error = {LINK_BAD_ANSWER, 0,
                     LinkIncompleteAnswerText(where, m_settings.nTimeoutMs, nHave, nWant, what)};
        if (bRtu)
            m_bDrain = true;
        else
            Close();
        return false;
    };
    const auto bad = [&](const std::string& reason) {
        error = {LINK_BAD_ANSWER, 0, LinkBadAnswerText(where, reason, what)};
        if (bRtu)
            m_bDrain = true;
        else
            Close();
        return false;
    };
    // Zero stands for a connection closed by the other side; any other value is the errno to
    // report. Both end in Lost, so a serial port is closed here as well.
    const auto broken = [&](int nErrno) {
        if (nErrno == 0)
            return Lost(LinkClosedText(where, what), error);
        if (bRtu)
            return Lost(FormatText(TR("串口 %1 读写失败（%2）：%3"),
                                   {m_settings.address.strDevice, SystemErrorText(nErrno), what}),
                        error);
        return Lost(LinkBrokenText(where, SystemErrorText(nErrno), what), error);
    };
    // Part of the request may be out already and its answer on the way, hence the same cleanup as
    // after a timeout.
    const auto cancelled = [&] {
        error = {LINK_CANCELLED, 0, InterruptedText(what)};
        if (bRtu)
            m_bDrain = true;
        else
            Close();
        return false;
    };

    // A write may take only part of the frame. The loop writes first and waits only when the
    // descriptor accepts nothing.
    for (size_t nSent = 0; nSent < nFrame;) {
        const ssize_t n = bRtu ? ::write(m_nFd, frame + nSent, nFrame - nSent)
                               : ::send(m_nFd, frame + nSent, nFrame - nSent, MSG_NOSIGNAL);
        if (n > 0) {
            nSent += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN)
            return broken(errno);
        const Wait wait = WaitFor(m_nFd, POLLOUT, deadline);
        if (wait == WAIT_TIMEOUT)
            return timedOut(0, 0);
        if (wait == WAIT_CANCELLED)
            return cancelled();
        if (wait == WAIT_FAILED)
            return broken(errno);
    }
    if (bRtu) {
        // The frame is on the line only when the port has sent it.
        const auto nSendUs =
            static_cast<long long>(nFrame) * 11 * 1000000 / std::max(1, m_settings.address.nBaud);
        // 8 bytes of 11 bits at 9600 baud take 9166 µs, so the line counts as free that much later
        // than now.
        m_lineFree = Clock::now() + std::chrono::microseconds(nSendUs);
    }

    // The last byte is spare, so that a byte beyond a full-size frame can be read and the answer
    // refused.
    uint8_t answer[7 + 256 + 2 + 1];
    size_t nHave = 0, nWant = 0;  // nWant 0: not known yet
    while (nWant == 0 || nHave < nWant) {
        const Wait wait = WaitFor(m_nFd, POLLIN, deadline);
        if (wait == WAIT_TIMEOUT)
            return timedOut(nHave, nWant);
        if (wait == WAIT_CANCELLED)
            return cancelled();
        if (wait == WAIT_FAILED)
            return broken(errno);
        const ssize_t n = bRtu ? ::read(m_nFd, answer + nHave, sizeof answer - nHave)
                               : ::recv(m_nFd, answer + nHave, sizeof answer - nHave, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            return broken(n == 0 && !bRtu ? 0 : (n == 0 ? EIO : errno));
        nHave += static_cast<size_t>(n);
        if (bRtu) {
            // Keeps the calculated end of sending if an answer byte shows up earlier than that.
            m_lineFree = std::max(m_lineFree, Clock::now());
            // A serial frame has no length field, so the length follows from the request and the
            // first bytes. 0 asks for more bytes and SIZE_MAX says they cannot be the answer.
            const size_t nLength = GetRtuAnswerLength(nUnit, pPdu, answer, nHave);
            if (nLength == SIZE_MAX)
                return bad(answer[0] != nUnit ? LinkReplyFaultText(REPLY_UNIT)
                                              : LinkReplyFaultText(REPLY_FUNCTION));
            nWant = nLength;
        } else if (nHave >= 6) {
            // The first six bytes hold transaction, protocol and length, enough to learn the
            // frame's size before the rest arrives.
            if (ReadBe16(answer + 2) != 0)
                return bad(LinkReplyFaultText(REPLY_PROTOCOL));
            nWant = GetTcpAnswerLength(answer);
            if (nWant == 0)
                return bad(LinkReplyFaultText(REPLY_LENGTH));
        }
        // Only one request is under way at a time, so bytes beyond its answer belong to nothing.
        if (nWant != 0 && nHave > nWant)
            return bad(LinkReplyFaultText(REPLY_EXTRA_BYTES));
    }
    int nCheck = 0;
    if (bRtu) {
        nCheck = CheckRtuAnswer(nUnit, pPdu, nPdu, answer, nHave, pWords);
        if (nCheck == EMBBADCRC)
            return bad(TR("校验码错误"));
    } else {
        if (ReadBe16(answer) != m_wTransaction)
            return bad(LinkReplyFaultText(REPLY_TRANSACTION));
        if (answer[6] != nUnit)
            return bad(LinkReplyFaultText(REPLY_UNIT));
        nCheck = CheckAnswerPdu(pPdu, answer + kMbapHeaderBytes, nHave - kMbapHeaderBytes, pWords);
    }
    // An exception is a complete, well-formed answer, so the connection is kept and nothing is
    // drained. The code is the distance from MODBUS_ENOBASE: base + 2 gives 2.
    if (nCheck >= EMBXILFUN && nCheck <= EMBXGTAR) {
        const int nCode = nCheck - MODBUS_ENOBASE;
        error = {LINK_EXCEPTION, nCode, LinkExceptionText(nCode, what)};
        return false;
    }
    // The code follows unit and function on a serial line (index 2), and the 7-byte header and
    // function over TCP (index 8).
    if (nCheck == EMBBADEXC)
        return bad(LinkUndefinedExceptionText(bRtu ? answer[2] : answer[8]));
    if (nCheck != 0)
        return bad(pPdu[0] == MODBUS_FC_READ_HOLDING_REGISTERS ? LinkReplyFaultText(REPLY_FUNCTION)
                                                               : TR("回显与请求不符"));
    return true;
}

bool CModbusClient::ReadWords(uint16_t wStart, int nCount, uint16_t* pWords, LinkError& error)
{
    const std::string what = LinkReadText(wStart, nCount);
    // The sum is computed as int and does not wrap: start 0xFFFF with one word reaches 0x10000 and
    // passes, with two it is refused. Nothing is sent in that case.
    if (nCount < 1 || nCount > kLinkMaxReadWords || wStart + nCount > 0x10000) {
        error = {LINK_BAD_ANSWER, 0, OutOfRangeText(what)};
        return false;
    }
    // Addresses and counts go high byte first: 2 words from 0x0040 are 03 00 40 00 02.
    const uint8_t pdu[5] = {MODBUS_FC_READ_HOLDING_REGISTERS, static_cast<uint8_t>(wStart >> 8),
                            static_cast<uint8_t>(wStart), static_cast<uint8_t>(nCount >> 8),
                            static_cast<uint8_t>(nCount)};
    return Transact(pdu, sizeof pdu, pWords, what, error);
}

bool CModbusClient::WriteWord(uint16_t wAddress, uint16_t wValue, LinkError& error)
{
    // Success means that the drive echoed the address. The echoed value is not compared, so a
    // caller who needs the stored value must read it back.
    const uint8_t pdu[5] = {MODBUS_FC_WRITE_SINGLE_REGISTER, static_cast<uint8_t>(wAddress >> 8),
                            static_cast<uint8_t>(wAddress), static_cast<uint8_t>(wValue >> 8),
                            static_cast<uint8_t>(wValue)};
    return Transact(pdu, sizeof pdu, nullptr, LinkWriteText(wAddress), error);
}

bool CModbusClient::WriteWords(uint16_t wStart, const uint16_t* pWords, int nCount, LinkError& error)
{
    const std::string what = LinkWriteWordsText(wStart, nCount);
    if (nCount < 1 || nCount > kLinkMaxWriteWords || wStart + nCount > 0x10000) {
        error = {LINK_BAD_ANSWER, 0, OutOfRangeText(what)};
        return false;
    }
    // Sized for the largest count, though only the used part is sent: 3 words make 12 bytes. The
    // last header byte holds 2 * nCount, so kLinkMaxWriteWords must not exceed 127.
    uint8_t pdu[6 + 2 * kLinkMaxWriteWords] = {
        MODBUS_FC_WRITE_MULTIPLE_REGISTERS, static_cast<uint8_t>(wStart >> 8),
        static_cast<uint8_t>(wStart),       static_cast<uint8_t>(nCount >> 8),
        static_cast<uint8_t>(nCount),       static_cast<uint8_t>(2 * nCount)};
    for (int i = 0; i < nCount; ++i) {
        pdu[6 + 2 * i] = static_cast<uint8_t>(pWords[i] >> 8);
        pdu[7 + 2 * i] = static_cast<uint8_t>(pWords[i]);
    }
    return Transact(pdu, 6 + 2 * static_cast<size_t>(nCount), nullptr, what, error);
}

// Builds the same read PDU as ReadWords but checks no range, so start and count must already be
// valid.
void BuildTcpReadRequest(uint16_t wTransaction, uint8_t nUnit, uint16_t wStart, int nCount,
                         uint8_t (&request)[kTcpReadRequestBytes])
{
    PutMbapHeader(request, wTransaction, nUnit, 5);
    const uint8_t pdu[5] = {MODBUS_FC_READ_HOLDING_REGISTERS, static_cast<uint8_t>(wStart >> 8),
                            static_cast<uint8_t>(wStart), static_cast<uint8_t>(nCount >> 8),
                            static_cast<uint8_t>(nCount)};
    std::copy(pdu, pdu + 5, request + kMbapHeaderBytes);
}

// Transact calls this with as few as six bytes received and takes 0 as an invalid length field.
size_t GetTcpAnswerLength(const uint8_t* pHeader)
{
    // An exception's PDU (function and code) at least, a whole read's at most.
    return GetMbapFrameLength(pHeader, 2, kTcpReadAnswerMaxBytes - kMbapHeaderBytes);
}

// Compares two whole TCP frames, for callers that do their own sending and receiving. The result
// codes are those of CheckAnswerPdu.
int CheckTcpReadAnswer(const uint8_t* pRequest, const uint8_t* pAnswer, size_t nBytes, uint16_t* pWords)
{
    // Nine bytes are the 7-byte header and the shortest PDU. The size test comes first so that the
    // header is complete before it is read.
    if (nBytes < 9 || GetTcpAnswerLength(pAnswer) != nBytes)
        return EMBBADDATA;
    // Transaction and unit must repeat the request's and the protocol must be 0; the length field
    // has been compared above.
    if (pAnswer[0] != pRequest[0] || pAnswer[1] != pRequest[1] || pAnswer[2] != 0 || pAnswer[3] != 0 ||
        pAnswer[6] != pRequest[6])
        return EMBBADDATA;
    return CheckAnswerPdu(pRequest + 7, pAnswer + 7, nBytes - 7, pWords);
}

// Can be called again as bytes arrive, and reads only the bytes that nHave covers.
size_t GetRtuAnswerLength(uint8_t nUnit, const uint8_t* pRequestPdu, const uint8_t* pAnswer, size_t nHave)
{
    if (nHave >= 1 && pAnswer[0] != nUnit)
        return SIZE_MAX;
    if (nHave < 2)
        return 0;
    const uint8_t nFunction = pRequestPdu[0];
    // Unit, function, code and two CRC bytes.
    if (pAnswer[1] == (0x80 | nFunction))
        return 5;
    if (pAnswer[1] != nFunction)
        return SIZE_MAX;
    // Either write is answered with a 5-byte PDU, which unit and CRC bring to 8.
    if (nFunction != MODBUS_FC_READ_HOLDING_REGISTERS)
        return 8;
    if (nHave < 3)
        return 0;
    const size_t nCount = ReadBe16(pRequestPdu + 3);
    // A read of 2 words must announce 4 data bytes and makes a frame of 9. A wrong byte count is
    // refused at once instead of waiting for bytes that may never come.
    return pAnswer[2] == 2 * nCount ? 5 + 2 * nCount : SIZE_MAX;
}

int CheckRtuAnswer(uint8_t nUnit, const uint8_t* pRequestPdu, size_t nRequestPdu, const uint8_t* pAnswer,
                   size_t nBytes, uint16_t* pWords)
{
    // The request needs 5 bytes because its word count is read from bytes 3 and 4. The length is
    // settled before the CRC, which is expected in the last two bytes.
    if (nRequestPdu < 5 || nBytes < 5 || GetRtuAnswerLength(nUnit, pRequestPdu, pAnswer, nBytes) != nBytes)
        return EMBBADDATA;
    if (!HasRtuCrc(pAnswer, nBytes))
        return EMBBADCRC;
    // Skips the unit and leaves out the two CRC bytes, three in all.
    return CheckAnswerPdu(pRequestPdu, pAnswer + 1, nBytes - 3, pWords);
}
