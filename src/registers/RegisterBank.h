#pragma once

// The 65,536 16-bit words of a drive's registers, and a register's value in
// them in a word order: what the virtual drive's copy for outside masters
// holds. (The link serves any bank through its own interface and knows
// nothing of this one.)

#include <cstdint>
#include <vector>

#include "registers/RegisterView.h"
#include "registers/WordOrder.h"

class CRegisterBank {
public:
    static constexpr int kWords = 65536;

    CRegisterBank() : m_aWords(kWords, 0) {}

    uint16_t ReadWord(uint16_t wAddress) const { return m_aWords[wAddress]; }
    void WriteWord(uint16_t wAddress, uint16_t wValue) { m_aWords[wAddress] = wValue; }
    // nCount words from wStart; the word after 0xFFFF is 0.
    void Read(uint16_t wStart, int nCount, uint16_t* pWords) const;
    void Write(uint16_t wStart, int nCount, const uint16_t* pWords);

    // A register's raw bits (16, or 32 from its two words in the order).
    uint32_t ReadBits(const RegisterView& view, WordOrder order) const;
    void WriteBits(const RegisterView& view, WordOrder order, uint32_t nBits);

private:
    std::vector<uint16_t> m_aWords;
};
