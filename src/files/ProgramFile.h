#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CProgramStore;

constexpr uint16_t PRG_VERSION = 0x0100;

enum PrgLoadResult {
    PRG_LOADED = 0,
    PRG_TOO_SHORT,
    PRG_BAD_CHECKSUM,
    PRG_BAD_VERSION,
    // A record whose inner structure does not match its stored length.
    PRG_BAD_RECORD,
    // The records do not end exactly at the checksum byte: a cut file, or
    // bytes behind the last record.
    PRG_CUT,
    // More records than a program has items.
    PRG_TOO_MANY_RECORDS,
};

// A program holds at most this many items (IDs 0..254).
constexpr size_t PRG_MAX_RECORDS = 255;

// The complete file content for the store. Fails (false, out untouched) when
// a record's stored length would not fit the 16-bit length word; pError then
// says which.
bool WriteProgramFile(const CProgramStore& store, std::vector<uint8_t>& out,
                      std::string* pError = nullptr);

// Parses the content into the store. Anything but PRG_LOADED leaves the store
// exactly as it was.
PrgLoadResult ReadProgramFile(const uint8_t* data, size_t size, CProgramStore& store);
inline PrgLoadResult ReadProgramFile(const std::vector<uint8_t>& data, CProgramStore& store)
{
    return ReadProgramFile(data.data(), data.size(), store);
}
