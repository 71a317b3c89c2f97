/*
 * Checks how the procedures and conditions of a program are sorted into a schedule, and how a call
 * or goto token is then looked up in it. Each test fills a CProgramStore, passes it once to
 * BuildSchedule and keeps the store alive while it reads the result. The first compares the
 * schedule's lists by record ID; the second hands the schedule to ResolveCallTarget and checks the
 * kind of target, the item found and whether the call does nothing.
 */
#include <gtest/gtest.h>

#include "../translate/translate_test_support.h"
#include "program/Schedule.h"

using namespace tavrin_test;

namespace {

// Keeps the list's order, so the comparisons check the order of the items as well as which ones
// are there.
std::vector<int> Ids(const std::vector<ProgramItem>& items)
{
    std::vector<int> ids;
    for (ProgramItem item : items) ids.push_back(GetRecordId(*item));
    return ids;
}

const std::vector<Token> kCondition = {T(TK_REG_U16, 0x10), T(TK_EQ), T(TK_U16, 0)};
const std::vector<Token> kStatement = {T(TK_REG_U16, 0x10), T(TK_EQ), T(TK_U16, 1)};

}  // namespace

TEST(ScheduleTest, EveryItemGoesWhereItsModeAndSourceSay)
{
    CProgramStore store;
    // The IDs go in unsorted so that store order and ID order differ: listBodies must come out as
    // 5, 1, 0, 2, 4.
    AddProcedure(store, 5, EXEC_ALWAYS, {kStatement});
    AddProcedure(store, 1, EXEC_COND_ONCE, {kStatement});
    AddProcedure(store, 0, EXEC_ONCE, {kStatement});
    AddProcedure(store, 2, EXEC_COND_CONTINUOUS, {});
    AddProcedure(store, 4, EXEC_ONCE, {});
    AddCondition(store, 130, SOURCE_GLOBAL, 1, TARGET_NONE, kCondition);
    AddCondition(store, 131, 2, 1, TARGET_NONE, kCondition);
    AddCondition(store, 128, 2, 5, TARGET_NONE, kCondition);
    AddCondition(store, 132, SOURCE_FUNCTION, 1, 2, kCondition);
    AddCondition(store, 133, 5, 1, TARGET_NONE, kCondition);  // source always: left out
    AddCondition(store, 134, 0, 1, TARGET_NONE, kCondition);  // source once: left out
    AddCondition(store, 135, 9, 1, TARGET_NONE, kCondition);  // no such procedure
    AddCondition(store, 129, SOURCE_GLOBAL, 2, TARGET_NONE, kCondition);

    const ProgramSchedule schedule = BuildSchedule(store);
    EXPECT_EQ((std::vector<int>{0, 4}), Ids(schedule.listOnce));
    EXPECT_EQ((std::vector<int>{130, 129}), Ids(schedule.listGlobal));
    EXPECT_EQ((std::vector<int>{5}), Ids(schedule.listAlways));
    EXPECT_EQ((std::vector<int>{5, 1, 0, 2, 4}), Ids(schedule.listBodies));
    // 132 is in none of the lists checked here: the SOURCE_FUNCTION condition is neither placed
    // nor counted as unplaced.
    EXPECT_EQ((std::vector<int>{133, 134, 135}), Ids(schedule.listUnplaced));
    ASSERT_EQ(2u, schedule.listCases.size());
    EXPECT_EQ(1, GetRecordId(*schedule.listCases[0].pProcedure));
    EXPECT_TRUE(schedule.listCases[0].bOnlyOnChange);
    // The case exists for its procedure's mode alone: 1 is the target of several conditions but
    // the source of none, so its list is empty.
    EXPECT_TRUE(schedule.listCases[0].listConditions.empty());
    EXPECT_EQ(2, GetRecordId(*schedule.listCases[1].pProcedure));
    EXPECT_FALSE(schedule.listCases[1].bOnlyOnChange);
    EXPECT_EQ((std::vector<int>{131, 128}), Ids(schedule.listCases[1].listConditions));
}

TEST(ScheduleTest, CallTargetsResolveAsTheTextWritesThem)
{
    CProgramStore store;
    AddProcedure(store, 3, EXEC_ALWAYS, {});
    AddCondition(store, 128, 3, 1, TARGET_NONE, kCondition);
    AddCondition(store, 130, SOURCE_FUNCTION, 1, TARGET_NONE, kCondition);
    AddCondition(store, 130, SOURCE_GLOBAL, 1, TARGET_NONE, kCondition);  // the first one counts
    const ProgramSchedule schedule = BuildSchedule(store);

    const struct {
        int32_t nKind;
        uint32_t nValue;
        CallTargetKind expected;
        int nFoundId;  // -1: nothing found
    } cases[] = {
        {TK_CALL, 3, CALL_TO_PROCEDURE, 3},
        {TK_GOTO, 3, CALL_TO_PROCEDURE, 3},
        {TK_CALL, 0x103, CALL_TO_PROCEDURE, 3},  // only the low byte names the target
        {TK_CALL, 130, CALL_TO_FUNCTION_CONDITION, 130},
        {TK_GOTO, 130, CALL_TO_FUNCTION_CONDITION, 130},
        {TK_CALL, 128, CALL_TO_OTHER_CONDITION, 128},
        {TK_CALL, 9, CALL_TO_MISSING_ITEM, -1},
        {TK_CALL, 127, CALL_TO_MISSING_ITEM, -1},
    };
    for (const auto& c : cases) {
        // Cleared for each row, so an item found by an earlier row cannot pass for this one's.
        ProgramItem target = nullptr;
        EXPECT_EQ(c.expected, ResolveCallTarget(schedule, T(c.nKind, c.nValue), &target))
            << c.nKind << " " << c.nValue;
        EXPECT_EQ(c.nFoundId, target ? GetRecordId(*target) : -1) << c.nKind << " " << c.nValue;
        // 128 is found and still does nothing: a returned item does not mean that the call has an
        // effect.
        EXPECT_EQ(c.expected == CALL_TO_MISSING_ITEM || c.expected == CALL_TO_OTHER_CONDITION,
                  DoesNothing(c.expected));
    }
}
