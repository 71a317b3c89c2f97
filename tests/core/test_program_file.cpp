/*
 * Checks the program file format byte by byte in both directions. A file is an optional version
 * word, then records that each follow a 16-bit little-endian length, then one byte that is the XOR
 * of everything before it. Small helpers build sample records and copy a store's contents, so that
 * a test can compare the program before and after a read. A refused file must leave the store as
 * it was, and a loaded one must write back and load to the same records.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "files/ProgramFile.h"
#include "model/Expression.h"
#include "model/ProgramStore.h"
#include "model/Record.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Gives the stored bytes 02 03 02 A0 05: two header bytes, then one statement as a length byte of
// 2 and its two bytes.
std::unique_ptr<Record> ProcCall5()
{
    CExpression call(1);
    call.AddToken(TK_CALL, 5);
    return BuildProcedureRecord(1, EXEC_ONCE, {&call});
}

// Gives the stored bytes 01 01 02 FF, the expression length 07, and seven expression bytes that
// end in 64 00, the 100 compared against.
std::unique_ptr<Record> Cond128()
{
    CExpression e(0);
    e.AddToken(TK_REG_U16, 0x10);
    e.AddToken(TK_GT, 0);
    e.AddToken(TK_U16, 100);
    return BuildConditionRecord(128, 1, 2, 255, e);
}

Bytes Write(const CProgramStore& store)
{
    Bytes out;
    EXPECT_TRUE(WriteProgramFile(store, out));
    return out;
}

std::vector<Record> Records(const CProgramStore& store)
{
    std::vector<Record> recs;
    // Copies the records themselves, because a load replaces what the store holds and kept
    // pointers would not serve as a snapshot.
    for (ProgramItem p : store.GetItems()) recs.push_back(*p);
    return recs;
}

// Version word 00 01, length 05 00, five record bytes, and their XOR, A2.
const Bytes kOneProcedure = {0x00, 0x01, 0x05, 0x00, 0x02, 0x03, 0x02, 0xA0, 0x05, 0xA2};
// The condition's length 0C 00 is 12: four header bytes, the expression length byte and seven
// expression bytes.
const Bytes kProcedureAndCondition = {0x00, 0x01, 0x05, 0x00, 0x02, 0x03, 0x02, 0xA0, 0x05, 0x0C, 0x00, 0x01,
                                      0x01, 0x02, 0xFF, 0x07, 0x41, 0x10, 0x00, 0x8B, 0x01, 0x64, 0x00, 0xEB};

TEST(ProgramFileWrite, WorkedFiles)
{
    CProgramStore store;
    // An empty program is the version word and its checksum alone. The reader refuses these three
    // bytes as too short.
    EXPECT_EQ(Write(store), (Bytes{0x00, 0x01, 0x01}));
    store.Append(ProcCall5());
    EXPECT_EQ(Write(store), kOneProcedure);
    store.Append(Cond128());
    EXPECT_EQ(Write(store), kProcedureAndCondition);
}

TEST(ProgramFileRead, WorkedFiles)
{
    // In memory a condition fills a block of 256 bytes with zeros behind its content; the file
    // holds just the 12 bytes in use.
    Record cond(256, 0);
    const uint8_t head[] = {0x01, 0x01, 0x02, 0xFF, 0x07, 0x41, 0x10, 0x00, 0x8B, 0x01, 0x64, 0x00};
    std::copy(std::begin(head), std::end(head), cond.begin());
    // The closing zero ends the statement list in memory. The file leaves it out, so five stored
    // bytes become six.
    const Record proc = {0x02, 0x03, 0x02, 0xA0, 0x05, 0x00};

    struct Case {
        const char* name;
        Bytes file;
        std::vector<Record> records;
    };
    // Without a version word the file starts with the first record's length, here 05 00, and the
    // checksum changes from A2 to A3 because the 01 is missing from the XOR.
    const std::vector<Case> cases = {
        {"one procedure", kOneProcedure, {proc}},
        {"procedure and condition", kProcedureAndCondition, {proc, cond}},
        {"no version word", {0x05, 0x00, 0x02, 0x03, 0x02, 0xA0, 0x05, 0xA3}, {proc}},
        {"smallest file", {0x00, 0x01, 0x02, 0x00, 0x00, 0x02, 0x01}, {Record{0x00, 0x02, 0x00}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CProgramStore store;
        store.Append(ProcCall5());  // replaced by the load
        ASSERT_EQ(ReadProgramFile(c.file, store), PRG_LOADED);
        EXPECT_EQ(Records(store), c.records);
    }
}

// Every refusal leaves the program in the store exactly as it was.
TEST(ProgramFileRead, RefusalsKeepTheStore)
{
    Bytes badChecksum = kProcedureAndCondition;
    // Turns A0 into E0 but leaves the last byte alone, so the two no longer agree.
    badChecksum[7] ^= 0x40;
    // The checksum is tested before version and records, so a case meant to fail later needs a
    // valid one to get that far.
    auto withChecksum = [](Bytes b) {
        uint8_t x = 0;
        for (uint8_t v : b) x ^= v;
        b.push_back(x);
        return b;
    };
    const Bytes version2 = withChecksum({0x00, 0x02, 0x02, 0x00, 0x00, 0x02});
    struct Case {
        const char* name;
        Bytes file;
        PrgLoadResult result;
    };
    // Seven bytes is the least that can load: version word, length word, a record of two bytes and
    // the checksum. In the "runs past" case a statement claims 5 bytes where 2 are left; in the
    // "ends short" case a 07 is left over as a length with nothing behind it.
    const std::vector<Case> cases = {
        {"empty", {}, PRG_TOO_SHORT},
        {"empty program file", {0x00, 0x01, 0x01}, PRG_TOO_SHORT},
        {"six bytes", {0x00, 0x01, 0x01, 0x00, 0x00, 0x00}, PRG_TOO_SHORT},
        {"checksum", badChecksum, PRG_BAD_CHECKSUM},
        {"version 0x0200", version2, PRG_BAD_VERSION},
        {"version 0xFFFF", withChecksum({0xFF, 0xFF, 0x02, 0x00, 0x00, 0x02}), PRG_BAD_VERSION},
        {"record of 0 bytes", withChecksum({0x00, 0x01, 0x00, 0x00, 0x02, 0x00, 0x00, 0x02}), PRG_BAD_RECORD},
        {"record of 1 byte", withChecksum({0x00, 0x01, 0x01, 0x00, 0x00, 0x00}), PRG_BAD_RECORD},
        {"statement runs past record", withChecksum({0x00, 0x01, 0x05, 0x00, 0x02, 0x03, 0x05, 0xA0, 0x05}),
         PRG_BAD_RECORD},
        {"statement ends short of record",
         withChecksum({0x00, 0x01, 0x06, 0x00, 0x02, 0x03, 0x02, 0xA0, 0x05, 0x07}), PRG_BAD_RECORD},
        {"zero length byte inside", withChecksum({0x00, 0x01, 0x05, 0x00, 0x02, 0x03, 0x00, 0xA0, 0x05}),
         PRG_BAD_RECORD},
        {"statement length 1", withChecksum({0x00, 0x01, 0x04, 0x00, 0x02, 0x03, 0x01, 0x86}),
         PRG_BAD_RECORD},
        {"condition of 4 bytes", withChecksum({0x00, 0x01, 0x04, 0x00, 0x01, 0x01, 0x02, 0xFF}),
         PRG_BAD_RECORD},
        {"condition expression past record",
         withChecksum({0x00, 0x01, 0x06, 0x00, 0x01, 0x01, 0x02, 0xFF, 0x03, 0x41}), PRG_BAD_RECORD},
        {"condition with a byte after its expression",
         withChecksum({0x00, 0x01, 0x07, 0x00, 0x01, 0x01, 0x02, 0xFF, 0x01, 0x41, 0x00}), PRG_BAD_RECORD},
        {"condition with a block of zeros after its expression",
         withChecksum({0x00, 0x01, 0x08, 0x00, 0x01, 0x01, 0x02, 0xFF, 0x00, 0x00, 0x00, 0x00}),
         PRG_BAD_RECORD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CProgramStore store;
        store.Append(ProcCall5());
        store.Append(Cond128());
        const std::vector<Record> before = Records(store);
        EXPECT_EQ(ReadProgramFile(c.file, store), c.result);
        EXPECT_EQ(Records(store), before);
    }

    // A condition longer than the 256-byte block.
    Bytes longCond = {0x00, 0x01, 0x01, 0x01, 0x01, 0x01, 0x02, 0xFF, 0x00};
    // The length bytes 01 01 make 257, one more than the block takes. The 4 covers the version
    // word and the length word.
    longCond.resize(4 + 257, 0);
    CProgramStore store;
    store.Append(ProcCall5());
    EXPECT_EQ(ReadProgramFile(withChecksum(longCond), store), PRG_BAD_RECORD);
    EXPECT_EQ(store.GetCount(), 1u);

    // Changing any single byte of a valid file breaks the checksum.
    for (size_t i = 0; i < kProcedureAndCondition.size(); ++i) {
        Bytes b = kProcedureAndCondition;
        // Changing one bit always changes the XOR. Bytes of the version and length words must give
        // the same result, so neither may be judged before the checksum.
        b[i] ^= 0x01;
        CProgramStore s;
        EXPECT_EQ(ReadProgramFile(b, s), PRG_BAD_CHECKSUM) << i;
    }
}

Bytes WithChecksum(Bytes b)
{
    uint8_t x = 0;
    for (uint8_t v : b) x ^= v;
    b.push_back(x);
    return b;
}

// The records must end exactly at the checksum byte; a file cut short or with
// bytes behind its last record is damaged, whatever the checksum says.
TEST(ProgramFileRead, RecordsEndExactlyAtTheChecksum)
{
    // Each length here disagrees with the bytes that are left. In the second case a length of 6
    // meets 5 bytes, so the record would have to take the checksum as its last byte.
    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"second length word runs past the end",
         WithChecksum({0x00, 0x01, 0x05, 0x00, 0x02, 0x03, 0x02, 0xA0, 0x05, 0x40, 0x00, 0x01, 0x01})},
        {"record reaches into the checksum byte",
         WithChecksum({0x00, 0x01, 0x06, 0x00, 0x02, 0x03, 0x02, 0xA0, 0x05})},
        {"one stray byte behind the last record",
         WithChecksum({0x00, 0x01, 0x05, 0x00, 0x02, 0x03, 0x02, 0xA0, 0x05, 0x00})},
        {"half a length word behind the last record",
         WithChecksum({0x00, 0x01, 0x05, 0x00, 0x02, 0x03, 0x02, 0xA0, 0x05, 0x07})},
        // 0x00FF is no version word: a first record of 255 bytes that is not there.
        {"no version word, first record missing", WithChecksum({0xFF, 0x00, 0x02, 0x03, 0x02, 0xA0, 0x05})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CProgramStore store;
        store.Append(ProcCall5());
        const std::vector<Record> before = Records(store);
        EXPECT_EQ(ReadProgramFile(c.file, store), PRG_CUT);
        EXPECT_EQ(Records(store), before);
    }
}

// A cut copy never loads as a smaller program, even where the checksum of
// the remaining bytes happens to pass. Only a cut one byte behind a record's
// end, whose last byte happens to equal the checksum, is a whole smaller file.
TEST(ProgramFileRead, EveryCutOfASavedFileIsRefused)
{
    CProgramStore store;
    for (int i = 0; i < 120; ++i) {
        CExpression call(1);
        call.AddToken(TK_CALL, static_cast<uint32_t>(i));
        store.Append(BuildProcedureRecord(static_cast<uint8_t>(i), EXEC_ONCE, {&call}));
        store.Append(Cond128());
    }
    const Bytes file = Write(store);
    std::vector<bool> recordEnd(file.size(), false);
    // Starts behind the version word and steps over each length word and record, marking the place
    // right behind a record. The first record starts at 2 and takes 2 + 5 bytes, so 9 is marked.
    for (size_t at = 2; at + 1 < file.size(); at += 2 + (file[at] | (file[at + 1] << 8)))
        recordEnd[at] = true;
    int nChecksumPassed = 0;
    for (size_t n = 7; n < file.size(); ++n) {
        // The cut ends one byte behind a record, and that byte would stand as its checksum. With n
        // = 10 the cut is a whole file of one record if byte 9 happens to match.
        if (recordEnd[n - 1])
            continue;
        const Bytes cut(file.begin(), file.begin() + n);
        CProgramStore target;
        target.Append(ProcCall5());
        const PrgLoadResult r = ReadProgramFile(cut, target);
        EXPECT_NE(r, PRG_LOADED) << n;
        EXPECT_EQ(target.GetCount(), 1u) << n;
        // Any other refusal means the checksum agreed and the record lengths gave the cut away.
        // Counting them shows that the loop reaches this case at all.
        if (r != PRG_BAD_CHECKSUM)
            ++nChecksumPassed;
    }
    // Some cuts pass the checksum: the case at stake.
    EXPECT_GT(nChecksumPassed, 0);
}

TEST(ProgramFileRead, AtMost255Records)
{
    Bytes body = {0x00, 0x01};
    const Bytes record = {0x05, 0x00, 0x02, 0x03, 0x02, 0xA0, 0x05};
    for (int i = 0; i < 255; ++i) body.insert(body.end(), record.begin(), record.end());
    CProgramStore store;
    EXPECT_EQ(ReadProgramFile(WithChecksum(body), store), PRG_LOADED);
    EXPECT_EQ(store.GetCount(), 255u);

    // WithChecksum worked on a copy, so body still ends at its last record and can take the 256th.
    body.insert(body.end(), record.begin(), record.end());
    CProgramStore other;
    other.Append(ProcCall5());
    EXPECT_EQ(ReadProgramFile(WithChecksum(body), other), PRG_TOO_MANY_RECORDS);
    EXPECT_EQ(other.GetCount(), 1u);
}

TEST(ProgramFileWrite, RecordOverTheLengthWordFails)
{
    // 258 statements of 254 bytes: well over 65535 stored bytes.
    CExpression s(1);
    s.AddToken(TK_REG_S16, 1);
    s.AddToken(TK_EQ, 0);
    s.AddToken(TK_S16, 1);
    // Grows the statement by about 4 bytes a pass to just under its limit of 254, so that 300
    // copies outgrow the length word.
    while (s.GetPackedSize(254) + 4 <= 254) {
        s.AddToken(TK_ADD, 0);
        s.AddToken(TK_S16, 1);
    }
    std::vector<const CExpression*> statements(300, &s);
    CProgramStore store;
    store.Append(BuildProcedureRecord(0, 0, statements));
    ASSERT_GT(GetRecordLength(*store.GetAt(0)), 65535u);
    // A marker byte: a failed write must leave the caller's buffer as it was.
    Bytes out = {0x42};
    std::string error;
    EXPECT_FALSE(WriteProgramFile(store, out, &error));
    EXPECT_EQ(out, Bytes{0x42});
    EXPECT_FALSE(error.empty());

    // Exactly 65535 stored bytes still fit.
    CProgramStore fits;
    auto rec = std::make_unique<Record>(Record{0x00, 0x00});
    // Adds a statement only while a full 254 bytes still fit, so the stored length cannot pass
    // 65535.
    while (rec->size() + 254 <= 65535) {
        Record one(254);
        s.Pack(one.data(), 254);
        // Only the packed bytes are taken. Zeros from the rest of the buffer would read as the end
        // of the statement list.
        rec->insert(rec->end(), one.begin(), one.begin() + s.GetPackedSize(254));
    }
    ASSERT_LE(rec->size(), 65535u);
    // The closing zero comes after the size check because the file does not store it.
    rec->push_back(0);
    fits.Append(std::move(rec));
    Bytes file;
    EXPECT_TRUE(WriteProgramFile(fits, file));
    CProgramStore back;
    EXPECT_EQ(ReadProgramFile(file, back), PRG_LOADED);
    EXPECT_EQ(Records(back), Records(fits));
}

TEST(ProgramFileRead, RandomBlobsNeverCrash)
{
    // A fixed seed gives the same blobs on every run, so a failure can be repeated.
    std::mt19937 rng(99);
    for (int round = 0; round < 200; ++round) {
        Bytes blob(round == 0 ? 65536 : rng() % 600);
        for (uint8_t& b : blob) b = static_cast<uint8_t>(rng());
        // Half of them get a valid checksum and version so parsing goes deep.
        if (round % 2 == 1 && blob.size() >= 8) {
            blob[0] = 0x00;
            blob[1] = 0x01;
            uint8_t x = 0;
            // Leaves out the last byte, which then takes the result.
            for (size_t i = 0; i + 1 < blob.size(); ++i) x ^= blob[i];
            blob.back() = x;
        }
        CProgramStore store;
        store.Append(ProcCall5());
        const std::vector<Record> before = Records(store);
        const PrgLoadResult r = ReadProgramFile(blob, store);
        if (r != PRG_LOADED) {
            EXPECT_EQ(Records(store), before);
            continue;
        }
        // Whatever loads writes back and loads the same.
        Bytes again;
        ASSERT_TRUE(WriteProgramFile(store, again));
        CProgramStore back;
        // Only an empty program writes fewer than 7 bytes, and the reader refuses such a file, so
        // there is no round trip to check.
        if (again.size() < 7) {
            EXPECT_TRUE(store.IsEmpty());
            continue;
        }
        ASSERT_EQ(ReadProgramFile(again, back), PRG_LOADED);
        EXPECT_EQ(Records(back), Records(store));
    }
}

}  // namespace
