// The register vocabulary every layer above shares: a register named by the
// user, the one number reader, the word order of 32-bit values.
#include <gtest/gtest.h>

#include <climits>

#include "model/NumberText.h"
#include "registers/RegisterBank.h"
#include "registers/RegisterRef.h"
#include "registers/RegisterValue.h"
#include "registers/WordOrder.h"
#include "registers/WritePlan.h"

namespace {

// Checks how registers are named, ordered and stored. Text becomes a RegisterView, a type with an
// address, either directly or through the small table built here; formatting goes the other way.
// Word order then decides how a 32-bit value is split over two 16-bit registers, which
// CRegisterBank uses when it stores bits. CWritePlan hands out typed writes pass by pass. Most
// tests run a table of cases, and the parsers are checked for refusals as well as results.
CRegisterTable MakeTable()
{
    CRegisterTable table;
    table.Append({0x0010, 1, "SPEED", "motor speed"});
    table.Append({0x0020, 4, "POS", "位置"});
    // Claims 32 words though only 16 remain from 0xFFF0 to 0xFFFF, so an offset can lie inside the
    // entry and still be past the last address.
    table.Append({0xFFF0, 32, "TAIL", "t"});
    return table;
}

TEST(RegisterWordsTest, ReadsWholeNumbersOnly)
{
    struct Case {
        const char* pszText;
        long long nMin, nMax;
        bool bOk;
        long long nValue;
    };
    // Both limits are inclusive and apply to decimal and hex alike: 0x1F6 is 502. Twenty nines do
    // not fit in a long long and are refused rather than wrapped or clamped, while LLONG_MAX
    // itself is still read.
    const Case cases[] = {
        {"0", 0, 10, true, 0},
        {"502", 0, 65535, true, 502},
        {"0x1F6", 0, 65535, true, 502},
        {"0X1f6", 0, 65535, true, 502},
        {"65536", 0, 65535, false, 0},
        {"0", 1, 247, false, 0},
        {"248", 1, 247, false, 0},
        {"", 0, 10, false, 0},
        {"0x", 0, 10, false, 0},
        {"-1", -5, 10, false, 0},  // no signs, whatever the range
        {"0x-1", -5, 10, false, 0},
        {"+1", 0, 10, false, 0},
        {" 1", 0, 10, false, 0},
        {"1 ", 0, 10, false, 0},
        {"1e3", 0, 10000, false, 0},
        {"99999999999999999999", 0, LLONG_MAX, false, 0},
        {"9223372036854775807", 0, LLONG_MAX, true, LLONG_MAX},
    };
    for (const Case& c : cases) {
        // No case expects -7, so finding it afterwards proves that a refused text wrote nothing.
        long long value = -7;
        EXPECT_EQ(c.bOk, ReadWholeNumber(c.pszText, c.nMin, c.nMax, &value)) << c.pszText;
        EXPECT_EQ(c.bOk ? c.nValue : -7, value) << c.pszText << ": a refused text leaves the value";
    }
}

TEST(RegisterWordsTest, NamesRegistersByAddressOrTable)
{
    struct Case {
        const char* pszText;
        bool bOk;
        ScalarType type;
        uint16_t wAddress;
        const char* pszError;  // a piece of the message
    };
    // An offset is added to the entry's start: POS+3 is 0x0020 + 3 = 0x0023. When the type is
    // given, the entry's length does not limit it: FP32:SPEED takes two words from a one-word
    // entry. TAIL+15 reaches 0xFFFF and TAIL+16 is refused. The huge offset is refused as an
    // offset, before it could overflow the address sum.
    const Case cases[] = {
        {"S16:0x0100", true, SCALAR_S16, 0x0100, ""},
        {"U32:256", true, SCALAR_U32, 256, ""},
        {"FP32:SPEED", true, SCALAR_FP32, 0x0010, ""},
        {"S32:POS+3", true, SCALAR_S32, 0x0023, ""},
        {"U16:TAIL+15", true, SCALAR_U16, 0xFFFF, ""},
        {"U16:TAIL+16", false, SCALAR_S16, 0, "超出 0xFFFF"},
        {"U16:TAIL+9223372036854775807", false, SCALAR_S16, 0, "偏移无效"},
        {"U16:0x10000", false, SCALAR_S16, 0, "地址无效"},
        {"U16:POS+x", false, SCALAR_S16, 0, "偏移无效"},
        {"U16:NOPE", false, SCALAR_S16, 0, "没有名为 'NOPE'"},
        {"U16:", false, SCALAR_S16, 0, "没有名为"},
        {"X16:1", false, SCALAR_S16, 0, "应写作 类型:地址"},
        {"0x100", false, SCALAR_S16, 0, "应写作 类型:地址"},
    };
    const CRegisterTable table = MakeTable();
    for (const Case& c : cases) {
        RegisterView view;
        std::string error;
        ASSERT_EQ(c.bOk, ParseRegisterRef(c.pszText, table, &view, &error)) << c.pszText << ": " << error;
        if (c.bOk) {
            EXPECT_EQ(c.type, view.type) << c.pszText;
            EXPECT_EQ(c.wAddress, view.wAddress) << c.pszText;
            // What the formatter writes has to be readable by the parser and give the same type
            // and address.
            RegisterView again;
            EXPECT_TRUE(ParseRegisterRef(FormatRegisterView(view), table, &again, &error));
            EXPECT_EQ(view, again) << FormatRegisterView(view);
        } else {
            EXPECT_NE(std::string::npos, error.find(c.pszError)) << c.pszText << ": " << error;
        }
    }
}

TEST(RegisterWordsTest, NamesAnAddressFromTheTable)
{
    const CRegisterTable table = MakeTable();
    std::string comment = "stale";
    // 0x0022 is two words into POS, which starts at 0x0020. The comment belongs to the whole
    // entry, so it comes back for an offset too.
    EXPECT_EQ("POS+2", NameRegister(table, 0x0022, &comment));
    EXPECT_EQ("位置", comment);
    EXPECT_EQ("SPEED", NameRegister(table, 0x0010, nullptr));
    // SPEED is one word long, so 0x0011 belongs to no entry. The comment is emptied, not left over
    // from the call before.
    EXPECT_EQ("", NameRegister(table, 0x0011, &comment));
    EXPECT_EQ("", comment);
}

TEST(RegisterWordsTest, WordOrderJoinsAndSplitsTheSameWay)
{
    // Starts as the opposite of what is parsed, so the check fails if the parser does not set it.
    WordOrder order = WORD_LOW_FIRST;
    ASSERT_TRUE(ParseWordOrder("high-first", &order));
    EXPECT_EQ(WORD_HIGH_FIRST, order);
    // Names are case-sensitive.
    EXPECT_FALSE(ParseWordOrder("High-First", &order));
    EXPECT_FALSE(ParseWordOrder("", &order));
    EXPECT_EQ(WORD_HIGH_FIRST, order) << "a refused text leaves the order";
    for (const WordOrder o : {WORD_LOW_FIRST, WORD_HIGH_FIRST}) {
        WordOrder back = o == WORD_LOW_FIRST ? WORD_HIGH_FIRST : WORD_LOW_FIRST;
        ASSERT_TRUE(ParseWordOrder(GetWordOrderName(o), &back));
        EXPECT_EQ(o, back);
        uint16_t words[2] = {};
        // High-first puts 0x1234 in the first word and 0x5678 in the second; low-first swaps them.
        // Joining with the same order has to restore 0x12345678.
        SplitWords(o, 0x12345678u, words);
        EXPECT_EQ(o == WORD_HIGH_FIRST ? 0x1234 : 0x5678, words[0]);
        EXPECT_EQ(o == WORD_HIGH_FIRST ? 0x5678 : 0x1234, words[1]);
        EXPECT_EQ(0x12345678u, JoinWords(o, words[0], words[1]));
    }
}

TEST(RegisterWordsTest, ValueTextReadsBackToTheSameBits)
{
    struct Case {
        ScalarType type;
        const char* pszText;
        const char* pszShown;
    };
    // A minus sign may stand before hex: -0x80000000 is the lowest S32, -2147483648. Results are
    // compared as text, which also works for NaN, a value that never equals itself.
    const Case cases[] = {
        {SCALAR_S16, "-1", "-1"},
        {SCALAR_U16, "0xFFFF", "65535"},
        {SCALAR_S32, "-0x80000000", "-2147483648"},
        {SCALAR_U32, "4294967295", "4294967295"},
        {SCALAR_FP32, "1.5", "1.5"},
        {SCALAR_FP32, "-inf", "-inf"},
        {SCALAR_FP32, "nan", "nan"},
    };
    for (const Case& c : cases) {
        uint32_t bits = 0;
        ASSERT_TRUE(ParseRegisterValue(c.type, c.pszText, &bits)) << c.pszText;
        EXPECT_EQ(c.pszShown, FormatRegisterBits(c.type, bits)) << c.pszText;
    }
}

}  // namespace

namespace {

TEST(WritePlanTest, MakesEachWriteAtItsPassInTheOrderGiven)
{
    // Given out of order: a pass's writes keep their order, passes rise.
    CWritePlan plan({{{SCALAR_S16, 1}, 10, 3},
                     {{SCALAR_S16, 2}, 20, 0},
                     {{SCALAR_S16, 3}, 30, -1},
                     {{SCALAR_S16, 4}, 40, 3},
                     {{SCALAR_S16, 5}, 50, 5}});
    // TakeDue hands out one write per call and null when none is left for that pass, so the loop
    // collects all that are due, in order.
    auto take = [&plan](long long nPass) {
        std::string made;
        while (const PlannedWrite* pWrite = plan.TakeDue(nPass)) made += std::to_string(pWrite->nBits) + " ";
        return made;
    };
    // The second round proves that Rewind makes every write available again, including the one
    // passed over.
    for (int nRun = 0; nRun < 2; ++nRun) {
        EXPECT_EQ("20 ", take(0)) << "a negative pass is never due";
        EXPECT_EQ("", take(1));
        EXPECT_EQ("10 40 ", take(3));
        EXPECT_EQ("", take(3)) << "taken once";
        // The write of 50 was due at pass 5, which was never asked for; pass 6 does not catch up
        // on it.
        EXPECT_EQ("", take(6)) << "a pass asked for late passes its writes over";
        plan.Rewind();
    }
    // The plan is kept sorted by pass, so the write for pass -1, given third, stands first. It
    // stays listed though it is never taken.
    EXPECT_EQ(-1, plan.GetWrites().front().nAfterPass);
}

}  // namespace

namespace {

TEST(RegisterBankTest, ValuesLandInTheirWordsInEitherOrderAndWrapAtTheTop)
{
    struct Case {
        RegisterView view;
        WordOrder order;
        uint32_t nBits;
        uint16_t wAt, wFirst, wSecond;  // the words at the address and the one after
    };
    const Case cases[] = {
        {{SCALAR_U16, 0x10},
         WORD_HIGH_FIRST,
         0xABCD1234u,
         0x10,
         0x1234,
         0},  // 16 bits only, the next untouched
        {{SCALAR_S32, 0x10}, WORD_LOW_FIRST, 0x12345678u, 0x10, 0x5678, 0x1234},
        {{SCALAR_FP32, 0x10}, WORD_HIGH_FIRST, 0x3FC00000u, 0x10, 0x3FC0, 0x0000},
        {{SCALAR_U32, 0xFFFF}, WORD_LOW_FIRST, 0x00070009u, 0xFFFF, 0x0009, 0x0007},  // the word after is 0
    };
    for (const Case& c : cases) {
        // A fresh bank for each case, so a word the write did not touch reads 0.
        CRegisterBank bank;
        bank.WriteBits(c.view, c.order, c.nBits);
        EXPECT_EQ(c.wFirst, bank.ReadWord(c.wAt)) << FormatRegisterView(c.view);
        // The cast wraps the address: after 0xFFFF comes 0x0000, where the last case keeps its
        // high word 0x0007.
        EXPECT_EQ(c.wSecond, bank.ReadWord(static_cast<uint16_t>(c.wAt + 1))) << FormatRegisterView(c.view);
        // A one-word type keeps just the low 16 bits: 0xABCD1234 reads back as 0x1234.
        const uint32_t nBack = GetRegisterWords(c.view.type) == 1 ? c.nBits & 0xFFFFu : c.nBits;
        EXPECT_EQ(nBack, bank.ReadBits(c.view, c.order)) << FormatRegisterView(c.view);
    }
    CRegisterBank bank;
    const uint16_t words[3] = {1, 2, 3};
    // A block wraps as well: 1 goes to 0xFFFE, 2 to 0xFFFF and 3 to 0x0000.
    bank.Write(0xFFFE, 3, words);
    uint16_t back[3] = {};
    bank.Read(0xFFFE, 3, back);
    EXPECT_EQ(3, back[2]);
    EXPECT_EQ(3, bank.ReadWord(0));
}

}  // namespace
