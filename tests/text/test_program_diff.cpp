// Comparing programs item by item, and the line diff under it.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "files/FileIO.h"
#include "text/ProgramDiff.h"
#include "text/ProgramText.h"
#include "text_test_support.h"

using namespace tavrin_test;

namespace {

using Lines = std::vector<std::string>;

// Applies unified hunks to a; fails the test on a hunk that does not fit.
Lines ApplyHunks(const Lines& a, const Lines& hunks)
{
    Lines out;
    size_t nA = 0;
    for (size_t i = 0; i < hunks.size();) {
        size_t nStart = 0, nCount = 0;
        EXPECT_EQ(2, std::sscanf(hunks[i].c_str(), "@@ -%zu,%zu", &nStart, &nCount)) << hunks[i];
        const size_t nAt = nCount == 0 ? nStart : nStart - 1;
        EXPECT_GE(nAt, nA);
        while (nA < nAt && nA < a.size()) out.push_back(a[nA++]);
        for (++i; i < hunks.size() && hunks[i].rfind("@@ ", 0) != 0; ++i) {
            const std::string body = hunks[i].substr(1);
            if (hunks[i][0] == '+') {
                out.push_back(body);
                continue;
            }
            EXPECT_LT(nA, a.size());
            if (nA < a.size()) {
                EXPECT_EQ(a[nA], body);
            }
            ++nA;
            if (hunks[i][0] == ' ')
                out.push_back(body);
        }
    }
    while (nA < a.size()) out.push_back(a[nA++]);
    return out;
}

std::vector<const Record*> Items(const CProgramStore& store)
{
    std::vector<const Record*> items;
    for (size_t i = 0; i < store.GetCount(); ++i) items.push_back(store.GetAt(i));
    return items;
}

CProgramStore ReadFixture(const std::string& name)
{
    std::string text, reason;
    EXPECT_TRUE(ReadFileBytes(std::string(TAVRIN_SOURCE_DIR) + "/tests/data/text/" + name, text, &reason))
        << reason;
    CProgramStore store;
    TextError error;
    EXPECT_TRUE(ReadProgramText(text, nullptr, store, error)) << error.Format();
    return store;
}

}  // namespace

TEST(DiffLines, Hunks)
{
    struct Case {
        Lines a, b;
        Lines hunks;
    };
    const Case cases[] = {
        {{"x", "y"}, {"x", "y"}, {}},
        {{}, {"a", "b"}, {"@@ -0,0 +1,2 @@", "+a", "+b"}},
        {{"a", "b"}, {}, {"@@ -1,2 +0,0 @@", "-a", "-b"}},
        {{"1", "2", "3"}, {"1", "X", "3"}, {"@@ -1,3 +1,3 @@", " 1", "-2", "+X", " 3"}},
        // Context of 3 on each side; far apart changes get their own hunks.
        {{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"},
         {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"},
         {"@@ -1,3 +1,4 @@", "+0", " 1", " 2", " 3", "@@ -9,4 +10,3 @@", " 9", " 10", " 11", "-12"}},
        // Changes 6 lines apart share one hunk.
        {{"1", "2", "3", "4", "5", "6", "7", "8"},
         {"X", "2", "3", "4", "5", "6", "7", "Y"},
         {"@@ -1,8 +1,8 @@", "-1", "+X", " 2", " 3", " 4", " 5", " 6", " 7", "-8", "+Y"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.hunks, DiffLines(c.a, c.b, 3));
        EXPECT_EQ(c.b, ApplyHunks(c.a, DiffLines(c.a, c.b, 3)));
    }
}

TEST(DiffLines, AnyTwoListsDiffIntoHunksThatApply)
{
    std::mt19937 rng(7);
    for (int n = 0; n < 400; ++n) {
        Lines a, b;
        const int nA = static_cast<int>(rng() % 30), nB = static_cast<int>(rng() % 30);
        for (int i = 0; i < nA; ++i) a.push_back(std::string(1, static_cast<char>('a' + rng() % 4)));
        for (int i = 0; i < nB; ++i) b.push_back(std::string(1, static_cast<char>('a' + rng() % 4)));
        const Lines hunks = DiffLines(a, b, static_cast<int>(rng() % 4));
        EXPECT_EQ(b, ApplyHunks(a, hunks));
        EXPECT_EQ(a == b, hunks.empty());
    }
    // Past the search bound the diff is longer, but still right.
    Lines a, b;
    for (int i = 0; i < 20000; ++i) {
        a.push_back("a" + std::to_string(i));
        b.push_back(i % 3 ? "b" + std::to_string(i) : a.back());
    }
    EXPECT_EQ(b, ApplyHunks(a, DiffLines(a, b, 3)));
}

TEST(DiffPrograms, AddsRemovesAndChanges)
{
    const CProgramStore before = ReadFixture("diff_before.txt");
    const CProgramStore after = ReadFixture("diff_after.txt");
    const ProgramDiff diff = DiffPrograms(Items(before), Items(after), nullptr, "a.prg", "b.prg");
    EXPECT_TRUE(diff.bDiffer);
    EXPECT_EQ("--- a.prg\n"
              "+++ b.prg\n"
              "修改 过程 1\n"
              "@@ -1,3 +1,4 @@\n"
              " 过程 1 条件单次\n"
              "-    REG[S32,0x0100] = 20000l\n"
              "+    REG[S32,0x0100] = 25000l\n"
              "     CALL 130\n"
              "+    REG[U16,0x0011] = 0u\n"
              "删除 过程 2\n"
              "@@ -1,2 +0,0 @@\n"
              "-过程 2 条件常态\n"
              "-    REG[S16,0x0041] = REG[S16,0x0041] + 1\n"
              "新增 过程 5\n"
              "@@ -0,0 +1,2 @@\n"
              "+过程 5 条件单次\n"
              "+    GOTO 128\n"
              "修改 条件 128\n"
              "@@ -1,2 +1,2 @@\n"
              "-条件 128 源 1 TRUE 2 FALSE 无效\n"
              "+条件 128 源 1 TRUE 5 FALSE 无效\n"
              "     REG[S32,0x0100] >= 20000l\n"
              "新增 1 项，删除 1 项，修改 2 项\n",
              diff.strText);

    const ProgramDiff same = DiffPrograms(Items(before), Items(before), nullptr, "a", "b");
    EXPECT_FALSE(same.bDiffer);
    EXPECT_EQ("", same.strText);
}

TEST(DiffPrograms, OrderAndDuplicates)
{
    CProgramStore a, b;
    TextError error;
    ASSERT_TRUE(ReadProgramText("过程 1 常态执行\n过程 2 常态执行\n过程 3 常态执行\n", nullptr, a, error));
    ASSERT_TRUE(ReadProgramText("过程 2 常态执行\n过程 1 常态执行\n过程 3 常态执行\n", nullptr, b, error));
    const ProgramDiff order = DiffPrograms(Items(a), Items(b), nullptr, "a", "b");
    EXPECT_TRUE(order.bDiffer);
    EXPECT_EQ("--- a\n+++ b\n顺序改变\n@@ -1,3 +1,3 @@\n-过程 1\n 过程 2\n+过程 1\n 过程 3\n"
              "新增 0 项，删除 0 项，修改 0 项，顺序改变\n",
              order.strText);

    // Only a damaged file holds an ID twice; the second is matched as such.
    std::vector<const Record*> twice = Items(a);
    CProgramStore extra;
    ASSERT_TRUE(ReadProgramText("过程 1 单次执行\n", nullptr, extra, error));
    twice.push_back(extra.GetAt(0));
    const ProgramDiff dup = DiffPrograms(Items(a), twice, nullptr, "a", "b");
    EXPECT_NE(std::string::npos,
              dup.strText.find("新增 过程 1（第 2 个）\n@@ -0,0 +1,1 @@\n+过程 1 单次执行\n"))
        << dup.strText;
}

// Every section turns its item's text in a into its text in b, and the
// sections name exactly the items whose bytes differ.
TEST(DiffPrograms, RandomChangesShowAsHunksThatApply)
{
    auto split = [](const std::string& text) {
        Lines lines;
        size_t nAt = 0;
        while (nAt < text.size()) {
            const size_t nEnd = text.find('\n', nAt);
            lines.push_back(text.substr(nAt, nEnd - nAt));
            nAt = nEnd + 1;
        }
        return lines;
    };
    auto itemText = [&](const CProgramStore& store, int nId) {
        for (size_t i = 0; i < store.GetCount(); ++i)
            if (GetRecordId(*store.GetAt(i)) == nId)
                return split(WriteItemText(*store.GetAt(i), nullptr));
        return Lines();
    };
    for (uint32_t nSeed = 1; nSeed <= 300; ++nSeed) {
        CRandomProgram random(nSeed);
        const CProgramStore a = random.Program();
        // b: a with some items dropped, some replaced and some added.
        CRandomProgram other(nSeed + 100000);
        const CProgramStore c = other.Program();
        CProgramStore b;
        for (size_t i = 0; i < a.GetCount(); ++i) {
            if (random.Chance(20))
                continue;
            b.Append(std::make_unique<Record>(*a.GetAt(i)));
        }
        for (size_t i = 0; i < c.GetCount(); ++i) {
            const int nId = GetRecordId(*c.GetAt(i));
            bool bTaken = false;
            for (size_t j = 0; j < b.GetCount(); ++j) bTaken = bTaken || GetRecordId(*b.GetAt(j)) == nId;
            if (!bTaken)
                b.Append(std::make_unique<Record>(*c.GetAt(i)));
        }

        const ProgramDiff diff = DiffPrograms(Items(a), Items(b), nullptr, "a", "b");
        const Lines lines = split(diff.strText);
        std::vector<int> named;
        for (size_t i = 2; i < lines.size();) {
            const std::string& head = lines[i];
            // Item sections come first, then the order, then the summary.
            if (head == "顺序改变" || head.find(" 项") != std::string::npos)
                break;
            int nId = -1;
            EXPECT_EQ(1, std::sscanf(head.c_str(), "%*s %*s %d", &nId)) << head;
            Lines hunks;
            for (++i; i < lines.size() && !lines[i].empty() && lines[i] != "顺序改变" &&
                      (lines[i][0] == '@' || lines[i][0] == ' ' || lines[i][0] == '-' || lines[i][0] == '+');
                 ++i)
                hunks.push_back(lines[i]);
            EXPECT_EQ(itemText(b, nId), ApplyHunks(itemText(a, nId), hunks))
                << "seed " << nSeed << " item " << nId;
            named.push_back(nId);
        }
        std::vector<int> expected;
        for (int nId = 0; nId <= 254; ++nId)
            if (itemText(a, nId) != itemText(b, nId))
                expected.push_back(nId);
        EXPECT_EQ(expected, named) << diff.strText;
        EXPECT_TRUE(expected.empty() || diff.bDiffer);
        EXPECT_FALSE(DiffPrograms(Items(b), Items(b), nullptr, "b", "b").bDiffer);
    }
}
