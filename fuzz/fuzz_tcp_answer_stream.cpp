// Feeds a drive's bytes to the poll loop's stream of TCP answers in pieces:
// the first byte picks the pieces' sizes, the second the count of the reads
// the answers are checked against; the rest is the stream. Every answer
// taken out is whole (its header's length, within the limits), the bytes
// are never more than were received, and the words of a read are written
// only within its count.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "link/PollLoop.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const size_t nPiece = 1 + data[0] % 64;
    const int nCount = 1 + data[1] % kLinkMaxReadWords;
    data += 2;
    size -= 2;
    uint8_t request[kTcpReadRequestBytes];
    CTcpAnswerStream stream;
    size_t nFed = 0, nTaken = 0;
    uint16_t wTransaction = 0;
    while (nFed < size) {
        const size_t nBytes = std::min({nPiece, size - nFed, stream.Room()});
        FUZZ_CHECK(nBytes > 0);
        std::memcpy(stream.Space(), data + nFed, nBytes);
        stream.Added(nBytes);
        nFed += nBytes;
        while (stream.GetPending() > 0) {
            const uint8_t* pAnswer = nullptr;
            size_t nAnswer = 0;
            std::string reason;
            const FrameScan scan = stream.Next(&pAnswer, &nAnswer, &reason);
            if (scan == FRAME_MALFORMED) {
                FUZZ_CHECK(!reason.empty());
                return 0;
            }
            if (scan == FRAME_INCOMPLETE)
                break;
            FUZZ_CHECK(nAnswer >= 9 && nAnswer <= kTcpReadAnswerMaxBytes);
            FUZZ_CHECK(GetTcpAnswerLength(pAnswer) == nAnswer);
            nTaken += nAnswer;
            FUZZ_CHECK(nTaken + stream.GetPending() <= nFed);
            BuildTcpReadRequest(wTransaction++, 1, 0, nCount, request);
            uint16_t words[kLinkMaxReadWords + 1];
            std::memset(words, 0xA5, sizeof(words));
            const int nError = CheckTcpReadAnswer(request, pAnswer, nAnswer, words);
            if (nError == 0)
                FUZZ_CHECK(nAnswer == 9 + 2 * static_cast<size_t>(nCount));
            FUZZ_CHECK(words[nCount] == 0xA5A5);
        }
        FUZZ_CHECK(nTaken + stream.GetPending() == nFed);
    }
    return 0;
}
