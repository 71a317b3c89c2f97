/*
 * Checks procedure and condition records byte by byte, then the store that keeps them in order,
 * then the pass that deletes a selection from it. Small builders turn expressions into packed
 * records, which the tests append to a store and afterwards recognise by ID or by address.
 * Procedures use IDs 0 to 126 and conditions 128 to 254, while the store's lookups take a
 * condition's number counted from 0. Removing a procedure also takes the conditions that refer to
 * it, which is why the deletion pass may have to ask first.
 */
#include <gtest/gtest.h>

#include <vector>

#include "model/Expression.h"
#include "model/ProgramStore.h"
#include "model/Record.h"

namespace {

CExpression Call(uint32_t target)
{
    CExpression e(1);
    e.AddToken(TK_CALL, target);
    return e;
}

// Register 0x20 compared with 5. It packs into 7 bytes: three for the register, one for the
// operator, three for the constant.
CExpression Cond()
{
    CExpression e(0);
    e.AddToken(TK_REG_S16, 0x20);
    e.AddToken(TK_GT, 0);
    e.AddToken(TK_S16, 5);
    return e;
}

// The expression is a local passed by address. That is enough because the record holds the packed
// bytes, not the expression.
std::unique_ptr<Record> Proc(int id, int mode = 0)
{
    const CExpression c = Call(5);
    return BuildProcedureRecord(id, mode, {&c});
}

std::unique_ptr<Record> Condition(int id, uint8_t source, uint8_t t, uint8_t f)
{
    return BuildConditionRecord(id, source, t, f, Cond());
}

// Lists IDs in store order, so one comparison checks both which records are left and their
// sequence.
std::vector<uint8_t> Ids(const CProgramStore& store)
{
    std::vector<uint8_t> ids;
    for (ProgramItem p : store.GetItems()) ids.push_back(GetRecordId(*p));
    return ids;
}

TEST(RecordKeys, EveryIdRoundTrips)
{
    // A key is the ID's eight bits rotated left by one, which puts the condition bit lowest: 130
    // is 0x82 and gives 0x05. ID 127 belongs to neither kind and is skipped.
    for (int id = 0; id <= 254; ++id) {
        if (id == 127)
            continue;
        const uint8_t key = MakeKey(static_cast<uint8_t>(id));
        EXPECT_EQ(KeyToId(key), id);
        EXPECT_EQ(key & 1, id >= 128 ? 1 : 0);
    }
    EXPECT_EQ(MakeKey(0), 0x00);
    EXPECT_EQ(MakeKey(3), 0x06);
    EXPECT_EQ(MakeKey(126), 0xFC);
    EXPECT_EQ(MakeKey(128), 0x01);
    EXPECT_EQ(MakeKey(130), 0x05);
    EXPECT_EQ(MakeKey(254), 0xFD);
}

TEST(RecordLayout, WorkedRecords)
{
    auto proc = Proc(3, 0);
    // Key 0x06 for ID 3, mode 0, then a statement of length 2 (0xA0 and target 5), then the
    // closing zero. The record length of 5 leaves that zero out.
    EXPECT_EQ(*proc, (Record{0x06, 0x00, 0x02, 0xA0, 0x05, 0x00}));
    EXPECT_EQ(GetRecordLength(*proc), 5u);

    auto cond = Condition(130, 3, 4, 255);
    ASSERT_TRUE(cond);
    ASSERT_EQ(cond->size(), 256u);
    Record expected(256, 0);
    // Four head bytes (key, source, both targets), the length 7, and the packed condition with its
    // values low byte first. That makes the 12 bytes counted below; the rest of the 256 is zero
    // padding.
    const uint8_t head[] = {0x05, 0x03, 0x04, 0xFF, 0x07, 0x40, 0x20, 0x00, 0x8B, 0x00, 0x05, 0x00};
    std::copy(std::begin(head), std::end(head), expected.begin());
    EXPECT_EQ(*cond, expected);
    EXPECT_EQ(GetRecordLength(*cond), 12u);

    auto empty = BuildProcedureRecord(0, 2, {});
    EXPECT_EQ(*empty, (Record{0x00, 0x02, 0x00}));
    EXPECT_EQ(GetRecordLength(*empty), 2u);
}

TEST(RecordLayout, OverlongStatementIsLeftOut)
{
    CExpression big(1);
    big.AddToken(TK_REG_S16, 1);
    big.AddToken(TK_EQ, 0);
    big.AddToken(TK_S32, 1);
    // Grows by an operator and an operand each round, so the expression stays well formed until it
    // passes the 254-byte limit.
    while (big.GetPackedSize(254) < 255) {
        big.AddToken(TK_ADD, 0);
        big.AddToken(TK_S16, 1);
    }
    ASSERT_GT(big.GetPackedSize(254), 254);
    const CExpression a = Call(1), c = Call(2);
    auto rec = BuildProcedureRecord(4, 1, {&a, &big, &c});
    EXPECT_EQ(*rec, (Record{0x08, 0x01, 0x02, 0xA0, 0x01, 0x02, 0xA0, 0x02, 0x00}));
    // Two head bytes plus three for each statement that fits: 2 + 3 + 3 = 8. The overlong one adds
    // nothing, and the closing zero is not counted.
    EXPECT_EQ(GetProcedureStoredLength({&a, &big, &c}), 8u);
    ASSERT_EQ(UnpackStatements(*rec).size(), 2u);
    EXPECT_EQ(UnpackStatements(*rec)[1].GetTokens()[0].nValue, 2u);
}

TEST(RecordLayout, ConditionThatDoesNotFitWritesNothing)
{
    CExpression big(0);
    big.AddToken(TK_S32, 1);
    // 252 is what the 256-byte record leaves after its four head bytes.
    while (big.GetPackedSize(252) <= 252) {
        big.AddToken(TK_ADD, 0);
        big.AddToken(TK_S32, 1);
    }
    EXPECT_EQ(BuildConditionRecord(128, 1, 2, 255, big), nullptr);
    // Filled with 0xAB so that even a partial write would show.
    Record rec(256, 0xAB);
    EXPECT_EQ(WriteConditionRecord(rec, 1, 1, 2, 255, big), 0);
    EXPECT_EQ(rec, Record(256, 0xAB));
}

TEST(ProgramStore, LookupsAndNumbers)
{
    CProgramStore store;
    EXPECT_EQ(store.GetFreeNumber(ITEM_PROCEDURE), 0);
    EXPECT_EQ(store.GetFreeNumber(ITEM_CONDITION), 0);
    store.Append(Proc(0));
    store.Append(Proc(1));
    store.Append(Proc(3));
    store.Append(Condition(130, 1, 3, 255));
    // The lowest gap is taken, here 2 between 1 and 3. Condition 130 has number 2, so 0 is still
    // free among the conditions.
    EXPECT_EQ(store.GetFreeNumber(ITEM_PROCEDURE), 2);
    EXPECT_EQ(store.GetFreeNumber(ITEM_CONDITION), 0);

    ProgramItem c130 = store.Find(ITEM_CONDITION, 2);
    ASSERT_TRUE(c130);
    EXPECT_EQ(GetRecordId(*c130), 130);
    EXPECT_EQ(store.Find(ITEM_PROCEDURE, 2), nullptr);
    EXPECT_EQ(store.IsIdUsed(ITEM_PROCEDURE, 3), 1);
    EXPECT_EQ(store.IsIdUsed(ITEM_CONDITION, 3), 0);

    CProgramStore full;
    for (int id = 0; id <= 126; ++id) full.Append(Proc(id));
    // With 0 to 126 taken the answer is 127, one past the last usable number, so callers must
    // check for it.
    EXPECT_EQ(full.GetFreeNumber(ITEM_PROCEDURE), 127);
    EXPECT_EQ(full.GetFreeNumber(ITEM_CONDITION), 0);
}

TEST(ProgramStore, FindConditionUsingAndCascade)
{
    // Procedure 5 is the FALSE target of 128, the source of 129 and the TRUE target of 131, so
    // each kind of reference is covered. Condition 132 does not mention it and must stay.
    CProgramStore store;
    store.Append(Proc(5));
    store.Append(Condition(128, 255, 1, 5));  // FALSE target, global source
    store.Append(Proc(6));
    store.Append(Condition(129, 5, 6, 255));
    store.Append(Condition(131, 127, 5, 255));
    store.Append(Condition(132, 6, 7, 255));
    ProgramItem used = store.FindConditionUsing(5);
    ASSERT_TRUE(used);
    EXPECT_EQ(GetRecordId(*used), 128);

    store.RemoveProcedure(store.Find(ITEM_PROCEDURE, 5));
    EXPECT_EQ(Ids(store), (std::vector<uint8_t>{6, 132}));
}

TEST(ProgramStore, RemoveReplaceIdentity)
{
    CProgramStore store;
    store.Append(Proc(0));
    store.Append(Proc(1));
    store.Append(Proc(2));
    ProgramItem middle = store.GetAt(1);
    Record stranger = *middle;
    EXPECT_EQ(store.Remove(&stranger), 0);  // same bytes, other record
    EXPECT_EQ(store.GetCount(), 3u);
    EXPECT_TRUE(store.Contains(middle));
    EXPECT_FALSE(store.Contains(&stranger));

    auto replacement = Proc(1, 2);
    // The address is taken before the move; the store keeps this very record, so the pointer stays
    // good for the checks below.
    ProgramItem fresh = replacement.get();
    EXPECT_EQ(store.Replace(middle, std::move(replacement)), 1);
    EXPECT_EQ(store.GetAt(1), fresh);
    EXPECT_EQ((*store.GetAt(1))[1], 2);
    EXPECT_EQ(store.Replace(&stranger, Proc(9)), 0);
    EXPECT_EQ(Ids(store), (std::vector<uint8_t>{0, 1, 2}));

    EXPECT_EQ(store.Remove(fresh), 1);
    EXPECT_EQ(Ids(store), (std::vector<uint8_t>{0, 2}));
    store.RemoveAll();
    EXPECT_TRUE(store.IsEmpty());
}

struct DeletionFixture : ::testing::Test {
    CProgramStore store;
    int nQuestions = 0;
    bool bAnswer = true;
    ConfirmCascade Confirm()
    {
        // Reads bAnswer when the question is asked, and counts it. The callback refers to the
        // fixture and must not outlive it.
        return [this](const Record&) {
            ++nQuestions;
            return bAnswer;
        };
    }
    // Rows become addresses before the pass starts, since row numbers shift as records go. A
    // selected condition may already have gone with its procedure when its turn comes.
    std::vector<const Record*> Select(std::initializer_list<size_t> rows)
    {
        std::vector<const Record*> sel;
        for (size_t r : rows) sel.push_back(store.GetAt(r));
        return sel;
    }
};

TEST_F(DeletionFixture, ProcedureFirstThenItsConditionYesAndNo)
{
    for (bool answer : {true, false}) {
        store.RemoveAll();
        nQuestions = 0;
        bAnswer = answer;
        store.Append(Proc(0));
        store.Append(Condition(128, 0, 1, 255));
        store.Append(Proc(1));
        // On yes, procedure 0 takes condition 128 with it and the second selected record is
        // already gone. On no, the procedure stays.
        RunDeletionPass(store, Select({0, 1}), Confirm());
        EXPECT_EQ(nQuestions, 1);
        if (answer) {
            EXPECT_EQ(Ids(store), (std::vector<uint8_t>{1}));
        } else {
            EXPECT_EQ(Ids(store), (std::vector<uint8_t>{0, 1}));  // condition still deleted in its turn
        }
    }
}

TEST_F(DeletionFixture, ConditionFirstThenProcedureAsksNothing)
{
    store.Append(Condition(128, 0, 1, 255));
    store.Append(Proc(0));
    // The condition is gone before the procedure's turn, so nothing refers to the procedure any
    // more and no question is needed.
    EXPECT_EQ(RunDeletionPass(store, Select({0, 1}), Confirm()), 2);
    EXPECT_EQ(nQuestions, 0);
    EXPECT_TRUE(store.IsEmpty());
}

TEST_F(DeletionFixture, TwoConditionsAskOnce)
{
    store.Append(Proc(2));
    store.Append(Condition(128, 2, 3, 255));
    store.Append(Condition(129, 255, 2, 255));
    store.Append(Proc(3));
    bAnswer = false;
    EXPECT_EQ(RunDeletionPass(store, Select({0}), Confirm()), 0);
    EXPECT_EQ(nQuestions, 1);
    EXPECT_EQ(store.GetCount(), 4u);
    bAnswer = true;
    // The count includes the cascade: the one selected procedure and its two conditions make 3.
    EXPECT_EQ(RunDeletionPass(store, Select({0}), Confirm()), 3);
    EXPECT_EQ(Ids(store), (std::vector<uint8_t>{3}));
    EXPECT_EQ(RunDeletionPass(store, {}, Confirm()), 0);
}

}  // namespace
