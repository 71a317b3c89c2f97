/*
 * Turns a text with a numbered list of registers into table entries. The numbered values are first
 * collected as raw bytes, then one encoding is settled for all of them, and only then is each
 * value decoded, split at commas and appended to the table. UTF-16 is the exception and becomes
 * UTF-8 before the section is parsed. The table is cleared at the start, so after a failed read it
 * is empty and holds no old entries.
 */
#include "files/RegisterFile.h"

#include "files/FileIO.h"
#include "files/IniFile.h"
#include "model/Cp936.h"
#include "model/RegisterTable.h"
#include "model/Translate.h"
#include "model/ValueEntry.h"

namespace {

const char REGLIST_SECTION[] = "REGLIST";

bool StartsWithUtf8Bom(const std::string& bytes)
{
    return bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF &&
           static_cast<unsigned char>(bytes[1]) == 0xBB && static_cast<unsigned char>(bytes[2]) == 0xBF;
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
    // A shorter value was not cut, so it is passed on whole even if it ends in a lone lead byte.
    if (value.size() < CIniFile::MAX_VALUE_BYTES)
        return value;
    // The walk has to start at the beginning, because a trail byte can lie in the lead range too:
    // in C4 A3 the final A3 looks like a lead byte but completes the pair.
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

// Windows Notepad's "Unicode": UTF-16 with a byte order mark, as UTF-8.
// Unpaired surrogates become U+FFFD; an odd last byte is dropped.
std::string Utf16ToUtf8(const std::string& bytes, bool bBigEndian)
{
    std::string out;
    // Two bytes of UTF-16 become at most three of UTF-8, so one and a half times the size is
    // enough.
    out.reserve(bytes.size() + bytes.size() / 2);
    auto unit = [&](size_t i) {
        const unsigned a = static_cast<unsigned char>(bytes[i]);
        const unsigned b = static_cast<unsigned char>(bytes[i + 1]);
        // After the mark FF FE, the bytes 2D 4E give 0x4E2D.
        return bBigEndian ? (a << 8) | b : (b << 8) | a;
    };
    auto put = [&out](uint32_t cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    };
    // Starts behind the two bytes of the byte order mark.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
        const uint32_t u = unit(i);
        // The second unit is read only if both its bytes are there. If it is no low surrogate,
        // only the first unit is replaced and the second is handled on its own in the next round.
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
            const uint32_t v = unit(i + 2);
            if (v >= 0xDC00 && v <= 0xDFFF) {
                // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra step below,
                // with the one of the loop, passes all four bytes.
                put(0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00));
                i += 2;
                continue;
            }
        }
        put(u >= 0xD800 && u <= 0xDFFF ? 0xFFFD : u);
    }
    return out;
}

// What register comments hold besides ASCII: Chinese, and the signs of
// units and formulas (°, µ, ±, Ω, →, ≤ ...).
bool IsExpectedInComments(uint32_t cp)
{
    return (cp >= 0x00A0 && cp <= 0x00FF) || (cp >= 0x0370 && cp <= 0x03FF) ||
           (cp >= 0x2000 && cp <= 0x2BFF) || (cp >= 0x2E80 && cp <= 0x9FFF) ||
           (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE4F) ||
           (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x3FFFF);
}

// Share of the non-ASCII bytes of valid UTF-8 that form expected characters.
double Utf8Share(const std::string& bytes)
{
    size_t nNonAscii = 0;
    size_t nGood = 0;
    for (size_t i = 0; i < bytes.size();) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        size_t len = 1;
        uint32_t cp = c;
        if (c >= 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else if (c >= 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if (c >= 0xC0) {
            len = 2;
            cp = c & 0x1F;
        }
        // A sequence cut off at the end of the text stops the count here, before its missing bytes
        // would be read.
        if (i + len > bytes.size())
            break;
        for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
        i += len;
        if (cp < 0x80)
            continue;
        // Counted in bytes, not characters, so that the result can be compared with GbkShare over
        // the same text.
        nNonAscii += len;
        if (IsExpectedInComments(cp))
            nGood += len;
    }
    return nNonAscii ? static_cast<double>(nGood) / static_cast<double>(nNonAscii) : 0.0;
}

// The same for the bytes read as GBK: pairs of the GB2312 area, where the
// common characters and punctuation lie, count; the rare extension and the
// user-defined rows do not.
double GbkShare(const std::string& bytes)
{
    size_t nNonAscii = 0;
    size_t nGood = 0;
    for (size_t i = 0; i < bytes.size();) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        // Whatever follows a lead byte is taken as its trail, even ASCII, but only a fitting trail
        // scores. UTF-8 "中" and a newline, E4 B8 AD 0A, pair as E4 B8 and AD 0A, which gives 2 of
        // 4, against a full share as UTF-8.
        if (c >= 0x81 && c <= 0xFE && i + 1 < bytes.size()) {
            const unsigned char t = static_cast<unsigned char>(bytes[i + 1]);
            nNonAscii += 2;
            const bool bUserRow = (c >= 0xAA && c <= 0xAF) || c >= 0xF8;
            if (c >= 0xA1 && t >= 0xA1 && t <= 0xFE && !bUserRow)
                nGood += 2;
            i += 2;
            continue;
        }
        // A lead byte at the very end, or a byte that cannot lead, counts against GBK.
        ++nNonAscii;
        ++i;
    }
    return nNonAscii ? static_cast<double>(nGood) / static_cast<double>(nNonAscii) : 0.0;
}

// Keys 0, 1, 2, ... as the reader asks for them; no other key is kept.
bool IsEntryKey(const std::string& key)
{
    // The reader builds its keys with std::to_string, which writes no leading zeros, so "01" could
    // never be asked for.
    if (key.empty() || key.size() > 10 || (key[0] == '0' && key.size() > 1))
        return false;
    for (char c : key)
        if (c < '0' || c > '9')
            return false;
    return true;
}

}  // namespace

RegisterFileRead ReadRegisterFile(const std::string& path, CRegisterTable& table, RegisterEncoding nEncoding)
{
    table.Clear();
    std::string bytes;
    RegisterFileRead read;
    // Only here is bOpened set to false; an opened file without entries gives a warning instead.
    if (!ReadFileBytes(path, bytes, &read.strReason)) {
        read.bOpened = false;
        return read;
    }
    return ReadRegisterBytes(bytes, table, nEncoding);
}

RegisterFileRead ReadRegisterBytes(const std::string& fileBytes, CRegisterTable& table,
                                   RegisterEncoding nEncoding)
{
    // Repeated here because this function can also be called directly with bytes.
    table.Clear();
    RegisterFileRead read;

    // A UTF-16 byte order mark decides outright; the text is read as UTF-8.
    const bool bUtf16Le = fileBytes.size() >= 2 && static_cast<unsigned char>(fileBytes[0]) == 0xFF &&
                          static_cast<unsigned char>(fileBytes[1]) == 0xFE;
    const bool bUtf16Be = fileBytes.size() >= 2 && static_cast<unsigned char>(fileBytes[0]) == 0xFE &&
                          static_cast<unsigned char>(fileBytes[1]) == 0xFF;
    std::string converted;
    if (bUtf16Le || bUtf16Be)
        converted = Utf16ToUtf8(fileBytes, bUtf16Be);
    const std::string& bytes = (bUtf16Le || bUtf16Be) ? converted : fileBytes;

    CIniFile ini;
    ini.ParseSection(bytes, REGLIST_SECTION, IsEntryKey);
    std::vector<std::string> values;
    // The first number without a value ends the list: with 0, 1 and 3 filled, only two values are
    // read.
    for (int n = 0;; ++n) {
        std::string value = ini.GetValue(REGLIST_SECTION, std::to_string(n));
        if (value.empty())
            break;
        values.push_back(std::move(value));
    }
    // Counted before the values are parsed, so it can exceed the number of table entries when
    // malformed ones are skipped.
    read.nValues = static_cast<int>(values.size());

    // The order of the cases is the order of precedence: a UTF-16 mark overrides even the encoding
    // asked for, and that one overrides a UTF-8 mark and the guess. Plain ASCII and bytes that are
    // not valid UTF-8 end up as GBK.
    bool bUtf8 = false;
    if (bUtf16Le || bUtf16Be) {
        bUtf8 = true;
        read.nEncoding = REG_ENCODING_UTF16;
    } else if (nEncoding == REG_ENCODING_GBK || nEncoding == REG_ENCODING_UTF8) {
        bUtf8 = nEncoding == REG_ENCODING_UTF8;
        read.nEncoding = nEncoding;
    } else if (StartsWithUtf8Bom(bytes)) {
        bUtf8 = true;
        read.nEncoding = REG_ENCODING_UTF8;
    } else if (HasNonAscii(bytes) && cp936::IsValidUtf8(bytes)) {
        // Valid UTF-8 that is not plain ASCII is rarely GBK by chance, but
        // short GBK texts can be ("模式" reads "ģʽ"): the reading whose
        // text looks more like register comments wins, UTF-8 when even.
        std::string joined;
        // The newline keeps a lone GBK lead byte at the end of one value from pairing with the
        // first byte of the next.
        for (const std::string& value : values) {
            joined += value;
            joined += '\n';
        }
        // "模式" in GBK is C4 A3 CA BD. As UTF-8 it gives U+0123 and U+02BD, both outside the
        // expected ranges, so the share is 0; as GBK both pairs score, the share is 1 and GBK
        // wins.
        bUtf8 = Utf8Share(joined) >= GbkShare(joined);
        read.nEncoding = bUtf8 ? REG_ENCODING_UTF8 : REG_ENCODING_GBK;
    } else {
        read.nEncoding = REG_ENCODING_GBK;
    }

    for (std::string& value : values) {
        // The cut tail is removed from the raw bytes, because the limit counts bytes and not
        // decoded characters.
        value = bUtf8 ? cp936::SanitizeUtf8(value) : cp936::Decode(DropCutCp936Tail(value));

        std::vector<std::string> fields = SplitFields(value, ",");
        // Base, count, name and comment are all required; fields after the fourth are ignored.
        if (fields.size() < 4)
            continue;
        uint32_t base = 0;
        // Only the base can disqualify an entry here; the count is taken without a check.
        if (!ReadHexField(fields[0], base))
            continue;

        RegisterEntry entry;
        // Keeps the low 16 bits: 0x12345 is stored as 0x2345.
        entry.wBase = static_cast<uint16_t>(base);
        entry.wCount = static_cast<uint16_t>(static_cast<uint32_t>(ReadDecimalField(fields[1])));
        entry.strName = fields[2];
        entry.strComment = fields[3];
        table.Append(entry);
    }
    if (table.GetCount() == 0)
        read.listWarnings.push_back(TR("文件中没有寄存器定义"));
    return read;
}

// Empty fields are kept, so positions stay reliable: "a,,b" gives three fields, and an empty text
// gives one empty field.
std::vector<std::string> SplitFields(const std::string& text, const std::string& sep)
{
    std::vector<std::string> fields;
    // An empty separator would be found at the same place again and again, and the loop below
    // would not end.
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

// Sets value only on success; on false the caller's number is unchanged.
bool ReadHexField(const std::string& text, uint32_t& value)
{
    uint32_t n = 0;
    if (!ScanHexNumber(text, n))
        return false;
    value = n;
    return true;
}

// The scan's verdict is dropped, so the caller cannot tell a bad field from a number; n starts at
// 0 for a scan that stores nothing. Values above 0x7FFFFFFF come out negative: 0xFFFFFFFF gives
// -1.
int32_t ReadDecimalField(const std::string& text)
{
    uint32_t n = 0;
    ScanDecimalNumber(text, n);
    return static_cast<int32_t>(n);
}
