// Reads arbitrary text as a register the user names (TYPE:ADDRESS, from the
// command line or the simulator window's entry box) and, after the first
// line break, as a value typed for it; a register read must name itself
// again, a value read must be written and shown without harm.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "registers/RegisterRef.h"
#include "registers/RegisterValue.h"
#include "sim/Simulator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const size_t nBreak = text.find('\n');
    const std::string ref = text.substr(0, nBreak);
    const std::string value = nBreak == std::string::npos ? std::string() : text.substr(nBreak + 1);

    static const CRegisterTable table = MakeSmallRegisterTable();
    RegisterView view;
    std::string error;
    // A name alone with a program's uses: the address is the name's all the
    // same, only its type may differ.
    static const std::vector<RegisterView> uses = {
        {SCALAR_FP32, 0x0010}, {SCALAR_S16, 0x0011}, {SCALAR_U16, 0x0011}};
    RegisterView used;
    std::string usedError;
    const bool bUsed = ParseRegisterRef(ref, table, &used, &usedError, &uses);
    FUZZ_CHECK(bUsed || !usedError.empty());
    if (!ParseRegisterRef(ref, table, &view, &error)) {
        FUZZ_CHECK(!error.empty());
        FUZZ_CHECK(!cp936::IsValidUtf8(ref) || cp936::IsValidUtf8(error));
        return 0;
    }
    FUZZ_CHECK(!bUsed || used.wAddress == view.wAddress);
    RegisterView again;
    FUZZ_CHECK(ParseRegisterRef(FormatRegisterView(view), table, &again, &error) && again == view);
    std::string comment;
    const std::string name = NameRegister(table, view.wAddress, &comment);
    FUZZ_CHECK(cp936::IsValidUtf8(name) && cp936::IsValidUtf8(comment));
    if (!name.empty()) {
        FUZZ_CHECK(
            ParseRegisterRef(std::string(GetScalarTypeName(view.type)) + ":" + name, table, &again, &error));
        FUZZ_CHECK(again == view);
    }

    uint32_t nBits = 0;
    if (!ParseRegisterValue(view.type, value, &nBits))
        return 0;
    static CSimulator sim;
    sim.WriteBits(view, nBits);
    const std::string shown = sim.FormatValue(view);
    FUZZ_CHECK(!shown.empty());
    // What is shown reads back as the same register contents.
    uint32_t nShownBits = 0;
    FUZZ_CHECK(ParseRegisterValue(view.type, shown, &nShownBits));
    sim.WriteBits(view, nShownBits);
    FUZZ_CHECK(sim.FormatValue(view) == shown);
    return 0;
}
