// Reads arbitrary text as the connection a user names on the command line
// or in the connect window (tcp://HOST[:PORT], rtu:DEVICE[,BAUD[,FRAME]]):
// a address read must be written out as text that reads back to itself.
// The same text as a connection's parts (serve's --listen and --baud, a
// window's port and unit): what is taken is in range.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "link/ConnectionAddress.h"
#include "model/Cp936.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string host;
    int nPart = -1;
    if (ReadListenAddress(text, &host, &nPart))
        FUZZ_CHECK(!host.empty() && nPart >= 0 && nPart <= 65535);
    if (ReadSerialBaud(text, &nPart))
        FUZZ_CHECK(nPart >= 1200 && nPart <= 921600);
    if (ReadPort(text, 1, &nPart))
        FUZZ_CHECK(nPart >= 1 && nPart <= 65535);
    if (ReadUnit(text, &nPart))
        FUZZ_CHECK(nPart >= 1 && nPart <= 247);
    ConnectionAddress address;
    std::string error;
    if (!ParseConnectionAddress(text, &address, &error)) {
        FUZZ_CHECK(!error.empty());
        FUZZ_CHECK(!cp936::IsValidUtf8(text) || cp936::IsValidUtf8(error));
        return 0;
    }
    FUZZ_CHECK(address.nPort >= 1 && address.nPort <= 65535);
    FUZZ_CHECK(address.bSerial ? !address.strDevice.empty() : !address.strHost.empty());
    const std::string written = FormatConnectionAddress(address);
    ConnectionAddress again;
    FUZZ_CHECK(ParseConnectionAddress(written, &again, &error));
    FUZZ_CHECK(FormatConnectionAddress(again) == written);
    return 0;
}
