// Control classes: combo and list box entries with item data, the report
// list view, and the Delete-key lists.

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QTest>
#include <QTreeWidget>

#include <memory>
#include <type_traits>

#include "toolkit_test_support.h"
#include "ui/toolkit/DeleteKeyList.h"

namespace {

using Log = std::vector<std::string>;

// Controls on their own, outside any dialog.
template <class TWidget, class TControl>
struct Standalone {
    // Binds without a dialog around it. The check is EXPECT, because a constructor cannot hold an
    // ASSERT; if binding fails, the test is marked failed but still runs on.
    Standalone() : pWidget(std::make_unique<TWidget>())
    {
        EXPECT_TRUE(control.SubclassWidget(pWidget.get(), 1000));
    }
    // Declared ahead of control, so it is destroyed after it: the control object never outlives
    // the widget it is bound to.
    std::unique_ptr<TWidget> pWidget;
    TControl control;
};

}  // namespace

using ControlTest = ToolkitTest;

// Adding and inserting return the new index, setters return 0 on success, and an index outside the
// entries gives CB_ERR.
TEST_F(ControlTest, ComboEntriesCarryItemData)
{
    Standalone<QComboBox, CComboBox> s;
    CComboBox& c = s.control;
    EXPECT_EQ(c.GetCount(), 0);
    EXPECT_EQ(c.AddString("12"), 0);
    EXPECT_EQ(c.AddString("全局"), 1);
    EXPECT_EQ(c.AddString("函数"), 2);
    // Adding selects nothing.
    EXPECT_EQ(c.GetCurSel(), -1);
    EXPECT_EQ(c.SetItemData(0, 12), 0);
    EXPECT_EQ(c.SetItemData(1, 255), 0);
    EXPECT_EQ(c.SetItemData(2, 127), 0);
    // Three entries have the indices 0 to 2, so 3 is the first one refused.
    EXPECT_EQ(c.SetItemData(3, 1), CB_ERR);
    EXPECT_EQ(c.GetItemData(1), 255u);
    EXPECT_EQ(c.GetItemData(2), 127u);
    // The getter returns an unsigned type, so the error is CB_ERR cast to DWORD_PTR. An entry that
    // stored this very value could not be told from a failure.
    EXPECT_EQ(c.GetItemData(-1), static_cast<DWORD_PTR>(CB_ERR));
    EXPECT_EQ(c.GetLBText(1), "全局");
    EXPECT_EQ(c.FindStringExact(-1, "函数"), 2);

    EXPECT_EQ(c.SetCurSel(2), 2);
    EXPECT_EQ(c.GetCurSel(), 2);
    EXPECT_EQ(c.GetWindowText(), "函数");
    // A refused index does more than fail: it also drops the selection that was on entry 2.
    EXPECT_EQ(c.SetCurSel(5), CB_ERR);
    EXPECT_EQ(c.GetCurSel(), -1);

    c.SetCurSel(1);
    // Entry 1 was selected with data 255. The new entry at 0 pushes it to index 2, and both the
    // selection and the data have to follow it.
    EXPECT_EQ(c.InsertString(0, "3"), 0);
    EXPECT_EQ(c.GetCurSel(), 2);  // the selection moves with its entry
    EXPECT_EQ(c.GetItemData(2), 255u);
    // The return value is the number of entries left, not an index: four less one is 3. The
    // deleted entry was the selected one, and no neighbour inherits the selection.
    EXPECT_EQ(c.DeleteString(2), 3);
    EXPECT_EQ(c.GetCurSel(), -1);

    c.ResetContent();
    EXPECT_EQ(c.GetCount(), 0);
    EXPECT_EQ(c.GetCurSel(), -1);
}

TEST_F(ControlTest, ListBoxLinesCarryPointers)
{
    Standalone<QListWidget, CListBox> s;
    CListBox& l = s.control;
    // Only the addresses matter here; they give two distinct pointers to store and compare.
    int a = 1, b = 2;
    EXPECT_EQ(l.AddString("REG[U16,0x0010]＝1"), 0);
    EXPECT_EQ(l.AddString("CALL 5"), 1);
    l.SetItemDataPtr(0, &a);
    l.SetItemDataPtr(1, &b);
    EXPECT_EQ(l.GetItemDataPtr(1), &b);
    EXPECT_EQ(l.GetItemData(0), reinterpret_cast<DWORD_PTR>(&a));
    // The two getters report a bad index differently: the pointer form gives nullptr, the integer
    // form LB_ERR. Callers must test for the one that belongs to their getter.
    EXPECT_EQ(l.GetItemDataPtr(2), nullptr);
    EXPECT_EQ(l.GetItemData(2), static_cast<DWORD_PTR>(LB_ERR));
    EXPECT_EQ(l.GetText(0), "REG[U16,0x0010]＝1");
    EXPECT_EQ(l.GetCurSel(), -1);
    EXPECT_EQ(l.SetCurSel(1), 1);
    EXPECT_EQ(l.GetCurSel(), 1);
    // Clearing the selection with -1 returns LB_ERR even though it works, so the result cannot be
    // used to tell clearing from a failure.
    EXPECT_EQ(l.SetCurSel(-1), LB_ERR);
    EXPECT_EQ(l.GetCurSel(), -1);
    EXPECT_EQ(l.InsertString(0, "first"), 0);
    // The line inserted at 0 moved the first one to index 1, and its pointer moved along.
    EXPECT_EQ(l.GetItemDataPtr(1), &a);
    // Returns the lines that remain, 2 of 3; the index 5 in the next call is out of range and
    // yields LB_ERR.
    EXPECT_EQ(l.DeleteString(0), 2);
    EXPECT_EQ(l.DeleteString(5), LB_ERR);
    l.ResetContent();
    EXPECT_EQ(l.GetCount(), 0);
}

// The report list is checked from two sides: through CListCtrl for results and indices, and
// through the Qt tree for the alignment and headings that the user sees.
TEST_F(ControlTest, ListViewColumnsRowsAndSelection)
{
    Standalone<QTreeWidget, CListCtrl> s;
    CListCtrl& v = s.control;
    EXPECT_EQ(v.InsertColumn(0, "过程ID", LVCFMT_CENTER, 50), 0);
    EXPECT_EQ(v.InsertColumn(1, "类型", LVCFMT_CENTER, 40), 1);
    EXPECT_EQ(v.InsertColumn(2, "内容", LVCFMT_CENTER, 250), 2);
    EXPECT_EQ(v.GetColumnCount(), 3);
    EXPECT_EQ(v.GetColumnWidth(2), 250);

    int records[2] = {};
    int* const pRecords[] = {&records[0], &records[1]};
    EXPECT_EQ(v.InsertItem(0, ""), 0);
    // The return value is the row really used. With one row present, the requested 5 becomes 1, so
    // callers should keep the result and not the index they passed.
    EXPECT_EQ(v.InsertItem(LVIF_TEXT, 5, "", 0, 0, 0, 0), 1);  // past the end: appended
    // The mask LVIF_PARAM makes this set the row's parameter alone; the null text and zeros are
    // fillers. It fills the same slot that SetItemData uses, as the reads with GetItemData below
    // show.
    EXPECT_TRUE(v.SetItem(0, 0, LVIF_PARAM, nullptr, 0, 0, 0, reinterpret_cast<LPARAM>(pRecords[0])));
    EXPECT_TRUE(v.SetItemData(1, reinterpret_cast<DWORD_PTR>(pRecords[1])));
    EXPECT_TRUE(v.SetItemText(0, 0, "128"));
    EXPECT_TRUE(v.SetItemText(0, 2, "REG[U16,0x0010]＞100"));
    EXPECT_FALSE(v.SetItemText(0, 3, "no such column"));
    EXPECT_FALSE(v.SetItemText(7, 0, "no such row"));
    EXPECT_EQ(v.GetItemText(0, 2), "REG[U16,0x0010]＞100");
    EXPECT_EQ(v.GetItemData(0), reinterpret_cast<DWORD_PTR>(pRecords[0]));
    EXPECT_EQ(v.GetItemData(1), reinterpret_cast<DWORD_PTR>(pRecords[1]));
    // A missing row reads as 0, unlike the combo and list box, which answer with their error
    // value. Zero therefore does not prove that the row exists.
    EXPECT_EQ(v.GetItemData(9), 0u);

    // Every column's texts and heading are centred.
    auto* t = s.pWidget.get();
    // Column 1 of the first row never got a text, so this also shows that alignment does not
    // depend on a text being set.
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(t->headerItem()->textAlignment(c), static_cast<int>(Qt::AlignCenter));
        EXPECT_EQ(t->topLevelItem(0)->textAlignment(c), static_cast<int>(Qt::AlignCenter));
    }

    // A column inserted in front shifts the texts to the right.
    EXPECT_EQ(v.InsertColumn(1, "用法", LVCFMT_CENTER, 100), 1);
    // The text set at column 2 is now at 3, the new column 1 is empty in existing rows, and the
    // widths 250 and 100 sit with their own columns.
    EXPECT_EQ(v.GetItemText(0, 3), "REG[U16,0x0010]＞100");
    EXPECT_EQ(v.GetItemText(0, 1), "");
    EXPECT_EQ(v.GetColumnWidth(3), 250);
    EXPECT_EQ(v.GetColumnWidth(1), 100);
    EXPECT_EQ(t->headerItem()->text(2), QStringLiteral("类型"));

    // Setting the bit on a second row keeps the first one selected, so the selection here is
    // multiple and the count reaches 2.
    v.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    v.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(v.GetItemState(0, LVIS_SELECTED), LVIS_SELECTED);
    // The query asks for two bits, and the focus bit may or may not be set, so the result is
    // masked before comparing.
    EXPECT_EQ(v.GetItemState(1, LVIS_SELECTED | LVIS_FOCUSED) & LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(v.GetSelectedCount(), 2u);
    // State 0 with the mask LVIS_SELECTED clears just that bit; bits outside the mask are not
    // addressed.
    v.SetItemState(0, 0, LVIS_SELECTED);
    EXPECT_EQ(v.GetItemState(0, LVIS_SELECTED), 0u);

    // The setter returns the previous style, which is 0 for a fresh list, and not the one just
    // set.
    EXPECT_EQ(v.SetExtendedStyle(v.GetExtendedStyle() | LVS_EX_FULLROWSELECT), 0u);
    EXPECT_EQ(v.GetExtendedStyle(), LVS_EX_FULLROWSELECT);

    EXPECT_TRUE(v.DeleteAllItems());
    EXPECT_EQ(v.GetItemCount(), 0);
    EXPECT_EQ(v.GetSelectedCount(), 0u);
}

// A control object accepts only a widget of its own kind, and only while it is unbound.
TEST_F(ControlTest, ObjectsRefuseWidgetsOfAnotherKind)
{
    QComboBox combo;
    CListBox list;
    CEdit edit;
    // Both refusals must leave the combo box free, since the next object still has to bind to it.
    EXPECT_FALSE(list.SubclassWidget(&combo));
    EXPECT_FALSE(edit.SubclassWidget(&combo));
    CComboBox right;
    EXPECT_TRUE(right.SubclassWidget(&combo));
    EXPECT_FALSE(right.SubclassWidget(&combo));  // already bound
    EXPECT_EQ(CWnd::FromWidget(&combo), &right);
    // Unbinding hands the widget back without destroying it, and the lookup from widget to object
    // ends with it.
    EXPECT_EQ(right.UnsubclassWidget(), &combo);
    EXPECT_EQ(CWnd::FromWidget(&combo), nullptr);
}

// ---------------------------------------------------------------- Delete key

namespace {

// A list whose own key handling is visible: it logs and removes the current
// line on Delete, so that the order of callback and default shows.
template <class TBase>
class CLoggingList : public TBase {
public:
    // Points into the test's Observer, which has to outlive the widget. It must be set before the
    // first key arrives, because keyPressEvent uses it without a check.
    Log* m_pLog = nullptr;

protected:
    void keyPressEvent(QKeyEvent* pEvent) override
    {
        // Delete is logged as 46 and every other key as 0, so a modifier's own key press shows up
        // as "default 0".
        m_pLog->push_back("default " + std::to_string(pEvent->key() == Qt::Key_Delete ? 46 : 0));
        if (pEvent->key() == Qt::Key_Delete)
            RemoveCurrent();
        // The base class still gets each key, Delete included, after the line has been removed.
        TBase::keyPressEvent(pEvent);
    }
    void RemoveCurrent();
};

// The two widgets have no common call for removing a line, hence one specialization each. takeItem
// only detaches the item, so it is deleted here. Without a current line the row is -1, takeItem
// returns null and the delete does nothing.
template <>
void CLoggingList<QListWidget>::RemoveCurrent()
{
    delete takeItem(currentRow());
}
template <>
void CLoggingList<QTreeWidget>::RemoveCurrent()
{
    // With no current item the index is -1 and the call returns null, so pressing Delete in an
    // empty tree does nothing here either.
    delete takeTopLevelItem(indexOfTopLevelItem(currentItem()));
}

// Shared by the callback and the widget: both append to the same log, so its order is the order in
// which they ran. The function in count holds a raw pointer to the control and may be called only
// while the DeleteKeyList exists.
struct Observer {
    Log log;
    std::function<int()> count;  // rows of the control right now
};

// Logs the row count and not just the call. A count that still includes the doomed line proves
// that the default handling has not run yet.
void OnDelete(Observer* pObserver)
{
    pObserver->log.push_back("callback sees " + std::to_string(pObserver->count()));
}

// One Delete-key class over its widget, with three lines, the second one
// current.
struct DeleteKeyList {
    // The widget comes first so that the control object, destroyed in reverse order, goes while
    // its widget still exists.
    std::unique_ptr<QWidget> pWidget;
    std::unique_ptr<CWnd> pControl;
};

// Builds the widget, binds the control, fills it and optionally registers OnDelete. The log
// pointer, the callback and count all tie the result to the observer, so the observer must be
// declared before the list and stay in place.
template <class TWidget, class TControl>
DeleteKeyList MakeDeleteKeyList(Observer& observer, bool bRegister)
{
    auto pWidget = std::make_unique<CLoggingList<TWidget>>();
    pWidget->m_pLog = &observer.log;
    auto pControl = std::make_unique<TControl>();
    EXPECT_TRUE(pControl->SubclassWidget(pWidget.get(), 1003));
    // The lambdas keep this raw pointer. Moving the unique_ptr into the result does not move the
    // control, so the pointer stays good afterwards.
    TControl* p = pControl.get();
    // The choice has to be made at compile time, since the list box and the list view have
    // different methods and the branch for the other kind would not compile.
    if constexpr (std::is_base_of_v<CListBox, TControl>) {
        for (const char* psz : {"a", "b", "c"}) p->AddString(psz);
        p->SetCurSel(1);
        observer.count = [p] { return p->GetCount(); };
    } else {
        p->InsertColumn(0, "ID", LVCFMT_CENTER, 50);
        for (int i = 0; i < 3; ++i) p->InsertItem(i, std::to_string(i));
        // Sets focus as well as selection: RemoveCurrent works on the tree's current item, so a
        // merely selected row would not be enough to rely on.
        p->SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        observer.count = [p] { return p->GetItemCount(); };
    }
    if (bRegister)
        p->SetDeleteCallback([pObserver = &observer] { OnDelete(pObserver); });
    return {std::move(pWidget), std::move(pControl)};
}

struct DeleteKeyCase {
    const char* pszName;
    // Both template instances share this signature, so the tests can run over either kind in one
    // loop.
    DeleteKeyList (*make)(Observer&, bool bRegister);
};

const DeleteKeyCase kDeleteKeyCases[] = {
    {"list box", MakeDeleteKeyList<QListWidget, CDeleteKeyListBox>},
    {"list view", MakeDeleteKeyList<QTreeWidget, CDeleteKeyListCtrl>},
};

}  // namespace

TEST_F(ControlTest, DeleteRunsTheCallbackBeforeTheControlsOwnHandling)
{
    for (const DeleteKeyCase& c : kDeleteKeyCases) {
        SCOPED_TRACE(c.pszName);
        Observer observer;
        const DeleteKeyList list = c.make(observer, true);
        QWidget* pWidget = list.pWidget.get();

        QTest::keyClick(pWidget, Qt::Key_Delete);
        // The callback counts 3 rows, then the default handling removes one, which leaves the 2
        // checked next.
        EXPECT_EQ(observer.log, (Log{"callback sees 3", "default 46"}));
        EXPECT_EQ(observer.count(), 2);

        // The modifier's own key press comes first and goes to the control.
        observer.log.clear();
        QTest::keyClick(pWidget, Qt::Key_Delete, Qt::ShiftModifier);
        QTest::keyClick(pWidget, Qt::Key_Delete, Qt::ControlModifier);
        QTest::keyClick(pWidget, Qt::Key_Delete, Qt::AltModifier);
        // Each click with a modifier gives three entries. Two rows are left at the start, so the
        // three Delete presses see 2, 1 and 0 rows, and the last one finds nothing to remove.
        EXPECT_EQ(observer.log,
                  (Log{"default 0", "callback sees 2", "default 46", "default 0", "callback sees 1",
                       "default 46", "default 0", "callback sees 0", "default 46"}));

        // Nothing selected or left: the callback still runs.
        observer.log.clear();
        QTest::keyClick(pWidget, Qt::Key_Delete);
        EXPECT_EQ(observer.log, (Log{"callback sees 0", "default 46"}));

        // Other keys go to the control alone.
        observer.log.clear();
        QTest::keyClick(pWidget, Qt::Key_Down);
        QTest::keyClick(pWidget, Qt::Key_A);
        EXPECT_EQ(observer.log, (Log{"default 0", "default 0"}));
    }
}

TEST_F(ControlTest, HeldDeleteCallsTheCallbackForEveryRepeat)
{
    for (const DeleteKeyCase& c : kDeleteKeyCases) {
        SCOPED_TRACE(c.pszName);
        Observer observer;
        const DeleteKeyList list = c.make(observer, true);
        QWidget* pWidget = list.pWidget.get();
        for (int i = 0; i < 3; ++i) {
            // The last argument is the auto-repeat flag: false for the first press, true for the
            // two after it. The event lives on the stack, so it is sent and not posted, as the
            // queue would take ownership.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QString(), i > 0);
            QApplication::sendEvent(pWidget, &press);
        }
        // Three defaults out of six entries leave three callbacks, one for each press, repeats
        // included.
        EXPECT_EQ(std::count(observer.log.begin(), observer.log.end(), "default 46"), 3);
        EXPECT_EQ(observer.log.front(), "callback sees 3");
        EXPECT_EQ(observer.log.size(), 6u);
    }
}

TEST_F(ControlTest, WithoutACallbackDeleteIsTheControlsAlone)
{
    for (const DeleteKeyCase& c : kDeleteKeyCases) {
        SCOPED_TRACE(c.pszName);
        Observer observer;
        const DeleteKeyList list = c.make(observer, false);
        QWidget* pWidget = list.pWidget.get();
        QTest::keyClick(pWidget, Qt::Key_Delete);
        // The whole log is compared, so a stray callback would show; the row count confirms that
        // the control still handled the key.
        EXPECT_EQ(observer.log, Log{"default 46"});
        EXPECT_EQ(observer.count(), 2);
    }
}

TEST_F(ControlTest, DeleteKeyListsBoundInADialog)
{
    constexpr DWORD kChild = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    static const DialogItem items[] = {
        {1003, CtlClass::ListView, nullptr, 7, 7, 150, 60, kChild | WS_BORDER | LVS_REPORT},
        {1072, CtlClass::ListBox, nullptr, 7, 70, 150, 40, kChild | WS_BORDER | LBS_NOTIFY},
    };
    // Static, because a local class may not use automatic variables of the function around it. The
    // 2 after items is the length of that table and has to change with it.
    static const DialogTemplate t{9301,    0,       0,      170, 120,   WS_POPUP | WS_CAPTION | DS_SETFONT,
                                  0,       "Lists", "宋体", 9,   items, 2,
                                  nullptr, 0};
    class CListsDlg : public CTestDlg {
    public:
        CListsDlg() : CTestDlg(t) {}
        CDeleteKeyListCtrl m_list;
        CDeleteKeyListBox m_statements;
    } dlg;
    int nList = 0, nStatements = 0;
    // DDX_Control makes the dialog's two members stand for the template's controls; the first
    // check in the hook confirms this for the list view.
    dlg.m_fnExchange = [&](CDataExchange* pDX) {
        DDX_Control(pDX, 1003, dlg.m_list);
        DDX_Control(pDX, 1072, dlg.m_statements);
    };
    dlg.m_fnInit = [&](CTestDlg&) {
        dlg.m_list.SetDeleteCallback([&nList] { ++nList; });
        dlg.m_statements.SetDeleteCallback([&nStatements] { ++nStatements; });
    };
    RunWithHook(dlg, [&](CDialog& d) {
        EXPECT_EQ(d.GetDlgItem(1003), &dlg.m_list);
        EXPECT_TRUE(dlg.m_list.m_fnOnDelete);
        SetFocusTo(d, 1003);
        // The key goes to whichever widget has the focus, so the test also shows that the bound
        // control's widget is the one the dialog focuses.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        SetFocusTo(d, 1072);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete, Qt::ShiftModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        // Delete is no dialog key: the dialog stays open.
        EXPECT_FALSE(d.IsEnded());
        d.EndDialog(IDOK);
    });
    EXPECT_EQ(nList, 1);
    // Shift+Delete and plain Delete count alike, which makes 2, and neither reached the other
    // list's counter.
    EXPECT_EQ(nStatements, 2);
}

TEST_F(ControlTest, ListViewInsertsManyRowsInOneStep)
{
    Standalone<QTreeWidget, CListCtrl> s;
    CListCtrl& v = s.control;
    v.InsertColumn(0, "过程ID", LVCFMT_CENTER, 50);
    v.InsertColumn(1, "内容", LVCFMT_LEFT, 250);
    v.InsertItem(0, "a");
    v.InsertItem(1, "b");
    // Takes a position and a count and returns the index of the first new row. The rows 1 to 3 go
    // between "a" and "b", so "b" ends up at 4.
    EXPECT_EQ(v.InsertItems(1, 3), 1);
    ASSERT_EQ(v.GetItemCount(), 5);
    EXPECT_EQ(v.GetItemText(0, 0), "a");
    EXPECT_EQ(v.GetItemText(4, 0), "b");
    // Rows added in bulk must look like rows added singly: empty text, data 0 and the alignment of
    // their column.
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(v.GetItemText(i, 0), "") << i;
        EXPECT_EQ(v.GetItemData(i), 0u) << i;
        EXPECT_EQ(s.pWidget->topLevelItem(i)->textAlignment(0), static_cast<int>(Qt::AlignCenter)) << i;
    }
    EXPECT_EQ(v.InsertItems(99, 2), 5);  // past the end: appended
    EXPECT_EQ(v.GetItemCount(), 7);
    // A negative position is refused with -1, while a count of zero is valid and returns the
    // position. Neither adds a row, so the count stays at 7.
    EXPECT_EQ(v.InsertItems(-1, 2), -1);
    EXPECT_EQ(v.InsertItems(0, 0), 0);
    EXPECT_EQ(v.GetItemCount(), 7);
}
