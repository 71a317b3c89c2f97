/*
 * Checks that CTextWriter, which collects text in a block before passing it to a string, gives the
 * same text as plain appending. The string is complete only after Flushed or once the writer is
 * destroyed, so the tests end the writer's scope before they compare.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/TextWriter.h"
#include "model/Token.h"

namespace {

// Pieces of every kind around the writer's 4 KB block: the text must be the
// pieces in order, whatever falls on a block's edge.
TEST(TextWriter, PiecesAcrossBlockEdgesKeepTheirOrder)
{
    // The leads move the block's edge through the pieces: after 4075 letters the 20-character
    // number ends at 4095 and the address straddles the edge, while after 4090 the number itself
    // does.
    for (size_t nLead : {size_t(0), size_t(4075), size_t(4090), size_t(4095), size_t(4096), size_t(9000)}) {
        SCOPED_TRACE(nLead);
        std::string out = "[";
        std::string expected = "[";
        {
            CTextWriter w(out);
            const std::string lead(nLead, 'a');
            w.Put(lead);
            expected += lead;
            // Written as a subtraction because 9223372036854775808 does not fit in a long long
            // literal.
            w.PutInt(-9223372036854775807LL - 1);
            expected += "-9223372036854775808";
            w.PutHexAddress(0xBEEF);
            expected += "0xBEEF";
            w.Put('|');
            expected += '|';
            const std::string big(5000, 'b');
            w.Put(big);
            expected += big;
            w.PutInt(42);
            expected += "42";
        }
        EXPECT_EQ(out, expected);
    }
}

TEST(TextWriter, FlushedGivesTheTextSoFar)
{
    std::string out;
    CTextWriter w(out);
    w.Put("abc");
    EXPECT_EQ(out, "");
    EXPECT_EQ(w.Flushed(), "abc");
    // Flushed hands out the target string itself, so the inserted character stays in front of what
    // is written later.
    w.Flushed().insert(0, ">");
    w.Put('d');
    EXPECT_EQ(w.Flushed(), ">abcd");
}

TEST(TextWriter, IntegerLiteralsAsBothTextsShowThem)
{
    struct Case {
        int32_t nKind;
        uint32_t nValue;
        const char* pszText;  // nullptr: not an integer literal
    };
    // The 32-bit kinds carry an l suffix. 0x12345 keeps 0x2345, which is 9029.
    const Case cases[] = {
        {TK_S16, 0xFFFF, "-1"},
        {TK_S16, 0x12345, "9029"},  // the low 16 bits only
        {TK_U16, 0xFFFF, "65535"},
        {TK_U16, 0x10000, "0"},
        {TK_S32, 0x80000000u, "-2147483648l"},
        {TK_U32, 0xFFFFFFFFu, "4294967295l"},
        {TK_FP32, 0x3F800000u, nullptr},
        {TK_REG_S16, 1, nullptr},
        {TK_ADD, 0, nullptr},
    };
    for (const Case& c : cases) {
        std::string out;
        bool bWritten;
        {
            CTextWriter w(out);
            bWritten = w.PutIntegerLiteral(c.nKind, c.nValue);
        }
        EXPECT_EQ(bWritten, c.pszText != nullptr) << c.nKind;
        EXPECT_EQ(out, c.pszText ? c.pszText : "") << c.nKind;
    }
}

TEST(TextWriter, AddressesAreFourUpperCaseDigitsOfTheLow16Bits)
{
    std::string out;
    AppendHexAddress(out, 0x00AB);
    AppendHexAddress(out, 0x1FFFF);
    AppendInt(out, -7);
    EXPECT_EQ(out, "0x00AB0xFFFF-7");
}

}  // namespace
