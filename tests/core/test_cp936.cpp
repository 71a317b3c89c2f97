/*
 * Pins down the conversions between CP936 bytes and UTF-8 strings, along with the width, validity
 * and sanitizing helpers. Tables of inputs run through one function at a time, and a failing row
 * prints its name or text. The functions are also held against each other: Decode must undo
 * Encode, ByteWidth must equal the length of Encode's output, and what SanitizeUtf8 returns must
 * pass IsValidUtf8.
 */
#include "model/Cp936.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

const std::string FFFD = "\xEF\xBF\xBD";
const std::string MODE_UTF8 = "运行模式";
const std::string MODE_CP936 = "\xD4\xCB\xD0\xD0\xC4\xA3\xCA\xBD";

struct ConvCase {
    const char* what;
    std::string in;
    std::string out;
};

TEST(Cp936Decode, Cases)
{
    // A literal is split after a hex escape when a hex digit follows, because "\xC8B" would be
    // read as one escape that swallows the B. The NUL row passes its length of 3, since a plain
    // literal would end at the NUL.
    const ConvCase cases[] = {
        {"empty", "", ""},
        {"ascii unchanged", "SPEED, rpm", "SPEED, rpm"},
        {"chinese", MODE_CP936, MODE_UTF8},
        {"mixed",
         "A\xCB\xD9\xB6\xC8"
         "B",
         "A速度B"},
        {"euro sign of the code page", "\x80", "\xE2\x82\xAC"},
        {"invalid byte",
         "a\xFF"
         "b",
         "a" + FFFD + "b"},
        {"lead byte without trail keeps the next ascii", "\x81 x", FFFD + " x"},
        {"cut-off lead byte at the end", "ab\xCB", "ab" + FFFD},
        {"nul byte passes", std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const ConvCase& c : cases) EXPECT_EQ(cp936::Decode(c.in), c.out) << c.what;
}

TEST(Cp936Encode, Cases)
{
    // Damaged input still gives output: a cut-off but so far valid sequence becomes one '?', while
    // bytes that fit no sequence count singly. So E9 80 gives one mark, C0 AF two and ED A0 80
    // three.
    const ConvCase cases[] = {
        {"empty", "", ""},
        {"ascii unchanged", "TARGET_POS", "TARGET_POS"},
        {"chinese", MODE_UTF8, MODE_CP936},
        {"full-width operator", "＝", "\xA3\xBD"},
        {"unencodable character",
         "a\xF0\x9F\x98\x80"
         "b",
         "a?b"},
        {"invalid byte",
         "a\xFF"
         "b",
         "a?b"},
        {"truncated sequence in the middle",
         "a\xE9\x80"
         "b",
         "a?b"},
        {"truncated sequence at the end", "a\xE9\x80", "a?"},
        {"overlong form", "\xC0\xAF", "??"},
        {"surrogate", "\xED\xA0\x80", "???"},
    };
    for (const ConvCase& c : cases) EXPECT_EQ(cp936::Encode(c.in), c.out) << c.what;
}

TEST(Cp936, RoundTripOfChineseText)
{
    const std::string text = "目标位置 ＋ 速度（rpm），运行模式";
    EXPECT_EQ(cp936::Decode(cp936::Encode(text)), text);
}

TEST(Cp936ByteWidth, Cases)
{
    // ASCII takes one byte and a Chinese character two, so MOTOR_速度A is 6 + 4 + 1 = 11.
    const struct {
        std::string text;
        size_t width;
    } cases[] = {
        {"", 0},
        {"TARGET_POS", 10},
        {"速度", 4},
        {"TARGET_POSI", 11},
        {"TARGET_POSIT", 12},
        {"MOTOR_速度A", 11},
        {"MOTOR_速度AB", 12},
        {"\xF0\x9F\x98\x80", 1},  // written as one '?'
        {"a\xFF", 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cp936::ByteWidth(c.text), c.width) << c.text;
        EXPECT_EQ(cp936::ByteWidth(c.text), cp936::Encode(c.text).size()) << c.text;
    }
}

TEST(Cp936Utf8, Validity)
{
    const struct {
        const char* what;
        std::string bytes;
        bool valid;
    } cases[] = {
        {"empty", "", true},
        {"ascii", "abc", true},
        {"chinese", MODE_UTF8, true},
        {"four-byte", "\xF0\x9F\x98\x80", true},
        {"highest code point", "\xF4\x8F\xBF\xBF", true},
        {"cp936 bytes", MODE_CP936, false},
        {"lone continuation", "\x80", false},
        {"overlong two-byte", "\xC0\x80", false},
        {"overlong three-byte", "\xE0\x80\x80", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false},
        {"truncated", "\xE8\xBF", false},
        {"byte FF", "\xFF", false},
    };
    for (const auto& c : cases) EXPECT_EQ(cp936::IsValidUtf8(c.bytes), c.valid) << c.what;
}

TEST(Cp936Utf8, Sanitize)
{
    // A sequence cut off by the end of the text is dropped without a mark, but the same cut before
    // further text becomes one U+FFFD. FF cannot begin a sequence, so it is marked even at the
    // end.
    const ConvCase cases[] = {
        {"valid unchanged", "a运行b", "a运行b"},
        {"truncated at the end is dropped", "ab\xE8\xBF", "ab"},
        {"truncated four-byte at the end", "a\xF0\x9F\x98", "a"},
        {"truncated in the middle",
         "a\xE8\xBF"
         "b",
         "a" + FFFD + "b"},
        {"invalid byte at the end", "a\xFF", "a" + FFFD},
        {"cp936 bytes",
         "\xCB\xD9"
         "x",
         FFFD + FFFD + "x"},
    };
    for (const ConvCase& c : cases) {
        const std::string out = cp936::SanitizeUtf8(c.in);
        EXPECT_EQ(out, c.out) << c.what;
        EXPECT_TRUE(cp936::IsValidUtf8(out)) << c.what;
    }
}

TEST(Cp936, WorksOnOtherThreads)
{
    std::string decoded;
    std::string encoded;
    std::thread worker([&] {
        decoded = cp936::Decode(MODE_CP936);
        encoded = cp936::Encode(MODE_UTF8);
    });
    // The lambda writes both strings by reference, so they may be read only after the join.
    worker.join();
    EXPECT_EQ(decoded, MODE_UTF8);
    EXPECT_EQ(encoded, MODE_CP936);
}

}  // namespace
