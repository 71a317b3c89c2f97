/*
 * Moves a compiled program forward pass by pass and gives typed access to its register words. Step
 * and RunPasses both go through StepSlice, which either begins the next pass or picks up a paused
 * one, hands it to Exec and turns Exec's end into a slice result. The resume pc carries the state
 * between slices: kNoPc means that no pass is begun. A fault latches until Reset clears it.
 */
#include "sim/Simulator.h"

#include <algorithm>
#include <climits>

#include "model/Translate.h"
#include "sim/SimNative.h"
#include "sim/SimOps.h"

using namespace simops;

#if defined(__x86_64__)
const int CSimulator::kDefaultNativeAfter = 2;
#else
const int CSimulator::kDefaultNativeAfter = -1;
#endif

CSimulator::CSimulator() : m_aRegs(kMirrorWord + 1, 0) {}
CSimulator::~CSimulator() = default;

void CSimulator::Reset()
{
    std::fill(m_aRegs.begin(), m_aRegs.end(), 0);
    m_nCurProcId = -1;
    m_nLastProcId = -1;
    m_nProcIdChg = 0;
    m_nRanProcId = -1;
    m_nNextPass = 0;
    m_nResumePc = kNoPc;
    m_bFaulted = false;
    m_fault = SimFault();
}

bool CSimulator::Step() { return StepSlice(LLONG_MAX) == SLICE_PASS_DONE; }

CSimulator::SliceEnd CSimulator::StepSlice(long long nMaxCost)
{
    if (!m_bLoaded || m_bFaulted)
        return SLICE_FAULTED;
    if (m_nResumePc == kNoPc) {
        // Pass 0 enters at the once code and later passes at the pass code. A resumed pass skips
        // this block, so its cost keeps adding up over all its slices.
        m_nResumePc = m_nNextPass == 0 ? m_nOncePc : m_nPassPc;
        m_nResumeDepth = 0;
        m_nPassCost = 0;
        m_nRanProcId = -1;
    }
    m_nSliceLeft = nMaxCost;
    m_nTranslateLeft = kTranslatePerSlice;
    switch (Exec()) {
    case VM_PAUSED: return SLICE_PAUSED;
    case VM_DONE:
        m_nResumePc = kNoPc;
        ++m_nNextPass;
        return SLICE_PASS_DONE;
    case VM_FAULTED: break;
    }
    // The pass number stays where it was, so after a fault in pass 3 GetNextPass still gives 3.
    m_nResumePc = kNoPc;
    return SLICE_FAULTED;
}

int CSimulator::RunPasses(int nCount)
{
    int done = 0;
    while (done < nCount && Step()) ++done;
    return done;
}

uint32_t CSimulator::ReadLong(uint16_t wAddress) const
{
    // The cast wraps 0xFFFF to 0, so a long at the last address takes its second word from
    // register 0.
    const uint16_t next = static_cast<uint16_t>(wAddress + 1);
    const uint32_t lo = m_aRegs[(m_settings.wordOrder == WORD_HIGH_FIRST) ? next : wAddress];
    const uint32_t hi = m_aRegs[(m_settings.wordOrder == WORD_HIGH_FIRST) ? wAddress : next];
    return lo | (hi << 16);
}

void CSimulator::WriteLong(uint16_t wAddress, uint32_t nValue)
{
    const uint16_t next = static_cast<uint16_t>(wAddress + 1);
    m_aRegs[(m_settings.wordOrder == WORD_HIGH_FIRST) ? next : wAddress] = static_cast<uint16_t>(nValue);
    m_aRegs[(m_settings.wordOrder == WORD_HIGH_FIRST) ? wAddress : next] =
        static_cast<uint16_t>(nValue >> 16);
    // The long may have covered register 0, either as its first word or by wrapping from 0xFFFF,
    // so the copy is renewed after both words are stored.
    m_aRegs[kMirrorWord] = m_aRegs[0];
}

float CSimulator::ReadFloat(uint16_t wAddress) const { return AsFloat(ReadLong(wAddress)); }

int64_t CSimulator::ReadInteger(ScalarType type, uint16_t wAddress) const
{
    switch (type) {
    case SCALAR_S16: return static_cast<int16_t>(m_aRegs[wAddress]);
    case SCALAR_U16: return m_aRegs[wAddress];
    case SCALAR_S32: return static_cast<int32_t>(ReadLong(wAddress));
    case SCALAR_U32: return ReadLong(wAddress);
    case SCALAR_FP32: return static_cast<int64_t>(ReadFloat(wAddress));
    case SCALAR_S64: break;
    }
    return 0;
}

void CSimulator::WriteBits(const RegisterView& view, uint32_t nBits)
{
    // This relies on the 16-bit types coming first in ScalarType; for them the upper half of nBits
    // is dropped.
    if (view.type <= SCALAR_U16)
        WriteWord(view.wAddress, static_cast<uint16_t>(nBits));
    else
        WriteLong(view.wAddress, nBits);
}
std::string DescribeFault(const SimFault& fault)
{
    return FormatText(TR("第 %1 遍，%2：%3"),
                      {std::to_string(fault.nPass),
                       DescribePlace(fault.nItemId, fault.bCondition, fault.nStatement), fault.strMessage});
}

std::string SimulatedFaultText(const SimFault& fault)
{
    return FormatText(TR("模拟故障：%1"), {DescribeFault(fault)});
}
