#pragma once

// What a slave serves: a bank of 65536 16-bit words. The virtual drive and
// the simulator window's slave implement it; the Modbus server answers from
// it and knows nothing of what holds the words, so another field bus can
// serve the same bank.

#include <cstdint>

// Each call is one moment: the implementation holds its lock for the whole
// call, so that a write of two words lands whole and a read returns words
// that were there together.
class CServedBank {
public:
    virtual ~CServedBank() = default;
    // Writes nWriteCount words at wWriteStart (none when 0), then reads
    // nReadCount words at wReadStart (none when 0). Ranges never pass 0xFFFF.
    // 0 when done; else the exception code the request is answered with,
    // and nothing was written or read (a faulted drive refuses writes).
    virtual int Exchange(uint16_t wWriteStart, int nWriteCount, const uint16_t* pWrite, uint16_t wReadStart,
                         int nReadCount, uint16_t* pRead) = 0;
};

// A plain bank of words; for tests, the fuzzer and the screenshots.
class CPlainRegisterBank : public CServedBank {
public:
    CPlainRegisterBank();
    int Exchange(uint16_t wWriteStart, int nWriteCount, const uint16_t* pWrite, uint16_t wReadStart,
                 int nReadCount, uint16_t* pRead) override;
    uint16_t m_aWords[65536];
};
