// Reads arbitrary text as `monitor --trigger`'s condition, with two drives
// and a small register file: a refusal names a column within the text, a
// condition read polls what it reads, and looking at rows of any bits,
// answered or not, never faults.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "online/MonitorTrigger.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    static const CRegisterTable table = MakeSmallRegisterTable();
    static const std::vector<std::vector<std::string>> drives = {{"tcp://127.0.0.1:1502", "A"},
                                                                 {"tcp://127.0.0.1:1503", "line/2"}};
    CMonitorTrigger trigger;
    TextError error;
    if (!trigger.Read(text, &table, drives, error)) {
        FUZZ_CHECK(!error.strMessage.empty());
        FUZZ_CHECK(error.nColumn >= 1 && static_cast<size_t>(error.nColumn) <= size + 1);
        return 0;
    }
    std::vector<RegisterView> views;
    for (const TriggerRegister& reg : trigger.GetRegisters()) {
        FUZZ_CHECK(reg.nDrive < drives.size());
        if (std::find(views.begin(), views.end(), reg.view) == views.end())
            views.push_back(reg.view);
    }
    FUZZ_CHECK(trigger.Bind(views));
    // Rows from the input's bytes: cells answered or not, any bits.
    size_t nWritten = 0;
    CTriggeredTrace trace(trigger, 2, 1, [&](const MonitorRow&) {
        ++nWritten;
        return true;
    });
    for (int64_t nTick = 0; nTick < 4; ++nTick) {
        MonitorRow row;
        row.nTick = nTick;
        for (size_t i = 0; i < drives.size() * views.size(); ++i) {
            const uint8_t b = data[(i * 7 + static_cast<size_t>(nTick)) % size];
            row.cells.push_back({(b & 1) != 0, static_cast<uint32_t>(b) * 0x01010101u});
        }
        trace.Add(row);
    }
    FUZZ_CHECK(nWritten <= 4);
    FUZZ_CHECK(trace.IsTriggered() == (nWritten > 0));
    return 0;
}
