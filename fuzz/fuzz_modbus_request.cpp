// Feeds raw bytes to the Modbus request handler as a client's stream: the
// first byte picks TCP or RTU, the rest is cut into frames as the server
// cuts it. Every answer must be well formed and every register access must
// stay inside the 65536 words.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "link/ModbusRequest.h"

namespace {

class CCheckingBank : public CServedBank {
public:
    int Exchange(uint16_t wWriteStart, int nWriteCount, const uint16_t* pWrite, uint16_t wReadStart,
                 int nReadCount, uint16_t* pRead) override
    {
        FUZZ_CHECK(nWriteCount >= 0 && nWriteCount <= 123 && wWriteStart + nWriteCount <= 0x10000);
        FUZZ_CHECK(nReadCount >= 0 && nReadCount <= 125 && wReadStart + nReadCount <= 0x10000);
        FUZZ_CHECK(nWriteCount == 0 || pWrite);
        FUZZ_CHECK(nReadCount == 0 || pRead);
        return m_bank.Exchange(wWriteStart, nWriteCount, pWrite, wReadStart, nReadCount, pRead);
    }

private:
    CPlainRegisterBank m_bank;
};

uint16_t Be16(const std::string& s, size_t at)
{
    return static_cast<uint16_t>(static_cast<uint8_t>(s[at]) << 8 | static_cast<uint8_t>(s[at + 1]));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static CCheckingBank bank;
    CModbusRequestHandler handler(bank, 1);
    const bool bRtu = data[0] & 1;
    const uint8_t* p = data + 1;
    size_t nLeft = size - 1;
    std::string reply;
    while (nLeft > 0) {
        size_t nFrame = 0;
        RequestAnswer result;
        if (bRtu) {
            nFrame = GetRtuRequestLength(p, nLeft);
            // A length the function does not tell: the rest ends at the silence.
            if (nFrame == 0 || nFrame > nLeft)
                nFrame = nLeft;
            result = handler.HandleRtu(p, nFrame, &reply);
            if (result == ANSWER_SENT) {
                FUZZ_CHECK(reply.size() >= 5 && reply.size() <= 3 + kModbusMaxPdu);
                const uint16_t crc =
                    ModbusCrc16(reinterpret_cast<const uint8_t*>(reply.data()), reply.size() - 2);
                FUZZ_CHECK(static_cast<uint8_t>(reply[reply.size() - 2]) == (crc & 0xFF));
                FUZZ_CHECK(static_cast<uint8_t>(reply[reply.size() - 1]) == crc >> 8);
                FUZZ_CHECK(reply[0] == static_cast<char>(p[0]));
            }
            FUZZ_CHECK(result != ANSWER_CLOSE);
        } else {
            const FrameScan status = ScanTcpRequest(p, nLeft, &nFrame);
            if (status != FRAME_COMPLETE) {
                // What the server would close on or wait for more of; the
                // handler must refuse it whole.
                FUZZ_CHECK(handler.HandleTcp(p, nLeft, &reply) == ANSWER_CLOSE);
                break;
            }
            FUZZ_CHECK(nFrame >= 8 && nFrame <= nLeft && nFrame <= kModbusMaxTcpFrame);
            result = handler.HandleTcp(p, nFrame, &reply);
            FUZZ_CHECK(result != ANSWER_CLOSE);
            if (result == ANSWER_SENT) {
                FUZZ_CHECK(reply.size() >= 9 && reply.size() <= 7 + kModbusMaxPdu);
                FUZZ_CHECK(Be16(reply, 4) == reply.size() - 6);
                FUZZ_CHECK(reply.compare(0, 4, reinterpret_cast<const char*>(p), 4) == 0);
                FUZZ_CHECK(reply[6] == static_cast<char>(p[6]));
            }
        }
        p += nFrame;
        nLeft -= nFrame;
    }
    return 0;
}
