// FP32 values in the three places a user or a drive reads them: the display
// text, the C text and the value box. Each must give the same float back.

#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "model/Expression.h"
#include "model/FloatText.h"
#include "model/ValueEntry.h"
#include "translate/CodeTranslator.h"

namespace {

uint32_t Bits(float f)
{
    uint32_t n;
    std::memcpy(&n, &f, sizeof n);
    return n;
}

float FromBits(uint32_t n)
{
    float f;
    std::memcpy(&f, &n, sizeof f);
    return f;
}

// strtof in the C locale (the tests do not change it), bit for bit.
::testing::AssertionResult ReadsBack(const std::string& strText, uint32_t nBits)
{
    char* pEnd = nullptr;
    const float f = std::strtof(strText.c_str(), &pEnd);
    if (pEnd != strText.c_str() + strText.size())
        return ::testing::AssertionFailure() << "'" << strText << "' is not read whole";
    if (Bits(f) != nBits)
        return ::testing::AssertionFailure() << "'" << strText << "' reads back as " << f;
    return ::testing::AssertionSuccess();
}

std::string DisplayText(uint32_t nBits) { return GetTokenText(Token{TK_FP32, nBits}, 1, nullptr); }

std::string CText(uint32_t nBits)
{
    CCodeTranslator translator;
    return translator.TranslateExpression({Token{TK_FP32, nBits}}, false);
}

}  // namespace

TEST(FloatTexts, EachTextGivesTheSameFloatBack)
{
    struct Case {
        const char* pszTyped;  // into the value box, FP32 chosen
        uint32_t nBits;
        const char* pszBox;    // the value box afterwards
        const char* pszShown;  // display text and C text
    };
    const Case cases[] = {
        // Six decimals that read back stay as they are.
        {"1.5", 0x3FC00000u, "1.500000", "1.500000f"},
        {"-0.25", 0xBE800000u, "-0.250000", "-0.250000f"},
        {"0.1", 0x3DCCCCCDu, "0.100000", "0.100000f"},
        {"0", 0x00000000u, "0.000000", "0.000000f"},
        {"-0", 0x80000000u, "-0.000000", "-0.000000f"},
        {"16777216", 0x4B800000u, "16777216.000000", "16777216.000000f"},
        {"123456.789", 0x47F12065u, "123456.789000", "123456.789062f"},
        {"1e10", 0x501502F9u, "10000000000.000000", "10000000000.000000f"},
        {"3.4028234663852886e38", 0x7F7FFFFFu, "340282346638528859811704183484516925440.000000",
         "340282346638528859811704183484516925440.000000f"},
        // Those that do not: the fewest significant digits that do.
        {"1e-7", 0x33D6BF95u, "1e-07", "1e-07f"},
        {"3.14159265358979", 0x40490FDBu, "3.1415927", "3.1415927f"},
        {"0.99999994", 0x3F7FFFFFu, "0.99999994", "0.99999994f"},
        {"1.0000001", 0x3F800001u, "1.0000001", "1.0000001f"},
        {"-0.0000123", 0xB74E5C19u, "-1.23e-05", "-1.23e-05f"},
        {"1.17549435e-38", 0x00800000u, "1.1754944e-38", "1.1754944e-38f"},
        {"1e-45", 0x00000001u, "1e-45", "1e-45f"},
        {"0.3333333333", 0x3EAAAAABu, "0.33333334", "0.33333334f"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszTyped);
        const ConvertedValue box = ConvertValueText(c.pszTyped, SCALAR_FP32);
        EXPECT_EQ(box.nValue, c.nBits);
        EXPECT_EQ(box.strText, c.pszBox);
        EXPECT_TRUE(ReadsBack(box.strText, c.nBits));
        // Leaving the box reads it again: nothing changes.
        const ConvertedValue again = ConvertValueText(box.strText, SCALAR_FP32);
        EXPECT_EQ(again.nValue, c.nBits);
        EXPECT_EQ(again.strText, box.strText);

        EXPECT_EQ(DisplayText(c.nBits), c.pszShown);
        EXPECT_EQ(CText(c.nBits), c.pszShown);
        const std::string strShown = c.pszShown;
        EXPECT_TRUE(ReadsBack(strShown.substr(0, strShown.size() - 1), c.nBits));
    }
}

TEST(FloatTexts, NonFiniteValuesKeepTheirForms)
{
    struct Case {
        uint32_t nBits;
        const char* pszShown;
        const char* pszC;
    };
    const Case cases[] = {
        {0x7F800000u, "inff", "(1.0f / 0.0f)"},
        {0xFF800000u, "-inff", "(-1.0f / 0.0f)"},
        {0x7FC00000u, "nanf", "(0.0f / 0.0f)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DisplayText(c.nBits), c.pszShown);
        EXPECT_EQ(CText(c.nBits), c.pszC);
    }
    EXPECT_EQ(ConvertValueText("inf", SCALAR_FP32).strText, "inf");
    EXPECT_EQ(ConvertValueText("nan", SCALAR_FP32).strText, "nan");
    EXPECT_EQ(ConvertValueText("1e39", SCALAR_FP32).nValue, 0x7F800000u);
}

// Every finite float, sampled: the text reads back, is a C float literal
// (a point or an exponent before the f) and is never longer than needed.
TEST(FloatTexts, SampledFloatsReadBackAsCLiterals)
{
    std::mt19937 rng(20261230u);
    for (int i = 0; i < 100000; ++i) {
        const uint32_t nBits = rng();
        const float f = FromBits(nBits);
        if (!std::isfinite(f))
            continue;
        const std::string strText = FormatFloatExact(f);
        ASSERT_TRUE(ReadsBack(strText, nBits)) << std::hex << nBits;
        ASSERT_NE(strText.find_first_of(".e"), std::string::npos) << strText;
        // The fewest digits: no smaller precision reads back.
        if (strText != FormatFixedSix(static_cast<double>(f))) {
            for (int n = 1; n <= 9; ++n) {
                char buf[40];
                std::snprintf(buf, sizeof buf, "%.*g", n, static_cast<double>(f));
                if (ReadsBack(buf, nBits)) {
                    ASSERT_EQ(strText, buf) << std::hex << nBits;
                    break;
                }
            }
        }
    }
}

// The texts do not depend on the process's locale (a Qt process takes it
// from the environment).
TEST(FloatTexts, WrittenInTheCLocaleWhateverTheLocale)
{
    const char* const locales[] = {"de_DE.UTF-8", "fr_FR.UTF-8", "ru_RU.UTF-8"};
    const char* pszSet = nullptr;
    for (const char* p : locales)
        if ((pszSet = std::setlocale(LC_NUMERIC, p)))
            break;
    if (!pszSet)
        GTEST_SKIP() << "no locale with a decimal comma installed";
    const std::string strShown = DisplayText(0x40490FDBu);
    const std::string strC = CText(0x3FC00000u);
    const std::string strBox = ConvertValueText("1e-7", SCALAR_FP32).strText;
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(strShown, "3.1415927f");
    EXPECT_EQ(strC, "1.500000f");
    EXPECT_EQ(strBox, "1e-07");
}
