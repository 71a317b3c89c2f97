#include "files/ProgramFile.h"

#include <cstring>
#include <memory>

#include "model/ProgramStore.h"
#include "model/Record.h"
#include "model/Translate.h"

namespace {

void PutWord(std::vector<uint8_t>& out, size_t w)
{
    out.push_back(static_cast<uint8_t>(w & 0xFF));
    out.push_back(static_cast<uint8_t>((w >> 8) & 0xFF));
}

uint16_t GetWord(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// XOR of the bytes, eight at a time: a byte loop is most of a large file's
// reading time.
uint8_t XorBytes(const uint8_t* p, size_t n)
{
    uint64_t acc = 0;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, sizeof w);
        acc ^= w;
    }
    acc ^= acc >> 32;
    acc ^= acc >> 16;
    acc ^= acc >> 8;
    uint8_t x = static_cast<uint8_t>(acc);
    for (; i < n; ++i) x ^= p[i];
    return x;
}

// The in-memory form of a stored record, or null when its inner structure
// does not match its stored length.
std::unique_ptr<Record> MakeRecord(const uint8_t* p, size_t n)
{
    if (n < 2)
        return nullptr;
    if (p[0] & 1) {
        if (n < COND_EXPR + 1 || n > CONDITION_RECORD_SIZE)
            return nullptr;
        // The stored length is exactly the head and the expression: bytes
        // behind it would be dropped unseen by every later save.
        if (COND_EXPR + 1 + static_cast<size_t>(p[COND_EXPR]) != n)
            return nullptr;
        auto rec = std::make_unique<Record>(CONDITION_RECORD_SIZE, 0);
        std::copy(p, p + COND_EXPR + 1 + p[COND_EXPR], rec->begin());
        return rec;
    }
    // Statements must chain exactly onto the last byte, each at least 2 bytes
    // long, so that a zero byte always means the end. The walk runs on the
    // copy, which the copying has just brought into the cache.
    auto rec = std::make_unique<Record>(n + 1, 0);
    std::memcpy(rec->data(), p, n);
    const uint8_t* q = rec->data();
    size_t nOffset = PROC_STATEMENTS;
    while (nOffset < n) {
        const size_t nLen = q[nOffset];
        if (nLen < 2)
            return nullptr;
        nOffset += 1 + nLen;
    }
    if (nOffset != n)
        return nullptr;
    return rec;
}

}  // namespace

bool WriteProgramFile(const CProgramStore& store, std::vector<uint8_t>& out, std::string* pError)
{
    // A stored record is never longer than its block.
    size_t nTotal = 3;
    for (size_t i = 0; i < store.GetCount(); ++i) nTotal += 2 + store.GetAt(i)->size();
    std::vector<uint8_t> bytes;
    bytes.reserve(nTotal);
    PutWord(bytes, PRG_VERSION);
    for (size_t i = 0; i < store.GetCount(); ++i) {
        const Record& rec = *store.GetAt(i);
        // The block is copied first and cut to its stored length after: the
        // copy brings it into the cache, where the walk of its statements
        // that finds the length is quick.
        const size_t nAt = bytes.size();
        PutWord(bytes, 0);
        bytes.insert(bytes.end(), rec.begin(), rec.end());
        const size_t nLength = GetRecordLength(rec);
        if (nLength > MAX_STORED_LENGTH) {
            if (pError) {
                *pError = FormatText(IsConditionRecord(rec) ? TR("条件 %1 过长（%2 字节，最多 65535 字节）")
                                                            : TR("过程 %1 过长（%2 字节，最多 65535 字节）"),
                                     {std::to_string(GetRecordId(rec)), std::to_string(nLength)});
            }
            return false;
        }
        bytes.resize(nAt + 2 + nLength);
        bytes[nAt] = static_cast<uint8_t>(nLength & 0xFF);
        bytes[nAt + 1] = static_cast<uint8_t>((nLength >> 8) & 0xFF);
    }
    bytes.push_back(XorBytes(bytes.data(), bytes.size()));
    out.swap(bytes);
    return true;
}

PrgLoadResult ReadProgramFile(const uint8_t* data, size_t size, CProgramStore& store)
{
    if (data == nullptr || size < 7)
        return PRG_TOO_SHORT;
    if (XorBytes(data, size) != 0)
        return PRG_BAD_CHECKSUM;

    // The version is checked before anything changes, so an unsupported file
    // never costs the user the program in the window.
    const uint16_t w = GetWord(data);
    size_t nOffset = 0;
    if (w >= 256) {
        if (w != PRG_VERSION)
            return PRG_BAD_VERSION;
        nOffset = 2;
    }

    // The one-byte checksum passes about one cut in 256, so a file is whole
    // only when its records end exactly at the checksum byte.
    const size_t nEnd = size - 1;
    CProgramStore loaded;
    while (nOffset < nEnd) {
        if (nEnd - nOffset < 2)
            return PRG_CUT;
        const size_t nLength = GetWord(data + nOffset);
        if (nLength > nEnd - nOffset - 2)
            return PRG_CUT;
        if (loaded.GetCount() == PRG_MAX_RECORDS)
            return PRG_TOO_MANY_RECORDS;
        auto rec = MakeRecord(data + nOffset + 2, nLength);
        if (!rec)
            return PRG_BAD_RECORD;
        loaded.Append(std::move(rec));
        nOffset += 2 + nLength;
    }
    store.Swap(loaded);
    return PRG_LOADED;
}
