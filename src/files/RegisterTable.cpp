#include "files/RegisterTable.h"

#include <algorithm>

#include "files/Cp936.h"
#include "files/FileIO.h"
#include "files/IniFile.h"
#include "model/ValueEntry.h"

namespace {

const char REGLIST_SECTION[] = "REGLIST";

bool StartsWithUtf8Bom(const std::string& bytes)
{
    return bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF &&
           static_cast<unsigned char>(bytes[1]) == 0xBB &&
           static_cast<unsigned char>(bytes[2]) == 0xBF;
}

bool HasNonAscii(const std::string& bytes)
{
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    return false;
}

// A value that reached the 255-byte cut may end in the lead byte of a
// two-byte character whose trail byte was cut away; drop that half.
std::string DropCutCp936Tail(const std::string& value)
{
    if (value.size() < CIniFile::MAX_VALUE_BYTES)
        return value;
    size_t i = 0;
    while (i < value.size()) {
        unsigned char c = static_cast<unsigned char>(value[i]);
        if (c >= 0x81 && c <= 0xFE) {
            if (i + 1 == value.size())
                return value.substr(0, i);
            i += 2;
        } else {
            ++i;
        }
    }
    return value;
}

}  // namespace

int CRegisterTable::LoadFromIni(const std::string& path)
{
    Clear();
    std::string bytes;
    if (!ReadFileBytes(path, bytes, nullptr))
        return 0;
    return LoadFromIniBytes(bytes);
}

int CRegisterTable::LoadFromIniBytes(const std::string& bytes)
{
    Clear();

    // A BOM says UTF-8 outright; without one, only text that is valid UTF-8
    // and not plain ASCII is taken as UTF-8, since CP936 rarely forms it.
    const bool bUtf8 = StartsWithUtf8Bom(bytes) ||
                       (HasNonAscii(bytes) && cp936::IsValidUtf8(bytes));

    CIniFile ini;
    ini.Parse(bytes);

    int nRead = 0;
    for (int n = 0;; ++n) {
        std::string value = ini.GetValue(REGLIST_SECTION, std::to_string(n));
        if (value.empty())
            break;
        ++nRead;
        value = bUtf8 ? cp936::SanitizeUtf8(value) : cp936::Decode(DropCutCp936Tail(value));

        std::vector<std::string> fields = SplitFields(value, ",");
        if (fields.size() < 4)
            continue;
        uint32_t base = 0;
        if (!ReadHexField(fields[0], base))
            continue;

        RegisterEntry entry;
        entry.m_wBase = static_cast<uint16_t>(base);
        entry.m_wCount = static_cast<uint16_t>(static_cast<uint32_t>(ReadDecimalField(fields[1])));
        entry.m_strName = fields[2];
        entry.m_strComment = fields[3];
        Append(entry);
    }
    return nRead;
}

// Below this many entries a walk is as quick as the index and needs no memory.
constexpr size_t kIndexedTableSize = 16;

void CRegisterTable::BuildIndex() const
{
    m_aIndex.assign(0x10000, 0);
    // Entries are taken in table order and each fills only the addresses no
    // earlier entry holds; next[a] leads to the first unfilled address from
    // a on, so every address is filled once however much the runs overlap.
    std::vector<uint32_t> next(0x10001);
    for (uint32_t a = 0; a <= 0x10000; ++a) next[a] = a;
    auto find = [&next](uint32_t a) {
        uint32_t root = a;
        while (next[root] != root) root = next[root];
        while (next[a] != root) {
            const uint32_t up = next[a];
            next[a] = root;
            a = up;
        }
        return root;
    };
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const uint32_t base = m_entries[i].m_wBase;
        const uint32_t end = std::min<uint32_t>(base + m_entries[i].m_wCount, 0x10000);
        for (uint32_t a = find(base); a < end; a = find(a)) {
            m_aIndex[a] = static_cast<uint32_t>(i + 1);
            next[a] = a + 1;
        }
    }
    m_bIndexValid = true;
}

const RegisterEntry* CRegisterTable::FindByAddress(uint32_t address) const
{
    const uint32_t a = address & 0xFFFFu;
    if (m_entries.size() >= kIndexedTableSize && m_entries.size() < 0xFFFFFFFFu) {
        if (!m_bIndexValid)
            BuildIndex();
        const uint32_t n = m_aIndex[a];
        return n ? &m_entries[n - 1] : nullptr;
    }
    for (const RegisterEntry& entry : m_entries) {
        const uint32_t base = entry.m_wBase;
        if (base <= a && a < base + entry.m_wCount)
            return &entry;
    }
    return nullptr;
}

std::vector<std::string> SplitFields(const std::string& text, const std::string& sep)
{
    std::vector<std::string> fields;
    if (sep.empty()) {
        fields.push_back(text);
        return fields;
    }
    size_t start = 0;
    for (;;) {
        size_t pos = text.find(sep, start);
        if (pos == std::string::npos)
            break;
        fields.push_back(text.substr(start, pos - start));
        start = pos + sep.size();
    }
    fields.push_back(text.substr(start));
    return fields;
}

bool ReadHexField(const std::string& text, uint32_t& value)
{
    uint32_t n = 0;
    if (!ScanHexNumber(text, n))
        return false;
    value = n;
    return true;
}

int32_t ReadDecimalField(const std::string& text)
{
    uint32_t n = 0;
    ScanDecimalNumber(text, n);
    return static_cast<int32_t>(n);
}
