#pragma once

// A Modbus slave's answer to one request, apart from any socket: framing of
// TCP (MBAP header) and RTU (address and CRC) requests, and the functions a
// drive's holding registers need (3, 4, 6, 16, 23). The registers are served
// through a CModbusRegisterBank, so the handler knows nothing of what holds
// them. The server feeds it whole frames; the fuzzer feeds it raw bytes.

#include <cstddef>
#include <cstdint>
#include <string>

// 65536 16-bit words. Each call is one moment: the implementation holds its
// lock for the whole call, so that a write of two words lands whole and a
// read returns words that were there together.
class CModbusRegisterBank {
public:
    virtual ~CModbusRegisterBank() = default;
    // Writes nWriteCount words at wWriteStart (none when 0), then reads
    // nReadCount words at wReadStart (none when 0). Ranges never pass 0xFFFF.
    // 0 when done; else the exception code the request is answered with,
    // and nothing was written or read (a faulted drive refuses writes).
    virtual int Exchange(uint16_t wWriteStart, int nWriteCount, const uint16_t* pWrite, uint16_t wReadStart,
                         int nReadCount, uint16_t* pRead) = 0;
};

// A plain bank of words behind a mutex; for tests and the fuzzer.
class CPlainRegisterBank : public CModbusRegisterBank {
public:
    CPlainRegisterBank();
    int Exchange(uint16_t wWriteStart, int nWriteCount, const uint16_t* pWrite, uint16_t wReadStart,
                 int nReadCount, uint16_t* pRead) override;
    uint16_t m_aWords[65536];
};

// The largest PDU the standard allows, and the largest a request's byte
// count can describe (function 23: ten bytes before its count of 255): a
// longer write is still read whole and refused with exception 3, as a count
// above 123 is.
constexpr size_t kModbusMaxPdu = 253;
constexpr size_t kModbusMaxRequestPdu = 10 + 255;
constexpr size_t kModbusMaxTcpFrame = 7 + kModbusMaxRequestPdu;
constexpr size_t kModbusMaxRtuFrame = 3 + kModbusMaxRequestPdu;

enum LinkFrameStatus {
    LINK_FRAME_INCOMPLETE,  // more bytes needed
    LINK_FRAME_COMPLETE,    // a whole frame of the given length
    LINK_FRAME_MALFORMED,   // no request starts like this
};

// The first TCP frame of the bytes: its length when complete. A header
// whose protocol is not 0 or whose length field cannot hold a request (a
// unit and a function at least, a PDU of kModbusMaxRequestPdu at most) is
// malformed.
LinkFrameStatus ScanTcpFrame(const uint8_t* pBytes, size_t nSize, size_t* pFrameSize);

// The length of the RTU request that starts the bytes, from its function's
// fields; 0 while they do not tell yet, or for a function whose length only
// the silence after it tells.
size_t GetRtuRequestLength(const uint8_t* pBytes, size_t nSize);

// CRC-16 of Modbus RTU (polynomial 0xA001, start 0xFFFF); sent low byte first.
uint16_t ModbusCrc16(const uint8_t* pBytes, size_t nSize);

enum LinkReply {
    LINK_REPLY_SENT,  // *pReply holds the answer
    LINK_REPLY_NONE,  // nothing to answer (another unit, a broadcast, a bad CRC)
    LINK_REPLY_CLOSE  // a malformed frame: the connection is closed
};

class CModbusRequestHandler {
public:
    CModbusRequestHandler(CModbusRegisterBank& bank, uint8_t nUnit) : m_bank(bank), m_nUnit(nUnit) {}

    // One whole TCP frame as ScanTcpFrame delimits it. Requests to the unit,
    // 0 and 255 are answered.
    LinkReply HandleTcp(const uint8_t* pFrame, size_t nSize, std::string* pReply);
    // One whole RTU frame with its CRC. Requests to the unit are answered;
    // a broadcast (unit 0) is carried out without an answer.
    LinkReply HandleRtu(const uint8_t* pFrame, size_t nSize, std::string* pReply);

    // The answer PDU (function and data) to a request PDU.
    void HandlePdu(const uint8_t* pPdu, size_t nSize, std::string* pReply);

private:
    CModbusRegisterBank& m_bank;
    uint8_t m_nUnit;
};
