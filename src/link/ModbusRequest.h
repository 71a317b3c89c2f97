#pragma once

// A Modbus slave's answer to one request, apart from any socket: the
// functions a drive's holding registers need (3, 4, 6, 16, 23) on whole TCP
// (MBAP header) and RTU (address and CRC) frames. The registers are served
// through a CServedBank, so the handler knows nothing of what holds them.
// The server feeds it whole frames; the fuzzer feeds it raw bytes.

#include <cstddef>
#include <cstdint>
#include <string>

#include "link/ModbusFrame.h"
#include "link/ServedBank.h"

enum RequestAnswer {
    ANSWER_SENT,  // *pReply holds the answer
    ANSWER_NONE,  // nothing to answer (another unit, a broadcast, a bad CRC)
    ANSWER_CLOSE  // a malformed frame: the connection is closed
};

class CModbusRequestHandler {
public:
    CModbusRequestHandler(CServedBank& bank, uint8_t nUnit) : m_bank(bank), m_nUnit(nUnit) {}

    // One whole TCP frame as ScanTcpRequest delimits it. Requests to the
    // unit, 0 and 255 are answered.
    RequestAnswer HandleTcp(const uint8_t* pFrame, size_t nSize, std::string* pReply);
    // One whole RTU frame with its CRC. Requests to the unit are answered;
    // a broadcast (unit 0) is carried out without an answer.
    RequestAnswer HandleRtu(const uint8_t* pFrame, size_t nSize, std::string* pReply);

    // The answer PDU (function and data) to a request PDU.
    void HandlePdu(const uint8_t* pPdu, size_t nSize, std::string* pReply);

private:
    CServedBank& m_bank;
    uint8_t m_nUnit;
};
