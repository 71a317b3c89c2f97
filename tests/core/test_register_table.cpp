/*
 * Feeds register list files, built in memory or read from disk, to ReadRegisterBytes and
 * ReadRegisterFile and checks the entries they leave in a CRegisterTable. The first tests take the
 * helpers that split a value and read its numbers; the later ones follow whole files through
 * decoding, the key sequence, the length limit and the address lookup. A load's result counts the
 * values read, which can exceed the entries stored, so the tests check both. Expected texts are
 * UTF-8 whatever the file's encoding. The last test loads random files and checks only what must
 * hold for any input.
 */
#include "files/RegisterFile.h"
#include "model/Cp936.h"
#include "model/RegisterTable.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

const std::string BOM = "\xEF\xBB\xBF";
const std::string FFFD = "\xEF\xBF\xBD";

// The text as UTF-16 with its byte order mark, as Windows Notepad saves "Unicode".
std::string Utf16(const std::u16string& text, bool bBigEndian = false)
{
    // The mark must agree with the byte order written below, since it is what tells the reader
    // which order to use.
    std::string bytes = bBigEndian ? "\xFE\xFF" : "\xFF\xFE";
    // This walks code units, not characters: U+1F600 goes out as its two surrogates, and an
    // unpaired surrogate is written as it stands, which the Encodings test needs.
    for (char16_t u : text) {
        // For U+8FD0 lo is 0xD0 and hi is 0x8F, so the little endian file holds D0 8F and the big
        // endian one 8F D0.
        const char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
        bytes += bBigEndian ? hi : lo;
        bytes += bBigEndian ? lo : hi;
    }
    return bytes;
}

// "[REGLIST]" with the values as keys 0, 1, 2, ...
std::string MakeRegList(const std::vector<std::string>& values)
{
    std::string file = "[REGLIST]\r\n";
    // Keys must run from 0 without a gap, because reading ends at the first key that is missing.
    for (size_t i = 0; i < values.size(); ++i) file += std::to_string(i) + "=" + values[i] + "\r\n";
    return file;
}

// Gives nullptr when no entry covers the address. The pointer otherwise leads into the entry's own
// string, so use it before the table is loaded again or destroyed.
const char* NameAt(const CRegisterTable& table, uint32_t address)
{
    const RegisterEntry* pEntry = table.FindByAddress(address);
    return pEntry ? pEntry->strName.c_str() : nullptr;
}

TEST(SplitFields, Cases)
{
    // Each separator found adds one field, so n of them give n + 1 fields, and an empty text still
    // gives one empty field. The search goes left to right: in "a::b:::c" the second match takes
    // the first two of the three colons and the third begins the last field. Blanks are kept.
    const struct {
        std::string text;
        std::string sep;
        std::vector<std::string> fields;
    } cases[] = {
        {"a,b,c", ",", {"a", "b", "c"}},
        {"a,,b", ",", {"a", "", "b"}},
        {"a,", ",", {"a", ""}},
        {",", ",", {"", ""}},
        {"", ",", {""}},
        {"abc", ",", {"abc"}},
        {" a , b ", ",", {" a ", " b "}},
        {"a::b:::c", "::", {"a", "b", ":c"}},
        {"aaa", "aa", {"", "a"}},  // matches never overlap
        {"aaaa", "aa", {"", "", ""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitFields(c.text, c.sep), c.fields) << '"' << c.text << "\" at \"" << c.sep << '"';
}

TEST(ReadHexField, Cases)
{
    // The rules are those of a lenient number reader: blanks, a sign and 0x may lead, and the
    // first character that is no hex digit ends the number. A minus negates modulo 2^32, so -0x10
    // gives 0xFFFFFFF0. Only a text without a digit in the right place fails.
    const struct {
        const char* text;
        bool ok;
        uint32_t value;
    } cases[] = {
        {"10", true, 0x10},
        {"1a", true, 0x1A},
        {"0x1A", true, 0x1A},
        {"0X1a", true, 0x1A},
        {" \t 20", true, 0x20},
        {"+ff", true, 0xFF},
        {"-1", true, 0xFFFFFFFFu},
        {"-0x10", true, 0xFFFFFFF0u},
        {"12g4", true, 0x12},
        {"0x", true, 0},  // the 0 is read, the x ends the number
        {"0xg", true, 0},
        {"123456789", true, 0x23456789},  // wraps, keeping the low bits
        {"", false, 0},
        {"   ", false, 0},
        {"xyz", false, 0},
        {"-", false, 0},
        {"- 1", false, 0},
        {"x10", false, 0},
    };
    for (const auto& c : cases) {
        // No case expects 0xDEAD, so a read that reports success without storing a value is
        // noticed. After a failed read the value is not checked.
        uint32_t value = 0xDEAD;
        EXPECT_EQ(ReadHexField(c.text, value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

TEST(ReadDecimalField, Cases)
{
    // There is no success flag here: a text without a leading number gives 0, just as a real 0
    // does. Large numbers keep their low 32 bits, so 4294967297, which is 2^32 + 1, gives 1.
    const struct {
        const char* text;
        int32_t value;
    } cases[] = {
        {"2", 2}, {" 2", 2},  {"\t+7x", 7}, {"-5", -5},  {"12abc", 12},
        {"", 0},  {"abc", 0}, {"- 5", 0},   {"0x10", 0}, {"4294967297", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadDecimalField(c.text), c.value) << c.text;
}

TEST(RegisterTable, EntryFromOneValue)
{
    // A value is base, count, name and comment. The base is hexadecimal and the count decimal, and
    // both keep their low 16 bits: base 12345 becomes 0x2345 and count 70000 becomes 4464. An
    // unreadable base or fewer than four fields gives no entry, while an unreadable count is
    // stored as 0. Text after a fourth comma is dropped, and quotes around the whole value are
    // removed.
    const struct {
        std::string value;
        bool entry;
        uint16_t base;
        uint16_t count;
        std::string name;
        std::string comment;
    } cases[] = {
        {"10,1,SPEED,motor speed", true, 0x0010, 1, "SPEED", "motor speed"},
        {"10,1,SPEED,motor speed, rpm", true, 0x0010, 1, "SPEED", "motor speed"},
        {"10, 2, SPEED, x", true, 0x0010, 2, " SPEED", " x"},
        {"0x1A,1,N,C", true, 0x001A, 1, "N", "C"},
        {"1a,1,N,C", true, 0x001A, 1, "N", "C"},
        {"12345,1,N,C", true, 0x2345, 1, "N", "C"},
        {"-1,1,N,C", true, 0xFFFF, 1, "N", "C"},
        {"10,1,,", true, 0x0010, 1, "", ""},
        {"10,abc,N,C", true, 0x0010, 0, "N", "C"},
        {"10,70000,N,C", true, 0x0010, 70000 & 0xFFFF, "N", "C"},
        {"10,-1,N,C", true, 0x0010, 0xFFFF, "N", "C"},
        {"\"10,1,N,C\"", true, 0x0010, 1, "N", "C"},
        {"10,1,SPEED", false, 0, 0, "", ""},
        {"10", false, 0, 0, "", ""},
        {"xyz,1,N,C", false, 0, 0, "", ""},
        {",1,N,C", false, 0, 0, "", ""},
    };
    for (const auto& c : cases) {
        CRegisterTable table;
        // A value that makes no entry still counts as read, so the result is 1 in every case.
        EXPECT_EQ(ReadRegisterBytes(MakeRegList({c.value}), table).nValues, 1) << c.value;
        // This has to be an ASSERT, because the code below takes element 0 and an empty table has
        // none.
        ASSERT_EQ(table.GetCount(), c.entry ? 1u : 0u) << c.value;
        if (!c.entry)
            continue;
        const RegisterEntry& e = table.GetEntries()[0];
        EXPECT_EQ(e.wBase, c.base) << c.value;
        EXPECT_EQ(e.wCount, c.count) << c.value;
        EXPECT_EQ(e.strName, c.name) << c.value;
        EXPECT_EQ(e.strComment, c.comment) << c.value;
    }
}

TEST(RegisterTable, KeySequence)
{
    // Keys are looked up as 0, 1, 2 and so on until one is missing or its value is blank, so the
    // entries follow the keys and not the lines. A value with too few fields is skipped without
    // ending the sequence. Section names match in either case, and only the first section of that
    // name is used.
    const struct {
        const char* what;
        std::string file;
        int read;
        std::vector<std::string> names;
    } cases[] = {
        {"gap stops reading", "[REGLIST]\n0=1,1,A,a\n1=2,1,B,b\n3=3,1,D,d\n", 2, {"A", "B"}},
        {"skipped value counts and reading goes on", MakeRegList({"10,1,SPEED", "20,1,POS,p"}), 2, {"POS"}},
        {"empty value stops", "[REGLIST]\n0=1,1,A,a\n1=\n2=3,1,C,c\n", 1, {"A"}},
        {"blank value stops", "[REGLIST]\n0=1,1,A,a\n1=  \t\n2=3,1,C,c\n", 1, {"A"}},
        {"keys in any line order", "[REGLIST]\n1=2,1,B,b\n0=1,1,A,a\n", 2, {"A", "B"}},
        {"key 01 is not key 1", "[REGLIST]\n0=1,1,A,a\n01=2,1,B,b\n", 1, {"A"}},
        {"no key 0", "[REGLIST]\n1=2,1,B,b\n", 0, {}},
        {"no section", "[OTHER]\n0=1,1,A,a\n", 0, {}},
        {"other sections ignored", "[X]\n0=9,1,X,x\n[reglist]\n0=1,1,A,a\n[Y]\n1=9,1,Y,y\n", 1, {"A"}},
        {"empty file", "", 0, {}},
        {"first of repeated sections wins", "[REGLIST]\n0=1,1,A,a\n[REGLIST]\n1=2,1,B,b\n", 1, {"A"}},
        {"repeated section after another",
         "[REGLIST]\n0=1,1,A,a\n[X]\n[reglist]\n0=9,1,Z,z\n1=2,1,B,b\n",
         1,
         {"A"}},
    };
    for (const auto& c : cases) {
        CRegisterTable table;
        EXPECT_EQ(ReadRegisterBytes(c.file, table).nValues, c.read) << c.what;
        std::vector<std::string> names;
        for (const RegisterEntry& e : table.GetEntries()) names.push_back(e.strName);
        EXPECT_EQ(names, c.names) << c.what;
    }
}

TEST(RegisterTable, FindByAddress)
{
    CRegisterTable table;
    // The counts are decimal, so TAIL begins at 0xFFF0 and its 32 registers would run past 0xFFFF.
    // A and B overlap at 0x32, and EMPTY has a count of 0.
    ASSERT_EQ(ReadRegisterBytes(MakeRegList({"10,1,SPEED,motor speed", "20,2,POS,position", "FFF0,32,TAIL,t",
                                             "30,4,A,a", "32,1,B,b", "50,0,EMPTY,e"}),
                                table)
                  .nValues,
              6);
    // An entry covers base up to base + count - 1, so POS answers for 0x20 and 0x21 but not 0x22.
    // Only the low 16 bits of the address count: 0x10010 finds SPEED. TAIL does not wrap round to
    // 0x0000, the earlier entry A wins at 0x32, and EMPTY covers nothing.
    const struct {
        uint32_t address;
        const char* name;
    } cases[] = {
        {0x0010, "SPEED"}, {0x0011, nullptr}, {0x000F, nullptr},  {0x0020, "POS"},
        {0x0021, "POS"},   {0x0022, nullptr}, {0x10010, "SPEED"}, {0xFFFF0020, "POS"},
        {0xFFF0, "TAIL"},  {0xFFFF, "TAIL"},  {0x0005, nullptr},  {0x0000, nullptr},
        {0x0032, "A"},     {0x0033, "A"},     {0x0034, nullptr},  {0x0050, nullptr},
    };
    for (const auto& c : cases) {
        const char* name = NameAt(table, c.address);
        if (c.name)
            EXPECT_STREQ(name, c.name) << std::hex << c.address;
        else
            EXPECT_EQ(name, nullptr) << std::hex << c.address;
    }
    EXPECT_EQ(CRegisterTable().FindByAddress(0x10), nullptr);
}

TEST(RegisterTable, EachLoadReplacesTheTable)
{
    CRegisterTable table;
    ASSERT_EQ(ReadRegisterBytes(MakeRegList({"10,1,A,a", "20,1,B,b"}), table).nValues, 2);
    // The second file is shorter on purpose: if a load only overwrote entries, B would remain and
    // the count would be 2.
    ASSERT_EQ(ReadRegisterBytes(MakeRegList({"30,1,C,c"}), table).nValues, 1);
    ASSERT_EQ(table.GetCount(), 1u);
    EXPECT_EQ(NameAt(table, 0x10), nullptr);
    EXPECT_STREQ(NameAt(table, 0x30), "C");

    // Without key 0 nothing is read, yet the old entry must go, so a load that finds nothing also
    // empties the table.
    EXPECT_EQ(ReadRegisterBytes("[REGLIST]\n1=10,1,A,a\n", table).nValues, 0);
    EXPECT_EQ(table.GetCount(), 0u);

    // The table is empty at this point, so it needs an entry for the next check to show that a
    // file that cannot be opened clears it too.
    table.Append(RegisterEntry{0x40, 1, "D", "d"});
    EXPECT_EQ(ReadRegisterFile(TAVRIN_BINARY_DIR "/no/such/dir/regs.ini", table).nValues, 0);
    EXPECT_EQ(table.GetCount(), 0u);
}

TEST(RegisterTable, Encodings)
{
    // The four characters 运行模式 in CP936, two bytes each.
    const std::string modeCp936 = "\xD4\xCB\xD0\xD0\xC4\xA3\xCA\xBD";
    // A byte order mark settles the encoding, and bytes that do not fit it become U+FFFD. Without
    // a mark the whole file is judged at once, so a second value can decide how the first is read.
    const struct {
        const char* what;
        std::string file;
        std::string name;
        std::string comment;
    } cases[] = {
        {"cp936", MakeRegList({"10,1,MODE," + modeCp936}), "MODE", "运行模式"},
        {"cp936 name", MakeRegList({"10,1,\xCB\xD9\xB6\xC8,x"}), "速度", "x"},
        {"utf-8 without bom", MakeRegList({"10,1,MODE,运行模式"}), "MODE", "运行模式"},
        {"utf-8 with bom", BOM + MakeRegList({"10,1,MODE,运行模式"}), "MODE", "运行模式"},
        {"ascii with bom", BOM + MakeRegList({"10,1,MODE,mode"}), "MODE", "mode"},
        // One CP936 byte pair elsewhere makes the whole file CP936.
        {"mostly utf-8 is cp936", MakeRegList({"10,1,MODE,\xCB\xD9", "20,1,X,运"}), "MODE", "速"},
        {"bom with bad bytes", BOM + MakeRegList({"10,1,MODE,a\xFF"}), "MODE", "a" + FFFD},
        {"bad cp936 byte",
         MakeRegList({"10,1,MODE,a\xFF"
                      "b"}),
         "MODE", "a" + FFFD + "b"},
        // CP936 bytes that are valid UTF-8 too: the Chinese reading wins.
        {"cp936 that reads as utf-8", MakeRegList({"10,1,MODE,\xC4\xA3\xCA\xBD"}), "MODE", "模式"},
        {"cp936 that reads as utf-8, two values",
         MakeRegList({"10,1,MODE,\xC4\xA3\xCA\xBD", "20,1,X,\xC4\xA3"}), "MODE", "模式"},
        {"utf-8 with a degree sign", MakeRegList({"10,1,T,温度°C"}), "T", "温度°C"},
        {"utf-8 with signs first", MakeRegList({"10,1,T,°C ±µΩ 温"}), "T", "°C ±µΩ 温"},
        {"utf-8 of other scripts", MakeRegList({"10,1,T,Ĉu ĝi ŝanĝiĝas"}), "T", "Ĉu ĝi ŝanĝiĝas"},
        {"utf-16 little endian", Utf16(u"[REGLIST]\r\n0=10,1,M,运行模式\r\n"), "M", "运行模式"},
        {"utf-16 big endian", Utf16(u"[REGLIST]\n0=10,1,M,\U0001F600\n", true), "M", "\xF0\x9F\x98\x80"},
        {"utf-16 unpaired surrogate",
         Utf16(u"[REGLIST]\n0=10,1,M,a\xD800"
               "b\n"),
         "M", "a" + FFFD + "b"},
    };
    for (const auto& c : cases) {
        CRegisterTable table;
        // Some files hold two values, the second being there only to sway the guess, so the counts
        // are lower bounds and just the first entry is compared.
        EXPECT_GE(ReadRegisterBytes(c.file, table).nValues, 1) << c.what;
        ASSERT_GE(table.GetCount(), 1u) << c.what;
        EXPECT_EQ(table.GetEntries()[0].strName, c.name) << c.what;
        EXPECT_EQ(table.GetEntries()[0].strComment, c.comment) << c.what;
    }
}

// The reading that was used is told, the user can overrule the guess, and a
// file without registers is reported.
TEST(RegisterTable, EncodingChoiceAndWarnings)
{
    // These bytes are well formed both ways: C4 A3 CA BD is 模式 in GBK, and U+0123 U+02BD in UTF-8.
    // The comment read back therefore shows which reading was used.
    const std::string gbkAlsoUtf8 = MakeRegList({"10,1,MODE,\xC4\xA3\xCA\xBD"});
    // An explicit choice beats the guess even when it garbles the text, as the UTF-8 file read as
    // GBK shows. A UTF-16 mark beats the choice. Pure ASCII reads the same either way and is
    // reported as GBK.
    const struct {
        const char* what;
        std::string file;
        RegisterEncoding nAsked;
        RegisterEncoding nUsed;
        std::string comment;
    } cases[] = {
        {"guess", gbkAlsoUtf8, REG_ENCODING_GUESS, REG_ENCODING_GBK, "模式"},
        {"asked gbk", gbkAlsoUtf8, REG_ENCODING_GBK, REG_ENCODING_GBK, "模式"},
        {"asked utf-8", gbkAlsoUtf8, REG_ENCODING_UTF8, REG_ENCODING_UTF8, "ģʽ"},
        {"asked gbk for utf-8", MakeRegList({"10,1,MODE,模式"}), REG_ENCODING_GBK, REG_ENCODING_GBK, "妯″紡"},
        {"utf-8 guessed", MakeRegList({"10,1,MODE,模式"}), REG_ENCODING_GUESS, REG_ENCODING_UTF8, "模式"},
        {"ascii", MakeRegList({"10,1,MODE,m"}), REG_ENCODING_GUESS, REG_ENCODING_GBK, "m"},
        {"utf-16 whatever is asked", Utf16(u"[REGLIST]\n0=10,1,M,m\n"), REG_ENCODING_GBK, REG_ENCODING_UTF16,
         "m"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CRegisterTable table;
        const RegisterFileRead read = ReadRegisterBytes(c.file, table, c.nAsked);
        EXPECT_EQ(read.nEncoding, c.nUsed);
        ASSERT_EQ(table.GetCount(), 1u);
        EXPECT_EQ(table.GetEntries()[0].strComment, c.comment);
        // Overruling the guess, or being overruled by a UTF-16 mark, raises no warning as long as
        // an entry is found.
        EXPECT_TRUE(read.listWarnings.empty());
    }

    CRegisterTable table;
    const RegisterFileRead none = ReadRegisterBytes("\x00\x01\x05\x00junk", table);
    EXPECT_EQ(table.GetCount(), 0u);
    EXPECT_EQ(none.listWarnings, std::vector<std::string>{"文件中没有寄存器定义"});
}

TEST(RegisterTable, ValueCutAt255FileBytes)
{
    const std::string speedCp936 = "\xCB\xD9";  // 速
    std::string longCp936;
    std::string longUtf8;
    // 200 characters make 400 bytes in CP936 and 600 in UTF-8, so both comments pass the limit of
    // 255.
    for (int i = 0; i < 200; ++i) {
        longCp936 += speedCp936;
        longUtf8 += "速";
    }
    auto repeat = [](const std::string& unit, size_t n) {
        std::string text;
        for (size_t i = 0; i < n; ++i) text += unit;
        return text;
    };
    // The limit applies to the bytes of the whole value as they stand in the file, before they are
    // converted, so the same text keeps more characters in CP936 than in UTF-8. A character cut in
    // two is dropped and leaves no U+FFFD behind.
    const struct {
        const char* what;
        std::string file;
        std::string comment;
    } cases[] = {
        // 7 bytes before the comment leave room for 124 two-byte characters.
        {"cp936 cut between characters", MakeRegList({"10,1,N," + longCp936}), repeat("速", 124)},
        // 8 bytes before it: the 255th byte is a lead byte, which is dropped.
        {"cp936 cut through a character", MakeRegList({"10,1,NN," + longCp936}), repeat("速", 123)},
        // Three-byte characters: 9 bytes before leave room for exactly 82.
        {"utf-8 cut between characters", MakeRegList({"10,1,NNN," + longUtf8}), repeat("速", 82)},
        {"utf-8 cut through a character", MakeRegList({"10,1,N," + longUtf8}), repeat("速", 82)},
        {"ascii cut", MakeRegList({"10,1,N," + std::string(300, 'c') + ",extra"}), std::string(248, 'c')},
    };
    for (const auto& c : cases) {
        CRegisterTable table;
        ASSERT_EQ(ReadRegisterBytes(c.file, table).nValues, 1) << c.what;
        ASSERT_EQ(table.GetCount(), 1u) << c.what;
        EXPECT_EQ(table.GetEntries()[0].strComment, c.comment) << c.what;
    }

    // A cut that leaves fewer than four fields skips the value.
    CRegisterTable table;
    // "10,1," takes 5 bytes, so the cut falls after 250 of the 300 letters and the comma before
    // the last field is lost. The value counts as read but has only three fields.
    EXPECT_EQ(ReadRegisterBytes(MakeRegList({"10,1," + std::string(300, 'n') + ",c"}), table).nValues, 1);
    EXPECT_EQ(table.GetCount(), 0u);
}

TEST(RegisterTable, LoadsCp936FileFromDisk)
{
    CRegisterTable table;
    ASSERT_EQ(ReadRegisterFile(TAVRIN_SOURCE_DIR "/tests/data/ini/regs_cp936.ini", table).nValues, 3);
    ASSERT_EQ(table.GetCount(), 3u);
    const RegisterEntry& mode = table.GetEntries()[0];
    EXPECT_EQ(mode.wBase, 0x0010);
    EXPECT_EQ(mode.strName, "MODE");
    EXPECT_EQ(mode.strComment, "运行模式");
    const RegisterEntry* pSpeed = table.FindByAddress(0x43);
    // The pointer is dereferenced next, so a failed lookup has to end the test here.
    ASSERT_NE(pSpeed, nullptr);
    EXPECT_EQ(pSpeed->strComment, "速度");
    EXPECT_EQ(table.GetEntries()[2].strName, "TARGET_POSITION");
    EXPECT_EQ(table.GetEntries()[2].strComment, "目标位置");
    EXPECT_EQ(table.FindByAddress(0xFFFF), nullptr);  // key 0 of another section
}

TEST(RegisterTable, HostileBytesLoadSafely)
{
    // Pieces that keep the random files close enough to real ones to reach
    // the field reading, plus raw bytes for everything else.
    const std::vector<std::string> pieces = {
        "[REGLIST]", "\r\n", "\n",
        "\r",        "=",    ",",
        "0=",        "1=",   "2=",
        "0x",        "-",    "\"",
        "'",         ";",    "[",
        "]",         " ",    "\xEF\xBB\xBF",
        "\xCB",      "\xD9", "\xE8\xBF\x90",
        "\xFF",      "\x80", std::string(1, '\0'),
        "FFFF",      "7",    std::string(260, 'z'),
    };
    // A fixed seed makes every run build the same 2000 files, so a failing round can be repeated.
    std::mt19937 random(20240601);
    for (int round = 0; round < 2000; ++round) {
        std::string file;
        const int parts = static_cast<int>(random() % 60);
        for (int i = 0; i < parts; ++i) {
            // About one step in three adds a raw byte and the others a whole piece. With up to 59
            // steps, many files still get a section and some keys.
            if (random() % 3 == 0)
                file.push_back(static_cast<char>(random() & 0xFF));
            else
                file += pieces[random() % pieces.size()];
        }
        CRegisterTable table;
        const int read = ReadRegisterBytes(file, table).nValues;
        // Skipped values count as read but store nothing, so the table can hold fewer entries than
        // were read, never more.
        ASSERT_GE(read, static_cast<int>(table.GetCount()));
        for (const RegisterEntry& e : table.GetEntries()) {
            // Whatever encoding was guessed, the stored texts must come out as valid UTF-8.
            ASSERT_TRUE(cp936::IsValidUtf8(e.strName));
            ASSERT_TRUE(cp936::IsValidUtf8(e.strComment));
            ASSERT_EQ(e.strName.find('\0'), std::string::npos);
        }
        // The result does not matter; the lookup only has to cope with whatever bases and counts
        // the random file produced.
        table.FindByAddress(static_cast<uint32_t>(random()));
    }
}

}  // namespace
