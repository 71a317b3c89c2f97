// Reads arbitrary bytes as the .info of a recovery file: what comes out is
// only ever one line of a sane length, and a session that cannot run.
#include <cstddef>
#include <cstdint>
#include <string>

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
    return 0;
}
