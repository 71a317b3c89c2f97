/*
 * Puts a simulator's registers behind the served-bank interface in two ways. CVirtualDrive steps
 * the simulator on a clock and answers requests from it, with one mutex shared by passes and
 * exchanges. CRegisterMirror answers from a copy and queues incoming writes for its owner, who
 * alternates TakeWrites, its passes and Publish. Load and SetWrites come before Run, which rewinds
 * both the program and the planned writes.
 */
#include "vdrive/VirtualDrive.h"

#include <modbus.h>
#include <time.h>

#include <algorithm>
#include <cerrno>

namespace {

// Splits milliseconds into seconds and nanoseconds: 1234.5 gives 1 s and 234.5 * 1e6 = 234500000
// ns.
timespec ToTimespec(double dMs)
{
    timespec ts;
    ts.tv_sec = static_cast<time_t>(dMs / 1000);
    ts.tv_nsec = static_cast<long>((dMs - ts.tv_sec * 1000.0) * 1e6);
    // clock_nanosleep rejects a nanosecond part of a full second or more, so one that rounds up to
    // it is carried.
    if (ts.tv_nsec >= 1000000000L) {
        ++ts.tv_sec;
        ts.tv_nsec -= 1000000000L;
    }
    return ts;
}

double NowMs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

}  // namespace

bool CVirtualDrive::Load(const CProgramStore& store, const SimSettings& settings,
                         std::vector<TypeProblem>* pProblems)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sim.Load(store, settings, pProblems);
}

void CVirtualDrive::SetWrites(std::vector<PlannedWrite> writes) { m_plan = CWritePlan(std::move(writes)); }

// The caller holds m_mutex; Run calls this right before Step.
void CVirtualDrive::ApplyWritesDue()
{
    // As `tavrin simulate`: T = 0 before pass 0, T = K after pass K.
    const int nNext = m_sim.GetNextPass();
    // Before pass 1 nothing new is due, as T = 0 was handled before pass 0. Before pass 5, writes
    // up to T = 4 are taken.
    if (nNext == 1)
        return;
    const long long nDue = nNext == 0 ? 0 : nNext - 1;
    while (const PlannedWrite* pWrite = m_plan.TakeDue(nDue)) m_sim.WriteBits(pWrite->view, pWrite->nBits);
}

DriveEnd CVirtualDrive::Run(long long nPasses, const std::atomic<bool>& bStop)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_sim.Reset();
        m_plan.Rewind();
        m_stats = PassClockStats();
    }
    m_nPassesRun = 0;
    double dGridMs = NowMs();
    // Pass 0 comes on top of the number asked for: nPasses = 5 steps the program six times, 0 to
    // 5.
    for (long long nPass = 0; nPasses < 0 || nPass <= nPasses; ++nPass) {
        if (bStop)
            return DRIVE_END_STOPPED;
        const timespec due = ToTimespec(dGridMs);
        // The deadline is absolute, so resuming after a signal does not lengthen the wait.
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr) == EINTR) {
            if (bStop)
                return DRIVE_END_STOPPED;
        }
        const double dLateMs = std::max(0.0, NowMs() - dGridMs);
        bool bOk;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ApplyWritesDue();
            bOk = m_sim.Step();
            ++m_stats.nPasses;
            m_stats.dSumLateMs += dLateMs;
            m_stats.dMaxLateMs = std::max(m_stats.dMaxLateMs, dLateMs);
            // With the grid at 1000 and a pass 250 ms late, the grid moves to 1250 and the next
            // pass is due at 1251. A pass 40 ms late leaves the grid alone; the following
            // deadlines have already passed, so those passes run without sleeping until the run
            // has caught up.
            if (dLateMs > kMaxCatchUpMs) {
                ++m_stats.nSlips;
                dGridMs += dLateMs;
            }
        }
        ++m_nPassesRun;
        if (!bOk)
            return DRIVE_END_FAULT;
        dGridMs += kPassMs;
    }
    return DRIVE_END_PASSES;
}

PassClockStats CVirtualDrive::GetClockStats() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stats;
}

int CVirtualDrive::Exchange(uint16_t wWriteStart, int nWriteCount, const uint16_t* pWrite,
                            uint16_t wReadStart, int nReadCount, uint16_t* pRead)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A faulted program runs no more passes: a write would be taken and never
    // acted on. Reads still show the registers as at the fault.
    if (nWriteCount > 0 && m_sim.GetFault())
        return MODBUS_EXCEPTION_SLAVE_OR_SERVER_FAILURE;
    // Writes go first, so a request that does both reads back its own words. Addresses wrap at 16
    // bits: 65535 + 1 is 0.
    for (int i = 0; i < nWriteCount; ++i) m_sim.WriteWord(static_cast<uint16_t>(wWriteStart + i), pWrite[i]);
    for (int i = 0; i < nReadCount; ++i) pRead[i] = m_sim.ReadWord(static_cast<uint16_t>(wReadStart + i));
    return 0;
}

CRegisterMirror::CRegisterMirror() = default;

void CRegisterMirror::Publish(const CSimulator& sim)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (int i = 0; i < CRegisterBank::kWords; ++i)
        m_bank.WriteWord(static_cast<uint16_t>(i), sim.ReadWord(static_cast<uint16_t>(i)));
    // Writes not yet taken stay visible until the owner writes them.
    for (const Write& write : m_listWrites) m_bank.WriteWord(write.first, write.second);
}

std::vector<CRegisterMirror::Write> CRegisterMirror::TakeWrites()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<Write> writes;
    writes.swap(m_listWrites);
    return writes;
}

int CRegisterMirror::Exchange(uint16_t wWriteStart, int nWriteCount, const uint16_t* pWrite,
                              uint16_t wReadStart, int nReadCount, uint16_t* pRead)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (int i = 0; i < nWriteCount; ++i) {
        const uint16_t wAddress = static_cast<uint16_t>(wWriteStart + i);
        m_bank.WriteWord(wAddress, pWrite[i]);
        // At 65536 waiting writes the oldest 32768 go in one step, so the cost of shifting the
        // vector is not paid on each further write.
        if (m_listWrites.size() >= kMaxWrites)
            m_listWrites.erase(m_listWrites.begin(), m_listWrites.begin() + kMaxWrites / 2);
        m_listWrites.emplace_back(wAddress, pWrite[i]);
    }
    // A master sees its write at once, even before the owner has taken it.
    m_bank.Read(wReadStart, nReadCount, pRead);
    return 0;
}
