// Notifications from user actions routed through message maps: buttons,
// focus leaving an edit box, combo and list selections, double and right
// clicks, WM_SIZE, the system menu and F1.

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <QTreeWidget>

#include "toolkit_test_support.h"
#include "ui/res/Resource.h"

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
constexpr DWORD kFrame = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME | DS_SETFONT;

// Control 1011 starts out disabled and 1012 has no handler, for the button test. The template
// repeats the length of this table as 9 and that of kInit as 6; keep them in step.
const DialogItem kItems[] = {
    {1001, CtlClass::Edit, nullptr, 10, 10, 60, 12, kChild | WS_BORDER | ES_AUTOHSCROLL},
    {1002, CtlClass::Edit, nullptr, 80, 10, 60, 12, kChild | WS_BORDER | ES_AUTOHSCROLL},
    {1003, CtlClass::ComboBox, nullptr, 150, 10, 60, 60, kChild | CBS_DROPDOWNLIST},
    {1004, CtlClass::ListBox, nullptr, 10, 30, 90, 50, kChild | WS_BORDER | LBS_NOTIFY},
    {1005, CtlClass::ListView, nullptr, 110, 30, 100, 50, kChild | WS_BORDER | LVS_REPORT},
    {1010, CtlClass::Button, "Go", 10, 90, 40, 14, kChild},
    {1011, CtlClass::Button, "Off", 60, 90, 40, 14, kChild | WS_DISABLED},
    {1012, CtlClass::Button, "Unmapped", 110, 90, 40, 14, kChild},
    {IDC_STATIC, CtlClass::Static, "Label", 160, 92, 40, 8, WS_CHILD | WS_VISIBLE},
};
// Three entries per control make 0 to 2 the valid indices; the tests use 3 and 9 as positions that
// do not exist.
const DialogInitEntry kInit[] = {{1003, "S16"}, {1003, "U16"}, {1003, "S32"},
                                 {1004, "a"},   {1004, "b"},   {1004, "c"}};
const DialogTemplate kTemplate{9201, 0, 0, 220, 110, kFrame, 0, "Messages", "宋体", 9, kItems, 9, kInit, 6};

// Logs every notification of interest as "id:code".
void MapEverything(CTestDlg& d)
{
    // Builds a handler that logs a fixed text. It captures only the pointer, so the text must
    // outlive the dialog, as the string literals passed here do.
    auto log = [&d](const char* pszWhat) { return [&d, pszWhat] { d.m_log.push_back(pszWhat); }; };
    d.MapCommand(1010, BN_CLICKED, log("1010 clicked"));
    d.MapCommand(1011, BN_CLICKED, log("1011 clicked"));
    d.MapCommand(1001, EN_KILLFOCUS, log("1001 killfocus"));
    d.MapCommand(1002, EN_KILLFOCUS, log("1002 killfocus"));
    // Reads the selection inside the handler, which shows that the control already holds the new
    // entry when the notification arrives.
    d.MapCommand(1003, CBN_SELCHANGE, [&d] {
        d.m_log.push_back("1003 selchange " +
                          std::to_string(static_cast<CComboBox*>(d.GetDlgItem(1003))->GetCurSel()));
    });
    d.MapCommand(1004, LBN_SELCHANGE, [&d] {
        d.m_log.push_back("1004 selchange " +
                          std::to_string(static_cast<CListBox*>(d.GetDlgItem(1004))->GetCurSel()));
    });
    d.MapCommand(1004, LBN_DBLCLK, [&d] {
        d.m_log.push_back("1004 dblclk " +
                          std::to_string(static_cast<CListBox*>(d.GetDlgItem(1004))->GetCurSel()));
    });
    // Logs the sender's ID from the header and the indices of the selected rows run together. In
    // "1005 dblclk 1005 sel 02" the second 1005 is idFrom, and 02 stands for the rows 0 and 2.
    auto listView = [&d](const char* pszWhat) {
        return [&d, pszWhat](NMHDR* pNMHDR, LRESULT* pResult) {
            auto* pList = static_cast<CListCtrl*>(d.GetDlgItem(1005));
            std::string strSelected;
            for (int i = 0; i < pList->GetItemCount(); ++i)
                if (pList->GetItemState(i, LVIS_SELECTED))
                    strSelected += std::to_string(i);
            d.m_log.push_back(std::string(pszWhat) + " " + std::to_string(pNMHDR->idFrom) + " sel " +
                              strSelected);
            *pResult = 0;
        };
    };
    d.MapNotify(1005, NM_DBLCLK, listView("1005 dblclk"));
    d.MapNotify(1005, NM_RCLICK, listView("1005 rclick"));
}

void FillListView(CDialog& d)
{
    auto* pList = static_cast<CListCtrl*>(d.GetDlgItem(1005));
    pList->InsertColumn(0, "ID", LVCFMT_CENTER, 50);
    for (int i = 0; i < 3; ++i) pList->InsertItem(i, std::to_string(i));
}

using Log = std::vector<std::string>;

// The entries of one control; the first edit box has the focus at the start
// and reports losing it.
Log Of(const Log& log, const std::string& strId)
{
    Log out;
    // Compares the beginning of each entry only, so "101" collects the entries of 1010 and 1011
    // together while dropping those of 1001.
    for (const std::string& str : log)
        if (str.compare(0, strId.size(), strId) == 0)
            out.push_back(str);
    return out;
}

}  // namespace

using MessageRoutingTest = ToolkitTest;

TEST_F(MessageRoutingTest, ButtonClicksReachTheirHandlers)
{
    CTestDlg dlg(kTemplate);
    dlg.m_fnRegister = MapEverything;
    RunWithHook(dlg, [](CDialog& d) {
        EXPECT_TRUE(ClickButton(d, 1010));
        // A real mouse click takes the same road.
        QTest::mouseClick(d.GetDlgItem(1010)->GetWidget(), Qt::LeftButton);
        // The result tells whether a click could be made, not whether anything handled it: false
        // for a disabled or missing button, true for one without a handler.
        EXPECT_FALSE(ClickButton(d, 1011));  // disabled
        EXPECT_TRUE(ClickButton(d, 1012));   // no handler: nothing happens
        EXPECT_FALSE(ClickButton(d, 4711));
        d.GetDlgItem(1011)->EnableWindow(TRUE);
        EXPECT_TRUE(ClickButton(d, 1011));
        d.EndDialog(IDOK);
    });
    // The filter removes the kill-focus entry of the first edit box, which is not the subject
    // here. The click on 1011 while it was disabled must have left no entry.
    EXPECT_EQ(Of(dlg.m_log, "101"), (Log{"1010 clicked", "1010 clicked", "1011 clicked"}));
}

TEST_F(MessageRoutingTest, FocusLeavingAnEditBoxSendsKillFocus)
{
    CTestDlg dlg(kTemplate);
    dlg.m_fnRegister = MapEverything;
    RunWithHook(dlg, [](CDialog& d) {
        SetFocusTo(d, 1001);
        SetFocusTo(d, 1002);  // 1001 loses the focus
        EXPECT_EQ(static_cast<CTestDlg&>(d).m_log, Log{"1001 killfocus"});
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);  // 1002 to the combo
        // The focus is on the combo box after Tab, and this step has to add a second entry for
        // 1001 and none for 1002.
        KillFocus(d, 1001);
        SetFocusTo(d, 1002);
        // Clicking a button moves the focus before the click arrives.
        ClickButton(d, 1010);
        d.EndDialog(IDOK);
    });
    // Compares the whole log without a filter, because the order is the point: 1002 reports losing
    // the focus before the button reports its click.
    EXPECT_EQ(dlg.m_log,
              (Log{"1001 killfocus", "1002 killfocus", "1001 killfocus", "1002 killfocus", "1010 clicked"}));
}

TEST_F(MessageRoutingTest, ComboSelectionChangesOnlyFromTheUser)
{
    CTestDlg dlg(kTemplate);
    dlg.m_fnRegister = MapEverything;
    RunWithHook(dlg, [](CDialog& d) {
        auto* pCombo = static_cast<CComboBox*>(d.GetDlgItem(1003));
        pCombo->SetCurSel(1);  // the program: no notification
        EXPECT_TRUE(SelectComboEntry(d, 1003, 2));
        EXPECT_EQ(pCombo->GetCurSel(), 2);
        pCombo->SetCurSel(0);
        // The program has just selected entry 0, so one step down gives 1 and logs "selchange 1".
        // The two calls to SetCurSel must add nothing.
        QTest::keyClick(pCombo->GetWidget(), Qt::Key_Down);  // the user, by keyboard
        EXPECT_FALSE(SelectComboEntry(d, 1003, 3));
        d.EndDialog(IDOK);
    });
    EXPECT_EQ(Of(dlg.m_log, "1003"), (Log{"1003 selchange 2", "1003 selchange 1"}));
}

TEST_F(MessageRoutingTest, ListBoxClicksAndDoubleClicks)
{
    CTestDlg dlg(kTemplate);
    dlg.m_fnRegister = MapEverything;
    RunWithHook(dlg, [](CDialog& d) {
        static_cast<CListBox*>(d.GetDlgItem(1004))->SetCurSel(0);  // the program: silent
        EXPECT_TRUE(SelectListEntry(d, 1004, 2));
        EXPECT_TRUE(DoubleClickEntry(d, 1004, 1));
        EXPECT_FALSE(DoubleClickEntry(d, 1004, 9));
        d.EndDialog(IDOK);
    });
    // The double click's first click has selected its line.
    EXPECT_EQ(Of(dlg.m_log, "1004"), (Log{"1004 selchange 2", "1004 selchange 1", "1004 dblclk 1"}));
}

TEST_F(MessageRoutingTest, ListViewDoubleAndRightClicksNotify)
{
    CTestDlg dlg(kTemplate);
    dlg.m_fnRegister = MapEverything;
    dlg.m_fnInit = [](CTestDlg& d) { FillListView(d); };
    RunWithHook(dlg, [](CDialog& d) {
        auto* pList = static_cast<CListCtrl*>(d.GetDlgItem(1005));
        EXPECT_TRUE(DoubleClickEntry(d, 1005, 1));
        // A right click on an unselected row selects it first: the handler sees row 2, not the row
        // 1 left by the double click.
        EXPECT_TRUE(RightClickEntry(d, 1005, 2));
        // Ctrl+click adds a row; the double click reads every selected row.
        QTreeWidget* pTree = qobject_cast<QTreeWidget*>(pList->GetWidget());
        // Item rectangles are in viewport coordinates, so the click goes to the viewport and not
        // to the tree widget itself.
        QTest::mouseClick(pTree->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          pTree->visualItemRect(pTree->topLevelItem(0)).center());
        EXPECT_EQ(pList->GetSelectedCount(), 2u);
        // Sent by hand, since a plain click on a row would reduce the selection to that row. The 0
        // returned by SendMessage is what the handler stored in *pResult.
        NMHDR hdr{nullptr, 1005, NM_DBLCLK};
        EXPECT_EQ(d.SendMessage(WM_NOTIFY, 1005, reinterpret_cast<LPARAM>(&hdr)), 0);
        d.EndDialog(IDOK);
    });
    EXPECT_EQ(Of(dlg.m_log, "1005"),
              (Log{"1005 dblclk 1005 sel 1", "1005 rclick 1005 sel 2", "1005 dblclk 1005 sel 02"}));
}

namespace {

// Keeps a control at a 10-pixel margin, as the preview window does.
class CMarginDlg : public CDialog {
public:
    CMarginDlg() : CDialog(IDD_PREVIEW) {}

    struct Size {
        UINT nType;
        int cx, cy;
        // False for a WM_SIZE that came before the controls were created.
        bool bHadControl;
    };
    std::vector<Size> m_sizes;

protected:
    // The base class runs first. Adding the resizable frame afterwards must not send another
    // WM_SIZE, as the test expects exactly one at this stage.
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        ModifyStyle(0, WS_THICKFRAME);
        return TRUE;
    }
    // Runs once before control 1009 exists, so the null check is needed. Later it leaves 10 pixels
    // on each side: a client area of 300 by 200 gives the control 280 by 180.
    void OnSize(UINT nType, int cx, int cy)
    {
        Default();
        CWnd* pEdit = GetDlgItem(1009);
        m_sizes.push_back({nType, cx, cy, pEdit != nullptr});
        if (pEdit)
            pEdit->MoveWindow(10, 10, cx - 20, cy - 20);
    }
    DECLARE_MESSAGE_MAP()
};

// OnSize overrides nothing; this map is what connects it to WM_SIZE. Messages without an entry go
// on to CDialog.
BEGIN_MESSAGE_MAP(CMarginDlg, CDialog)
    ON_WM_SIZE()
END_MESSAGE_MAP()

}  // namespace

TEST_F(MessageRoutingTest, SizeArrivesBeforeTheControlsAndOnEveryResize)
{
    CMarginDlg dlg;
    QSize initial;
    RunWithHook(dlg, [&](CDialog& d) {
        QWidget* w = d.GetWidget();
        // Kept in a variable outside the hook, because the widget is gone when the sizes are
        // compared after the run.
        initial = w->size();
        // Showing the window sends no second WM_SIZE: the layout is the template's.
        EXPECT_EQ(dlg.m_sizes.size(), 1u);
        w->resize(300, 200);
        EXPECT_EQ(d.GetDlgItem(1009)->GetWidget()->geometry(), QRect(10, 10, 280, 180));
        CRect rect;
        d.GetClientRect(&rect);
        EXPECT_EQ(rect, CRect(0, 0, 300, 200));
        // Smaller than the two margins together: 15 - 20 and 12 - 20 are negative, and the control
        // ends up with size 0 by 0.
        w->resize(15, 12);
        EXPECT_EQ(d.GetDlgItem(1009)->GetWidget()->size(), QSize(0, 0));
        d.EndDialog(IDOK);
    });
    // One size from creation and one for each of the two resizes. ASSERT stops the test here,
    // since the lines below index into the vector.
    ASSERT_EQ(dlg.m_sizes.size(), 3u);
    EXPECT_EQ(dlg.m_sizes[0].cx, initial.width());
    EXPECT_EQ(dlg.m_sizes[0].cy, initial.height());
    EXPECT_FALSE(dlg.m_sizes[0].bHadControl);
    EXPECT_EQ(dlg.m_sizes[1].nType, SIZE_RESTORED);
    EXPECT_EQ(dlg.m_sizes[1].cx, 300);
    EXPECT_EQ(dlg.m_sizes[1].cy, 200);
    EXPECT_TRUE(dlg.m_sizes[1].bHadControl);
}

TEST_F(MessageRoutingTest, SystemMenuOffersAppendedCommandsOnTheBackground)
{
    CTestDlg dlg(IDD_MAIN);
    std::vector<UINT> commands;
    dlg.m_fnRegister = [&](CTestDlg& d) {
        d.MapMessage(WM_SYSCOMMAND, [&](WPARAM wParam, LPARAM) -> LRESULT {
            // Records every system command before deciding on it, so the ones passed on to the
            // default appear in the list too.
            commands.push_back(static_cast<UINT>(wParam));
            // The low four bits of a system command are reserved for the system and masked off.
            // The comparison can only match if IDM_ABOUTBOX itself has these bits clear.
            // Everything else must reach Default, or SC_CLOSE would no longer close the dialog.
            if ((wParam & 0xFFF0) != IDM_ABOUTBOX)
                d.Default();
            return 0;
        });
        // F1 is expected to arrive as this ordinary command and not as a key event.
        d.MapCommand(ID_HELP, 0, [&] { commands.push_back(ID_HELP); });
    };
    dlg.m_fnInit = [](CTestDlg& d) {
        CMenu* pMenu = d.GetSystemMenu(FALSE);
        ASSERT_NE(pMenu, nullptr);
        pMenu->AppendMenu(MF_SEPARATOR);
        pMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, AfxLoadString(IDS_ABOUTBOX).c_str());
    };
    const INT_PTR nResult = RunWithHook(dlg, [&](CDialog& d) {
        CMenu* pMenu = d.GetSystemMenu(FALSE);
        const int n = pMenu->GetMenuItemCount();
        // At least one standard entry plus the two appended ones. The separator is then at n - 2
        // and the About entry at n - 1.
        ASSERT_GE(n, 3);
        EXPECT_TRUE(pMenu->GetMenuState(n - 2) & MF_SEPARATOR);
        EXPECT_EQ(pMenu->GetMenuItemID(n - 1), IDM_ABOUTBOX);
        EXPECT_EQ(pMenu->GetMenuString(n - 1), "关于 Tavrin(&A)...");

        // A right click on a control is the control's: no menu.
        QWidget* pList = d.GetDlgItem(1003)->GetWidget();
        QContextMenuEvent onList(QContextMenuEvent::Mouse, QPoint(5, 5), pList->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(pList, &onList);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

        // On the background it opens the system menu.
        QWidget* w = d.GetWidget();
        // Two pixels inside the bottom right corner, a spot meant to hit the dialog itself and not
        // one of its controls.
        const QPoint corner(w->width() - 2, w->height() - 2);
        QContextMenuEvent onBackground(QContextMenuEvent::Mouse, corner, w->mapToGlobal(corner));
        // The call returns while the menu is still open, which is why the test can inspect it,
        // trigger an entry and then has to close it.
        QApplication::sendEvent(w, &onBackground);
        auto* pPopup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(pPopup, nullptr);
        QAction* pAbout = pPopup->actions().constLast();
        EXPECT_EQ(pAbout->text(), QStringLiteral("关于 Tavrin(&A)..."));
        pAbout->trigger();
        pPopup->close();

        SetFocusTo(d, 1003);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        // Passes through the handler above to Default, which ends the dialog with the same result
        // as Cancel.
        d.SendMessage(WM_SYSCOMMAND, SC_CLOSE);  // the default: closes
    });
    EXPECT_EQ(nResult, IDCANCEL);
    // The order shows that the menu entry, F1 and the close command each arrived exactly once.
    EXPECT_EQ(commands, (std::vector<UINT>{IDM_ABOUTBOX, ID_HELP, SC_CLOSE}));
}

TEST_F(MessageRoutingTest, LastRegisteredEntryWins)
{
    CTestDlg dlg(kTemplate);
    dlg.m_fnRegister = [](CTestDlg& d) {
        // The template has no OK button, so this entry can only be reached by the message sent
        // below.
        d.MapCommand(IDOK, BN_CLICKED, [&d] { d.m_log.push_back("own OK"); });
        d.MapCommand(1010, BN_CLICKED, [&d] { d.m_log.push_back("first"); });
        // Maps the same control and code again. The later entry replaces the earlier one instead
        // of running beside it, so "first" must not appear in the log.
        d.MapCommand(1010, BN_CLICKED, [&d] { d.m_log.push_back("second"); });
    };
    RunWithHook(dlg, [](CDialog& d) {
        ClickButton(d, 1010);
        // A mapped IDOK replaces OnOK, as in a message map.
        d.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED));
        // OnOK would have closed the dialog. It is still open, so the mapped handler ran in its
        // place, and the test has to end the dialog itself.
        EXPECT_FALSE(d.IsEnded());
        d.EndDialog(IDOK);
    });
    EXPECT_EQ(dlg.m_log, (Log{"second", "own OK"}));
}
