#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "model/Record.h"

// The program: records in insertion order, owned here. Lookups return the
// first match in that order.
class CProgramStore {
public:
    CProgramStore() = default;
    CProgramStore(const CProgramStore&) = delete;
    CProgramStore& operator=(const CProgramStore&) = delete;
    CProgramStore(CProgramStore&&) = default;
    CProgramStore& operator=(CProgramStore&&) = default;

    void Append(std::unique_ptr<Record> rec);
    ProgramItem Find(int nKind, uint8_t nNumber) const;
    int IsIdUsed(int nKind, uint8_t nNumber) const { return Find(nKind, nNumber) != nullptr; }
    int GetFreeNumber(int nKind) const;
    ProgramItem FindConditionUsing(uint8_t procId) const;
    int Remove(const Record* rec);
    void RemoveProcedure(const Record* rec);
    // Returns 0 (and frees newRec) when oldRec is not in the store.
    int Replace(const Record* oldRec, std::unique_ptr<Record> newRec);
    void RemoveAll();

    // Identity lookup: is this very record still stored?
    bool Contains(const Record* rec) const;

    size_t GetCount() const { return m_items.size(); }
    bool IsEmpty() const { return m_items.empty(); }
    ProgramItem GetAt(size_t i) const { return m_items[i].get(); }
    // Records first to last.
    std::vector<ProgramItem> GetItems() const;

    void Swap(CProgramStore& other) { m_items.swap(other.m_items); }

    // Positional access for the edit history, which puts records back where
    // they were. TakeAt returns null outside the store.
    std::unique_ptr<Record> TakeAt(size_t i);
    void InsertAt(size_t i, std::unique_ptr<Record> rec);  // i past the end appends
    // While set, Remove, RemoveProcedure, Replace and RemoveAll hand the
    // records they drop to the sink instead of freeing them.
    void SetRemovedSink(std::vector<std::unique_ptr<Record>>* pSink) { m_pRemovedSink = pSink; }

private:
    long IndexOf(const Record* rec) const;
    void Drop(std::unique_ptr<Record> rec);

    std::vector<std::unique_ptr<Record>> m_items;
    std::vector<std::unique_ptr<Record>>* m_pRemovedSink = nullptr;
};

// Answers the question about a procedure that conditions depend on; true
// means delete it with them.
using ConfirmCascade = std::function<bool(const Record& procedure)>;

// The deletion pass over the selected records, in list order. Returns the
// number of records removed (cascaded conditions included).
int RunDeletionPass(CProgramStore& store, const std::vector<const Record*>& selected,
                    const ConfirmCascade& confirm);
