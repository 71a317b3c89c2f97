// Expressions, statements and single items to C text, with the record of use.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "translate_test_support.h"

using namespace tavrin_test;

namespace {

// The tests here compare the C text of expressions, statements and single items with exact
// strings, and check which registers and accessors the translator records on the way. The fixture
// ties one translator to a small register table and a store; the translator finds call and jump
// targets only among items passed to AddItem, so Load has to run after the store is filled and
// before an item that refers to others is translated. The record of use grows over successive
// translations until Reset, which is why most table-driven tests build a new translator for each
// case.
class ExpressionTranslation : public ::testing::Test {
protected:
    // The translator receives the table's address while the table is still empty; registers added
    // later, here or in a test, are still found because lookups go to the table itself.
    ExpressionTranslation() : m_translator(&m_table)
    {
        AddRegister(m_table, 0x0010, 1, "MODE", "运行模式");
        AddRegister(m_table, 0x0040, 4, "SPD", "速度");
    }

    void Load()
    {
        // Reset drops the items and the record of use from earlier translations, so repeated loads
        // do not pile up.
        m_translator.Reset();
        for (size_t i = 0; i < m_store.GetCount(); ++i) m_translator.AddItem(m_store.GetAt(i));
    }

    // A procedure with the given statements, translated at level 1.
    std::string Statements(const std::vector<std::vector<Token>>& statements)
    {
        // The new procedure goes to the end of the store, hence the GetCount() - 1 below. Items a
        // test added before are loaded with it, so its statements can call them.
        AddProcedure(m_store, 60, EXEC_COND_ONCE, statements);
        Load();
        return m_translator.TranslateItem(m_store.GetAt(m_store.GetCount() - 1), 1);
    }

    bool AnyFlag() const { return !AccessorsUsed(m_translator).empty(); }

    CRegisterTable m_table;
    CProgramStore m_store;
    // Declared last, so it is destroyed before the table it points to and the store whose items it
    // refers to.
    CCodeTranslator m_translator;
};

}  // namespace

TEST_F(ExpressionTranslation, Texts)
{
    struct Case {
        const char* label;
        // Selects the style. In a statement the leading register and TK_EQ become a write accessor
        // call and AND, OR, NOT are bitwise (&, |, ~); in a condition TK_EQ is == and they are
        // logical (&&, ||, !). XOR is ^ in both.
        bool bStatement;
        std::vector<Token> tokens;
        std::string expected;
    };
    // Spacing is part of the expected text: NOT brings a blank on both sides, hence the leading
    // blank in " ! (" and the two blanks after the comma in the statement case. Only the low 16
    // bits of a register address count: 0x10043 becomes 0x0043, three past SPD's base 0x0040, so
    // the operand is REG_SPD + 3.
    const Case cases[] = {
        {"assignment with a read",
         true,
         {T(TK_REG_S16, 0x41), T(TK_EQ), T(TK_REG_U16, 0x10), T(TK_ADD), T(TK_S16, 100)},
         "REG_SetS16(REG_SPD + 1, REG_GetU16(REG_MODE) + 100)"},
        {"unnamed register",
         true,
         {T(TK_REG_FP32, 0x300), T(TK_EQ), T(TK_FP32, 0x3FC00000)},
         "REG_SetFP32(0x0300, 1.500000f)"},
        {"condition with NOT and OR",
         false,
         {T(TK_NOT), T(TK_LPAREN), T(TK_REG_S32, 0x42), T(TK_GE), T(TK_S32, 5000), T(TK_RPAREN), T(TK_OR),
          T(TK_REG_U16, 0x10), T(TK_EQ), T(TK_U16, 3)},
         " ! (REG_GetS32(REG_SPD + 2) >= 5000l) || REG_GetU16(REG_MODE) == 3"},
        {"statement operators",
         true,
         {T(TK_REG_U16, 0x10), T(TK_EQ), T(TK_NOT), T(TK_U16, 1), T(TK_AND), T(TK_U16, 2), T(TK_OR),
          T(TK_U16, 3), T(TK_XOR), T(TK_U16, 4), T(TK_SUB), T(TK_U16, 5), T(TK_MUL), T(TK_U16, 6), T(TK_DIV),
          T(TK_LPAREN), T(TK_U16, 7), T(TK_RPAREN)},
         "REG_SetU16(REG_MODE,  ~ 1 & 2 | 3 ^ 4 - 5 * 6 / (7))"},
        {"condition operators",
         false,
         {T(TK_U16, 1),  T(TK_LT),  T(TK_U16, 2),  T(TK_AND), T(TK_U16, 3),  T(TK_GT),
          T(TK_U16, 4),  T(TK_OR),  T(TK_U16, 5),  T(TK_LE),  T(TK_U16, 6),  T(TK_XOR),
          T(TK_U16, 7),  T(TK_GE),  T(TK_U16, 8),  T(TK_NE),  T(TK_U16, 9),  T(TK_EQ),
          T(TK_U16, 10), T(TK_ADD), T(TK_U16, 11), T(TK_SUB), T(TK_U16, 12), T(TK_MUL),
          T(TK_U16, 13), T(TK_DIV), T(TK_U16, 14)},
         "1 < 2 && 3 > 4 || 5 <= 6 ^ 7 >= 8 != 9 == 10 + 11 - 12 * 13 / 14"},
        {"empty statement", true, {}, ""},
        {"empty condition", false, {}, ""},
        {"lone register", true, {T(TK_REG_U16, 0x10)}, ""},
        {"register and assignment only", true, {T(TK_REG_U16, 0x10), T(TK_EQ)}, "REG_SetU16(REG_MODE, )"},
        {"unknown kinds are marked in place",
         false,
         {T(TK_U16, 1), T(5), T(TK_ADD), T(69), T(144), T(TK_U16, 2)},
         "1<\t错误操作符> + <\t错误操作符><\t错误操作符>2"},
        {"jumps in condition style", false, {T(TK_CALL, 1), T(TK_GOTO, 1)}, "<\t错误操作符><\t错误操作符>"},
        {"every read accessor",
         false,
         {T(TK_REG_S16, 0x10), T(TK_ADD), T(TK_REG_U16, 0x10), T(TK_ADD), T(TK_REG_S32, 0x10), T(TK_ADD),
          T(TK_REG_U32, 0x10), T(TK_ADD), T(TK_REG_FP32, 0x10)},
         "REG_GetS16(REG_MODE) + REG_GetU16(REG_MODE) + REG_GetS32(REG_MODE) + "
         "REG_GetU32(REG_MODE) + REG_GetFP32(REG_MODE)"},
        {"register in the upper half of the address word",
         true,
         {T(TK_REG_U32, 0x10043), T(TK_EQ), T(TK_REG_U32, 0xFFFF0010)},
         "REG_SetU32(REG_SPD + 3, REG_GetU32(REG_MODE))"},
    };
    for (const Case& c : cases) {
        // A new translator for each case, so no case can depend on what an earlier one recorded.
        CCodeTranslator translator(&m_table);
        EXPECT_EQ(c.expected, translator.TranslateExpression(c.tokens, c.bStatement)) << c.label;
    }
}

TEST_F(ExpressionTranslation, WriteAccessorPerKind)
{
    struct Case {
        int32_t kind;
        const char* expected;
        const char* accessor;
    };
    // The value is a U16 literal throughout, which shows that the target register's kind alone
    // picks the accessor.
    const Case cases[] = {
        {TK_REG_S16, "REG_SetS16(REG_MODE, 1)", "REG_SetS16"},
        {TK_REG_U16, "REG_SetU16(REG_MODE, 1)", "REG_SetU16"},
        {TK_REG_S32, "REG_SetS32(REG_MODE, 1)", "REG_SetS32"},
        {TK_REG_U32, "REG_SetU32(REG_MODE, 1)", "REG_SetU32"},
        {TK_REG_FP32, "REG_SetFP32(REG_MODE, 1)", "REG_SetFP32"},
    };
    for (const Case& c : cases) {
        CCodeTranslator translator(&m_table);
        EXPECT_EQ(c.expected,
                  translator.TranslateExpression({T(c.kind, 0x10), T(TK_EQ), T(TK_U16, 1)}, true));
        // The set must hold exactly one name: writing a register does not mark the read accessor
        // of that kind as used.
        EXPECT_EQ(std::set<std::string>{c.accessor}, AccessorsUsed(translator)) << "kind " << c.kind;
    }
}

TEST_F(ExpressionTranslation, UsageRecord)
{
    m_translator.TranslateExpression(
        {T(TK_REG_S16, 0x41), T(TK_EQ), T(TK_REG_U16, 0x10), T(TK_ADD), T(TK_S16, 100)}, true);
    // The target is recorded first.
    EXPECT_EQ((std::vector<uint16_t>{0x0040, 0x0010}), m_translator.GetUsedRegisters());
    EXPECT_EQ((std::set<std::string>{"REG_GetU16", "REG_SetS16"}), AccessorsUsed(m_translator));

    // An unnamed register sets its flag but is not listed; known ones are not repeated.
    m_translator.TranslateExpression(
        {T(TK_REG_FP32, 0x300), T(TK_EQ), T(TK_REG_S16, 0x43), T(TK_ADD), T(TK_REG_S16, 0x10)}, true);
    // 0x43 belongs to SPD and 0x10 is MODE, both listed already, while 0x300 has no entry; the
    // list therefore stays as it was.
    EXPECT_EQ((std::vector<uint16_t>{0x0040, 0x0010}), m_translator.GetUsedRegisters());
    // The flags of both calls add up, since there was no Reset in between.
    EXPECT_EQ((std::set<std::string>{"REG_GetS16", "REG_GetU16", "REG_SetFP32", "REG_SetS16"}),
              AccessorsUsed(m_translator));
}

TEST_F(ExpressionTranslation, LiteralTexts)
{
    struct Case {
        int32_t kind;
        uint32_t value;
        const char* expected;
    };
    // 16-bit kinds use only the low half of the value: 0x00017FFF as S16 is 0x7FFF, so 32767, and
    // 0xFFFFFFFF as U16 is 65535. 32-bit integers carry the suffix l and floats f. 0x3F7FFFFF
    // would round to 1.000000 with six decimals, so it is written as 0.99999994f. Infinities and
    // NaN are written as divisions in parentheses, and a NaN loses its sign and payload.
    const Case cases[] = {
        {TK_S16, 0x8000, "-32768"},
        {TK_S16, 0xFFFFFFFF, "-1"},
        {TK_S16, 0x0000FFFF, "-1"},
        {TK_S16, 0x00017FFF, "32767"},
        {TK_U16, 65535, "65535"},
        {TK_U16, 0xFFFFFFFF, "65535"},
        {TK_U16, 0, "0"},
        {TK_S32, 0xFFFFFFFF, "-1l"},
        {TK_S32, 0x80000000, "-2147483648l"},
        {TK_U32, 4294967295u, "4294967295l"},
        {TK_FP32, 0x3FC00000, "1.500000f"},
        {TK_FP32, 0xBE800000, "-0.250000f"},
        {TK_FP32, 0x3DCCCCCD, "0.100000f"},
        {TK_FP32, 0x80000000, "-0.000000f"},
        // Six decimals would lose these values: the shortest "%.Ng" that keeps them.
        {TK_FP32, 0x00000001, "1e-45f"},
        {TK_FP32, 0x3F7FFFFF, "0.99999994f"},
        {TK_FP32, 0x7F7FFFFF, "340282346638528859811704183484516925440.000000f"},
        {TK_FP32, 0x7F800000, "(1.0f / 0.0f)"},
        {TK_FP32, 0xFF800000, "(-1.0f / 0.0f)"},
        {TK_FP32, 0x7FC00000, "(0.0f / 0.0f)"},
        {TK_FP32, 0xFFFFFFFF, "(0.0f / 0.0f)"},
    };
    for (const Case& c : cases) {
        // Literals need no register table, so the translator is built without one.
        CCodeTranslator translator;
        EXPECT_EQ(c.expected, translator.TranslateExpression({T(c.kind, c.value)}, false))
            << "kind " << c.kind << " value " << c.value;
    }
}

TEST_F(ExpressionTranslation, RegisterOperands)
{
    // INNER lies inside SPD's range 0x40 to 0x43. Address 0x42 must still come out as REG_SPD + 2.
    AddRegister(m_table, 0x0042, 1, "INNER", "shadowed by SPD");
    // 32 words from 0xFFF0 run past the end of the 16-bit address space. The range must not wrap:
    // 0xFFFF is REG_TAIL + 15, but 0x0005, which would be offset 21 after wrapping, stays a plain
    // number.
    AddRegister(m_table, 0xFFF0, 32, "TAIL", "t");
    struct Case {
        int address;
        const char* expected;
    };
    // Both edges of a block are tested: 0x43 is the last word of SPD and 0x44 the first one beyond
    // it. Unnamed addresses are written as four upper-case hex digits.
    const Case cases[] = {
        {0x0010, "REG_MODE"},      {0x0011, "0x0011"},      {0x0040, "REG_SPD"},      {0x0043, "REG_SPD + 3"},
        {0x0044, "0x0044"},        {0x0042, "REG_SPD + 2"}, {0x10041, "REG_SPD + 1"}, {0x000a, "0x000A"},
        {0xFFFF, "REG_TAIL + 15"}, {0x0005, "0x0005"},      {0xABCD, "0xABCD"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, m_translator.RegisterOperand(c.address)) << c.address;

    // Without a table each address stays a number, and recording a use lists nothing because there
    // is no entry to list.
    CCodeTranslator noTable;
    EXPECT_EQ("0x0010", noTable.RegisterOperand(0x0010));
    noTable.RecordRegisterUse(0x0010);
    EXPECT_TRUE(noTable.GetUsedRegisters().empty());
}

TEST_F(ExpressionTranslation, Indent)
{
    // The argument is a number of spaces, not a nesting level; zero and negative counts both give
    // an empty string.
    EXPECT_EQ("", CCodeTranslator::Indent(0));
    EXPECT_EQ("", CCodeTranslator::Indent(-4));
    EXPECT_EQ("     ", CCodeTranslator::Indent(5));
}

TEST_F(ExpressionTranslation, ConditionItems)
{
    struct Case {
        int level;
        uint8_t trueTarget;
        uint8_t falseTarget;
        std::vector<std::string> lines;
    };
    // A level is four spaces, so level 2 starts at column 8 and its jumps at column 12. The if
    // branch is written even when there is no true target, because an else may have to follow it;
    // the else appears only with a false target. 126 is the highest target and 0 is a valid one,
    // so zero must not be taken for "none".
    const Case cases[] = {
        {2,
         1,
         TARGET_NONE,
         {"        if (REG_GetU16(REG_MODE) == 0) {", "            g_nCurProcID = 1;", "        }"}},
        {2,
         TARGET_NONE,
         2,
         {"        if (REG_GetU16(REG_MODE) == 0) {", "        } else {", "            g_nCurProcID = 2;",
          "        }"}},
        {3,
         1,
         126,
         {"            if (REG_GetU16(REG_MODE) == 0) {", "                g_nCurProcID = 1;",
          "            } else {", "                g_nCurProcID = 126;", "            }"}},
        // 127 and every value above 126 is no target.
        {1, 127, 200, {"    if (REG_GetU16(REG_MODE) == 0) {", "    }"}},
        {0, 0, TARGET_NONE, {"if (REG_GetU16(REG_MODE) == 0) {", "    g_nCurProcID = 0;", "}"}},
    };
    for (const Case& c : cases) {
        CProgramStore store;
        AddCondition(store, 140, 3, c.trueTarget, c.falseTarget,
                     {T(TK_REG_U16, 0x10), T(TK_EQ), T(TK_U16, 0)});
        CCodeTranslator translator(&m_table);
        EXPECT_EQ(JoinCrlf(c.lines), translator.TranslateItem(store.GetAt(0), c.level))
            << "level " << c.level << " targets " << int(c.trueTarget) << "/" << int(c.falseTarget);
    }
}

TEST_F(ExpressionTranslation, ProcedureStatementsOneLineEach)
{
    // Each statement takes one line, even one with no text: the lone register leaves an indented
    // semicolon, so the lines still match the statements one to one.
    EXPECT_EQ("    REG_SetU16(REG_MODE, 1);\r\n"
              "    ;\r\n"
              "    REG_SetS16(REG_SPD + 3, REG_GetS16(REG_SPD));\r\n",
              Statements({{T(TK_REG_U16, 0x10), T(TK_EQ), T(TK_U16, 1)},
                          {T(TK_REG_U16, 0x10)},
                          {T(TK_REG_S16, 0x43), T(TK_EQ), T(TK_REG_S16, 0x40)}}));
    CProgramStore empty;
    AddProcedure(empty, 4, EXEC_ALWAYS, {});
    // The call to Statements above set accessor flags; they are cleared here so that the last
    // check sees only the two empty translations.
    m_translator.Reset();
    EXPECT_EQ("", m_translator.TranslateItem(empty.GetAt(0), 1));
    // A null item gives empty text, just like a procedure without statements.
    EXPECT_EQ("", m_translator.TranslateItem(nullptr, 1));
    EXPECT_FALSE(AnyFlag());
}

TEST_F(ExpressionTranslation, StatementsDecodeThroughTheGrammar)
{
    // A foreign file may carry tokens the statement grammar refuses (here
    // '<' after the assignment); they are dropped as the editor would.
    const Record raw = {0x00, 0x00, 0x08, 0x41, 0x10, 0x00, 0x8C, 0x8A, 0x01, 0x05, 0x00, 0x00};
    // The raw record goes straight into the store, which takes ownership. AddProcedure is
    // bypassed, so the refused token reaches the decoder as it would from a file.
    m_store.Append(std::make_unique<Record>(raw));
    Load();
    // Only the refused token is lost; the assignment before it and the value 5 after it still form
    // a complete statement.
    EXPECT_EQ("    REG_SetU16(REG_MODE, 5);\r\n", m_translator.TranslateItem(m_store.GetAt(0), 1));
}

TEST_F(ExpressionTranslation, CallsAndJumps)
{
    AddProcedure(m_store, 5, EXEC_ONCE, {});  // mode does not matter
    // Neither condition is a function condition: one has procedure 5 as its source, the other is
    // global. Both exist, so a jump to them must be told apart from one to an unknown ID.
    AddCondition(m_store, 128, 5, 1, TARGET_NONE, {T(TK_U16, 1)});
    AddCondition(m_store, 129, SOURCE_GLOBAL, 1, TARGET_NONE, {T(TK_U16, 1)});
    struct Case {
        Token token;
        const char* line;
    };
    // A target that cannot be used leaves a comment line in place of code, so the rest of the
    // procedure still translates. 127 and 255 are looked up like other IDs and reported as not
    // found.
    const Case cases[] = {
        {T(TK_CALL, 5), "    Proc_5();\r\n"},
        {T(TK_GOTO, 5), "    g_nCurProcID = 5;\r\n"},
        {T(TK_CALL, 9), "    //CALL错误，未找到ProcID:9;\r\n"},
        {T(TK_GOTO, 9), "    //GOTO错误，未找到ProcID:9;\r\n"},
        {T(TK_CALL, 127), "    //CALL错误，未找到ProcID:127;\r\n"},
        {T(TK_GOTO, 255), "    //GOTO错误，未找到ProcID:255;\r\n"},
        {T(TK_GOTO, 128), "    //GOTO错误，ProcID:128不能被转跳;\r\n"},
        {T(TK_CALL, 128), "    //GOTO错误，ProcID:128()不能被调用;\r\n"},
        {T(TK_CALL, 129), "    //GOTO错误，ProcID:129()不能被调用;\r\n"},
    };
    for (const Case& c : cases) {
        CProgramStore store;
        AddProcedure(store, 60, EXEC_COND_ONCE, {{c.token}});
        // Load registers the items of m_store only. Procedure 60 lives in the local store and is
        // translated without being added, so its own ID is not among the targets.
        Load();
        EXPECT_EQ(c.line, m_translator.TranslateItem(store.GetAt(0), 1))
            << c.token.nKind << " " << c.token.nValue;
    }
    EXPECT_FALSE(AnyFlag());
}

TEST_F(ExpressionTranslation, FunctionConditionsExpandInPlace)
{
    struct Case {
        uint8_t trueTarget;
        uint8_t falseTarget;
        std::vector<std::string> callLines;
        std::vector<std::string> gotoLines;
    };
    // The condition becomes an if block at the place of the jump; CALL puts Proc_n() into the
    // branches and GOTO sets g_nCurProcID. The closing brace is followed by a semicolon because
    // the expansion ends like any other statement.
    const Case cases[] = {
        {1,
         2,
         {"    if (REG_GetU16(REG_MODE) != 3) {", "        Proc_1();", "    } else {", "        Proc_2();",
          "    };"},
         {"    if (REG_GetU16(REG_MODE) != 3) {", "        g_nCurProcID = 1;", "    } else {",
          "        g_nCurProcID = 2;", "    };"}},
        {1,
         TARGET_NONE,
         {"    if (REG_GetU16(REG_MODE) != 3) {", "        Proc_1();", "    };"},
         {"    if (REG_GetU16(REG_MODE) != 3) {", "        g_nCurProcID = 1;", "    };"}},
        {TARGET_NONE,
         0,
         {"    if (REG_GetU16(REG_MODE) != 3) {", "    } else {", "        Proc_0();", "    };"},
         {"    if (REG_GetU16(REG_MODE) != 3) {", "    } else {", "        g_nCurProcID = 0;", "    };"}},
        {TARGET_NONE,
         TARGET_NONE,
         {"    if (REG_GetU16(REG_MODE) != 3) {", "    };"},
         {"    if (REG_GetU16(REG_MODE) != 3) {", "    };"}},
    };
    for (const Case& c : cases) {
        CProgramStore store;
        // Targets 0, 1 and 2 are not in this store, yet the expected lines name them: the targets
        // of an expanded condition are written without a lookup, unlike the ID in the jump itself.
        AddCondition(store, 130, SOURCE_FUNCTION, c.trueTarget, c.falseTarget,
                     {T(TK_REG_U16, 0x10), T(TK_NE), T(TK_U16, 3)});
        AddProcedure(store, 60, EXEC_COND_ONCE, {{T(TK_CALL, 130)}, {T(TK_GOTO, 130)}});
        CCodeTranslator translator(&m_table);
        // The condition has to be added before the procedure is translated, or ID 130 would be
        // reported as not found.
        for (size_t i = 0; i < store.GetCount(); ++i) translator.AddItem(store.GetAt(i));
        std::vector<std::string> expected = c.callLines;
        expected.insert(expected.end(), c.gotoLines.begin(), c.gotoLines.end());
        EXPECT_EQ(JoinCrlf(expected), translator.TranslateItem(store.GetAt(1), 1))
            << int(c.trueTarget) << "/" << int(c.falseTarget);
        // The read happens only inside the expanded condition, so it has to be recorded for the
        // procedure that contains it.
        EXPECT_TRUE(translator.UsesReadAccessor(SCALAR_U16));
    }
}

TEST_F(ExpressionTranslation, FunctionConditionExpandedPerStatement)
{
    AddCondition(m_store, 130, SOURCE_FUNCTION, 1, TARGET_NONE,
                 {T(TK_REG_U16, 0x10), T(TK_NE), T(TK_REG_S32, 0x42)});
    // Three of the four statements refer to condition 130, and each must get its own copy of the
    // block.
    const std::string text = Statements({{T(TK_REG_S16, 0x40), T(TK_EQ), T(TK_U16, 1)},
                                         {T(TK_CALL, 130)},
                                         {T(TK_GOTO, 130)},
                                         {T(TK_CALL, 130)}});
    const std::string expansion = "if (REG_GetU16(REG_MODE) != REG_GetS32(REG_SPD + 2)) {\r\n";
    size_t n = 0;
    // The search goes on one character past each hit, so each copy is counted once.
    for (size_t pos = text.find(expansion); pos != std::string::npos; pos = text.find(expansion, pos + 1))
        ++n;
    EXPECT_EQ(3u, n) << text;
    // Recorded at the first expansion, once.
    EXPECT_EQ((std::vector<uint16_t>{0x0040, 0x0010}), m_translator.GetUsedRegisters());
    EXPECT_TRUE(m_translator.UsesReadAccessor(SCALAR_S32));
}

TEST_F(ExpressionTranslation, FindItemTakesTheFirstInListOrder)
{
    AddProcedure(m_store, 5, EXEC_ONCE, {});
    // Same ID, other mode: the duplicate must not replace the first procedure 5.
    AddProcedure(m_store, 5, EXEC_ALWAYS, {});
    AddCondition(m_store, 140, SOURCE_GLOBAL, 1, TARGET_NONE, {T(TK_U16, 1)});
    Load();
    EXPECT_EQ(m_store.GetAt(0), m_translator.FindItem(5));
    // 256 + 5 is 0x105, and its low 8 bits are 5.
    EXPECT_EQ(m_store.GetAt(0), m_translator.FindItem(256 + 5));  // low 8 bits
    EXPECT_EQ(m_store.GetAt(2), m_translator.FindItem(140));
    EXPECT_EQ(nullptr, m_translator.FindItem(6));
    // Bit 7 is part of the ID and is not stripped: 133 differs from 5, so nothing is found.
    EXPECT_EQ(nullptr, m_translator.FindItem(5 + 128));  // procedure 5 is no condition

    // Items added after a lookup are found too; an earlier item keeps its ID.
    CProgramStore more;
    AddProcedure(more, 6, EXEC_ONCE, {});
    // A further procedure 5, added after the lookups above, to show that a late duplicate does not
    // take over the ID either.
    AddProcedure(more, 5, EXEC_ONCE, {});
    m_translator.AddItem(more.GetAt(0));
    m_translator.AddItem(more.GetAt(1));
    // A null item is ignored and does not disturb the lookups that follow.
    m_translator.AddItem(nullptr);
    // FindItem hands back the very pointer that was added, not a copy, so the stores must outlive
    // the translator's use of their items.
    EXPECT_EQ(more.GetAt(0), m_translator.FindItem(6));
    EXPECT_EQ(m_store.GetAt(0), m_translator.FindItem(5));
}
