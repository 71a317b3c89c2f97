/*
 * Drives the procedure and condition editors with keys, clicks and menu choices, and compares the
 * tokens, texts, selection and focus that result. A test builds a dialog on the fixture's store,
 * sets its id and hands a body to RunEditor, which runs it inside the modal loop. Entry boxes put
 * their content into the expression with Ctrl+Enter, while keys typed in the display box act at
 * its caret. Where a test walks through a table of steps, each step starts from the state the one
 * before it left, so their order matters.
 */
#include "editor_test_support.h"

#include <map>

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

#include "model/Composing.h"
#include "model/RegisterTable.h"
#include "ui/ConditionDlg.h"
#include "ui/ProcedureDlg.h"

namespace {

// Holds the program store that the dialogs take by reference. It starts empty for each test, so a
// test that needs procedures to call or to choose appends them itself.
class ComposingKeysTest : public EditorTest {
protected:
    CProgramStore store;

    // The result of GetDlgItem is used unchecked, so nId has to be a control of that dialog.
    static QWidget* Widget(CWnd& dlg, int nId) { return dlg.GetDlgItem(nId)->GetWidget(); }

    // Characters typed while the display box has the focus.
    static void TypeInDisplay(CWnd& dlg, const char* pszKeys)
    {
        ASSERT_TRUE(SetFocusTo(dlg, IDC_DISPLAY));
        // Every character is sent to the display widget, even if an earlier one moved the focus
        // away. A text that moves on into another box has to be split at that point, as the first
        // test does with "5" and "0".
        QTest::keyClicks(Widget(dlg, IDC_DISPLAY), QString::fromUtf8(pszKeys));
    }
    static void Press(CWnd& dlg, int nId, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        ASSERT_TRUE(SetFocusTo(dlg, nId));
        QTest::keyClick(Widget(dlg, nId), key, mods);
    }
    static void TypeInto(CWnd& dlg, int nId, const char* pszText)
    {
        // Retype empties the box before typing, so what was there does not mix with the new text.
        // Ctrl+Enter then puts the content into the expression, at the caret or in place of a
        // selected token.
        Retype(dlg, nId, pszText);
        Press(dlg, nId, Qt::Key_Return, Qt::ControlModifier);
    }
};

TEST_F(ComposingKeysTest, AWholeStatementFromTheKeyboardAlone)
{
    CProcedureDlg dlg(store, nullptr);
    dlg.m_strID = "0";
    RunEditor(dlg, [&] {
        // Addresses are read as hexadecimal, so "40" is register 0x40. As the first item of a
        // statement it brings the TK_EQ with it, which is why the next key can already be a
        // bracket.
        TypeInto(dlg, IDC_REG_ADDR, "40");  // register and "＝"
        TypeInDisplay(dlg, "(");
        TypeInDisplay(dlg, "5");  // on into the value box
        EXPECT_EQ(Text(dlg, IDC_VALUE), "5");
        // Sent to the value box, where the digit before it moved the focus. The box then holds
        // "50" and gives one token with the value 50, not two digits.
        QTest::keyClicks(Widget(dlg, IDC_VALUE), "0");
        Press(dlg, IDC_VALUE, Qt::Key_Return, Qt::ControlModifier);
        TypeInDisplay(dlg, "+");
        TypeInto(dlg, IDC_VALUE, "7");
        TypeInDisplay(dlg, ")^");
        TypeInto(dlg, IDC_VALUE, "1");
        TypeInDisplay(dlg, "<>");  // no comparison keys here: nothing
        // Built with the same class, so that the displayed text can be compared as well as the
        // tokens. The argument 1 is what the procedure tests use and 0 what the condition tests
        // use. The whole statement reads: register 0x40 ＝ (50 + 7) ^ 1.
        CExpression expected(1);
        for (const Token& t : std::vector<Token>{{TK_REG_S16, 0x40},
                                                 {TK_EQ, 0},
                                                 {TK_LPAREN, 0},
                                                 {TK_S16, 50},
                                                 {TK_ADD, 0},
                                                 {TK_S16, 7},
                                                 {TK_RPAREN, 0},
                                                 {TK_XOR, 0},
                                                 {TK_S16, 1}})
            ASSERT_TRUE(expected.AddToken(t.nKind, t.nValue));
        ASSERT_NE(dlg.m_pCurrent, nullptr);
        EXPECT_EQ(dlg.m_pCurrent->GetTokens(), expected.GetTokens());
        EXPECT_EQ(Text(dlg, IDC_DISPLAY), expected.GetText(nullptr));
        // Here Ctrl+Enter commits the statement: it moves into m_statements and composing starts
        // again with an empty expression. In the entry boxes the same keys insert one item.
        Press(dlg, IDC_DISPLAY, Qt::Key_Return, Qt::ControlModifier);  // 添加表达式
        ASSERT_EQ(dlg.m_statements.size(), 1u);
        EXPECT_EQ(dlg.m_statements[0]->GetTokens(), expected.GetTokens());
        Press(dlg, IDC_DISPLAY, Qt::Key_Backspace);  // nothing to take back in the new one
        EXPECT_EQ(dlg.m_statements.size(), 1u);
    });
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ComposingKeysTest, AWholeConditionFromTheKeyboardAlone)
{
    // Two procedures for the dialog to offer as choices. The body leaves the choice boxes alone,
    // so OK takes what the dialog selected by itself, and entries 1 and 2 of the record are
    // compared at the end.
    store.Append(ProcRecord(1, EXEC_COND_ONCE));
    store.Append(ProcRecord(2, EXEC_COND_ONCE));
    CConditionDlg dlg(store, nullptr);
    dlg.m_strID = "128";
    RunEditor(dlg, [&] {
        TypeInto(dlg, IDC_REG_ADDR, "10");
        // The second press turns the TK_LT of the first into TK_LE; expected below has one
        // comparison token here and not two.
        TypeInDisplay(dlg, "<=");  // two presses: "<="
        TypeInto(dlg, IDC_VALUE, "3");
        // What "!" gives depends on the place. After AND an operand is due, so it becomes TK_NOT;
        // after register 0x11 below an operator is due, so it waits for "=" and the pair becomes
        // TK_NE.
        TypeInDisplay(dlg, "&!(");  // AND, NOT, (
        TypeInto(dlg, IDC_REG_ADDR, "11");
        TypeInDisplay(dlg, "!=");  // "!" after an operand, then "=": "!="
        TypeInto(dlg, IDC_VALUE, "4");
        TypeInDisplay(dlg, ")|");
        TypeInto(dlg, IDC_REG_ADDR, "12");
        TypeInDisplay(dlg, "=x");  // "=" alone is 等于; a letter is nothing
        TypeInto(dlg, IDC_VALUE, "9");
        TypeInDisplay(dlg, "^");  // no XOR in conditions
        // ASSERT_TRUE on each AddToken makes sure that the expected list is itself a valid
        // expression; a token refused here would otherwise show up as a puzzling difference
        // further down.
        CExpression expected(0);
        for (const Token& t : std::vector<Token>{{TK_REG_S16, 0x10},
                                                 {TK_LE, 0},
                                                 {TK_S16, 3},
                                                 {TK_AND, 0},
                                                 {TK_NOT, 0},
                                                 {TK_LPAREN, 0},
                                                 {TK_REG_S16, 0x11},
                                                 {TK_NE, 0},
                                                 {TK_S16, 4},
                                                 {TK_RPAREN, 0},
                                                 {TK_OR, 0},
                                                 {TK_REG_S16, 0x12},
                                                 {TK_EQ, 0},
                                                 {TK_S16, 9}})
            ASSERT_TRUE(expected.AddToken(t.nKind, t.nValue)) << t.nKind;
        EXPECT_EQ(dlg.m_expr.GetTokens(), expected.GetTokens());
        // the first choices pass: TRUE is not the source
        ClickButton(dlg, IDOK);
    });
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(dlg.m_record[1], 1);
    EXPECT_EQ(dlg.m_record[2], 2);
}

TEST_F(ComposingKeysTest, CaretMovesByTokenAndKeysActThere)
{
    CConditionDlg dlg(store, nullptr);
    dlg.m_strID = "128";
    RunEditor(dlg, [&] {
        TypeInto(dlg, IDC_REG_ADDR, "20");
        TypeInDisplay(dlg, ">");
        TypeInto(dlg, IDC_VALUE, "5");
        // Kept for the last check: with the caret at the end the display shows the plain text, and
        // the steps are chosen so that they finish with the same three tokens.
        const std::string strEnd = dlg.m_expr.GetText(nullptr);
        EXPECT_EQ(Text(dlg, IDC_DISPLAY), strEnd);

        // One action with the whole state expected after it. nCaret counts the tokens in front of
        // the caret: 0 is before the first one, and 3 is behind the last in a list of three.
        struct Step {
            const char* pszName;
            std::function<void()> fnAct;
            int nCaret;
            std::vector<Token> tokens;
        };
        // Short names for the tokens of register 0x20 > 5 and the two that the steps put in front,
        // so that each row below shows the expression as it reads.
        const Token r{TK_REG_S16, 0x20}, gt{TK_GT, 0}, v{TK_S16, 5}, lp{TK_LPAREN, 0}, no{TK_NOT, 0};
        const std::vector<Step> steps = {
            {"Home", [&] { Press(dlg, IDC_DISPLAY, Qt::Key_Home); }, 0, {r, gt, v}},
            {"NOT in front", [&] { TypeInDisplay(dlg, "~"); }, 1, {no, r, gt, v}},
            {"bracket key in front of the register",
             [&] { ClickButton(dlg, IDC_KEY_LPAREN); },
             2,
             {no, lp, r, gt, v}},
            {"refused operator keeps all", [&] { TypeInDisplay(dlg, "+"); }, 2, {no, lp, r, gt, v}},
            {"Right", [&] { Press(dlg, IDC_DISPLAY, Qt::Key_Right); }, 3, {no, lp, r, gt, v}},
            {"refused backspace (the register)",
             [&] { Press(dlg, IDC_DISPLAY, Qt::Key_Backspace); },
             3,
             {no, lp, r, gt, v}},
            {"Left twice",
             [&] {
                 // The caret stands at 3, behind the register, so two presses bring it to 1,
                 // between NOT and the bracket.
                 Press(dlg, IDC_DISPLAY, Qt::Key_Left);
                 Press(dlg, IDC_DISPLAY, Qt::Key_Left);
             },
             1,
             {no, lp, r, gt, v}},
            {"Left at the start stays",
             [&] {
                 // From 1 the first press reaches 0, and the second has nowhere to go and must
                 // leave the caret there.
                 Press(dlg, IDC_DISPLAY, Qt::Key_Left);
                 Press(dlg, IDC_DISPLAY, Qt::Key_Left);
             },
             0,
             {no, lp, r, gt, v}},
            {"backspace at the start: nothing",
             [&] { ClickButton(dlg, IDC_KEY_BACK); },
             0,
             {no, lp, r, gt, v}},
            {"a letter is no key", [&] { TypeInDisplay(dlg, "x"); }, 0, {no, lp, r, gt, v}},
            {"Right then ←退格 takes NOT out",
             [&] {
                 // Backspace takes out the token in front of the caret, and at 0 there is none.
                 // Moving right first puts NOT in front of it; after the removal the caret is at 0
                 // again.
                 Press(dlg, IDC_DISPLAY, Qt::Key_Right);
                 ClickButton(dlg, IDC_KEY_BACK);
             },
             0,
             {lp, r, gt, v}},
            {"Right then ←退格 takes the bracket out",
             [&] {
                 // The bracket was never closed, so taking it out needs no partner removed and
                 // leaves the plain comparison. Backspace on the register was refused earlier,
                 // since ">" would then have lost its left operand.
                 Press(dlg, IDC_DISPLAY, Qt::Key_Right);
                 ClickButton(dlg, IDC_KEY_BACK);
             },
             0,
             {r, gt, v}},
            {"End", [&] { Press(dlg, IDC_DISPLAY, Qt::Key_End); }, 3, {r, gt, v}},
        };
        // Why a key did nothing; none after one that was taken.
        const std::map<std::string, std::string> notes = {
            {"refused operator keeps all", "此处不能插入运算符"},
            {"refused backspace (the register)", "删去这一项后表达式不成立"},
            {"backspace at the start: nothing", "光标前没有可删去的项"},
            {"a letter is no key", "“x”不是这个编辑器的键"},
        };
        for (const Step& s : steps) {
            s.fnAct();
            EXPECT_EQ(dlg.m_expr.GetTokens(), s.tokens) << s.pszName;
            EXPECT_EQ(dlg.GetCaret(), s.nCaret) << s.pszName;
            // Away from the end the display carries a caret mark inside the text, so the expected
            // text is made from the tokens and the caret position together.
            EXPECT_EQ(Text(dlg, IDC_DISPLAY), GetCaretText(dlg.m_expr, nullptr, s.nCaret)) << s.pszName;
            const auto note = notes.find(s.pszName);
            // Steps without an entry in notes expect an empty note, which also proves that a key
            // that was taken clears the note of a refused one before it. The step's name is the
            // key of the map, so a renamed step has to be renamed in both tables.
            EXPECT_EQ(dlg.GetRefusalNote(), note == notes.end() ? "" : note->second) << s.pszName;
        }
        EXPECT_EQ(Text(dlg, IDC_DISPLAY), strEnd) << "at the end the box reads as before";
    });
    // The refused keys above left their reason in the note and opened no message box.
    EXPECT_TRUE(Messages().empty());
}

// A wrong operand in the middle is replaced, not rebuilt: Shift+Left/Right
// selects the token beside the caret and the next key, register or value
// takes its place when the expression stays valid.
TEST_F(ComposingKeysTest, ShiftArrowSelectsATokenThatTheNextKeyReplaces)
{
    CConditionDlg dlg(store, nullptr);
    dlg.m_strID = "128";
    RunEditor(dlg, [&] {
        TypeInto(dlg, IDC_REG_ADDR, "20");
        TypeInDisplay(dlg, ">");
        TypeInto(dlg, IDC_VALUE, "5");
        // The Qt widget itself is needed, because the selected text and the width of the cursor
        // are read from it and not from the toolkit's control.
        auto* pDisplay = qobject_cast<QPlainTextEdit*>(Widget(dlg, IDC_DISPLAY));
        ASSERT_NE(pDisplay, nullptr);
        EXPECT_EQ(pDisplay->cursorWidth(), 1) << "at the end Qt's cursor is the caret";
        const Token r{TK_REG_S16, 0x20}, gt{TK_GT, 0}, v{TK_S16, 5};
        // Asks the widget anew on each call, because textCursor() returns a copy that would not
        // follow later changes.
        auto selected = [&] { return pDisplay->textCursor().selectedText().toStdString(); };

        // Here the text shown as selected and the note are compared after every step, in place of
        // the caret position. An empty strSelected means that a replacement or removal has also
        // dropped the selection.
        struct Step {
            const char* pszName;
            std::function<void()> fnAct;
            std::vector<Token> tokens;
            std::string strSelected;  // the token shown selected, "" for none
            std::string strNote;
        };
        const std::vector<Step> steps = {
            {"Shift+Left selects the value",
             [&] { Press(dlg, IDC_DISPLAY, Qt::Key_Left, Qt::ShiftModifier); },
             {r, gt, v},
             "5",
             ""},
            {"a register replaces it",
             [&] { TypeInto(dlg, IDC_REG_ADDR, "30"); },
             {r, gt, {TK_REG_S16, 0x30}},
             "",
             ""},
            {"Home, Shift+Right selects the register",
             [&] {
                 // Home brings the caret to 0, so Shift+Right selects the token behind it, the
                 // register 0x20. The refused "*" in the next step keeps that selection, and so
                 // the value 7 after it replaces the register without selecting again.
                 Press(dlg, IDC_DISPLAY, Qt::Key_Home);
                 Press(dlg, IDC_DISPLAY, Qt::Key_Right, Qt::ShiftModifier);
             },
             {r, gt, {TK_REG_S16, 0x30}},
             GetTokenText(r, 0, nullptr),
             ""},
            {"an operator there is refused and said so",
             [&] { TypeInDisplay(dlg, "*"); },
             {r, gt, {TK_REG_S16, 0x30}},
             GetTokenText(r, 0, nullptr),
             "所选项不能换成运算符：表达式将不成立"},
            {"a value replaces it",
             [&] { TypeInto(dlg, IDC_VALUE, "7"); },
             {{TK_S16, 7}, gt, {TK_REG_S16, 0x30}},
             "",
             ""},
            {"Shift+Right selects the comparison, a key replaces it",
             [&] {
                 // Replacing the first token left the caret behind the new 7, so one Shift+Right
                 // reaches the comparison. Typing "<" then changes the operator alone and keeps
                 // both operands.
                 Press(dlg, IDC_DISPLAY, Qt::Key_Right, Qt::ShiftModifier);
                 TypeInDisplay(dlg, "<");
             },
             {{TK_S16, 7}, {TK_LT, 0}, {TK_REG_S16, 0x30}},
             "",
             ""},
            {"a removal that leaves no valid expression is refused and said so",
             [&] {
                 // End, Left and Shift+Left select the token in the middle, the "<". Without it 7
                 // and register 0x30 would stand side by side with no operator, so Backspace is
                 // refused and the comparison stays selected.
                 Press(dlg, IDC_DISPLAY, Qt::Key_End);
                 Press(dlg, IDC_DISPLAY, Qt::Key_Left);
                 Press(dlg, IDC_DISPLAY, Qt::Key_Left, Qt::ShiftModifier);
                 Press(dlg, IDC_DISPLAY, Qt::Key_Backspace);
             },
             {{TK_S16, 7}, {TK_LT, 0}, {TK_REG_S16, 0x30}},
             GetTokenText({TK_LT, 0}, 0, nullptr),
             "删去这一项后表达式不成立"},
            {"Shift+Right, Backspace takes the last token out",
             [&] {
                 // The plain Right drops the selection and leaves the caret behind "<", so
                 // Shift+Right takes the register. Its removal is accepted: "7 <" is cut short at
                 // the end and can still be continued, unlike the gap refused in the step before.
                 Press(dlg, IDC_DISPLAY, Qt::Key_Right);
                 Press(dlg, IDC_DISPLAY, Qt::Key_Right, Qt::ShiftModifier);
                 Press(dlg, IDC_DISPLAY, Qt::Key_Backspace);
             },
             {{TK_S16, 7}, {TK_LT, 0}},
             "",
             ""},
        };
        for (const Step& st : steps) {
            st.fnAct();
            EXPECT_EQ(dlg.m_expr.GetTokens(), st.tokens) << st.pszName;
            EXPECT_EQ(selected(), st.strSelected) << st.pszName;
            EXPECT_EQ(dlg.GetRefusalNote(), st.strNote) << st.pszName;
        }
        // One caret: with the mark in the text Qt's own is not drawn.
        Press(dlg, IDC_DISPLAY, Qt::Key_Home);
        // Width 0 hides Qt's cursor while the text holds the mark; the End below removes the mark
        // and brings the width back to 1.
        EXPECT_EQ(pDisplay->cursorWidth(), 0);
        Press(dlg, IDC_DISPLAY, Qt::Key_End);
        EXPECT_EQ(pDisplay->cursorWidth(), 1);
    });
}

// Ctrl+Enter with the list open chooses the highlighted line and inserts the
// register in one press; the keys after it are taken.
TEST_F(ComposingKeysTest, CtrlEnterWithTheCompletionListOpenInsertsTheHighlightedRegister)
{
    // The dialog receives a pointer to the table, so the table is declared first and outlives it.
    CRegisterTable table;
    table.Append({0x0040, 1, "SPD", "速度"});
    table.Append({0x0041, 1, "SPEED2", "速度二"});
    CProcedureDlg dlg(store, &table);
    dlg.m_strID = "0";
    RunEditor(dlg, [&] {
        Retype(dlg, IDC_REG_ADDR, "spe");
        ASSERT_TRUE(dlg.m_editRegAddr.IsCompletionShown());
        auto* pLine = qobject_cast<QLineEdit*>(Widget(dlg, IDC_REG_ADDR));
        QAbstractItemView* pPopup = pLine->completer()->popup();
        pPopup->setCurrentIndex(pPopup->model()->index(1, 0));  // SPEED2, highlighted with the arrows
        // Sent to the popup and not to the line edit, as the open list is what receives the keys.
        // This single press has to close the list, fill the address box and insert the register.
        QTest::keyClick(pPopup, Qt::Key_Return, Qt::ControlModifier);
        EXPECT_FALSE(dlg.m_editRegAddr.IsCompletionShown());
        EXPECT_EQ(Text(dlg, IDC_REG_ADDR), "0041");
        ASSERT_NE(dlg.m_pCurrent, nullptr);
        ASSERT_EQ(dlg.m_pCurrent->GetTokenCount(), 2);  // the register and "＝"
        EXPECT_EQ(dlg.m_pCurrent->GetTokens()[0], (Token{TK_REG_S16, 0x41}));
        // Goes to whichever widget has the focus after the insertion. The count rising from 2 to 3
        // shows that the focus is where "(" works as a composing key and not in the closed list or
        // a box that ignores it.
        QTest::keyClicks(QApplication::focusWidget(), "(");
        EXPECT_EQ(dlg.m_pCurrent->GetTokenCount(), 3);
        EXPECT_EQ(dlg.GetRefusalNote(), "");
    });
}

// Every entry box is one key away: Alt and the letter marked in its label.
TEST_F(ComposingKeysTest, EntryBoxesHaveAccessKeys)
{
    struct Case {
        Qt::Key key;
        int nCtrlId;
    };
    // Each case starts from the display box, so an access key without effect leaves the focus
    // there and fails the comparison, where it might otherwise pass thanks to the case before.
    auto check = [&](CDialog& dlg, const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            ASSERT_TRUE(SetFocusTo(dlg, IDC_DISPLAY));
            QTest::keyClick(QApplication::focusWidget(), c.key, Qt::AltModifier);
            EXPECT_EQ(QApplication::focusWidget(), Widget(dlg, c.nCtrlId)) << c.nCtrlId;
        }
    };
    CProcedureDlg proc(store, nullptr);
    proc.m_strID = "0";
    RunEditor(proc, [&] {
        check(proc, {{Qt::Key_A, IDC_REG_ADDR},
                     {Qt::Key_V, IDC_VALUE},
                     {Qt::Key_N, IDC_PROC_NUMBER},
                     {Qt::Key_I, IDC_ITEM_ID}});
    });
    store.Append(ProcRecord(1, EXEC_COND_ONCE));
    CConditionDlg cond(store, nullptr);
    cond.m_strID = "128";
    RunEditor(cond, [&] {
        check(cond, {{Qt::Key_A, IDC_REG_ADDR},
                     {Qt::Key_V, IDC_VALUE},
                     {Qt::Key_S, IDC_SOURCE},
                     {Qt::Key_T, IDC_TRUE},
                     {Qt::Key_F, IDC_FALSE},
                     {Qt::Key_I, IDC_ITEM_ID}});
    });
}

TEST_F(ComposingKeysTest, KeysTellTheirKeyboardStandIns)
{
    CConditionDlg dlg(store, nullptr);
    dlg.m_strID = "128";
    RunEditor(dlg, [&] {
        EXPECT_EQ(dlg.GetDlgItem(IDC_KEY_LE)->GetToolTip(), "键盘: < 再按 =");
        EXPECT_EQ(dlg.GetDlgItem(IDC_KEY_NOT)->GetToolTip(), "键盘: ! 或 ~");
        // Asks for some text without fixing the wording, as does the check on the commit button
        // below; the two composing keys above are compared in full.
        EXPECT_NE(dlg.GetDlgItem(IDC_KEY_BACK)->GetToolTip(), "");
    });
    CProcedureDlg proc(store, nullptr);
    proc.m_strID = "0";
    RunEditor(proc, [&] {
        // In the procedure editor this key stands for XOR, so its hint has to be "^" and not a
        // comparison sign.
        EXPECT_EQ(proc.GetDlgItem(IDC_KEY_LT_XOR)->GetToolTip(), "键盘: ^");
        EXPECT_NE(proc.GetDlgItem(IDC_COMMIT)->GetToolTip(), "");
    });
}

TEST_F(ComposingKeysTest, AddressBoxCompletesFromTheRegisterFile)
{
    CRegisterTable table;
    table.Append({0x0040, 1, "SPD", "速度"});
    table.Append({0x0100, 1, "POS", "位置"});
    CProcedureDlg dlg(store, &table);
    dlg.m_strID = "0";
    RunEditor(dlg, [&] {
        EXPECT_EQ(dlg.m_editRegAddr.GetToolTip(), "") << "0000 is not listed";
        // Lower case finds "SPD", so the name is matched without regard to case. POS does not
        // contain "sp", which leaves one line.
        Retype(dlg, IDC_REG_ADDR, "sp");
        ASSERT_EQ(dlg.m_editRegAddr.GetCompletionCount(), 1);
        EXPECT_EQ(dlg.m_editRegAddr.GetCompletionText(0), "0040 SPD 速度");
        EXPECT_TRUE(dlg.m_editRegAddr.IsCompletionShown());
        // choosing the line fills the address
        auto* pLine = qobject_cast<QLineEdit*>(Widget(dlg, IDC_REG_ADDR));
        QAbstractItemView* pPopup = pLine->completer()->popup();
        pPopup->setCurrentIndex(pPopup->model()->index(0, 0));
        // Plain Enter fills the address box and leaves the expression alone, so the register is
        // inserted by the button below. With Ctrl held, one press does both.
        QTest::keyClick(pPopup, Qt::Key_Return);
        EXPECT_EQ(Text(dlg, IDC_REG_ADDR), "0040");
        EXPECT_EQ(dlg.m_editRegAddr.GetToolTip(), "SPD 速度");
        ClickButton(dlg, IDC_INSERT_REG);
        ASSERT_NE(dlg.m_pCurrent, nullptr);
        EXPECT_EQ(dlg.m_pCurrent->GetTokens()[0], (Token{TK_REG_S16, 0x40}));
        // Sets the text without any key events, and the list must still follow. The match is now
        // on the description, the last field of the entry for 0x0100.
        dlg.m_editRegAddr.SetWindowText("位");  // as an input method would put it
        ASSERT_EQ(dlg.m_editRegAddr.GetCompletionCount(), 1);
        EXPECT_EQ(dlg.m_editRegAddr.GetCompletionText(0), "0100 POS 位置");
    });
}

TEST_F(ComposingKeysTest, TargetBoxCompletesFromWhatTheKeysAccept)
{
    // Two procedures that differ in mode: 5 can be called, and 6, with EXEC_ALWAYS, cannot. The
    // completion list must offer the first and leave out the second.
    store.Append(ProcRecord(5, EXEC_COND_ONCE));
    store.Append(ProcRecord(6, EXEC_ALWAYS));
    CProcedureDlg dlg(store, nullptr);
    dlg.m_strID = "0";
    RunEditor(dlg, [&] {
        Retype(dlg, IDC_PROC_NUMBER, "");
        QTest::keyClicks(Widget(dlg, IDC_PROC_NUMBER), "5");
        ASSERT_EQ(dlg.m_editTarget.GetCompletionCount(), 1);
        // rfind with position 0 can match only at the very start, so this tests that the line
        // begins with "5 ", whatever text follows the number.
        EXPECT_EQ(dlg.m_editTarget.GetCompletionText(0).rfind("5 ", 0), 0u);
        Retype(dlg, IDC_PROC_NUMBER, "6");
        EXPECT_EQ(dlg.m_editTarget.GetCompletionCount(), 0) << "mode 常态 cannot be called";
    });
}

}  // namespace

namespace {

// Adds helpers for tests on the list of committed statements. Two things have to stay in step:
// m_statements, which owns the statements in order, and the list control, whose lines carry
// pointers to them.
class StatementListTest : public ComposingKeysTest {
protected:
    // "REG[S16,0x<n>]＝<n>" composed and added with the keyboard.
    static void AddAssignment(CProcedureDlg& dlg, const char* pszNumber)
    {
        // The first two presses of Ctrl+Enter insert the register with its "＝" and the value; the
        // third, in the display box, commits the statement. The address is hexadecimal, so "A"
        // appears as 0xA in Order.
        TypeInto(dlg, IDC_REG_ADDR, pszNumber);
        TypeInto(dlg, IDC_VALUE, pszNumber);
        Press(dlg, IDC_DISPLAY, Qt::Key_Return, Qt::ControlModifier);
    }
    // The register address of each listed statement, in order.
    static std::vector<uint32_t> Order(const CProcedureDlg& dlg)
    {
        std::vector<uint32_t> order;
        // The first token of such a statement is the register on the left, and its value is the
        // address. That is enough to tell the statements apart, except a copy from its source.
        for (const auto& p : dlg.m_statements) order.push_back(p->GetTokens()[0].nValue);
        return order;
    }
    // The selected line is the one expected, and the list shows it.
    static void ExpectShown(CProcedureDlg& dlg, int nLine, const char* pszName)
    {
        EXPECT_EQ(dlg.m_listStatements.GetCurSel(), nLine) << pszName;
        auto* pList = qobject_cast<QListWidget*>(Widget(dlg, IDC_STATEMENTS));
        ASSERT_NE(pList, nullptr);
        // The rectangle is relative to the viewport, so a line scrolled out has its centre outside
        // the viewport's own rectangle. Being selected is therefore not enough to pass.
        const QRect line = pList->visualItemRect(pList->item(nLine));
        EXPECT_TRUE(pList->viewport()->rect().contains(line.center())) << pszName << ": line out of view";
        // Fatal, because the loop below uses the list's count to index m_statements and would run
        // past its end if the list had more lines.
        ASSERT_EQ(dlg.m_listStatements.GetCount(), static_cast<int>(dlg.m_statements.size())) << pszName;
        for (int i = 0; i < dlg.m_listStatements.GetCount(); ++i)
            EXPECT_EQ(dlg.m_listStatements.GetItemDataPtr(i), dlg.m_statements[static_cast<size_t>(i)].get())
                << pszName << ": line " << i;
    }
};

TEST_F(StatementListTest, InsertMoveAndCopyKeepTheStatementInView)
{
    CProcedureDlg dlg(store, nullptr);
    dlg.m_strID = "0";
    RunEditor(dlg, [&] {
        const char* numbers[] = {"1", "2", "3", "4", "5", "6", "7", "8"};
        for (const char* psz : numbers) AddAssignment(dlg, psz);
        ExpectShown(dlg, 7, "the last one added");
        // Answers the context menus for as long as it lives, so it has to exist before the first
        // right click in the steps.
        CScriptedPopupMenus popups;

        // order holds the register addresses of all statements after the step, and nShown is the
        // line that must be selected and in view.
        struct Step {
            const char* pszName;
            std::function<void()> fnAct;
            std::vector<uint32_t> order;
            int nShown;
        };
        const std::vector<Step> steps = {
            {"Alt+Up from the top line does nothing",
             [&] {
                 SelectListEntry(dlg, IDC_STATEMENTS, 0);
                 Press(dlg, IDC_STATEMENTS, Qt::Key_Up, Qt::AltModifier);
             },
             {1, 2, 3, 4, 5, 6, 7, 8},
             0},
            {"Alt+Down",
             [&] { Press(dlg, IDC_STATEMENTS, Qt::Key_Down, Qt::AltModifier); },
             {2, 1, 3, 4, 5, 6, 7, 8},
             1},
            {"上移 from the menu",
             [&] {
                 // The choice is queued before the right click, because the menu is opened and
                 // answered while the click is being handled.
                 popups.QueueChoice(ID_STATEMENT_UP);
                 RightClickEntry(dlg, IDC_STATEMENTS, 1);
             },
             {1, 2, 3, 4, 5, 6, 7, 8},
             0},
            {"下移 of the last line does nothing",
             [&] {
                 popups.QueueChoice(ID_STATEMENT_DOWN);
                 RightClickEntry(dlg, IDC_STATEMENTS, 7);
             },
             {1, 2, 3, 4, 5, 6, 7, 8},
             7},
            {"复制 from the menu goes below itself",
             [&] {
                 popups.QueueChoice(ID_STATEMENT_COPY);
                 RightClickEntry(dlg, IDC_STATEMENTS, 6);
             },
             {1, 2, 3, 4, 5, 6, 7, 7, 8},
             7},
            {"Ctrl+D",
             [&] {
                 SelectListEntry(dlg, IDC_STATEMENTS, 0);
                 Press(dlg, IDC_STATEMENTS, Qt::Key_D, Qt::ControlModifier);
             },
             {1, 1, 2, 3, 4, 5, 6, 7, 7, 8},
             1},
            {"插入 before line 3, then two composed",
             [&] {
                 popups.QueueChoice(ID_STATEMENT_INSERT);
                 RightClickEntry(dlg, IDC_STATEMENTS, 3);
                 EXPECT_EQ(Text(dlg, IDC_COMMIT), "插入表达式");
                 AddAssignment(dlg, "A");
                 AddAssignment(dlg, "B");
             },
             {1, 1, 2, 0xA, 0xB, 3, 4, 5, 6, 7, 7, 8},
             4},
            {"添加到末尾 again",
             [&] {
                 popups.QueueChoice(ID_STATEMENT_APPEND);
                 RightClickEntry(dlg, IDC_STATEMENTS, 0);
                 EXPECT_EQ(Text(dlg, IDC_COMMIT), "添加表达式");
                 AddAssignment(dlg, "C");
             },
             {1, 1, 2, 0xA, 0xB, 3, 4, 5, 6, 7, 7, 8, 0xC},
             12},
            {"Insert key, then a statement",
             [&] {
                 SelectListEntry(dlg, IDC_STATEMENTS, 0);
                 Press(dlg, IDC_STATEMENTS, Qt::Key_Insert);
                 AddAssignment(dlg, "D");
             },
             {0xD, 1, 1, 2, 0xA, 0xB, 3, 4, 5, 6, 7, 7, 8, 0xC},
             0},
            {"删除 from the menu keeps the insertion point before the same statement",
             [&] {
                 popups.QueueChoice(ID_STATEMENT_DELETE);
                 RightClickEntry(dlg, IDC_STATEMENTS, 0);
                 AddAssignment(dlg, "E");
             },
             {0xE, 1, 1, 2, 0xA, 0xB, 3, 4, 5, 6, 7, 7, 8, 0xC},
             0},
        };
        for (const Step& s : steps) {
            s.fnAct();
            EXPECT_EQ(Order(dlg), s.order) << s.pszName;
            ExpectShown(dlg, s.nShown, s.pszName);
        }
        // Six steps use the menu: up, down, copy, insert, append and delete. The others work with
        // keys and must not open one.
        EXPECT_EQ(popups.GetCount(), 6u);
        const std::vector<std::string> expectedMenu = {
            "在此之前插入\tInsert", "添加到末尾",   "-",           "上移\tAlt+Up (灰)",
            "下移\tAlt+Down",       "复制\tCtrl+D", "删除\tDelete"};
        EXPECT_EQ(popups.LastTexts(), expectedMenu) << "on the top line, with the insertion point set";
        // a copy is a statement of its own
        EXPECT_NE(dlg.m_statements[1].get(), dlg.m_statements[2].get());
        ClickButton(dlg, IDOK);
    });
    EXPECT_TRUE(Messages().empty());
    // 8 statements at first, 2 copies, then A, B, C and D make 14; deleting D and adding E keeps
    // it at 14, and OK leaves them in the dialog.
    EXPECT_EQ(dlg.m_statements.size(), 14u);
}

TEST_F(StatementListTest, MenuGreysWhatTheSelectionCannotTake)
{
    CProcedureDlg dlg(store, nullptr);
    dlg.m_strID = "0";
    RunEditor(dlg, [&] {
        AddAssignment(dlg, "1");
        CScriptedPopupMenus popups;
        // No choice is queued, so the menu is dismissed, but its texts are recorded. A single line
        // cannot move up or down, and with no insertion point set the entry for appending is grey
        // too.
        RightClickEntry(dlg, IDC_STATEMENTS, 0);
        const std::vector<std::string> expected = {
            "在此之前插入\tInsert", "添加到末尾 (灰)", "-",           "上移\tAlt+Up (灰)",
            "下移\tAlt+Down (灰)",  "复制\tCtrl+D",    "删除\tDelete"};
        EXPECT_EQ(popups.LastTexts(), expected);
        EXPECT_EQ(dlg.m_statements.size(), 1u) << "a dismissed menu does nothing";
    });
}

}  // namespace

namespace {

TEST_F(ComposingKeysTest, FocusComesBackSelectedToTheBoxTypedInLast)
{
    CProcedureDlg dlg(store, nullptr);
    dlg.m_strID = "0";
    RunEditor(dlg, [&] {
        auto* pValue = qobject_cast<QLineEdit*>(Widget(dlg, IDC_VALUE));
        auto* pAddress = qobject_cast<QLineEdit*>(Widget(dlg, IDC_REG_ADDR));
        ASSERT_TRUE(pValue && pAddress);
        // the user's own move into a box selects its text
        pAddress->setFocus(Qt::TabFocusReason);
        // The boxes start with "0000" and "0". Coming in by Tab or by mouse selects all of it, so
        // that the next key replaces the old text.
        EXPECT_EQ(pAddress->selectedText(), "0000");
        pValue->setFocus(Qt::MouseFocusReason);
        EXPECT_EQ(pValue->selectedText(), "0");

        Retype(dlg, IDC_REG_ADDR, "40");
        ClickButton(dlg, IDC_INSERT_REG);  // the button takes the focus, then gives it back
        EXPECT_EQ(CWnd::GetFocus(), &dlg.m_editRegAddr);
        // The inserted address has been rewritten to four digits, and the selection covers the new
        // text and not just the two characters typed.
        EXPECT_EQ(pAddress->selectedText(), "0040");
        Retype(dlg, IDC_VALUE, "12");
        ClickButton(dlg, IDC_INSERT_VALUE);
        // A click on an operator key gives the focus back to the value box as well, since that is
        // where the user typed last.
        ClickButton(dlg, IDC_KEY_ADD);
        EXPECT_EQ(CWnd::GetFocus(), &dlg.m_editValue);
        EXPECT_EQ(pValue->selectedText(), "12") << "the next value replaces it";
        // Typed without emptying the box first: the selected "12" is replaced, so the inserted
        // value is 3. Without the selection the digit would be added to the old text.
        QTest::keyClicks(pValue, "3");
        ClickButton(dlg, IDC_INSERT_VALUE);
        EXPECT_EQ(Text(dlg, IDC_DISPLAY), "REG[S16,0x0040]＝12＋3");

        // from the display box the keys leave the focus where it is
        ASSERT_TRUE(SetFocusTo(dlg, IDC_DISPLAY));
        ClickButton(dlg, IDC_KEY_SUB);
        // The focus was in the display box before the click, so it must not jump to the value box,
        // although that was the last entry box typed in.
        EXPECT_NE(CWnd::GetFocus(), &dlg.m_editValue);
    });
}

}  // namespace
