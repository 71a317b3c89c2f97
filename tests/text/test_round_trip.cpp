// .prg -> text -> .prg byte for byte, and text -> .prg -> text the same.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "files/FileIO.h"
#include "files/ProgramFile.h"
#include "files/RegisterFile.h"
#include "text/ProgramText.h"
#include "text_test_support.h"

using namespace tavrin_test;

namespace {

// Serializes a store with WriteProgramFile. A failed write is recorded with EXPECT, since gtest's
// ASSERT macros need a void function, so the caller goes on and compares whatever bytes were
// produced.
std::vector<uint8_t> FileBytes(const CProgramStore& store)
{
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(WriteProgramFile(store, bytes));
    return bytes;
}

// The whole cycle from the program file's bytes; returns the text.
std::string CheckRoundTrip(const std::vector<uint8_t>& file, const CRegisterTable* pTable)
{
    // Loads the bytes into one store and rebuilds a second store from the text alone, so nothing
    // can leak from the first. The same table serves writing and reading. The byte comparison
    // catches data lost in the text; the text comparison catches a rebuilt store that prints
    // differently. As these are EXPECT checks, the function runs to its end after a failure, and
    // callers that loop must look for failures themselves.
    CProgramStore loaded;
    EXPECT_EQ(PRG_LOADED, ReadProgramFile(file, loaded));
    const std::string text = WriteProgramText(loaded, pTable);
    CProgramStore rebuilt;
    TextError error;
    EXPECT_TRUE(ReadProgramText(text, pTable, rebuilt, error)) << error.Format() << "\n" << text;
    EXPECT_EQ(file, FileBytes(rebuilt)) << text;
    EXPECT_EQ(text, WriteProgramText(rebuilt, pTable));
    return text;
}

// Cuts a record to the length GetRecordLength reports, so that bytes past that length, such as the
// zero fill of a fixed-size condition record, take no part in a comparison. The long cast gives
// the iterator offset a signed type.
Record Significant(const Record& rec)
{
    return Record(rec.begin(), rec.begin() + static_cast<long>(GetRecordLength(rec)));
}

}  // namespace

// Pins the exact text of the example program, as well as its round trip with and without register
// names.
TEST(TextRoundTrip, ExampleProgram)
{
    std::vector<uint8_t> file;
    std::string reason;
    ASSERT_TRUE(ReadFileBytes(std::string(TAVRIN_SOURCE_DIR) + "/examples/demo.prg", file, &reason))
        << reason;
    CRegisterTable table;
    // An empty table would make the named pass no different from the bare one, so the test stops
    // here if no values were read.
    ASSERT_GT(ReadRegisterFile(std::string(TAVRIN_SOURCE_DIR) + "/examples/registers.ini", table).nValues, 0);

    const std::string bare = CheckRoundTrip(file, nullptr);
    const std::string named = CheckRoundTrip(file, &table);
    // A name with an offset stands for an address inside a register's span, as SPD+1 does for
    // 0x0041. A register used twice in a statement is named once, and 0x0020 gets no comment at
    // all.
    EXPECT_EQ("过程 0 单次执行\n"
              "    REG[U16,0x0010] = 1u  // MODE 运行模式\n"
              "\n"
              "过程 1 条件单次\n"
              "    REG[S32,0x0100] = 20000l  // TARGET_POSITION 目标位置\n"
              "\n"
              "过程 2 条件常态\n"
              "    REG[S16,0x0041] = REG[S16,0x0041] + 1  // SPD+1 速度\n"
              "\n"
              "过程 3 常态执行\n"
              "    CALL 130\n"
              "\n"
              "条件 128 源 1 TRUE 2 FALSE 无效\n"
              "    REG[S32,0x0100] >= 20000l  // TARGET_POSITION 目标位置\n"
              "\n"
              "条件 129 源 全局 TRUE 1 FALSE 无效\n"
              "    REG[U16,0x0010] == 0u  // MODE 运行模式\n"
              "\n"
              "条件 130 源 函数 TRUE 1 FALSE 无效\n"
              "    REG[U16,0x0020] != 0u\n",
              named);
    // The names are comments only: the text without them builds the same.
    CProgramStore fromBare, fromNamed;
    TextError error;
    ASSERT_TRUE(ReadProgramText(bare, nullptr, fromBare, error));
    ASSERT_TRUE(ReadProgramText(named, nullptr, fromNamed, error));
    EXPECT_EQ(FileBytes(fromBare), FileBytes(fromNamed));
}

// The seed decides the whole program, so the number in a failure message is enough to make that
// program again.
TEST(TextRoundTrip, RandomPrograms)
{
    const CRegisterTable table = MakeTextTable();
    for (uint32_t nSeed = 1; nSeed <= 3000; ++nSeed) {
        CRandomProgram random(nSeed);
        const CProgramStore store = random.Program();
        ASSERT_FALSE(store.IsEmpty());
        for (size_t i = 0; i < store.GetCount(); ++i)
            ASSERT_EQ("", CheckRecordForText(*store.GetAt(i))) << "seed " << nSeed << " item " << i;
        const std::vector<uint8_t> file = FileBytes(store);
        // Odd seeds print and read with the name table, even seeds without it: seed 1 gets &table,
        // seed 2 gets nullptr.
        CheckRoundTrip(file, nSeed % 2 ? &table : nullptr);
        // CheckRoundTrip records failures without stopping, so the loop has to ask for them.
        // Leaving at the first bad seed keeps the output to one program.
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << "seed " << nSeed;
            return;
        }
    }
}

// Records the editors never make: the text either refuses them or gives the
// very same bytes back, never another program.
TEST(TextRoundTrip, RawRecordsReadBackExactlyOrNotAtAll)
{
    // These counters show how the seeds split between refusal and exact return; the checks after
    // the loop need both to exceed 30.
    int nRefused = 0, nExact = 0;
    for (uint32_t nSeed = 1; nSeed <= 3000; ++nSeed) {
        CRandomProgram random(nSeed);
        CProgramStore store;
        const int nItems = 1 + random.Below(4);
        // Nothing keeps the IDs of raw records apart, so a store may hold the same ID twice,
        // unlike one from Program().
        for (int i = 0; i < nItems; ++i) store.Append(random.RawRecord());
        const std::string text = WriteProgramText(store, nullptr);
        CProgramStore rebuilt;
        TextError error;
        if (!ReadProgramText(text, nullptr, rebuilt, error)) {
            ++nRefused;
            // A refusal must still tell the user where and why: line and column count from 1, so a
            // zero left in either would mean the position was not set.
            EXPECT_GE(error.nLine, 1);
            EXPECT_GE(error.nColumn, 1);
            EXPECT_FALSE(error.strMessage.empty());
            continue;
        }
        ++nExact;
        // The count is compared first, because the loop below indexes both stores with the same i.
        ASSERT_EQ(store.GetCount(), rebuilt.GetCount()) << text;
        for (size_t i = 0; i < store.GetCount(); ++i)
            ASSERT_EQ(Significant(*store.GetAt(i)), Significant(*rebuilt.GetAt(i)))
                << "seed " << nSeed << "\n"
                << text;
        // Text that reads back must also pass CheckRecordForText for each record. The reverse is
        // not tested: a refused program is not checked for a complaint from it.
        for (size_t i = 0; i < store.GetCount(); ++i) EXPECT_EQ("", CheckRecordForText(*store.GetAt(i)));
    }
    // Both outcomes must really occur, or the test shows nothing.
    EXPECT_GT(nRefused, 30);
    EXPECT_GT(nExact, 30);
}

// Each literal goes through text once in a condition and once in a statement, and must return with
// both its kind and its bits unchanged.
TEST(TextRoundTrip, EveryLiteralValueIsExact)
{
    struct Case {
        int32_t nKind;
        uint32_t nValue;
        const char* pszText;
    };
    // The suffix carries the kind: none for S16, u for U16, l for S32, ul for U32 and f for finite
    // FP32 values. The NaN 0x7FC00000 is plain nan, while the other NaNs here spell out their
    // bits, because the word alone would lose the sign or payload.
    const Case cases[] = {
        {TK_S16, 0x8000, "-32768"},
        {TK_S16, 0x7FFF, "32767"},
        {TK_S16, 0xFFFF, "-1"},
        {TK_U16, 0xFFFF, "65535u"},
        {TK_U16, 0, "0u"},
        {TK_S32, 0x80000000, "-2147483648l"},
        {TK_S32, 0x7FFFFFFF, "2147483647l"},
        {TK_U32, 0xFFFFFFFF, "4294967295ul"},
        {TK_FP32, 0x3F800000, "1.0f"},
        {TK_FP32, 0x3DCCCCCD, "0.1f"},
        {TK_FP32, 0x80000000, "-0.0f"},
        {TK_FP32, 0x00000001, "1e-45f"},
        {TK_FP32, 0x7F7FFFFF, "3.4028235e+38f"},
        {TK_FP32, 0x4CBEBC20, "1e+08f"},
        {TK_FP32, 0x7F800000, "inf"},
        {TK_FP32, 0xFF800000, "-inf"},
        {TK_FP32, 0x7FC00000, "nan"},
        {TK_FP32, 0xFFC00000, "nan(0xFFC00000)"},
        {TK_FP32, 0x7F800001, "nan(0x7F800001)"},
    };
    for (const Case& c : cases) {
        for (int bStatement = 0; bStatement <= 1; ++bStatement) {
            // The register is FP32 in every case, so the kind of the literal has to come from its
            // own spelling and not from the register beside it.
            CExpression expr(bStatement);
            ASSERT_EQ(1, expr.AddToken(TK_REG_FP32, 0x20));
            ASSERT_EQ(1, expr.AddToken(TK_EQ, 0));
            ASSERT_EQ(1, expr.AddToken(c.nKind, c.nValue));
            CProgramStore store;
            if (bStatement)
                store.Append(BuildProcedureRecord(1, EXEC_ALWAYS, {&expr}));
            else
                store.Append(BuildConditionRecord(128, SOURCE_GLOBAL, 1, TARGET_NONE, expr));
            const std::string text = WriteProgramText(store, nullptr);
            // TK_EQ prints as = in a statement and == in a condition. The operator in front and
            // the newline behind make the search match the whole literal, so 1.0f cannot pass as
            // part of a longer number.
            const std::string expected = std::string(bStatement ? "= " : "== ") + c.pszText + "\n";
            EXPECT_NE(std::string::npos, text.find(expected)) << text;

            CProgramStore rebuilt;
            TextError error;
            ASSERT_TRUE(ReadProgramText(text, nullptr, rebuilt, error)) << error.Format() << "\n" << text;
            const std::vector<CExpression> read =
                bStatement ? UnpackStatements(*rebuilt.GetAt(0))
                           : std::vector<CExpression>{UnpackConditionExpression(*rebuilt.GetAt(0))};
            ASSERT_EQ(1u, read.size());
            // Three tokens are register, operator and literal. This also shows that the minus of
            // -32768 was read as part of the number and not as a separate TK_SUB.
            ASSERT_EQ(3, read[0].GetTokenCount());
            // The bits alone would not do: 0xFFFF is -1 as TK_S16 and 65535u as TK_U16.
            EXPECT_EQ(c.nKind, read[0].GetTokens()[2].nKind) << c.pszText;
            EXPECT_EQ(c.nValue, read[0].GetTokens()[2].nValue) << c.pszText;
        }
    }
}

TEST(TextRoundTrip, ItemsAtTheLimits)
{
    // A statement of exactly 254 bytes: 10 + 40 * 6 + 4.
    CExpression full(1);
    for (const Token& t : {Token{TK_REG_U32, 0x30}, Token{TK_EQ, 0}, Token{TK_S32, 1}})
        ASSERT_EQ(1, full.AddToken(t.nKind, t.nValue));
    // The unsigned product wraps modulo 2^32, which is well defined and gives the literals varied
    // bit patterns, negative ones included.
    for (int i = 0; i < 40; ++i) {
        ASSERT_EQ(1, full.AddToken(TK_ADD, 0));
        ASSERT_EQ(1, full.AddToken(TK_S32, 0x12345678u * static_cast<uint32_t>(i)));
    }
    // After the loop 10 + 240 = 250 bytes are used. Another 6-byte pair would overflow 254, so a
    // 4-byte pair with a 16-bit literal fills the rest exactly.
    ASSERT_EQ(1, full.AddToken(TK_SUB, 0));
    ASSERT_EQ(1, full.AddToken(TK_U16, 7));
    ASSERT_EQ(STATEMENT_PACK_CAPACITY, full.GetPackedSize(STATEMENT_PACK_CAPACITY));

    // A procedure as long as the file holds: 2 + 257 * 254 + 85 * 3 = 65535.
    CExpression call(1);
    ASSERT_EQ(1, call.AddToken(TK_GOTO, 254));
    // The vectors hold pointers to the same two expressions, 257 times and 85 times, so full and
    // call must outlive the BuildProcedureRecord call.
    std::vector<const CExpression*> statements(257, &full);
    statements.insert(statements.end(), 85, &call);

    // A condition expression of 252 bytes: 4 + 62 * 4.
    CExpression cond(0);
    ASSERT_EQ(1, cond.AddToken(TK_REG_S16, 0xFFFF));
    for (int i = 0; i < 62; ++i) {
        ASSERT_EQ(1, cond.AddToken(i % 2 ? TK_NE : TK_XOR, 0));
        ASSERT_EQ(1, cond.AddToken(TK_S16, static_cast<uint32_t>(i)));
    }
    ASSERT_EQ(CONDITION_PACK_CAPACITY, cond.GetPackedSize(CONDITION_PACK_CAPACITY));

    CProgramStore store;
    store.Append(BuildProcedureRecord(126, EXEC_COND_ONCE, statements));
    ASSERT_EQ(MAX_STORED_LENGTH, GetRecordLength(*store.GetAt(0)));
    store.Append(BuildConditionRecord(254, SOURCE_FUNCTION, 0, 126, cond));
    // The procedure without statements comes last although its ID is the lowest. The order 126,
    // 254, 0 must survive, since CheckRoundTrip compares whole files.
    store.Append(BuildProcedureRecord(0, EXEC_ONCE, {}));
    CheckRoundTrip(FileBytes(store), nullptr);
}
