#pragma once

// Modbus framing, the one place that knows where a frame starts and ends:
// the MBAP header of Modbus TCP and the address and CRC of Modbus RTU, for
// requests the server reads and answers the client reads. The protocol's
// numbers are libmodbus's (<modbus.h>).

#include <modbus.h>

#include <cstddef>
#include <cstdint>
#include <string>

// The largest PDU the standard allows, and the largest a request's byte
// count can describe (function 23: ten bytes before its count of 255): a
// longer write is still read whole and refused with exception 3, as a count
// above MODBUS_MAX_WRITE_REGISTERS is.
constexpr size_t kModbusMaxPdu = MODBUS_MAX_PDU_LENGTH;
constexpr size_t kModbusMaxRequestPdu = 10 + 255;
// Transaction (2), protocol (2), length (2) and the unit.
constexpr size_t kMbapHeaderBytes = 7;
constexpr size_t kModbusMaxTcpFrame = kMbapHeaderBytes + kModbusMaxRequestPdu;
// The unit, the PDU and the CRC.
constexpr size_t kModbusMaxRtuFrame = 3 + kModbusMaxRequestPdu;

enum FrameScan {
    FRAME_INCOMPLETE,  // more bytes needed
    FRAME_COMPLETE,    // a whole frame of the given length
    FRAME_MALFORMED,   // no frame starts like this
};

inline uint16_t ReadBe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

// The length of the MBAP frame whose header (6 bytes at least) this is; 0
// when its protocol is not 0 or its length field does not hold the unit and
// a PDU of nMinPdu to nMaxPdu bytes.
size_t GetMbapFrameLength(const uint8_t* pHeader, size_t nMinPdu, size_t nMaxPdu);
// The first MBAP frame of the bytes: its length when complete. A header
// whose protocol is not 0, or whose length field does not hold the unit and
// a PDU of nMinPdu to nMaxPdu bytes, is malformed.
FrameScan ScanMbapFrame(const uint8_t* pBytes, size_t nSize, size_t nMinPdu, size_t nMaxPdu,
                        size_t* pFrameSize);
// A request: a function at least, kModbusMaxRequestPdu at most.
inline FrameScan ScanTcpRequest(const uint8_t* pBytes, size_t nSize, size_t* pFrameSize)
{
    return ScanMbapFrame(pBytes, nSize, 1, kModbusMaxRequestPdu, pFrameSize);
}
// The header of a frame whose PDU has nPdu bytes.
void PutMbapHeader(uint8_t* pHeader, uint16_t wTransaction, uint8_t nUnit, size_t nPdu);

// The length of the RTU request that starts the bytes, from its function's
// fields; 0 while they do not tell yet, or for a function whose length only
// the silence after it tells.
size_t GetRtuRequestLength(const uint8_t* pBytes, size_t nSize);

// CRC-16 of Modbus RTU (polynomial 0xA001, start 0xFFFF); sent low byte first.
uint16_t ModbusCrc16(const uint8_t* pBytes, size_t nSize);
// Whether the frame's last two bytes are the CRC of the others.
bool HasRtuCrc(const uint8_t* pFrame, size_t nSize);
void AppendRtuCrc(std::string* pFrame);
