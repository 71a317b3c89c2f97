#pragma once

#include <string>
#include <unordered_map>

// A read-only .ini reader that gives what the Windows profile functions give
// for ordinary files: section and key names match regardless of case, the
// first of repeated sections and keys wins, lines starting with ';' are
// comments, a value loses its surrounding blanks and one pair of enclosing
// quotes and is cut to 255 bytes.
class CIniFile {
public:
    static constexpr size_t MAX_VALUE_BYTES = 255;

    // Parses raw file bytes; values keep the file's own encoding.
    void Parse(const std::string& bytes);
    // The same, keeping only the first section of that name (and, when
    // given, only the keys the filter accepts): time linear in the file,
    // memory in what is kept.
    void ParseSection(const std::string& bytes, const std::string& section,
                      bool (*pKeepKey)(const std::string& lowerKey) = nullptr);
    // Empty when the section or key is missing.
    std::string GetValue(const std::string& section, const std::string& key) const;

private:
    void ParseImpl(const std::string& bytes, const std::string* pOnlySection,
                   bool (*pKeepKey)(const std::string&));

    // lower-case section -> lower-case key -> value
    std::unordered_map<std::string, std::unordered_map<std::string, std::string>> m_sections;
};
