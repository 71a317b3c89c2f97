// Dialog data exchange: texts, combo and list indices, bound controls, and
// the typing limit that never cuts what the program writes.

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>

#include "toolkit_test_support.h"

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE | WS_TABSTOP;

// The template below states the length of this table as a plain 7, so adding or removing a control
// means changing that number too.
const DialogItem kItems[] = {
    {IDOK, CtlClass::Button, "OK", 10, 100, 50, 14, kChild | BS_DEFPUSHBUTTON},
    {IDCANCEL, CtlClass::Button, "Cancel", 70, 100, 50, 14, kChild},
    {1001, CtlClass::Edit, nullptr, 10, 10, 80, 12, kChild | WS_BORDER | ES_AUTOHSCROLL},
    {1002, CtlClass::Edit, nullptr, 10, 30, 80, 30, kChild | WS_BORDER | ES_MULTILINE | WS_VSCROLL},
    {1003, CtlClass::ComboBox, nullptr, 100, 10, 60, 60, kChild | CBS_DROPDOWNLIST},
    {1004, CtlClass::ListBox, nullptr, 100, 30, 60, 40, kChild | WS_BORDER | LBS_NOTIFY},
    {1005, CtlClass::Edit, nullptr, 10, 70, 80, 12, kChild | WS_BORDER | ES_AUTOHSCROLL},
};
// Entries belong to a control by ID and keep their order, so "C" has index 2 and "y" index 1,
// which the tests rely on. The template counts these five by hand as well.
const DialogInitEntry kInit[] = {{1003, "A"}, {1003, "B"}, {1003, "C"}, {1004, "x"}, {1004, "y"}};
const DialogTemplate kExchangeTemplate{
    9001, 0,      0, 180,   120, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT, 0, "Exchange", "宋体",
    9,    kItems, 7, kInit, 5};

// The ID must belong to a single-line edit. The multi-line box 1002 is a QPlainTextEdit, for which
// the cast gives nullptr.
QLineEdit* Line(CDialog& d, int nId) { return qobject_cast<QLineEdit*>(d.GetDlgItem(nId)->GetWidget()); }

// The members of a dialog that exchanges every kind of data.
struct Members {
    // Goes beyond ASCII on purpose of the test: the text has to survive the conversion between
    // std::string and QString in both directions.
    std::string strLine = "héllo 中文";
    std::string strLines = "line 1\r\nline 2";
    // This and nList pick the last entry of their control, so a missing exchange cannot pass for a
    // correct one by leaving the first entry selected.
    int nCombo = 2;
    int nList = 1;
    std::string strLimited;
    int nLimit = 4;
};

// One function serves both directions of the exchange. It captures m by reference, so the members
// must outlive the dialog's runs, and later changes to them are seen. DDV_MaxChars names no
// control and therefore has to follow the DDX_Text of the same member directly.
void Bind(CTestDlg& dlg, Members& m)
{
    dlg.m_fnExchange = [&m](CDataExchange* pDX) {
        DDX_Text(pDX, 1001, m.strLine);
        DDX_Text(pDX, 1002, m.strLines);
        DDX_CBIndex(pDX, 1003, m.nCombo);
        DDX_LBIndex(pDX, 1004, m.nList);
        DDX_Text(pDX, 1005, m.strLimited);
        DDV_MaxChars(pDX, m.strLimited, m.nLimit);
    };
}

}  // namespace

using DataExchangeTest = ToolkitTest;

TEST_F(DataExchangeTest, MembersReachTheControlsAndComeBackOnOK)
{
    CTestDlg dlg(kExchangeTemplate);
    Members m;
    Bind(dlg, m);
    const INT_PTR nResult = RunWithHook(dlg, [](CDialog& d) {
        EXPECT_EQ(Line(d, 1001)->text(), QStringLiteral("héllo 中文"));
        auto* pLines = qobject_cast<QPlainTextEdit*>(d.GetDlgItem(1002)->GetWidget());
        // Members use CRLF and the widget LF; the exchange converts on the way in and, as the
        // check after the run shows, turns LF back into CRLF.
        EXPECT_EQ(pLines->toPlainText(), QStringLiteral("line 1\nline 2"));
        EXPECT_EQ(qobject_cast<QComboBox*>(d.GetDlgItem(1003)->GetWidget())->currentIndex(), 2);
        EXPECT_EQ(static_cast<CListBox*>(d.GetDlgItem(1004))->GetCurSel(), 1);

        Line(d, 1001)->setText(QStringLiteral("新的"));
        pLines->setPlainText(QStringLiteral("a\nb\nc"));
        SelectComboEntry(d, 1003, 0);
        // Leaves the list without a selection, so that the member must come back as -1 instead of
        // its old 1.
        static_cast<CListBox*>(d.GetDlgItem(1004))->SetCurSel(-1);
        ClickButton(d, IDOK);
    });
    EXPECT_EQ(nResult, IDOK);
    // Readable after the window is gone.
    EXPECT_EQ(m.strLine, "新的");
    EXPECT_EQ(m.strLines, "a\r\nb\r\nc");
    EXPECT_EQ(m.nCombo, 0);
    EXPECT_EQ(m.nList, -1);
    // Once the run has ended, the dialog has neither a widget nor controls, so results can only be
    // read from the members.
    EXPECT_EQ(dlg.GetWidget(), nullptr);
    EXPECT_EQ(dlg.GetDlgItem(1001), nullptr);
}

TEST_F(DataExchangeTest, NoSelectionIsMinusOneBothWays)
{
    CTestDlg dlg(kExchangeTemplate);
    Members m;
    m.nCombo = -1;
    m.nList = -1;
    Bind(dlg, m);
    RunWithHook(dlg, [&](CDialog& d) {
        EXPECT_EQ(qobject_cast<QComboBox*>(d.GetDlgItem(1003)->GetWidget())->currentIndex(), -1);
        // Overwrites both members with a value no control holds. Reading -1 afterwards proves that
        // the exchange wrote it and did not skip the empty selection.
        m.nCombo = 7;
        m.nList = 7;
        EXPECT_TRUE(d.UpdateData(TRUE));
        EXPECT_EQ(m.nCombo, -1);
        EXPECT_EQ(m.nList, -1);
        d.EndDialog(IDOK);
    });
}

TEST_F(DataExchangeTest, CancelLeavesTheMembersAlone)
{
    CTestDlg dlg(kExchangeTemplate);
    Members m;
    Bind(dlg, m);
    const INT_PTR nResult = RunWithHook(dlg, [](CDialog& d) {
        // Changes the control but not the member; only an exchange back would carry the text over,
        // and Cancel must not run one.
        TypeText(d, 1001, "xyz");
        ClickButton(d, IDCANCEL);
    });
    EXPECT_EQ(nResult, IDCANCEL);
    EXPECT_EQ(m.strLine, "héllo 中文");
}

TEST_F(DataExchangeTest, ProgramWrittenTextLongerThanTheLimitSurvives)
{
    CTestDlg dlg(kExchangeTemplate);
    Members m;
    m.nLimit = 10;
    m.strLimited = "-2147483648";  // 11 characters
    Bind(dlg, m);
    const INT_PTR nResult = RunWithHook(dlg, [&](CDialog& d) {
        EXPECT_EQ(Line(d, 1005)->text(), QStringLiteral("-2147483648"));
        // Emptied so that the text can only return from the control. UpdateData also succeeds with
        // 11 characters against a limit of 10: the limit does not reject or cut text that the
        // program wrote.
        m.strLimited.clear();
        EXPECT_TRUE(d.UpdateData(TRUE));
        EXPECT_EQ(m.strLimited, "-2147483648");
        // Fourteen characters, again over the limit, this time written while the dialog is already
        // open.
        m.strLimited = "1234567.500000";
        d.UpdateData(FALSE);
        EXPECT_EQ(Line(d, 1005)->text(), QStringLiteral("1234567.500000"));
        ClickButton(d, IDOK);
    });
    EXPECT_EQ(nResult, IDOK);
    EXPECT_EQ(m.strLimited, "1234567.500000");
}

TEST_F(DataExchangeTest, TypingStopsAtTheLimit)
{
    CTestDlg dlg(kExchangeTemplate);
    Members m;
    Bind(dlg, m);
    RunWithHook(dlg, [&](CDialog& d) {
        QLineEdit* pEdit = Line(d, 1005);
        SetFocusTo(d, 1005);
        // With the limit at 4 the keys 5 and 6 are dropped. Backspace then leaves "123", so of
        // "xy" only the x fits.
        QTest::keyClicks(pEdit, QStringLiteral("123456"));
        EXPECT_EQ(pEdit->text(), QStringLiteral("1234"));
        QTest::keyClick(pEdit, Qt::Key_Backspace);
        QTest::keyClicks(pEdit, QStringLiteral("xy"));
        EXPECT_EQ(pEdit->text(), QStringLiteral("123x"));
        // Typing over a selection replaces it within the limit.
        pEdit->selectAll();
        // The first key replaces all four selected characters, which makes the length 1 and leaves
        // room for the second.
        QTest::keyClicks(pEdit, QStringLiteral("ab"));
        EXPECT_EQ(pEdit->text(), QStringLiteral("ab"));
        ClickButton(d, IDOK);
    });
    EXPECT_EQ(m.strLimited, "ab");
}

TEST_F(DataExchangeTest, TextOverTheLimitCanShrinkButNotGrow)
{
    CTestDlg dlg(kExchangeTemplate);
    Members m;
    // Eight characters against a limit of 4, so the edit box starts out over the limit.
    m.strLimited = "1.500000";
    Bind(dlg, m);
    RunWithHook(dlg, [](CDialog& d) {
        QLineEdit* pEdit = Line(d, 1005);
        SetFocusTo(d, 1005);
        // Puts the cursor at the end without a selection; otherwise the next key might replace
        // text where it is meant to add to it.
        pEdit->end(false);
        QTest::keyClicks(pEdit, QStringLiteral("9"));
        EXPECT_EQ(pEdit->text(), QStringLiteral("1.500000"));
        QTest::keyClick(pEdit, Qt::Key_Backspace);
        EXPECT_EQ(pEdit->text(), QStringLiteral("1.50000"));
        // Seven characters remain after Backspace, which is still over 4, so even a key that would
        // only restore the earlier length is refused.
        QTest::keyClicks(pEdit, QStringLiteral("9"));
        EXPECT_EQ(pEdit->text(), QStringLiteral("1.50000"));
        d.EndDialog(IDOK);
    });
}

TEST_F(DataExchangeTest, ControlBindsAMemberUntilTheWindowCloses)
{
    CTestDlg dlg(kExchangeTemplate);
    // The two controls are declared outside the run and outlive the window, which is what lets the
    // second run bind them again.
    CComboBox combo;
    CListBox list;
    dlg.m_fnExchange = [&](CDataExchange* pDX) {
        DDX_Control(pDX, 1003, combo);
        DDX_Control(pDX, 1004, list);
    };
    RunWithHook(dlg, [&](CDialog& d) {
        EXPECT_EQ(d.GetDlgItem(1003), &combo);
        EXPECT_EQ(d.GetDlgItem(1004), &list);
        // Binding must not disturb the entries that the template put into the control.
        EXPECT_EQ(combo.GetCount(), 3);
        EXPECT_EQ(list.GetText(1), "y");
        EXPECT_EQ(combo.GetParent(), &d);
        EXPECT_EQ(combo.GetDlgCtrlID(), 1003);
        // A second exchange keeps the binding.
        EXPECT_TRUE(d.UpdateData(TRUE));
        EXPECT_EQ(d.GetDlgItem(1003), &combo);
        d.EndDialog(IDOK);
    });
    EXPECT_EQ(combo.GetWidget(), nullptr);
    // An unbound object answers with the error value, so a count of CB_ERR means no window and not
    // an empty list.
    EXPECT_EQ(combo.GetCount(), CB_ERR);

    // The same object binds again on the next run.
    RunWithHook(dlg, [&](CDialog& d) {
        EXPECT_EQ(d.GetDlgItem(1003), &combo);
        d.EndDialog(IDOK);
    });
}

TEST_F(DataExchangeTest, ExchangeFailsOnAMissingOrMismatchedControl)
{
    struct Case {
        const char* pszName;
        std::function<void(CDataExchange*)> fn;
    };
    CListBox wrongKind;
    const Case cases[] = {
        {"missing control",
         [](CDataExchange* pDX) {
             std::string strDummy;
             DDX_Text(pDX, 4711, strDummy);
         }},
        {"list box object on an edit", [&](CDataExchange* pDX) { DDX_Control(pDX, 1001, wrongKind); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        CTestDlg dlg(kExchangeTemplate);
        // Used to detect an exchange that carries on after a failure: on opening, this text would
        // appear in 1005, and on saving, the empty box would overwrite it.
        std::string strAfter = "unchanged";
        dlg.m_fnExchange = [&](CDataExchange* pDX) {
            c.fn(pDX);
            DDX_Text(pDX, 1005, strAfter);  // never reached once failed
        };
        const INT_PTR nResult = RunWithHook(dlg, [&](CDialog& d) {
            // The first exchange has already failed at this point, yet the dialog is open and 1005
            // is untouched.
            EXPECT_EQ(Line(d, 1005)->text(), QString());
            EXPECT_FALSE(d.UpdateData(TRUE));
            EXPECT_EQ(strAfter, "unchanged");
            // OnOK keeps the dialog open when the exchange fails.
            ClickButton(d, IDOK);
            EXPECT_FALSE(d.IsEnded());
            d.EndDialog(IDCANCEL);
        });
        EXPECT_EQ(nResult, IDCANCEL);
    }
}
