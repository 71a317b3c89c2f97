/*
 * Exercises undo and redo over a program store and a register table. A change is bracketed by
 * Begin and Commit, which records a named step if the content differs; rewrites in place, table
 * changes and replaced programs have commit calls of their own. Undo and Redo then work directly
 * on the store and table passed in. The tests compare full record contents, and also follow which
 * file the program belongs to and whether it counts as modified.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/Expression.h"
#include "model/ProgramHistory.h"
#include "model/ProgramStore.h"
#include "model/Record.h"

namespace {

// Two records with the same id but another call target differ in content, which lets a replacement
// count as a change.
std::unique_ptr<Record> Proc(int id, uint32_t callTarget = 5)
{
    CExpression call(1);
    call.AddToken(TK_CALL, callTarget);
    return BuildProcedureRecord(id, EXEC_COND_ONCE, {&call});
}

std::unique_ptr<Record> Condition(int id, uint8_t source, uint8_t t, uint8_t f)
{
    CExpression e(0);
    e.AddToken(TK_REG_S16, 0x20);
    e.AddToken(TK_GT, 0);
    e.AddToken(TK_S16, 5);
    return BuildConditionRecord(id, source, t, f, e);
}

// The program's content, record by record.
std::vector<Record> Content(const CProgramStore& store)
{
    std::vector<Record> records;
    for (ProgramItem p : store.GetItems()) records.push_back(*p);
    return records;
}

// The change cases pick records by position, so the order here matters: 0, 1 and 3 are procedures,
// 2, 4 and 5 conditions. Each condition names procedure 1 as source or target, which gives its
// removal something to cascade to.
void Fill(CProgramStore& store)
{
    store.Append(Proc(0));
    store.Append(Proc(1));
    store.Append(Condition(128, 1, 0, TARGET_NONE));
    store.Append(Proc(2));
    store.Append(Condition(129, SOURCE_GLOBAL, 1, 2));
    store.Append(Condition(130, 2, 1, TARGET_NONE));
}

struct ChangeCase {
    const char* pszName;
    std::function<void(CProgramStore&)> change;
};

class ProgramHistoryTest : public ::testing::TestWithParam<ChangeCase> {};

// Every kind of change comes back exactly with undo and goes again with redo.
TEST_P(ProgramHistoryTest, UndoRestoresAndRedoRepeats)
{
    CProgramStore store;
    CRegisterTable table;
    Fill(store);
    CProgramHistory history;
    const std::vector<Record> before = Content(store);

    // Begin must come before the change: it marks the state that Commit compares with and Undo
    // goes back to.
    history.Begin(store);
    GetParam().change(store);
    ASSERT_TRUE(history.Commit(store, GetParam().pszName));
    const std::vector<Record> after = Content(store);
    // Guards the test itself: a case that changed nothing would make the checks below pass without
    // meaning.
    ASSERT_NE(before, after);
    EXPECT_TRUE(history.IsModified());
    EXPECT_EQ(history.GetUndoName(), GetParam().pszName);

    // The second round shows that undo and redo do not use up or alter the step. The starting
    // program counts as unmodified, so each undo clears the flag and each redo sets it.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(history.Undo(store, table));
        EXPECT_EQ(Content(store), before);
        EXPECT_FALSE(history.IsModified());
        EXPECT_EQ(history.GetRedoName(), GetParam().pszName);
        ASSERT_TRUE(history.Redo(store, table));
        EXPECT_EQ(Content(store), after);
        EXPECT_TRUE(history.IsModified());
    }
}

// The generated names are "Case" and an index because gtest allows only letters, digits and
// underscores in them, which the texts in pszName would break.
INSTANTIATE_TEST_SUITE_P(
    EveryChange, ProgramHistoryTest,
    ::testing::Values(ChangeCase{"添加过程 3", [](CProgramStore& s) { s.Append(Proc(3)); }},
                      ChangeCase{"修改过程 1", [](CProgramStore& s) { s.Replace(s.GetAt(1), Proc(1, 9)); }},
                      ChangeCase{"删除条件 128", [](CProgramStore& s) { s.Remove(s.GetAt(2)); }},
                      // A cascade takes records at scattered positions in one step.
                      ChangeCase{"删除过程 1", [](CProgramStore& s) { s.RemoveProcedure(s.GetAt(1)); }},
                      ChangeCase{"粘贴 2 项",
                                 [](CProgramStore& s) {
                                     s.Append(Proc(4));
                                     s.Append(Condition(131, 4, 0, 1));
                                 }},
                      ChangeCase{"打开 a.prg",
                                 [](CProgramStore& s) {
                                     s.RemoveAll();
                                     s.Append(Proc(7));
                                 }},
                      ChangeCase{"删除 3 项",
                                 [](CProgramStore& s) {
                                     s.Remove(s.GetAt(5));
                                     s.Remove(s.GetAt(0));
                                     // Positions are looked up afresh after each removal. With
                                     // position 0 gone the records behind it move down, so
                                     // GetAt(1) no longer means procedure 1.
                                     s.Replace(s.GetAt(1), Proc(1, 8));
                                     s.Remove(s.GetAt(2));
                                 }}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return "Case" + std::to_string(info.index); });

TEST(ProgramHistory, StepsUndoInReverseOrderAndSavedStateFollows)
{
    CProgramStore store;
    CRegisterTable table;
    CProgramHistory history;
    // states[n] is the program after n steps, starting with the empty one at 0.
    std::vector<std::vector<Record>> states{Content(store)};
    for (int id = 0; id < 5; ++id) {
        history.Begin(store);
        store.Append(Proc(id));
        ASSERT_TRUE(history.Commit(store, "添加过程 " + std::to_string(id)));
        states.push_back(Content(store));
        // Saved after the third step, so states[3] is the one that counts as unmodified.
        if (id == 2)
            history.MarkSaved();
    }
    // After each undo i steps are left. The flag is off at i = 3 alone: off the saved state in
    // either direction is a change.
    for (int i = 4; i >= 0; --i) {
        ASSERT_TRUE(history.Undo(store, table));
        EXPECT_EQ(Content(store), states[static_cast<size_t>(i)]);
        EXPECT_EQ(history.IsModified(), i != 3) << i;
    }
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.Undo(store, table));
    EXPECT_EQ(history.GetUndoName(), "");

    // A new step after undoing past the saved state: that state is gone.
    history.Begin(store);
    store.Append(Proc(9));
    ASSERT_TRUE(history.Commit(store, "添加过程 9"));
    EXPECT_FALSE(history.CanRedo());
    ASSERT_TRUE(history.Undo(store, table));
    // The new step dropped everything that could be redone, the saved state with it. The store is
    // empty again, but that is not what was saved.
    EXPECT_TRUE(history.IsModified());
}

TEST(ProgramHistory, RewriteInPlaceUndoesToTheOldContent)
{
    CProgramStore store;
    CRegisterTable table;
    Fill(store);
    CProgramHistory history;
    const std::vector<Record> before = Content(store);
    Record* pRecord = store.GetAt(2);
    // The record is changed where it lies in the store, so its old content survives only in this
    // copy, which has to be taken before the write.
    Record previous = *pRecord;
    // The record still equals its copy, so no step is made.
    EXPECT_FALSE(history.CommitRewrite(store, pRecord, previous, "修改条件 128"));
    (*pRecord)[COND_TRUE] = 2;
    ASSERT_TRUE(history.CommitRewrite(store, pRecord, previous, "修改条件 128"));
    const std::vector<Record> after = Content(store);
    ASSERT_TRUE(history.Undo(store, table));
    EXPECT_EQ(Content(store), before);
    ASSERT_TRUE(history.Redo(store, table));
    EXPECT_EQ(Content(store), after);
}

TEST(ProgramHistory, NoChangeNoStep)
{
    CProgramStore store;
    Fill(store);
    CProgramHistory history;
    history.Begin(store);
    EXPECT_FALSE(history.Commit(store, "修改过程 0"));
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.IsModified());
}

TEST(ProgramHistory, KeepsTheNewestStepsOnly)
{
    CProgramStore store;
    CRegisterTable table;
    // With room for 3 steps, the five additions push out the first two. Three undos then leave
    // procedures 0 and 1, a count of 2.
    CProgramHistory history(3);
    for (int id = 0; id < 5; ++id) {
        history.Begin(store);
        store.Append(Proc(id));
        history.Commit(store, "添加过程 " + std::to_string(id));
    }
    EXPECT_EQ(history.GetStepCount(), 3u);
    int nUndone = 0;
    while (history.Undo(store, table)) ++nUndone;
    EXPECT_EQ(nUndone, 3);
    EXPECT_EQ(store.GetCount(), 2u);
    // The opened (empty) program fell out of reach: still a change.
    EXPECT_TRUE(history.IsModified());
}

TEST(ProgramHistory, RegisterTableStepsSwapTablesAndLeaveTheProgramUnmodified)
{
    CProgramStore store;
    CRegisterTable table;
    table.Append(RegisterEntry{0x10, 1, "MODE", "模式"});
    CProgramHistory history;
    // A table step is given the old table after the new one is in place, so a copy has to be kept
    // before Clear.
    CRegisterTable previous = table;
    table.Clear();
    table.Append(RegisterEntry{0x40, 2, "SPD", "速度"});
    history.CommitTableChange(std::move(previous), "载入寄存器描述 registers.ini");
    // The register table is not part of the program, so changing it leaves nothing to save there.
    EXPECT_FALSE(history.IsModified());
    ASSERT_TRUE(history.Undo(store, table));
    ASSERT_EQ(table.GetCount(), 1u);
    EXPECT_EQ(table.GetEntries()[0].strName, "MODE");
    // Looking up by address as well as by entry checks that both follow the swap.
    EXPECT_NE(table.FindByAddress(0x10), nullptr);
    ASSERT_TRUE(history.Redo(store, table));
    EXPECT_EQ(table.GetEntries()[0].strName, "SPD");
    EXPECT_EQ(table.FindByAddress(0x10), nullptr);
}

TEST(ProgramHistory, ReorderingOrUnseenRemovalClearsTheHistory)
{
    CProgramStore store;
    Fill(store);
    CProgramHistory history;
    history.Begin(store);
    store.Append(Proc(3));
    ASSERT_TRUE(history.Commit(store, "添加过程 3"));

    // Records taken without the history seeing them cannot be put back.
    history.Begin(store);
    // The record leaves the store and is owned here, so the history has no way to put it back.
    // Commit then drops all steps, the addition of procedure 3 included, and with no way back to
    // the saved state the program counts as modified.
    std::unique_ptr<Record> taken = store.TakeAt(0);
    EXPECT_FALSE(history.Commit(store, "?"));
    EXPECT_FALSE(history.CanUndo());
    EXPECT_TRUE(history.IsModified());
}

}  // namespace

namespace {

// An open replaces the program with another file's.
void OpenAs(CProgramHistory& history, CProgramStore& store, int nId, const std::string& strFile)
{
    history.Begin(store);
    store.RemoveAll();
    store.Append(Proc(nId));
    // Makes the program shown belong to strFile and count as saved there. Unlike Commit, it makes
    // a step even if the content is the same.
    history.CommitReplace(store, "打开 " + strFile, strFile, true);
}

}  // namespace

// Each program shown keeps the file it belongs to and whether it is saved
// there, through undo and redo of opens.
TEST(ProgramHistory, FileAndSavedStateFollowTheProgramShown)
{
    CProgramStore store;
    CRegisterTable table;
    CProgramHistory history;
    history.Begin(store);
    store.Append(Proc(1));
    ASSERT_TRUE(history.Commit(store, "添加过程 1"));
    // Ties the state with procedure 1 alone to a.prg; the next step keeps that file but is not
    // saved in it.
    history.MarkSaved("a.prg");
    history.Begin(store);
    store.Append(Proc(2));
    ASSERT_TRUE(history.Commit(store, "添加过程 2"));  // a.prg, unsaved
    OpenAs(history, store, 7, "b.prg");

    struct Expect {
        const char* pszFile;
        bool bModified;
    };
    // Reads the history as it is at the moment of the call, so each check must directly follow the
    // undo, redo or save it is about.
    auto check = [&](const char* pszStep, Expect e) {
        SCOPED_TRACE(pszStep);
        EXPECT_EQ(history.GetFile(), e.pszFile);
        EXPECT_EQ(history.IsModified(), e.bModified);
    };
    check("opened", {"b.prg", false});
    ASSERT_TRUE(history.Undo(store, table));
    check("undo of the open", {"a.prg", true});
    ASSERT_TRUE(history.Undo(store, table));
    check("back at the saved program", {"a.prg", false});
    ASSERT_TRUE(history.Redo(store, table));
    ASSERT_TRUE(history.Redo(store, table));
    check("redo of the open", {"b.prg", false});

    // The previous program saved over b.prg: the opened one is saved there
    // no more.
    ASSERT_TRUE(history.Undo(store, table));
    // b.prg now holds procedures 1 and 2. The opened program with procedure 7 still belongs to
    // b.prg but no longer matches it, so the redo below must show it as modified.
    history.MarkSaved("b.prg");
    check("saved as b.prg", {"b.prg", false});
    ASSERT_TRUE(history.Redo(store, table));
    check("redo after b.prg was overwritten", {"b.prg", true});
    ASSERT_TRUE(history.Undo(store, table));
    check("undo again", {"b.prg", false});

    // An open of a file whose program equals the one shown is a step too.
    ASSERT_TRUE(history.Redo(store, table));
    OpenAs(history, store, 7, "c.prg");
    check("same program, other file", {"c.prg", false});
    EXPECT_EQ(history.GetUndoName(), "打开 c.prg");
    ASSERT_TRUE(history.Undo(store, table));
    // The content is the same on both sides of this step, so file and flag must come from the step
    // and not from comparing programs.
    check("its undo", {"b.prg", true});
}
