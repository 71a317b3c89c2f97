// The request handler beside libmodbus's own slave (modbus_reply on a
// mapping of 65536 registers, through a socket pair): for the same request
// on the same registers both answer the same bytes and leave the same words.

#include <gtest/gtest.h>
#include <modbus.h>

#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "link/ModbusRequest.h"

namespace {

// Puts each value out as 16 bits, high byte first, as Modbus sends its words; higher bits are
// dropped.
std::string Be(std::initializer_list<int> words)
{
    std::string bytes;
    for (int w : words) {
        bytes.push_back(static_cast<char>(w >> 8 & 0xFF));
        bytes.push_back(static_cast<char>(w & 0xFF));
    }
    return bytes;
}

// Adds the TCP header: transaction, protocol 0, length, unit. The length counts the unit byte too,
// so a PDU of 5 bytes gives 6. Unit 1 is the one the handler below is made for.
std::string Frame(uint16_t wTransaction, const std::string& pdu)
{
    std::string frame = Be({wTransaction, 0, static_cast<int>(pdu.size() + 1)});
    frame.push_back(1);
    return frame + pdu;
}

std::string Pdu(int nFunction, const std::string& rest)
{
    return std::string(1, static_cast<char>(nFunction)) + rest;
}

// Function 16: address, count, byte count, data. The byte count has one byte, enough for the 123
// words used here (246).
std::string WriteWords(int nAddress, int nCount)
{
    std::string pdu = Be({nAddress, nCount});
    pdu.push_back(static_cast<char>(2 * nCount));
    for (int i = 0; i < nCount; ++i) pdu += Be({0x1000 + i});
    return Pdu(16, pdu);
}

// Function 23: the range to read, the range to write, then byte count and data. The values start
// at 0x2000, so they can be told from those of WriteWords.
std::string ReadWrite(int nRead, int nReadCount, int nWrite, int nWriteCount)
{
    std::string pdu = Be({nRead, nReadCount, nWrite, nWriteCount});
    pdu.push_back(static_cast<char>(2 * nWriteCount));
    for (int i = 0; i < nWriteCount; ++i) pdu += Be({0x2000 + i});
    return Pdu(23, pdu);
}

// The requests run one after another on the same two register sets, so a difference left by one
// can also show in a later answer.
TEST(ModbusAgainstLibmodbus, SameAnswersAndSameWords)
{
    modbus_mapping_t* pMap = modbus_mapping_new(0, 0, 65536, 65536);
    ASSERT_NE(nullptr, pMap);
    CPlainRegisterBank bank;
    for (int i = 0; i < 65536; ++i) {
        // 7919 is odd, so the products cut to 16 bits differ for all 65536 registers, and a read
        // from a wrong address shows in the answer.
        const uint16_t w = static_cast<uint16_t>(i * 7919);
        // libmodbus keeps input registers apart from holding registers, while the bank has one
        // set. Both start equal, and the function 4 requests stand before the first write; after
        // it, a function 4 read of a written word would differ.
        pMap->tab_registers[i] = pMap->tab_input_registers[i] = bank.m_aWords[i] = w;
    }
    int fds[2];
    ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM, 0, fds));
    modbus_t* ctx = modbus_new_tcp("127.0.0.1", 1502);  // never connects: the pair carries the answers
    ASSERT_NE(nullptr, ctx);
    // modbus_reply writes its answer to fds[0], and the test reads it from fds[1].
    modbus_set_socket(ctx, fds[0]);
    // libmodbus waits this long before some exception answers.
    modbus_set_response_timeout(ctx, 0, 1000);
    CModbusRequestHandler handler(bank, 1);

    const std::vector<std::string> requests = {
        Pdu(3, Be({0, 1})),           Pdu(3, Be({0x10, 125})),    Pdu(4, Be({0xFF00, 100})),
        Pdu(3, Be({0xFFFF, 1})),      Pdu(3, Be({0xFFFF, 2})),    Pdu(3, Be({0, 0})),
        Pdu(3, Be({0, 126})),         Pdu(4, Be({0xFFF0, 17})),   Pdu(6, Be({0x20, 0xBEEF})),
        Pdu(6, Be({0xFFFF, 1})),      WriteWords(0x30, 2),        WriteWords(0x40, 123),
        WriteWords(0xFFFF, 2),        WriteWords(0xFFFF, 1),      ReadWrite(0x30, 3, 0x31, 1),
        ReadWrite(0, 125, 0x50, 121), ReadWrite(0, 126, 0, 1),    ReadWrite(0, 1, 0, 122),
        ReadWrite(0xFFFF, 2, 0, 1),   ReadWrite(0, 1, 0xFFFF, 2), Pdu(0x41, Be({0, 1})),
        Pdu(8, Be({0, 0})),           Pdu(43, Be({0x0E01})),
    };
    uint16_t wTransaction = 1;
    for (const std::string& pdu : requests) {
        const std::string frame = Frame(wTransaction++, pdu);
        std::string ours;
        ASSERT_EQ(ANSWER_SENT,
                  handler.HandleTcp(reinterpret_cast<const uint8_t*>(frame.data()), frame.size(), &ours));
        ASSERT_GT(modbus_reply(ctx, reinterpret_cast<const uint8_t*>(frame.data()),
                               static_cast<int>(frame.size()), pMap),
                  0);
        char buf[512];
        // Each answer is taken out before the next request is handled, so the bytes read belong to
        // this request alone.
        const ssize_t n = ::read(fds[1], buf, sizeof buf);
        ASSERT_GT(n, 0);
        EXPECT_EQ(std::string(buf, static_cast<size_t>(n)), ours) << "function " << int(pdu[0]);
    }
    int nDiffer = 0;
    // Compares the whole address space, so a refused write that still changed a word, or one that
    // hit a wrong address, is found.
    for (int i = 0; i < 65536; ++i) nDiffer += pMap->tab_registers[i] != bank.m_aWords[i];
    EXPECT_EQ(0, nDiffer);

    modbus_free(ctx);  // the socket is the test's
    ::close(fds[0]);
    ::close(fds[1]);
    // modbus_free leaves the socket open, so both ends are closed by hand; the mapping was
    // allocated separately and is freed separately.
    modbus_mapping_free(pMap);
}

}  // namespace
