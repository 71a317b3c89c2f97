#pragma once

// Polls many Modbus TCP drives from the caller's thread: one epoll over
// their sockets, connections made without blocking, the requests framed
// here, one timeout bounding a poll's requests sent together as a whole
// (the connection included when one is made). Every drive keeps the slots of one
// clock (start + k × interval); a poll that overruns passes the slots it
// covered, as CLinkPoller's do. A poll's requests go out together, their
// answers matched in order by transaction; a drive that answers only some
// of them, or garbles them, is asked one request at a time from then on.
// Samples come in the layout of the plan given
// (its runs of addresses), whatever the requests were.
//
// Runs a few words apart are read in one request across the gap. A drive
// that refuses such a read with exception 2 (it lacks a gap word) has that
// read's runs asked for one by one, at once and from then on. Gap words
// never reach a sample.
//
// Only drives at a numeric address: a name lookup would block the loop.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "link/LinkPoller.h"
#include "link/ModbusClient.h"
#include "link/RequestPlan.h"

// The answers of a Modbus TCP stream one after the other, as recv brings
// their bytes in pieces of any size: a piece is received into Space() (at
// most Room() bytes) and counted in by Added; Next takes out the first
// whole answer. An answer not whole yet always has room to complete.
class CTcpAnswerStream {
public:
    static constexpr size_t kCapacity = 2048;

    uint8_t* Space() { return m_aBytes + m_nHave; }
    size_t Room() const { return kCapacity - m_nHave; }
    void Added(size_t nBytes);
    // FRAME_COMPLETE: *ppAnswer holds the first whole answer (*pnBytes
    // long) until more bytes are received; FRAME_MALFORMED: *pReason says why no
    // answer starts with these bytes.
    FrameScan Next(const uint8_t** ppAnswer, size_t* pnBytes, std::string* pReason);
    // Bytes received that no whole answer took yet.
    size_t GetPending() const { return m_nHave - m_nUsed; }
    void Clear() { m_nHave = m_nUsed = 0; }

private:
    void Compact();

    uint8_t m_aBytes[kCapacity] = {};
    size_t m_nHave = 0;
    size_t m_nUsed = 0;  // bytes of the answers taken out
};

class CPollLoop {
public:
    // The sample of drive nDrive; false ends RunUntil.
    using SampleSink = std::function<bool(size_t nDrive, const PollSample& sample)>;
    enum RunEnd {
        RUN_UNTIL,      // the time given came
        RUN_REFUSED,    // the sink refused a sample
        RUN_CANCELLED,  // the cancel was set: the requests in flight are ended
    };

    // Whether the loop can poll this drive (TCP at a numeric address).
    static bool CanPoll(const LinkSettings& settings);

    // A merged read keeps within nMaxWords, as the plan's reads do.
    CPollLoop(std::vector<LinkSettings> links, std::vector<WordSpan> plan, int nMaxGap, int nIntervalMs,
              LinkClock::time_point start, int nMaxWords = kLinkMaxReadWords);
    ~CPollLoop();
    CPollLoop(const CPollLoop&) = delete;
    CPollLoop& operator=(const CPollLoop&) = delete;

    // Polls until `until`; requests in flight then go on at the next call.
    RunEnd RunUntil(LinkClock::time_point until, const SampleSink& sink, const CLinkCancel* pCancel);

    // The requests sent to a drive so far, how many of the merged reads it
    // now has read run by run, and whether it still takes a poll's requests
    // together.
    int64_t GetRequestCount(size_t nDrive) const;
    size_t GetSplitReadCount(size_t nDrive) const;
    bool TakesRequestsTogether(size_t nDrive) const;
    const std::vector<MergedRead>& GetReads() const { return m_reads; }

    struct Drive;

private:
    void StartPoll(Drive& drive, LinkClock::time_point now);
    void SendRequests(Drive& drive, LinkClock::time_point now);
    bool Connect(Drive& drive);
    bool Flush(Drive& drive);
    void Broken(Drive& drive, int nErrno);
    void OnReady(Drive& drive, uint32_t nEvents);
    void OnAnswer(Drive& drive, const uint8_t* pAnswer, size_t nBytes);
    void FailRequest(Drive& drive, const LinkError& error, bool bClose);
    void EndPoll(Drive& drive);
    void Close(Drive& drive);
    bool Watch(Drive& drive, uint32_t nEvents);

    std::vector<std::unique_ptr<Drive>> m_drives;
    std::vector<WordSpan> m_plan;  // by address
    std::vector<MergedRead> m_reads;
    std::vector<size_t> m_offsets;  // per run, its first word in a sample
    size_t m_nWords = 0;
    int m_nIntervalMs = 100;
    LinkClock::time_point m_start;
    int m_nEpoll = -1;
    int m_nCancelFd = -1;  // the cancel's fd while it is watched
    const SampleSink* m_pSink = nullptr;
    bool m_bRefused = false;
};
