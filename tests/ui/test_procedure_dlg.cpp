/*
 * Drives the procedure editor dialog through its own controls and checks what it shows, which
 * messages it raises and what it leaves for its caller. The usual path is fixed: set the dialog's
 * public fields, run it with RunEditor and a lambda that types and clicks, then look at the result
 * code and the statement list. Tokens enter a current statement by keypad, the commit button moves
 * it into the list, and OK checks the list as a whole. The fixture's helpers compare the dialog's
 * two statement pointers with its list, so most checks rest on object identity as well as on
 * displayed text.
 */
#include "editor_test_support.h"

#include <algorithm>

#include "model/EditorRules.h"
#include "ui/ProcedureDlg.h"

namespace {

// The three situations the dialog's pointers can describe. IDLE has neither a current nor an
// edited statement. COMPOSING has a current one outside the list, which may still hold no tokens.
// EDITING has both pointers on the same listed statement, so key presses change that list member
// directly.
enum State { IDLE, COMPOSING, EDITING };

class ProcedureDlgTest : public EditorTest {
protected:
    // Reads the texts of the list control, not of the statement objects. The two may differ on
    // purpose: while a listed statement is edited its line keeps the old text until the list is
    // refilled.
    static std::vector<std::string> Lines(const CProcedureDlg& dlg)
    {
        std::vector<std::string> lines;
        for (int i = 0; i < dlg.m_listStatements.GetCount(); ++i)
            lines.push_back(dlg.m_listStatements.GetText(i));
        return lines;
    }

    // Compares addresses, not tokens, so a pending statement that happens to equal a listed one
    // still counts as not listed.
    static bool IsListed(const CProcedureDlg& dlg, const CExpression* p)
    {
        return std::any_of(dlg.m_statements.begin(), dlg.m_statements.end(),
                           [p](const auto& s) { return s.get() == p; });
    }

    // Checks the pointers and then the caption of the commit button. For EDITING the caller must
    // pass the index of the edited statement, since the default of -1 fails the first assertion.
    // The ASSERT macros return from this helper alone: the caption check is then skipped, but the
    // calling test carries on.
    static void ExpectState(const CProcedureDlg& dlg, State state, int nEdited = -1)
    {
        switch (state) {
        case IDLE:
            EXPECT_EQ(dlg.m_pCurrent, nullptr);
            EXPECT_EQ(dlg.m_pEdited, nullptr);
            break;
        case COMPOSING:
            ASSERT_NE(dlg.m_pCurrent, nullptr);
            EXPECT_FALSE(IsListed(dlg, dlg.m_pCurrent)) << "a pending statement is not listed";
            EXPECT_TRUE(dlg.m_pCurrent->m_bStatementStyle);
            EXPECT_EQ(dlg.m_pEdited, nullptr);
            break;
        case EDITING:
            ASSERT_GE(nEdited, 0);
            ASSERT_LT(nEdited, static_cast<int>(dlg.m_statements.size()));
            // Identity with the list member is what matters here. A dialog that edited a copy
            // could show the same text and still fail.
            EXPECT_EQ(dlg.m_pEdited, dlg.m_statements[static_cast<size_t>(nEdited)].get());
            EXPECT_EQ(dlg.m_pCurrent, dlg.m_pEdited);
            break;
        }
        // The same button serves both purposes, so its caption must follow the state: the first
        // text means "edit expression", the second "add expression", which is also expected in
        // IDLE.
        EXPECT_EQ(Text(dlg, IDC_COMMIT), state == EDITING ? "编辑表达式" : "添加表达式");
    }

    // "REG[S16,0x<addr>]＝<value>" through the keypad.
    static void Compose(CProcedureDlg& dlg, const char* pszAddress, const char* pszValue)
    {
        // The sign in the result comes from the dialog itself, which adds it after the first
        // register of an empty statement. The helper therefore gives its documented form only when
        // no tokens are pending; with a null value it stops at "REG[S16,0x0001]＝", an unfinished
        // statement.
        Retype(dlg, IDC_REG_ADDR, pszAddress);
        ClickButton(dlg, IDC_INSERT_REG);
        if (!pszValue)
            return;
        Retype(dlg, IDC_VALUE, pszValue);
        ClickButton(dlg, IDC_INSERT_VALUE);
    }

    // Deletes the line selected in the list, which need not be the statement being edited. A test
    // that wants another line deleted has to select it first.
    static void PressDelete(CProcedureDlg& dlg) { PressKey(dlg, IDC_STATEMENTS, Qt::Key_Delete); }

    // A complete statement that packs into exactly 254 bytes.
    static std::unique_ptr<CExpression> FullStatement()
    {
        // The size adds up as 10 bytes for the register, the sign and the FP32 constant, plus 61
        // pairs of operator and S16 constant at 4 bytes each: 10 + 244 = 254. The FP32 constant
        // takes two bytes more than an S16 one; with an S16 there the total would be 252.
        auto e = std::make_unique<CExpression>(1);
        e->AddToken(TK_REG_S16, 1);
        e->AddToken(TK_EQ, 0);
        e->AddToken(TK_FP32, 0);
        for (int i = 0; i < 61; ++i) {
            e->AddToken(TK_ADD, 0);
            e->AddToken(TK_S16, 7);
        }
        return e;
    }

    // Builds the tokens that Compose followed by a commit should produce for S16 types, without
    // going through the dialog. It serves both as a caller's ready-made statement and as the
    // expected value in comparisons.
    static std::unique_ptr<CExpression> Assign(uint32_t nAddress, uint32_t nValue)
    {
        auto e = std::make_unique<CExpression>(1);
        e->AddToken(TK_REG_S16, nAddress);
        e->AddToken(TK_EQ, 0);
        e->AddToken(TK_S16, nValue);
        return e;
    }

    // GoogleTest builds a new fixture for each test, so records appended in one test are not seen
    // by the next. Within a test, however, every dialog made in a loop shares this store, and
    // because it is a member it outlives those local dialogs.
    CProgramStore store;
};

}  // namespace

// ---------------------------------------------------------------- keypad

TEST_F(ProcedureDlgTest, EachKeyAppendsItsOperator)
{
    struct Case {
        int nKey;
        int nToken;
        // Tokens placed before the key is pressed. They must leave the statement at a point where
        // the operator is acceptable, because a key that does not fit adds nothing.
        std::vector<Token> prefix;
    };
    // Binary operators need a finished operand in front of them, while NOT and the opening bracket
    // start an operand and so follow the sign. The sign itself follows a lone register, and the
    // closing bracket needs an open one with an operand inside.
    const std::vector<Token> operand = {{TK_REG_S16, 1}, {TK_EQ, 0}, {TK_S16, 1}};
    const std::vector<Token> assign = {{TK_REG_S16, 1}, {TK_EQ, 0}};
    const std::vector<Case> cases = {
        {IDC_KEY_ADD, TK_ADD, operand},
        {IDC_KEY_SUB, TK_SUB, operand},
        {IDC_KEY_MUL, TK_MUL, operand},
        {IDC_KEY_DIV, TK_DIV, operand},
        {IDC_KEY_AND, TK_AND, operand},
        {IDC_KEY_OR, TK_OR, operand},
        {IDC_KEY_NOT, TK_NOT, assign},
        {IDC_KEY_LT_XOR, TK_XOR, operand},
        {IDC_KEY_EQ, TK_EQ, {{TK_REG_S16, 1}}},
        {IDC_KEY_LPAREN, TK_LPAREN, assign},
        {IDC_KEY_RPAREN, TK_RPAREN, {{TK_REG_S16, 1}, {TK_EQ, 0}, {TK_LPAREN, 0}, {TK_S16, 1}}},
    };
    CProcedureDlg dlg(store, nullptr);
    dlg.m_strID = "0";
    RunEditor(dlg, [&] {
        // Inserting a register is used here just to make the dialog create its current statement;
        // the tokens it brings are cleared before the first case.
        ClickButton(dlg, IDC_INSERT_REG);
        ASSERT_NE(dlg.m_pCurrent, nullptr);
        for (const Case& c : cases) {
            // Emptying and refilling the statement object directly avoids depending on the other
            // keys for the prefix. The object stays the same through all the cases, so the
            // dialog's pointer to it remains valid.
            dlg.m_pCurrent->RemoveAllTokens();
            for (const Token& t : c.prefix) dlg.m_pCurrent->AddToken(t.nKind, t.nValue);
            EXPECT_TRUE(ClickButton(dlg, c.nKey)) << c.nKey;
            // One token more than the prefix, no less and no more: for the lone-register prefix of
            // the equals key, that is 1 + 1 = 2. The ASSERT also guards the reading of the last
            // token below.
            ASSERT_EQ(dlg.m_pCurrent->GetTokenCount(), static_cast<int>(c.prefix.size()) + 1) << c.nKey;
            EXPECT_EQ(dlg.m_pCurrent->GetTokens().back(), (Token{c.nToken, 0})) << c.nKey;
            // The prefix was written behind the dialog's back, so the display can match only if
            // the key press rebuilt it from the whole statement rather than appending to the text
            // shown before.
            EXPECT_EQ(Text(dlg, IDC_DISPLAY), dlg.m_pCurrent->GetText(nullptr)) << c.nKey;
        }
    });
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ProcedureDlgTest, FirstRegisterBringsTheAssignmentSign)
{
    CProcedureDlg dlg(store, nullptr);
    dlg.m_strID = "0";
    RunEditor(dlg, [&] {
        ASSERT_TRUE(SelectComboEntry(dlg, IDC_REG_TYPE, SCALAR_U32));
        Retype(dlg, IDC_REG_ADDR, "0x1f");
        ClickButton(dlg, IDC_INSERT_REG);
        // Inserting also writes the address back in its normal form, four hexadecimal digits
        // without the prefix, so "0x1f" becomes "001F".
        EXPECT_EQ(Text(dlg, IDC_REG_ADDR), "001F");
        ASSERT_NE(dlg.m_pCurrent, nullptr);
        EXPECT_EQ(dlg.m_pCurrent->GetTokens(), (std::vector<Token>{{TK_REG_U32, 0x1F}, {TK_EQ, 0}}));
        EXPECT_EQ(Text(dlg, IDC_DISPLAY), "REG[U32,0x001F]＝");

        // After the sign a register comes alone; after an operand none is taken.
        ClickButton(dlg, IDC_INSERT_REG);
        // Register, sign and second register make three tokens. The next press finds an operand at
        // the end, where another operand cannot follow, and the count stays at three without a
        // message.
        EXPECT_EQ(dlg.m_pCurrent->GetTokenCount(), 3);
        ClickButton(dlg, IDC_INSERT_REG);
        EXPECT_EQ(dlg.m_pCurrent->GetTokenCount(), 3);

        // Back to the first register alone: a second one is refused, so no sign either.
        ClickButton(dlg, IDC_KEY_BACK);
        // Backspace takes one token at a time: the first press removed the second register and
        // this one removes the sign, although the sign had been added together with a register.
        ClickButton(dlg, IDC_KEY_BACK);
        ClickButton(dlg, IDC_INSERT_REG);
        EXPECT_EQ(dlg.m_pCurrent->GetTokens(), (std::vector<Token>{{TK_REG_U32, 0x1F}}));
    });
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ProcedureDlgTest, EntryBoxesNormaliseAndKeepWrittenBackTextsWhole)
{
    CProcedureDlg dlg(store, nullptr);
    dlg.m_strID = "0";
    RunEditor(dlg, [&] {
        Retype(dlg, IDC_REG_ADDR, "-1");
        KillFocus(dlg, IDC_REG_ADDR);
        // Leaving the box reduces the number to 16 bits, so -1 turns into FFFF.
        EXPECT_EQ(Text(dlg, IDC_REG_ADDR), "FFFF");
        Retype(dlg, IDC_VALUE, "70000");
        KillFocus(dlg, IDC_VALUE);
        // With the S16 type in force the value wraps instead of being clamped: 70000 - 65536 =
        // 4464.
        EXPECT_EQ(Text(dlg, IDC_VALUE), "4464");

        // The limit applies to typed characters. The text the dialog writes back may be longer, as
        // the smallest S32 value shows further down.
        Retype(dlg, IDC_VALUE, "12345678901");
        EXPECT_EQ(Text(dlg, IDC_VALUE), "1234567890") << "typing stops at 10 characters";

        // The statement needs its register and sign first, otherwise the constant would have no
        // place to go. They take positions 0 and 1, which is why the constant is looked up at
        // position 2.
        ClickButton(dlg, IDC_INSERT_REG);
        ASSERT_TRUE(SelectComboEntry(dlg, IDC_VALUE_TYPE, SCALAR_S32));
        Retype(dlg, IDC_VALUE, "0x80000000");
        ClickButton(dlg, IDC_INSERT_VALUE);
        // The bit pattern 0x80000000 read as a signed 32-bit number is -2147483648, which has 11
        // characters, one more than can be typed. If the typing limit also cut written text, the
        // last digit would be lost and the next insertion would read -214748364.
        EXPECT_EQ(Text(dlg, IDC_VALUE), "-2147483648");
        ASSERT_EQ(dlg.m_pCurrent->GetTokenCount(), 3);
        EXPECT_EQ(dlg.m_pCurrent->GetTokens()[2], (Token{TK_S32, 0x80000000u}));

        // The 11 characters survive the next reading and writing of the controls.
        ClickButton(dlg, IDC_KEY_ADD);
        ClickButton(dlg, IDC_INSERT_VALUE);
        EXPECT_EQ(Text(dlg, IDC_VALUE), "-2147483648");
        // The member behind the box is checked as well as the control, since the text passes
        // through both when the controls are read and written.
        EXPECT_EQ(dlg.m_strValue, "-2147483648");
        ASSERT_EQ(dlg.m_pCurrent->GetTokenCount(), 5);
        EXPECT_EQ(dlg.m_pCurrent->GetTokens()[4], (Token{TK_S32, 0x80000000u}));
    });
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ProcedureDlgTest, AnotherValueTypeReadsTheTypedTextAgain)
{
    CProcedureDlg dlg(store, nullptr);
    dlg.m_strID = "0";
    RunEditor(dlg, [&] {
        ClickButton(dlg, IDC_INSERT_REG);
        Retype(dlg, IDC_VALUE, "1.5");
        // Leaving the box replaces the visible text with "1", yet the dialog must remember the
        // typed "1.5". Converting from the visible text instead would give 1.000000 after the
        // change to FP32.
        KillFocus(dlg, IDC_VALUE);
        EXPECT_EQ(Text(dlg, IDC_VALUE), "1");  // cut as S16
        ASSERT_TRUE(SelectComboEntry(dlg, IDC_VALUE_TYPE, SCALAR_FP32));
        EXPECT_EQ(Text(dlg, IDC_VALUE), "1.500000");
        ClickButton(dlg, IDC_INSERT_VALUE);
        ASSERT_EQ(dlg.m_pCurrent->GetTokenCount(), 3);
        // 0x3FC00000 is the IEEE 754 single-precision pattern of 1.5, which proves that the
        // fraction reached the token and not just the box.
        EXPECT_EQ(dlg.m_pCurrent->GetTokens()[2], (Token{TK_FP32, 0x3FC00000u}));
        // Back and forth, still from what was typed.
        ASSERT_TRUE(SelectComboEntry(dlg, IDC_VALUE_TYPE, SCALAR_S32));
        EXPECT_EQ(Text(dlg, IDC_VALUE), "1");
        ASSERT_TRUE(SelectComboEntry(dlg, IDC_VALUE_TYPE, SCALAR_FP32));
        EXPECT_EQ(Text(dlg, IDC_VALUE), "1.500000");

        // A text typed since is the one read again.
        Retype(dlg, IDC_VALUE, "1e-7");
        ASSERT_TRUE(SelectComboEntry(dlg, IDC_VALUE_TYPE, SCALAR_S16));
        EXPECT_EQ(Text(dlg, IDC_VALUE), "1");
        ASSERT_TRUE(SelectComboEntry(dlg, IDC_VALUE_TYPE, SCALAR_FP32));
        EXPECT_EQ(Text(dlg, IDC_VALUE), "1e-07");
        ClickButton(dlg, IDC_KEY_ADD);
        ClickButton(dlg, IDC_INSERT_VALUE);
        // Position 4 follows register, sign, first constant and plus. The expected value is the
        // single-precision pattern nearest to 1e-7.
        EXPECT_EQ(dlg.m_pCurrent->GetTokens()[4], (Token{TK_FP32, 0x33D6BF95u}));
        EXPECT_EQ(Text(dlg, IDC_DISPLAY), "REG[S16,0x0000]＝1.500000f＋1e-07f");
    });
    EXPECT_TRUE(Messages().empty());
}

// ---------------------------------------------------------------- statement states

TEST_F(ProcedureDlgTest, StatementStatesFollowTheirTransitions)
{
    // One action and everything that must be observable after it. The steps form a chain: each
    // starts from the state left by the one before, so moving, removing or inserting a step
    // changes what the later ones should expect.
    struct Step {
        const char* pszName;
        std::function<void(CProcedureDlg&)> fnAction;
        State state;
        // Index of the listed statement being edited, or -1 when the state is not EDITING.
        int nEdited;
        std::vector<std::string> lines;
        // Some steps point this into the strings s1, s1b and s2 through c_str(), so those strings
        // have to live, unchanged, as long as the table does.
        const char* pszDisplay;
        const char* pszMessage;  // "" for none
    };
    const std::string s1 = "REG[S16,0x0001]＝1";
    const std::string s1b = "REG[S16,0x0001]＝1＋1";
    const std::string s2 = "REG[S16,0x0002]＝2";
    const std::vector<Step> steps = {
        {"backspace in idle", [](CProcedureDlg& d) { ClickButton(d, IDC_KEY_BACK); }, IDLE, -1, {}, "", ""},
        {"commit without statement",
         [](CProcedureDlg& d) { ClickButton(d, IDC_COMMIT); },
         IDLE,
         -1,
         {},
         "",
         "表达式不能为空"},
        {"a key starts a statement",
         [](CProcedureDlg& d) { Compose(d, "1", nullptr); },
         COMPOSING,
         -1,
         {},
         "REG[S16,0x0001]＝",
         ""},
        {"commit register and sign only",
         [](CProcedureDlg& d) { ClickButton(d, IDC_COMMIT); },
         COMPOSING,
         -1,
         {},
         "REG[S16,0x0001]＝",
         "表达式输入不完整"},
        {"commit complete",
         [](CProcedureDlg& d) {
             // The register and sign are still pending from the earlier steps, so a value
             // completes the statement. After the commit the dialog stays in COMPOSING with a new
             // empty statement instead of falling back to IDLE.
             Retype(d, IDC_VALUE, "1");
             ClickButton(d, IDC_INSERT_VALUE);
             ClickButton(d, IDC_COMMIT);
         },
         COMPOSING,
         -1,
         {s1},
         "",
         ""},
        {"commit the new empty one",
         [](CProcedureDlg& d) { ClickButton(d, IDC_COMMIT); },
         COMPOSING,
         -1,
         {s1},
         "",
         "表达式不能为空"},
        {"second statement, then a pending third",
         [](CProcedureDlg& d) {
             // The empty statement left by the previous commit is filled here. After this second
             // commit another one takes its place and receives the register of the third.
             Compose(d, "2", "2");
             ClickButton(d, IDC_COMMIT);
             Compose(d, "3", nullptr);
         },
         COMPOSING,
         -1,
         {s1, s2},
         "REG[S16,0x0003]＝",
         ""},
        {"double-click drops the pending one",
         [](CProcedureDlg& d) { DoubleClickEntry(d, IDC_STATEMENTS, 0); },
         EDITING,
         0,
         {s1, s2},
         s1.c_str(),
         ""},
        {"keys change the listed one, its line keeps the old text",
         [](CProcedureDlg& d) {
             // These presses change the listed object at once, with no commit. That is why the
             // text of s1b appears in the list later, when the commit of the other statement
             // refills it.
             ClickButton(d, IDC_KEY_ADD);
             Retype(d, IDC_VALUE, "1");
             ClickButton(d, IDC_INSERT_VALUE);
         },
         EDITING,
         0,
         {s1, s2},
         s1b.c_str(),
         ""},
        {"double-click another",
         [](CProcedureDlg& d) { DoubleClickEntry(d, IDC_STATEMENTS, 1); },
         EDITING,
         1,
         {s1, s2},
         s2.c_str(),
         ""},
        {"double-click the same",
         [](CProcedureDlg& d) { DoubleClickEntry(d, IDC_STATEMENTS, 1); },
         EDITING,
         1,
         {s1, s2},
         s2.c_str(),
         ""},
        {"commit an unfinished edit",
         [](CProcedureDlg& d) {
             // Removing the constant leaves the listed statement itself unfinished. The refused
             // commit keeps it under edit, so the next step can complete it where it stands.
             ClickButton(d, IDC_KEY_BACK);
             ClickButton(d, IDC_COMMIT);
         },
         EDITING,
         1,
         {s1, s2},
         "REG[S16,0x0002]＝",
         "表达式输入不完整"},
        {"commit the edit: it stays in place, the list is refilled",
         [](CProcedureDlg& d) {
             Retype(d, IDC_VALUE, "2");
             ClickButton(d, IDC_INSERT_VALUE);
             ClickButton(d, IDC_COMMIT);
         },
         COMPOSING,
         -1,
         {s1b, s2},
         "",
         ""},
        {"deleting another statement ends the editing",
         [](CProcedureDlg& d) {
             DoubleClickEntry(d, IDC_STATEMENTS, 0);
             SelectListEntry(d, IDC_STATEMENTS, 1);
             PressDelete(d);
         },
         IDLE,
         -1,
         {s1b},
         "",
         ""},
        {"a deletion keeps the pending statement",
         [](CProcedureDlg& d) {
             // Unlike an edit, a statement being composed is independent of the list. It must
             // survive the deletion of the last line and also a Delete press on the empty list in
             // the step after.
             Compose(d, "5", nullptr);
             SelectListEntry(d, IDC_STATEMENTS, 0);
             PressDelete(d);
         },
         COMPOSING,
         -1,
         {},
         "REG[S16,0x0005]＝",
         ""},
        {"Delete with no line",
         [](CProcedureDlg& d) { PressDelete(d); },
         COMPOSING,
         -1,
         {},
         "REG[S16,0x0005]＝",
         ""},
    };
    CProcedureDlg dlg(store, nullptr);
    dlg.m_strID = "0";
    RunEditor(dlg, [&] {
        ExpectState(dlg, IDLE);
        EXPECT_EQ(Text(dlg, IDC_DISPLAY), "");
        for (const Step& s : steps) {
            SCOPED_TRACE(s.pszName);
            // Clears the recorded messages so that each step is compared with its own messages
            // alone.
            ForgetMessages();
            s.fnAction(dlg);
            ExpectState(dlg, s.state, s.nEdited);
            EXPECT_EQ(Lines(dlg), s.lines);
            EXPECT_EQ(Text(dlg, IDC_DISPLAY), s.pszDisplay);
            EXPECT_EQ(Messages(),
                      *s.pszMessage ? std::vector<std::string>{s.pszMessage} : std::vector<std::string>{});
        }
    });
    // The pending statement with address 5 must not have slipped into the list when the dialog
    // closed.
    EXPECT_EQ(dlg.m_statements.size(), 0u);
}

TEST_F(ProcedureDlgTest, DeletingTheEditedStatement)
{
    CProcedureDlg dlg(store, nullptr);
    dlg.m_strID = "0";
    RunEditor(dlg, [&] {
        Compose(dlg, "1", "1");
        ClickButton(dlg, IDC_COMMIT);
        Compose(dlg, "2", "2");
        ClickButton(dlg, IDC_COMMIT);
        // No separate selection is needed before Delete: the double-click leaves its line
        // selected, so the edited statement is the one removed. Both pointers must then be null,
        // as they would otherwise refer to a statement that is gone.
        DoubleClickEntry(dlg, IDC_STATEMENTS, 1);
        ExpectState(dlg, EDITING, 1);

        PressDelete(dlg);
        ExpectState(dlg, IDLE);
        EXPECT_EQ(Lines(dlg), std::vector<std::string>{"REG[S16,0x0001]＝1"});
        EXPECT_EQ(Text(dlg, IDC_DISPLAY), "");

        // The next key starts a new statement.
        ClickButton(dlg, IDC_INSERT_REG);
        ExpectState(dlg, COMPOSING);
        // The register went into a new statement outside the list, so the list still has its one
        // member.
        EXPECT_EQ(dlg.m_statements.size(), 1u);
    });
    EXPECT_TRUE(Messages().empty());
}

// ---------------------------------------------------------------- call and jump keys

TEST_F(ProcedureDlgTest, CallAndJumpKeysCheckTheirTarget)
{
    // The records cover the ways a target can be judged. Procedure 5 runs once on a condition and
    // may be called; 6 and 7 run continuously and may not. Condition 130 has the function source
    // and is accepted, while 131 has source 5 and is refused even though procedure 44 exists.
    store.Append(ProcRecord(5, EXEC_COND_ONCE));
    store.Append(ProcRecord(6, EXEC_COND_CONTINUOUS));
    store.Append(ProcRecord(7, EXEC_ALWAYS));
    store.Append(ProcRecord(44, EXEC_COND_ONCE));
    store.Append(CondRecord(130, SOURCE_FUNCTION, 5, 255));
    store.Append(CondRecord(131, 5, 44, 255));
    struct Case {
        const char* pszTarget;
        int nKey;
        const char* pszMessage;  // "" when the token is taken
        const char* pszDisplay;
    };
    const Case cases[] = {
        {"5", IDC_KEY_CALL, "", "CALL 5"},
        {"5", IDC_KEY_GOTO, "", "GOTO 5"},
        {"130", IDC_KEY_CALL, "", "CALL 130"},
        {"130", IDC_KEY_GOTO, "", "GOTO 130"},
        {"6", IDC_KEY_CALL, "常态执行的过程不能被调用!", ""},
        {"7", IDC_KEY_GOTO, "常态执行的过程不能被跳转!", ""},
        {"131", IDC_KEY_CALL, "源ID为“函数”的条件ID才能被调用!", ""},
        {"131", IDC_KEY_GOTO, "源ID为“函数”的条件ID才能被跳转!", ""},
        {"9", IDC_KEY_CALL, "过程ID不存在!", ""},
        {"", IDC_KEY_GOTO, "过程ID不存在!", ""},
        {"300", IDC_KEY_CALL, "子过程序号应在0~254范围", ""},
    };
    for (const Case& c : cases) {
        ForgetMessages();
        // A new dialog for each case keeps an accepted token from one case out of the next, where
        // a call or jump would no longer be the first token.
        CProcedureDlg dlg(store, nullptr);
        dlg.m_strID = "0";
        RunEditor(dlg, [&] {
            Retype(dlg, IDC_PROC_NUMBER, c.pszTarget);
            ClickButton(dlg, c.nKey);
            if (*c.pszMessage) {
                ExpectState(dlg, IDLE);  // a refused key makes no statement
            } else {
                ExpectState(dlg, COMPOSING);
                // No assignment sign joins a call or jump, in contrast to a first register.
                EXPECT_EQ(dlg.m_pCurrent->GetTokenCount(), 1);
                // A jump alone is a whole statement.
                ClickButton(dlg, IDC_COMMIT);
                EXPECT_EQ(Lines(dlg), std::vector<std::string>{c.pszDisplay});
            }
        });
        EXPECT_EQ(Messages(),
                  *c.pszMessage ? std::vector<std::string>{c.pszMessage} : std::vector<std::string>{})
            << c.pszTarget;
    }
}

TEST_F(ProcedureDlgTest, JumpAfterOtherTokensIsDroppedSilently)
{
    store.Append(ProcRecord(5, EXEC_COND_ONCE));
    CProcedureDlg dlg(store, nullptr);
    dlg.m_strID = "0";
    RunEditor(dlg, [&] {
        // Procedure 5 is a valid target, so the key has no effect purely because the statement
        // already holds a register and sign. Had the target been wrong, a message could have
        // hidden that reason.
        Retype(dlg, IDC_PROC_NUMBER, "5");
        ClickButton(dlg, IDC_INSERT_REG);
        ClickButton(dlg, IDC_KEY_CALL);
        EXPECT_EQ(dlg.m_pCurrent->GetTokenCount(), 2);
        EXPECT_EQ(Text(dlg, IDC_DISPLAY), "REG[S16,0x0000]＝");
        Retype(dlg, IDC_PROC_NUMBER, "1305");
        // The box takes three characters, so the fourth digit is dropped.
        EXPECT_EQ(Text(dlg, IDC_PROC_NUMBER), "130");
    });
    EXPECT_TRUE(Messages().empty());
}

// ---------------------------------------------------------------- ID box

TEST_F(ProcedureDlgTest, IdBoxRefusesIdsOutsideTheProcedureRange)
{
    // IDs 0 and 1 are in use, yet typing "0" raises nothing here. Leaving the box checks the range
    // 0 to 126 and no more; a clash with a stored procedure is reported by OK.
    store.Append(ProcRecord(0, EXEC_COND_ONCE));
    store.Append(ProcRecord(1, EXEC_ALWAYS));
    const std::pair<const char*, bool> cases[] = {
        {"127", false}, {"-1", false}, {"200", false}, {"0", true}, {"126", true}, {"", true},
    };
    for (const auto& c : cases) {
        ForgetMessages();
        CProcedureDlg dlg(store, nullptr);
        dlg.m_strID = "2";
        RunEditor(dlg, [&] {
            Retype(dlg, IDC_ITEM_ID, c.first);
            KillFocus(dlg, IDC_ITEM_ID);
            // A refused ID is replaced by the last good one, "2". An accepted text stays as typed,
            // and this includes the empty text.
            EXPECT_EQ(Text(dlg, IDC_ITEM_ID), c.second ? c.first : "2") << c.first;
        });
        EXPECT_EQ(Messages(),
                  c.second ? std::vector<std::string>{} : std::vector<std::string>{"过程ID应在0~126之间"})
            << c.first;
    }
}

// ---------------------------------------------------------------- OK

TEST_F(ProcedureDlgTest, OkChecksInOrderWithTheirMessages)
{
    // ID 3 is taken so that the table can show where the in-use check stands. With an unfinished
    // statement and ID "3" the unfinished one is reported and the "3" stays in the box; with good
    // statements the clash is reported and the box returns to "0".
    store.Append(ProcRecord(3, EXEC_COND_ONCE));
    const auto addOne = [](CProcedureDlg& d) {
        Compose(d, "1", "1");
        ClickButton(d, IDC_COMMIT);
    };
    struct Case {
        const char* pszName;
        std::function<void(CProcedureDlg&)> fnSetUp;
        const char* pszId;  // typed into the ID box, or null
        bool bEnter;        // confirmed with Enter in the ID box, else with the OK button
        const char* pszMessage;
        const char* pszIdAfter;
        int nPickedUp;  // the statement being edited afterwards, or -1
    };
    const std::vector<Case> cases = {
        {"no statement", [](CProcedureDlg&) {}, nullptr, false, "过程表达式不能为空!", "0", -1},
        {"ID in use", addOne, "3", false, "过程ID已存在!", "0", -1},
        {"listed statement emptied",
         [&](CProcedureDlg& d) {
             addOne(d);
             DoubleClickEntry(d, IDC_STATEMENTS, 0);
             // The statement from addOne has three tokens, so three presses empty it while it
             // stays in the list. OK reports it as incomplete, not as an empty procedure, because
             // the list still has a member.
             for (int i = 0; i < 3; ++i) ClickButton(d, IDC_KEY_BACK);
         },
         nullptr, false, "表达式输入不完整", "0", 0},
        {"unfinished statement left in place, another being edited",
         [&](CProcedureDlg& d) {
             addOne(d);
             addOne(d);
             DoubleClickEntry(d, IDC_STATEMENTS, 0);
             ClickButton(d, IDC_KEY_BACK);
             // Moving on to another statement does not check the one left behind. OK has to find
             // it by going through the list, and then moves the editing from statement 1 back to
             // statement 0.
             DoubleClickEntry(d, IDC_STATEMENTS, 1);
         },
         "3", false, "表达式输入不完整", "3", 0},
        // Enter reaches OK before the box's own check; the range comes first.
        {"ID out of range confirmed with Enter", [](CProcedureDlg&) {}, "200", true, "过程ID应在0~126之间",
         "0", -1},
    };
    for (const Case& c : cases) {
        ForgetMessages();
        CProcedureDlg dlg(store, nullptr);
        dlg.m_strID = "0";
        const INT_PTR nResult = RunEditor(dlg, [&] {
            c.fnSetUp(dlg);
            if (c.pszId)
                Retype(dlg, IDC_ITEM_ID, c.pszId);
            if (c.bEnter)
                PressKey(dlg, IDC_ITEM_ID, Qt::Key_Return);
            else
                ClickButton(dlg, IDOK);
            EXPECT_FALSE(dlg.IsEnded()) << c.pszName;
            EXPECT_EQ(Text(dlg, IDC_ITEM_ID), c.pszIdAfter) << c.pszName;
            if (c.nPickedUp >= 0) {
                ExpectState(dlg, EDITING, c.nPickedUp);
                EXPECT_EQ(dlg.m_listStatements.GetCurSel(), c.nPickedUp) << c.pszName;
            }
        });
        // OK ended none of these editors, so each run reports cancel.
        EXPECT_EQ(nResult, IDCANCEL) << c.pszName;
        EXPECT_EQ(Messages(), std::vector<std::string>{c.pszMessage}) << c.pszName;
        // A box owned by another window would not block this dialog, so the owner is part of what
        // is checked.
        for (const MessageBoxRequest& r : m_pBoxes->m_calls) EXPECT_EQ(r.pOwner, &dlg) << c.pszName;
    }
}

TEST_F(ProcedureDlgTest, OkHandsBackTheListedStatementsIdAndMode)
{
    store.Append(ProcRecord(3, EXEC_COND_ONCE));
    CProcedureDlg dlg(store, nullptr);
    dlg.m_strID = "0";
    dlg.m_statements.push_back(Assign(9, 9));  // the caller's statements do not count in add mode
    const INT_PTR nResult = RunEditor(dlg, [&] {
        EXPECT_TRUE(Lines(dlg).empty());
        EXPECT_EQ(Text(dlg, IDOK), "添加过程");
        EXPECT_EQ(dlg.GetWindowText(), "Dialog");
        Compose(dlg, "1", "1");
        ClickButton(dlg, IDC_COMMIT);
        Retype(dlg, IDC_PROC_NUMBER, "3");
        // The commit before this left an empty statement, so the call token comes first and is
        // accepted. Procedure 3 was stored as one that runs once on a condition, which makes it a
        // valid target.
        ClickButton(dlg, IDC_KEY_CALL);
        ClickButton(dlg, IDC_COMMIT);
        Compose(dlg, "2", nullptr);  // never added: dropped after the question
        ASSERT_TRUE(SelectComboEntry(dlg, IDC_EXEC_MODE, EXEC_ALWAYS));
        Retype(dlg, IDC_ITEM_ID, "4");
        // The answer has to be queued before the click, since the question is asked while OK is
        // being handled.
        m_pBoxes->QueueAnswer(IDYES);
        ClickButton(dlg, IDOK);
    });
    ASSERT_EQ(nResult, IDOK);
    EXPECT_EQ(m_pBoxes->GetTexts(), std::vector<std::string>{DISCARD_PENDING_QUESTION});
    EXPECT_EQ(dlg.m_strID, "4");
    EXPECT_EQ(dlg.m_nExecMode, EXEC_ALWAYS);
    // Two statements remain from four candidates: the caller's own was left out at the start and
    // the pending one was dropped by the answer.
    ASSERT_EQ(dlg.m_statements.size(), 2u);
    EXPECT_EQ(dlg.m_statements[0]->GetTokens(), Assign(1, 1)->GetTokens());
    EXPECT_EQ(dlg.m_statements[1]->GetTokens(), (std::vector<Token>{{TK_CALL, 3}}));
    EXPECT_EQ(store.GetCount(), 1u) << "the store is only read";
}

TEST_F(ProcedureDlgTest, EditModeShowsTheStatementsAndKeepsTheId)
{
    store.Append(ProcRecord(3, EXEC_COND_CONTINUOUS));
    CProcedureDlg dlg(store, nullptr);
    dlg.m_statements.push_back(Assign(1, 1));
    dlg.m_statements.push_back(Assign(2, 2));
    // The mode must be set before the run. It brings the caller's statements into the list, locks
    // the ID box and changes the caption of the OK button.
    dlg.m_bEditMode = true;
    dlg.m_nExecMode = EXEC_COND_CONTINUOUS;
    dlg.m_strID = "3";
    const INT_PTR nResult = RunEditor(dlg, [&] {
        EXPECT_EQ(Lines(dlg), (std::vector<std::string>{"REG[S16,0x0001]＝1", "REG[S16,0x0002]＝2"}));
        EXPECT_FALSE(Enabled(dlg, IDC_ITEM_ID));
        EXPECT_EQ(Text(dlg, IDC_ITEM_ID), "3");
        EXPECT_EQ(Text(dlg, IDOK), "编辑过程");
        EXPECT_EQ(dlg.GetWindowText(), "Dialog");
        EXPECT_EQ(Text(dlg, IDC_EXEC_MODE), "条件常态");
        ExpectState(dlg, IDLE);
        EXPECT_EQ(Text(dlg, IDC_DISPLAY), "");
        SetFocusTo(dlg, IDC_STATEMENTS);
        PressKey(dlg, IDC_STATEMENTS, Qt::Key_Return);  // Enter is OK
    });
    ASSERT_EQ(nResult, IDOK);
    EXPECT_TRUE(Messages().empty()) << "an edit never finds its own ID in use";
    EXPECT_EQ(dlg.m_nExecMode, EXEC_COND_CONTINUOUS);
    EXPECT_EQ(dlg.m_statements.size(), 2u);
    // Releases what the dialog handed back. The current pointer must be cleared along with the
    // list, because it can refer to a listed statement.
    dlg.ClearStatements();
    EXPECT_TRUE(dlg.m_statements.empty());
    EXPECT_EQ(dlg.m_pCurrent, nullptr);
}

TEST_F(ProcedureDlgTest, RefusesAProcedureTooLongForTheFile)
{
    for (const size_t nStatements : {258u, 259u}) {
        ForgetMessages();
        CProcedureDlg dlg(store, nullptr);
        for (size_t i = 0; i < nStatements; ++i) dlg.m_statements.push_back(FullStatement());
        // In add mode the dialog would start with an empty list and ignore these statements. Each
        // one is short enough by itself, so the sum is all that can be refused: a 259th brings it
        // to 65788 bytes, above the 65535 a 16-bit length can hold.
        dlg.m_bEditMode = true;
        dlg.m_strID = "0";
        const INT_PTR nResult = RunEditor(dlg, [&] { ClickButton(dlg, IDOK); });
        // 2 + 258 * 254 = 65534 bytes still fit the 16-bit length.
        EXPECT_EQ(nResult, nStatements == 258 ? IDOK : IDCANCEL) << nStatements;
        EXPECT_EQ(Messages(),
                  nStatements == 258 ? std::vector<std::string>{} : std::vector<std::string>{"过程过长"})
            << nStatements;
    }
}

TEST_F(ProcedureDlgTest, EscapeCancels)
{
    CProcedureDlg dlg(store, nullptr);
    dlg.m_strID = "0";
    const INT_PTR nResult = RunEditor(dlg, [&] {
        Compose(dlg, "1", "1");
        ClickButton(dlg, IDC_COMMIT);
        // Escape is pressed in an entry box rather than on a button, and it must end the dialog
        // even with a statement added. No question is queued or expected.
        PressKey(dlg, IDC_VALUE, Qt::Key_Escape);
        EXPECT_TRUE(dlg.IsEnded());
    });
    EXPECT_EQ(nResult, IDCANCEL);
}

// ---------------------------------------------------------------- nothing lost

TEST_F(ProcedureDlgTest, OkWithAPendingStatementAsksBeforeDroppingIt)
{
    const std::string s1 = "REG[S16,0x0001]＝1";
    struct Case {
        const char* pszName;
        bool bComplete;  // the pending statement can be added
        bool bEnter;     // OK by the Enter key in the statement list
        int nAnswer;     // 0: the box is closed without a choice
        INT_PTR nResult;
    };
    const Case cases[] = {
        {"yes drops it", true, false, IDYES, IDOK},
        {"yes drops an unfinished one", false, false, IDYES, IDOK},
        {"yes after Enter", true, true, IDYES, IDOK},
        {"no goes back", true, false, IDNO, IDCANCEL},
        {"no after Enter", false, true, IDNO, IDCANCEL},
        {"closed box goes back", true, false, 0, IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        ForgetMessages();
        CProcedureDlg dlg(store, nullptr);
        dlg.m_strID = "0";
        const INT_PTR nResult = RunEditor(dlg, [&] {
            Compose(dlg, "1", "1");
            ClickButton(dlg, IDC_COMMIT);
            // Both kinds of pending statement must lead to the question. An unfinished one is not
            // reported as incomplete at this point, because the answer may drop it.
            Compose(dlg, "2", c.bComplete ? "2" : nullptr);
            const std::string strPending = Text(dlg, IDC_DISPLAY);
            // For the case with 0 nothing is queued, so the box returns without a choice. The
            // dialog must treat that like a no and keep the statement.
            if (c.nAnswer)
                m_pBoxes->QueueAnswer(c.nAnswer);
            if (c.bEnter) {
                SetFocusTo(dlg, IDC_STATEMENTS);
                PressKey(dlg, IDC_STATEMENTS, Qt::Key_Return);
            } else {
                ClickButton(dlg, IDOK);
            }
            ASSERT_EQ(m_pBoxes->GetCount(), 1u);
            const MessageBoxRequest& r = m_pBoxes->Last();
            EXPECT_EQ(r.strText, DISCARD_PENDING_QUESTION);
            EXPECT_EQ(r.strCaption, "Tavrin");
            EXPECT_EQ(r.nType, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2))
                << "否 is the default";
            EXPECT_EQ(r.pOwner, &dlg);
            // After a yes there is nothing left to examine inside the editor; the result code and
            // the list are checked after the run.
            if (c.nResult == IDOK)
                return;
            // Back in the editor with the statement where it was.
            EXPECT_FALSE(dlg.IsEnded());
            ExpectState(dlg, COMPOSING);
            EXPECT_EQ(Text(dlg, IDC_DISPLAY), strPending);
            EXPECT_EQ(Lines(dlg), std::vector<std::string>{s1});
            // Added now, it is stored with the rest and OK asks nothing.
            if (c.bComplete) {
                ClickButton(dlg, IDC_COMMIT);
                ClickButton(dlg, IDOK);
                // The count is still the one from before: a committed statement is no longer
                // pending, so the second OK raises no further box.
                EXPECT_EQ(m_pBoxes->GetCount(), 1u);
            }
        });
        // Sent back, a complete one was added and stored; an unfinished one
        // is still in the box when the test cancels.
        const bool bAddedLater = c.nResult != IDOK && c.bComplete;
        EXPECT_EQ(nResult, c.nResult == IDOK || bAddedLater ? IDOK : IDCANCEL);
        // One statement was added at the start. The second counts only when the user went back and
        // committed it, which needs a complete one.
        EXPECT_EQ(dlg.m_statements.size(), bAddedLater ? 2u : 1u);
    }
}

// With nothing listed the question still comes first: 是 drops the statement
// and the empty procedure is refused; 否 goes back with it kept.
TEST_F(ProcedureDlgTest, OkWithOnlyAPendingStatementAsksFirst)
{
    const struct {
        const char* pszName;
        int nAnswer;
        std::vector<std::string> messages;
        bool bKept;
    } cases[] = {
        {"yes", IDYES, {DISCARD_PENDING_QUESTION, "过程表达式不能为空!"}, false},
        {"no", IDNO, {DISCARD_PENDING_QUESTION}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        ForgetMessages();
        CProcedureDlg dlg(store, nullptr);
        dlg.m_strID = "0";
        const INT_PTR nResult = RunEditor(dlg, [&] {
            Compose(dlg, "41", "7");
            const std::string strPending = Text(dlg, IDC_DISPLAY);
            ASSERT_FALSE(strPending.empty());
            m_pBoxes->QueueAnswer(c.nAnswer);
            ClickButton(dlg, IDOK);
            std::vector<std::string> messages;
            for (const MessageBoxRequest& r : m_pBoxes->m_calls) messages.push_back(r.strText);
            EXPECT_EQ(messages, c.messages);
            EXPECT_FALSE(dlg.IsEnded());
            // A yes clears the display although the procedure is then refused for being empty, so
            // the drop is not undone by the later check.
            EXPECT_EQ(Text(dlg, IDC_DISPLAY), c.bKept ? strPending : std::string());
            EXPECT_TRUE(Lines(dlg).empty());
            if (c.bKept) {
                // Added now, the procedure is taken without another question.
                ClickButton(dlg, IDC_COMMIT);
                ClickButton(dlg, IDOK);
                EXPECT_EQ(m_pBoxes->GetCount(), 1u);
            }
        });
        // After a yes the editor stays open with nothing listed and the run ends as cancelled.
        // After a no the same statement is committed and the procedure accepted.
        EXPECT_EQ(nResult, c.bKept ? IDOK : IDCANCEL);
        EXPECT_EQ(dlg.m_statements.size(), c.bKept ? 1u : 0u);
    }
}

TEST_F(ProcedureDlgTest, OkAsksNothingWhenTheComposingBoxHoldsNothingNew)
{
    const std::vector<std::pair<const char*, std::function<void(CProcedureDlg&)>>> cases = {
        {"fresh after an add", [](CProcedureDlg&) {}},
        {"all typed tokens taken back",
         [](CProcedureDlg& d) {
             Compose(d, "2", nullptr);
             // Two presses match the two tokens that Compose leaves without a value, the register
             // and the sign. The statement object still exists afterwards, so the question must
             // depend on its tokens and not on its presence.
             ClickButton(d, IDC_KEY_BACK);
             ClickButton(d, IDC_KEY_BACK);
         }},
        {"a listed statement being edited",
         [](CProcedureDlg& d) {
             // The added tokens go straight into the listed statement and leave it complete, so OK
             // has nothing to drop and needs no commit first.
             DoubleClickEntry(d, IDC_STATEMENTS, 0);
             ClickButton(d, IDC_KEY_ADD);
             Retype(d, IDC_VALUE, "3");
             ClickButton(d, IDC_INSERT_VALUE);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        ForgetMessages();
        CProcedureDlg dlg(store, nullptr);
        dlg.m_strID = "0";
        const INT_PTR nResult = RunEditor(dlg, [&] {
            Compose(dlg, "1", "1");
            ClickButton(dlg, IDC_COMMIT);
            c.second(dlg);
            ClickButton(dlg, IDOK);
        });
        EXPECT_EQ(nResult, IDOK);
        EXPECT_TRUE(Messages().empty());
        EXPECT_EQ(dlg.m_statements.size(), 1u);
    }
}

TEST_F(ProcedureDlgTest, StatementTooLongIsRefusedWhereItIsMadeAndKept)
{
    CProcedureDlg dlg(store, nullptr);
    dlg.m_strID = "0";
    const INT_PTR nResult = RunEditor(dlg, [&] {
        Compose(dlg, "1", "1");
        ClickButton(dlg, IDC_COMMIT);
        // REG = 7 + 7 ...: 4 bytes a pair, from 8; 62 pairs make 256.
        Compose(dlg, "2", "7");
        for (int i = 0; i < 62; ++i) {
            ClickButton(dlg, IDC_KEY_ADD);
            // The value box still holds the 7 typed by Compose, so each press inserts the same S16
            // constant without typing it again.
            ClickButton(dlg, IDC_INSERT_VALUE);
        }
        ASSERT_EQ(dlg.m_pCurrent->GetPackedSize(STATEMENT_PACK_CAPACITY), 256);
        // The tokens and display are saved so that a refusal can be shown to leave the whole
        // statement alone, not merely one of the right length.
        const std::vector<Token> tokens = dlg.m_pCurrent->GetTokens();
        const std::string strShown = Text(dlg, IDC_DISPLAY);

        ClickButton(dlg, IDC_COMMIT);
        EXPECT_EQ(Messages(), std::vector<std::string>{"表达式过长"});
        ExpectState(dlg, COMPOSING);
        EXPECT_EQ(dlg.m_pCurrent->GetTokens(), tokens);
        EXPECT_EQ(Text(dlg, IDC_DISPLAY), strShown);
        EXPECT_EQ(Lines(dlg).size(), 1u);

        // OK with it pending: the same message, no question, still there.
        ForgetMessages();
        ClickButton(dlg, IDOK);
        EXPECT_FALSE(dlg.IsEnded());
        EXPECT_EQ(Messages(), std::vector<std::string>{"表达式过长"});
        ExpectState(dlg, COMPOSING);
        EXPECT_EQ(dlg.m_pCurrent->GetTokens(), tokens);

        // Two pairs fewer, it fits and is added.
        for (int i = 0; i < 4; ++i) ClickButton(dlg, IDC_KEY_BACK);
        ForgetMessages();
        ClickButton(dlg, IDC_COMMIT);
        EXPECT_TRUE(Messages().empty());
        EXPECT_EQ(Lines(dlg).size(), 2u);

        // A listed statement grown in place past the limit is refused by
        // its own button and by OK, which picks it up again.
        DoubleClickEntry(dlg, IDC_STATEMENTS, 1);
        // Two pairs take the listed statement from 248 back to 256. The list already holds it, so
        // the length has to be checked again both on commit and on OK.
        for (int i = 0; i < 2; ++i) {
            ClickButton(dlg, IDC_KEY_ADD);
            ClickButton(dlg, IDC_INSERT_VALUE);
        }
        ClickButton(dlg, IDC_COMMIT);
        // Moves the editing to the short statement, so that OK must find the long one by itself.
        // The two equal messages expected below come from the commit button and from OK, in that
        // order.
        DoubleClickEntry(dlg, IDC_STATEMENTS, 0);
        ClickButton(dlg, IDOK);
        EXPECT_FALSE(dlg.IsEnded());
        EXPECT_EQ(Messages(), (std::vector<std::string>{"表达式过长", "表达式过长"}));
        ExpectState(dlg, EDITING, 1);
        EXPECT_EQ(dlg.m_listStatements.GetCurSel(), 1);
        EXPECT_EQ(dlg.m_statements.size(), 2u);
    });
    EXPECT_EQ(nResult, IDCANCEL);
}
