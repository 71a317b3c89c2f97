/*
 * Records each change of the program as the difference between two states and replays it in either
 * direction. Begin notes the store's record pointers and sets a sink, so that Commit can tell by
 * address which records left and which arrived. Push puts the step at the present position; Undo
 * and Redo move that position and let Flip exchange the step's two sides. Steps hold positions and
 * pointers into the store, so a change that adds, removes or moves records without being committed
 * here leaves them pointing at the wrong places.
 */
#include "model/ProgramHistory.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

namespace {

size_t RecordBytes(const Record& rec) { return sizeof(Record) + rec.capacity(); }

size_t TableBytes(const CRegisterTable& table)
{
    size_t n = sizeof(CRegisterTable);
    for (const RegisterEntry& entry : table.GetEntries())
        n += sizeof(RegisterEntry) + entry.strName.capacity() + entry.strComment.capacity();
    return n;
}

}  // namespace

void CProgramHistory::Begin(CProgramStore& store)
{
    m_pWatched = &store;
    m_before = store.GetItems();
    m_dropped.clear();
    // The sink also keeps dropped records alive until Commit. If they were freed, a new record
    // could get an old one's address and pass for it in the comparison.
    store.SetRemovedSink(&m_dropped);
}

bool CProgramHistory::Commit(CProgramStore& store, const std::string& strName)
{
    store.SetRemovedSink(nullptr);
    // Taken as lost until the comparison has succeeded. CommitReplace reads this to tell the two
    // meanings of false apart: nothing changed, or the old state cannot be rebuilt.
    m_bCommitLost = true;
    if (m_pWatched != &store) {
        // Committed without a Begin: what changed is unknown, so no step
        // may be trusted any more.
        Clear();
        return false;
    }
    m_pWatched = nullptr;
    const std::vector<Record*> after = store.GetItems();
    // Records are matched by address, not content, so one rewritten in place counts as kept here
    // and needs CommitRewrite.
    const std::unordered_set<const Record*> beforeSet(m_before.begin(), m_before.end());
    const std::unordered_set<const Record*> afterSet(after.begin(), after.end());
    std::unordered_map<const Record*, std::unique_ptr<Record>*> dropped;
    for (auto& pRec : m_dropped) dropped[pRec.get()] = &pRec;

    Step step;
    step.strName = strName;
    step.bProgram = true;
    bool bLost = false;
    std::vector<const Record*> keptBefore;
    // Each index counts in its own state. With A B C before and A C D after, B goes to outside at
    // 1 and D to inside at 2.
    for (size_t i = 0; i < m_before.size(); ++i) {
        const Record* pRec = m_before[i];
        if (afterSet.count(pRec)) {
            keptBefore.push_back(pRec);
            continue;
        }
        auto it = dropped.find(pRec);
        if (it == dropped.end()) {
            bLost = true;
            continue;
        }
        step.nBytes += RecordBytes(**it->second);
        step.outside.push_back(Entry{i, std::move(*it->second), nullptr});
    }
    std::vector<const Record*> keptAfter;
    for (size_t j = 0; j < after.size(); ++j) {
        if (beforeSet.count(after[j]))
            keptAfter.push_back(after[j]);
        else
            step.inside.push_back(Entry{j, nullptr, after[j]});
    }
    m_before.clear();
    m_dropped.clear();
    if (bLost || keptBefore != keptAfter) {
        // A record left the store without the sink seeing it, or the kept
        // records moved: the old states cannot be rebuilt.
        Clear();
        return false;
    }
    m_bCommitLost = false;
    if (step.outside.empty() && step.inside.empty())
        return false;
    Push(std::move(step));
    return true;
}

// Makes a step with the old bytes as an owned record and the present record by pointer, both at
// the same index. Undo therefore puts a different record object in the store, and a pointer to the
// rewritten one no longer finds it there.
bool CProgramHistory::CommitRewrite(const CProgramStore& store, const Record* pRecord, Record previous,
                                    const std::string& strName)
{
    const std::vector<Record*> items = store.GetItems();
    const auto it = std::find(items.begin(), items.end(), pRecord);
    // The search comes first, so pRecord is read only when the store holds it.
    if (it == items.end() || *pRecord == previous)
        return false;
    const size_t nIndex = static_cast<size_t>(it - items.begin());
    Step step;
    step.strName = strName;
    step.bProgram = true;
    step.outside.push_back(Entry{nIndex, std::make_unique<Record>(std::move(previous)), nullptr});
    step.nBytes = RecordBytes(*step.outside.back().pOwned);
    step.inside.push_back(Entry{nIndex, nullptr, *it});
    Push(std::move(step));
    return true;
}

// The caller has already put the new table in place. bProgram stays false, so IsModified passes
// over this step.
void CProgramHistory::CommitTableChange(CRegisterTable previous, const std::string& strName)
{
    Step step;
    step.strName = strName;
    step.nBytes = TableBytes(previous);
    step.pOtherTable = std::make_unique<CRegisterTable>(std::move(previous));
    Push(std::move(step));
}

void CProgramHistory::CommitReplace(CProgramStore& store, const std::string& strName,
                                    const std::string& strFile, bool bSaved)
{
    if (!Commit(store, strName)) {
        if (m_bCommitLost) {
            // No step to keep the other side: only the present is known.
            m_strFile = strFile;
            m_nSaved = bSaved ? m_nPosition : SIZE_MAX;
            return;
        }
        // Equal records: still a step, so that undo finds the other file.
        Step step;
        step.strName = strName;
        Push(std::move(step));
    }
    // Whichever way the step was pushed, it lies just below the position.
    Step& step = m_steps[m_nPosition - 1];
    step.bReplace = true;
    step.strOtherFile = m_strFile;
    // Read after the push, which may have renumbered m_nSaved or made it unreachable.
    step.nOtherSaved = m_nSaved;
    m_strFile = strFile;
    m_nSaved = bSaved ? m_nPosition : SIZE_MAX;
}

void CProgramHistory::Push(Step step)
{
    // Saved positions past the present go with the steps that lead there.
    auto dropFuture = [this](size_t& nSaved) {
        // A saved position equal to the present one stays valid. At position 2 of 5 steps, a saved
        // 4 is lost and a saved 2 is kept.
        if (nSaved != SIZE_MAX && nSaved > m_nPosition)
            nSaved = SIZE_MAX;
    };
    dropFuture(m_nSaved);
    m_steps.erase(m_steps.begin() + static_cast<long>(m_nPosition), m_steps.end());
    for (Step& kept : m_steps) dropFuture(kept.nOtherSaved);
    m_steps.push_back(std::move(step));
    ++m_nPosition;
    // Dropping the oldest step moves each position down by one: a saved 3 becomes 2, while a saved
    // 0 was the state before that step and can no longer be reached.
    auto shift = [](size_t& nSaved) {
        if (nSaved != SIZE_MAX)
            nSaved = nSaved == 0 ? SIZE_MAX : nSaved - 1;
    };
    while (m_steps.size() > m_nMaxSteps) {
        m_steps.erase(m_steps.begin());
        --m_nPosition;
        shift(m_nSaved);
        for (Step& kept : m_steps) shift(kept.nOtherSaved);
    }
}

// Exchanges the step's two sides. Indexes of inside count in the state being left and those of
// outside in the state being restored, so all leaving records must be out before the first one
// arrives. To undo A B C becoming A C D, D is taken from 2, then B is inserted at 1.
void CProgramHistory::Flip(Step& step, CProgramStore& store, CRegisterTable& table)
{
    // This state's records leave, last position first so that the earlier
    // positions stay valid.
    std::sort(step.inside.begin(), step.inside.end(),
              [](const Entry& a, const Entry& b) { return a.nIndex > b.nIndex; });
    std::vector<Entry> leaving;
    size_t nBytes = 0;
    for (Entry& entry : step.inside) {
        std::unique_ptr<Record> pRec = store.TakeAt(entry.nIndex);
        if (!pRec)
            continue;
        nBytes += RecordBytes(*pRec);
        leaving.push_back(Entry{entry.nIndex, std::move(pRec), nullptr});
    }
    // The other state's records come back, first position first.
    std::sort(step.outside.begin(), step.outside.end(),
              [](const Entry& a, const Entry& b) { return a.nIndex < b.nIndex; });
    std::vector<Entry> arriving;
    // An index counts the records in front of it in the finished state, so those with lower
    // indexes must already be in place.
    for (Entry& entry : step.outside) {
        // Fetched before the move, because the store owns the record afterwards and the step keeps
        // only this pointer.
        Record* pRec = entry.pOwned.get();
        store.InsertAt(entry.nIndex, std::move(entry.pOwned));
        arriving.push_back(Entry{entry.nIndex, nullptr, pRec});
    }
    step.outside = std::move(leaving);
    step.inside = std::move(arriving);
    if (step.pOtherTable) {
        std::swap(*step.pOtherTable, table);
        // Replaces the sum instead of adding to it: a step with a table has no record entries.
        nBytes = TableBytes(*step.pOtherTable);
    }
    step.nBytes = nBytes;
}

std::string CProgramHistory::GetUndoName() const
{
    return CanUndo() ? m_steps[m_nPosition - 1].strName : std::string();
}

std::string CProgramHistory::GetRedoName() const
{
    return CanRedo() ? m_steps[m_nPosition].strName : std::string();
}

bool CProgramHistory::Undo(CProgramStore& store, CRegisterTable& table)
{
    if (!CanUndo())
        return false;
    // The step to undo lies just below the position, so the position moves first. Redo flips the
    // step at the position and moves afterwards.
    --m_nPosition;
    Step& step = m_steps[m_nPosition];
    Flip(step, store, table);
    if (step.bReplace) {
        // A swap leaves the side just left in the step, ready for the opposite move.
        std::swap(m_strFile, step.strOtherFile);
        std::swap(m_nSaved, step.nOtherSaved);
    }
    return true;
}

bool CProgramHistory::Redo(CProgramStore& store, CRegisterTable& table)
{
    if (!CanRedo())
        return false;
    Step& step = m_steps[m_nPosition];
    Flip(step, store, table);
    if (step.bReplace) {
        std::swap(m_strFile, step.strOtherFile);
        std::swap(m_nSaved, step.nOtherSaved);
    }
    ++m_nPosition;
    return true;
}

void CProgramHistory::MarkSaved() { m_nSaved = m_nPosition; }

void CProgramHistory::MarkSaved(const std::string& strFile)
{
    // This save replaces what the file held, so a step's other side can no longer count as saved
    // there. Undo or redo to it will report it as modified.
    for (Step& step : m_steps) {
        if (step.bReplace && step.strOtherFile == strFile)
            step.nOtherSaved = SIZE_MAX;
    }
    m_strFile = strFile;
    m_nSaved = m_nPosition;
}

bool CProgramHistory::IsModified() const
{
    if (m_nSaved == SIZE_MAX)
        return true;
    // The steps between the two positions are what separates the states, in either direction:
    // saved 3 and present 5 look at steps 3 and 4. Contents are not compared, so a change reversed
    // by hand still counts.
    const size_t nFrom = std::min(m_nSaved, m_nPosition);
    const size_t nTo = std::max(m_nSaved, m_nPosition);
    for (size_t i = nFrom; i < nTo; ++i) {
        if (m_steps[i].bProgram)
            return true;
    }
    return false;
}

void CProgramHistory::Clear()
{
    // When Commit is given another store, the watched one still points at m_dropped and must be
    // released here.
    if (m_pWatched)
        m_pWatched->SetRemovedSink(nullptr);
    m_pWatched = nullptr;
    m_before.clear();
    m_dropped.clear();
    // Asked before the steps go, since IsModified reads them along with both positions.
    const bool bModified = IsModified();
    m_steps.clear();
    m_nPosition = 0;
    // Without steps the saved state is only reachable if we are in it.
    m_nSaved = bModified ? SIZE_MAX : 0;
}

size_t CProgramHistory::GetMemoryBytes() const
{
    size_t n = sizeof(*this) + m_steps.capacity() * sizeof(Step);
    for (const Step& step : m_steps) {
        // nBytes covers the records or table the step owns; the names and entry arrays are added
        // here.
        n += step.nBytes + step.strName.capacity();
        n += (step.outside.capacity() + step.inside.capacity()) * sizeof(Entry);
    }
    return n;
}
