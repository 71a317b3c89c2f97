/*
 * Keeps the words in an array that starts zeroed; Exchange writes before it reads, so a read
 * overlapping the write returns the new words.
 */
#include "link/ServedBank.h"

#include <cstring>

CPlainRegisterBank::CPlainRegisterBank() { std::memset(m_aWords, 0, sizeof m_aWords); }

int CPlainRegisterBank::Exchange(uint16_t wWriteStart, int nWriteCount, const uint16_t* pWrite,
                                 uint16_t wReadStart, int nReadCount, uint16_t* pRead)
{
    for (int i = 0; i < nWriteCount; ++i) m_aWords[wWriteStart + i] = pWrite[i];
    for (int i = 0; i < nReadCount; ++i) pRead[i] = m_aWords[wReadStart + i];
    return 0;
}
