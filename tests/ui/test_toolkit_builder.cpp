// Dialogs built from the program's templates: geometry from the font's base
// units, texts, entries, tab order, frames and resources.

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QKeySequence>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <cstring>

#include "toolkit_test_support.h"
#include "ui/res/Resource.h"
#include "ui/toolkit/CodeView.h"
#include <QClipboard>
#include <QMouseEvent>

namespace {

// Windows' rounding of dialog units; kept apart from the toolkit's own.
int Scale(int nUnits, int nBase, int nDiv) { return (2 * nUnits * nBase + nDiv) / (2 * nDiv); }

// Position and size are rounded separately, so the right edge need not equal the rounded x + cx.
// With bx = 6, x = 7 and cx = 7 give 11 + 11 = 22, whereas Scale(14, 6, 4) is 21.
QRect ExpectedRect(int bx, int by, int x, int y, int cx, int cy)
{
    return QRect(Scale(x, bx, 4), Scale(y, by, 8), Scale(cx, bx, 4), Scale(cy, by, 8));
}

// Gives null for an id the dialog does not have, so a test can assert on the result before using
// the widget.
QWidget* Widget(CDialog& dlg, int nId)
{
    CWnd* p = dlg.GetDlgItem(nId);
    return p ? p->GetWidget() : nullptr;
}

// The loops that cover each template run over this list, so a template added here is also held to
// their geometry, default button and enabled state checks.
const int kTemplateIds[] = {IDD_ABOUTBOX, IDD_MAIN, IDD_CONDITION, IDD_PROCEDURE, IDD_PREVIEW};

}  // namespace

using TemplateBuilderTest = ToolkitTest;

// Works out the base units from the dialog's own font, then compares them and each control's place
// with what the dialog reports. Nothing depends on the metrics of one particular font.
TEST_F(TemplateBuilderTest, ControlsLandWhereTheFontsBaseUnitsPutThem)
{
    for (int nId : kTemplateIds) {
        SCOPED_TRACE(nId);
        CTestDlg dlg(nId);
        RunWithHook(dlg, [&](CDialog& d) {
            const QFontMetrics fm(d.GetWidget()->font());
            // Average letter width, rounded to the nearest pixel in integer arithmetic: an advance
            // of 338 for the 52 letters gives 338 / 26 = 13, then (13 + 1) / 2 = 7 for a true
            // average of 6.5.
            const int bx = (fm.horizontalAdvance(
                                QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
                                26 +
                            1) /
                           2;
            const int by = fm.height();
            // Start at zero so that a call that fills in nothing fails the comparisons below.
            int nBaseX = 0, nBaseY = 0;
            d.GetBaseUnits(&nBaseX, &nBaseY);
            EXPECT_EQ(nBaseX, bx);
            EXPECT_EQ(nBaseY, by);

            const DialogTemplate& t = *d.GetTemplate();
            // QWidget::size() leaves out the window frame, so the template's extent is the client
            // area here.
            EXPECT_EQ(d.GetWidget()->size(), QSize(Scale(t.cx, bx, 4), Scale(t.cy, by, 8)));
            for (int i = 0; i < t.nItems; ++i) {
                const DialogItem& item = t.pItems[i];
                // IDC_STATIC does not identify one particular control, so such an item cannot be
                // looked up by its id.
                if (item.nId == IDC_STATIC)
                    continue;
                SCOPED_TRACE(item.nId);
                QWidget* w = Widget(d, item.nId);
                ASSERT_NE(w, nullptr);
                const QRect expected = ExpectedRect(bx, by, item.x, item.y, item.cx, item.cy);
                if (item.nClass == CtlClass::ComboBox) {
                    // The template's height is the dropped-down list's.
                    EXPECT_EQ(w->pos(), expected.topLeft());
                    EXPECT_EQ(w->width(), expected.width());
                    // The closed box has a height of its own; it only has to stay within the
                    // template's height.
                    EXPECT_LE(w->height(), expected.height());
                } else {
                    EXPECT_EQ(w->geometry(), expected);
                }
            }
            // Ends the modal run, so that RunWithHook can return and the loop can go on to the
            // next template.
            d.EndDialog(IDOK);
        });
    }
}

// Checks two controls against numbers written out here, where the test above reads them from the
// template table. A wrong entry in the table would pass there and fail here.
TEST_F(TemplateBuilderTest, MainWindowListAndAboutIcon)
{
    CTestDlg main(IDD_MAIN);
    RunWithHook(main, [](CDialog& d) {
        int bx = 0, by = 0;
        d.GetBaseUnits(&bx, &by);
        EXPECT_EQ(Widget(d, 1003)->geometry(), ExpectedRect(bx, by, 7, 7, 306, 143));
        // CRect takes left, top, right and bottom, so the list's width and height are added to its
        // origin.
        CRect rect(7, 7, 7 + 306, 7 + 143);
        d.MapDialogRect(&rect);
        // MapDialogRect scales the four edges, not the size: the right edge is Scale(313), which
        // can differ by a pixel from Scale(7) + Scale(306) as used for the widget.
        EXPECT_EQ(rect, CRect(Scale(7, bx, 4), Scale(7, by, 8), Scale(313, bx, 4), Scale(150, by, 8)));
        d.EndDialog(IDOK);
    });

    CTestDlg about(IDD_ABOUTBOX);
    RunWithHook(about, [](CDialog& d) {
        int bx = 0, by = 0;
        d.GetBaseUnits(&bx, &by);
        // The icon is found by its contents: it is the label that holds a pixmap, while text
        // labels return a null one.
        QLabel* pIcon = nullptr;
        for (QLabel* pLabel : d.GetWidget()->findChildren<QLabel*>())
            if (!pLabel->pixmap().isNull())
                pIcon = pLabel;
        ASSERT_NE(pIcon, nullptr);
        // An icon keeps its own size, 32x32.
        EXPECT_EQ(pIcon->geometry(), QRect(Scale(11, bx, 4), Scale(17, by, 8), 32, 32));
        d.EndDialog(IDOK);
    });
}

TEST_F(TemplateBuilderTest, DialogFontIsAnInstalledCjkFont)
{
    CTestDlg dlg(IDD_CONDITION);
    RunWithHook(dlg, [](CDialog& d) {
        const QFont font = d.GetWidget()->font();
        // QFontInfo describes the font really in use after matching, whereas QFont would only
        // repeat what was asked for.
        EXPECT_EQ(QFontInfo(font).pointSize(), 9);
        const QString family = QFontInfo(font).family();
        const QStringList cjk{"SimSun",
                              "NSimSun",
                              "WenQuanYi Micro Hei",
                              "Noto Sans CJK SC",
                              "Noto Serif CJK SC",
                              "Source Han Sans SC",
                              "WenQuanYi Zen Hei",
                              "Droid Sans Fallback"};
        // The family is checked only where this font is installed; on other machines the match may
        // be some family missing from the list. The glyph check below runs in either case.
        if (QFontDatabase::families().contains(QStringLiteral("WenQuanYi Micro Hei"))) {
            EXPECT_TRUE(cjk.contains(family)) << family.toStdString();
        }
        const QFontMetrics fm(font);
        // Whatever family was chosen, it must itself have a glyph for a character the captions
        // use.
        EXPECT_TRUE(fm.inFontUcs4(U'添'));
        d.EndDialog(IDOK);
    });
}

// Texts are read back through GetWindowText as UTF-8 and must match exactly, ampersands included.
// Controls without a text must give an empty string.
TEST_F(TemplateBuilderTest, CaptionsAndTextsAsTheTemplatesSayThem)
{
    struct Case {
        int nTemplate;
        int nId;  // 0: the caption
        const char* pszText;
    };
    const Case cases[] = {
        {IDD_ABOUTBOX, 0, "关于 Tavrin"},
        {IDD_ABOUTBOX, IDOK, "确定"},
        {IDD_MAIN, 0, "Tavrin"},
        {IDD_MAIN, 1002, "添加过程"},
        {IDD_MAIN, 1001, "添加条件"},
        {IDD_MAIN, 1076, "翻译为C语言"},
        {IDD_MAIN, 1078, "打开"},
        {IDD_MAIN, 1079, "保存"},
        {IDD_CONDITION, 0, "添加触发条件"},
        {IDD_CONDITION, 1, "添加条件"},
        {IDD_CONDITION, 2, "取 消"},
        {IDD_CONDITION, 1021, "AND"},
        {IDD_CONDITION, 1026, "≤"},
        {IDD_CONDITION, 1042, "←退格"},
        {IDD_CONDITION, 1063, "插入寄存器"},
        {IDD_CONDITION, 1061, ""},
        {IDD_PROCEDURE, 0, "Dialog"},
        {IDD_PROCEDURE, 1, "添加过程"},
        {IDD_PROCEDURE, 1021, "&&"},
        {IDD_PROCEDURE, 1022, "|"},
        {IDD_PROCEDURE, 1023, "~"},
        {IDD_PROCEDURE, 1024, "^"},
        {IDD_PROCEDURE, 1032, "调用子过程"},
        {IDD_PROCEDURE, 1033, "转跳到过程"},
        {IDD_PROCEDURE, 1069, "添加表达式"},
        {IDD_PREVIEW, 0, "C语言伪代码预览"},
        {IDD_PREVIEW, 1009, ""},
    };
    // Opens each template once and picks out its cases, so a dialog is not run again for each
    // text.
    for (int nTemplate : kTemplateIds) {
        CTestDlg dlg(nTemplate);
        RunWithHook(dlg, [&](CDialog& d) {
            for (const Case& c : cases) {
                if (c.nTemplate != nTemplate)
                    continue;
                SCOPED_TRACE(std::to_string(nTemplate) + "/" + std::to_string(c.nId));
                // Id 0 stands for the dialog itself, whose window text is its caption.
                CWnd* pWnd = c.nId == 0 ? &d : d.GetDlgItem(c.nId);
                ASSERT_NE(pWnd, nullptr);
                EXPECT_EQ(pWnd->GetWindowText(), c.pszText);
            }
            d.EndDialog(IDOK);
        });
    }
}

TEST_F(TemplateBuilderTest, AmpersandButtonShowsOneAmpersandAndNoMnemonic)
{
    CTestDlg dlg(IDD_PROCEDURE);
    RunWithHook(dlg, [](CDialog& d) {
        auto* pAnd = qobject_cast<QPushButton*>(Widget(d, 1021));
        ASSERT_NE(pAnd, nullptr);
        // Qt draws "&&" as one '&', as Windows does.
        EXPECT_EQ(pAnd->text(), QStringLiteral("&&"));
        // A doubled ampersand is an escaped character to Qt, not a shortcut marker; a single '&'
        // before a letter would give a key sequence here.
        EXPECT_TRUE(QKeySequence::mnemonic(pAnd->text()).isEmpty());
        EXPECT_EQ(qobject_cast<QPushButton*>(Widget(d, 1022))->text(), QStringLiteral("|"));
        d.EndDialog(IDOK);
    });
}

// The wrap is made by putting line breaks into the Qt button's text, while GetWindowText must
// still return the text as it was set. Code that needs the real text must therefore ask the CWnd,
// not the widget.
TEST_F(TemplateBuilderTest, MultiLineButtonWrapsButKeepsItsText)
{
    CTestDlg dlg(IDD_PROCEDURE);
    RunWithHook(dlg, [](CDialog& d) {
        auto* pButton = qobject_cast<QPushButton*>(Widget(d, 1069));
        ASSERT_NE(pButton, nullptr);
        // Too narrow for the text on one line.
        pButton->resize(QFontMetrics(pButton->font()).horizontalAdvance(pButton->text()) / 2 + 6,
                        pButton->height());
        // Setting the same text again makes the button wrap for its new width, so an unchanged
        // text must not be skipped.
        d.GetDlgItem(1069)->SetWindowText("添加表达式");
        EXPECT_TRUE(pButton->text().contains(QLatin1Char('\n')));
        // text() returns a copy, so remove() strips the breaks from that copy and leaves the
        // button as it is.
        EXPECT_EQ(pButton->text().remove(QLatin1Char('\n')), QStringLiteral("添加表达式"));
        d.GetDlgItem(1069)->SetWindowText("编辑表达式");
        EXPECT_EQ(d.GetDlgItem(1069)->GetWindowText(), "编辑表达式");
        EXPECT_EQ(pButton->text().remove(QLatin1Char('\n')), QStringLiteral("编辑表达式"));
        d.EndDialog(IDOK);
    });
}

// Entries must come in the template's order, since the program can address them by index. Combos
// the template gives no entries must start empty.
TEST_F(TemplateBuilderTest, CombosStartWithTheTemplatesEntriesAndNoSelection)
{
    struct Case {
        int nTemplate;
        int nId;
        std::vector<std::string> entries;
    };
    const std::vector<std::string> types{"S16", "U16", "S32", "U32", "FP32"};
    const Case cases[] = {
        {IDD_CONDITION, 1062, types}, {IDD_CONDITION, 1064, types},
        {IDD_CONDITION, 1074, {}},    {IDD_CONDITION, 1075, {}},
        {IDD_CONDITION, 1076, {}},    {IDD_PROCEDURE, 1062, types},
        {IDD_PROCEDURE, 1064, types}, {IDD_PROCEDURE, 1077, {"条件单次", "条件常态", "常态执行", "单次常态"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.nTemplate) + "/" + std::to_string(c.nId));
        CTestDlg dlg(c.nTemplate);
        RunWithHook(dlg, [&](CDialog& d) {
            // The cast is unchecked and relies on the ids in the table being combo boxes. A null
            // pointer stays null through it, so the assertion below still works.
            auto* pCombo = static_cast<CComboBox*>(d.GetDlgItem(c.nId));
            ASSERT_NE(pCombo, nullptr);
            // Asserted rather than expected, so the loop below does not read past the last entry.
            ASSERT_EQ(pCombo->GetCount(), static_cast<int>(c.entries.size()));
            for (size_t i = 0; i < c.entries.size(); ++i)
                EXPECT_EQ(pCombo->GetLBText(static_cast<int>(i)), c.entries[i]);
            // QComboBox selects the first entry added to an empty box by itself, so having no
            // selection takes an explicit reset after filling.
            EXPECT_EQ(pCombo->GetCurSel(), -1);
            EXPECT_FALSE(qobject_cast<QComboBox*>(pCombo->GetWidget())->isEditable());
            d.EndDialog(IDOK);
        });
    }
}

TEST_F(TemplateBuilderTest, TabKeyWalksTheTabStopsInTemplateOrder)
{
    for (int nId : {IDD_MAIN, IDD_CONDITION, IDD_PROCEDURE}) {
        SCOPED_TRACE(nId);
        CTestDlg dlg(nId);
        RunWithHook(dlg, [&](CDialog& d) {
            const DialogTemplate& t = *d.GetTemplate();
            // The expected order comes from the template: items with WS_TABSTOP, in the order they
            // are listed.
            std::vector<int> stops;
            for (int i = 0; i < t.nItems; ++i)
                if (t.pItems[i].dwStyle & WS_TABSTOP)
                    stops.push_back(t.pItems[i].nId);
            ASSERT_FALSE(stops.empty());
            // Initialisation gave the focus to the first tab stop.
            EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(stops.front()));
            // Runs one step past the last stop to test the wrap: with three stops, i = 1, 2, 3
            // expects stops 1, 2 and then 0 again.
            for (size_t i = 1; i <= stops.size(); ++i) {
                // The key goes to whichever widget has the focus now, since each Tab moves it on.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(stops[i % stops.size()])) << "stop " << i;
            }
            d.EndDialog(IDOK);
        });
    }
}

TEST_F(TemplateBuilderTest, DefaultButtonsAndEnabledControls)
{
    for (int nId : kTemplateIds) {
        SCOPED_TRACE(nId);
        CTestDlg dlg(nId);
        RunWithHook(dlg, [&](CDialog& d) {
            // The main window and the preview have no default button, and GetDefID then returns 0.
            const bool bHasDefault = nId == IDD_ABOUTBOX || nId == IDD_CONDITION || nId == IDD_PROCEDURE;
            EXPECT_EQ(d.GetDefID(), bHasDefault ? IDOK : 0);
            if (bHasDefault) {
                EXPECT_TRUE(qobject_cast<QPushButton*>(Widget(d, IDOK))->isDefault());
            }
            for (QPushButton* pButton : d.GetWidget()->findChildren<QPushButton*>()) {
                // Qt turns autoDefault on for push buttons inside a QDialog, which would let the
                // default move along with the focus. It has to be off for the template's choice to
                // hold.
                EXPECT_FALSE(pButton->autoDefault());
                // Goes back from the Qt widget to its CWnd to learn the control id. Every button
                // except IDOK must not be the default.
                if (CWnd::FromWidget(pButton)->GetDlgCtrlID() != IDOK) {
                    EXPECT_FALSE(pButton->isDefault());
                }
            }
            const DialogTemplate& t = *d.GetTemplate();
            for (int i = 0; i < t.nItems; ++i) {
                if (t.pItems[i].nId != IDC_STATIC) {
                    EXPECT_TRUE(d.GetDlgItem(t.pItems[i].nId)->IsWindowEnabled());
                }
            }
            // An id no template uses must give null instead of some other control.
            EXPECT_EQ(d.GetDlgItem(4711), nullptr);
            d.EndDialog(IDOK);
        });
    }
}

TEST_F(TemplateBuilderTest, MainWindowMinimizesButDoesNotResize)
{
    CTestDlg dlg(IDD_MAIN);
    RunWithHook(dlg, [](CDialog& d) {
        QWidget* w = d.GetWidget();
        // Equal minimum and maximum sizes are what keep the window from being resized.
        EXPECT_EQ(w->minimumSize(), w->size());
        EXPECT_EQ(w->maximumSize(), w->size());
        EXPECT_TRUE(w->windowFlags() & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
        EXPECT_FALSE(d.GetStyle() & WS_THICKFRAME);

        auto* pList = qobject_cast<QTreeWidget*>(Widget(d, 1003));
        ASSERT_NE(pList, nullptr);
        EXPECT_EQ(pList->selectionMode(), QAbstractItemView::ExtendedSelection);
        // Without root decoration the tree shows no expand arrows and looks like a flat list.
        EXPECT_FALSE(pList->rootIsDecorated());
        d.EndDialog(IDOK);
    });
}

// Adding WS_THICKFRAME during initialisation must lift the fixed size and add the maximize button.
// The state before the change is recorded in the init step and checked after the run.
TEST_F(TemplateBuilderTest, ThickFrameMakesThePreviewResizable)
{
    CTestDlg dlg(IDD_PREVIEW);
    bool bFixedBefore = false;
    dlg.m_fnInit = [&](CTestDlg& d) {
        QWidget* w = d.GetWidget();
        bFixedBefore = w->minimumSize() == w->size() && w->maximumSize() == w->size();
        // The first argument holds the bits to remove, the second those to add.
        d.ModifyStyle(0, WS_THICKFRAME);
    };
    RunWithHook(dlg, [](CDialog& d) {
        QWidget* w = d.GetWidget();
        // Changing window flags hides a widget in Qt, so the dialog must be visible again after
        // the style change.
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(d.GetStyle() & WS_THICKFRAME);
        // QWIDGETSIZE_MAX is Qt's value for no upper limit.
        EXPECT_EQ(w->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        EXPECT_LT(w->minimumWidth(), w->width());
        EXPECT_TRUE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
        w->resize(500, 400);
        EXPECT_EQ(w->size(), QSize(500, 400));
        d.EndDialog(IDOK);
    });
    EXPECT_TRUE(bFixedBefore);
}

TEST_F(TemplateBuilderTest, PreviewTextIsReadOnlySelectableAndMonospace)
{
    CTestDlg dlg(IDD_PREVIEW);
    // Mixes CRLF line ends, a tab and a character outside ASCII. The final CRLF does not open a
    // fifth line, so the view must count four.
    std::string strCode = "int main()\r\n{\r\n\treturn 0; // 零\r\n}\r\n";
    // The text is bound by reference to the exchange, so strCode has to outlive the dialog's run.
    dlg.m_fnExchange = [&](CDataExchange* pDX) { DDX_Text(pDX, 1009, strCode); };
    const INT_PTR nResult = RunWithHook(dlg, [](CDialog& d) {
        auto* pView = qobject_cast<CCodeView*>(Widget(d, 1009));
        ASSERT_NE(pView, nullptr);
        ASSERT_EQ(pView->GetLineCount(), 4);
        EXPECT_EQ(pView->GetDisplayLine(0), QStringLiteral("int main()"));
        // A tab is shown as spaces up to the next multiple of eight columns: from column 0, that
        // is eight spaces.
        EXPECT_EQ(pView->GetDisplayLine(2), QStringLiteral("        return 0; // 零"));
        const QFontMetrics fm(pView->font());
        // A narrow and a wide letter advance equally only in a monospaced font.
        EXPECT_EQ(fm.horizontalAdvance(QLatin1Char('i')), fm.horizontalAdvance(QLatin1Char('W')));

        SetFocusTo(d, 1009);
        QTest::keyClicks(pView, QStringLiteral("xyz"));
        QTest::keyClick(pView, Qt::Key_Return);
        // Reading back must give the original bytes, CRLF and tab included, not the expanded
        // display text.
        EXPECT_EQ(d.GetDlgItem(1009)->GetWindowText(), "int main()\r\n{\r\n\treturn 0; // 零\r\n}\r\n");
        // Enter changes nothing and the window stays open.
        EXPECT_FALSE(d.IsEnded());

        // Selecting with the keyboard and copying.
        QTest::keyClick(pView, Qt::Key_Down);
        QTest::keyClick(pView, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(pView, Qt::Key_End, Qt::ShiftModifier);
        // Copied as the text was given: the tab, not the spaces it shows as.
        EXPECT_EQ(pView->GetSelectedText(), QStringLiteral("{\n\treturn 0; // 零"));
        QTest::keyClick(pView, Qt::Key_A, Qt::ControlModifier);
        // Line ends come out as a single "\n", and the final line end of the source is not part of
        // the selection.
        EXPECT_EQ(pView->GetSelectedText(), QStringLiteral("int main()\n{\n\treturn 0; // 零\n}"));
        QTest::keyClick(pView, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QApplication::clipboard()->text(), pView->GetSelectedText());

        // Selecting with the mouse: from the start of line 0 to after "int".
        const QPoint start(2, fm.lineSpacing() / 2);
        // Both points lie halfway down the first line, and this one is just past the width of
        // "int", so the drag covers three letters.
        const QPoint end(4 + fm.horizontalAdvance(QStringLiteral("int")), fm.lineSpacing() / 2);
        QTest::mousePress(pView->viewport(), Qt::LeftButton, Qt::NoModifier, start);
        // In a drag the move itself has no button of its own, but the left button is reported as
        // held. Without that state the view could not tell a drag from a plain move.
        QMouseEvent move(QEvent::MouseMove, end, pView->viewport()->mapToGlobal(end), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pView->viewport(), &move);
        QTest::mouseRelease(pView->viewport(), Qt::LeftButton, Qt::NoModifier, end);
        EXPECT_EQ(pView->GetSelectedText(), QStringLiteral("int"));
        d.EndDialog(IDCANCEL);
    });
    // The code passed to EndDialog inside the hook comes back as the result of the run.
    EXPECT_EQ(nResult, IDCANCEL);
}

// The caret moves over displayed columns, but copying gives back source characters. Any touched
// column of a tab's spaces yields the whole tab, once.
TEST_F(TemplateBuilderTest, PreviewCopiesTabsAsTheyAre)
{
    CTestDlg dlg(IDD_PREVIEW);
    std::string strCode = "a\tb\tc\r\n\tx\r\n";
    dlg.m_fnExchange = [&](CDataExchange* pDX) { DDX_Text(pDX, 1009, strCode); };
    RunWithHook(dlg, [](CDialog& d) {
        auto* pView = qobject_cast<CCodeView*>(Widget(d, 1009));
        ASSERT_NE(pView, nullptr);
        ASSERT_EQ(pView->GetDisplayLine(0), QStringLiteral("a       b       c"));
        struct Case {
            int nFrom;   // columns moved right from the line start before the selection
            int nShift;  // columns selected with Shift+Right; -1 for Shift+End
            const char* pszCopied;
        };
        // Columns on display: a at 0, the first tab at 1 to 7, b at 8, the second tab at 9 to 15,
        // c at 16. So {3, 5} covers columns 3 to 7 and gives one tab, while {3, 6} also reaches b.
        const Case cases[] = {
            {0, -1, "a\tb\tc"}, {0, 1, "a"},   {0, 2, "a\t"},  // a tab partly selected is copied whole
            {3, 5, "\t"},       {3, 6, "\tb"}, {8, -1, "b\tc"}, {9, 8, "\tc"},
        };
        SetFocusTo(d, 1009);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.pszCopied);
            // Returns to the start and drops the previous selection, so the cases do not affect
            // one another.
            QTest::keyClick(pView, Qt::Key_Home, Qt::ControlModifier);
            for (int i = 0; i < c.nFrom; ++i) QTest::keyClick(pView, Qt::Key_Right);
            if (c.nShift < 0)
                QTest::keyClick(pView, Qt::Key_End, Qt::ShiftModifier);
            // Does nothing for an nShift of -1, which Shift+End has already handled.
            for (int i = 0; i < c.nShift; ++i) QTest::keyClick(pView, Qt::Key_Right, Qt::ShiftModifier);
            EXPECT_EQ(pView->GetSelectedText(), QString::fromUtf8(c.pszCopied));
        }
        // Across lines, the line ends as "\n".
        QTest::keyClick(pView, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(pView->GetSelectedText(), QStringLiteral("a\tb\tc\n\tx"));
        d.EndDialog(IDCANCEL);
    });
}

TEST_F(TemplateBuilderTest, IconAndStringResources)
{
    HICON hIcon = AfxLoadIcon(IDR_MAINFRAME);
    ASSERT_NE(hIcon, nullptr);
    // An id without an icon gives null.
    EXPECT_EQ(AfxLoadIcon(1), nullptr);
    CTestDlg dlg(IDD_MAIN);
    RunWithHook(dlg, [&](CDialog& d) {
        // The same handle is set as the big and the small icon; the window icon must then offer
        // both 32x32 and 16x16.
        d.SetIcon(hIcon, TRUE);
        d.SetIcon(hIcon, FALSE);
        const QIcon icon = d.GetWidget()->windowIcon();
        EXPECT_TRUE(icon.availableSizes().contains(QSize(32, 32)));
        EXPECT_TRUE(icon.availableSizes().contains(QSize(16, 16)));
        EXPECT_EQ(d.GetIcon(TRUE), hIcon);
        d.EndDialog(IDOK);
    });
    // The '&' that marks the menu shortcut stays in the loaded string; an unknown id gives an
    // empty string.
    EXPECT_EQ(AfxLoadString(IDS_ABOUTBOX), "关于 Tavrin(&A)...");
    EXPECT_EQ(AfxLoadString(4711), "");
}

TEST_F(TemplateBuilderTest, MissingTemplateGivesMinusOne)
{
    CTestDlg dlg(4711);
    // With no template there is no dialog to run, hence no hook. The -1 sets this failure apart
    // from IDOK and IDCANCEL.
    EXPECT_EQ(dlg.DoModal(), -1);
}

// Read-only boxes take the palette's Window colour as their background and editable ones its Base
// colour. The edit boxes must also change over when the style bit changes at run time.
TEST_F(TemplateBuilderTest, ReadOnlyBoxesAreDrawnOnTheDialogFace)
{
    struct Case {
        int nTemplate;
        int nControl;
        bool bReadOnly;
    };
    const Case cases[] = {
        {IDD_PROCEDURE, IDC_DISPLAY, true},   {IDD_CONDITION, IDC_DISPLAY, true},
        {IDD_PREVIEW, IDC_CODE, true},        {IDD_PROCEDURE, IDC_VALUE, false},
        {IDD_CONDITION, IDC_REG_ADDR, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nControl);
        CTestDlg dlg(c.nTemplate);
        RunWithHook(dlg, [&](CDialog& d) {
            QWidget* p = Widget(d, c.nControl);
            ASSERT_NE(p, nullptr);
            // The application's palette for this kind of widget, not the widget's own, so it gives
            // the colours before any read-only override.
            const QPalette standard = QApplication::palette(p);
            const QColor face = standard.color(QPalette::Window);
            const QColor white = standard.color(QPalette::Base);
            // If the style used one colour for both, the comparisons below could not tell the two
            // states apart.
            ASSERT_NE(face, white) << "the style draws both alike";
            EXPECT_EQ(p->palette().color(QPalette::Base), c.bReadOnly ? face : white);
            // The look follows the style bit.
            CWnd* pWnd = d.GetDlgItem(c.nControl);
            if (c.nControl != IDC_CODE) {
                // Flips the bit: a read-only box loses ES_READONLY and must turn to the Base
                // colour, an editable one gains it and must take the dialog face.
                pWnd->ModifyStyle(c.bReadOnly ? ES_READONLY : 0, c.bReadOnly ? 0 : ES_READONLY);
                EXPECT_EQ(p->palette().color(QPalette::Base), c.bReadOnly ? white : face);
            }
            d.EndDialog(IDCANCEL);
        });
    }
}

// Counterpart to the wrapping test: at the width the template gives it, the button must hold both
// of its texts without a break.
TEST_F(TemplateBuilderTest, StatementButtonKeepsItsTextOnOneLine)
{
    CTestDlg dlg(IDD_PROCEDURE);
    RunWithHook(dlg, [&](CDialog& d) {
        CWnd* pCommit = d.GetDlgItem(IDC_COMMIT);
        ASSERT_NE(pCommit, nullptr);
        auto* pButton = qobject_cast<QPushButton*>(pCommit->GetWidget());
        ASSERT_NE(pButton, nullptr);
        for (const char* pszText : {"添加表达式", "编辑表达式"}) {
            pCommit->SetWindowText(pszText);
            // Compares the widget's own text, so an inserted line break would show up here.
            EXPECT_EQ(pButton->text().toStdString(), pszText);
            // Leaves six pixels of the button's width free beside the text.
            EXPECT_LE(QFontMetrics(pButton->font()).horizontalAdvance(pButton->text()), pButton->width() - 6);
        }
        d.EndDialog(IDCANCEL);
    });
}
