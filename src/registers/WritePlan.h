#pragma once

// The writes a run makes at its passes, as `tavrin simulate --set`, a
// scenario's 设置 lines and `tavrin serve --set` give them: a write planned
// after pass T is made once pass T has run (T = 0: before pass 0), after
// that pass's row, in the order the writes were given.

#include <cstdint>
#include <vector>

#include "registers/RegisterView.h"

struct PlannedWrite {
    RegisterView view;
    uint32_t nBits = 0;  // the register's raw bits, as ParseRegisterValue gives them
    long long nAfterPass = 0;
};

class CWritePlan {
public:
    CWritePlan() = default;
    explicit CWritePlan(std::vector<PlannedWrite> writes);

    // The next write due after pass nPass, or null when none is left for it;
    // writes planned for an earlier pass that were not taken are passed
    // over (a negative pass is never due). The passes asked for rise
    // between Rewinds.
    const PlannedWrite* TakeDue(long long nPass);
    // From the first write again, for a run from its start.
    void Rewind() { m_nNext = 0; }

    // By pass, and in the given order within a pass.
    const std::vector<PlannedWrite>& GetWrites() const { return m_listWrites; }

private:
    std::vector<PlannedWrite> m_listWrites;
    size_t m_nNext = 0;
};
