/*
 * Drives the condition editor dialog through simulated clicks, typing and key presses, and checks
 * what it shows, reports and hands back. A test fills the program store, sets either an ID for a
 * new condition or a stored record to edit, then passes its steps to RunEditor, which runs them
 * while the dialog is up and returns the dialog's result. Inside the steps the tests look at
 * controls and at the token list m_expr; message texts are compared afterwards. Combo entries are
 * picked by position, so the expected positions depend on the order in which procedures were put
 * into the store.
 */
#include "editor_test_support.h"

#include "model/EditorRules.h"
#include "ui/ConditionDlg.h"

namespace {

// One combo line: the visible text together with the number stored behind it. Comparing both
// catches an entry that reads correctly but carries the wrong ID.
struct Entry {
    std::string strText;
    int nValue;
    bool operator==(const Entry& o) const { return strText == o.strText && nValue == o.nValue; }
};

// Lets a failed comparison print entries as {text,number} instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Entry& e)
{
    return os << "{" << e.strText << "," << e.nValue << "}";
}

// Reads the combo from top to bottom, so comparing the result with an expected vector checks the
// order of the entries as well as their content.
std::vector<Entry> Entries(const CComboBox& combo)
{
    std::vector<Entry> entries;
    for (int i = 0; i < combo.GetCount(); ++i)
        entries.push_back({combo.GetLBText(i), static_cast<int>(combo.GetItemData(i))});
    return entries;
}

// GoogleTest builds a new fixture for each test, so the store starts without records and what one
// test appends cannot reach another.
class ConditionDlgTest : public EditorTest {
protected:
    // Procedures 1 and 2 can be source and target; 9 (mode 2) cannot.
    void FillStore()
    {
        // Procedure 9 stands between 1 and 2 so that skipping it matters: the source combo becomes
        // 1, 2, 全局, 函数 at positions 0 to 3, and the target combos 1, 2, 无效 at positions 0 to 2.
        // Tests that call FillStore select by these positions.
        store.Append(ProcRecord(1, EXEC_COND_ONCE));
        store.Append(ProcRecord(9, EXEC_ALWAYS));
        store.Append(ProcRecord(2, EXEC_COND_CONTINUOUS));
        // Occupies ID 128, which gives the ID checks a number already in use; new conditions in
        // these tests start from 129 or 130.
        store.Append(CondRecord(128, 1, 2, 255));
    }

    CProgramStore store;
};

}  // namespace

// ---------------------------------------------------------------- keypad

TEST_F(ConditionDlgTest, EachKeyAppendsItsOperator)
{
    // The prefix holds the tokens that must already stand in the expression for the key to be
    // accepted at that place.
    struct Case {
        int nKey;
        int nToken;
        std::vector<Token> prefix;
    };
    // An infix operator needs a left operand, and one register is enough. NOT and the opening
    // parenthesis begin an operand, so their prefix is empty; the closing one needs an open
    // parenthesis with an operand inside.
    const std::vector<Token> operand = {{TK_REG_S16, 1}};
    const std::vector<Case> cases = {
        {IDC_KEY_ADD, TK_ADD, operand},
        {IDC_KEY_SUB, TK_SUB, operand},
        {IDC_KEY_MUL, TK_MUL, operand},
        {IDC_KEY_DIV, TK_DIV, operand},
        {IDC_KEY_AND, TK_AND, operand},
        {IDC_KEY_OR, TK_OR, operand},
        {IDC_KEY_NOT, TK_NOT, {}},
        {IDC_KEY_LT_XOR, TK_LT, operand},
        {IDC_KEY_GT, TK_GT, operand},
        {IDC_KEY_LE, TK_LE, operand},
        {IDC_KEY_GE, TK_GE, operand},
        {IDC_KEY_EQ, TK_EQ, operand},
        {IDC_KEY_NE, TK_NE, operand},
        {IDC_KEY_LPAREN, TK_LPAREN, {}},
        {IDC_KEY_RPAREN, TK_RPAREN, {{TK_LPAREN, 0}, {TK_S16, 1}}},
    };
    CConditionDlg dlg(store, nullptr);
    dlg.m_strID = "128";
    RunEditor(dlg, [&] {
        for (const Case& c : cases) {
            // One dialog serves all the cases, so the tokens of the previous key are removed
            // first. The prefix then goes straight into m_expr, without clicks, and the click
            // under test is the single user action of the case.
            dlg.m_expr.RemoveAllTokens();
            for (const Token& t : c.prefix) dlg.m_expr.AddToken(t.nKind, t.nValue);
            EXPECT_TRUE(ClickButton(dlg, c.nKey)) << c.nKey;
            // Exactly one token may be added: for the closing parenthesis the count goes from 2 to
            // 3. The check is an ASSERT because the next line calls back(), which is undefined on
            // an empty vector.
            ASSERT_EQ(dlg.m_expr.GetTokenCount(), static_cast<int>(c.prefix.size()) + 1) << c.nKey;
            EXPECT_EQ(dlg.m_expr.GetTokens().back(), (Token{c.nToken, 0})) << c.nKey;
            // The display must show the whole expression, including the prefix that was added
            // behind the dialog's back, so the key handler has to render it anew from m_expr.
            EXPECT_EQ(Text(dlg, IDC_DISPLAY), dlg.m_expr.GetText(nullptr)) << c.nKey;
        }
    });
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ConditionDlgTest, RefusedKeyAndBackspace)
{
    CConditionDlg dlg(store, nullptr);
    dlg.m_strID = "128";
    RunEditor(dlg, [&] {
        // An infix operator cannot start a condition: nothing happens, silently.
        ClickButton(dlg, IDC_KEY_ADD);
        // Count and display are checked together, since a refused key must leave both the tokens
        // and the shown text as they were. Backspace on the empty expression is then a no-op too.
        EXPECT_EQ(dlg.m_expr.GetTokenCount(), 0);
        EXPECT_EQ(Text(dlg, IDC_DISPLAY), "");
        ClickButton(dlg, IDC_KEY_BACK);
        EXPECT_EQ(dlg.m_expr.GetTokenCount(), 0);

        ClickButton(dlg, IDC_KEY_NOT);
        ClickButton(dlg, IDC_INSERT_REG);
        // The inserter was not touched, so this also pins its starting values: type S16 and
        // address 0.
        EXPECT_EQ(Text(dlg, IDC_DISPLAY), "NOT REG[S16,0x0000]");
        ClickButton(dlg, IDC_KEY_BACK);
        // Backspace takes away one token, not one character: the whole register text goes in a
        // single click. The space left at the end belongs to the text of NOT.
        EXPECT_EQ(Text(dlg, IDC_DISPLAY), "NOT ");
        ASSERT_EQ(dlg.m_expr.GetTokenCount(), 1);
        EXPECT_EQ(dlg.m_expr.GetTokens()[0].nKind, TK_NOT);
    });
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ConditionDlgTest, RegisterInserterReadsTypeAndAddressAndAddsNoAssignment)
{
    CConditionDlg dlg(store, nullptr);
    dlg.m_strID = "128";
    RunEditor(dlg, [&] {
        // Position 4 of the type combo yields TK_REG_FP32 below. The address is read as
        // hexadecimal without needing a 0x prefix, so 1a becomes 0x1A.
        ASSERT_TRUE(SelectComboEntry(dlg, IDC_REG_TYPE, 4));
        Retype(dlg, IDC_REG_ADDR, "1a");
        ClickButton(dlg, IDC_INSERT_REG);
        // No focus change is simulated here, so the insert button itself must normalise the
        // address box and write the four digits back.
        EXPECT_EQ(Text(dlg, IDC_REG_ADDR), "001A");
        // A count of 1 shows that the register came in alone, with no assignment token behind it.
        ASSERT_EQ(dlg.m_expr.GetTokenCount(), 1);
        EXPECT_EQ(dlg.m_expr.GetTokens()[0], (Token{TK_REG_FP32, 0x1A}));
        EXPECT_EQ(Text(dlg, IDC_DISPLAY), "REG[FP32,0x001A]");
    });
}

TEST_F(ConditionDlgTest, AddressBoxNormalisesOnLeaving)
{
    // Pairs of typed and resulting text. The box reads hexadecimal with or without 0x and keeps 16
    // bits, so -1 wraps to FFFF; empty text and text without a hexadecimal digit at its start give
    // 0.
    const std::pair<const char*, const char*> cases[] = {
        {"0x1F", "001F"}, {"-1", "FFFF"}, {"", "0000"}, {"xyz", "0000"}, {"1a", "001A"}, {"ffff", "FFFF"},
    };
    CConditionDlg dlg(store, nullptr);
    dlg.m_strID = "128";
    RunEditor(dlg, [&] {
        EXPECT_EQ(Text(dlg, IDC_REG_ADDR), "0000");
        for (const auto& c : cases) {
            Retype(dlg, IDC_REG_ADDR, c.first);
            KillFocus(dlg, IDC_REG_ADDR);
            EXPECT_EQ(Text(dlg, IDC_REG_ADDR), c.second) << c.first;
            // The bound member has to hold the normalised text as well, not what was typed.
            EXPECT_EQ(dlg.m_strRegAddr, c.second) << c.first;
        }
    });
}

TEST_F(ConditionDlgTest, ValueBoxShowsTheNumberAsItWillBeInserted)
{
    // nType goes to SelectComboEntry unchanged, so the SCALAR_ constants must match the positions
    // in the value type combo.
    struct Case {
        const char* pszTyped;
        int nType;
        const char* pszShown;
    };
    // Integers are cut to the width of the type: 70000 - 65536 = 4464 for S16, and 4294967295 has
    // the same 32 bits as -1. Fractions are dropped towards zero, so -2.7 gives -2. Without an x
    // the text is decimal and reading stops at the first other character, so 1F gives 1 and ff
    // gives 0. With an x it is hexadecimal even when the x comes late: 10x5 stops at the x and
    // gives hexadecimal 10, which is 16.
    const Case cases[] = {
        {"70000", SCALAR_S16, "4464"},
        {"-1", SCALAR_U16, "65535"},
        {"2.9", SCALAR_S32, "2"},
        {"1.5", SCALAR_FP32, "1.500000"},
        {"1F", SCALAR_S16, "1"},
        {"1f", SCALAR_S16, "1"},
        {"ff", SCALAR_U32, "0"},
        {"0xff", SCALAR_U16, "255"},
        {"10x5", SCALAR_S32, "16"},
        {"-2.7", SCALAR_S16, "-2"},
        {"4294967295", SCALAR_U32, "4294967295"},
        {"4294967295", SCALAR_S32, "-1"},
        {"-3", SCALAR_FP32, "-3.000000"},
        // Written back whole, past the 16 characters one can type.
        {"1234567890", SCALAR_FP32, "1234567890.000000"},
    };
    CConditionDlg dlg(store, nullptr);
    dlg.m_strID = "128";
    RunEditor(dlg, [&] {
        EXPECT_EQ(Text(dlg, IDC_VALUE), "0");
        for (const Case& c : cases) {
            // The type is set before typing and focus is lost after it, because leaving the box is
            // what rewrites the text for the type chosen at that moment.
            ASSERT_TRUE(SelectComboEntry(dlg, IDC_VALUE_TYPE, c.nType));
            Retype(dlg, IDC_VALUE, c.pszTyped);
            KillFocus(dlg, IDC_VALUE);
            EXPECT_EQ(Text(dlg, IDC_VALUE), c.pszShown) << c.pszTyped;
        }
        EXPECT_EQ(dlg.m_expr.GetTokenCount(), 0) << "leaving the box inserts nothing";
    });
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ConditionDlgTest, DataInserterUsesTheTypeChosenAfterTyping)
{
    CConditionDlg dlg(store, nullptr);
    dlg.m_strID = "128";
    RunEditor(dlg, [&] {
        Retype(dlg, IDC_VALUE, "3");
        // The type changes while the box still holds the plain 3. The inserter must convert with
        // the type that is current at the click, not the one that was current during typing.
        ASSERT_TRUE(SelectComboEntry(dlg, IDC_VALUE_TYPE, SCALAR_FP32));
        ClickButton(dlg, IDC_INSERT_VALUE);
        EXPECT_EQ(Text(dlg, IDC_VALUE), "3.000000");
        ASSERT_EQ(dlg.m_expr.GetTokenCount(), 1);
        // A floating point token carries the bits of the single precision number, not its integer
        // part: 3.0 is 1.5 times 2 to the power 1, which is stored as 0x40400000.
        EXPECT_EQ(dlg.m_expr.GetTokens()[0], (Token{TK_FP32, 0x40400000}));
        EXPECT_EQ(Text(dlg, IDC_DISPLAY), "3.000000f");

        // A long text written back still reads whole the next time.
        ClickButton(dlg, IDC_KEY_ADD);
        Retype(dlg, IDC_VALUE, "1234567890");
        ClickButton(dlg, IDC_INSERT_VALUE);
        // The rewritten text has 17 characters, one more than can be typed into the box, so the
        // typing limit must not cut text the dialog sets itself.
        EXPECT_EQ(Text(dlg, IDC_VALUE), "1234567890.000000");
        ClickButton(dlg, IDC_KEY_ADD);
        ClickButton(dlg, IDC_INSERT_VALUE);
        // Nothing was retyped before this second insert, so the dialog read its own long text. The
        // string is compared because the tokens could not tell: losing the last zero would leave
        // the same number.
        EXPECT_EQ(dlg.m_strValue, "1234567890.000000");
        // The tokens are 3.0, plus, number, plus, number. Positions 2 and 4 are the typed and the
        // reread number and have to be equal.
        ASSERT_EQ(dlg.m_expr.GetTokenCount(), 5);
        EXPECT_EQ(dlg.m_expr.GetTokens()[4], dlg.m_expr.GetTokens()[2]);
    });
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ConditionDlgTest, TypingStopsAtTheBoxLimits)
{
    CConditionDlg dlg(store, nullptr);
    dlg.m_strID = "";
    RunEditor(dlg, [&] {
        // Twenty digits are typed and sixteen stay. The address box stops at 4 characters and the
        // ID box at 3; surplus characters are dropped at the end, the earlier ones are kept.
        Retype(dlg, IDC_VALUE, "12345678901234567890");
        EXPECT_EQ(Text(dlg, IDC_VALUE), "1234567890123456");
        Retype(dlg, IDC_REG_ADDR, "123456");
        EXPECT_EQ(Text(dlg, IDC_REG_ADDR), "1234");
        Retype(dlg, IDC_ITEM_ID, "12345");
        EXPECT_EQ(Text(dlg, IDC_ITEM_ID), "123");
        // The 123 left in the box lies below 128, and the box reports such an ID when it loses
        // focus. A valid one replaces it before the dialog closes.
        Retype(dlg, IDC_ITEM_ID, "130");
    });
}

// ---------------------------------------------------------------- combos

TEST_F(ConditionDlgTest, CombosOfferProceduresOfModeZeroAndOne)
{
    // The IDs are appended out of order, and the smallest one, 2, has a mode that does not
    // qualify. This separates store order, which the lists follow, from the smallest offered ID,
    // which decides the starting selection.
    store.Append(ProcRecord(5, EXEC_COND_ONCE));
    store.Append(ProcRecord(3, EXEC_COND_CONTINUOUS));
    store.Append(ProcRecord(2, EXEC_ALWAYS));
    store.Append(ProcRecord(4, EXEC_ONCE));
    store.Append(CondRecord(128, 5, 3, 255));
    CConditionDlg dlg(store, nullptr);
    dlg.m_strID = "129";
    RunEditor(dlg, [&] {
        // The number 255 stands for 全局 in the source combo but for 无效 in the target combos, so it
        // has a meaning only together with its combo.
        const std::vector<Entry> source = {{"5", 5}, {"3", 3}, {"全局", 255}, {"函数", 127}};
        const std::vector<Entry> target = {{"5", 5}, {"3", 3}, {"无效", 255}};
        EXPECT_EQ(Entries(dlg.m_comboSource), source);
        EXPECT_EQ(Entries(dlg.m_comboTrue), target);
        EXPECT_EQ(Entries(dlg.m_comboFalse), target);
        // Among the offered 5 and 3 the source starts at 3, which is position 1; TRUE then takes
        // 5, the one left over, at position 0.
        EXPECT_EQ(dlg.m_comboSource.GetCurSel(), 1) << "smallest ID";
        EXPECT_EQ(dlg.m_comboTrue.GetCurSel(), 0) << "smallest ID that is not the source";
        EXPECT_EQ(dlg.m_comboFalse.GetCurSel(), 2) << "无效";
        EXPECT_TRUE(Enabled(dlg, IDC_FALSE));
    });
}

TEST_F(ConditionDlgTest, WithoutQualifyingProceduresNoConditionCanBeAdded)
{
    store.Append(ProcRecord(2, EXEC_ALWAYS));
    CConditionDlg dlg(store, nullptr);
    dlg.m_strID = "128";
    const INT_PTR nResult = RunEditor(dlg, [&] {
        // With no procedure on offer only the fixed entries remain. The source starts on 全局, which
        // also locks FALSE, and both targets can be nothing but 无效.
        const std::vector<Entry> source = {{"全局", 255}, {"函数", 127}};
        const std::vector<Entry> target = {{"无效", 255}};
        EXPECT_EQ(Entries(dlg.m_comboSource), source);
        EXPECT_EQ(Entries(dlg.m_comboTrue), target);
        EXPECT_EQ(Entries(dlg.m_comboFalse), target);
        EXPECT_EQ(dlg.m_comboSource.GetCurSel(), 0);
        EXPECT_EQ(dlg.m_comboTrue.GetCurSel(), 0);
        EXPECT_EQ(dlg.m_comboFalse.GetCurSel(), 0);
        EXPECT_FALSE(Enabled(dlg, IDC_FALSE));

        // A single register already counts as a complete expression. It gets OK past the
        // expression checks, so the refusal that follows is about the targets.
        ClickButton(dlg, IDC_INSERT_REG);
        ClickButton(dlg, IDOK);
        // A different source does not help: the two targets still both hold 255, so the same
        // message comes a second time.
        ASSERT_TRUE(SelectComboEntry(dlg, IDC_SOURCE, 1));  // 函数
        ClickButton(dlg, IDOK);
        EXPECT_FALSE(dlg.IsEnded());
    });
    // A dialog that is still open when the steps end comes back as IDCANCEL.
    EXPECT_EQ(nResult, IDCANCEL);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"两目标ID不能相同!", "两目标ID不能相同!"}));
}

TEST_F(ConditionDlgTest, GlobalSourceLocksTheFalseTarget)
{
    FillStore();
    CConditionDlg dlg(store, nullptr);
    dlg.m_strID = "129";
    RunEditor(dlg, [&] {
        // FALSE is first moved away from its starting entry; otherwise the reset to 无效 by the
        // global source could not be seen.
        ASSERT_TRUE(SelectComboEntry(dlg, IDC_FALSE, 1));   // procedure 2
        ASSERT_TRUE(SelectComboEntry(dlg, IDC_SOURCE, 2));  // 全局
        EXPECT_FALSE(Enabled(dlg, IDC_FALSE));
        EXPECT_EQ(dlg.m_comboFalse.GetCurSel(), 2);
        // This member keeps the ID behind the selected entry, not its position: 255 here, and 2 at
        // the end, where the position is 1.
        EXPECT_EQ(dlg.m_nLastSource, 255);

        ASSERT_TRUE(SelectComboEntry(dlg, IDC_SOURCE, 3));  // 函数
        EXPECT_TRUE(Enabled(dlg, IDC_FALSE));
        EXPECT_EQ(dlg.m_comboFalse.GetCurSel(), 2) << "无效 stays until the user picks";

        // Locks again so that the last step shows a procedure, and not just 函数, unlocking the
        // FALSE target.
        ASSERT_TRUE(SelectComboEntry(dlg, IDC_SOURCE, 2));
        EXPECT_FALSE(Enabled(dlg, IDC_FALSE));
        ASSERT_TRUE(SelectComboEntry(dlg, IDC_SOURCE, 1));  // procedure 2
        EXPECT_TRUE(Enabled(dlg, IDC_FALSE));
        EXPECT_EQ(dlg.m_nLastSource, 2);
    });
}

// ---------------------------------------------------------------- OK

TEST_F(ConditionDlgTest, OkChecksInOrderWithTheirMessages)
{
    FillStore();  // procedures 1 and 2, condition 128; source starts at 1, TRUE at 2
    // Builds the comparison of a register with a value from the inserters' starting values: three
    // tokens that pass both expression checks.
    const auto complete = [](CConditionDlg& d) {
        ClickButton(d, IDC_INSERT_REG);
        ClickButton(d, IDC_KEY_GT);
        ClickButton(d, IDC_INSERT_VALUE);
    };
    // Source 1, TRUE 2, FALSE 无效.
    const auto valid = [&](CConditionDlg& d) {
        complete(d);
        SelectComboEntry(d, IDC_TRUE, 1);
    };
    // Writes 43 operands joined by 42 operators, 85 tokens, straight into m_expr. The expression
    // is well formed, so only its length is left to object to.
    const auto tooLong = [](CConditionDlg& d) {
        for (int i = 0; i < 43; ++i) {
            // No operator goes before the first operand, since an infix operator cannot start an
            // expression.
            if (i)
                d.m_expr.AddToken(TK_ADD, 0);
            d.m_expr.AddToken(TK_FP32, 0);
        }
        SelectComboEntry(d, IDC_TRUE, 1);
    };
    // pszIdAfter is what the ID box shows after the refusal: 129 where the typed ID was rejected,
    // the typed ID where something else was wrong.
    struct Case {
        const char* pszName;
        std::function<void(CConditionDlg&)> fnSetUp;
        const char* pszId;  // typed into the ID box, or null
        bool bEnter;        // confirmed with Enter in the ID box, else with the OK button
        const char* pszMessage;
        const char* pszIdAfter;
    };
    // Where two things are wrong at once, the expected message shows which check runs first. The
    // overlong expression with ID 128 reports the ID, so that check precedes the length; with the
    // free ID 200 the length is reported and 200 stays in the box. ID 300 with an empty expression
    // reports the range, not the emptiness.
    const std::vector<Case> cases = {
        {"empty before source equals TRUE", [](CConditionDlg&) {}, nullptr, false, "表达式不能为空", "129"},
        {"incomplete",
         [](CConditionDlg& d) {
             // A comparison without its right side: the tokens are there, but the expression
             // cannot end here.
             ClickButton(d, IDC_INSERT_REG);
             ClickButton(d, IDC_KEY_LT_XOR);
         },
         nullptr, false, "表达式不完整", "129"},
        {"source equals TRUE",
         [&](CConditionDlg& d) {
             complete(d);
             SelectComboEntry(d, IDC_TRUE, 0);
         },
         nullptr, false, "源ID不能与目标ID相同!", "129"},
        {"source equals FALSE",
         [&](CConditionDlg& d) {
             valid(d);
             SelectComboEntry(d, IDC_FALSE, 0);
         },
         nullptr, false, "源ID不能与目标ID相同!", "129"},
        {"two targets none",
         [&](CConditionDlg& d) {
             // Source becomes procedure 2 and TRUE becomes 无效. FALSE already starts on 无效, so both
             // targets hold 255.
             complete(d);
             SelectComboEntry(d, IDC_SOURCE, 1);
             SelectComboEntry(d, IDC_TRUE, 2);
         },
         nullptr, false, "两目标ID不能相同!", "129"},
        {"ID in use", valid, "128", false, "过程ID已存在", "129"},
        {"ID in use before too long", tooLong, "128", false, "过程ID已存在", "129"},
        {"too long", tooLong, "200", false, "表达式过长", "200"},
        // Enter reaches OK before the box's own check; the range comes first.
        {"ID out of range confirmed with Enter", [](CConditionDlg&) {}, "300", true, "过程ID应在128~254之间",
         "129"},
    };
    // Messages are cleared and a new dialog is built for each case, so the comparison below sees
    // exactly the one message of that case.
    for (const Case& c : cases) {
        ForgetMessages();
        CConditionDlg dlg(store, nullptr);
        dlg.m_strID = "129";
        const INT_PTR nResult = RunEditor(dlg, [&] {
            c.fnSetUp(dlg);
            if (c.pszId)
                Retype(dlg, IDC_ITEM_ID, c.pszId);
            if (c.bEnter)
                PressKey(dlg, IDC_ITEM_ID, Qt::Key_Return);
            else
                ClickButton(dlg, IDOK);
            // A refused OK must leave the dialog open for correction. The result alone could not
            // show this, as it is IDCANCEL either way.
            EXPECT_FALSE(dlg.IsEnded()) << c.pszName;
            EXPECT_EQ(Text(dlg, IDC_ITEM_ID), c.pszIdAfter) << c.pszName;
        });
        EXPECT_EQ(nResult, IDCANCEL) << c.pszName;
        EXPECT_EQ(Messages(), std::vector<std::string>{c.pszMessage}) << c.pszName;
        // The message box must belong to this dialog, not to another window or to none.
        for (const MessageBoxRequest& r : m_pBoxes->m_calls) EXPECT_EQ(r.pOwner, &dlg) << c.pszName;
    }
}

TEST_F(ConditionDlgTest, OkHandsBackTheHeaderAndTheExpression)
{
    FillStore();
    CConditionDlg dlg(store, nullptr);
    dlg.m_strID = "130";
    const INT_PTR nResult = RunEditor(dlg, [&] {
        // The address is hexadecimal and the value decimal, so this builds register 0x0020 greater
        // than 5, the same tokens as SampleCondition.
        Retype(dlg, IDC_REG_ADDR, "20");
        ClickButton(dlg, IDC_INSERT_REG);
        ClickButton(dlg, IDC_KEY_GT);
        Retype(dlg, IDC_VALUE, "5");
        ClickButton(dlg, IDC_INSERT_VALUE);
        ASSERT_TRUE(SelectComboEntry(dlg, IDC_SOURCE, 3));  // 函数
        ASSERT_TRUE(SelectComboEntry(dlg, IDC_TRUE, 1));    // 2
        ClickButton(dlg, IDOK);
    });
    ASSERT_EQ(nResult, IDOK);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(dlg.m_record.size(), CONDITION_RECORD_SIZE);
    // After the first byte the header holds source, TRUE and FALSE: 127 is 函数, 2 the chosen
    // procedure, and 255 the untouched 无效.
    EXPECT_EQ((std::vector<uint8_t>(dlg.m_record.begin(), dlg.m_record.begin() + 4)),
              (std::vector<uint8_t>{0x05, 127, 2, 255}));
    // For a new condition the record comes back with only its header filled. The expression
    // travels separately in m_expr, so a caller needs both.
    EXPECT_TRUE(std::all_of(dlg.m_record.begin() + 4, dlg.m_record.end(), [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(dlg.m_expr.GetTokens(), SampleCondition().GetTokens());
    EXPECT_EQ(store.GetCount(), 4u) << "the store is only read";
}

TEST_F(ConditionDlgTest, EscapeCancels)
{
    CConditionDlg dlg(store, nullptr);
    dlg.m_strID = "128";
    const INT_PTR nResult = RunEditor(dlg, [&] {
        ClickButton(dlg, IDC_INSERT_REG);
        PressKey(dlg, IDC_REG_ADDR, Qt::Key_Escape);
        // RunEditor also returns IDCANCEL for a dialog left open, so this line is what proves that
        // the key closed it, although the focus was in the address box.
        EXPECT_TRUE(dlg.IsEnded());
    });
    EXPECT_EQ(nResult, IDCANCEL);
}

// ---------------------------------------------------------------- ID box

TEST_F(ConditionDlgTest, IdBoxRefusesIdsOutsideTheConditionRange)
{
    // Condition 128 exists, yet the cases below accept 128 without a message: leaving the box
    // checks the range only, and whether an ID is taken is left to OK.
    store.Append(CondRecord(128, 255, 255, 255));
    // Both ends of the range, 128 and 254, are accepted, and their outer neighbours 127 and 255
    // are refused. Empty text is refused like a number out of range.
    const std::pair<const char*, bool> cases[] = {
        {"127", false}, {"255", false}, {"-1", false}, {"", false},
        {"128", true},  {"254", true},  {"200", true},
    };
    for (const auto& c : cases) {
        ForgetMessages();
        CConditionDlg dlg(store, nullptr);
        dlg.m_strID = "129";
        RunEditor(dlg, [&] {
            Retype(dlg, IDC_ITEM_ID, c.first);
            KillFocus(dlg, IDC_ITEM_ID);
            // A refused ID is replaced by the last good one, 129, so the box does not keep the bad
            // text.
            EXPECT_EQ(Text(dlg, IDC_ITEM_ID), c.second ? c.first : "129") << c.first;
        });
        EXPECT_EQ(Messages(),
                  c.second ? std::vector<std::string>{} : std::vector<std::string>{"过程ID应在128~254之间"})
            << c.first;
    }
}

// ---------------------------------------------------------------- edit mode

TEST_F(ConditionDlgTest, EditModeRestoresTheRecord)
{
    FillStore();
    // A local copy is edited, so the marker byte can be planted and the record compared after the
    // dialog has closed.
    Record stored = *CondRecord(130, 2, 1, 255);
    stored[200] = 0x5A;  // behind the expression: kept by the copy
    CConditionDlg dlg(store, nullptr);
    // Setting this pointer switches the dialog to edit mode. No m_strID is given, because the ID
    // comes from the record.
    dlg.m_pEditRecord = &stored;
    const INT_PTR nResult = RunEditor(dlg, [&] {
        EXPECT_EQ(dlg.GetWindowText(), "编辑触发条件");
        EXPECT_EQ(Text(dlg, IDOK), "编辑条件");
        EXPECT_FALSE(Enabled(dlg, IDC_ITEM_ID));
        EXPECT_EQ(Text(dlg, IDC_ITEM_ID), "130");
        EXPECT_EQ(Text(dlg, IDC_DISPLAY), "REG[S16,0x0020]＞5");
        // The stored IDs are turned into positions: source 2 is the second entry, TRUE 1 the
        // first, and FALSE 255 the 无效 entry after both procedures.
        EXPECT_EQ(dlg.m_comboSource.GetCurSel(), 1);  // 2
        EXPECT_EQ(dlg.m_comboTrue.GetCurSel(), 0);    // 1
        EXPECT_EQ(dlg.m_comboFalse.GetCurSel(), 2);   // 无效
        EXPECT_TRUE(Enabled(dlg, IDC_FALSE));

        // Appends two tokens to the three restored ones, which gives the 5 checked after OK and
        // shows that editing continues the stored expression.
        ClickButton(dlg, IDC_KEY_AND);
        ClickButton(dlg, IDC_INSERT_REG);
        ClickButton(dlg, IDOK);
    });
    ASSERT_EQ(nResult, IDOK);
    EXPECT_TRUE(Messages().empty()) << "an edit never finds its own ID in use";
    EXPECT_EQ(dlg.m_record[0], 0x05);
    EXPECT_EQ(dlg.m_record[1], 2);
    EXPECT_EQ(dlg.m_record[2], 1);
    EXPECT_EQ(dlg.m_record[3], 255);
    // The returned record starts as a copy of the stored one, so bytes the dialog does not handle
    // survive an edit.
    EXPECT_EQ(dlg.m_record[200], 0x5A);
    EXPECT_EQ(dlg.m_expr.GetTokenCount(), 5);
    EXPECT_EQ(stored[200], 0x5A);
    EXPECT_EQ(stored[COND_EXPR], 7) << "the stored record is only read";
}

TEST_F(ConditionDlgTest, EditModeFallsBackToTheFirstEntryForProceduresNoLongerOffered)
{
    FillStore();  // offered: 1, 2; procedure 9 has mode 2
    // Procedure 9 is in the store but not offered, and 7 is not there at all. Both count as not
    // found.
    Record stored = *CondRecord(131, 9, 7, 9);
    CConditionDlg dlg(store, nullptr);
    dlg.m_pEditRecord = &stored;
    RunEditor(dlg, [&] {
        // The fallback is position 0, which is procedure 1 and not 无效. Source and TRUE are then
        // equal, a pair OK refuses, so the user has to choose again.
        EXPECT_EQ(dlg.m_comboSource.GetCurSel(), 0);
        EXPECT_EQ(dlg.m_comboTrue.GetCurSel(), 0);
        EXPECT_EQ(dlg.m_comboFalse.GetCurSel(), 0);
        EXPECT_EQ(Text(dlg, IDC_SOURCE), "1");
    });
}

TEST_F(ConditionDlgTest, EditingAGlobalConditionStartsWithFalseLocked)
{
    FillStore();
    Record stored = *CondRecord(129, 255, 2, 255);
    CConditionDlg dlg(store, nullptr);
    dlg.m_pEditRecord = &stored;
    RunEditor(dlg, [&] {
        EXPECT_EQ(Text(dlg, IDC_SOURCE), "全局");
        EXPECT_EQ(Text(dlg, IDC_TRUE), "2");
        // The lock must be applied while the record is loaded, since no selection change by the
        // user has happened yet.
        EXPECT_FALSE(Enabled(dlg, IDC_FALSE));
        EXPECT_EQ(Text(dlg, IDC_FALSE), "无效");
        // Position 0 is procedure 1; a source other than 全局 makes FALSE available again.
        ASSERT_TRUE(SelectComboEntry(dlg, IDC_SOURCE, 0));
        EXPECT_TRUE(Enabled(dlg, IDC_FALSE));
    });
}
