// Feeds raw bytes to the client's checks of a drive's answer: the first
// byte picks TCP or RTU (its top bit) and the count of a read, the second
// the unit and start; the rest is the answer as it came. Words are written
// only for an answer that is whole and exactly the request's, never past
// the count; an RTU answer's length is known from its first bytes or they
// are refused.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz_support.h"
#include "link/ModbusClient.h"

namespace {

void CheckTcp(int nCount, uint8_t nUnit, const uint8_t* data, size_t size)
{
    uint8_t request[kTcpReadRequestBytes];
    BuildTcpReadRequest(0x0102, nUnit, static_cast<uint16_t>(nUnit << 8), nCount, request);
    // As the client reads: the header decides how much belongs to the answer.
    size_t nBytes = size < kTcpReadAnswerMaxBytes ? size : kTcpReadAnswerMaxBytes;
    if (nBytes >= 6) {
        const size_t nLength = GetTcpAnswerLength(data);
        FUZZ_CHECK(nLength == 0 || (nLength >= 9 && nLength <= kTcpReadAnswerMaxBytes));
        if (nLength != 0 && nLength < nBytes)
            nBytes = nLength;
    }
    uint16_t words[kLinkMaxReadWords + 1];
    std::memset(words, 0xA5, sizeof(words));
    const int nError = CheckTcpReadAnswer(request, data, nBytes, words);
    if (nError == 0)
        FUZZ_CHECK(nBytes == 9 + 2 * static_cast<size_t>(nCount) && data[7] == 3);
    FUZZ_CHECK(words[nCount] == 0xA5A5);
}

void CheckRtu(int nCount, uint8_t nUnit, const uint8_t* data, size_t size)
{
    // A read, or (a count of 1 and 2) a write of one word or of several.
    uint8_t pdu[5] = {3, nUnit, 0, static_cast<uint8_t>(nCount >> 8), static_cast<uint8_t>(nCount)};
    if (nCount == 1)
        pdu[0] = 6;
    else if (nCount == 2)
        pdu[0] = 16;
    // As the client reads: byte by byte until the length is known.
    size_t nWant = 0;
    size_t nHave = 0;
    while (nHave < size && nHave < kRtuAnswerMaxBytes + 1 && (nWant == 0 || nHave < nWant)) {
        ++nHave;
        nWant = GetRtuAnswerLength(1, pdu, data, nHave);
        if (nWant == SIZE_MAX)
            return;
        FUZZ_CHECK(nWant == 0 || (nWant >= 5 && nWant <= kRtuAnswerMaxBytes));
        FUZZ_CHECK(nWant == 0 || nHave <= nWant);
    }
    uint16_t words[kLinkMaxReadWords + 1];
    std::memset(words, 0xA5, sizeof(words));
    const int nError = CheckRtuAnswer(1, pdu, sizeof pdu, data, nHave, words);
    if (nError == 0)
        FUZZ_CHECK(nHave == nWant && data[0] == 1 && data[1] == pdu[0]);
    if (pdu[0] == 3)
        FUZZ_CHECK(words[nCount] == 0xA5A5);
    else
        FUZZ_CHECK(words[0] == 0xA5A5);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const int nCount = 1 + (data[0] & 0x7F) % kLinkMaxReadWords;
    if (data[0] & 0x80)
        CheckRtu(nCount, data[1], data + 2, size - 2);
    else
        CheckTcp(nCount, data[1], data + 2, size - 2);
    return 0;
}
