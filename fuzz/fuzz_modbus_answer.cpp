// Feeds raw bytes to the client's check of a read answer over TCP: the
// first two bytes pick the request's start and count, the rest is the
// answer as it came. Words are written only for an answer that is whole and
// exactly the request's, and never past the count.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz_support.h"
#include "link/ModbusClient.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const int nCount = 1 + data[0] % kLinkMaxReadWords;
    uint8_t request[kTcpReadRequestBytes];
    BuildTcpReadRequest(0x0102, data[1], static_cast<uint16_t>(data[1] << 8), nCount, request);
    data += 2;
    size -= 2;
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
    return 0;
}
