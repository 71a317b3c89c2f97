#pragma once

// The procedure file (.prg): the whole program, binary, little-endian.
//
//   offset    size  field
//   0         2     version word PRG_VERSION, the bytes 00 01
//   2         2     L1, the stored length of the first record
//   4         L1    the first record's stored form
//   4 + L1    2     L2, then the second record, ... one pair per item, in store order
//   N - 1     1     checksum: the XOR of the N - 1 bytes before it
//
// There is no item count and no end marker; the checksum byte ends the file.
//
// Stored forms (model/Record.h): a procedure without its final 0 byte (key,
// mode, then each statement as its length byte and its token bytes); a
// condition as its first 5 + expression-length bytes (key, source, TRUE,
// FALSE, the packed expression). Read back, a procedure gets its 0 byte
// again and a condition is a full 256-byte block, zeros behind.
//
// Files without a version word: older files start with the first length
// word at offset 0. A first word below 256 (high byte 0) is such a length;
// 256 or more is a version word, and only PRG_VERSION is read.
//
// Limits and checks. A length word holds at most 65535, so a longer record
// cannot be written. Fewer than 7 bytes hold no record (the empty program's
// 3 bytes, 00 01 01, do not load again). The one-byte checksum passes about
// one damaged file in 256, so the reader checks more: a file is whole only
// when its last record ends exactly at the checksum byte (else PRG_CUT),
// holds at most PRG_MAX_RECORDS records, and each record's inner lengths must
// match its stored length (else PRG_BAD_RECORD). Nothing but a whole file
// changes the store.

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
bool WriteProgramFile(const CProgramStore& store, std::vector<uint8_t>& out, std::string* pError = nullptr);

// Parses the content into the store. Anything but PRG_LOADED leaves the store
// exactly as it was.
PrgLoadResult ReadProgramFile(const uint8_t* data, size_t size, CProgramStore& store);
inline PrgLoadResult ReadProgramFile(const std::vector<uint8_t>& data, CProgramStore& store)
{
    return ReadProgramFile(data.data(), data.size(), store);
}
