/*
 * Turns one request into one reply: HandleTcp and HandleRtu check and strip the frame, HandlePdu
 * carries out the function against the bank, and the wrapper frames the result again. Sizes and
 * counts are checked before any data is copied or the bank is touched, so a refused request
 * changes no register. Refusals found in the PDU become exception replies, while a bad frame or a
 * foreign unit gets no reply at all.
 */
#include "link/ModbusRequest.h"

namespace {

void PutBe16(std::string* pOut, uint16_t w)
{
    pOut->push_back(static_cast<char>(w >> 8));
    pOut->push_back(static_cast<char>(w & 0xFF));
}

// Replaces whatever the reply held with two bytes: the function with its top bit set, then the
// code. A refused function 3 starts with 0x83.
void Exception(uint8_t nFunction, uint8_t nCode, std::string* pReply)
{
    pReply->assign(1, static_cast<char>(nFunction | 0x80));
    pReply->push_back(static_cast<char>(nCode));
}

// The sum is computed as int, so it cannot wrap at 16 bits. Start 0xFFFF with one word gives
// 0x10000 and fits; with two words it is past the end.
bool PastEnd(uint16_t wStart, int nCount) { return wStart + nCount > 0x10000; }

void ReadWords(uint16_t* pWords, const uint8_t* pBytes, int nCount)
{
    for (int i = 0; i < nCount; ++i) pWords[i] = ReadBe16(pBytes + 2 * i);
}

// The byte count has to fit one byte, which the callers' limit of MODBUS_MAX_READ_REGISTERS
// ensures.
void AppendWords(std::string* pReply, const uint16_t* pWords, int nCount)
{
    pReply->push_back(static_cast<char>(2 * nCount));
    for (int i = 0; i < nCount; ++i) PutBe16(pReply, pWords[i]);
}

}  // namespace

void CModbusRequestHandler::HandlePdu(const uint8_t* pPdu, size_t nSize, std::string* pReply)
{
    pReply->clear();
    // An empty PDU becomes function 0 and ends in the default case as an illegal function.
    const uint8_t nFunction = nSize > 0 ? pPdu[0] : 0;
    uint16_t aWords[MODBUS_MAX_READ_REGISTERS];
    switch (nFunction) {
    case MODBUS_FC_READ_HOLDING_REGISTERS:
    case MODBUS_FC_READ_INPUT_REGISTERS: {
        if (nSize != 5)
            return Exception(nFunction, MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE, pReply);
        const uint16_t wStart = ReadBe16(pPdu + 1);
        const int nCount = ReadBe16(pPdu + 3);
        if (nCount < 1 || nCount > MODBUS_MAX_READ_REGISTERS)
            return Exception(nFunction, MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE, pReply);
        if (PastEnd(wStart, nCount))
            return Exception(nFunction, MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS, pReply);
        // A nonzero result from the bank is sent on as the exception code. The write half of the
        // exchange is empty here.
        if (const int nCode = m_bank.Exchange(0, 0, nullptr, wStart, nCount, aWords))
            return Exception(nFunction, static_cast<uint8_t>(nCode), pReply);
        pReply->push_back(static_cast<char>(nFunction));
        AppendWords(pReply, aWords, nCount);
        return;
    }
    case MODBUS_FC_WRITE_SINGLE_REGISTER: {
        if (nSize != 5)
            return Exception(nFunction, MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE, pReply);
        const uint16_t wValue = ReadBe16(pPdu + 3);
        // No PastEnd test is needed: a single word at a 16-bit address cannot pass the end.
        if (const int nCode = m_bank.Exchange(ReadBe16(pPdu + 1), 1, &wValue, 0, 0, nullptr))
            return Exception(nFunction, static_cast<uint8_t>(nCode), pReply);
        // A successful write of one word is answered with the request itself.
        pReply->assign(reinterpret_cast<const char*>(pPdu), 5);
        return;
    }
    case MODBUS_FC_WRITE_MULTIPLE_REGISTERS: {
        // The byte count at index 5 must exist before it is read.
        if (nSize < 6)
            return Exception(nFunction, MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE, pReply);
        const uint16_t wStart = ReadBe16(pPdu + 1);
        const int nCount = ReadBe16(pPdu + 3);
        const size_t nBytes = pPdu[5];
        // The count, the byte count and the real size must all agree, which keeps ReadWords inside
        // the PDU. Two words need a byte count of 4 and a PDU of 10 bytes.
        if (nCount < 1 || nCount > MODBUS_MAX_WRITE_REGISTERS || nBytes != 2u * nCount || nSize != 6 + nBytes)
            return Exception(nFunction, MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE, pReply);
        if (PastEnd(wStart, nCount))
            return Exception(nFunction, MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS, pReply);
        ReadWords(aWords, pPdu + 6, nCount);
        if (const int nCode = m_bank.Exchange(wStart, nCount, aWords, 0, 0, nullptr))
            return Exception(nFunction, static_cast<uint8_t>(nCode), pReply);
        // The answer repeats only function, start and count, not the data.
        pReply->assign(reinterpret_cast<const char*>(pPdu), 5);
        return;
    }
    case MODBUS_FC_WRITE_AND_READ_REGISTERS: {
        if (nSize < 10)
            return Exception(nFunction, MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE, pReply);
        const uint16_t wReadStart = ReadBe16(pPdu + 1);
        const int nReadCount = ReadBe16(pPdu + 3);
        const uint16_t wWriteStart = ReadBe16(pPdu + 5);
        const int nWriteCount = ReadBe16(pPdu + 7);
        const size_t nBytes = pPdu[9];
        if (nReadCount < 1 || nReadCount > MODBUS_MAX_READ_REGISTERS || nWriteCount < 1 ||
            nWriteCount > MODBUS_MAX_WR_WRITE_REGISTERS || nBytes != 2u * nWriteCount || nSize != 10 + nBytes)
            return Exception(nFunction, MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE, pReply);
        if (PastEnd(wReadStart, nReadCount) || PastEnd(wWriteStart, nWriteCount))
            return Exception(nFunction, MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS, pReply);
        uint16_t aWrite[MODBUS_MAX_WR_WRITE_REGISTERS];
        ReadWords(aWrite, pPdu + 10, nWriteCount);
        // Both halves go to the bank in one call, so a single code refuses the whole request and
        // no words are sent back with an exception.
        if (const int nCode =
                m_bank.Exchange(wWriteStart, nWriteCount, aWrite, wReadStart, nReadCount, aWords))
            return Exception(nFunction, static_cast<uint8_t>(nCode), pReply);
        pReply->push_back(static_cast<char>(nFunction));
        AppendWords(pReply, aWords, nReadCount);
        return;
    }
    default: return Exception(nFunction, MODBUS_EXCEPTION_ILLEGAL_FUNCTION, pReply);
    }
}

RequestAnswer CModbusRequestHandler::HandleTcp(const uint8_t* pFrame, size_t nSize, std::string* pReply)
{
    size_t nFrame = 0;
    // Bytes beyond the first frame are refused as well, so the caller must pass exactly the length
    // the scan gave.
    if (ScanTcpRequest(pFrame, nSize, &nFrame) != FRAME_COMPLETE || nFrame != nSize)
        return ANSWER_CLOSE;
    const uint8_t nUnit = pFrame[6];
    // Unlike on RTU, unit 0 gets an answer here.
    if (nUnit != m_nUnit && nUnit != MODBUS_BROADCAST_ADDRESS && nUnit != MODBUS_TCP_SLAVE)
        return ANSWER_NONE;
    std::string pdu;
    HandlePdu(pFrame + kMbapHeaderBytes, nSize - kMbapHeaderBytes, &pdu);
    uint8_t header[kMbapHeaderBytes];
    // Built after the PDU because the header carries its length. The transaction number and unit
    // are the request's own, so the client can match the answer.
    PutMbapHeader(header, ReadBe16(pFrame), nUnit, pdu.size());
    pReply->assign(reinterpret_cast<const char*>(header), sizeof header);
    *pReply += pdu;
    return ANSWER_SENT;
}

RequestAnswer CModbusRequestHandler::HandleRtu(const uint8_t* pFrame, size_t nSize, std::string* pReply)
{
    // Four bytes are the least: unit, function and CRC. Noise on the line fails here and stays
    // unanswered.
    if (nSize < 4 || nSize > kModbusMaxRtuFrame || !HasRtuCrc(pFrame, nSize))
        return ANSWER_NONE;
    const uint8_t nUnit = pFrame[0];
    if (nUnit != m_nUnit && nUnit != MODBUS_BROADCAST_ADDRESS)
        return ANSWER_NONE;
    std::string pdu;
    HandlePdu(pFrame + 1, nSize - 3, &pdu);
    // Tested only after HandlePdu, so a broadcast write takes effect and just its reply is
    // dropped.
    if (nUnit == MODBUS_BROADCAST_ADDRESS)
        return ANSWER_NONE;
    pReply->assign(1, static_cast<char>(nUnit));
    *pReply += pdu;
    // Comes last, as the CRC covers the unit and the whole PDU.
    AppendRtuCrc(pReply);
    return ANSWER_SENT;
}
