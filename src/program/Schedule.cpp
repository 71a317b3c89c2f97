/*
 * Sorts a program's items into the lists of its scheduling loop and decides what a call or jump
 * leads to. BuildSchedule goes over the items several times: first items by ID, conditions by
 * source, then the procedures, and last the conditions that did not go into a case.
 * ResolveCallTarget later reads the first-item table that BuildSchedule filled.
 */
#include "program/Schedule.h"

#include "model/ProgramStore.h"

bool IsProcedureItem(ProgramItem item) { return item && !item->empty() && !IsConditionRecord(*item); }

bool IsConditionItem(ProgramItem item) { return item && IsConditionRecord(*item); }

int GetExecMode(ProgramItem item) { return item && item->size() > PROC_MODE ? (*item)[PROC_MODE] : -1; }

int GetConditionByte(ProgramItem item, size_t nOffset)
{
    return item && item->size() > nOffset ? (*item)[nOffset] : -1;
}

ProgramSchedule BuildSchedule(const std::vector<ProgramItem>& items)
{
    ProgramSchedule schedule;
    for (ProgramItem item : items) {
        if (item && !item->empty()) {
            // A later item with a taken ID leaves the slot alone but still goes through the loops
            // below.
            ProgramItem& slot = schedule.aFirstItem[GetRecordId(*item)];
            if (!slot)
                slot = item;
        }
    }
    // Conditions by source, in list order, so that each case finds its own
    // without walking the whole list again.
    std::vector<std::vector<ProgramItem>> bySource(256);
    for (ProgramItem item : items) {
        if (IsConditionItem(item) && item->size() > COND_SOURCE)
            bySource[(*item)[COND_SOURCE]].push_back(item);
    }
    // Marks the IDs that get a case. The last loop needs it complete, since a condition may stand
    // before its procedure in the list.
    std::array<bool, 256> placed{};
    for (ProgramItem item : items) {
        if (!IsProcedureItem(item))
            continue;
        const int id = GetRecordId(*item);
        switch (GetExecMode(item)) {
        case EXEC_ONCE: schedule.listOnce.push_back(item); break;
        case EXEC_ALWAYS: schedule.listAlways.push_back(item); break;
        case EXEC_COND_ONCE:
        case EXEC_COND_CONTINUOUS: {
            ProgramSchedule::Case entry;
            entry.pProcedure = item;
            entry.bOnlyOnChange = GetExecMode(item) == EXEC_COND_ONCE;
            // Copied, not moved: a second procedure with the same ID gets the same conditions.
            entry.listConditions = bySource[static_cast<size_t>(id)];
            placed[static_cast<size_t>(id)] = true;
            schedule.listCases.push_back(std::move(entry));
            break;
        }
        default: break;
        }
        // Outside the switch, so a procedure with no known mode still gets a body that calls can
        // reach.
        if (id <= 126)
            schedule.listBodies.push_back(item);
    }
    for (ProgramItem item : items) {
        if (!IsConditionItem(item))
            continue;
        const int source = GetConditionByte(item, COND_SOURCE);
        // The test for -1 comes before the index into placed. A condition whose source is a
        // procedure run just once is unplaced too, because such a procedure has no case.
        if (source == SOURCE_GLOBAL)
            schedule.listGlobal.push_back(item);
        else if (source != SOURCE_FUNCTION && (source < 0 || !placed[static_cast<size_t>(source)]))
            schedule.listUnplaced.push_back(item);
    }
    return schedule;
}

ProgramSchedule BuildSchedule(const CProgramStore& store) { return BuildSchedule(store.GetItems()); }

CallTargetKind ClassifyCallTarget(int nTargetId, ProgramItem pFound)
{
    if (!pFound)
        return CALL_TO_MISSING_ITEM;
    // Says nothing about a body: ID 127 counts as a procedure here, and CChecker tests for the
    // function itself.
    if ((nTargetId & 0xFF) <= 127)
        return CALL_TO_PROCEDURE;
    if (!IsConditionRecord(*pFound) || GetConditionByte(pFound, COND_SOURCE) != SOURCE_FUNCTION)
        return CALL_TO_OTHER_CONDITION;
    return CALL_TO_FUNCTION_CONDITION;
}

CallTargetKind ResolveCallTarget(const ProgramSchedule& schedule, const Token& callOrGoto,
                                 ProgramItem* pTarget)
{
    // The low byte is the ID: a token value of 259 (0x103) looks up item 3.
    const int id = static_cast<int>(callOrGoto.nValue & 0xFF);
    ProgramItem found = schedule.FindItem(id);
    if (pTarget)
        *pTarget = found;
    return ClassifyCallTarget(id, found);
}
