// The item list as a user meets it: the keys without a selection, the
// current row's marker, the content column's width, the tooltip of a cut
// cell, and a new item selected and in view.

#include <QHelpEvent>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <QTreeWidget>

#include <memory>
#include <string>
#include <vector>

#include "main_window_test_support.h"
#include "model/Expression.h"
#include "model/Record.h"
#include "ui/res/Resource.h"
#include "ui/testing/ModalHooks.h"
#include "ui/testing/UserActions.h"
#include "ui/toolkit/ListView.h"

namespace {

// Checks the item list through the Qt tree widget behind it, which Tree fetches and which is null
// if the list's widget is of another kind. The tests put the tree into a given state of selection,
// current row, width or scroll position, send it real key or tooltip events, and read the outcome
// back through the list, the tree or a grabbed image. Selection and current row are separate
// states in Qt, and several tests depend on setting one without the other.
QTreeWidget* Tree(CMainDlg& main) { return qobject_cast<QTreeWidget*>(main.m_list.GetWidget()); }

// Rows come out in ascending order, so the result can be compared with a literal list.
std::vector<int> SelectedRows(CMainDlg& main)
{
    std::vector<int> rows;
    for (int i = 0; i < main.m_list.GetItemCount(); ++i)
        if (main.m_list.GetItemState(i, LVIS_SELECTED))
            rows.push_back(i);
    return rows;
}

// Built in the model, so the editor's checks on a call's target do not apply here.
std::unique_ptr<Record> CallRecord(int nId)
{
    CExpression call(1);
    call.AddToken(TK_CALL, 5);
    return BuildProcedureRecord(nId, EXEC_COND_ONCE, {&call});
}

}  // namespace

using ItemListViewTest = MainWindowTest;

TEST_F(ItemListViewTest, WithoutASelectionTheArrowKeysStartAtTheFirstRow)
{
    struct Case {
        const char* pszName;
        Qt::Key key;
        int nCurrent;  // a current row left without a selection, or -1
        std::vector<int> selected;
    };
    // Without a selection the current row must not count: Down with row 3 current gives row 0, not
    // row 4. End has to stay the last case, because the check after the loop starts from the row 6
    // it selects.
    const Case cases[] = {
        {"Down, nothing current", Qt::Key_Down, -1, {0}},
        {"Down, row 3 current", Qt::Key_Down, 3, {0}},
        {"Up, row 3 current", Qt::Key_Up, 3, {0}},
        {"Home", Qt::Key_Home, 4, {0}},
        {"End", Qt::Key_End, 1, {6}},
    };
    Run({Example("demo.prg")}, [&](CMainDlg& main) {
        QTreeWidget* pTree = Tree(main);
        ASSERT_NE(pTree, nullptr);
        ASSERT_EQ(main.m_list.GetItemCount(), 7);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.pszName);
            pTree->clearSelection();
            // NoUpdate moves the current row without selecting it; a plain setCurrentItem would
            // select the row and spoil the starting state.
            pTree->setCurrentItem(c.nCurrent >= 0 ? pTree->topLevelItem(c.nCurrent) : nullptr, 0,
                                  QItemSelectionModel::NoUpdate);
            pTree->setFocus();
            QTest::keyClick(pTree, c.key);
            EXPECT_EQ(SelectedRows(main), c.selected);
        }
        // With a selection the keys move from it as usual.
        QTest::keyClick(pTree, Qt::Key_Up);
        EXPECT_EQ(SelectedRows(main), std::vector<int>{5});

        // After a deletion nothing is selected: Down takes the first row.
        CScriptedMessageBoxes boxes;
        SelectRows(main, {6});
        PressDeleteInList(main);
        ASSERT_EQ(main.m_list.GetItemCount(), 6);
        EXPECT_TRUE(SelectedRows(main).empty());
        QTest::keyClick(pTree, Qt::Key_Down);
        EXPECT_EQ(SelectedRows(main), std::vector<int>{0});
        main.m_bModified = false;
    });
}

TEST_F(ItemListViewTest, NoCurrentRowMarkerWithoutASelection)
{
    Run({Example("demo.prg")}, [&](CMainDlg& main) {
        QTreeWidget* pTree = Tree(main);
        ASSERT_NE(pTree, nullptr);
        // Focus is set before both images are grabbed, so that it cannot account for a difference
        // between them.
        pTree->setFocus();
        pTree->clearSelection();
        pTree->setCurrentItem(nullptr, 0, QItemSelectionModel::NoUpdate);
        const QImage none = pTree->viewport()->grab().toImage();
        pTree->setCurrentItem(pTree->topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
        // Makes sure that row 0 is current but not selected, since a selection highlight would
        // change the image for another reason.
        ASSERT_TRUE(pTree->selectedItems().isEmpty());
        EXPECT_EQ(pTree->viewport()->grab().toImage(), none);
    });
}

TEST_F(ItemListViewTest, ContentColumnTakesTheRestOfTheWidth)
{
    Run({Example("demo.prg")}, [&](CMainDlg& main) {
        QTreeWidget* pTree = Tree(main);
        ASSERT_NE(pTree, nullptr);
        // Both widths are computed before the first resize, so the second is the starting width
        // plus 200. The first pass checks the layout as the window opened.
        for (const int nWidth : {pTree->width(), pTree->width() + 200}) {
            pTree->resize(nWidth, pTree->height());
            int nSum = 0;
            for (int c = 0; c < 4; ++c) nSum += main.m_list.GetColumnWidth(c);
            // The columns have to fill the viewport, which is narrower than the tree by its frame
            // and any vertical scroll bar.
            EXPECT_EQ(nSum, pTree->viewport()->width()) << nWidth;
        }
    });
}

TEST_F(ItemListViewTest, ACutCellShowsItsWholeTextAsTooltip)
{
    Run({Example("demo.prg")}, [&](CMainDlg& main) {
        // IsCellTextCut belongs to the list's own widget class, so the plain tree pointer is not
        // enough here.
        auto* pTree = dynamic_cast<CListViewWidget*>(Tree(main));
        ASSERT_NE(pTree, nullptr);
        struct Case {
            int nRow;
            int nColumn;
            bool bCut;
        };
        std::string strLong;
        for (int i = 0; i < 40; ++i) strLong += "REG[S16,0x0041 速度]＝1;";
        // Changes only the cell, not the record in the store. Forty repeats make 1080 bytes, far
        // too wide for the column.
        main.m_list.SetItemText(2, 3, strLong);
        // The cut cell last: a tip once shown takes a while to go.
        const Case cases[] = {{0, 3, false}, {0, 1, false}, {2, 3, true}};
        for (const Case& c : cases) {
            // The trace joins row and column into one number: 23 is row 2, column 3.
            SCOPED_TRACE(c.nRow * 10 + c.nColumn);
            QToolTip::hideText();
            const QModelIndex index = pTree->model()->index(c.nRow, c.nColumn);
            EXPECT_EQ(pTree->IsCellTextCut(index), c.bCut);
            const QPoint at = pTree->visualRect(index).center();
            QHelpEvent help(QEvent::ToolTip, at, pTree->viewport()->mapToGlobal(at));
            // An item view receives its tooltip events through the viewport, in viewport
            // coordinates. sendEvent returns after the event is handled, so the tip can be checked
            // at once.
            QApplication::sendEvent(pTree->viewport(), &help);
            if (c.bCut) {
                EXPECT_TRUE(QToolTip::isVisible());
                // Looks for the escaped cell text inside the tip, so markup around it is allowed.
                EXPECT_NE(QToolTip::text().indexOf(index.data().toString().toHtmlEscaped()), -1);
            } else {
                EXPECT_FALSE(QToolTip::isVisible());
            }
        }
        QToolTip::hideText();
    });
}

TEST_F(ItemListViewTest, ANewItemIsSelectedAndInView)
{
    Run({}, [&](CMainDlg& main) {
        // Ids 1 to 60 leave 0 free, and the new item takes it although it is added at the end, in
        // row 60.
        for (int id = 1; id <= 60; ++id) main.m_store.Append(CallRecord(id));
        main.RefreshList();
        QTreeWidget* pTree = Tree(main);
        ASSERT_NE(pTree, nullptr);
        SelectRows(main, {2});
        // Starts from the top with row 2 selected, so the new last row is in view only if adding
        // it scrolls the list.
        pTree->scrollToTop();

        QueueModalHook([&](CDialog& dlg) {
            // Address and value stay as the dialog offers them, since only the new row matters
            // here.
            SelectComboEntry(dlg, IDC_REG_TYPE, 0);
            ClickButton(dlg, IDC_INSERT_REG);
            ClickButton(dlg, IDC_INSERT_VALUE);
            ClickButton(dlg, IDC_COMMIT);
            ClickButton(dlg, IDOK);
        });
        ASSERT_TRUE(ClickButton(main, IDC_ADD_PROCEDURE));
        ASSERT_EQ(main.m_list.GetItemCount(), 61);
        EXPECT_EQ(SelectedRows(main), std::vector<int>{60});
        EXPECT_EQ(pTree->currentItem(), pTree->topLevelItem(60));
        // The whole row has to lie within the viewport; a partly visible one would not pass.
        EXPECT_TRUE(pTree->viewport()->rect().contains(pTree->visualItemRect(pTree->topLevelItem(60))));
        EXPECT_EQ(main.m_list.GetItemText(60, 0), "0");
        main.m_bModified = false;
    });
}
