/*
 * Checks, without any connection, the steps between what a user types and the words that cross the
 * link. Addresses are parsed and formatted back to one normal form. PlanReads groups word
 * addresses into spans, and MergeReads joins near spans into fewer requests while keeping track of
 * the spans each one covers. CWordLayout then finds a word's place in the answers, from which
 * GetRegisterBits puts a register's value together; RegisterWriteWords goes the other way for
 * writes. The tests are mostly tables and share no state.
 */
#include <gtest/gtest.h>

#include "link/ConnectionAddress.h"
#include "link/RequestPlan.h"
#include "online/OnlineRegisters.h"
#include "registers/RegisterValue.h"

namespace {

// Parts left out are filled in: port 502 for tcp, 115200 and 8N1 for rtu. A port must be plain
// digits from 1 to 65535, so 0, 65536 and "+5" are all refused, as is a separator with nothing
// after it.
TEST(ConnectionAddress, ReadsWhatTheUserWrites)
{
    struct Case {
        const char* text;
        const char* normal;  // "" when refused
    };
    const Case cases[] = {
        {"tcp://127.0.0.1", "tcp://127.0.0.1:502"},
        {"tcp://drive-3.local:1502", "tcp://drive-3.local:1502"},
        {"tcp://[::1]:503", "tcp://[::1]:503"},
        {"tcp://[::1]", "tcp://[::1]:502"},
        {"rtu:/dev/ttyUSB0", "rtu:/dev/ttyUSB0,115200,8N1"},
        {"rtu:/dev/ttyS1,9600", "rtu:/dev/ttyS1,9600,8N1"},
        {"rtu:/dev/ttyS1,19200,8E1", "rtu:/dev/ttyS1,19200,8E1"},
        {"rtu:/dev/ttyACM0,38400,8N2", "rtu:/dev/ttyACM0,38400,8N2"},
        {"rtu:/dev/ttyACM0,38400,8O1", "rtu:/dev/ttyACM0,38400,8O1"},
        {"", ""},
        {"127.0.0.1:502", ""},
        {"tcp://", ""},
        {"tcp://:502", ""},
        {"tcp://host:", ""},
        {"tcp://host:0", ""},
        {"tcp://host:65536", ""},
        {"tcp://host:99999999999999999999", ""},
        {"tcp://host:+5", ""},
        {"tcp://ho st", ""},
        {"tcp://host/path", ""},
        {"tcp://[::1", ""},
        {"tcp://[::1]x", ""},
        {"tcp://[zz]", ""},
        {"rtu:", ""},
        {"rtu:,9600", ""},
        {"rtu:/dev/ttyS0,9601", ""},
        {"rtu:/dev/ttyS0,", ""},
        {"rtu:/dev/ttyS0,9600,7N1", ""},
        {"rtu:/dev/ttyS0,9600,8N1,x", ""},
        {"rtu:/dev/tty\nS0", ""},
        {"rtu: /dev/ttyS0", ""},
        {"rtu:/dev/ttyS0 ,9600", ""},
        {"udp://host", ""},
    };
    for (const Case& c : cases) {
        ConnectionAddress address;
        std::string error;
        const bool bOk = ParseConnectionAddress(c.text, &address, &error);
        EXPECT_EQ(bOk, c.normal[0] != 0) << c.text;
        if (bOk) {
            EXPECT_EQ(FormatConnectionAddress(address), c.normal);
            // The normal form must parse to itself, or an address that was formatted once could
            // not be read back.
            ConnectionAddress again;
            ASSERT_TRUE(ParseConnectionAddress(FormatConnectionAddress(address), &again, &error));
            EXPECT_EQ(FormatConnectionAddress(again), c.normal);
        } else {
            EXPECT_FALSE(error.empty()) << c.text;
        }
    }
}

// Words may come unsorted and repeated: 0x12, 0x10, 0x11, 0x11 become one span of 3 from 0x10.
// Spans come out in address order and do not wrap, so 0xFFFE, 0xFFFF and 0 need two.
TEST(RequestPlan, ConsecutiveWordsShareRequestsUpToTheLimit)
{
    struct Case {
        std::vector<uint16_t> words;
        int nMaxWords;
        std::vector<WordSpan> plan;
    };
    const Case cases[] = {
        {{}, 125, {}},
        {{0x10}, 125, {{0x10, 1}}},
        {{0x12, 0x10, 0x11, 0x11}, 125, {{0x10, 3}}},
        {{0x10, 0x12}, 125, {{0x10, 1}, {0x12, 1}}},  // the gap is not read
        {{1, 2, 3, 4, 5}, 2, {{1, 2}, {3, 2}, {5, 1}}},
        {{0xFFFE, 0xFFFF, 0}, 125, {{0, 1}, {0xFFFE, 2}}},
        {{7}, 0, {{7, 1}}},  // the limit is at least one word
    };
    for (const Case& c : cases) EXPECT_EQ(PlanReads(c.words, c.nMaxWords), c.plan);

    std::vector<uint16_t> run;
    // 0x100 + 125 = 0x17D and 0x17D + 125 = 0x1FA, which leaves 300 - 250 = 50 words for the last
    // span.
    for (int i = 0; i < 300; ++i) run.push_back(static_cast<uint16_t>(0x100 + i));
    const std::vector<WordSpan> plan = PlanReads(run, 125);
    EXPECT_EQ(plan, (std::vector<WordSpan>{{0x100, 125}, {0x17D, 125}, {0x1FA, 50}}));
}

TEST(RequestPlan, RunsAFewWordsApartAreJoinedUpToTheGapAndTheLimit)
{
    struct Case {
        std::vector<WordSpan> plan;
        int nMaxGap, nMaxWords;
        // Each read holds its span, the index of the first plan entry it covers and the number of
        // entries covered.
        std::vector<MergedRead> reads;
    };
    // Both limits must hold for a join. Words 0x10 to 0x15 make 6, of which 0x11 to 0x13 are read
    // only to bridge the gap. With a limit of 8, adding 0x18 would make 9 words, so it gets its
    // own read although only two words lie between.
    const Case cases[] = {
        {{}, 8, 125, {}},
        {{{0x10, 1}, {0x14, 2}}, 8, 125, {{{0x10, 6}, 0, 2}}},
        {{{0x10, 1}, {0x14, 2}}, 3, 125, {{{0x10, 6}, 0, 2}}},  // three words between: joined
        {{{0x10, 1}, {0x14, 2}}, 2, 125, {{{0x10, 1}, 0, 1}, {{0x14, 2}, 1, 1}}},
        {{{0x10, 1}, {0x11, 1}}, 0, 125, {{{0x10, 1}, 0, 1}, {{0x11, 1}, 1, 1}}},  // 0: never
        {{{0x10, 1}, {0x12, 1}, {0x30, 1}, {0x32, 4}}, 8, 125, {{{0x10, 3}, 0, 2}, {{0x30, 6}, 2, 2}}},
        {{{0x10, 1}, {0x14, 2}}, 8, 5, {{{0x10, 1}, 0, 1}, {{0x14, 2}, 1, 1}}},  // 6 words > 5
        {{{0x10, 1}, {0x14, 2}, {0x18, 1}}, 8, 8, {{{0x10, 6}, 0, 2}, {{0x18, 1}, 2, 1}}},
        {{{0x0, 125}, {0x7D, 10}}, 8, 125, {{{0x0, 125}, 0, 1}, {{0x7D, 10}, 1, 1}}},
        {{{0xFFF0, 1}, {0xFFFE, 2}}, 16, 125, {{{0xFFF0, 16}, 0, 2}}},
    };
    for (const Case& c : cases) EXPECT_EQ(MergeReads(c.plan, c.nMaxGap, c.nMaxWords), c.reads);
}

TEST(RequestPlan, RegistersFoundInTheAnswersInEitherWordOrder)
{
    // The FP32 at 0xFFFF has its second word at 0x0000: a register wraps round the address space,
    // while a span does not, so its two words land in different spans.
    const std::vector<RegisterView> views = {{SCALAR_U16, 0x10},
                                             {SCALAR_S32, 0x11},
                                             {SCALAR_S16, 0x20},
                                             {SCALAR_FP32, 0xFFFF},
                                             {SCALAR_U32, 0x40}};
    const CWordLayout layout(PlanRegisterReads(views, 125));
    // 0x0000, 0x0010..0x0012, 0x0020, 0x0040..0x0041, 0xFFFF
    ASSERT_EQ(layout.GetPlan().size(), 5u);
    std::vector<uint16_t> words(static_cast<size_t>(layout.GetWordCount()));
    // Takes planned words only: FindWord gives -1 for others, which the cast would turn into a
    // huge index.
    auto set = [&](uint16_t w, uint16_t v) { words[static_cast<size_t>(layout.FindWord(w))] = v; };
    set(0x10, 7);
    set(0x11, 0xFFFE);
    set(0x12, 0xFFFF);
    set(0x20, 0x8000);
    set(0xFFFF, 0x3FC0);  // 1.5f as high word 0x3FC0, low 0
    set(0x0000, 0x0000);
    set(0x40, 0x0001);
    set(0x41, 0x0002);
    // 0x13 follows the span 0x10 to 0x12 directly and must not be taken for a part of it.
    EXPECT_EQ(layout.FindWord(0x13), -1);
    std::vector<uint8_t> ok(layout.GetPlan().size(), 1);

    struct Case {
        size_t nView;
        WordOrder order;
        const char* text;
    };
    // The same two words give two values. FFFE, FFFF at 0x11 is 0xFFFFFFFE = -2 with the low word
    // first and 0xFFFEFFFF = -65537 with the high word first; 1, 2 at 0x40 is 0x00020001 = 131073
    // or 0x00010002 = 65538.
    const Case cases[] = {
        {0, WORD_LOW_FIRST, "7"},      {1, WORD_LOW_FIRST, "-2"},   {1, WORD_HIGH_FIRST, "-65537"},
        {2, WORD_LOW_FIRST, "-32768"}, {3, WORD_HIGH_FIRST, "1.5"}, {4, WORD_LOW_FIRST, "131073"},
        {4, WORD_HIGH_FIRST, "65538"},
    };
    for (const Case& c : cases) {
        uint32_t nBits = 0;
        ASSERT_TRUE(GetRegisterBits(views[c.nView], c.order, layout, words, ok, nBits));
        EXPECT_EQ(FormatRegisterBits(views[c.nView].type, nBits), c.text) << c.nView << c.order;
    }
    // A span that was not answered leaves its registers without a value.
    int nSpan = -1;
    // The flags in ok go by span, so the span's index is needed to mark 0x20 as unanswered.
    layout.FindWord(0x20, &nSpan);
    ok[static_cast<size_t>(nSpan)] = 0;
    uint32_t nBits = 0;
    EXPECT_TRUE(GetRegisterBits(views[1], WORD_LOW_FIRST, layout, words, ok, nBits));
    EXPECT_FALSE(GetRegisterBits(views[2], WORD_LOW_FIRST, layout, words, ok, nBits));
    // A register that was never planned is refused like an unanswered one, though every other span
    // is marked good.
    EXPECT_FALSE(GetRegisterBits({SCALAR_U16, 0x30}, WORD_LOW_FIRST, layout, words, ok, nBits));
}

TEST(RequestPlan, WriteWordsFollowTheWordOrder)
{
    // With a single word the order has nothing to swap.
    EXPECT_EQ(RegisterWriteWords({SCALAR_S16, 1}, 0xFFFF, WORD_LOW_FIRST), (std::vector<uint16_t>{0xFFFF}));
    EXPECT_EQ(RegisterWriteWords({SCALAR_S32, 1}, 0x12345678, WORD_LOW_FIRST),
              (std::vector<uint16_t>{0x5678, 0x1234}));
    EXPECT_EQ(RegisterWriteWords({SCALAR_S32, 1}, 0x12345678, WORD_HIGH_FIRST),
              (std::vector<uint16_t>{0x1234, 0x5678}));
}

}  // namespace
