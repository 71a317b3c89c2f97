#include "files/RegisterFile.h"

#include "files/Cp936.h"
#include "files/FileIO.h"
#include "files/IniFile.h"
#include "model/RegisterTable.h"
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

RegisterFileRead ReadRegisterFile(const std::string& path, CRegisterTable& table, RegisterEncoding nEncoding)
{
    table.Clear();
    std::string bytes;
    RegisterFileRead read;
    if (!ReadFileBytes(path, bytes, &read.strReason)) {
        read.bOpened = false;
        return read;
    }
    return ReadRegisterBytes(bytes, table, nEncoding);
}

RegisterFileRead ReadRegisterBytes(const std::string& bytes, CRegisterTable& table, RegisterEncoding nEncoding)
{
    table.Clear();
    RegisterFileRead read;

    // A BOM says UTF-8 outright; without one, only text that is valid UTF-8
    // and not plain ASCII is taken as UTF-8, since CP936 rarely forms it.
    bool bUtf8 = StartsWithUtf8Bom(bytes) || (HasNonAscii(bytes) && cp936::IsValidUtf8(bytes));
    if (nEncoding == REG_ENCODING_GBK)
        bUtf8 = false;
    else if (nEncoding == REG_ENCODING_UTF8)
        bUtf8 = true;
    read.nEncoding = bUtf8 ? REG_ENCODING_UTF8 : REG_ENCODING_GBK;

    CIniFile ini;
    ini.Parse(bytes);

    for (int n = 0;; ++n) {
        std::string value = ini.GetValue(REGLIST_SECTION, std::to_string(n));
        if (value.empty())
            break;
        ++read.nValues;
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
        table.Append(entry);
    }
    return read;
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
