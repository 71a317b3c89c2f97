// Reads arbitrary bytes as the remembered connection settings (a file in
// the user's config folder that anything may have written): whatever is
// read must be written out as text that reads back to the same settings.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "online/ConnectForm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const OnlineSettings settings = ReadOnlineSettings(text);
    const std::string written = FormatOnlineSettings(settings);
    FUZZ_CHECK(cp936::IsValidUtf8(written) || !cp936::IsValidUtf8(text));
    FUZZ_CHECK(FormatOnlineSettings(ReadOnlineSettings(written)) == written);
    OnlineSettings made;
    std::string error;
    FUZZ_CHECK(MakeOnlineSettings(GetConnectFields(settings), &made, &error));
    FUZZ_CHECK(FormatOnlineSettings(made) == written);
    return 0;
}
