#pragma once

// What backup, compare and restore share: a snapshot file read with its
// register names, the drive's values of a snapshot's registers, and the
// record of each write.

#include <string>

#include "app/CliLink.h"
#include "online/Snapshot.h"

namespace cli {

// Reads the snapshot. Its names are read with --registers; without it, with
// the register file the snapshot records, beside the snapshot, when its
// SHA-256 is still the recorded one.
Outcome LoadSnapshot(const ParsedArgs& args, const std::string& path, CRegisterTable& table,
                     Snapshot& snapshot);

// The drive's values of the entries (refused ones marked), read over one
// connection that stays open for what follows.
Outcome ReadDriveValues(CModbusClient& client, const LinkArgs& link, std::vector<SnapshotEntry>& entries);

// Adds one line to the record of writes; the first failure is told on
// standard error once (the write itself has been made).
void RecordWrite(const LinkSettings& settings, const std::string& ref, const std::string& before,
                 const std::string& written, const std::string& readBack, const std::string& result,
                 const char* source);

}  // namespace cli
