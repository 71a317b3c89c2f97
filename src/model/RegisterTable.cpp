#include "model/RegisterTable.h"

#include <algorithm>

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
        const uint32_t base = m_entries[i].wBase;
        const uint32_t end = std::min<uint32_t>(base + m_entries[i].wCount, 0x10000);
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
        const uint32_t base = entry.wBase;
        if (base <= a && a < base + entry.wCount)
            return &entry;
    }
    return nullptr;
}
