// FindByAddress answers the first entry in table order that holds the
// address, whatever the size of the table (larger tables answer from an
// index built on the first lookup after a change).

#include "files/RegisterFile.h"
#include "model/RegisterTable.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

namespace {

// The lookup as the table defines it: a walk in table order.
const RegisterEntry* FirstHolding(const CRegisterTable& table, uint32_t address)
{
    const uint32_t a = address & 0xFFFF;
    for (const RegisterEntry& entry : table.GetEntries()) {
        if (entry.wBase <= a && a < static_cast<uint32_t>(entry.wBase) + entry.wCount)
            return &entry;
    }
    return nullptr;
}

RegisterEntry Entry(uint32_t base, uint32_t count, const std::string& name)
{
    RegisterEntry entry;
    entry.wBase = static_cast<uint16_t>(base);
    entry.wCount = static_cast<uint16_t>(count);
    entry.strName = name;
    entry.strComment = "c" + name;
    return entry;
}

std::string Hex(int n)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%X", static_cast<unsigned>(n));
    return buf;
}

// Every address, and some with bits above the low 16.
void ExpectSameAsWalk(const CRegisterTable& table, const char* what)
{
    for (uint32_t a = 0; a <= 0xFFFF; ++a) {
        ASSERT_EQ(table.FindByAddress(a), FirstHolding(table, a)) << what << " at " << a;
    }
    for (uint32_t a : {0x10000u, 0x1FFFFu, 0xFFFF0010u, 0x12345u}) {
        ASSERT_EQ(table.FindByAddress(a), FirstHolding(table, a)) << what << " at " << a;
    }
}

CRegisterTable RandomTable(std::mt19937& rng, int nEntries)
{
    CRegisterTable table;
    std::uniform_int_distribution<uint32_t> base(0, 0xFFFF);
    std::uniform_int_distribution<int> kind(0, 9);
    for (int i = 0; i < nEntries; ++i) {
        uint32_t count = 1;
        switch (kind(rng)) {
        case 0: count = 0; break;       // holds nothing
        case 1: count = 0xFFFF; break;  // most of the space
        case 2: count = std::uniform_int_distribution<uint32_t>(1, 4000)(rng); break;
        default: count = std::uniform_int_distribution<uint32_t>(1, 16)(rng); break;
        }
        table.Append(Entry(base(rng), count, "E" + std::to_string(i)));
    }
    return table;
}

TEST(RegisterLookup, OverlappingRunsGiveTheFirstInTableOrder)
{
    CRegisterTable table;
    // Enough entries that the index answers.
    for (int i = 0; i < 40; ++i)
        table.Append(Entry(0x1000 + static_cast<uint32_t>(i) * 16, 16, "R" + std::to_string(i)));
    table.Append(Entry(0x10, 4, "A"));
    table.Append(Entry(0x12, 1, "B"));   // inside A: never found
    table.Append(Entry(0x08, 16, "C"));  // around A: found only where A is not
    table.Append(Entry(0xFFF0, 32, "TAIL"));
    table.Append(Entry(0x30, 0, "EMPTY"));

    EXPECT_EQ(table.FindByAddress(0x12)->strName, "A");
    EXPECT_EQ(table.FindByAddress(0x10)->strName, "A");
    EXPECT_EQ(table.FindByAddress(0x13)->strName, "A");
    EXPECT_EQ(table.FindByAddress(0x14)->strName, "C");
    EXPECT_EQ(table.FindByAddress(0x0F)->strName, "C");
    EXPECT_EQ(table.FindByAddress(0x08)->strName, "C");
    EXPECT_EQ(table.FindByAddress(0x18), nullptr);
    EXPECT_EQ(table.FindByAddress(0xFFFF)->strName, "TAIL");
    // A run past 0xFFFF does not wrap round to the low addresses.
    EXPECT_EQ(table.FindByAddress(0x0005), nullptr);
    EXPECT_EQ(table.FindByAddress(0x30), nullptr);
    EXPECT_EQ(table.FindByAddress(0x10012)->strName, "A");
    EXPECT_EQ(table.FindByAddress(0x1015)->strName, "R1");
    ExpectSameAsWalk(table, "fixed");
}

TEST(RegisterLookup, RandomTablesOfEverySizeAgreeWithTheWalk)
{
    std::mt19937 rng(20240611);
    for (int nEntries : {1, 2, 8, 15, 16, 17, 31, 64, 300, 1000}) {
        const CRegisterTable table = RandomTable(rng, nEntries);
        ExpectSameAsWalk(table, ("random " + std::to_string(nEntries)).c_str());
    }
}

TEST(RegisterLookup, ChangesAfterALookupAreSeen)
{
    std::mt19937 rng(7);
    CRegisterTable table = RandomTable(rng, 50);
    ExpectSameAsWalk(table, "before");

    // An entry appended after lookups answers where no earlier one does.
    uint32_t free = 0;
    while (FirstHolding(table, free)) ++free;
    ASSERT_LE(free, 0xFFFFu);
    EXPECT_EQ(table.FindByAddress(free), nullptr);
    table.Append(Entry(free, 1, "NEW"));
    ASSERT_NE(table.FindByAddress(free), nullptr);
    EXPECT_EQ(table.FindByAddress(free)->strName, "NEW");
    ExpectSameAsWalk(table, "appended");

    table.Clear();
    EXPECT_EQ(table.FindByAddress(free), nullptr);
    for (uint32_t a = 0; a <= 0xFFFF; a += 97) EXPECT_EQ(table.FindByAddress(a), nullptr);

    // Refilled, from big to small and back.
    table = RandomTable(rng, 5);
    ExpectSameAsWalk(table, "small");
    for (int i = 0; i < 40; ++i)
        table.Append(Entry(static_cast<uint32_t>(i) * 1000, 500, "F" + std::to_string(i)));
    ExpectSameAsWalk(table, "grown");
}

TEST(RegisterLookup, ACopyAnswersWithItsOwnEntries)
{
    std::mt19937 rng(11);
    CRegisterTable original = RandomTable(rng, 100);
    original.FindByAddress(0);  // the index exists before the copy
    const CRegisterTable copy = original;
    original.Clear();
    ExpectSameAsWalk(copy, "copy");
    for (uint32_t a = 0; a <= 0xFFFF; a += 13) {
        const RegisterEntry* pEntry = copy.FindByAddress(a);
        if (pEntry) {
            EXPECT_GE(pEntry, copy.GetEntries().data());
            EXPECT_LT(pEntry, copy.GetEntries().data() + copy.GetEntries().size());
        }
    }
}

TEST(RegisterLookup, LoadedFileReplacesTheIndex)
{
    std::string file = "[REGLIST]\r\n";
    for (int i = 0; i < 40; ++i)
        file += std::to_string(i) + "=" + Hex(i * 16) + ",4,N" + std::to_string(i) + ",c\r\n";
    CRegisterTable table;
    ASSERT_EQ(ReadRegisterBytes(file, table).nValues, 40);
    ASSERT_NE(table.FindByAddress(0x10), nullptr);
    EXPECT_EQ(table.FindByAddress(0x10)->strName, "N1");

    std::string other = "[REGLIST]\r\n";
    for (int i = 0; i < 20; ++i)
        other += std::to_string(i) + "=" + Hex(0x100 + i) + ",1,M" + std::to_string(i) + ",c\r\n";
    ASSERT_EQ(ReadRegisterBytes(other, table).nValues, 20);
    EXPECT_EQ(table.FindByAddress(0x10), nullptr);
    ASSERT_NE(table.FindByAddress(0x105), nullptr);
    EXPECT_EQ(table.FindByAddress(0x105)->strName, "M5");
    ExpectSameAsWalk(table, "loaded");
}

}  // namespace
