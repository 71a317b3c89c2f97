// Whole-program translation: the sections, where each item goes, the header.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "translate_test_support.h"

using namespace tavrin_test;

namespace {

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Matches may overlap, because the search resumes one character after the start of the last hit:
// "aa" is found twice in "aaa".
size_t CountOf(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t pos = text.find(part); pos != std::string::npos; pos = text.find(part, pos + 1)) ++n;
    return n;
}

// The lines between "int main()" and the first procedure function.
std::vector<std::string> MainLines(const std::string& text)
{
    // SplitCrlf also records a test failure for a stray CR or LF, so a caller checks the line
    // endings of the whole text, not just those of main.
    const std::vector<std::string> lines = SplitCrlf(text);
    std::vector<std::string> result;
    bool bInside = false;
    for (const auto& line : lines) {
        // The whole line has to match. Without such a line the result is empty, and the comparison
        // in the caller fails.
        if (line == "int main()")
            bInside = true;
        if (bInside)
            result.push_back(line);
        // Only a brace in the first column ends main. The braces of its loop, switch and
        // conditions are indented and so do not stop the copying early.
        if (bInside && line == "}")
            break;
    }
    return result;
}

}  // namespace

TEST(ProgramTranslation, DemoProgramByteForByte)
{
    CRegisterTable table;
    FillDemoRegisters(table);
    CProgramStore store;
    BuildDemoProgram(store);

    const std::string text = TranslateStore(store, &table);
    // The line-by-line comparison comes first because its failure output is easier to read. The
    // next one compares the raw text, terminators included.
    EXPECT_EQ(DemoLines(), SplitCrlf(text));
    EXPECT_EQ(JoinCrlf(DemoLines()), text);
}

TEST(ProgramTranslation, DemoRecordsRegistersInFirstUseOrder)
{
    CRegisterTable table;
    FillDemoRegisters(table);
    CProgramStore store;
    BuildDemoProgram(store);
    CCodeTranslator translator(&table);
    TranslateProgram(translator, store);
    // Global condition (MODE), case condition (TARGET_POSITION), then the bodies (SPD).
    EXPECT_EQ((std::vector<uint16_t>{0x0010, 0x0100, 0x0040}), translator.GetUsedRegisters());
}

TEST(ProgramTranslation, EmptyProgram)
{
    // With no items there are no accessor prototypes and no switch, but the delay function, the
    // three state variables and the loop of main remain. The blank lines are part of the expected
    // text, so a change in spacing fails here too.
    const std::string expected =
        "/* 系统函数定义 */\r\n"
        "void OSDelay1Ms(void); //延时1ms\r\n"
        "\r\n/* 用户自定义过程函数 */\r\n"
        "\r\n"
        "\r\nvolatile int g_nCurProcID = -1/*当前执行的过程ID*/, g_nLastProcID = -1/*上次执行的过程ID*/, "
        "g_nProcIDChg = 0/*过程ID改变*/;\r\n"
        "\r\n"
        "int main()\r\n{\r\n"
        "    while (1) {\r\n"
        "        g_nProcIDChg = (g_nLastProcID != g_nCurProcID) ? 1 : 0;\r\n"
        "        g_nLastProcID = g_nCurProcID;\r\n"
        "        OSDelay1Ms();\r\n    }\r\n"
        "\r\n    return 0;\r\n"
        "}\r\n\r\n";
    CCodeTranslator translator;
    translator.Reset();
    EXPECT_EQ(expected, translator.BuildProgramText());
    CRegisterTable table;
    FillDemoRegisters(table);
    // This translator is used without a Reset, so a newly built one must be ready at once. The
    // filled table must not change the text, since a #define is written only for an entry that the
    // text uses.
    CCodeTranslator withTable(&table);
    EXPECT_EQ(expected, withTable.BuildProgramText());
}

TEST(ProgramTranslation, NoDefineBlockWithoutNamedRegisters)
{
    CProgramStore store;
    BuildDemoProgram(store);
    CRegisterTable unrelated;
    // The entry covers 0x5000 to 0x5007, and the demo touches none of these addresses. A table
    // without a match must therefore give the same kind of text as no table at all.
    AddRegister(unrelated, 0x5000, 8, "OTHER", "x");
    // The casts give both list elements one type; a bare nullptr beside a table pointer would
    // leave the compiler unable to deduce the list.
    for (const CRegisterTable* pTable :
         {static_cast<const CRegisterTable*>(nullptr), static_cast<const CRegisterTable*>(&unrelated)}) {
        const std::string text = TranslateStore(store, pTable);
        // Searching backwards from position 0 can match only at the start, so this checks that the
        // text begins with the function section and that nothing stands before it.
        EXPECT_EQ(0u, text.rfind("/* 系统函数定义 */\r\nshort REG_GetS16(", 0)) << text;
        EXPECT_FALSE(Contains(text, "寄存器定义"));
        EXPECT_FALSE(Contains(text, "#define"));
        // The accessors still follow use.
        EXPECT_TRUE(Contains(text, "void REG_SetS32(unsigned short addr, long data);"));
        EXPECT_FALSE(Contains(text, "REG_GetFP32"));
        EXPECT_TRUE(Contains(text, "    REG_SetU16(0x0010, 1);\r\n"));
        EXPECT_TRUE(Contains(text, "REG_SetS16(0x0041, REG_GetS16(0x0041) + 1)"));
    }
}

TEST(ProgramTranslation, DefineAlignmentCountsCp936Bytes)
{
    // The number of tabs depends on the length of the name in CP936, where each of these Chinese
    // characters takes two bytes, not three as in UTF-8. With tab stops every eight columns,
    // "#define REG_" plus 11 bytes is 23 columns and needs two tabs to reach column 32; with 12
    // bytes it is 24, and one tab is enough.
    struct Case {
        const char* name;
        const char* tabs;
    };
    const Case cases[] = {
        {"ABCDEFGHIJK", "\t\t"},     // 11 bytes
        {"ABCDEFGHIJKL", "\t"},      // 12 bytes
        {"AB速度速度C", "\t\t"},     // 11 CP936 bytes, 15 UTF-8 bytes
        {"速度速度速度", "\t"},      // 12 CP936 bytes
        {"ABCDEFGHIJKLMNOP", "\t"},  // longer still
        {"", "\t\t"},
    };
    for (const Case& c : cases) {
        CRegisterTable table;
        AddRegister(table, 0x0030, 1, c.name, "注释");
        CProgramStore store;
        // The statement is needed because an entry that is not used gets no #define, and there
        // would be no line to measure.
        AddProcedure(store, 0, EXEC_ONCE, {{T(TK_REG_U16, 0x0030), T(TK_EQ), T(TK_U16, 7)}});
        const std::string text = TranslateStore(store, &table);
        const std::string line = std::string("#define REG_") + c.name + c.tabs + "0x0030\t//注释\r\n";
        // The section titles on both sides of the line make sure that the block holds this one
        // #define and nothing else.
        EXPECT_TRUE(Contains(text, "/* 寄存器定义 */\r\n" + line + "\r\n/* 系统函数定义 */\r\n"))
            << c.name << "\n"
            << text;
    }
}

TEST(ProgramTranslation, DefinesAreSortedByAddressWithTheEntryBase)
{
    CRegisterTable table;
    AddRegister(table, 0x0200, 1, "HIGH", "h");
    AddRegister(table, 0x0040, 4, "SPD", "速度");
    AddRegister(table, 0x0001, 1, "LOW", "l");
    CProgramStore store;
    // SPD covers 0x0040 to 0x0043, so 0x0043 and 0x0041 both fall into it and must share one
    // #define with the base 0x0040. The table lists the entries as HIGH, SPD, LOW, which is not
    // the order expected in the header.
    AddProcedure(store, 0, EXEC_ONCE,
                 {{T(TK_REG_U16, 0x0200), T(TK_EQ), T(TK_REG_U16, 0x0043), T(TK_ADD), T(TK_REG_U16, 0x0001),
                   T(TK_ADD), T(TK_REG_U16, 0x0041)}});
    const std::string text = TranslateStore(store, &table);
    EXPECT_TRUE(Contains(text, "/* 寄存器定义 */\r\n"
                               "#define REG_LOW\t\t0x0001\t//l\r\n"
                               "#define REG_SPD\t\t0x0040\t//速度\r\n"
                               "#define REG_HIGH\t\t0x0200\t//h\r\n"
                               "\r\n"))
        << text;
    EXPECT_EQ(1u, CountOf(text, "#define REG_SPD"));
}

TEST(ProgramTranslation, ConditionsArePlacedBySource)
{
    CRegisterTable table;
    AddRegister(table, 0x0010, 1, "MODE", "m");
    // The four ONLY_ registers act as markers. Each is read by just one condition that belongs
    // nowhere, and each with a different scalar type, so a condition translated by mistake shows
    // up by its name, in the used registers and in the accessor flags.
    AddRegister(table, 0x0070, 1, "ONLY_ALWAYS", "a");
    AddRegister(table, 0x0071, 1, "ONLY_ONCE", "o");
    AddRegister(table, 0x0072, 1, "ONLY_MISSING", "x");
    AddRegister(table, 0x0073, 1, "ONLY_UNCALLED", "u");
    CProgramStore store;
    AddProcedure(store, 1, EXEC_COND_ONCE, {{T(TK_REG_U16, 0x0010), T(TK_EQ), T(TK_U16, 1)}});
    AddProcedure(store, 2, EXEC_ALWAYS, {{T(TK_REG_U16, 0x0010), T(TK_EQ), T(TK_U16, 2)}});
    AddProcedure(store, 3, EXEC_ONCE, {{T(TK_REG_U16, 0x0010), T(TK_EQ), T(TK_U16, 3)}});
    AddProcedure(store, 4, EXEC_COND_CONTINUOUS, {{T(TK_REG_U16, 0x0010), T(TK_EQ), T(TK_U16, 4)}});
    // Two global ones and two for procedure 1, interleaved, to show store order.
    AddCondition(store, 140, SOURCE_GLOBAL, 1, TARGET_NONE, {T(TK_U16, 40)});
    // The constant in each placed condition is its ID minus 100, so 131 appears as "if (31)" and
    // can be recognised in main. The IDs fall within each source, 140 before 135 and 131 before
    // 129, so sorting by ID would give a different text.
    AddCondition(store, 131, 1, 4, TARGET_NONE, {T(TK_U16, 31)});
    // Only the false target is set here. The expected form is an empty true branch with the
    // assignment in the else branch.
    AddCondition(store, 135, SOURCE_GLOBAL, TARGET_NONE, 4, {T(TK_U16, 35)});
    AddCondition(store, 129, 1, TARGET_NONE, 4, {T(TK_U16, 29)});
    // Nowhere: sources of modes 2 and 3, a source no procedure has, an uncalled function.
    AddCondition(store, 150, 2, 1, TARGET_NONE, {T(TK_REG_FP32, 0x0070), T(TK_GT), T(TK_U16, 0)});
    AddCondition(store, 151, 3, 1, TARGET_NONE, {T(TK_REG_U32, 0x0071), T(TK_GT), T(TK_U16, 0)});
    AddCondition(store, 152, 9, 1, TARGET_NONE, {T(TK_REG_S16, 0x0072), T(TK_GT), T(TK_U16, 0)});
    // A function condition is written out where a statement calls it. Nothing calls 153, so it
    // must leave no trace.
    AddCondition(store, 153, SOURCE_FUNCTION, 1, TARGET_NONE,
                 {T(TK_REG_S32, 0x0073), T(TK_GT), T(TK_U16, 0)});

    CCodeTranslator translator(&table);
    const std::string text = TranslateProgram(translator, store);

    // Mode decides the place of each call: EXEC_ONCE before the loop, the two condition modes as
    // cases, EXEC_ALWAYS after the switch. Global conditions stand before g_nProcIDChg is
    // computed, so a switch they make counts as a change in the same pass. A condition inside a
    // case sets g_nCurProcID after that point, so its change is seen in the next pass.
    const std::vector<std::string> expectedMain = {
        "int main()",
        "{",
        "    Proc_3();",
        "    while (1) {",
        "        if (40) {",
        "            g_nCurProcID = 1;",
        "        }",
        "        if (35) {",
        "        } else {",
        "            g_nCurProcID = 4;",
        "        }",
        "        g_nProcIDChg = (g_nLastProcID != g_nCurProcID) ? 1 : 0;",
        "        g_nLastProcID = g_nCurProcID;",
        "        switch (g_nCurProcID) {",
        "        case 1:",
        "            if (g_nProcIDChg) Proc_1();",
        "            if (31) {",
        "                g_nCurProcID = 4;",
        "            }",
        "            if (29) {",
        "            } else {",
        "                g_nCurProcID = 4;",
        "            }",
        "            break;",
        "        case 4:",
        "            Proc_4();",
        "            break;",
        "        }",
        "        Proc_2();",
        "        OSDelay1Ms();",
        "    }",
        "",
        "    return 0;",
        "}",
    };
    EXPECT_EQ(expectedMain, MainLines(text));

    for (const char* name : {"ONLY_ALWAYS", "ONLY_ONCE", "ONLY_MISSING", "ONLY_UNCALLED"})
        EXPECT_FALSE(Contains(text, name)) << name;
    // All four bodies write 0x0010, so MODE is the one entry in use. Any other address would come
    // from a condition that should have been skipped.
    EXPECT_EQ((std::vector<uint16_t>{0x0010}), translator.GetUsedRegisters());
    EXPECT_FALSE(translator.UsesReadAccessor(SCALAR_FP32) || translator.UsesReadAccessor(SCALAR_U32) ||
                 translator.UsesReadAccessor(SCALAR_S16) || translator.UsesReadAccessor(SCALAR_S32));
    EXPECT_FALSE(Contains(text, "REG_GetFP32"));
    // Four procedures give four prototypes and four functions. The calls in main do not count, as
    // they lack the "void " in front.
    EXPECT_EQ(8u, CountOf(text, "void Proc_"));  // prototypes and functions
}

TEST(ProgramTranslation, EveryProcedureGetsPrototypeAndFunctionExceptId127)
{
    CProgramStore store;
    // Store order, not ID order, decides; mode 7 only a foreign file brings.
    AddProcedure(store, 5, EXEC_COND_ONCE, {});
    // As a statement, a goto only assigns g_nCurProcID, whereas a call token naming a procedure
    // becomes a direct function call, as in procedure 0 below.
    AddProcedure(store, 126, 7, {{T(TK_GOTO, 5)}});
    AddProcedure(store, 127, EXEC_ALWAYS, {{T(TK_CALL, 5)}});
    AddProcedure(store, 0, EXEC_ONCE, {{T(TK_CALL, 5)}});
    const std::string text = TranslateStore(store, nullptr);

    EXPECT_TRUE(Contains(text, "/* 用户自定义过程函数 */\r\n"
                               "void Proc_5(void);\r\n"
                               "void Proc_126(void);\r\n"
                               "void Proc_0(void);\r\n"
                               "\r\n"))
        << text;
    // Procedure 5 has no statements and still gets a function with an empty body. Checking the
    // three functions as one string also proves their order and that nothing comes between them.
    EXPECT_TRUE(Contains(text, "void Proc_5(void)\r\n{\r\n}\r\n\r\n"
                               "void Proc_126(void)\r\n{\r\n    g_nCurProcID = 5;\r\n}\r\n\r\n"
                               "void Proc_0(void)\r\n{\r\n    Proc_5();\r\n}\r\n\r\n"))
        << text;
    EXPECT_FALSE(Contains(text, "void Proc_127"));
    // Its call by mode is still written.
    EXPECT_TRUE(Contains(text, "        }\r\n        Proc_127();\r\n        OSDelay1Ms();\r\n")) << text;
    // Mode 7 places no call anywhere.
    EXPECT_EQ(2u, CountOf(text, "Proc_126"));
    EXPECT_TRUE(Contains(text, "\r\n    Proc_0();\r\n    while (1) {\r\n"));
}

TEST(ProgramTranslation, Id127InConditionModeGetsItsCase)
{
    CProgramStore store;
    // The statement writes a 16-bit register, so translating it would set the flag for REG_SetU16
    // and bring in its prototype. That makes the missing accessor a proof that the body was left
    // out.
    AddProcedure(store, 127, EXEC_COND_CONTINUOUS, {{T(TK_REG_U16, 1), T(TK_EQ), T(TK_U16, 1)}});
    const std::string text = TranslateStore(store, nullptr);
    EXPECT_TRUE(Contains(text, "        case 127:\r\n            Proc_127();\r\n            break;\r\n"));
    EXPECT_FALSE(Contains(text, "void Proc_127"));
    // Its statements are never translated, so their accessor is not declared.
    EXPECT_FALSE(Contains(text, "REG_SetU16"));
}

TEST(ProgramTranslation, NoSwitchWithoutConditionModeProcedures)
{
    CProgramStore store;
    AddProcedure(store, 0, EXEC_ALWAYS, {});
    AddProcedure(store, 1, EXEC_ONCE, {});
    // The source is procedure 0, which runs in EXEC_ALWAYS and so has no case to hold the
    // condition. Its constant 1 would show as "if (1)" if it were written anyway.
    AddCondition(store, 128, 0, 1, TARGET_NONE, {T(TK_U16, 1)});
    const std::string text = TranslateStore(store, nullptr);
    EXPECT_FALSE(Contains(text, "switch"));
    EXPECT_FALSE(Contains(text, "case"));
    EXPECT_FALSE(Contains(text, "if (1)"));
}

TEST(ProgramTranslation, RepeatedTranslationIsIndependent)
{
    CRegisterTable table;
    FillDemoRegisters(table);
    CProgramStore demo;
    BuildDemoProgram(demo);
    CProgramStore other;
    // The token carries the raw bits of a single-precision float: 0x3FC00000 has exponent 127,
    // which means a factor of 1, and a fraction of one half, giving 1.5. Address 0x0300 is in no
    // demo entry, so the text keeps the plain number and has no #define.
    AddProcedure(other, 7, EXEC_ONCE, {{T(TK_REG_FP32, 0x0300), T(TK_EQ), T(TK_FP32, 0x3FC00000)}});

    CCodeTranslator translator(&table);
    // All runs share one translator, so items, flags or register uses left over from one run would
    // alter the next.
    auto run = [&](const CProgramStore& store) { return TranslateProgram(translator, store); };
    const std::string first = run(demo);
    EXPECT_EQ(first, run(demo));
    EXPECT_EQ((std::vector<uint16_t>{0x0010, 0x0100, 0x0040}), translator.GetUsedRegisters());

    // Nothing of the previous program leaks into the next one.
    const std::string fp = run(other);
    EXPECT_TRUE(Contains(fp, "REG_SetFP32(0x0300, 1.500000f)"));
    EXPECT_FALSE(Contains(fp, "#define"));
    EXPECT_FALSE(Contains(fp, "REG_SetU16"));
    EXPECT_FALSE(Contains(fp, "Proc_0"));
    EXPECT_TRUE(translator.GetUsedRegisters().empty());
    // Going back to the demo after a different program shows that the smaller program left nothing
    // behind either.
    EXPECT_EQ(first, run(demo));
}

TEST(ProgramTranslation, ResetClearsItemsAndFlagsButNotUsedRegisters)
{
    CRegisterTable table;
    FillDemoRegisters(table);
    CProgramStore store;
    BuildDemoProgram(store);
    CCodeTranslator translator(&table);
    // The items are added by hand so that the state after BuildProgramText can be examined before
    // and after an explicit Reset.
    for (size_t i = 0; i < store.GetCount(); ++i) translator.AddItem(store.GetAt(i));
    translator.BuildProgramText();
    // Without this check the test could pass emptily, because a flag that was never set also looks
    // cleared.
    ASSERT_TRUE(translator.UsesWriteAccessor(SCALAR_U16));

    translator.Reset();
    EXPECT_TRUE(translator.GetItems().empty());
    EXPECT_TRUE(AccessorsUsed(translator).empty());
    // The entries for MODE, TARGET_POSITION and SPD survive the Reset. BuildProgramText is what
    // starts the list anew, as the next test shows.
    EXPECT_EQ(3u, translator.GetUsedRegisters().size());
    EXPECT_EQ(nullptr, translator.FindItem(0));
    // A register already listed stays listed once.
    translator.RecordRegisterUse(0x0042);
    EXPECT_EQ(3u, translator.GetUsedRegisters().size());
}

TEST(ProgramTranslation, UsedRegisterListStartsAnewWithEachText)
{
    CRegisterTable table;
    FillDemoRegisters(table);
    CCodeTranslator translator(&table);
    // Uses are reduced to entries: 0x0043 and 0x0040 both belong to SPD and give the single value
    // 0x0040, while an address outside the table is dropped.
    translator.RecordRegisterUse(0x0010);
    translator.RecordRegisterUse(0x0043);
    translator.RecordRegisterUse(0x0040);
    translator.RecordRegisterUse(0x0021);  // in no entry
    EXPECT_EQ((std::vector<uint16_t>{0x0010, 0x0040}), translator.GetUsedRegisters());
    translator.BuildProgramText();  // no items: an empty list to start from
    EXPECT_TRUE(translator.GetUsedRegisters().empty());
    // SPD now comes first, so the expected order is the reverse of the one above. A list that kept
    // its old content would still start with 0x0010.
    translator.RecordRegisterUse(0x0041);
    translator.RecordRegisterUse(0x0010);
    EXPECT_EQ((std::vector<uint16_t>{0x0040, 0x0010}), translator.GetUsedRegisters());
}

TEST(ProgramTranslation, TheTableOfTheMomentIsUsed)
{
    CProgramStore store;
    BuildDemoProgram(store);
    CRegisterTable first;
    FillDemoRegisters(first);
    CRegisterTable second;
    // This table has another name for 0x0010 and no entry for 0x0041. After the swap the first
    // must appear under the new name and the second as a bare address.
    AddRegister(second, 0x0010, 1, "RUN_MODE", "mode");
    CCodeTranslator translator(&first);
    auto run = [&]() { return TranslateProgram(translator, store); };
    EXPECT_TRUE(Contains(run(), "REG_GetU16(REG_MODE)"));
    translator.SetRegisterTable(&second);
    const std::string text = run();
    EXPECT_TRUE(Contains(text, "#define REG_RUN_MODE\t\t0x0010\t//mode\r\n\r\n")) << text;
    EXPECT_TRUE(Contains(text, "REG_SetS16(0x0041, REG_GetS16(0x0041) + 1)"));
    // Lookups outside a whole translation see the table too.
    EXPECT_EQ("REG_RUN_MODE", translator.RegisterOperand(0x0010));
    // A null table is allowed and turns every operand back into a hexadecimal address.
    translator.SetRegisterTable(nullptr);
    EXPECT_EQ("0x0010", translator.RegisterOperand(0x0010));
}

TEST(ProgramTranslation, DuplicateIdsUseTheFirstItem)
{
    // Only a foreign file can hold two items of one ID; calls go to the first.
    CProgramStore store;
    // The call finds the first item with ID 130, the function condition, and is expanded in place.
    // The semicolon that ends the statement then follows the closing brace, which gives "};".
    AddProcedure(store, 2, EXEC_ONCE, {{T(TK_CALL, 130)}});
    AddCondition(store, 130, SOURCE_FUNCTION, 1, TARGET_NONE, {T(TK_U16, 1)});
    AddCondition(store, 130, SOURCE_GLOBAL, 2, TARGET_NONE, {T(TK_U16, 2)});
    const std::string text = TranslateStore(store, nullptr);
    EXPECT_TRUE(Contains(text, "    if (1) {\r\n        Proc_1();\r\n    };\r\n")) << text;
    // Placing conditions in main goes through the items themselves and not through a lookup by ID,
    // so the second item 130 is still written as a global condition.
    EXPECT_TRUE(Contains(text, "        if (2) {\r\n            g_nCurProcID = 2;\r\n        }\r\n"));
}

// Overlapping entries: the header defines the entries the text names, by
// base address, equal bases in table order.
TEST(ProgramTranslation, HeaderDefinesTheEntriesTheTextNames)
{
    struct Entry {
        uint16_t wBase, wCount;
        const char* pszName;
    };
    struct Case {
        const char* pszName;
        std::vector<Entry> entries;
        std::vector<uint16_t> used;  // addresses, in the order of the statements
        std::vector<std::string> operands;
        std::vector<std::string> defines;  // name and base of each #define
    };
    // A covers 0x004E and 0x004F, B covers 0x004F to 0x005E, so 0x004F is in both. The entry that
    // comes first in the table wins: 0x004F is written as REG_A + 1, and 0x0050, which only B
    // holds, as REG_B + 1.
    const std::vector<Entry> overlap = {{0x004E, 2, "A"}, {0x004F, 16, "B"}};
    // Two rules meet here. An address goes to the first table entry that covers it, so 0x0012
    // skips X, which is one register wide, and becomes REG_Y + 2. A name shared by several used
    // entries belongs to the one with the lowest base, and the others fall back to addresses. The
    // name GetS16 is refused because REG_GetS16 is already the name of an accessor.
    const Case cases[] = {
        {"the later entry only", overlap, {0x0050}, {"REG_B + 1"}, {"B 0x004F"}},
        {"both", overlap, {0x0050, 0x004E}, {"REG_B + 1", "REG_A"}, {"A 0x004E", "B 0x004F"}},
        {"the shared address is the first entry's",
         overlap,
         {0x004F, 0x0050},
         {"REG_A + 1", "REG_B + 1"},
         {"A 0x004E", "B 0x004F"}},
        {"equal bases in table order",
         {{0x0010, 1, "X"}, {0x0010, 4, "Y"}},
         {0x0012, 0x0010},
         {"REG_Y + 2", "REG_X"},
         {"X 0x0010", "Y 0x0010"}},
        {"by base, not by table or use",
         {{0x0200, 1, "P"}, {0x0100, 1, "Q"}},
         {0x0200, 0x0100},
         {"REG_P", "REG_Q"},
         {"Q 0x0100", "P 0x0200"}},
        // A name is defined once; other entries of it are written by address.
        {"a repeated name at another base",
         {{0x0010, 1, "X"}, {0x0011, 1, "X"}},
         {0x0011, 0x0010},
         {"0x0011", "REG_X"},
         {"X 0x0010"}},
        {"the first used entry of a name defines it",
         {{0x0010, 1, "X"}, {0x0011, 1, "X"}},
         {0x0011},
         {"REG_X"},
         {"X 0x0011"}},
        {"first in the header's order, not the table's",
         {{0x0020, 1, "X"}, {0x0010, 1, "X"}},
         {0x0020, 0x0010},
         {"0x0020", "REG_X"},
         {"X 0x0010"}},
        {"a repeated name at the same base shares the #define",
         {{0x0010, 1, "X"}, {0x0010, 4, "X"}},
         {0x0012, 0x0010},
         {"REG_X + 2", "REG_X"},
         {"X 0x0010"}},
        {"names that cannot stand in an identifier",
         {{0x0010, 1, "X Y*/("},
          {0x0011, 1, "1A"},
          {0x0012, 1, "GetS16"},
          {0x0013, 1, "速度_2"},
          {0x0014, 1, "a-b"}},
         {0x0010, 0x0011, 0x0012, 0x0013, 0x0014},
         {"0x0010", "0x0011", "0x0012", "REG_速度_2", "0x0014"},
         {"速度_2 0x0013"}},
        {"a bad name does not take a good one's place",
         {{0x0010, 1, "A B"}, {0x0011, 1, "A B"}, {0x0012, 1, "C"}},
         {0x0010, 0x0011, 0x0012},
         {"0x0010", "0x0011", "REG_C"},
         {"C 0x0012"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        CRegisterTable table;
        // The entries are added in the order listed, since table order settles both overlaps and
        // equal bases.
        for (const Entry& e : c.entries) AddRegister(table, e.wBase, e.wCount, e.pszName, "");
        CProgramStore store;
        std::vector<std::vector<Token>> statements;
        // One assignment of 1 per address, so each operand can be looked for as the first argument
        // of a REG_SetU16 call.
        for (uint16_t a : c.used) statements.push_back({T(TK_REG_U16, a), T(TK_EQ), T(TK_U16, 1)});
        AddProcedure(store, 0, EXEC_ONCE, statements);

        const std::string text = TranslateStore(store, &table);
        for (const std::string& operand : c.operands)
            EXPECT_TRUE(Contains(text, "REG_SetU16(" + operand + ", 1);")) << operand;
        std::vector<std::string> defines;
        for (const std::string& line : SplitCrlf(text)) {
            if (line.rfind("#define REG_", 0) != 0)
                continue;
            // "#define REG_" is 12 characters long, so the name runs from there to the first tab.
            // For "#define REG_B", two tabs and 0x004F, the tab is at index 13, which gives the
            // name "B" and the result "B 0x004F".
            const size_t nTab = line.find('\t');
            const size_t nHex = line.find("0x");
            // This stops the test before substr is called with npos, which would throw.
            ASSERT_NE(nHex, std::string::npos) << line;
            defines.push_back(line.substr(12, nTab - 12) + " " + line.substr(nHex, 6));
        }
        // The whole list is compared, so a surplus, missing or misplaced #define fails as well.
        EXPECT_EQ(defines, c.defines);
    }
}

// A comment ending in a backslash (or the trigraph of one) would carry the
// "//" comment onto the next #define.
TEST(ProgramTranslation, CommentsNeverRunOntoTheNextLine)
{
    // Backslashes at the end go, together with the blanks around them, since some compilers also
    // join lines when blanks follow the backslash. A backslash inside the text and plain trailing
    // blanks stay, and CR or LF becomes a space. The escaped question mark in "a?\?/" keeps the
    // compiler from reading a trigraph in this source.
    const struct {
        const char* pszComment;
        const char* pszWritten;
    } cases[] = {
        {"速度", "速度"}, {"速度\\", "速度"}, {"a\\  \t", "a"},     {"a\\ \\\\", "a"}, {"a?\?/", "a"},
        {"a\\b", "a\\b"}, {"a  ", "a  "},     {"a\rb\nc", "a b c"}, {"\\", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszComment);
        CRegisterTable table;
        AddRegister(table, 0x0010, 1, "A", c.pszComment);
        // The second register supplies the #define that an unfinished comment would swallow. The
        // check below therefore wants both lines, one directly after the other.
        AddRegister(table, 0x0011, 1, "B", "b");
        CProgramStore store;
        AddProcedure(store, 0, EXEC_ONCE, {{T(TK_REG_U16, 0x0010), T(TK_EQ), T(TK_REG_U16, 0x0011)}});
        const std::string text = TranslateStore(store, &table);
        EXPECT_TRUE(Contains(text, std::string("#define REG_A\t\t0x0010\t//") + c.pszWritten +
                                       "\r\n#define REG_B\t\t0x0011\t//b\r\n"))
            << text;
    }
}
