#pragma once
// Machine code for a body's statements that cannot fault (SimNative.cpp);
// where it is not built, nothing is translated and the pass loop runs all.

#include <vector>

#include "sim/Simulator.h"

class CSimNative {
public:
    CSimNative();
    ~CSimNative();
    CSimNative(const CSimNative&) = delete;
    CSimNative& operator=(const CSimNative&) = delete;

    // Whether this build translates at all.
    static bool IsAvailable();

    // Translates the runs of translatable statements among the body's and
    // makes the first instruction of each a NATIVE with the handler given.
    // Returns the runs made.
    int TranslateBody(CSimulator::Instr* code, const std::vector<CSimulator::Span>& statements,
                      bool bHighFirst, const void* pNativeHandler);

private:
    struct Impl;
    Impl* m_pImpl;
};
