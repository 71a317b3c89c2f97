#pragma once

// One connection to a drive over Modbus TCP or RTU, through libmodbus (a
// read over TCP is framed here, on libmodbus's socket, for its cost):
// holding registers read with function 3, a word written with 6, several
// with 16. Every call waits at most the timeout (connecting too), so no call
// hangs. After a timeout, a garbled answer or a lost connection the
// connection is closed (a late answer would otherwise be taken for the next
// one); the next call has to connect again. One thread uses a client.

#include <cstddef>
#include <cstdint>
#include <string>

#include "link/ConnectionAddress.h"

enum LinkStatus {
    LINK_OK,
    LINK_REFUSED,      // TCP: nobody listens, or the host cannot be reached
    LINK_OPEN_FAILED,  // RTU: the serial device cannot be opened
    LINK_TIMEOUT,      // no answer in time
    LINK_LOST,         // the connection broke
    LINK_BAD_ANSWER,   // an answer that is no answer to the request
    LINK_EXCEPTION,    // the drive answered with a Modbus exception
    LINK_NOT_CONNECTED,
};

struct LinkError {
    LinkStatus nStatus = LINK_OK;
    int nException = 0;  // the exception code for LINK_EXCEPTION
    std::string strMessage;
};

struct LinkSettings {
    ConnectionAddress address;
    int nUnit = 1;
    int nTimeoutMs = 500;
};

// Protocol limits of one request.
constexpr int kLinkMaxReadWords = 125;
constexpr int kLinkMaxWriteWords = 123;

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

// "非法数据地址" for 2, ...; "异常 N" for a code without a name.
std::string GetModbusExceptionName(int nCode);

class CModbusClient {
public:
    CModbusClient();
    ~CModbusClient();
    CModbusClient(const CModbusClient&) = delete;
    CModbusClient& operator=(const CModbusClient&) = delete;

    bool Connect(const LinkSettings& settings, LinkError& error);
    void Close();
    bool IsConnected() const { return m_pCtx != nullptr; }
    const LinkSettings& GetSettings() const { return m_settings; }

    // nCount words from wStart (1..kLinkMaxReadWords, not past 0xFFFF).
    bool ReadWords(uint16_t wStart, int nCount, uint16_t* pWords, LinkError& error);
    bool WriteWord(uint16_t wAddress, uint16_t wValue, LinkError& error);
    bool WriteWords(uint16_t wStart, const uint16_t* pWords, int nCount, LinkError& error);

private:
    bool Fail(const std::string& what, LinkError& error);
    bool ReadWordsTcp(uint16_t wStart, int nCount, uint16_t* pWords);  // false: errno says why

    LinkSettings m_settings;
    struct _modbus* m_pCtx = nullptr;
    uint16_t m_wTransaction = 0;  // of the reads framed here
};
