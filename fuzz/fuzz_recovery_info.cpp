// Reads arbitrary bytes as the .info of a recovery file: what comes out is
// only ever one line of a sane length, and a session that cannot run; an
// older record's relative names, placed, stay one line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "files/Recovery.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    RecoveryCandidate candidate;
    RecoverySession session;
    ParseRecoveryInfo(text, candidate, session);
    for (const std::string* pPath : {&candidate.strOriginalFile, &candidate.strRegisterFile})
        FUZZ_CHECK(pPath->size() < 4096 && pPath->find('\n') == std::string::npos);
    FUZZ_CHECK(session.nPid >= 0 && session.strBootId.size() < 64);
    FUZZ_CHECK(candidate.tWritten >= 0);
    // Placed by the other's folder: still one line, and absolute once moved.
    const RecoveryCandidate read = candidate;
    ResolveRecordedPaths(candidate);
    for (const auto& [pBefore, pAfter] : {std::pair{&read.strOriginalFile, &candidate.strOriginalFile},
                                          std::pair{&read.strRegisterFile, &candidate.strRegisterFile}}) {
        FUZZ_CHECK(pAfter->find('\n') == std::string::npos && pAfter->size() < 8192);
        FUZZ_CHECK(*pAfter == *pBefore || IsAbsolutePath(*pAfter));
    }
    return 0;
}
