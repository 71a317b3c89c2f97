/*
 * Parses INI text held in memory and looks up single values, so no file on disk is touched.
 * Section and key names match without regard to case, and the first section and first key of a
 * name win; a later section of the same name adds nothing. A raw value loses its outer blanks,
 * then one matching pair of quotes, and is cut to the length limit last.
 */
#include "files/IniFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Uses a fresh parser for each lookup, so cases cannot affect each other. A missing section or key
// gives the same empty string as a key with an empty value.
std::string GetOne(const std::string& bytes, const std::string& section, const std::string& key)
{
    CIniFile ini;
    ini.Parse(bytes);
    return ini.GetValue(section, key);
}

struct IniCase {
    const char* what;
    // A std::string, since one case holds a zero byte: its 12 bytes are passed with their length,
    // while a plain literal would end at "ab" and leave the cut untested.
    std::string file;
    const char* section;
    const char* key;
    std::string value;
};

TEST(IniFile, Syntax)
{
    const IniCase cases[] = {
        {"crlf", "[S]\r\nk=v\r\nx=y\r\n", "S", "k", "v"},
        {"lf", "[S]\nk=v\nx=y", "S", "x", "y"},
        {"lone cr", "[S]\rk=v\rx=y", "S", "x", "y"},
        {"last line without line end", "[S]\nk=v", "S", "k", "v"},
        {"section name case", "[RegList]\nk=v", "REGLIST", "k", "v"},
        {"key name case", "[S]\nSpeed=v", "S", "SPEED", "v"},
        {"blanks around key and value", "[S]\n \t k \t=  \t a b \t\n", "S", "k", "a b"},
        {"blanks inside section header", "[ S ]\nk=v", "S", "k", "v"},
        {"indented section header", "  [S]\nk=v", "S", "k", "v"},
        {"text after the header", "[S] ; note\nk=v", "S", "k", "v"},
        {"value after the first =", "[S]\nk=a=b", "S", "k", "a=b"},
        {"semicolon inside a value stays", "[S]\nk=a;b", "S", "k", "a;b"},
        {"empty value", "[S]\nk=\nk2=v", "S", "k", ""},
        {"comment line", "[S]\n;k=v\n", "S", "k", ""},
        {"indented comment line", "[S]\n \t;k=v\n", "S", "k", ""},
        {"line without =", "[S]\nk\nk2=v", "S", "k", ""},
        {"key before any section", "k=v\n[S]\n", "S", "k", ""},
        {"missing section", "[S]\nk=v", "T", "k", ""},
        {"missing key", "[S]\nk=v", "S", "q", ""},
        {"key of another section", "[A]\nk=1\n[B]\nq=2", "B", "k", ""},
        {"same key in two sections", "[A]\nk=1\n[B]\nk=2", "B", "k", "2"},
        {"first repeated key wins", "[S]\nk=1\nK=2", "S", "k", "1"},
        {"repeated section is not read", "[S]\na=1\n[T]\n[s]\nb=2", "S", "b", ""},
        {"first of repeated sections kept", "[S]\na=1\n[T]\n[s]\nb=2", "S", "a", "1"},
        {"earlier key wins across repeated section", "[S]\nk=1\n[S]\nk=2", "S", "k", "1"},
        {"utf-8 bom", "\xEF\xBB\xBF[S]\nk=v", "S", "k", "v"},
        {"cp936 bytes kept", "[S]\nk=\xD4\xCB\xD0\xD0", "S", "k", "\xD4\xCB\xD0\xD0"},
        {"nul ends the value", std::string("[S]\nk=ab\0cd\n", 12), "S", "k", "ab"},
        {"empty file", "", "S", "k", ""},
    };
    for (const IniCase& c : cases) EXPECT_EQ(GetOne(c.file, c.section, c.key), c.value) << c.what;
}

TEST(IniFile, Quotes)
{
    // The two quotes must be the same character at both ends, so a lone quote stays. Four quotes
    // in a row lose the outer two and keep the inner two.
    const struct {
        std::string raw;
        std::string value;
    } cases[] = {
        {"\"v\"", "v"},     {"'v'", "v"},   {"\"  v \"", "  v "},
        {"  \"v\"  ", "v"}, {"\"\"", ""},   {"\"\"\"\"", "\"\""},  // one pair only
        {"\"v'", "\"v'"},                                          // not a matching pair
        {"\"", "\""},       {"\"v", "\"v"}, {"a\"v\"", "a\"v\""},
    };
    for (const auto& c : cases) EXPECT_EQ(GetOne("[S]\nk=" + c.raw + "\n", "S", "k"), c.value) << c.raw;
}

TEST(IniFile, ValueCutAt255Bytes)
{
    const std::string longText(300, 'a');
    // The limit comes from the class, so the lengths tried below stay one under it, at it and
    // above it.
    const std::string cut(CIniFile::MAX_VALUE_BYTES, 'a');
    EXPECT_EQ(GetOne("[S]\nk=" + longText + "\n", "S", "k"), cut);
    EXPECT_EQ(GetOne("[S]\nk=" + cut + "\n", "S", "k"), cut);
    EXPECT_EQ(GetOne("[S]\nk=" + cut.substr(1) + "\n", "S", "k"), cut.substr(1));
    // Blanks and quotes go before the cut is made.
    EXPECT_EQ(GetOne("[S]\nk=   \"" + cut + "\"   \n", "S", "k"), cut);
}

TEST(IniFile, ParseReplacesEarlierContent)
{
    CIniFile ini;
    ini.Parse("[S]\nk=1\n");
    ini.Parse("[T]\nq=2\n");
    EXPECT_EQ(ini.GetValue("S", "k"), "");
    EXPECT_EQ(ini.GetValue("T", "q"), "2");
}

TEST(IniFile, ManyLinesWithoutSeparator)
{
    // Lines lacking '=' or ']' must not make the parser search the rest of
    // the file for them.
    std::string file = "[S]\nk=v\n";
    // Nothing here measures time: a parser that searched to the end from each of the 200000 lines
    // could still give the right values, but its work would grow with the square of the file.
    for (int i = 0; i < 200000; ++i) file += (i % 2) ? "[no end\n" : "no equals sign\n";
    file += "[T]\nlast=w\n";
    CIniFile ini;
    ini.Parse(file);
    EXPECT_EQ(ini.GetValue("S", "k"), "v");
    EXPECT_EQ(ini.GetValue("T", "last"), "w");
}

}  // namespace
