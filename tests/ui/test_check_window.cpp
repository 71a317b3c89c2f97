// The check window and the where-used windows, opened from the main window.

#include <QAction>

#include <memory>

#include "../translate/translate_test_support.h"
#include "main_window_test_support.h"
#include "ui/CheckDlg.h"
#include "ui/res/Resource.h"

namespace {

using tavrin_test::T;

// Row texts of a list view, cells joined by " | ".
std::vector<std::string> Rows(const CListCtrl& list, int nColumns)
{
    std::vector<std::string> rows;
    for (int r = 0; r < list.GetItemCount(); ++r) {
        std::string row;
        // The separator goes before each cell but the first, so an empty cell stays visible as two
        // separators in a row: "条件 130 |  | 寄存器 …".
        for (int c = 0; c < nColumns; ++c) row += (c ? " | " : "") + list.GetItemText(r, c);
        rows.push_back(row);
    }
    return rows;
}

std::string ControlText(CDialog& dlg, int nId)
{
    CWnd* pControl = dlg.GetDlgItem(nId);
    // A missing control gives a readable text that fails the comparison, where following the null
    // pointer would end the whole test run.
    return pControl ? pControl->GetWindowText() : std::string("(missing)");
}

TEST_F(MainWindowTest, CheckCommandListsTheFindingsOfTheProgram)
{
    Run({Example("demo.prg"), Example("registers.ini")}, [&](CMainDlg& main) {
        int nOpened = 0;
        QueueModalHook([&](CDialog& d) {
            ++nOpened;
            ASSERT_EQ(d.GetTemplateId(), IDD_CHECK);
            auto& dlg = static_cast<CCheckDlg&>(d);
            // The two rows agree with the summary's two hints. The first comes from a 32-bit
            // access at 0x0100, which takes the words 0x0100 and 0x0101, the second of them
            // outside the named register's range. The finding on condition 130 belongs to no
            // statement, so its fourth cell is empty.
            EXPECT_EQ(Rows(dlg.m_list, 5),
                      (std::vector<std::string>{
                          "提示 | TV015 | 过程 1 | 1 | 32 位寄存器 0x0100（S32）的第二个字 0x0101 不在寄存器 "
                          "TARGET_POSITION 的范围内",
                          "提示 | TV016 | 条件 130 |  | 寄存器 0x0020 不在寄存器表中"}));
            EXPECT_TRUE(dlg.m_list.HasItemIcon(0, 0));
            EXPECT_EQ(ControlText(dlg, IDC_CHECK_SUMMARY),
                      "0 个错误，0 个警告，2 个提示。双击一行打开该项目的编辑器。");
            d.EndDialog(IDCANCEL);
        });
        // The menu command with its key.
        QAction* pAction = main.FindMenuAction(ID_PROGRAM_CHECK);
        ASSERT_NE(pAction, nullptr);
        EXPECT_EQ(pAction->shortcut().toString().toStdString(), "F7");
        // The check window is modal, so trigger returns after the hook has ended it and nOpened
        // can be compared straight away.
        pAction->trigger();
        EXPECT_EQ(nOpened, 1);
    });
}

TEST_F(MainWindowTest, DoubleClickOnAFindingEditsTheItemAndChecksAgain)
{
    Run({}, [&](CMainDlg& main) {
        // Procedure 0 calls procedure 9, which does not exist yet; that is the one error the first
        // check finds.
        tavrin_test::AddProcedure(main.m_store, 0, EXEC_ALWAYS, {{T(TK_CALL, 9)}});
        main.RefreshList();
        std::vector<std::string> before, after;
        int nEditors = 0;
        QueueModalHook([&](CDialog& d) {
            auto& dlg = static_cast<CCheckDlg&>(d);
            before = Rows(dlg.m_list, 3);
            // Queued from inside the check window's hook, which has already been taken, so this
            // one goes to the next dialog to open: the editor that the double click brings up.
            QueueModalHook([&](CDialog& editor) {
                ++nEditors;
                EXPECT_EQ(editor.GetTemplateId(), IDD_PROCEDURE);
                // While the editor is open the program gains the missing target.
                tavrin_test::AddProcedure(main.m_store, 9, EXEC_COND_ONCE,
                                          {{T(TK_REG_U16, 0x10), T(TK_EQ), T(TK_REG_U16, 0x10)}});
                // Ended with IDCANCEL, yet the list read after the double click is empty. The
                // check therefore has to run again whenever the editor closes, whatever its
                // result.
                editor.EndDialog(IDCANCEL);
            });
            EXPECT_TRUE(DoubleClickEntry(dlg, IDC_FINDINGS, 0));
            after = Rows(dlg.m_list, 3);
            ClickButton(dlg, IDC_RECHECK);
            EXPECT_EQ(Rows(dlg.m_list, 3), after);
            d.EndDialog(IDCANCEL);
        });
        main.OnCheck();
        EXPECT_EQ(nEditors, 1);
        EXPECT_EQ(before, (std::vector<std::string>{"错误 | TV001 | 过程 0"}));
        // The streamed message is evaluated only when the expectation fails, that is when after
        // has an element, so front() is not reached on an empty vector.
        EXPECT_TRUE(after.empty()) << after.front();
    });
}

TEST_F(MainWindowTest, ContextMenuFindsReferencesOfTheItemAndItsRegisters)
{
    Run({Example("demo.prg"), Example("registers.ini")}, [&](CMainDlg& main) {
        CScriptedPopupMenus popups;
        std::vector<std::string> rows;
        std::string caption;
        // Copies caption and rows out before ending the window, because the dialog and its list
        // are gone when the right click returns. The same hook serves the three windows opened
        // below and has to be queued anew for each.
        const auto capture = [&](CDialog& d) {
            ASSERT_EQ(d.GetTemplateId(), IDD_XREF);
            auto& dlg = static_cast<CXrefDlg&>(d);
            caption = dlg.GetWindowText();
            rows = Rows(dlg.m_list, 4);
            d.EndDialog(IDCANCEL);
        };

        // Procedure 2 (row 2): its own references, then its register 0x0041.
        SelectListEntry(main, IDC_LIST, 2);
        popups.QueueChoice(ID_ITEM_XREF);
        QueueModalHook(capture);
        EXPECT_TRUE(RightClickEntry(main, IDC_LIST, 2));
        EXPECT_EQ(popups.LastTexts(),
                  (std::vector<std::string>{"剪切(&T)\tCtrl+X", "复制(&C)\tCtrl+C", "粘贴(&P)\tCtrl+V",
                                            "删除(&D)\tDel", "-", "查找引用(&R)", "-",
                                            "寄存器 0x0041 SPD+1（速度） 的引用"}));
        EXPECT_EQ(caption, "引用 - 过程 2");
        EXPECT_EQ(rows, (std::vector<std::string>{"真目标 | 条件 128 |  | REG[S32,0x0100 目标位置]≥20000l"}));

        popups.QueueChoice(ID_ITEM_XREF_REGISTER_FIRST);
        QueueModalHook(capture);
        EXPECT_TRUE(RightClickEntry(main, IDC_LIST, 2));
        EXPECT_EQ(caption, "引用 - 寄存器 0x0041 SPD+1（速度）");
        ASSERT_EQ(rows.size(), 2u);
        // Cut before the expression text, so only the kind of access, the place and the type are
        // compared. Were " | REG" absent, find would give npos and the whole row would be
        // compared.
        EXPECT_EQ(rows[0].substr(0, rows[0].find(" | REG")), "写 | 过程 2, 语句 1 | S16");

        // An item nothing names, and a dismissed menu.
        SelectListEntry(main, IDC_LIST, 0);
        popups.QueueChoice(ID_ITEM_XREF);
        QueueModalHook(capture);
        EXPECT_TRUE(RightClickEntry(main, IDC_LIST, 0));
        EXPECT_EQ(rows, (std::vector<std::string>{"（没有引用） |  |  | "}));
        // No choice is queued for this second click, so the menu is dismissed. The count growing
        // by one shows that a menu did appear.
        const size_t nMenus = popups.GetCount();
        EXPECT_TRUE(RightClickEntry(main, IDC_LIST, 0));
        EXPECT_EQ(popups.GetCount(), nMenus + 1);
    });
}

TEST_F(MainWindowTest, DoubleClickInTheReferencesOpensTheNamingItem)
{
    Run({Example("demo.prg"), Example("registers.ini")}, [&](CMainDlg& main) {
        int nEditors = 0;
        QueueModalHook([&](CDialog& d) {
            QueueModalHook([&](CDialog& editor) {
                ++nEditors;
                EXPECT_EQ(editor.GetTemplateId(), IDD_CONDITION);
                editor.EndDialog(IDCANCEL);
            });
            EXPECT_TRUE(DoubleClickEntry(d, IDC_XREF_LIST, 1));  // condition 129
            // The cancelled editor changed nothing, so the list must still hold its three
            // references after the double click.
            EXPECT_EQ(static_cast<CXrefDlg&>(d).m_list.GetItemCount(), 3);
            d.EndDialog(IDCANCEL);
        });
        main.ShowItemReferences(1);
        EXPECT_EQ(nEditors, 1);
    });
}

}  // namespace

namespace {

// More findings than the list shows: the summary still counts them all.
TEST_F(MainWindowTest, CheckWindowListsTheFirstThousandFindings)
{
    Run({}, [&](CMainDlg& main) {
        for (int id = 0; id < 120; ++id) {
            // Ten statements with one call each, to procedure 200, while the ids stop at 119. 120
            // procedures times 10 missing targets make 1200 errors; the list stops at 1000 and
            // m_findings keeps them all.
            std::vector<std::vector<Token>> calls(10, std::vector<Token>{T(TK_CALL, 200)});
            tavrin_test::AddProcedure(main.m_store, id, EXEC_ALWAYS, calls);
        }
        QueueModalHook([&](CDialog& d) {
            auto& dlg = static_cast<CCheckDlg&>(d);
            EXPECT_EQ(dlg.m_findings.size(), 1200u);
            EXPECT_EQ(dlg.m_list.GetItemCount(), 1000);
            EXPECT_EQ(ControlText(dlg, IDC_CHECK_SUMMARY),
                      "1200 个错误，0 个警告，0 个提示。只列出前 1000 条。双击一行打开该项目的编辑器。");
            d.EndDialog(IDCANCEL);
        });
        main.OnCheck();
    });
}

}  // namespace

namespace {

// A larger window gives the list the room; the buttons stay at the corner.
TEST_F(MainWindowTest, CheckWindowFollowsItsSize)
{
    Run({Example("demo.prg")}, [&](CMainDlg& main) {
        QueueModalHook([&](CDialog& d) {
            CRect before;
            d.GetClientRect(&before);
            d.MoveWindow(0, 0, before.Width() + 200, before.Height() + 100, TRUE);
            CRect client, list, close;
            d.GetClientRect(&client);
            d.GetDlgItem(IDC_FINDINGS)->GetWindowRect(&list);
            // GetWindowRect answers in screen coordinates, so the list and the button are brought
            // into client coordinates before they are compared with the client area.
            d.ScreenToClient(&list);
            d.GetDlgItem(IDCANCEL)->GetWindowRect(&close);
            d.ScreenToClient(&close);
            EXPECT_GT(client.Width(), before.Width());
            EXPECT_GT(list.Width(), before.Width() - 40);
            // The window grew by about 200 across and 100 down. A control left in its old place
            // would show a gap of that order, far over the 20 allowed here and below.
            EXPECT_LT(client.right - list.right, 20);
            EXPECT_LT(client.right - close.right, 20);
            EXPECT_LT(client.bottom - close.bottom, 20);
            EXPECT_GT(close.top, list.bottom);
            d.EndDialog(IDCANCEL);
        });
        main.OnCheck();
    });
}

}  // namespace
