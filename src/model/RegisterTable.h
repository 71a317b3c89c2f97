#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One run of consecutive register addresses. Texts are UTF-8.
struct RegisterEntry {
    uint16_t wBase = 0;
    uint16_t wCount = 0;
    std::string strName;
    std::string strComment;
};

class CRegisterTable {
public:
    void Clear()
    {
        m_entries.clear();
        m_bIndexValid = false;
    }
    void Append(const RegisterEntry& entry)
    {
        m_entries.push_back(entry);
        m_bIndexValid = false;
    }

    // First entry whose run holds the low 16 bits of the address, or null.
    const RegisterEntry* FindByAddress(uint32_t address) const;

    const std::vector<RegisterEntry>& GetEntries() const { return m_entries; }
    size_t GetCount() const { return m_entries.size(); }

private:
    void BuildIndex() const;

    std::vector<RegisterEntry> m_entries;
    // Per address, 1 + the position of the first entry holding it, 0 for
    // none; built on the first lookup after a change, for larger tables.
    mutable std::vector<uint32_t> m_aIndex;
    mutable bool m_bIndexValid = false;
};
