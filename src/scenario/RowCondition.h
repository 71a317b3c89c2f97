#pragma once

// A condition on one row of a run: the text form's condition grammar, plus
// 当前过程 (cur) for g_nCurProcID, evaluated as C evaluates a condition on
// the simulator's registers after a pass. Scenario expectations and the
// simulator window's breakpoints both use it.

#include <memory>
#include <string>
#include <vector>

#include "model/Token.h"
#include "program/ExprTree.h"
#include "sim/Simulator.h"
#include "text/ProgramText.h"

class CRegisterTable;

// The words read as g_nCurProcID.
extern const char* const kCurrentProcedureWord;    // "当前过程"
extern const char* const kCurrentProcedureWordEn;  // "cur"

class CRowCondition {
public:
    // Reads the condition in [nBegin, nEnd) of a line; false with the error
    // (column from the start of the line, line 1).
    bool Read(const std::string& line, size_t nBegin, size_t nEnd, const CRegisterTable* pTable,
              TextError& error);
    // The whole text as the condition.
    bool Read(const std::string& text, const CRegisterTable* pTable, TextError& error)
    {
        return Read(text, 0, text.size(), pTable, error);
    }

    bool IsEmpty() const { return m_tree.nRoot < 0; }
    // The truth on the simulator's current registers. False with *pError
    // (the simulator's words) where C would fault: an integer division by
    // zero or one that overflows.
    bool Evaluate(const CSimulator& sim, bool* pTruth, std::string* pError) const;

    // The registers it names, in the order they first appear, and whether
    // it reads 当前过程: what a failure shows.
    const std::vector<RegisterView>& GetRegisters() const { return m_listRegisters; }
    bool UsesCurrentProcedure() const { return m_bUsesCur; }

private:
    ExprTree m_tree;
    std::vector<RegisterView> m_listRegisters;
    bool m_bUsesCur = false;
};
