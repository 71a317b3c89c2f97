/*
 * Sorts the planned writes by pass once, then hands them out through a cursor that only Rewind
 * moves back.
 */
#include "registers/WritePlan.h"

#include <algorithm>

CWritePlan::CWritePlan(std::vector<PlannedWrite> writes) : m_listWrites(std::move(writes))
{
    std::stable_sort(
        m_listWrites.begin(), m_listWrites.end(),
        [](const PlannedWrite& a, const PlannedWrite& b) { return a.nAfterPass < b.nAfterPass; });
}

const PlannedWrite* CWritePlan::TakeDue(long long nPass)
{
    while (m_nNext < m_listWrites.size() && m_listWrites[m_nNext].nAfterPass < nPass) ++m_nNext;
    // One write per call: a caller repeats the same pass until it gets null.
    if (m_nNext < m_listWrites.size() && m_listWrites[m_nNext].nAfterPass == nPass)
        return &m_listWrites[m_nNext++];
    return nullptr;
}
