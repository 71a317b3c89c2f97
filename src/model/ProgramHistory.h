#pragma once

// Undo and redo over the program and its register table.
//
// A step keeps only what changed: the records that one side of the step has
// and the other lacks, each with its position, and, for a register file
// load, the other table. Records the step did not touch are not copied.
// Undo and redo are the same move (the step's two sides trade places), so a
// step costs nothing to replay beyond its own records.
//
// It does not know commands: the owner brackets a change of the store with
// Begin and Commit, and the step is whatever the store looks like afterwards
// compared with before. A command must not reorder the records it keeps.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/ProgramStore.h"
#include "model/RegisterTable.h"

class CProgramHistory {
public:
    explicit CProgramHistory(size_t nMaxSteps = 100) : m_nMaxSteps(nMaxSteps) {}
    CProgramHistory(const CProgramHistory&) = delete;
    CProgramHistory& operator=(const CProgramHistory&) = delete;

    // Starts watching the store; what it drops is kept until Commit.
    void Begin(CProgramStore& store);
    // Ends the change: a step named strName when the store changed. False
    // when nothing changed (nothing is recorded then).
    bool Commit(CProgramStore& store, const std::string& strName);
    // A stored record was rewritten in place; previous is what it held.
    // False when the store does not hold it or nothing changed.
    bool CommitRewrite(const CProgramStore& store, const Record* pRecord, Record previous,
                       const std::string& strName);
    // A register table was replaced; previous is the table before.
    void CommitTableChange(CRegisterTable previous, const std::string& strName);
    // Ends a change that put another document's program in place of the
    // one shown (an open, a recovery): a step even when the records are
    // equal. strFile is the new program's file ("" for none), bSaved whether
    // it is the one saved there. The step keeps both sides' file and saved
    // state: undo brings back the previous program's, redo the new one's.
    void CommitReplace(CProgramStore& store, const std::string& strName, const std::string& strFile,
                       bool bSaved);
    // The file the program shown belongs to; "" for none.
    const std::string& GetFile() const { return m_strFile; }

    bool CanUndo() const { return m_nPosition > 0; }
    bool CanRedo() const { return m_nPosition < m_steps.size(); }
    // Names of the steps that Undo and Redo would take ("删除过程 3"); "" for none.
    std::string GetUndoName() const;
    std::string GetRedoName() const;
    bool Undo(CProgramStore& store, CRegisterTable& table);
    bool Redo(CProgramStore& store, CRegisterTable& table);

    // The program as it is now is the one saved (or opened).
    void MarkSaved();
    // ... in strFile, which becomes the program's file. Another document of
    // the history that belonged to strFile is no longer saved there.
    void MarkSaved(const std::string& strFile);
    // Whether the program differs from the saved one; register table steps
    // do not count, as the table is not part of the program file.
    bool IsModified() const;

    void Clear();
    size_t GetStepCount() const { return m_steps.size(); }
    // Bytes the kept records and tables take.
    size_t GetMemoryBytes() const;

private:
    struct Entry {
        size_t nIndex;                   // position in the state that holds it
        std::unique_ptr<Record> pOwned;  // when the store does not hold it
        Record* pInStore = nullptr;      // when it does
    };
    struct Step {
        std::string strName;
        bool bProgram = false;
        std::vector<Entry> outside;  // records of the other state, owned here
        std::vector<Entry> inside;   // records of this state, in the store
        std::unique_ptr<CRegisterTable> pOtherTable;
        size_t nBytes = 0;
        // A replacing step: the other side's file and saved position.
        bool bReplace = false;
        std::string strOtherFile;
        size_t nOtherSaved = SIZE_MAX;
    };

    void Push(Step step);
    static void Flip(Step& step, CProgramStore& store, CRegisterTable& table);

    std::vector<Step> m_steps;
    size_t m_nPosition = 0;  // steps applied; m_steps[m_nPosition] is the next redo
    // Position of the saved program; SIZE_MAX when no longer reachable.
    size_t m_nSaved = 0;
    size_t m_nMaxSteps;
    std::string m_strFile;
    // The last Commit found the old states unrecoverable and cleared them.
    bool m_bCommitLost = false;

    CProgramStore* m_pWatched = nullptr;
    std::vector<Record*> m_before;
    std::vector<std::unique_ptr<Record>> m_dropped;
};
