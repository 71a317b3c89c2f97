#pragma once

#include <array>
#include <vector>

#include "model/Record.h"
#include "model/Token.h"

class CProgramStore;

// Where every item of a program goes in the scheduling loop. The translator
// writes its text from this and the simulator runs from it, so the two
// cannot disagree.
struct ProgramSchedule {
    struct Case {
        ProgramItem pProcedure = nullptr;
        bool bOnlyOnChange = false;               // EXEC_COND_ONCE: called in the pass it becomes current
        std::vector<ProgramItem> listConditions;  // evaluated after the call, list order
    };

    std::vector<ProgramItem> listOnce;      // called once before the loop, list order
    std::vector<ProgramItem> listGlobal;    // conditions at the top of every pass
    std::vector<Case> listCases;            // the switch on the current procedure
    std::vector<ProgramItem> listAlways;    // called on every pass after the switch
    std::vector<ProgramItem> listBodies;    // procedures that get a function (ID <= 126)
    std::vector<ProgramItem> listUnplaced;  // conditions (not functions) left out of the loop

    // First item per ID, as calls and jumps look their targets up.
    std::array<ProgramItem, 256> aFirstItem{};

    ProgramItem FindItem(int nId) const { return aFirstItem[static_cast<unsigned>(nId) & 0xFF]; }
};

ProgramSchedule BuildSchedule(const std::vector<ProgramItem>& items);
ProgramSchedule BuildSchedule(const CProgramStore& store);

bool IsProcedureItem(ProgramItem item);
bool IsConditionItem(ProgramItem item);
// A procedure's ExecMode, or -1 when the record has none.
int GetExecMode(ProgramItem item);
// A condition's source, TRUE or FALSE byte, or -1 when the record is too short.
int GetConditionByte(ProgramItem item, size_t nOffset);
// A condition target names a procedure (and so writes g_nCurProcID).
inline bool IsProcedureTarget(int nTarget) { return nTarget >= 0 && nTarget < 127; }

// What a CALL or GOTO statement is in the C text.
enum CallTargetKind {
    CALL_TO_PROCEDURE,           // Proc_n() or g_nCurProcID = n
    CALL_TO_FUNCTION_CONDITION,  // the condition's if block, in place
    CALL_TO_MISSING_ITEM,        // a comment: no item has the ID
    CALL_TO_OTHER_CONDITION,     // a comment: the condition is not a function
};
inline bool DoesNothing(CallTargetKind kind)
{
    return kind == CALL_TO_MISSING_ITEM || kind == CALL_TO_OTHER_CONDITION;
}

// pFound is the first item with the target's ID (FindItem), or null.
CallTargetKind ClassifyCallTarget(int nTargetId, ProgramItem pFound);
// The same from a schedule; *pTarget (if given) receives the found item.
CallTargetKind ResolveCallTarget(const ProgramSchedule& schedule, const Token& callOrGoto,
                                 ProgramItem* pTarget);
