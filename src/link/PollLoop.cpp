/*
 * Polls several Modbus TCP drives from the calling thread, over non-blocking sockets and one epoll
 * set, at time slots counted from a common start. RunUntil drives it all: it starts the polls
 * whose slot is due, fails those past their deadline and hands socket events to OnReady. A poll
 * goes out through StartPoll, SendRequests, Connect and Flush; its answers come back through
 * OnReady, CTcpAnswerStream and OnAnswer, and EndPoll gives the sample to the sink, after a
 * failure by way of FailRequest. A drive's connection outlives its polls, and so does what was
 * learned about it: which merged reads it refuses and whether it takes several requests at once.
 */
#include "link/PollLoop.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "link/LinkText.h"
#include "model/SystemErrorText.h"
#include "model/Translate.h"

namespace {

// The epoll key of the cancel descriptor. A drive's key is its index in m_drives, which cannot
// reach this value.
constexpr uint64_t kCancelKey = UINT64_MAX;

// Takes numeric addresses only: inet_pton resolves no names, so "localhost" gives false and
// nothing here waits on a name server. The family is set only on success; after a failure it stays
// 0.
bool ParseAddress(const ConnectionAddress& address, sockaddr_storage& addr, socklen_t& nLength)
{
    addr = sockaddr_storage{};
    const std::string& host = address.strHost;
    auto* p4 = reinterpret_cast<sockaddr_in*>(&addr);
    if (host.find(':') == std::string::npos && ::inet_pton(AF_INET, host.c_str(), &p4->sin_addr) == 1) {
        p4->sin_family = AF_INET;
        p4->sin_port = htons(static_cast<uint16_t>(address.nPort));
        nLength = sizeof(sockaddr_in);
        return true;
    }
    auto* p6 = reinterpret_cast<sockaddr_in6*>(&addr);
    if (::inet_pton(AF_INET6, host.c_str(), &p6->sin6_addr) == 1) {
        p6->sin6_family = AF_INET6;
        p6->sin6_port = htons(static_cast<uint16_t>(address.nPort));
        nLength = sizeof(sockaddr_in6);
        return true;
    }
    return false;
}

double MsBetween(LinkClock::time_point from, LinkClock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

}  // namespace

// One request of a poll: a merged read (nRun SIZE_MAX) or one run.
struct Request {
    // Index into m_reads, also for a single run, so that a refusal can be traced to its merged
    // read.
    size_t nRead = 0;
    // Index into the sorted m_plan, and so into m_offsets and spanOk as well.
    size_t nRun = SIZE_MAX;
    WordSpan span;
    // The bytes as sent, kept because the answer's transaction, unit and function are checked
    // against them.
    uint8_t frame[kTcpReadRequestBytes] = {};
};

// The state of one drive, in two parts: the connection and what was learned about the drive
// (split, bTogether) last from poll to poll, while the fields from the sample on are mostly set
// anew by StartPoll. fd is -1 when there is no connection, and nWatched is 0 when epoll does not
// know fd.
struct CPollLoop::Drive {
    size_t nIndex = 0;
    LinkSettings settings;
    sockaddr_storage addr{};
    socklen_t nAddrLength = 0;
    std::string strWhere;
    int fd = -1;
    bool bConnecting = false;
    uint32_t nWatched = 0;       // the events epoll watches for on fd
    std::vector<uint8_t> split;  // per merged read: its runs asked for one by one
    bool bTogether = true;       // a poll's requests go out at once
    // Counts requests when they are built, so those of a poll whose connection then fails are
    // included.
    int64_t nRequests = 0;

    int64_t nTick = 0;  // the next slot to poll
    bool bBusy = false;
    PollSample sample;
    LinkClock::time_point begin;
    std::vector<Request> requests;
    size_t nNext = 0;   // the request whose answer comes next
    size_t nSent = 0;   // requests sent (or queued to be)
    size_t nBatch = 0;  // the first of those sent together last
    // For the whole batch sent last, not for each answer.
    LinkClock::time_point deadline;
    uint16_t wTransaction = 0;
    std::vector<uint8_t> out;
    size_t nOut = 0;  // bytes of out sent
    CTcpAnswerStream in;
    std::vector<uint16_t> words;  // a merged read's answer

    // Names the read being waited for in error texts. nNext may stand one past the last request,
    // hence the min; the list must not be empty, or size() - 1 would wrap.
    std::string What() const
    {
        const WordSpan& span = requests[std::min(nNext, requests.size() - 1)].span;
        return LinkReadText(span.wStart, span.nCount);
    }
};

void CTcpAnswerStream::Added(size_t nBytes) { m_nHave += std::min(nBytes, Room()); }

// Moves a partial answer to the start of the buffer, so that the space behind it can take the
// rest. The two ranges may overlap, which memmove allows and memcpy does not.
void CTcpAnswerStream::Compact()
{
    if (m_nUsed == 0)
        return;
    std::memmove(m_aBytes, m_aBytes + m_nUsed, m_nHave - m_nUsed);
    m_nHave -= m_nUsed;
    m_nUsed = 0;
}

// Cuts the next whole answer off the received bytes. The pointer it gives leads into the buffer
// and holds only until the next call or receive, since Compact may move the bytes; OnReady
// therefore handles each answer before asking for another.
FrameScan CTcpAnswerStream::Next(const uint8_t** ppAnswer, size_t* pnBytes, std::string* pReason)
{
    const uint8_t* p = m_aBytes + m_nUsed;
    const size_t nLeft = m_nHave - m_nUsed;
    // The protocol identifier in bytes 2 and 3 must be 0. It is tested as soon as four bytes are
    // there, so a peer that speaks something else fails at once and not at the timeout.
    if (nLeft >= 4 && ReadBe16(p + 2) != 0) {
        *pReason = LinkReplyFaultText(REPLY_PROTOCOL);
        return FRAME_MALFORMED;
    }
    // The length field ends with byte 6, so before that the size is unknown. An answer with two
    // registers has the length 7 (unit, function, byte count, four data bytes) and takes 13 bytes
    // in all.
    const size_t nWant = nLeft < 6 ? 0 : GetTcpAnswerLength(p);
    if (nLeft >= 6 && nWant == 0) {
        *pReason = LinkReplyFaultText(REPLY_LENGTH);
        return FRAME_MALFORMED;
    }
    if (nLeft < 6 || nLeft < nWant) {
        Compact();
        return FRAME_INCOMPLETE;
    }
    *ppAnswer = p;
    *pnBytes = nWant;
    m_nUsed += nWant;
    // All taken: the next piece goes to the start (the answer's bytes stay
    // until it is received).
    if (m_nUsed == m_nHave)
        m_nHave = m_nUsed = 0;
    return FRAME_COMPLETE;
}

bool CPollLoop::TakesRequestsTogether(size_t nDrive) const
{
    return nDrive < m_drives.size() && m_drives[nDrive]->bTogether;
}

bool CPollLoop::CanPoll(const LinkSettings& settings)
{
    sockaddr_storage addr;
    socklen_t nLength = 0;
    return !settings.address.bSerial && ParseAddress(settings.address, addr, nLength);
}

// Sorts the plan by start address before merging, because a merged read names its runs as a range
// of neighbours in m_plan. The samples' words and spanOk follow this sorted order, not the order
// the caller passed.
CPollLoop::CPollLoop(std::vector<LinkSettings> links, std::vector<WordSpan> plan, int nMaxGap,
                     int nIntervalMs, LinkClock::time_point start, int nMaxWords)
    : m_plan(std::move(plan)), m_nIntervalMs(nIntervalMs < 1 ? 1 : nIntervalMs), m_start(start)
{
    std::sort(m_plan.begin(), m_plan.end(),
              [](const WordSpan& a, const WordSpan& b) { return a.wStart < b.wStart; });
    m_reads = MergeReads(m_plan, nMaxGap, nMaxWords);
    // Where each run's words begin in a sample: runs of 10, 2 and 5 words get the offsets 0, 10
    // and 12, and m_nWords ends at 17.
    for (const WordSpan& span : m_plan) {
        m_offsets.push_back(m_nWords);
        m_nWords += static_cast<size_t>(span.nCount);
    }
    m_nEpoll = ::epoll_create1(EPOLL_CLOEXEC);
    for (size_t i = 0; i < links.size(); ++i) {
        auto pDrive = std::make_unique<Drive>();
        pDrive->nIndex = i;
        pDrive->settings = links[i];
        pDrive->strWhere = FormatConnectionAddress(links[i].address);
        ParseAddress(links[i].address, pDrive->addr, pDrive->nAddrLength);
        pDrive->split.assign(m_reads.size(), 0);
        m_drives.push_back(std::move(pDrive));
    }
}

CPollLoop::~CPollLoop()
{
    for (auto& pDrive : m_drives) Close(*pDrive);
    if (m_nEpoll >= 0)
        ::close(m_nEpoll);
}

int64_t CPollLoop::GetRequestCount(size_t nDrive) const
{
    return nDrive < m_drives.size() ? m_drives[nDrive]->nRequests : 0;
}

size_t CPollLoop::GetSplitReadCount(size_t nDrive) const
{
    if (nDrive >= m_drives.size())
        return 0;
    const auto& split = m_drives[nDrive]->split;
    return static_cast<size_t>(std::count(split.begin(), split.end(), 1));
}

// May be called without a connection. The descriptor leaves epoll while it is still open, and
// nWatched goes back to 0 so that Watch adds the next socket instead of modifying one epoll does
// not know.
void CPollLoop::Close(Drive& drive)
{
    if (drive.fd >= 0) {
        if (m_nEpoll >= 0)
            ::epoll_ctl(m_nEpoll, EPOLL_CTL_DEL, drive.fd, nullptr);
        ::close(drive.fd);
    }
    drive.fd = -1;
    drive.bConnecting = false;
    drive.nWatched = 0;
}

// Sets the events epoll reports for the drive's socket, without a system call when they are
// unchanged. On failure nWatched keeps its old value and errno tells the reason.
bool CPollLoop::Watch(Drive& drive, uint32_t nEvents)
{
    if (drive.nWatched == nEvents)
        return true;
    epoll_event event{};
    event.events = nEvents;
    event.data.u64 = drive.nIndex;
    const int nOp = drive.nWatched == 0 ? EPOLL_CTL_ADD : EPOLL_CTL_MOD;
    if (::epoll_ctl(m_nEpoll, nOp, drive.fd, &event) != 0)
        return false;
    drive.nWatched = nEvents;
    return true;
}

// Begins the poll of the current slot: lists its requests, then sends the first batch. The drive
// must not be busy, as the state of a running poll would be overwritten.
void CPollLoop::StartPoll(Drive& drive, LinkClock::time_point now)
{
    // A poll that overran its slot: the slots it covered are passed over.
    const int64_t nNow =
        std::chrono::duration_cast<std::chrono::milliseconds>(now - m_start).count() / m_nIntervalMs;
    // With an interval of 100 ms, a poll of slot 3 that ends at 520 ms leaves nTick at 4; nNow is
    // 5, so slot 4 is skipped and the sample carries 5. Without the max, missed slots would be
    // polled in a burst.
    drive.nTick = std::max(drive.nTick, nNow);
    drive.bBusy = true;
    drive.begin = now;
    drive.sample = PollSample();
    drive.sample.nTick = drive.nTick;
    drive.sample.words.assign(m_nWords, 0);
    // Words start as 0 and spans as not ok, so a run without an answer can be told from one that
    // really holds zeros.
    drive.sample.spanOk.assign(m_plan.size(), 0);
    drive.sample.bOk = true;
    drive.requests.clear();
    for (size_t i = 0; i < m_reads.size(); ++i) {
        const MergedRead& read = m_reads[i];
        // A read of one run is always asked for as that run: it has no gap, so splitting it would
        // change nothing.
        if (read.nRuns > 1 && !drive.split[i]) {
            drive.requests.push_back(Request{i, SIZE_MAX, read.span, {}});
            continue;
        }
        for (size_t r = read.nFirst; r < read.nFirst + read.nRuns; ++r)
            drive.requests.push_back(Request{i, r, m_plan[r], {}});
    }
    drive.nNext = drive.nSent = drive.nBatch = 0;
    drive.out.clear();
    drive.nOut = 0;
    drive.in.Clear();
    if (drive.requests.empty()) {
        EndPoll(drive);
        return;
    }
    SendRequests(drive, now);
}

// Starts a connection without waiting for it. False means the poll has already been ended through
// FailRequest, so the caller must not touch it further.
bool CPollLoop::Connect(Drive& drive)
{
    const int fd = ::socket(drive.addr.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        FailRequest(drive, {LINK_REFUSED, 0, LinkCannotConnectText(drive.strWhere, SystemErrorText(errno))},
                    false);
        return false;
    }
    drive.fd = fd;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&drive.addr), drive.nAddrLength) != 0) {
        const int nErrno = errno;
        // An interrupted connect goes on in the background just like EINPROGRESS; in both cases
        // OnReady learns the result.
        if (nErrno != EINPROGRESS && nErrno != EINTR) {
            Close(drive);
            if (nErrno == EAFNOSUPPORT || nErrno == EADDRNOTAVAIL || nErrno == EINVAL)
                FailRequest(drive,
                            {LINK_NO_HOST, 0,
                             LinkAddressRefusedText(drive.strWhere, drive.settings.address.strHost,
                                                    SystemErrorText(nErrno))},
                            false);
            else
                FailRequest(drive,
                            {LINK_REFUSED, 0, LinkCannotConnectText(drive.strWhere, SystemErrorText(nErrno))},
                            false);
            return false;
        }
        drive.bConnecting = true;
    }
    // Without this a small request could be held back until the one before it is acknowledged.
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return true;
}

// The poll's next requests: all that are left when the drive takes them
// together, else one. One timeout bounds them (and the connection).
void CPollLoop::SendRequests(Drive& drive, LinkClock::time_point now)
{
    // Set before connecting, so the time to connect counts too. With 500 ms and five requests
    // together, all five answers must be in within 500 ms; one at a time, each request gets its
    // own 500 ms.
    drive.deadline = now + std::chrono::milliseconds(drive.settings.nTimeoutMs);
    const size_t nEnd = drive.bTogether ? drive.requests.size() : drive.nSent + 1;
    drive.nBatch = drive.nSent;
    for (; drive.nSent < nEnd; ++drive.nSent) {
        Request& request = drive.requests[drive.nSent];
        // The transaction number runs on across polls and wraps from 65535 to 0. That does no
        // harm, since each answer is compared only with the frame of the request next in line.
        BuildTcpReadRequest(++drive.wTransaction, static_cast<uint8_t>(drive.settings.nUnit),
                            request.span.wStart, request.span.nCount, request.frame);
        drive.out.insert(drive.out.end(), request.frame, request.frame + kTcpReadRequestBytes);
        ++drive.nRequests;
    }
    // The frames are already queued in out at this point; while the connection is being made they
    // wait there for OnReady to flush them.
    if (drive.fd < 0 && !Connect(drive))
        return;
    if (drive.bConnecting) {
        if (!Watch(drive, EPOLLOUT))
            FailRequest(drive,
                        {LINK_REFUSED, 0, LinkCannotConnectText(drive.strWhere, SystemErrorText(errno))},
                        true);
        return;
    }
    Flush(drive);
}

// Ends the poll after a lost connection; an nErrno of 0 stands for an orderly close by the drive.
void CPollLoop::Broken(Drive& drive, int nErrno)
{
    if (nErrno == 0)
        FailRequest(drive, {LINK_LOST, 0, LinkClosedText(drive.strWhere, drive.What())}, true);
    else
        FailRequest(drive,
                    {LINK_LOST, 0, LinkBrokenText(drive.strWhere, SystemErrorText(nErrno), drive.What())},
                    true);
}

// Sends what is queued. True means the poll goes on, even if bytes are left because the socket is
// full; false means it has been ended by Broken.
bool CPollLoop::Flush(Drive& drive)
{
    while (drive.nOut < drive.out.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error here; otherwise SIGPIPE
        // would by default end the process.
        const ssize_t n =
            ::send(drive.fd, drive.out.data() + drive.nOut, drive.out.size() - drive.nOut, MSG_NOSIGNAL);
        if (n > 0) {
            drive.nOut += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN) {
            // Answers to the part already sent may come meanwhile, so reading is watched along
            // with writing.
            if (!Watch(drive, EPOLLIN | EPOLLOUT)) {
                Broken(drive, errno);
                return false;
            }
            return true;
        }
        Broken(drive, errno);
        return false;
    }
    drive.out.clear();
    drive.nOut = 0;
    // Writing is no longer watched once all is sent: an idle socket is nearly always writable and
    // would wake epoll_wait without end.
    if (!Watch(drive, EPOLLIN)) {
        Broken(drive, errno);
        return false;
    }
    return true;
}

void CPollLoop::OnReady(Drive& drive, uint32_t nEvents)
{
    if (!drive.bBusy) {
        // Bytes or a hang-up between polls belong to no request: the next
        // poll connects again.
        uint8_t buf[64];
        const ssize_t n = ::recv(drive.fd, buf, sizeof buf, 0);
        if (!(n < 0 && (errno == EAGAIN || errno == EINTR)))
            Close(drive);
        return;
    }
    if (drive.bConnecting) {
        if (!(nEvents & (EPOLLOUT | EPOLLERR | EPOLLHUP)))
            return;
        // SO_ERROR holds the outcome of a non-blocking connect; being writable alone does not mean
        // it succeeded.
        int nErrno = 0;
        socklen_t nLength = sizeof nErrno;
        if (::getsockopt(drive.fd, SOL_SOCKET, SO_ERROR, &nErrno, &nLength) != 0)
            nErrno = errno;
        if (nErrno != 0) {
            FailRequest(drive,
                        {LINK_REFUSED, 0, LinkCannotConnectText(drive.strWhere, SystemErrorText(nErrno))},
                        true);
            return;
        }
        drive.bConnecting = false;
    }
    if (!drive.out.empty() && !Flush(drive))
        return;
    if (!(nEvents & (EPOLLIN | EPOLLERR | EPOLLHUP)))
        return;
    // Reads until the socket is empty or the poll ends. OnAnswer may send the next batch or end
    // the poll, so bBusy and fd are checked again each round.
    while (drive.bBusy && drive.fd >= 0) {
        const ssize_t n = ::recv(drive.fd, drive.in.Space(), drive.in.Room(), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
            return;
        if (n <= 0) {
            Broken(drive, n == 0 ? 0 : errno);
            return;
        }
        drive.in.Added(static_cast<size_t>(n));
        // The whole answers, in the order of the requests.
        while (drive.bBusy && drive.in.GetPending() > 0) {
            const auto bad = [&](const std::string& reason) {
                FailRequest(drive,
                            {LINK_BAD_ANSWER, 0, LinkBadAnswerText(drive.strWhere, reason, drive.What())},
                            true);
            };
            if (drive.nNext >= drive.nSent) {
                bad(LinkReplyFaultText(REPLY_EXTRA_BYTES));
                break;
            }
            const uint8_t* pAnswer = nullptr;
            size_t nBytes = 0;
            std::string reason;
            const FrameScan scan = drive.in.Next(&pAnswer, &nBytes, &reason);
            if (scan == FRAME_MALFORMED)
                bad(reason);
            if (scan != FRAME_COMPLETE)
                break;
            OnAnswer(drive, pAnswer, nBytes);
        }
        if (!drive.bBusy) {
            // Bytes after the poll's last answer belong to nobody.
            if (drive.in.GetPending() > 0)
                Close(drive);
            drive.in.Clear();
            return;
        }
    }
}

// Handles the answer to requests[nNext]; answers must come in the order of the requests. An
// exception leaves the connection open and the poll running, while an answer that does not match
// its request ends both.
void CPollLoop::OnAnswer(Drive& drive, const uint8_t* pAnswer, size_t nBytes)
{
    const Request& req = drive.requests[drive.nNext];
    const std::string where = drive.strWhere;
    uint16_t* pWords = nullptr;
    // A merged read goes to a scratch buffer, since it holds gap words as well; a single run is
    // written straight to its place in the sample.
    if (req.nRun == SIZE_MAX) {
        drive.words.assign(static_cast<size_t>(req.span.nCount), 0);
        pWords = drive.words.data();
    } else {
        pWords = drive.sample.words.data() + m_offsets[req.nRun];
    }
    const int nCheck = CheckTcpReadAnswer(req.frame, pAnswer, nBytes, pWords);
    // libmodbus numbers its exception errors as MODBUS_ENOBASE plus the Modbus code, so EMBXILADD
    // gives 2, illegal data address.
    if (nCheck >= EMBXILFUN && nCheck <= EMBXGTAR) {
        const int nCode = nCheck - MODBUS_ENOBASE;
        if (req.nRun == SIZE_MAX && nCode == MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS) {
            // A gap word the drive lacks: its runs one by one, now and later.
            const size_t nRead = req.nRead;
            drive.split[nRead] = 1;
            const MergedRead& read = m_reads[nRead];
            // The runs join the end of this poll's list, and the sample stays ok if they succeed.
            // Later polls see split and ask for the runs from the start.
            for (size_t r = read.nFirst; r < read.nFirst + read.nRuns; ++r)
                drive.requests.push_back(Request{nRead, r, m_plan[r], {}});
        } else {
            LinkError error{LINK_EXCEPTION, nCode, LinkExceptionText(nCode, drive.What())};
            // Only the first error of a poll is kept; later ones do not replace it.
            if (drive.sample.bOk)
                drive.sample.error = error;
            drive.sample.bOk = false;
        }
    } else if (nCheck != 0) {
        std::string reason;
        // The first difference found names the fault: transaction in bytes 0 and 1, then the unit
        // in byte 6, then the exception code, and otherwise the function.
        if (ReadBe16(pAnswer) != ReadBe16(req.frame))
            reason = LinkReplyFaultText(REPLY_TRANSACTION);
        else if (pAnswer[6] != req.frame[6])
            reason = LinkReplyFaultText(REPLY_UNIT);
        else if (nCheck == EMBBADEXC)
            reason = LinkUndefinedExceptionText(pAnswer[8]);
        else
            reason = LinkReplyFaultText(REPLY_FUNCTION);
        FailRequest(drive, {LINK_BAD_ANSWER, 0, LinkBadAnswerText(where, reason, drive.What())}, true);
        return;
    } else if (req.nRun == SIZE_MAX) {
        // Only the runs' words: the gap's are dropped here.
        const MergedRead& read = m_reads[req.nRead];
        for (size_t r = read.nFirst; r < read.nFirst + read.nRuns; ++r) {
            // For a read starting at 100, the run at 104 begins at word 4 of the answer.
            const size_t nFrom = static_cast<size_t>(m_plan[r].wStart - read.span.wStart);
            std::copy_n(drive.words.begin() + static_cast<long>(nFrom), m_plan[r].nCount,
                        drive.sample.words.begin() + static_cast<long>(m_offsets[r]));
            drive.sample.spanOk[r] = 1;
        }
    } else {
        drive.sample.spanOk[req.nRun] = 1;
    }
    // The list may have grown by split runs: with three requests sent and one refused merged read
    // of two runs, it holds five. After the third answer nNext equals nSent, and the last two go
    // out as a new batch.
    ++drive.nNext;
    if (drive.nNext >= drive.requests.size())
        EndPoll(drive);
    else if (drive.nNext >= drive.nSent)
        SendRequests(drive, LinkClock::now());
}

// The request failed: the poll ends with it (after an exception the drive
// still answers, and the poll goes on).
void CPollLoop::FailRequest(Drive& drive, const LinkError& error, bool bClose)
{
    // A drive that answered some of the requests sent together, or garbled
    // them, may take only one at a time: from now on it gets one.
    const bool bSeveral = drive.nSent > drive.nBatch + 1;
    if (bSeveral &&
        (drive.nNext > drive.nBatch || error.nStatus == LINK_BAD_ANSWER || error.nStatus == LINK_LOST))
        drive.bTogether = false;
    if (bClose)
        Close(drive);
    if (drive.sample.bOk)
        drive.sample.error = error;
    drive.sample.bOk = false;
    // The runs of the requests not answered are not.
    EndPoll(drive);
}

// Closes the books on a poll, good or failed, and hands the sample over while RunUntil is running.
// The latency includes connecting where that was needed. Moving nTick on keeps a quick poll from
// being repeated in its own slot.
void CPollLoop::EndPoll(Drive& drive)
{
    const auto now = LinkClock::now();
    drive.bBusy = false;
    drive.sample.dTimeMs = MsBetween(m_start, now);
    drive.sample.dLatencyMs = MsBetween(drive.begin, now);
    ++drive.nTick;
    if (m_pSink && !m_bRefused && !(*m_pSink)(drive.nIndex, drive.sample))
        m_bRefused = true;
}

// Runs the polls until the given time, a cancel or a sink that returns false. Except after a
// cancel, connections and unfinished polls are kept, and the next call carries them on.
CPollLoop::RunEnd CPollLoop::RunUntil(LinkClock::time_point until, const SampleSink& sink,
                                      const CLinkCancel* pCancel)
{
    m_pSink = &sink;
    m_bRefused = false;
    const int nCancelFd = pCancel ? pCancel->GetFd() : -1;
    // The cancel descriptor stays registered between calls and is replaced only when another is
    // passed. It wakes epoll_wait at once; if it cannot be added, the limit on each wait still
    // lets a cancel be noticed in about a second.
    if (nCancelFd != m_nCancelFd) {
        if (m_nCancelFd >= 0)
            ::epoll_ctl(m_nEpoll, EPOLL_CTL_DEL, m_nCancelFd, nullptr);
        m_nCancelFd = -1;
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.u64 = kCancelKey;
        if (nCancelFd >= 0 && ::epoll_ctl(m_nEpoll, EPOLL_CTL_ADD, nCancelFd, &event) == 0)
            m_nCancelFd = nCancelFd;
    }
    RunEnd nEnd = RUN_UNTIL;
    epoll_event events[64];
    while (true) {
        if (pCancel && pCancel->IsCancelled()) {
            nEnd = RUN_CANCELLED;
            break;
        }
        if (m_bRefused) {
            nEnd = RUN_REFUSED;
            break;
        }
        auto now = LinkClock::now();
        // Slots that are due and requests out of time.
        auto next = until;
        for (auto& pDrive : m_drives) {
            Drive& drive = *pDrive;
            if (m_bRefused)
                break;
            if (drive.bBusy && now >= drive.deadline) {
                // Silence is a timeout, but part of an answer counts as a bad answer, which makes
                // FailRequest stop sending several requests together. A connection not yet made is
                // reported as refused.
                const std::string text =
                    drive.in.GetPending() == 0
                        ? LinkNoAnswerText(drive.strWhere, drive.settings.nTimeoutMs, drive.What())
                        : LinkIncompleteAnswerText(drive.strWhere, drive.settings.nTimeoutMs,
                                                   drive.in.GetPending(), 0, drive.What());
                const bool bConnecting = drive.bConnecting;
                FailRequest(
                    drive,
                    bConnecting
                        ? LinkError{LINK_REFUSED, 0,
                                    LinkConnectTimeoutText(drive.strWhere, drive.settings.nTimeoutMs)}
                        : LinkError{drive.in.GetPending() == 0 ? LINK_TIMEOUT : LINK_BAD_ANSWER, 0, text},
                    true);
            }
            // Reckoned from the start and not from the last poll, so delays do not add up: at 100
            // ms, slot 7 is due at 700 ms however long slot 6 took.
            const auto due = m_start + std::chrono::milliseconds(int64_t{m_nIntervalMs} * drive.nTick);
            if (!drive.bBusy && now >= due && now < until)
                StartPoll(drive, now);
            next = std::min(next, drive.bBusy ? drive.deadline
                                              : m_start + std::chrono::milliseconds(int64_t{m_nIntervalMs} *
                                                                                    drive.nTick));
        }
        if (m_bRefused)
            continue;
        now = LinkClock::now();
        if (now >= until)
            break;
        // Something fell due while the drives were being gone through, so it is handled before any
        // wait.
        if (next <= now)
            continue;
        // Rounded up: a wait that ends early only spins once more.
        const auto nWaitUs = std::chrono::duration_cast<std::chrono::microseconds>(next - now).count();
        // 1500 µs become 2 ms; rounding down would end the wait early and spin through the
        // remainder. No wait is longer than a second.
        const int nWaitMs = static_cast<int>(std::min<long long>((nWaitUs + 999) / 1000, 1000));
        const int nReady = ::epoll_wait(m_nEpoll, events, 64, nWaitMs);
        if (nReady < 0 && errno != EINTR)
            break;
        // Events left over when the sink refuses are not lost: epoll is level-triggered here and
        // reports them again in the next call.
        for (int i = 0; i < nReady && !m_bRefused; ++i) {
            if (events[i].data.u64 == kCancelKey)
                continue;
            const size_t nDrive = static_cast<size_t>(events[i].data.u64);
            if (nDrive < m_drives.size() && m_drives[nDrive]->fd >= 0)
                OnReady(*m_drives[nDrive], events[i].events);
        }
    }
    // Polls under way are dropped without a sample. nTick is not moved on, so a later call may
    // poll the same slot again.
    if (nEnd == RUN_CANCELLED) {
        for (auto& pDrive : m_drives) {
            Close(*pDrive);
            pDrive->bBusy = false;
        }
    }
    // The sink belongs to the caller and is only borrowed for this call.
    m_pSink = nullptr;
    return nEnd;
}
