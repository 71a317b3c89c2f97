#pragma once

// A drive's parameter set kept as text: what a backup reads, the snapshot
// file, the comparison of two sets and the restore that writes back only
// what differs and reads every write back.
//
// The file is UTF-8, one "REF=VALUE" line per register in address order, in
// the forms `tavrin read` prints, after "# key: value" lines that say where
// and when it was taken. Everything but the time line depends only on the
// drive's state, so two backups of the same state diff cleanly. A word the
// drive refused is a "# refused: REF" line and is never restored. The keys
// are the same whatever the user's language: the file is data.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/RegisterTable.h"
#include "online/OnlineRegisters.h"

struct SnapshotEntry {
    RegisterView view;
    std::string strRef;  // as the file writes it: "S32:POS", "U16:SPD+1", "U16:0x0030"
    uint32_t nBits = 0;
    bool bRefused = false;  // the drive refused to give it (an exception): no value
};

struct SnapshotInfo {
    std::string strTime;  // ISO 8601, UTC
    std::string strConnection;
    int nUnit = 1;
    WordOrder wordOrder = WORD_LOW_FIRST;
    std::string strRegisterFile, strRegisterSha256;  // empty when none was used
    std::string strProgramFile, strProgramSha256;
};

struct Snapshot {
    SnapshotInfo info;
    std::vector<SnapshotEntry> entries;  // by address, then type
};

// What a backup reads: every register the program uses, with its type, and
// every other word the register file describes, as U16. Names come from the
// table where they read back to the same address, else the address is written.
std::vector<SnapshotEntry> PlanSnapshot(const CRegisterTable& table, const std::vector<RegisterView>& used);
// The file's text of a register: "TYPE:NAME[+k]" or "TYPE:0xADDR".
std::string SnapshotRef(const CRegisterTable& table, const RegisterView& view);

// Called after each request with the registers done so far and in all;
// false stops the work (cancelled).
using SnapshotProgress = std::function<bool(size_t nDone, size_t nTotal)>;

enum SnapshotReadResult {
    SNAPSHOT_READ_DONE,
    SNAPSHOT_READ_FAILED,  // the link failed (error says why); nothing is complete
    SNAPSHOT_READ_CANCELLED,
};
// Reads the entries' values in as few requests as `read` makes. A request
// the drive answers with an exception is asked again register by register,
// so that only the words it refuses are marked refused.
SnapshotReadResult ReadSnapshotValues(CModbusClient& client, const OnlineOptions& options,
                                      std::vector<SnapshotEntry>& entries, LinkError& error,
                                      const SnapshotProgress& progress = SnapshotProgress());

std::string FormatSnapshot(const Snapshot& snapshot);
// False with a Chinese message naming the line for text that is no snapshot
// or names a register the table does not have.
bool ParseSnapshot(const std::string& text, const CRegisterTable& table, Snapshot& snapshot,
                   std::string& error);

// One register that differs between A and B (the drive is B when comparing
// with a drive); a missing or refused side has bInA/bInB false.
struct SnapshotDifference {
    RegisterView view;
    std::string strRef;
    bool bInA = false, bInB = false;
    uint32_t nA = 0, nB = 0;
};
std::vector<SnapshotDifference> CompareSnapshots(const std::vector<SnapshotEntry>& a,
                                                 const std::vector<SnapshotEntry>& b);
// "U16:MODE (0x0010): 0 → 7"; a missing side is "—", a refused one "拒绝".
std::string FormatDifference(const SnapshotDifference& difference, const std::vector<SnapshotEntry>& a,
                             const std::vector<SnapshotEntry>& b);
// "—" (absent), "拒绝" (refused) or the value's text, for one side.
std::string DescribeSide(const std::vector<SnapshotEntry>& side, const RegisterView& view);

enum RestoreResult {
    RESTORE_PENDING,
    RESTORE_STUCK,        // written and read back equal
    RESTORE_NOT_STUCK,    // written, but the read-back differs
    RESTORE_REFUSED,      // the drive answered the write with an exception
    RESTORE_NOT_REACHED,  // the connection was lost before it, or during its write
};

struct RestoreStep {
    SnapshotEntry target;  // what the snapshot holds
    bool bBefore = false;  // the drive's value before, when it could be read
    uint32_t nBefore = 0;
    RestoreResult nResult = RESTORE_PENDING;
    bool bReadBack = false;
    uint32_t nReadBack = 0;
    std::string strWhy;  // the drive's answer or the link's error
};

// The writes that make the drive equal the snapshot: an entry that is not
// refused in the snapshot and whose value on the drive differs or could not
// be read. `drive` holds the drive's values of the same registers.
std::vector<RestoreStep> PlanRestore(const std::vector<SnapshotEntry>& snapshot,
                                     const std::vector<SnapshotEntry>& drive);

// Writes each pending step (function 6 or 16, as `write` does) and reads it
// back. After each write, pRecord gets the step (for the record of writes).
// A lost connection leaves the rest RESTORE_NOT_REACHED. False when it was
// cancelled; steps not tried stay RESTORE_PENDING.
bool RunRestore(CModbusClient& client, const OnlineOptions& options, std::vector<RestoreStep>& steps,
                const std::function<void(const RestoreStep&)>& record,
                const SnapshotProgress& progress = SnapshotProgress());
// True when every step stuck.
bool RestoreSucceeded(const std::vector<RestoreStep>& steps);
// The result in Chinese: each register that did not stick, was refused or was
// not reached, and what was written before that.
std::string DescribeRestore(const std::vector<RestoreStep>& steps);
