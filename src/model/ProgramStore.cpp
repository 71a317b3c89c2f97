/*
 * Keeps the program's records in order and owns them, while callers hold bare pointers that serve
 * as identity. Lookups by pointer compare addresses only, so a pointer to a record already gone is
 * simply not found. Remove, Replace and RemoveAll pass what they drop through Drop, which feeds
 * the sink; TakeAt bypasses it and gives the record to its caller. RunDeletionPass builds on these
 * calls to delete a selection together with dependent conditions.
 */
#include "model/ProgramStore.h"

#include <algorithm>

void CProgramStore::Append(std::unique_ptr<Record> rec)
{
    if (rec && !rec->empty())
        m_items.push_back(std::move(rec));
}

// Bit 0 of the key is the kind and the other seven bits the number: key 11 is condition 5.
ProgramItem CProgramStore::Find(int nKind, uint8_t nNumber) const
{
    for (const auto& rec : m_items) {
        const uint8_t key = (*rec)[0];
        if ((key & 1) == (nKind & 1) && (key >> 1) == nNumber)
            return rec.get();
    }
    return nullptr;
}

int CProgramStore::GetFreeNumber(int nKind) const
{
    bool used[128] = {};
    for (const auto& rec : m_items) {
        const uint8_t key = (*rec)[0];
        if ((key & 1) == (nKind & 1))
            used[key >> 1] = true;
    }
    for (int n = 0; n <= 126; ++n) {
        if (!used[n])
            return n;
    }
    // Means that 0 to 126 are all taken.
    return 127;
}

ProgramItem CProgramStore::FindConditionUsing(uint8_t procId) const
{
    for (const auto& rec : m_items) {
        const Record& r = *rec;
        // A record too short to have a FALSE byte is passed over, as the test below reads all
        // three.
        if (!IsConditionRecord(r) || r.size() <= COND_FALSE)
            continue;
        if (r[COND_SOURCE] == procId || r[COND_TRUE] == procId || r[COND_FALSE] == procId)
            return rec.get();
    }
    return nullptr;
}

long CProgramStore::IndexOf(const Record* rec) const
{
    if (rec == nullptr)
        return -1;
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].get() == rec)
            return static_cast<long>(i);
    }
    return -1;
}

bool CProgramStore::Contains(const Record* rec) const { return IndexOf(rec) >= 0; }

int CProgramStore::Remove(const Record* rec)
{
    const long i = IndexOf(rec);
    if (i < 0)
        return 0;
    Drop(std::move(m_items[static_cast<size_t>(i)]));
    m_items.erase(m_items.begin() + i);
    return 1;
}

void CProgramStore::RemoveProcedure(const Record* rec)
{
    if (!Contains(rec))
        return;
    // Conditions go before the procedure. Each round removes the one it found, so the search ends
    // in null.
    const uint8_t id = GetRecordId(*rec);
    while (ProgramItem pCondition = FindConditionUsing(id)) Remove(pCondition);
    Remove(rec);
}

int CProgramStore::Replace(const Record* oldRec, std::unique_ptr<Record> newRec)
{
    const long i = IndexOf(oldRec);
    if (i < 0 || !newRec)
        return 0;
    // The old record must leave the slot first, or the assignment would free it before the sink
    // could have it.
    Drop(std::move(m_items[static_cast<size_t>(i)]));
    // The new record must not be empty, because Find and GetFreeNumber read its first byte.
    m_items[static_cast<size_t>(i)] = std::move(newRec);
    return 1;
}

void CProgramStore::RemoveAll()
{
    for (auto& rec : m_items) Drop(std::move(rec));
    m_items.clear();
}

std::unique_ptr<Record> CProgramStore::TakeAt(size_t i)
{
    if (i >= m_items.size())
        return nullptr;
    std::unique_ptr<Record> rec = std::move(m_items[i]);
    m_items.erase(m_items.begin() + static_cast<long>(i));
    return rec;
}

void CProgramStore::InsertAt(size_t i, std::unique_ptr<Record> rec)
{
    if (!rec || rec->empty())
        return;
    m_items.insert(m_items.begin() + static_cast<long>(std::min(i, m_items.size())), std::move(rec));
}

// Without a sink, the record is freed when this returns.
void CProgramStore::Drop(std::unique_ptr<Record> rec)
{
    if (m_pRemovedSink && rec)
        m_pRemovedSink->push_back(std::move(rec));
}

std::vector<ProgramItem> CProgramStore::GetItems() const
{
    std::vector<ProgramItem> items;
    items.reserve(m_items.size());
    for (const auto& rec : m_items) items.push_back(rec.get());
    return items;
}

int RunDeletionPass(CProgramStore& store, const std::vector<const Record*>& selected,
                    const ConfirmCascade& confirm)
{
    int nRemoved = 0;
    for (const Record* rec : selected) {
        // An earlier cascade of this pass may have taken it already.
        if (!store.Contains(rec))
            continue;
        // Conditions and procedures no condition names are removed without asking.
        if (IsConditionRecord(*rec) || !store.FindConditionUsing(GetRecordId(*rec))) {
            nRemoved += store.Remove(rec);
            continue;
        }
        // Without a callback, a procedure in use stays.
        if (!confirm || !confirm(*rec))
            continue;
        const size_t nBefore = store.GetCount();
        store.RemoveProcedure(rec);
        // The difference counts the cascade too: 10 records before and 7 after means a procedure
        // and two conditions.
        nRemoved += static_cast<int>(nBefore - store.GetCount());
    }
    return nRemoved;
}
