/*
 * Checks how PrepareItemsForPaste changes records in place before they join a program. An item
 * whose ID is taken in the store gets a free one, and jumps, sources and targets that named a
 * moved item are rewritten to its new ID. The store keeps its count, so adding the items is left
 * to the caller.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/Expression.h"
#include "model/ItemPaste.h"
#include "model/ProgramStore.h"
#include "model/Record.h"

namespace {

std::unique_ptr<Record> Proc(int id, const std::vector<Token>& jumps)
{
    std::vector<CExpression> statements;
    for (const Token& t : jumps) {
        CExpression e(1);
        e.AddToken(t.nKind, t.nValue);
        statements.push_back(e);
    }
    // A plain statement around the jumps keeps its bytes.
    CExpression assign(1);
    assign.AddToken(TK_REG_U16, 0x10);
    assign.AddToken(TK_EQ, 0);
    assign.AddToken(TK_U16, 130);
    statements.push_back(assign);
    std::vector<const CExpression*> pointers;
    // Pointers are taken only after the last push_back, since a growing vector moves its elements
    // and would leave earlier pointers dangling.
    for (const CExpression& e : statements) pointers.push_back(&e);
    return BuildProcedureRecord(id, EXEC_COND_ONCE, pointers);
}

std::unique_ptr<Record> Cond(int id, uint8_t source, uint8_t t, uint8_t f)
{
    CExpression e(0);
    e.AddToken(TK_REG_S16, 0x20);
    e.AddToken(TK_GT, 0);
    e.AddToken(TK_S16, 5);
    return BuildConditionRecord(id, source, t, f, e);
}

// Collects the jump tokens in statement order, so the assignment that Proc adds last does not show
// up.
std::vector<Token> Jumps(const Record& rec)
{
    std::vector<Token> jumps;
    for (const CExpression& e : UnpackStatements(rec)) {
        for (const Token& t : e.GetTokens()) {
            if (IsJumpKind(t.nKind))
                jumps.push_back(t);
        }
    }
    return jumps;
}

void FillStore(CProgramStore& store)
{
    store.Append(Proc(0, {}));
    store.Append(Proc(1, {}));
    store.Append(Proc(2, {}));
    store.Append(Cond(128, 1, 2, TARGET_NONE));
    store.Append(Cond(130, SOURCE_FUNCTION, 1, TARGET_NONE));
}

TEST(ItemPaste, TakenIdsMoveAndReferencesAmongThePastedFollow)
{
    CProgramStore store;
    FillStore(store);
    std::vector<std::unique_ptr<Record>> items;
    items.push_back(Proc(1, {{TK_CALL, 130}, {TK_GOTO, 2}, {TK_CALL, 1}}));
    items.push_back(Cond(130, SOURCE_FUNCTION, 1, 2));
    items.push_back(Cond(129, 1, 1, TARGET_NONE));  // 129 is free: keeps its ID
    items.push_back(Proc(5, {{TK_GOTO, 1}}));       // free, but points at a moved item

    std::string strError;
    ASSERT_TRUE(PrepareItemsForPaste(store, items, &strError)) << strError;
    EXPECT_EQ(store.GetCount(), 5u);

    EXPECT_EQ(GetRecordId(*items[0]), 3);  // lowest free procedure ID
    // The store holds 128 and 130, and 129, though free there, is kept by the next pasted item.
    // The lowest ID free on both sides is therefore 131.
    EXPECT_EQ(GetRecordId(*items[1]), 131);
    EXPECT_EQ(GetRecordId(*items[2]), 129);
    EXPECT_EQ(GetRecordId(*items[3]), 5);
    // 130 and 1 were pasted and moved; 2 was not pasted and stays.
    EXPECT_EQ(Jumps(*items[0]), (std::vector<Token>{{TK_CALL, 131}, {TK_GOTO, 2}, {TK_CALL, 3}}));
    EXPECT_EQ((*items[1])[COND_TRUE], 3);
    EXPECT_EQ((*items[1])[COND_FALSE], 2);
    EXPECT_EQ((*items[1])[COND_SOURCE], SOURCE_FUNCTION);
    EXPECT_EQ((*items[2])[COND_SOURCE], 3);
    EXPECT_EQ((*items[2])[COND_TRUE], 3);
    EXPECT_EQ((*items[2])[COND_FALSE], TARGET_NONE);
    EXPECT_EQ(Jumps(*items[3]), (std::vector<Token>{{TK_GOTO, 3}}));
    // The plain statement, whose value happens to be 130, is untouched.
    const std::vector<CExpression> statements = UnpackStatements(*items[0]);
    ASSERT_EQ(statements.size(), 4u);
    EXPECT_EQ(statements[3].GetTokens()[2], (Token{TK_U16, 130}));
    // A jump's new ID fits the same single value byte, so rewriting must not change the record's
    // length.
    EXPECT_EQ(GetRecordLength(*items[0]),
              GetRecordLength(*Proc(1, {{TK_CALL, 130}, {TK_GOTO, 2}, {TK_CALL, 1}})));
}

TEST(ItemPaste, IntoAnEmptyProgramNothingChanges)
{
    CProgramStore store;
    std::vector<std::unique_ptr<Record>> items;
    items.push_back(Proc(1, {{TK_CALL, 130}}));
    items.push_back(Cond(130, SOURCE_FUNCTION, 1, TARGET_NONE));
    // Copies the records, not the pointers, because PrepareItemsForPaste edits the records they
    // point to.
    const Record before0 = *items[0];
    const Record before1 = *items[1];
    ASSERT_TRUE(PrepareItemsForPaste(store, items, nullptr));
    EXPECT_EQ(*items[0], before0);
    EXPECT_EQ(*items[1], before1);
}

TEST(ItemPaste, NoFreeIdRefusesAndLeavesTheItems)
{
    CProgramStore store;
    // Fills procedure IDs 0 to 126. The condition's 128 is free, but procedure 4 finds its ID
    // taken and gets no other: 127 is absent from the store, yet it is not given out. One item
    // without an ID refuses the whole paste.
    for (int id = 0; id <= 126; ++id) store.Append(Proc(id, {}));
    std::vector<std::unique_ptr<Record>> items;
    items.push_back(Cond(128, 0, 1, TARGET_NONE));
    items.push_back(Proc(4, {{TK_CALL, 128}}));
    const Record before = *items[0];
    std::string strError;
    EXPECT_FALSE(PrepareItemsForPaste(store, items, &strError));
    EXPECT_EQ(strError, "程序中已没有空闲的过程ID，无法粘贴");
    EXPECT_EQ(*items[0], before);
}

}  // namespace
