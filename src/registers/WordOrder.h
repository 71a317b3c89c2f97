#pragma once

// The order of the two 16-bit words of a 32-bit value in the registers:
// the drive's setting, shared by the simulator, the virtual drive and the
// drive link.

#include <cstdint>
#include <string>

enum WordOrder {
    WORD_LOW_FIRST,   // the low 16 bits at the address (the default)
    WORD_HIGH_FIRST,  // the high 16 bits at the address
};

// "low-first" or "high-first"; false for any other text.
bool ParseWordOrder(const std::string& text, WordOrder* pOrder);
const char* GetWordOrderName(WordOrder order);

// The 32 bits of the word at the address (wFirst) and the one after it.
inline uint32_t JoinWords(WordOrder order, uint16_t wFirst, uint16_t wSecond)
{
    return order == WORD_HIGH_FIRST ? (uint32_t(wFirst) << 16) | wSecond : (uint32_t(wSecond) << 16) | wFirst;
}
// The two words of the value: pWords[0] at the address, pWords[1] after it.
inline void SplitWords(WordOrder order, uint32_t nValue, uint16_t* pWords)
{
    const uint16_t wLow = static_cast<uint16_t>(nValue);
    const uint16_t wHigh = static_cast<uint16_t>(nValue >> 16);
    pWords[0] = order == WORD_HIGH_FIRST ? wHigh : wLow;
    pWords[1] = order == WORD_HIGH_FIRST ? wLow : wHigh;
}
