/*
 * Moves runs of words and typed values in and out of the bank, at 16-bit addresses that wrap from
 * 0xFFFF to 0.
 */
#include "registers/RegisterBank.h"

void CRegisterBank::Read(uint16_t wStart, int nCount, uint16_t* pWords) const
{
    for (int i = 0; i < nCount; ++i) pWords[i] = m_aWords[static_cast<uint16_t>(wStart + i)];
}

void CRegisterBank::Write(uint16_t wStart, int nCount, const uint16_t* pWords)
{
    for (int i = 0; i < nCount; ++i) m_aWords[static_cast<uint16_t>(wStart + i)] = pWords[i];
}

uint32_t CRegisterBank::ReadBits(const RegisterView& view, WordOrder order) const
{
    const uint16_t wFirst = m_aWords[view.wAddress];
    if (GetRegisterWords(view.type) == 1)
        return wFirst;
    // The cast keeps a 32-bit value at 0xFFFF inside the vector: its second word is then word 0,
    // the same wrap that WriteBits gets from Write.
    return JoinWords(order, wFirst, m_aWords[static_cast<uint16_t>(view.wAddress + 1)]);
}

void CRegisterBank::WriteBits(const RegisterView& view, WordOrder order, uint32_t nBits)
{
    if (GetRegisterWords(view.type) == 1) {
        m_aWords[view.wAddress] = static_cast<uint16_t>(nBits);
        return;
    }
    uint16_t words[2];
    SplitWords(order, nBits, words);
    Write(view.wAddress, 2, words);
}
