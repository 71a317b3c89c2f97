#pragma once

// The simulated program as a drive that other devices talk to. Two banks of
// registers for a Modbus slave:
// - CVirtualDrive runs the simulator itself in real time, one pass per
//   millisecond on a fixed grid, and serves its registers directly: a
//   request holds the lock that a pass holds, so a read sees the words of
//   one moment between passes and a write lands before the next pass, as
//   `--set` at that pass would. This is `tavrin serve`.
// - CRegisterMirror serves a copy that the owner of a simulator (the
//   simulator window, whose passes run on the window's thread) publishes
//   after its passes, and keeps the writes from outside until the owner
//   takes them before its next pass.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#include "link/ServedBank.h"
#include "registers/RegisterBank.h"
#include "sim/Simulator.h"

// How late passes ran against the 1 ms grid.
struct PassClockStats {
    long long nPasses = 0;
    double dSumLateMs = 0;
    double dMaxLateMs = 0;
    long long nSlips = 0;  // the grid moved on after the run was held up too long

    double GetMeanLateMs() const { return nPasses ? dSumLateMs / nPasses : 0; }
};

enum DriveEnd {
    DRIVE_END_PASSES,   // the passes asked for have run
    DRIVE_END_STOPPED,  // stopped from outside
    DRIVE_END_FAULT,    // the program faulted; the registers stay as at the fault
};

class CVirtualDrive : public CServedBank {
public:
    static constexpr double kPassMs = 1;
    // A run held up longer than this (the machine suspended) does not
    // rush through the missed passes: the grid moves on.
    static constexpr double kMaxCatchUpMs = 100;

    // The program the drive runs, from Reset; false with the C text's problems.
    bool Load(const CProgramStore& store, const SimSettings& settings, std::vector<TypeProblem>* pProblems);

    // Writes made when T passes have run, as `tavrin simulate --set`.
    void SetWrites(std::vector<PlannedWrite> writes);

    // Resets, runs pass 0 and then one pass per millisecond until nPasses
    // passes after pass 0 have run (endless when negative), bStop is set
    // (checked every pass) or the program faults.
    DriveEnd Run(long long nPasses, const std::atomic<bool>& bStop);

    // The fault that ended Run, if any; read after Run returned.
    const SimFault* GetFault() const { return m_sim.GetFault(); }
    long long GetPassesRun() const { return m_nPassesRun.load(); }
    PassClockStats GetClockStats() const;

    int Exchange(uint16_t wWriteStart, int nWriteCount, const uint16_t* pWrite, uint16_t wReadStart,
                 int nReadCount, uint16_t* pRead) override;

private:
    void ApplyWritesDue();

    CSimulator m_sim;
    CWritePlan m_plan;
    mutable std::mutex m_mutex;
    PassClockStats m_stats;
    std::atomic<long long> m_nPassesRun{0};
};

class CRegisterMirror : public CServedBank {
public:
    // A write from outside: the address and the word.
    using Write = std::pair<uint16_t, uint16_t>;
    // Writes kept until taken; a flood beyond this drops the oldest.
    static constexpr size_t kMaxWrites = 65536;

    CRegisterMirror();

    // The words after the owner's last pass.
    void Publish(const CSimulator& sim);
    // The writes from outside since the last call, in their order; the
    // owner writes them before its next pass.
    std::vector<Write> TakeWrites();

    int Exchange(uint16_t wWriteStart, int nWriteCount, const uint16_t* pWrite, uint16_t wReadStart,
                 int nReadCount, uint16_t* pRead) override;

private:
    std::mutex m_mutex;
    CRegisterBank m_bank;
    std::vector<Write> m_listWrites;
};
