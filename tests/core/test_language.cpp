/*
 * Pins down how the language follows from three locale settings, how placeholders in a pattern are
 * filled, and how texts pass through a replaceable translation hook. The language and pattern
 * tests run tables of inputs against expected results. The hook test installs its own translator,
 * checks it through the text macros, and takes it out again, because a hook stays in force for
 * later calls.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/Language.h"
#include "model/Translate.h"

namespace {

TEST(Language, FirstSetVariableDecides)
{
    struct Case {
        const char* pszLcAll;
        const char* pszLcMessages;
        const char* pszLang;
        LanguageKind expected;
    };
    // LC_ALL is asked before LC_MESSAGES, and that before LANG; the first that is neither null nor
    // empty decides alone. With "C", null and "en_US.UTF-8" the result is Chinese, because LC_ALL
    // is set and LANG is no longer asked.
    const Case kCases[] = {
        {nullptr, nullptr, nullptr, LANGUAGE_CHINESE},
        {nullptr, nullptr, "en_US.UTF-8", LANGUAGE_ENGLISH},
        {nullptr, nullptr, "en", LANGUAGE_ENGLISH},
        {nullptr, nullptr, "en_GB", LANGUAGE_ENGLISH},
        {nullptr, nullptr, "zh_CN.UTF-8", LANGUAGE_CHINESE},
        {nullptr, nullptr, "zh_TW.Big5", LANGUAGE_CHINESE},
        {nullptr, nullptr, "C", LANGUAGE_CHINESE},
        {nullptr, nullptr, "C.UTF-8", LANGUAGE_CHINESE},
        {nullptr, nullptr, "POSIX", LANGUAGE_CHINESE},
        {nullptr, nullptr, "de_DE.UTF-8", LANGUAGE_CHINESE},
        {nullptr, nullptr, "EN_US", LANGUAGE_CHINESE},  // locale names are case-sensitive
        {"en_US.UTF-8", nullptr, "zh_CN.UTF-8", LANGUAGE_ENGLISH},
        {"zh_CN.UTF-8", "en_US.UTF-8", "en_US.UTF-8", LANGUAGE_CHINESE},
        {nullptr, "en_US.UTF-8", "zh_CN.UTF-8", LANGUAGE_ENGLISH},
        {"C", nullptr, "en_US.UTF-8", LANGUAGE_CHINESE},
        // Set but empty is not set.
        {"", "", "en_US.UTF-8", LANGUAGE_ENGLISH},
        {"", "zh_CN.UTF-8", "en_US.UTF-8", LANGUAGE_CHINESE},
        {"", "", "", LANGUAGE_CHINESE},
    };
    for (const Case& c : kCases) {
        // An unset variable prints as "-", so a failure message tells it from one that is set but
        // empty.
        EXPECT_EQ(LanguageOfLocale(c.pszLcAll, c.pszLcMessages, c.pszLang), c.expected)
            << (c.pszLcAll ? c.pszLcAll : "-") << " / " << (c.pszLcMessages ? c.pszLcMessages : "-") << " / "
            << (c.pszLang ? c.pszLang : "-");
    }
}

TEST(Language, TestsRunInChinese)
{
    // The suite's own locale (tests/CMakeLists.txt): Chinese texts are checked as Chinese.
    EXPECT_EQ(ProcessLanguage(), LANGUAGE_CHINESE);
}

TEST(FormatText, ArgumentsGoWhereThePatternSays)
{
    struct Case {
        const char* pszPattern;
        std::string expected;
    };
    // %1 takes "a.prg" and %2 takes "b". With two arguments given, %3 has nothing to take and
    // stays as written.
    const Case kCases[] = {
        {"文件“%1”不存在", "文件“a.prg”不存在"},
        {"%2 before %1", "b before a.prg"},
        {"%1%1", "a.prga.prg"},
        {"100%% of %1", "100% of a.prg"},
        {"%3 is not given", "%3 is not given"},
        {"%0 and %a and a trailing %", "%0 and %a and a trailing %"},
        {"", ""},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(FormatText(c.pszPattern, {"a.prg", "b"}), c.expected) << c.pszPattern;
    // An argument holding a placeholder is not read again.
    EXPECT_EQ(FormatText("%1 %2", {"%2", "x"}), "%2 x");
}

std::string UpperHook(const char* pszContext, const char* pszSource, int nCount)
{
    // The result spells out what the hook was given. A negative count means no count: a null
    // context, "连接" and -1 give "EN:连接", while a count of 2 would add "#2".
    return std::string(pszContext ? pszContext : "EN") + ":" + pszSource +
           (nCount >= 0 ? "#" + std::to_string(nCount) : "");
}

TEST(TranslateText, HookTranslatesAndKeepsTheText)
{
    EXPECT_STREQ(TR("无法打开"), "无法打开");
    SetTranslationHook(UpperHook);
    const char* pszFirst = TR("无法打开");
    EXPECT_STREQ(pszFirst, "EN:无法打开");
    // The pointer outlives further texts.
    for (int i = 0; i < 100; ++i) (void)TranslateText(std::to_string(i).c_str());
    EXPECT_STREQ(pszFirst, "EN:无法打开");
    // EXPECT_EQ on two char pointers compares addresses, so this asks for the same stored text,
    // not an equal copy.
    EXPECT_EQ(TR("无法打开"), pszFirst);
    EXPECT_STREQ(TranslateText(""), "");
    // A word in a sense is kept apart from the plain word.
    EXPECT_STREQ(TRC("placeholder", "连接"), "placeholder:连接");
    EXPECT_STREQ(TR("连接"), "EN:连接");
    EXPECT_STREQ(TRC(nullptr, "连接"), "EN:连接");
    // A count is asked as one or more, and cached apart from the plain text.
    EXPECT_STREQ(TRN("%1 个错误", 1), "EN:%1 个错误#1");
    // Zero goes with the plural: the hook sees 2 for 0 just as for 12345.
    EXPECT_STREQ(TRN("%1 个错误", 0), "EN:%1 个错误#2");
    EXPECT_STREQ(TRN("%1 个错误", 12345), "EN:%1 个错误#2");
    EXPECT_STREQ(TR("%1 个错误"), "EN:%1 个错误");
    // With the hook gone the source text must come back, even for a text whose translation was
    // kept before.
    SetTranslationHook(nullptr);
    EXPECT_STREQ(TR("无法打开"), "无法打开");
}

}  // namespace
