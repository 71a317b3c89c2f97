// Reads arbitrary text as the connection a user names on the command line
// or in the connect window (tcp://HOST[:PORT], rtu:DEVICE[,BAUD[,FRAME]]):
// a address read must be written out as text that reads back to itself.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "link/ConnectionAddress.h"
#include "model/Cp936.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    ConnectionAddress address;
    std::string error;
    if (!ParseConnectionAddress(text, address, error)) {
        FUZZ_CHECK(!error.empty());
        FUZZ_CHECK(!cp936::IsValidUtf8(text) || cp936::IsValidUtf8(error));
        return 0;
    }
    FUZZ_CHECK(address.nPort >= 1 && address.nPort <= 65535);
    FUZZ_CHECK(address.bSerial ? !address.strDevice.empty() : !address.strHost.empty());
    const std::string written = FormatConnectionAddress(address);
    ConnectionAddress again;
    FUZZ_CHECK(ParseConnectionAddress(written, again, error));
    FUZZ_CHECK(FormatConnectionAddress(again) == written);
    return 0;
}
