#include "files/IniFile.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Names match regardless of ASCII case; CP936 and UTF-8 bytes stay as they are.
std::string ToLowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

void TrimBlanks(const std::string& text, size_t& begin, size_t& end)
{
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
}

// Position of c in [begin, end), or end; never looks past the line.
size_t FindInRange(const std::string& text, char c, size_t begin, size_t end)
{
    for (size_t i = begin; i < end; ++i)
        if (text[i] == c)
            return i;
    return end;
}

}  // namespace

void CIniFile::Parse(const std::string& bytes) { ParseImpl(bytes, nullptr, nullptr); }

void CIniFile::ParseSection(const std::string& bytes, const std::string& section,
                            bool (*pKeepKey)(const std::string&))
{
    const std::string lower = ToLowerAscii(section);
    ParseImpl(bytes, &lower, pKeepKey);
}

void CIniFile::ParseImpl(const std::string& bytes, const std::string* pOnlySection,
                         bool (*pKeepKey)(const std::string&))
{
    m_sections.clear();

    size_t pos = 0;
    const size_t size = bytes.size();
    if (size >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        pos = 3;

    // Lines before the first section header belong to no section.
    std::unordered_map<std::string, std::string>* pSection = nullptr;

    while (pos < size) {
        size_t lineEnd = pos;
        while (lineEnd < size && bytes[lineEnd] != '\n' && bytes[lineEnd] != '\r') ++lineEnd;
        size_t next = lineEnd;
        if (next < size) {
            if (bytes[next] == '\r' && next + 1 < size && bytes[next + 1] == '\n')
                next += 2;
            else
                next += 1;
        }

        size_t begin = pos;
        size_t end = lineEnd;
        pos = next;
        TrimBlanks(bytes, begin, end);
        if (begin == end || bytes[begin] == ';')
            continue;

        if (bytes[begin] == '[') {
            // A header without its ']' still names a section, up to the line end.
            size_t nameBegin = begin + 1;
            size_t nameEnd = FindInRange(bytes, ']', nameBegin, end);
            TrimBlanks(bytes, nameBegin, nameEnd);
            std::string name = ToLowerAscii(bytes.substr(nameBegin, nameEnd - nameBegin));
            // A repeated section is not read: the first one wins.
            pSection = nullptr;
            if ((!pOnlySection || name == *pOnlySection) && m_sections.find(name) == m_sections.end())
                pSection = &m_sections[std::move(name)];
            continue;
        }

        if (pSection == nullptr)
            continue;
        size_t eq = FindInRange(bytes, '=', begin, end);
        if (eq == end)
            continue;

        size_t keyBegin = begin;
        size_t keyEnd = eq;
        TrimBlanks(bytes, keyBegin, keyEnd);
        std::string key = ToLowerAscii(bytes.substr(keyBegin, keyEnd - keyBegin));
        // The first of repeated keys wins, so a later one costs no copy of its value.
        if (pSection->find(key) != pSection->end() || (pKeepKey && !pKeepKey(key)))
            continue;

        size_t valueBegin = eq + 1;
        size_t valueEnd = end;
        TrimBlanks(bytes, valueBegin, valueEnd);
        if (valueEnd - valueBegin >= 2) {
            char first = bytes[valueBegin];
            if ((first == '"' || first == '\'') && bytes[valueEnd - 1] == first) {
                ++valueBegin;
                --valueEnd;
            }
        }
        if (valueEnd - valueBegin > MAX_VALUE_BYTES)
            valueEnd = valueBegin + MAX_VALUE_BYTES;
        // The profile function hands back a C string: it ends at a NUL byte.
        valueEnd = FindInRange(bytes, '\0', valueBegin, valueEnd);
        std::string value = bytes.substr(valueBegin, valueEnd - valueBegin);
        pSection->emplace(std::move(key), std::move(value));
    }
}

std::string CIniFile::GetValue(const std::string& section, const std::string& key) const
{
    auto itSection = m_sections.find(ToLowerAscii(section));
    if (itSection == m_sections.end())
        return std::string();
    auto itKey = itSection->second.find(ToLowerAscii(key));
    if (itKey == itSection->second.end())
        return std::string();
    return itKey->second;
}
