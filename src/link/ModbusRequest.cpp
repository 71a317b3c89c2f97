#include "link/ModbusRequest.h"

#include <cstring>

namespace {

constexpr uint8_t kReadHolding = 3;
constexpr uint8_t kReadInput = 4;
constexpr uint8_t kWriteSingle = 6;
constexpr uint8_t kWriteMultiple = 16;
constexpr uint8_t kReadWrite = 23;

constexpr uint8_t kIllegalFunction = 1;
constexpr uint8_t kIllegalAddress = 2;
constexpr uint8_t kIllegalValue = 3;

constexpr int kMaxReadCount = 125;
constexpr int kMaxWriteCount = 123;
constexpr int kMaxReadWriteCount = 121;  // the write part of function 23

uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

void PutBe16(std::string* pOut, uint16_t w)
{
    pOut->push_back(static_cast<char>(w >> 8));
    pOut->push_back(static_cast<char>(w & 0xFF));
}

void Exception(uint8_t nFunction, uint8_t nCode, std::string* pReply)
{
    pReply->assign(1, static_cast<char>(nFunction | 0x80));
    pReply->push_back(static_cast<char>(nCode));
}

bool PastEnd(uint16_t wStart, int nCount) { return wStart + nCount > 0x10000; }

void ReadWords(uint16_t* pWords, const uint8_t* pBytes, int nCount)
{
    for (int i = 0; i < nCount; ++i) pWords[i] = Be16(pBytes + 2 * i);
}

void AppendWords(std::string* pReply, const uint16_t* pWords, int nCount)
{
    pReply->push_back(static_cast<char>(2 * nCount));
    for (int i = 0; i < nCount; ++i) PutBe16(pReply, pWords[i]);
}

}  // namespace

CPlainRegisterBank::CPlainRegisterBank() { std::memset(m_aWords, 0, sizeof m_aWords); }

int CPlainRegisterBank::Exchange(uint16_t wWriteStart, int nWriteCount, const uint16_t* pWrite,
                                 uint16_t wReadStart, int nReadCount, uint16_t* pRead)
{
    for (int i = 0; i < nWriteCount; ++i) m_aWords[wWriteStart + i] = pWrite[i];
    for (int i = 0; i < nReadCount; ++i) pRead[i] = m_aWords[wReadStart + i];
    return 0;
}

LinkFrameStatus ScanTcpFrame(const uint8_t* pBytes, size_t nSize, size_t* pFrameSize)
{
    // Transaction (2), protocol (2), length (2) of what follows: the unit and the PDU.
    if (nSize >= 4 && Be16(pBytes + 2) != 0)
        return LINK_FRAME_MALFORMED;
    if (nSize < 6)
        return LINK_FRAME_INCOMPLETE;
    const size_t nLength = Be16(pBytes + 4);
    if (nLength < 2 || nLength > 1 + kModbusMaxRequestPdu)
        return LINK_FRAME_MALFORMED;
    if (nSize < 6 + nLength)
        return LINK_FRAME_INCOMPLETE;
    *pFrameSize = 6 + nLength;
    return LINK_FRAME_COMPLETE;
}

size_t GetRtuRequestLength(const uint8_t* pBytes, size_t nSize)
{
    if (nSize < 2)
        return 0;
    switch (pBytes[1]) {
    case kReadHolding:
    case kReadInput:
    case kWriteSingle: return 8;
    case kWriteMultiple: return nSize < 7 ? 0 : 9 + size_t{pBytes[6]};
    case kReadWrite: return nSize < 11 ? 0 : 13 + size_t{pBytes[10]};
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

void CModbusRequestHandler::HandlePdu(const uint8_t* pPdu, size_t nSize, std::string* pReply)
{
    pReply->clear();
    const uint8_t nFunction = nSize > 0 ? pPdu[0] : 0;
    uint16_t aWords[kMaxReadCount];
    switch (nFunction) {
    case kReadHolding:
    case kReadInput: {
        if (nSize != 5)
            return Exception(nFunction, kIllegalValue, pReply);
        const uint16_t wStart = Be16(pPdu + 1);
        const int nCount = Be16(pPdu + 3);
        if (nCount < 1 || nCount > kMaxReadCount)
            return Exception(nFunction, kIllegalValue, pReply);
        if (PastEnd(wStart, nCount))
            return Exception(nFunction, kIllegalAddress, pReply);
        if (const int nCode = m_bank.Exchange(0, 0, nullptr, wStart, nCount, aWords))
            return Exception(nFunction, static_cast<uint8_t>(nCode), pReply);
        pReply->push_back(static_cast<char>(nFunction));
        AppendWords(pReply, aWords, nCount);
        return;
    }
    case kWriteSingle: {
        if (nSize != 5)
            return Exception(nFunction, kIllegalValue, pReply);
        const uint16_t wValue = Be16(pPdu + 3);
        if (const int nCode = m_bank.Exchange(Be16(pPdu + 1), 1, &wValue, 0, 0, nullptr))
            return Exception(nFunction, static_cast<uint8_t>(nCode), pReply);
        pReply->assign(reinterpret_cast<const char*>(pPdu), 5);
        return;
    }
    case kWriteMultiple: {
        if (nSize < 6)
            return Exception(nFunction, kIllegalValue, pReply);
        const uint16_t wStart = Be16(pPdu + 1);
        const int nCount = Be16(pPdu + 3);
        const size_t nBytes = pPdu[5];
        if (nCount < 1 || nCount > kMaxWriteCount || nBytes != 2u * nCount || nSize != 6 + nBytes)
            return Exception(nFunction, kIllegalValue, pReply);
        if (PastEnd(wStart, nCount))
            return Exception(nFunction, kIllegalAddress, pReply);
        ReadWords(aWords, pPdu + 6, nCount);
        if (const int nCode = m_bank.Exchange(wStart, nCount, aWords, 0, 0, nullptr))
            return Exception(nFunction, static_cast<uint8_t>(nCode), pReply);
        pReply->assign(reinterpret_cast<const char*>(pPdu), 5);
        return;
    }
    case kReadWrite: {
        if (nSize < 10)
            return Exception(nFunction, kIllegalValue, pReply);
        const uint16_t wReadStart = Be16(pPdu + 1);
        const int nReadCount = Be16(pPdu + 3);
        const uint16_t wWriteStart = Be16(pPdu + 5);
        const int nWriteCount = Be16(pPdu + 7);
        const size_t nBytes = pPdu[9];
        if (nReadCount < 1 || nReadCount > kMaxReadCount || nWriteCount < 1 ||
            nWriteCount > kMaxReadWriteCount || nBytes != 2u * nWriteCount || nSize != 10 + nBytes)
            return Exception(nFunction, kIllegalValue, pReply);
        if (PastEnd(wReadStart, nReadCount) || PastEnd(wWriteStart, nWriteCount))
            return Exception(nFunction, kIllegalAddress, pReply);
        uint16_t aWrite[kMaxReadWriteCount];
        ReadWords(aWrite, pPdu + 10, nWriteCount);
        if (const int nCode =
                m_bank.Exchange(wWriteStart, nWriteCount, aWrite, wReadStart, nReadCount, aWords))
            return Exception(nFunction, static_cast<uint8_t>(nCode), pReply);
        pReply->push_back(static_cast<char>(nFunction));
        AppendWords(pReply, aWords, nReadCount);
        return;
    }
    default: return Exception(nFunction, kIllegalFunction, pReply);
    }
}

LinkReply CModbusRequestHandler::HandleTcp(const uint8_t* pFrame, size_t nSize, std::string* pReply)
{
    size_t nFrame = 0;
    if (ScanTcpFrame(pFrame, nSize, &nFrame) != LINK_FRAME_COMPLETE || nFrame != nSize)
        return LINK_REPLY_CLOSE;
    const uint8_t nUnit = pFrame[6];
    if (nUnit != m_nUnit && nUnit != 0 && nUnit != 255)
        return LINK_REPLY_NONE;
    std::string pdu;
    HandlePdu(pFrame + 7, nSize - 7, &pdu);
    pReply->assign(reinterpret_cast<const char*>(pFrame), 4);  // transaction and protocol
    PutBe16(pReply, static_cast<uint16_t>(pdu.size() + 1));
    pReply->push_back(static_cast<char>(nUnit));
    *pReply += pdu;
    return LINK_REPLY_SENT;
}

LinkReply CModbusRequestHandler::HandleRtu(const uint8_t* pFrame, size_t nSize, std::string* pReply)
{
    if (nSize < 4 || nSize > kModbusMaxRtuFrame)
        return LINK_REPLY_NONE;
    const uint16_t crc = ModbusCrc16(pFrame, nSize - 2);
    if (pFrame[nSize - 2] != (crc & 0xFF) || pFrame[nSize - 1] != crc >> 8)
        return LINK_REPLY_NONE;
    const uint8_t nUnit = pFrame[0];
    if (nUnit != m_nUnit && nUnit != 0)
        return LINK_REPLY_NONE;
    std::string pdu;
    HandlePdu(pFrame + 1, nSize - 3, &pdu);
    if (nUnit == 0)
        return LINK_REPLY_NONE;
    pReply->assign(1, static_cast<char>(nUnit));
    *pReply += pdu;
    const uint16_t replyCrc = ModbusCrc16(reinterpret_cast<const uint8_t*>(pReply->data()), pReply->size());
    pReply->push_back(static_cast<char>(replyCrc & 0xFF));
    pReply->push_back(static_cast<char>(replyCrc >> 8));
    return LINK_REPLY_SENT;
}
