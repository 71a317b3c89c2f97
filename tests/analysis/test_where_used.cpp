// The where-used index: registers by address and type, items by ID.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../translate/translate_test_support.h"
#include "analysis/WhereUsed.h"

using namespace tavrin_test;

namespace {

// A use becomes "use place type", such as "读 条件 129 U16", so one vector comparison checks the
// order, the place and the register type together.
std::vector<std::string> Lines(const std::vector<RegisterUse>& uses)
{
    std::vector<std::string> lines;
    for (const RegisterUse& use : uses)
        lines.push_back(std::string(GetUseWord(use)) + " " + GetPlaceText(use.place) + " " +
                        GetScalarTypeName(ScalarTypeOfKind(use.nKind)));
    return lines;
}

std::vector<std::string> Lines(const std::vector<ItemRef>& refs)
{
    std::vector<std::string> lines;
    for (const ItemRef& ref : refs)
        lines.push_back(std::string(GetRefWord(ref.kind)) + " " + GetPlaceText(ref.place));
    return lines;
}

// The index is built once per test from the demo program. The store is declared first, so it
// outlives the index, and rows taken from the index can be compared with pointers into the same
// store.
class WhereUsed : public ::testing::Test {
protected:
    void SetUp() override
    {
        BuildDemoProgram(m_store);
        m_index.Build(m_store);
    }
    CProgramStore m_store;
    CWhereUsedIndex m_index;
};

}  // namespace

TEST_F(WhereUsed, RegistersOfTheExampleProgram)
{
    // Addresses come back ascending and without repeats: 0x10 and 0x41 have two uses but appear
    // once.
    EXPECT_EQ((std::vector<uint16_t>{0x10, 0x20, 0x41, 0x100}), m_index.GetUsedAddresses());
    EXPECT_EQ((std::vector<std::string>{"写 过程 0, 语句 1 U16", "读 条件 129 U16"}),
              Lines(m_index.FindRegister(0x10)));
    // Target and operand of one statement.
    EXPECT_EQ((std::vector<std::string>{"写 过程 2, 语句 1 S16", "读 过程 2, 语句 1 S16"}),
              Lines(m_index.FindRegister(0x41)));
    // The program touches 0x41, one word past 0x40, and a one-word use must not be found from the
    // address below it.
    EXPECT_TRUE(m_index.FindRegister(0x40).empty());
    // The high word of the 32-bit register at 0x0100.
    EXPECT_EQ((std::vector<std::string>{"写 过程 1, 语句 1 S32", "读 条件 128 S32"}),
              Lines(m_index.FindRegister(0x101)));
    // With false as second argument a use counts only at its own start address, so the S32 that
    // begins at 0x0100 is no longer found from 0x0101.
    EXPECT_TRUE(m_index.FindRegister(0x101, false).empty());
    // A 16-bit register does not reach the next address.
    EXPECT_TRUE(m_index.FindRegister(0x11).empty());
}

TEST_F(WhereUsed, ItemsOfTheExampleProgram)
{
    // Condition 128 goes from 1 to 2, while 129 and 130 lead to 1, so item 1 is found once as a
    // source and twice as a target.
    EXPECT_EQ((std::vector<std::string>{"来源 条件 128", "真目标 条件 129", "真目标 条件 130"}),
              Lines(m_index.FindItem(1)));
    EXPECT_EQ((std::vector<std::string>{"真目标 条件 128"}), Lines(m_index.FindItem(2)));
    EXPECT_EQ((std::vector<std::string>{"调用 过程 3, 语句 1"}), Lines(m_index.FindItem(130)));
    // Procedure 0 exists, but no call or condition names it. Having an item is not the same as
    // having a reference to it.
    EXPECT_TRUE(m_index.FindItem(0).empty());
    // 全局, 函数 and 无效 are no references.
    EXPECT_TRUE(m_index.FindItem(SOURCE_FUNCTION).empty());
    EXPECT_TRUE(m_index.FindItem(SOURCE_GLOBAL).empty());
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 130}), m_index.GetReferencedIds());
}

TEST(WhereUsedIndex, TypesAndJumpsOfOneRegisterAndItem)
{
    CProgramStore store;
    // The S32 at 0x2F covers 0x2F and 0x30, so it is found at 0x30 and comes first because of its
    // lower start address. The uses that start at 0x30 follow in program order, the target before
    // the operand.
    AddProcedure(store, 0, EXEC_ALWAYS,
                 {{T(TK_REG_FP32, 0x30), T(TK_EQ), T(TK_REG_U16, 0x30), T(TK_ADD), T(TK_REG_S32, 0x2F)},
                  {T(TK_GOTO, 5)},
                  {T(TK_CALL, 5)}});
    // Source and true target are both 5, and the one condition must give two references.
    AddCondition(store, 128, 5, 5, TARGET_NONE, {T(TK_REG_S16, 0x30), T(TK_GT), T(TK_S16, 1)});
    CWhereUsedIndex index;
    index.Build(store);
    EXPECT_EQ((std::vector<std::string>{"读 过程 0, 语句 1 S32", "写 过程 0, 语句 1 FP32",
                                        "读 过程 0, 语句 1 U16", "读 条件 128 S16"}),
              Lines(index.FindRegister(0x30)));
    EXPECT_EQ((std::vector<std::string>{"转跳 过程 0, 语句 2", "调用 过程 0, 语句 3", "来源 条件 128",
                                        "真目标 条件 128"}),
              Lines(index.FindItem(5)));
    // Rebuilding replaces what the index held.
    store.RemoveAll();
    index.Build(store);
    EXPECT_TRUE(index.GetRegisterUses().empty());
    EXPECT_TRUE(index.FindItem(5).empty());
}

TEST_F(WhereUsed, RowsTitlesAndTheRegistersOfOneItem)
{
    CRegisterTable table;
    FillDemoRegisters(table);
    // 0x41 has no name of its own and is shown as an offset from SPD at 0x40. Without a name
    // nearby, or without a table, the bare address remains.
    EXPECT_EQ("寄存器 0x0041 SPD+1（速度）", GetRegisterTitle(0x41, &table));
    EXPECT_EQ("寄存器 0x0020", GetRegisterTitle(0x20, &table));
    EXPECT_EQ("寄存器 0x0010", GetRegisterTitle(0x10, nullptr));

    // The lookup is for the second word, yet the detail names the start address 0x0100. The row's
    // item is the store's own pointer for procedure 1.
    const std::vector<XrefRow> rows = GetRegisterRows(m_index, 0x101);
    ASSERT_EQ(2u, rows.size());
    EXPECT_EQ("写", rows[0].strUse);
    EXPECT_EQ("过程 1, 语句 1", rows[0].strPlace);
    EXPECT_EQ("S32，0x0100 的第二个字", rows[0].strDetail);
    EXPECT_EQ(m_store.GetAt(1), rows[0].item);
    const std::vector<XrefRow> items = GetItemRows(m_index, 130);
    ASSERT_EQ(1u, items.size());
    EXPECT_EQ("调用", items[0].strUse);
    EXPECT_EQ("", items[0].strDetail);

    // Procedure 2 reads and writes 0x0041; condition 128 reads 0x0100.
    EXPECT_EQ((std::vector<uint16_t>{0x41}), GetItemRegisters(*m_store.GetAt(2)));
    // GetAt takes a position, not an ID: procedures 0 to 3 come first, so position 4 is condition
    // 128.
    EXPECT_EQ((std::vector<uint16_t>{0x100}), GetItemRegisters(*m_store.GetAt(4)));
    EXPECT_TRUE(GetItemRegisters(*m_store.GetAt(3)).empty());  // CALL 130
}
