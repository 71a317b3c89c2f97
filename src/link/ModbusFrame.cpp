/*
 * Finds where a frame ends in bytes that may still be arriving, builds the TCP header and handles
 * the RTU checksum. For TCP the length field decides, for RTU the function code does. Nothing is
 * kept between calls, so a caller scans again from the frame's start when more bytes have come.
 */
#include "link/ModbusFrame.h"

size_t GetMbapFrameLength(const uint8_t* pHeader, size_t nMinPdu, size_t nMaxPdu)
{
    // Transaction (2), protocol (2), length (2) of what follows: the unit and the PDU.
    const size_t nLength = ReadBe16(pHeader + 4);
    // The length field counts the unit too, hence the 1 on both bounds. A read request has a
    // 5-byte PDU, so the field holds 6 and the frame is 12 bytes.
    if (ReadBe16(pHeader + 2) != 0 || nLength < 1 + nMinPdu || nLength > 1 + nMaxPdu)
        return 0;
    return 6 + nLength;
}

FrameScan ScanMbapFrame(const uint8_t* pBytes, size_t nSize, size_t nMinPdu, size_t nMaxPdu,
                        size_t* pFrameSize)
{
    // Tested before the size, so that a wrong protocol is refused at four bytes instead of waiting
    // for six.
    if (nSize >= 4 && ReadBe16(pBytes + 2) != 0)
        return FRAME_MALFORMED;
    if (nSize < 6)
        return FRAME_INCOMPLETE;
    const size_t nFrame = GetMbapFrameLength(pBytes, nMinPdu, nMaxPdu);
    if (nFrame == 0)
        return FRAME_MALFORMED;
    if (nSize < nFrame)
        return FRAME_INCOMPLETE;
    *pFrameSize = nFrame;
    return FRAME_COMPLETE;
}

void PutMbapHeader(uint8_t* pHeader, uint16_t wTransaction, uint8_t nUnit, size_t nPdu)
{
    const size_t nLength = nPdu + 1;
    pHeader[0] = static_cast<uint8_t>(wTransaction >> 8);
    pHeader[1] = static_cast<uint8_t>(wTransaction);
    pHeader[2] = 0;
    pHeader[3] = 0;
    pHeader[4] = static_cast<uint8_t>(nLength >> 8);
    pHeader[5] = static_cast<uint8_t>(nLength);
    pHeader[6] = nUnit;
}

size_t GetRtuRequestLength(const uint8_t* pBytes, size_t nSize)
{
    if (nSize < 2)
        return 0;
    switch (pBytes[1]) {
    case MODBUS_FC_READ_HOLDING_REGISTERS:
    case MODBUS_FC_READ_INPUT_REGISTERS:
    case MODBUS_FC_WRITE_SINGLE_REGISTER: return 8;
    // Nine bytes surround the data: unit, function, start, count, byte count and CRC. Two words
    // make 13.
    case MODBUS_FC_WRITE_MULTIPLE_REGISTERS: return nSize < 7 ? 0 : 9 + size_t{pBytes[6]};
    case MODBUS_FC_WRITE_AND_READ_REGISTERS: return nSize < 11 ? 0 : 13 + size_t{pBytes[10]};
    default: return 0;
    }
}

uint16_t ModbusCrc16(const uint8_t* pBytes, size_t nSize)
{
    uint16_t crc = 0xFFFF;
    for (size_t i = 0; i < nSize; ++i) {
        crc ^= pBytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<uint16_t>(crc >> 1 ^ 0xA001) : crc >> 1;
    }
    return crc;
}

bool HasRtuCrc(const uint8_t* pFrame, size_t nSize)
{
    if (nSize < 2)
        return false;
    const uint16_t crc = ModbusCrc16(pFrame, nSize - 2);
    return pFrame[nSize - 2] == (crc & 0xFF) && pFrame[nSize - 1] == crc >> 8;
}

void AppendRtuCrc(std::string* pFrame)
{
    // Computed before either push_back, since the CRC must not cover itself.
    const uint16_t crc = ModbusCrc16(reinterpret_cast<const uint8_t*>(pFrame->data()), pFrame->size());
    pFrame->push_back(static_cast<char>(crc & 0xFF));
    pFrame->push_back(static_cast<char>(crc >> 8));
}
