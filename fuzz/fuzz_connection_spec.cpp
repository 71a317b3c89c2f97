// Reads arbitrary text as the connection a user names on the command line
// or in the connect window (tcp://HOST[:PORT], rtu:DEVICE[,BAUD[,FRAME]]):
// a spec read must be written out as text that reads back to itself.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "link/ConnectionSpec.h"
#include "model/Cp936.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    ConnectionSpec spec;
    std::string error;
    if (!ParseConnectionSpec(text, spec, error)) {
        FUZZ_CHECK(!error.empty());
        FUZZ_CHECK(!cp936::IsValidUtf8(text) || cp936::IsValidUtf8(error));
        return 0;
    }
    FUZZ_CHECK(spec.nPort >= 1 && spec.nPort <= 65535);
    FUZZ_CHECK(spec.bSerial ? !spec.strDevice.empty() : !spec.strHost.empty());
    const std::string written = FormatConnectionSpec(spec);
    ConnectionSpec again;
    FUZZ_CHECK(ParseConnectionSpec(written, again, error));
    FUZZ_CHECK(FormatConnectionSpec(again) == written);
    return 0;
}
