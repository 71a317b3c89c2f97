#include "model/ValueEntry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

struct AddressCase {
    std::string strText;
    uint16_t wAddress;
    const char* pszShown;
};

TEST(ValueEntryAddress, ReadsLikeHexScanAndShowsFourDigits)
{
    const AddressCase cases[] = {
        {"1a", 0x001A, "001A"},
        {"", 0x0000, "0000"},
        {"xyz", 0x0000, "0000"},
        {"0x1F", 0x001F, "001F"},
        {"-1", 0xFFFF, "FFFF"},
        {"0XaBcD", 0xABCD, "ABCD"},
        {" \t ffff", 0xFFFF, "FFFF"},
        {"+0x10", 0x0010, "0010"},
        {"-0x1", 0xFFFF, "FFFF"},
        {"12345", 0x2345, "2345"},            // low 16 bits
        {"123456789ABCDEF", 0xCDEF, "CDEF"},  // overlong wraps
        {"7g1", 0x0007, "0007"},              // stops at the first non-digit
        {"00x1", 0x0000, "0000"},             // the prefix only counts at the start
        {"0x", 0x0000, "0000"},
        {"- 1", 0x0000, "0000"},
        {"--1", 0x0000, "0000"},
        {"g1", 0x0000, "0000"},
    };
    for (const AddressCase& c : cases) {
        SCOPED_TRACE("text '" + c.strText + "'");
        const uint16_t w = ReadRegisterAddress(c.strText);
        EXPECT_EQ(w, c.wAddress);
        EXPECT_EQ(FormatRegisterAddress(w), c.pszShown);
    }
}

struct ValueCase {
    std::string strText;
    int nType;
    uint32_t nValue;
    std::string strShown;
};

const ValueCase kValueCases[] = {
    // Examples of the value box
    {"70000", SCALAR_S16, 4464, "4464"},
    {"-1", SCALAR_U16, 65535, "65535"},
    {"2.9", SCALAR_S32, 2, "2"},
    {"1.5", SCALAR_FP32, 0x3FC00000u, "1.500000"},
    {"1F", SCALAR_S32, 1, "1"},  // no "f": decimal, stops at 'F'
    {"1F", SCALAR_U32, 1, "1"},
    {"1f", SCALAR_S32, 1, "1"},  // "f": real 1.0
    {"1f", SCALAR_FP32, 0x3F800000u, "1.000000"},
    {"ff", SCALAR_S32, 0, "0"},  // "f": real, nothing readable
    {"0xff", SCALAR_S16, 255, "255"},
    {"10x5", SCALAR_U32, 16, "16"},
    {"-2.7", SCALAR_S16, 0xFFFFFFFEu, "-2"},
    {"-2.7", SCALAR_S32, 0xFFFFFFFEu, "-2"},
    {"-1", SCALAR_S16, 0xFFFFFFFFu, "-1"},
    {"-1", SCALAR_S32, 0xFFFFFFFFu, "-1"},
    {"-1", SCALAR_U32, 4294967295u, "4294967295"},
    {"3", SCALAR_FP32, 0x40400000u, "3.000000"},
    {"-3", SCALAR_FP32, 0xC0400000u, "-3.000000"},
    {"4294967295", SCALAR_U32, 4294967295u, "4294967295"},
    {"4294967295", SCALAR_S32, 0xFFFFFFFFu, "-1"},
    {"0x80000000", SCALAR_S32, 0x80000000u, "-2147483648"},

    // Empty and unreadable texts
    {"", SCALAR_S16, 0, "0"},
    {"", SCALAR_FP32, 0, "0.000000"},
    {"abc", SCALAR_U32, 0, "0"},
    {"-", SCALAR_S32, 0, "0"},
    {".", SCALAR_FP32, 0, "0.000000"},
    {"--1", SCALAR_FP32, 0, "0.000000"},
    {"+-1", SCALAR_FP32, 0, "0.000000"},
    {"- 1.5", SCALAR_S32, 0, "0"},
    {"0x", SCALAR_S32, 0, "0"},

    // Signs, white space, classification order
    {" +2.5", SCALAR_S16, 2, "2"},
    {"\t-7", SCALAR_S32, 0xFFFFFFF9u, "-7"},
    {".5", SCALAR_FP32, 0x3F000000u, "0.500000"},
    {"1F", SCALAR_FP32, 0x3F800000u, "1.000000"},     // FP32 reads every text as real
    {"0x10", SCALAR_FP32, 0x41800000u, "16.000000"},  // "0x" wins over FP32
    {"0x1.8", SCALAR_FP32, 0x3F800000u, "1.000000"},  // and over "."
    {"-0x1", SCALAR_U32, 4294967295u, "4294967295"},
    {"1e10", SCALAR_S32, 1, "1"},  // no "." or "f": decimal
    {"1e10", SCALAR_FP32, 0x501502F9u, "10000000000.000000"},

    // Integer widths
    {"32768", SCALAR_S16, 0xFFFF8000u, "-32768"},
    {"32767", SCALAR_S16, 32767, "32767"},
    {"65536", SCALAR_U16, 0, "0"},
    {"-32769", SCALAR_S16, 32767, "32767"},
    {"0xFFFF8000", SCALAR_U16, 0x8000, "32768"},
    {"2147483648", SCALAR_S32, 0x80000000u, "-2147483648"},

    // Overlong integers keep their low 32 bits
    {"4294967296", SCALAR_U32, 0, "0"},
    {"-4294967295", SCALAR_U32, 1, "1"},
    {"99999999999999999999", SCALAR_U32, 1661992959u, "1661992959"},
    {"0xFFFFFFFFF", SCALAR_U32, 0xFFFFFFFFu, "4294967295"},
    {"123456789ABCDEF0x", SCALAR_U32, 0x9ABCDEF0u, "2596069104"},

    // Reals truncate to 64 bits, then keep the low bits
    {"1.0e10", SCALAR_S32, 1410065408u, "1410065408"},
    {"1.0e10", SCALAR_U16, 58368, "58368"},
    {"-9.2e18", SCALAR_U32, 1650982912u, "1650982912"},
    {"1.0e19", SCALAR_S32, 0, "0"},                 // outside signed 64 bits
    {"9223372036854775807.0", SCALAR_U32, 0, "0"},  // is 2^63 as a double
    {"-1.0e19", SCALAR_S32, 0, "0"},
    {"1.0e400", SCALAR_S32, 0, "0"},

    // Float rounding and the "%f" text of the double
    {"0.1", SCALAR_FP32, 0x3DCCCCCDu, "0.100000"},
    {"16777217", SCALAR_FP32, 0x4B800000u, "16777217.000000"},  // the text keeps x
    {"-0", SCALAR_FP32, 0x80000000u, "-0.000000"},
    {"1e-7", SCALAR_FP32, 0x33D6BF95u, "1e-07"},  // "0.000000" would read back as 0
    {"3.5e38", SCALAR_FP32, 0x7F800000u, "350000000000000001565567347835409530880.000000"},
    // FLT_MAX + half an ulp ties to infinity; the double just below stays FLT_MAX
    {"340282356779733661637539395458142568448.0", SCALAR_FP32, 0x7F800000u,
     "340282356779733661637539395458142568448.000000"},
    {"340282356779733623858607532500980858880.0", SCALAR_FP32, 0x7F7FFFFFu,
     "340282356779733623858607532500980858880.000000"},
    {"-340282356779733623858607532500980858880.0", SCALAR_FP32, 0xFF7FFFFFu,
     "-340282356779733623858607532500980858880.000000"},

    // Beyond the double range
    {"1e400", SCALAR_FP32, 0x7F800000u, "inf"},
    {"-1e400", SCALAR_FP32, 0xFF800000u, "-inf"},
    {"1e-400", SCALAR_FP32, 0, "0.000000"},
    {"-1e-400", SCALAR_FP32, 0x80000000u, "-0.000000"},
    {"1e99999999999999999999", SCALAR_FP32, 0x7F800000u, "inf"},
    {"1e-99999999999999999999", SCALAR_FP32, 0, "0.000000"},

    // Infinity and NaN words, as "%lf" takes them
    {"inf", SCALAR_S32, 0, "0"},
    {"inf", SCALAR_FP32, 0x7F800000u, "inf"},
    {"-Infinity", SCALAR_FP32, 0xFF800000u, "-inf"},
    {"nan", SCALAR_FP32, 0x7FC00000u, "nan"},
    {"-nan", SCALAR_FP32, 0x7FC00000u, "nan"},
    {"nan", SCALAR_S32, 0, "0"},   // no "." or "f": decimal, unreadable
    {"nan.", SCALAR_U32, 0, "0"},  // real NaN: no integer value

    // Types outside the list
    {"5", 5, 0, "0"},
    {"5", -1, 0, "0"},
};

TEST(ValueEntryConvert, ReadsClassifiesAndConverts)
{
    for (const ValueCase& c : kValueCases) {
        SCOPED_TRACE("text '" + c.strText + "' type " + std::to_string(c.nType));
        const ConvertedValue r = ConvertValueText(c.strText, c.nType);
        EXPECT_EQ(r.nValue, c.nValue);
        EXPECT_EQ(r.strText, c.strShown);
    }
}

// The box shows the number as it will be inserted: normalising the shown text
// again must change nothing (for FP32 the text, as it keeps six decimals only).
TEST(ValueEntryConvert, ShownTextIsStable)
{
    for (const ValueCase& c : kValueCases) {
        if (c.nType < SCALAR_S16 || c.nType > SCALAR_FP32)
            continue;
        SCOPED_TRACE("text '" + c.strText + "' type " + std::to_string(c.nType));
        const ConvertedValue r = ConvertValueText(c.strText, c.nType);
        const ConvertedValue again = ConvertValueText(r.strText, c.nType);
        EXPECT_EQ(again.strText, r.strText);
        if (c.nType != SCALAR_FP32) {
            EXPECT_EQ(again.nValue, r.nValue);
        }
    }
}

TEST(ValueEntryConvert, VeryLongTexts)
{
    const std::string strNines(1000, '9');
    EXPECT_EQ(ConvertValueText(strNines, SCALAR_U32).nValue, 4294967295u);
    EXPECT_EQ(ConvertValueText(strNines, SCALAR_S32).strText, "-1");

    std::string strDigits;
    for (int i = 0; i < 100; ++i) strDigits += "1234567890";
    EXPECT_EQ(ConvertValueText(strDigits, SCALAR_U32).nValue, 3460238034u);
    EXPECT_EQ(ConvertValueText("-" + strDigits, SCALAR_U32).nValue, 834729262u);

    const std::string strHuge = "1" + std::string(400, '0') + ".5";
    EXPECT_EQ(ConvertValueText(strHuge, SCALAR_FP32).nValue, 0x7F800000u);
    EXPECT_EQ(ConvertValueText(strHuge, SCALAR_FP32).strText, "inf");
    EXPECT_EQ(ConvertValueText(strHuge, SCALAR_S32).nValue, 0u);

    const std::string strTiny = "0." + std::string(400, '0') + "1";
    EXPECT_EQ(ConvertValueText(strTiny, SCALAR_FP32).nValue, 0u);
    EXPECT_EQ(ConvertValueText("-" + strTiny, SCALAR_FP32).nValue, 0x80000000u);

    // Within the double range despite 400 digits on each side of the point
    const std::string strWide = "0" + std::string(400, '0') + "1." + std::string(400, '0') + "1";
    EXPECT_EQ(ConvertValueText(strWide, SCALAR_FP32).strText, "1.000000");
}

TEST(ValueEntryConvert, ReadValueTextGivesTheNumberBeforeConversion)
{
    EXPECT_EQ(ReadValueText("-1", SCALAR_S16), 4294967295.0);
    EXPECT_EQ(ReadValueText("-2.7", SCALAR_S16), -2.7);
    EXPECT_EQ(ReadValueText("3", SCALAR_FP32), 3.0);
    EXPECT_EQ(ReadValueText("3", SCALAR_S32), 3.0);
    EXPECT_EQ(ReadValueText("0xFFFFFFFF", SCALAR_FP32), 4294967295.0);
}

struct IdCase {
    std::string strText;
    bool bRead;
    int32_t nValue;
};

TEST(ValueEntryId, ReadsLikeAtoiAndReportsNothingReadable)
{
    const IdCase cases[] = {
        {"5", true, 5},
        {"130", true, 130},
        {"300", true, 300},
        {"-1", true, -1},
        {"+7", true, 7},
        {" \t\n42abc", true, 42},
        {"5 6", true, 5},
        {"0x10", true, 0},
        {"007", true, 7},
        {"2147483647", true, 2147483647},
        {"2147483648", true, INT32_MIN},
        {"4294967296", true, 0},
        {"4294967301", true, 5},
        {"-4294967297", true, -1},
        {"", false, 0},
        {"   ", false, 0},
        {"abc", false, 0},
        {"-", false, 0},
        {"- 5", false, 0},
        {"+-5", false, 0},
    };
    for (const IdCase& c : cases) {
        SCOPED_TRACE("text '" + c.strText + "'");
        EXPECT_EQ(ReadDecimalId(c.strText), c.nValue);
        int32_t n = -1;
        EXPECT_EQ(TryReadDecimalId(c.strText, n), c.bRead);
        EXPECT_EQ(n, c.bRead ? c.nValue : -1);
    }
}

}  // namespace
