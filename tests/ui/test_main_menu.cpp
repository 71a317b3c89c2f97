/*
 * Drives the main window's menu bar and popup menus and checks what the commands do. Each test
 * hands a lambda to the fixture's Run, which calls it with a live main dialog. Modal dialogs, file
 * dialogs, message boxes and popup choices are answered from hooks and queues, so an answer has to
 * be queued before the command that needs it is triggered. Results are then read back from the
 * dialog's public state and from the counts the scripted objects keep.
 */
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include "main_window_test_support.h"
#include "ui/res/Resource.h"

namespace {

// The titles of the bar's menus and, per menu, its commands' texts ("-" for a separator).
std::vector<std::vector<std::string>> MenuTexts(QMenuBar* pBar)
{
    std::vector<std::vector<std::string>> menus;
    // Each entry of the bar must carry a submenu, because QAction::menu() returns null for a plain
    // action.
    for (QAction* pTop : pBar->actions()) {
        std::vector<std::string> entries{pTop->text().toStdString()};
        for (QAction* pAction : pTop->menu()->actions()) {
            std::string text = pAction->isSeparator() ? "-" : pAction->text().toStdString();
            // shortcut() gives just the primary key sequence, so Redo is listed with Ctrl+Y
            // although it has two shortcuts.
            if (!pAction->shortcut().isEmpty())
                text += "\t" + pAction->shortcut().toString().toStdString();
            entries.push_back(text);
        }
        menus.push_back(entries);
    }
    return menus;
}

TEST_F(MainWindowTest, MenuBarListsEveryCommandAboveAnUnchangedClientArea)
{
    Run({}, [&](CMainDlg& main) {
        QMenuBar* pBar = main.GetMenuBarWidget();
        ASSERT_NE(pBar, nullptr);
        // One menu a row.
        // clang-format off
        EXPECT_EQ(MenuTexts(pBar), (std::vector<std::vector<std::string>>{
            {"文件(&F)", "打开(&O)...\tCtrl+O", "最近打开的文件(&R)", "-", "保存(&S)\tCtrl+S", "另存为(&A)...\tCtrl+Shift+S", "-", "导出PDF(&E)...", "打印(&P)...\tCtrl+P", "-", "退出(&X)"},
            {"编辑(&E)", "撤销(&U)\tCtrl+Z", "重做(&R)\tCtrl+Y", "-", "剪切(&T)\tCtrl+X", "复制(&C)\tCtrl+C", "粘贴(&P)\tCtrl+V", "删除(&D)"},
            {"程序(&P)", "添加过程(&R)", "添加条件(&C)", "-", "翻译为C语言(&T)", "模拟运行(&M)...\tF5", "运行测试场景(&S)...", "检查程序(&K)...\tF7", "程序流程图(&G)..."},
            {"在线(&L)", "连接驱动器(&C)...", "断开(&D)", "-", "备份参数(&B)...", "与快照比较(&M)...", "从快照恢复(&R)...",
             "写入记录(&W)..."},
            {"帮助(&H)", "关于 Tavrin(&A)..."},
        }));
        // clang-format on

        // The controls keep their client positions: the list starts right under the bar.
        const int nTop = pBar->height();
        // A bar that was not laid out yet would have height 0 and make the position checks below
        // meaningless.
        EXPECT_GT(nTop, 0);
        QWidget* pList = main.m_list.GetWidget();
        EXPECT_GE(pList->y(), nTop);
        CRect client;
        main.GetClientRect(&client);
        EXPECT_EQ(client.Height(), main.GetWidget()->height() - nTop);
        // The list's rectangle comes in screen coordinates and the template's in dialog units, so
        // both are converted to client pixels before comparing. Just the left and top edges are
        // compared.
        CRect listRect;
        main.m_list.GetWindowRect(&listRect);
        main.ScreenToClient(&listRect);
        CRect templateRect(7, 7, 313, 150);
        main.MapDialogRect(&templateRect);
        EXPECT_EQ(listRect.left, templateRect.left);
        EXPECT_EQ(listRect.top, templateRect.top);

        // Redo answers to both of its shortcuts.
        EXPECT_EQ(main.FindMenuAction(ID_EDIT_REDO)->shortcuts().size(), 2);

        main.EnableMenuCommand(ID_FILE_SAVE, FALSE);
        EXPECT_FALSE(main.IsMenuCommandEnabled(ID_FILE_SAVE));
        main.EnableMenuCommand(ID_FILE_SAVE, TRUE);
        EXPECT_TRUE(main.IsMenuCommandEnabled(ID_FILE_SAVE));
    });
}

TEST_F(MainWindowTest, MenuCommandsRunTheButtonsHandlers)
{
    Run({}, [&](CMainDlg& main) {
        const struct {
            UINT nCommand;
            int nTemplate;
        } cases[] = {
            {ID_PROGRAM_ADD_PROCEDURE, IDD_PROCEDURE},
            {ID_PROGRAM_ADD_CONDITION, IDD_CONDITION},
            {ID_PROGRAM_TRANSLATE, IDD_PREVIEW},
            {ID_PROGRAM_GRAPH, IDD_GRAPH},
            {ID_APP_ABOUT, IDD_ABOUTBOX},
        };
        for (const auto& c : cases) {
            int nOpened = 0;
            // The hook ends the dialog itself, which lets trigger() return. It captures locals of
            // this iteration by reference and has to run before the iteration ends.
            QueueModalHook([&](CDialog& d) {
                ++nOpened;
                EXPECT_EQ(d.GetTemplateId(), c.nTemplate);
                d.EndDialog(IDCANCEL);
            });
            QAction* pAction = main.FindMenuAction(c.nCommand);
            ASSERT_NE(pAction, nullptr) << c.nCommand;
            pAction->trigger();
            // If the command opened nothing, the expectation inside the hook would not run at all;
            // this count catches that.
            EXPECT_EQ(nOpened, 1) << c.nCommand;
        }

        // Open through the menu uses the same file dialog as the button.
        CScriptedFileDialogs files;
        files.QueuePath(Example("demo.prg"));
        main.FindMenuAction(ID_FILE_OPEN)->trigger();
        EXPECT_EQ(main.m_list.GetItemCount(), 7);

        // Exit asks about unsaved changes like the close box.
        main.m_bModified = true;
        CScriptedMessageBoxes boxes;
        // No leaves the window open, so the same command can be triggered again below with Yes.
        boxes.QueueAnswer(IDNO);
        main.FindMenuAction(ID_APP_EXIT)->trigger();
        EXPECT_FALSE(main.IsEnded());
        boxes.QueueAnswer(IDYES);
        main.FindMenuAction(ID_APP_EXIT)->trigger();
        EXPECT_TRUE(main.IsEnded());
    });
}

TEST_F(MainWindowTest, PopupMenusSendTheChosenCommandOrReturnIt)
{
    Run({}, [&](CMainDlg& main) {
        CMenu menu;
        menu.AppendMenu(MF_STRING, ID_APP_ABOUT, "关于 Tavrin(&A)...");
        menu.AppendMenu(MF_SEPARATOR);
        menu.AppendMenu(MF_STRING | MF_GRAYED, ID_FILE_SAVE, "保存(&S)...");

        CScriptedPopupMenus popups;
        popups.QueueChoice(ID_APP_ABOUT);
        int nAbout = 0;
        QueueModalHook([&](CDialog& about) {
            ++nAbout;
            about.EndDialog(IDOK);
        });
        // Without TPM_RETURNCMD the chosen command is sent to the main window and the result just
        // tells whether something was chosen. The About dialog has already come and gone when the
        // call returns.
        EXPECT_TRUE(menu.TrackPopupMenu(0, 10, 10, &main));
        EXPECT_EQ(nAbout, 1);
        EXPECT_EQ(popups.LastTexts(),
                  (std::vector<std::string>{"关于 Tavrin(&A)...", "-", "保存(&S)... (灰)"}));

        popups.QueueChoice(ID_FILE_SAVE);
        EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 10, 10, &main), ID_FILE_SAVE);
        // Dismissed: nothing chosen, nothing sent.
        EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 10, 10, &main), 0u);
        EXPECT_FALSE(menu.TrackPopupMenu(0, 10, 10, &main));
        // One command sent, one returned, and two dismissals with an empty queue.
        EXPECT_EQ(popups.GetCount(), 4u);
    });
}

}  // namespace
