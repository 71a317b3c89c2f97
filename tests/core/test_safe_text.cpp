// Text made safe for XML, a terminal and a line of either direction: every
// kind of character each place refuses, and what comes out instead.

#include <gtest/gtest.h>

#include <string>

#include "model/SafeText.h"

namespace {

// One input with its expected result for each of the two places, so that a difference between them
// shows side by side.
struct SafeCase {
    const char* pszWhat;
    std::string strIn;
    std::string strXml;       // XmlSafeText with U+FFFD
    std::string strTerminal;  // TerminalSafeText
};

TEST(SafeText, EachPlaceReplacesWhatItRefuses)
{
    // Both functions turn control characters into a space, C1 controls included, but a CR without
    // an LF is replaced only for the terminal. Invalid bytes and non-characters are replaced only
    // for XML: each invalid byte gives its own U+FFFD, so a lone surrogate gives three, while
    // U+FFFE is one well-formed character and gives one. Literals are split after an escape
    // because \x takes in every hex digit that follows: "\x7Fb" would be a single escape.
    const SafeCase cases[] = {
        {"plain", "MODE 速度 ü", "MODE 速度 ü", "MODE 速度 ü"},
        {"lines", "a\tb\nc\r\nd", "a\tb\nc\r\nd", "a\tb\nc\r\nd"},
        {"a CR alone returns the cursor", "OK\rFAIL", "OK\rFAIL", "OK FAIL"},
        {"a CR at the end", "x\r", "x\r", "x "},
        {"escape sequence", "M\x1B[31mODE", "M [31mODE", "M [31mODE"},
        {"U+0001 and NUL",
         std::string("a\x01"
                     "b\0c",
                     5),
         "a b c", "a b c"},
        {"DEL",
         "a\x7F"
         "b",
         "a b", "a b"},
        {"C1: NEL and CSI",
         "a\xC2\x85"
         "b\xC2\x9B"
         "c",
         "a b c", "a b c"},
        {"U+00A0 is no control",
         "a\xC2\xA0"
         "b",
         "a\xC2\xA0"
         "b",
         "a\xC2\xA0"
         "b"},
        {"U+FFFE and U+FFFF",
         "a\xEF\xBF\xBE"
         "b\xEF\xBF\xBF",
         "a\xEF\xBF\xBD"
         "b\xEF\xBF\xBD",
         "a\xEF\xBF\xBE"
         "b\xEF\xBF\xBF"},
        {"non-characters U+FDD0 and U+1FFFF", "\xEF\xB7\x90\xF0\x9F\xBF\xBF", "\xEF\xBF\xBD\xEF\xBF\xBD",
         "\xEF\xB7\x90\xF0\x9F\xBF\xBF"},
        {"a lone surrogate",
         "a\xED\xA0\x80"
         "b",
         "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
         "b",
         "a\xED\xA0\x80"
         "b"},
        {"an overlong form", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD", "\xC0\xAF"},
        {"GBK bytes", "\xC4\xA3\xCA\xBD\x81\x9B", "\xC4\xA3\xCA\xBD\xEF\xBF\xBD\xEF\xBF\xBD",
         "\xC4\xA3\xCA\xBD\x81\x9B"},
        {"a cut sequence at the end", "ab\xE9\x80", "ab\xEF\xBF\xBD\xEF\xBF\xBD", "ab\xE9\x80"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD",
         "\xF4\x90\x80\x80"},
        {"the highest character", "\xF4\x8F\xBF\xBD", "\xF4\x8F\xBF\xBD", "\xF4\x8F\xBF\xBD"},
        {"bidi controls pass",
         "\xE2\x80\xAE"
         "LTR",
         "\xE2\x80\xAE"
         "LTR",
         "\xE2\x80\xAE"
         "LTR"},
    };
    for (const SafeCase& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        EXPECT_EQ(c.strXml, XmlSafeText(c.strIn));
        EXPECT_EQ(c.strTerminal, TerminalSafeText(c.strIn));
    }
    // The second argument stands in for U+FFFD. The three bytes of U+FFFF are one character, so
    // one question mark comes out.
    EXPECT_EQ("a?b", XmlSafeText("a\xEF\xBF\xBF"
                                 "b",
                                 "?"));
}

TEST(SafeText, CharactersAreToldApartByKindAndLength)
{
    // The length is what a caller steps on by. Invalid input always gives length 1 and the raw
    // byte as its code, so a scan moves on and tries again at the next byte. For a valid character
    // the code is the decoded one: C2 9F gives 0x9F. U+202F lies close to the bidi controls but is
    // plain.
    const struct {
        std::string strIn;
        SafeCharKind nKind;
        size_t nLength;
        uint32_t nCode;
    } cases[] = {
        {"A", SAFECHAR_PLAIN, 1, 'A'},
        {"\n", SAFECHAR_LINE, 1, '\n'},
        {"\x1B", SAFECHAR_CONTROL, 1, 0x1B},
        {"\xC2\x9F", SAFECHAR_CONTROL, 2, 0x9F},
        {"\xE9\x80\x9F", SAFECHAR_PLAIN, 3, 0x901F},
        {"\xE2\x80\x8F", SAFECHAR_BIDI, 3, 0x200F},
        {"\xD8\x9C", SAFECHAR_BIDI, 2, 0x061C},
        {"\xE2\x81\xA6", SAFECHAR_BIDI, 3, 0x2066},
        {"\xE2\x80\xAA", SAFECHAR_BIDI, 3, 0x202A},
        {"\xE2\x80\xAF", SAFECHAR_PLAIN, 3, 0x202F},
        {"\xF0\x9F\x98\x80", SAFECHAR_PLAIN, 4, 0x1F600},
        {"\xF3\xBF\xBF\xBE", SAFECHAR_NONCHAR, 4, 0xFFFFE},
        {"\xFF", SAFECHAR_INVALID, 1, 0xFF},
        {"\xE9\x80", SAFECHAR_INVALID, 1, 0xE9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strIn);
        SafeCharKind kind = SAFECHAR_PLAIN;
        uint32_t cp = 0;
        // The size bounds the read: E9 80 begins a three-byte character that the text ends too
        // early, so E9 alone is reported as invalid.
        EXPECT_EQ(c.nLength, ReadSafeChar(c.strIn.data(), c.strIn.size(), &kind, &cp));
        EXPECT_EQ(c.nKind, kind);
        EXPECT_EQ(c.nCode, cp);
    }
}

TEST(SafeText, NamesLoseTheirBidiControlsAndRightToLeftOnesAreIsolated)
{
    // U+2068, which opens an isolate whose direction comes from its first strong character; U+2069
    // below closes it.
    const char kFsi[] = "\xE2\x81\xA8";
    const char kPdi[] = "\xE2\x81\xA9";
    // Bidi controls are dropped first, wherever they stand and whether or not they are paired.
    // Only a name that has right-to-left letters is then wrapped in one isolate, so an isolate
    // brought along by a Latin name disappears and is not put back.
    const struct {
        const char* pszWhat;
        std::string strIn;
        std::string strOut;
    } cases[] = {
        {"plain names stay", "TARGET_POSITION", "TARGET_POSITION"},
        {"Chinese names stay", "速度+1", "速度+1"},
        {"an override without its end",
         "A\xE2\x80\xAE"
         "LTR",
         "ALTR"},
        {"embeddings, isolates, marks",
         "\xE2\x80\xAA"
         "a\xE2\x80\xAC\xE2\x81\xA7"
         "b\xE2\x81\xA9\xE2\x80\x8E\xD8\x9C",
         "ab"},
        {"Hebrew", "\xD7\xA9\xD7\x9D", std::string(kFsi) + "\xD7\xA9\xD7\x9D" + kPdi},
        {"Arabic with an override",
         "\xD8\xB3\xD8\xB1\xD8\xB9\xD8\xA9\xE2\x80\xAE"
         "1",
         std::string(kFsi) +
             "\xD8\xB3\xD8\xB1\xD8\xB9\xD8\xA9"
             "1" +
             kPdi},
        {"presentation forms", "\xEF\xBB\xB7", std::string(kFsi) + "\xEF\xBB\xB7" + kPdi},
        {"an isolate of its own is dropped", std::string(kFsi) + "x" + kPdi, "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        EXPECT_EQ(c.strOut, IsolateName(c.strIn));
        // NeedsIsolation must be true exactly when IsolateName changes the name, which includes a
        // left-to-right name that merely loses a control.
        EXPECT_EQ(c.strOut != c.strIn, NeedsIsolation(c.strIn));
    }
    // A sentence keeps its letters of either direction, without controls.
    EXPECT_EQ("名称“\xD7\xA9M”不能", DropBidiControls("名称“\xD7\xA9\xE2\x80\xAEM”不能\xE2\x80\x8F"));
}

}  // namespace
