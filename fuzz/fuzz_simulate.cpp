// Runs arbitrary bytes as a program: the first bytes choose the run (word
// order, passes, register values), the rest is read as a procedure file.
// Whatever it holds, loading either refuses it with places or compiles it,
// and a run ends in its passes or in a named fault.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "files/ProgramFile.h"
#include "fuzz_support.h"
#include "model/ProgramStore.h"
#include "registers/RegisterValue.h"
#include "sim/Simulator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 8)
        return 0;
    SimSettings settings;
    settings.wordOrder = (data[0] & 1) != 0 ? WORD_HIGH_FIRST : WORD_LOW_FIRST;
    const int nPasses = data[1] % 24;
    // A value text for each register type, as --set reads them.
    const std::string valueText(reinterpret_cast<const char*>(data + 2), 6);
    for (int t = 0; t < SCALAR_REGISTER_TYPES; ++t) {
        uint32_t bits = 0;
        if (ParseRegisterValue(static_cast<ScalarType>(t), valueText, &bits) && t <= SCALAR_U16)
            FUZZ_CHECK(bits <= 0xFFFF);
    }

    CProgramStore store;
    if (ReadProgramFile(data + 8, size - 8, store) != PRG_LOADED)
        return 0;
    CSimulator sim;
    sim.SetNativeAfter(-1);  // the interpreter, which the machine code is held to below
    std::vector<TypeProblem> problems;
    if (!sim.Load(store, settings, &problems)) {
        FUZZ_CHECK(!problems.empty());
        for (const TypeProblem& p : problems) FUZZ_CHECK(!DescribeProblem(p).empty());
        FUZZ_CHECK(!sim.Step());
        return 0;
    }
    FUZZ_CHECK(problems.empty());
    // Registers from the input, so that divisions and float writes meet real
    // values: written before pass 0, after the run's reset.
    std::vector<PlannedWrite> writes;
    for (size_t i = 0; i < 8; ++i)
        writes.push_back(
            PlannedWrite{RegisterView{SCALAR_U16, static_cast<uint16_t>(data[2 + (i % 6)] * 7 + i)},
                         static_cast<uint32_t>(data[i] * 0x0101), 0});
    bool bFaulted = false;
    const std::string csv = RunToCsv(sim, sim.GetUsedRegisters(), nPasses, writes, &bFaulted);
    FUZZ_CHECK(!csv.empty() && csv.back() == '\n');
    if (bFaulted) {
        FUZZ_CHECK(sim.GetFault() != nullptr);
        FUZZ_CHECK(sim.GetFault()->nPass <= nPasses);
        FUZZ_CHECK(!DescribeFault(*sim.GetFault()).empty());
    } else {
        FUZZ_CHECK(sim.GetFault() == nullptr);
        FUZZ_CHECK(sim.GetNextPass() == nPasses + 1);
    }
    for (const RegisterView& view : sim.GetUsedRegisters()) FUZZ_CHECK(!sim.FormatValue(view).empty());

    // The machine code gives the same rows and the same fault.
    CSimulator native;
    native.SetNativeAfter((data[0] & 2) ? 0 : 1);
    FUZZ_CHECK(native.Load(store, settings, nullptr));
    bool bNativeFaulted = false;
    FUZZ_CHECK(RunToCsv(native, sim.GetUsedRegisters(), nPasses, writes, &bNativeFaulted) == csv);
    FUZZ_CHECK(bNativeFaulted == bFaulted);
    if (bFaulted)
        FUZZ_CHECK(DescribeFault(*native.GetFault()) == DescribeFault(*sim.GetFault()));
    return 0;
}
