/*
 * Looks up a keyboard shortcut table by resource id and returns null for an unknown id.
 */
#include "ui/res/Resource.h"
#include "ui/toolkit/AccelTemplate.h"

// The program's keyboard shortcut tables.

namespace {

template <int N>
constexpr int Count(const AccelEntry (&)[N])
{
    return N;
}

// The simulator's button labels name these keys, so both must change together.
const AccelEntry kSimulatorKeys[] = {
    {"F5", IDC_SIM_RUN},
    {"F10", IDC_SIM_STEP},
};

const AccelTemplate kSimulatorAccel{IDR_SIMULATOR_KEYS, kSimulatorKeys, Count(kSimulatorKeys)};

}  // namespace

const AccelTemplate* FindAccelTemplate(int nId)
{
    switch (nId) {
    case IDR_SIMULATOR_KEYS: return &kSimulatorAccel;
    default: return nullptr;
    }
}
