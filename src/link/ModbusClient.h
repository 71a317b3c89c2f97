#pragma once

// One connection to a drive over Modbus TCP or RTU: holding registers read
// with function 3, a word written with 6, several with 16. libmodbus opens
// the serial port (its settings of the line); the requests are framed here,
// because a drive must not stall the caller: the timeout bounds a whole
// request (the name lookup, the connection, sending, the whole answer), not
// each byte, and a CLinkCancel ends any wait at once.
//
// TCP: after a timeout, a garbled answer or a lost connection the
// connection is closed (the next request connects again), so a late answer
// is never read as the next one's. RTU answers carry no transaction number:
// after a timeout or any byte that is not the expected answer the line is
// drained for one timeout before the next request, and requests keep the
// line's silent interval (3.5 characters, 1.75 ms above 19200 baud) apart.
// One thread uses a client.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "link/ConnectionAddress.h"
#include "link/DriveWords.h"
#include "link/ModbusFrame.h"

struct addrinfo;

struct LinkSettings {
    ConnectionAddress address;
    int nUnit = 1;
    int nTimeoutMs = 500;
};

// Protocol limits of one request.
constexpr int kLinkMaxReadWords = MODBUS_MAX_READ_REGISTERS;
constexpr int kLinkMaxWriteWords = MODBUS_MAX_WRITE_REGISTERS;

// The framing of a function-3 read over TCP, apart for the fuzzer: the
// request, the length of an answer from its first 6 bytes (0 when no answer
// is that long), and the check of a whole answer: 0 with the words written,
// else the errno libmodbus gives for it.
constexpr size_t kTcpReadRequestBytes = 12;
constexpr size_t kTcpReadAnswerMaxBytes = 9 + 2 * kLinkMaxReadWords;
void BuildTcpReadRequest(uint16_t wTransaction, uint8_t nUnit, uint16_t wStart, int nCount,
                         uint8_t (&request)[kTcpReadRequestBytes]);
size_t GetTcpAnswerLength(const uint8_t* pHeader);
int CheckTcpReadAnswer(const uint8_t* pRequest, const uint8_t* pAnswer, size_t nBytes, uint16_t* pWords);

// The same for RTU, on a request's PDU (function and data): the length of
// the answer that starts with the nHave bytes (0 while they do not tell yet,
// SIZE_MAX when they start no answer to the request), and the check of a
// whole frame with its CRC.
constexpr size_t kRtuAnswerMaxBytes = 5 + 2 * kLinkMaxReadWords;
size_t GetRtuAnswerLength(uint8_t nUnit, const uint8_t* pRequestPdu, const uint8_t* pAnswer, size_t nHave);
int CheckRtuAnswer(uint8_t nUnit, const uint8_t* pRequestPdu, size_t nRequestPdu, const uint8_t* pAnswer,
                   size_t nBytes, uint16_t* pWords);

// "非法数据地址" for 2, ...; "异常 N" for a code without a name.
std::string GetModbusExceptionName(int nCode);

// Ends every wait of the clients it is given to, from any thread or a
// signal handler (Cancel only writes to an eventfd); they fail with
// LINK_CANCELLED until Reset.
class CLinkCancel {
public:
    CLinkCancel();
    ~CLinkCancel();
    CLinkCancel(const CLinkCancel&) = delete;
    CLinkCancel& operator=(const CLinkCancel&) = delete;

    void Cancel();
    void Reset();
    bool IsCancelled() const { return m_bCancelled.load(); }
    int GetFd() const { return m_nFd; }

private:
    int m_nFd = -1;
    std::atomic<bool> m_bCancelled{false};
};

// Name lookups go through getaddrinfo on a thread of their own, abandoned
// when the timeout passes. Tests put a resolver of their own here (nullptr:
// getaddrinfo again); it must return in the end.
using LinkResolver = int (*)(const char* pHost, const char* pService, const addrinfo* pHints,
                             addrinfo** ppResult);
void SetLinkResolver(LinkResolver pResolver);

class CModbusClient : public CDriveWords {
public:
    CModbusClient();
    ~CModbusClient();
    CModbusClient(const CModbusClient&) = delete;
    CModbusClient& operator=(const CModbusClient&) = delete;

    // The drive to talk to; the first request connects, within its timeout.
    void Open(const LinkSettings& settings);
    // Open and connect now, within one timeout.
    bool Connect(const LinkSettings& settings, LinkError& error);
    void Close();
    bool IsConnected() const { return m_nFd >= 0; }
    const LinkSettings& GetSettings() const { return m_settings; }
    // Waits end when it is set; nullptr for none. Outlives the client's use.
    void SetCancel(const CLinkCancel* pCancel) { m_pCancel = pCancel; }

    // nCount words from wStart (1..kLinkMaxReadWords, not past 0xFFFF).
    bool ReadWords(uint16_t wStart, int nCount, uint16_t* pWords, LinkError& error) override;
    bool WriteWord(uint16_t wAddress, uint16_t wValue, LinkError& error) override;
    bool WriteWords(uint16_t wStart, const uint16_t* pWords, int nCount, LinkError& error) override;

private:
    using Clock = std::chrono::steady_clock;
    struct Lookup;
    enum Wait { WAIT_READY, WAIT_TIMEOUT, WAIT_CANCELLED, WAIT_FAILED };

    bool ConnectBy(Clock::time_point deadline, LinkError& error);
    bool ConnectTcp(Clock::time_point deadline, LinkError& error);
    bool ConnectRtu(LinkError& error);
    bool Resolve(Clock::time_point deadline, std::string& strError, std::shared_ptr<Lookup>& pDone);
    Wait WaitFor(int fd, short nEvents, Clock::time_point until) const;
    bool PrepareLine(const std::string& what, LinkError& error);
    bool Drain(LinkError& error);
    bool Transact(const uint8_t* pPdu, size_t nPdu, uint16_t* pWords, const std::string& what,
                  LinkError& error);
    bool Lost(const std::string& text, LinkError& error);
    std::string Where() const;
    Clock::duration SilentInterval() const;

    LinkSettings m_settings;
    bool m_bOpen = false;  // settings given
    int m_nFd = -1;
    struct _modbus* m_pRtu = nullptr;  // the serial port, opened by libmodbus
    const CLinkCancel* m_pCancel = nullptr;
    std::shared_ptr<Lookup> m_pLookup;  // a lookup still running, taken up by the next connect
    uint16_t m_wTransaction = 0;
    bool m_bDrain = false;         // RTU: the line holds bytes of no answer
    Clock::time_point m_lineFree;  // RTU: when the last byte went or came
};
