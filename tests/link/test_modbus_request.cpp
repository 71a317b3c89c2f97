// The request handler on raw frames: what a slave answers, byte for byte.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/ModbusRequest.h"
#include "sim/Simulator.h"
#include "vdrive/VirtualDrive.h"

namespace {

// Takes two digits a byte; an odd digit at the end is dropped, and std::stoi throws if a pair does
// not start with a hex digit.
std::string FromHex(const std::string& hex)
{
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// Gives lower-case digits, so expected replies must be written in lower case.
std::string ToHex(const std::string& bytes)
{
    static const char* const kDigits = "0123456789abcdef";
    std::string hex;
    // Unsigned matters: with a signed char, bytes from 0x80 on would give a negative index into
    // the digits.
    for (unsigned char c : bytes) {
        hex.push_back(kDigits[c >> 4]);
        hex.push_back(kDigits[c & 15]);
    }
    return hex;
}

// The pointer is valid only as long as the string. A temporary such as FromHex(...) lasts to the
// end of the full expression, which is enough for a call's argument.
const uint8_t* Data(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// A bank with a few known words and a handler for unit 1 on it. The bank is declared first because
// the handler is built from it.
struct Fixture {
    CPlainRegisterBank bank;
    CModbusRequestHandler handler{bank, 1};
    Fixture()
    {
        bank.m_aWords[0x10] = 0x1234;
        bank.m_aWords[0x11] = 0xABCD;
        // The last address, for reads that end exactly at the end of the space or run past it.
        bank.m_aWords[0xFFFF] = 7;
    }
};

// In the first row, transaction abcd asks unit 1 for 2 words from 0x10; the reply's length 7 is
// unit, function, byte count and 4 data bytes. An exception reply sets bit 0x80 of the function
// and carries one code: function 3 refused with code 3 is 83 03. For function 23, beef goes to
// 0x11 before 0x10 to 0x12 are read, hence 1234 beef 0000.
TEST(ModbusRequest, TcpAnswers)
{
    struct Case {
        const char* pszRequest;
        RequestAnswer nResult;
        const char* pszReply;
    } const cases[] = {
        // Reads echo the transaction and the unit.
        {"abcd00000006010300100002", ANSWER_SENT,
         "abcd00000007010304"
         "1234abcd"},
        {"000100000006ff0400100001", ANSWER_SENT, "000100000005ff04021234"},
        {"000100000006000300ffff0001", ANSWER_CLOSE, ""},  // longer than its header says
        {"00010000000601030000ffff", ANSWER_SENT, "000100000003018303"},
        {"000100000006010300000000", ANSWER_SENT, "000100000003018303"},
        {"00010000000601030000007e", ANSWER_SENT, "000100000003018303"},
        {"0001000000060103ffff0001", ANSWER_SENT,
         "00010000000501030200"
         "07"},
        {"0001000000060103ffff0002", ANSWER_SENT, "000100000003018302"},
        // Unknown functions, also a reply's function code.
        {"000100000006010100000001", ANSWER_SENT, "000100000003018101"},
        {"000100000006018300000001", ANSWER_SENT, "000100000003018301"},
        // Wrong lengths for the function.
        {"0001000000050103001000", ANSWER_SENT, "000100000003018303"},
        {"00010000000a01100010000204123456", ANSWER_SENT, "000100000003019003"},
        // 16: the byte count must match; 23: write first, then read.
        {"00010000000b01100020000204aaaabbbb", ANSWER_SENT, "000100000006011000200002"},
        {"00010000000a01100020000203aaaabb", ANSWER_SENT, "000100000003019003"},
        {"00010000000d0117001000030011000102beef", ANSWER_SENT,
         "000100000009011706"
         "1234beef0000"},
        {"00010000000f011700100003ffff000204beefbeef", ANSWER_SENT, "000100000003019702"},
        {"00010000000601060010ffff", ANSWER_SENT, "00010000000601060010ffff"},
        // Another unit: no answer.
        {"000100000006020300100001", ANSWER_NONE, ""},
        // Header faults close the connection.
        {"000100010006010300100001", ANSWER_CLOSE, ""},
        {"000100000001"
         "01",
         ANSWER_CLOSE, ""},
    };
    for (const Case& c : cases) {
        // A new bank for each row, so the writes of one do not show in the reads of the next.
        Fixture f;
        const std::string request = FromHex(c.pszRequest);
        std::string reply;
        EXPECT_EQ(c.nResult, f.handler.HandleTcp(Data(request), request.size(), &reply)) << c.pszRequest;
        // The reply's bytes are compared only when one is to be sent.
        if (c.nResult == ANSWER_SENT) {
            EXPECT_EQ(c.pszReply, ToHex(reply)) << c.pszRequest;
        }
    }
}

// A header is judged as soon as its bytes allow: a wrong protocol id is malformed after 4 bytes,
// before the length is there. The largest length, 0x10a = 266, is unit, function, 8 bytes of
// ranges, byte count and 255 data bytes. Bytes after a complete frame are not counted in its size,
// which stays 12 here.
TEST(ModbusRequest, TcpFraming)
{
    struct Case {
        const char* pszBytes;
        FrameScan nStatus;
        size_t nSize;
    } const cases[] = {
        {"", FRAME_INCOMPLETE, 0},
        {"000100", FRAME_INCOMPLETE, 0},
        {"00010001", FRAME_MALFORMED, 0},
        {"0001000000060103", FRAME_INCOMPLETE, 0},
        {"000100000006010300100001"
         "0002",
         FRAME_COMPLETE, 12},
        {"000100000000", FRAME_MALFORMED, 0},
        {"00010000010b", FRAME_MALFORMED, 0},   // 267: no request is that long
        {"00010000010a", FRAME_INCOMPLETE, 0},  // function 23 with 255 bytes to write
    };
    for (const Case& c : cases) {
        const std::string bytes = FromHex(c.pszBytes);
        size_t nSize = 0;
        EXPECT_EQ(c.nStatus, ScanTcpRequest(Data(bytes), bytes.size(), &nSize)) << c.pszBytes;
        EXPECT_EQ(c.nSize, c.nStatus == FRAME_COMPLETE ? nSize : 0) << c.pszBytes;
    }
}

// The CRC goes out low byte first, so 0xCDC5 ends the frame as c5 cd. A frame that fails the check
// gets no answer at all, not an exception.
TEST(ModbusRequest, RtuAnswersCheckTheCrcAndTheUnit)
{
    // The usual example of the standard's documents: 10 words from 0 of unit 1.
    EXPECT_EQ(0xCDC5, ModbusCrc16(Data(FromHex("01030000000a")), 6));
    struct Case {
        const char* pszFrame;
        RequestAnswer nResult;
        // Null for the row that is answered: its reply is checked piece by piece below.
        const char* pszReply;
    } const cases[] = {
        {"01030000000ac5cd", ANSWER_SENT, nullptr},
        {"01030000000ac5ce", ANSWER_NONE, ""},  // a damaged CRC
        {"02030000000a", ANSWER_NONE, ""},
        {"0106001000ff", ANSWER_NONE, ""},  // without its CRC
    };
    for (const Case& c : cases) {
        Fixture f;
        const std::string frame = FromHex(c.pszFrame);
        std::string reply;
        EXPECT_EQ(c.nResult, f.handler.HandleRtu(Data(frame), frame.size(), &reply)) << c.pszFrame;
        if (c.nResult == ANSWER_SENT) {
            // Unit, function, byte count 0x14 = 20, 20 bytes of data and 2 of CRC make 25.
            ASSERT_EQ(25u, reply.size());
            EXPECT_EQ("010314", ToHex(reply.substr(0, 3)));
            const uint16_t crc = ModbusCrc16(Data(reply), reply.size() - 2);
            EXPECT_EQ(crc & 0xFF, static_cast<uint8_t>(reply[23]));
            EXPECT_EQ(crc >> 8, static_cast<uint8_t>(reply[24]));
        }
    }
    // A broadcast writes but is not answered.
    Fixture f;
    std::string write = FromHex("000600200005");
    // Taken over the six bytes before the CRC itself is appended; unit 0 in front makes it a
    // broadcast.
    const uint16_t crc = ModbusCrc16(Data(write), write.size());
    write.push_back(static_cast<char>(crc & 0xFF));
    write.push_back(static_cast<char>(crc >> 8));
    std::string reply;
    EXPECT_EQ(ANSWER_NONE, f.handler.HandleRtu(Data(write), write.size(), &reply));
    // The missing answer alone would not show that the write was carried out.
    EXPECT_EQ(5, f.bank.m_aWords[0x20]);
}

// Function 23 with more bytes to write than 121 words: as function 16 with
// more than 123, refused with exception 3 whole, over TCP and RTU alike.
TEST(ModbusRequest, LongestReadWriteIsRefusedWithException3)
{
    // 242 bytes are 121 words, the most that fits; 252 is the first refused size tried, and 255
    // the largest a byte count can hold.
    for (int nBytes : {242, 252, 253, 254, 255}) {
        // The hex ends with the high byte of the word count, 00, and the low byte follows. Odd
        // sizes round down: 253 bytes claim 126 words.
        std::string pdu = FromHex("1700100001002000") + std::string(1, static_cast<char>(nBytes / 2));
        pdu.push_back(static_cast<char>(nBytes));
        pdu += std::string(static_cast<size_t>(nBytes), '\x11');
        const bool bFits = nBytes == 242;  // 121 words

        Fixture f;
        std::string tcp = FromHex("0007000000") + std::string(1, static_cast<char>(0)) + FromHex("01") + pdu;
        // Fills in the length left at zero above. Both bytes are needed: 255 data bytes make a PDU
        // of 265, and with the unit 266 = 0x10A.
        tcp[4] = static_cast<char>((pdu.size() + 1) >> 8);
        tcp[5] = static_cast<char>((pdu.size() + 1) & 0xFF);
        size_t nFrame = 0;
        ASSERT_EQ(FRAME_COMPLETE, ScanTcpRequest(Data(tcp), tcp.size(), &nFrame)) << nBytes;
        EXPECT_EQ(tcp.size(), nFrame);
        std::string reply;
        ASSERT_EQ(ANSWER_SENT, f.handler.HandleTcp(Data(tcp), tcp.size(), &reply)) << nBytes;
        // One word read gives length 5: unit, function, byte count and 2 data bytes. A refusal
        // gives length 3, with 0x17 | 0x80 = 0x97 and code 3.
        EXPECT_EQ(bFits ? "000700000005011702" : "000700000003019703", ToHex(reply.substr(0, 9))) << nBytes;

        std::string rtu = FromHex("01") + pdu;
        const uint16_t crc = ModbusCrc16(Data(rtu), rtu.size());
        rtu.push_back(static_cast<char>(crc & 0xFF));
        rtu.push_back(static_cast<char>(crc >> 8));
        // The length must come out of the frame's own byte count: unit, 10 bytes up to and
        // including that count, the data and 2 bytes of CRC, so 268 for 255.
        EXPECT_EQ(rtu.size(), GetRtuRequestLength(Data(rtu), rtu.size()));
        // The string still holds the TCP reply; the prefix checked next matches only if the
        // handler replaces it instead of appending.
        ASSERT_EQ(ANSWER_SENT, f.handler.HandleRtu(Data(rtu), rtu.size(), &reply)) << nBytes;
        EXPECT_EQ(bFits ? "011702" : "019703", ToHex(reply.substr(0, 3))) << nBytes;
        // Both transports wrote to the same bank, so a zero here shows that neither refused
        // request left a word behind.
        EXPECT_EQ(bFits ? 0x1111 : 0, f.bank.m_aWords[0x20]) << nBytes;
    }
}

// A bank that refuses writes (a faulted drive) has every write answered
// with its exception and nothing written; reads go on.
TEST(ModbusRequest, ARefusingBankAnswersWritesWithItsException)
{
    class CFaultedBank : public CPlainRegisterBank {
    public:
        int Exchange(uint16_t wWriteStart, int nWriteCount, const uint16_t* pWrite, uint16_t wReadStart,
                     int nReadCount, uint16_t* pRead) override
        {
            // Refuses before the base class is reached, so nothing is written or read. The value
            // returned becomes the exception code in the reply, as in 86 04. A function 23 request
            // has a write part, so it is refused whole and its read is not answered either.
            if (nWriteCount > 0)
                return 4;
            return CPlainRegisterBank::Exchange(wWriteStart, nWriteCount, pWrite, wReadStart, nReadCount,
                                                pRead);
        }
    } bank;
    bank.m_aWords[0x10] = 0x1234;
    CModbusRequestHandler handler(bank, 1);
    struct Case {
        const char* pszRequest;
        const char* pszReply;
    } const cases[] = {
        {"00010000000601060010ffff", "000100000003018604"},
        {"00010000000b01100010000204aaaabbbb", "000100000003019004"},
        {"00010000000d0117001000010010000102beef", "000100000003019704"},
        {"000100000006010300100001", "000100000005010302"
                                     "1234"},
        {"000100000006010400100001", "000100000005010402"
                                     "1234"},
    };
    for (const Case& c : cases) {
        const std::string request = FromHex(c.pszRequest);
        std::string reply;
        ASSERT_EQ(ANSWER_SENT, handler.HandleTcp(Data(request), request.size(), &reply)) << c.pszRequest;
        EXPECT_EQ(c.pszReply, ToHex(reply)) << c.pszRequest;
    }
    // The refused requests aimed at 0x10, which must still hold its first value.
    EXPECT_EQ(0x1234, bank.m_aWords[0x10]);
}

// 0 means that no length can be told, either because the byte count has not arrived or because the
// function is unknown. Fixed requests take 8 bytes with their CRC. Function 16 has 7 bytes up to
// its byte count, so 4 data bytes give 7 + 4 + 2 = 13; function 23 has 11, so 2 give 15.
TEST(ModbusRequest, RtuLengthsFromTheFunction)
{
    struct Case {
        const char* pszBytes;
        size_t nLength;
    } const cases[] = {
        {"01", 0},
        {"0103", 8},
        {"0104", 8},
        {"0106", 8},
        {"011000000002", 0},
        {"01100000000204", 13},
        {"0117000000010000000102", 15},
        {"0141", 0},
    };
    for (const Case& c : cases) {
        const std::string bytes = FromHex(c.pszBytes);
        EXPECT_EQ(c.nLength, GetRtuRequestLength(Data(bytes), bytes.size())) << c.pszBytes;
    }
}

// Exchange stands for the outside master, while Publish and TakeWrites are the owner's side. A
// write stays on top of what is published until the owner has taken it; from then on the published
// words decide.
TEST(RegisterMirror, OutsideWritesStayVisibleUntilTakenAndComeInOrder)
{
    CSimulator sim;  // not loaded: 65536 zero words
    CRegisterMirror mirror;
    const uint16_t aWrite[2] = {5, 6};
    uint16_t aRead[2] = {};
    // Write range first, then read range; a count of 0 goes with a null pointer.
    mirror.Exchange(0x100, 2, aWrite, 0, 0, nullptr);
    const uint16_t wAgain = 9;
    mirror.Exchange(0x100, 1, &wAgain, 0, 0, nullptr);
    // The simulator still has zeros at 0x100 and 0x101, which must not cover the writes that wait.
    mirror.Publish(sim);  // a pass that did not see them yet
    mirror.Exchange(0, 0, nullptr, 0x100, 2, aRead);
    EXPECT_EQ(9, aRead[0]);
    EXPECT_EQ(6, aRead[1]);
    const std::vector<CRegisterMirror::Write> writes = mirror.TakeWrites();
    // Writes come word by word, and both to 0x100 are kept, so the owner can replay them in order
    // and end with 9.
    EXPECT_EQ((std::vector<CRegisterMirror::Write>{{0x100, 5}, {0x101, 6}, {0x100, 9}}), writes);
    EXPECT_TRUE(mirror.TakeWrites().empty());
    // With no write waiting, the simulator's zero replaces the 9.
    mirror.Publish(sim);  // the owner did not write them: gone
    mirror.Exchange(0, 0, nullptr, 0x100, 2, aRead);
    EXPECT_EQ(0, aRead[0]);
}

}  // namespace
