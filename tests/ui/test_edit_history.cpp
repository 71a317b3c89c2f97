// Undo and redo over every kind of step, the current file and its quick
// save, and the recent files, through the main window's menus.

#include <QAction>

#include <cstdlib>

#include "main_window_test_support.h"
#include "model/Expression.h"
#include "ui/res/Resource.h"
#include "ui/toolkit/Clipboard.h"

namespace {

// Adds two helpers to the main window fixture. Commands go through the menu's actions, so a test
// also notices when a command is missing or disabled at that point.
class EditHistoryTest : public MainWindowTest {
protected:
    // The enabled check matters because Qt ignores trigger() on a disabled action, and the test
    // would carry on as if the command had run. A failed ASSERT leaves only this helper; the
    // calling test continues.
    static void Trigger(CMainDlg& main, UINT nCommand)
    {
        QAction* pAction = main.FindMenuAction(nCommand);
        ASSERT_NE(pAction, nullptr) << nCommand;
        ASSERT_TRUE(pAction->isEnabled()) << nCommand;
        pAction->trigger();
    }
    // Column 0 holds the ID. Taking the rows from top to bottom makes a comparison cover the order
    // of the list too.
    static std::vector<std::string> Ids(CMainDlg& main)
    {
        std::vector<std::string> ids;
        for (int i = 0; i < main.m_list.GetItemCount(); ++i) ids.push_back(main.m_list.GetItemText(i, 0));
        return ids;
    }
};

TEST_F(EditHistoryTest, EveryStepUndoesAndRedoesWithItsName)
{
    Run({Example("demo.prg")}, [&](CMainDlg& main) {
        CScriptedMessageBoxes boxes;
        EXPECT_EQ(main.GetWindowText(), "demo.prg - Tavrin");
        // The bytes right after opening are the reference for the undo steps further down.
        const std::vector<uint8_t> opened = StoreBytes(main);

        // A procedure with conditions: the cascade is one step.
        SelectRows(main, {2});
        // The answer has to be queued before the key press, because the confirmation appears while
        // the delete is being handled.
        boxes.QueueAnswer(IDYES);
        PressDeleteInList(main);
        // Condition 128 goes together with procedure 2, which it refers to, while the undo text
        // names only the procedure. That leaves five of the seven rows.
        EXPECT_EQ(Ids(main), (std::vector<std::string>{"0", "1", "3", "129", "130"}));
        EXPECT_EQ(main.GetWindowText(), "demo.prg* - Tavrin");
        EXPECT_EQ(main.GetMenuCommandText(ID_EDIT_UNDO), "撤销删除过程 2(&U)");
        // Kept for the redo below, which has to reproduce exactly these bytes.
        const std::vector<uint8_t> afterDelete = StoreBytes(main);

        // A condition edited in place.
        QueueModalHook([&](CDialog& dlg) {
            // 全局 becomes 函数: a change the editor accepts.
            auto* pSource = static_cast<CComboBox*>(dlg.GetDlgItem(IDC_SOURCE));
            // The entry is found by its text, since its position depends on how many procedures
            // stand before it in the combo.
            ASSERT_TRUE(SelectComboEntry(dlg, IDC_SOURCE, pSource->FindStringExact(-1, "函数")));
            ASSERT_TRUE(ClickButton(dlg, IDOK));
        });
        // After the delete, row 3 is condition 129. The hook above had to be queued first, because
        // the double click opens the editor and the hook works inside it.
        SelectRows(main, {3});
        ASSERT_TRUE(DoubleClickEntry(main, IDC_LIST, 3));
        EXPECT_EQ(main.GetMenuCommandText(ID_EDIT_UNDO), "撤销修改条件 129(&U)");

        // A register file: the list's comments change, the program does not.
        ASSERT_TRUE(main.OpenFile(Example("registers.ini")));
        EXPECT_EQ(main.GetMenuCommandText(ID_EDIT_UNDO), "撤销载入寄存器描述 registers.ini(&U)");
        EXPECT_EQ(main.m_list.GetItemText(0, 3), "REG[U16,0x0010 运行模式]＝1;");

        // Steps come back in reverse order, so the register descriptions go first: the comment
        // text leaves the row and the table is empty again.
        Trigger(main, ID_EDIT_UNDO);
        EXPECT_EQ(main.m_list.GetItemText(0, 3), "REG[U16,0x0010]＝1;");
        EXPECT_EQ(main.m_regTable.GetCount(), 0u);
        Trigger(main, ID_EDIT_UNDO);  // the condition
        Trigger(main, ID_EDIT_UNDO);  // the delete
        EXPECT_EQ(StoreBytes(main), opened);
        // Undoing back to the opened state also clears the modified flag and the star in the
        // title. The flag follows the position in the history, not whether something was ever
        // changed.
        EXPECT_FALSE(main.m_bModified);
        EXPECT_EQ(main.GetWindowText(), "demo.prg - Tavrin");
        EXPECT_EQ(main.GetMenuCommandText(ID_EDIT_REDO), "重做删除过程 2(&R)");
        EXPECT_EQ(main.m_list.GetItemCount(), 7);

        // The first redo repeats the step undone last, the delete, and makes the program differ
        // from its file again.
        Trigger(main, ID_EDIT_REDO);
        EXPECT_EQ(StoreBytes(main), afterDelete);
        EXPECT_TRUE(main.m_bModified);
        Trigger(main, ID_EDIT_REDO);
        Trigger(main, ID_EDIT_REDO);
        // After the third redo the register table is back with its 3 entries and nothing is left
        // to redo, so the command is disabled and its text loses the step name.
        EXPECT_EQ(main.m_regTable.GetCount(), 3u);
        EXPECT_FALSE(main.IsMenuCommandEnabled(ID_EDIT_REDO));
        EXPECT_EQ(main.GetMenuCommandText(ID_EDIT_REDO), "重做(&R)");

        // The open itself is a step too: undo brings the empty program back.
        Trigger(main, ID_EDIT_UNDO);
        // With the line before and the one after, this takes back the three edits, which leaves
        // the open as the next step to undo.
        Trigger(main, ID_EDIT_UNDO);
        Trigger(main, ID_EDIT_UNDO);
        EXPECT_EQ(main.GetMenuCommandText(ID_EDIT_UNDO), "撤销打开 demo.prg(&U)");
        Trigger(main, ID_EDIT_UNDO);
        EXPECT_EQ(main.m_list.GetItemCount(), 0);
        // The history ends at the empty program the window started with.
        EXPECT_FALSE(main.IsMenuCommandEnabled(ID_EDIT_UNDO));
    });
}

TEST_F(EditHistoryTest, UndoOfAnAddedProcedureAndQuickSaveToTheCurrentFile)
{
    // Works on a copy, because the test saves over the file it opened.
    const std::string strPath = Put("work.prg", Bytes(Example("demo.prg")));
    Run({strPath}, [&](CMainDlg& main) {
        CScriptedMessageBoxes boxes;
        CScriptedFileDialogs files;
        QueueModalHook([&](CDialog& dlg) {
            // REG[U16,0x0010]＝1
            ASSERT_TRUE(SelectComboEntry(dlg, IDC_REG_TYPE, 1));
            // The box is emptied first so that the typed digits stand alone instead of joining the
            // text already there.
            dlg.GetDlgItem(IDC_REG_ADDR)->SetWindowText("");
            ASSERT_TRUE(TypeText(dlg, IDC_REG_ADDR, "10"));
            ASSERT_TRUE(ClickButton(dlg, IDC_INSERT_REG));
            ASSERT_TRUE(SelectComboEntry(dlg, IDC_VALUE_TYPE, 1));
            dlg.GetDlgItem(IDC_VALUE)->SetWindowText("");
            ASSERT_TRUE(TypeText(dlg, IDC_VALUE, "1"));
            ASSERT_TRUE(ClickButton(dlg, IDC_INSERT_VALUE));
            // The finished statement is committed before OK confirms the procedure.
            ASSERT_TRUE(ClickButton(dlg, IDC_COMMIT));
            ASSERT_TRUE(ClickButton(dlg, IDOK));
        });
        ASSERT_TRUE(ClickButton(main, IDC_ADD_PROCEDURE));
        ASSERT_EQ(main.m_list.GetItemCount(), 8);
        // The example uses procedure IDs 0 to 3, so the new procedure gets 4.
        EXPECT_EQ(main.GetMenuCommandText(ID_EDIT_UNDO), "撤销添加过程 4(&U)");

        // Ctrl+S writes the current file without a dialog.
        Trigger(main, ID_FILE_SAVE);
        EXPECT_EQ(files.GetCount(), 0u);
        // The file must hold exactly the bytes of the program in memory, including the added
        // procedure.
        EXPECT_EQ(Bytes(strPath), StoreBytes(main));
        EXPECT_FALSE(main.m_bModified);
        EXPECT_EQ(main.GetWindowText(), "work.prg - Tavrin");

        // Undo past the saved state and back.
        Trigger(main, ID_EDIT_UNDO);
        // Saving moves the clean state to the current step. One step back therefore counts as
        // modified, although nothing new was typed, and redo returns to the saved state.
        EXPECT_TRUE(main.m_bModified);
        EXPECT_EQ(main.m_list.GetItemCount(), 7);
        Trigger(main, ID_EDIT_REDO);
        EXPECT_FALSE(main.m_bModified);

        // 另存为 and the button ask for a name; the new name becomes current.
        const std::string strOther = TempPath("other.prg");
        // The path is queued before the command, as the file dialog asks for it while the command
        // runs.
        files.QueuePath(strOther);
        Trigger(main, ID_FILE_SAVE_AS);
        // The count covers the whole test, so this one dialog belongs to 另存为 and the quick save
        // before it opened none.
        EXPECT_EQ(files.GetCount(), 1u);
        EXPECT_EQ(main.m_strCurrentFile, strOther);
        EXPECT_EQ(main.GetWindowText(), "other.prg - Tavrin");
        EXPECT_EQ(boxes.GetCount(), 0u);
    });
}

// Undo of an open brings back the previous program with its own file name
// and saved state, so Ctrl+S never writes it over the opened file.
TEST_F(EditHistoryTest, UndoOfAnOpenKeepsTheFileWithItsProgram)
{
    const std::string strDemo = Put("demo.prg", Bytes(Example("demo.prg")));
    // Compared after the saves below to show that the opened file keeps its content.
    const std::vector<uint8_t> demoBytes = Bytes(strDemo);
    // Starts without a file, so the first program has no name that a quick save could use.
    Run({}, [&](CMainDlg& main) {
        CScriptedMessageBoxes boxes;
        CScriptedFileDialogs files;
        // Program A: one procedure, never saved.
        QueueModalHook([&](CDialog& dlg) {
            ASSERT_TRUE(SelectComboEntry(dlg, IDC_REG_TYPE, 1));
            dlg.GetDlgItem(IDC_REG_ADDR)->SetWindowText("");
            ASSERT_TRUE(TypeText(dlg, IDC_REG_ADDR, "10"));
            ASSERT_TRUE(ClickButton(dlg, IDC_INSERT_REG));
            ASSERT_TRUE(SelectComboEntry(dlg, IDC_VALUE_TYPE, 1));
            dlg.GetDlgItem(IDC_VALUE)->SetWindowText("");
            ASSERT_TRUE(TypeText(dlg, IDC_VALUE, "1"));
            ASSERT_TRUE(ClickButton(dlg, IDC_INSERT_VALUE));
            ASSERT_TRUE(ClickButton(dlg, IDC_COMMIT));
            ASSERT_TRUE(ClickButton(dlg, IDOK));
        });
        ASSERT_TRUE(ClickButton(main, IDC_ADD_PROCEDURE));
        ASSERT_EQ(main.m_list.GetItemCount(), 1);
        // Reference for the undo of the open, which has to bring back this unsaved program byte
        // for byte.
        const std::vector<uint8_t> programA = StoreBytes(main);
        EXPECT_EQ(main.GetWindowText(), "未命名* - Tavrin");

        // 打开 demo.prg, 是 to drop A's changes.
        files.QueuePath(strDemo);
        // Opening over unsaved changes asks first; the queued yes lets the open replace the
        // program.
        boxes.QueueAnswer(IDYES);
        Trigger(main, ID_FILE_OPEN);
        EXPECT_EQ(main.GetWindowText(), "demo.prg - Tavrin");
        EXPECT_EQ(main.GetMenuCommandText(ID_EDIT_UNDO), "撤销打开 demo.prg(&U)");

        Trigger(main, ID_EDIT_UNDO);
        EXPECT_EQ(StoreBytes(main), programA);
        // The program comes back without a file name and still modified. If the name of the opened
        // file stayed, the quick save below would write this program into demo.prg.
        EXPECT_EQ(main.m_strCurrentFile, "");
        EXPECT_TRUE(main.m_bModified);
        EXPECT_EQ(main.GetWindowText(), "未命名* - Tavrin");

        // Ctrl+S asks for a name; cancelled, nothing is written.
        files.QueueCancel();
        Trigger(main, ID_FILE_SAVE);
        // The second dialog of the test: the first was for opening, this one is for saving, which
        // the next check confirms.
        EXPECT_EQ(files.GetCount(), 2u);
        EXPECT_FALSE(files.Last().bOpenFileDialog);
        EXPECT_EQ(Bytes(strDemo), demoBytes);

        // Redo: the opened file's name and saved state again.
        Trigger(main, ID_EDIT_REDO);
        // Redo restores name and clean state together with the program, the mirror image of the
        // undo.
        EXPECT_EQ(main.m_strCurrentFile, strDemo);
        EXPECT_FALSE(main.m_bModified);
        EXPECT_EQ(main.GetWindowText(), "demo.prg - Tavrin");
        Trigger(main, ID_FILE_SAVE);
        // The count stays at 2 because the current file has a name again and is written without
        // asking. Its content does not change, as the program is the one that was read from it.
        EXPECT_EQ(files.GetCount(), 2u);
        EXPECT_EQ(Bytes(strDemo), demoBytes);
    });
}

TEST_F(EditHistoryTest, NewProgramWithoutFileAsksForANameOnQuickSave)
{
    Run({}, [&](CMainDlg& main) {
        EXPECT_EQ(main.GetWindowText(), "Tavrin");
        CScriptedFileDialogs files;
        // An empty, unmodified program still asks for a name, so quick save does not skip the
        // dialog because there is nothing to save. Cancelling ends it there.
        files.QueueCancel();
        Trigger(main, ID_FILE_SAVE);
        EXPECT_EQ(files.GetCount(), 1u);
        EXPECT_FALSE(files.Last().bOpenFileDialog);
    });
}

TEST_F(EditHistoryTest, RecentFilesListTheLastProgramsAndOpenThem)
{
    const std::string strA = Put("a.prg", Bytes(Example("demo.prg")));
    const std::string strB = Put("b.prg", Bytes(Example("demo.prg")));
    Run({strA, strB}, [&](CMainDlg& main) {
        // The file opened last comes first. rfind with position 0 matches only at the start, so
        // the check ignores whatever the menu text holds after the file name.
        EXPECT_EQ(main.GetMenuCommandText(ID_FILE_MRU_FILE1).rfind("&1 b.prg", 0), 0u);
        EXPECT_EQ(main.GetMenuCommandText(ID_FILE_MRU_FILE1 + 1).rfind("&2 a.prg", 0), 0u);
        // Two programs were opened, so the third slot exists as an action but is hidden.
        EXPECT_FALSE(main.FindMenuAction(ID_FILE_MRU_FILE1 + 2)->isVisible());
        Trigger(main, ID_FILE_MRU_FILE1 + 1);
        EXPECT_EQ(main.m_strCurrentFile, strA);
        // Opening an entry moves it to the top instead of adding it again; b.prg slides to the
        // second slot.
        EXPECT_EQ(main.GetMenuCommandText(ID_FILE_MRU_FILE1).rfind("&1 a.prg", 0), 0u);

        // A file gone since is dropped from the list after its message.
        std::remove(strB.c_str());
        CScriptedMessageBoxes boxes;
        Trigger(main, ID_FILE_MRU_FILE1 + 1);
        EXPECT_EQ(boxes.GetCount(), 1u);
        EXPECT_FALSE(main.FindMenuAction(ID_FILE_MRU_FILE1 + 1)->isVisible());
    });
    // The list outlives the window.
    Run({}, [&](CMainDlg& main) {
        EXPECT_EQ(main.GetMenuCommandText(ID_FILE_MRU_FILE1).rfind("&1 a.prg", 0), 0u);
    });
}

}  // namespace

namespace {

using ClipboardTest = EditHistoryTest;

// Runs on the same fixture as the undo tests; the alias only gives the clipboard tests a suite
// name of their own.
TEST_F(ClipboardTest, CopyAndPasteIntoTheSameProgramRenumbersAndRemaps)
{
    Run({Example("demo.prg")}, [&](CMainDlg& main) {
        CScriptedMessageBoxes boxes;
        SelectRows(main, {1, 4});  // procedure 1 and condition 128 (1 → 2)
        Trigger(main, ID_EDIT_COPY);
        std::string strText;
        // Copying also puts readable text on the clipboard, where both items have to appear with
        // their kind and ID.
        ASSERT_TRUE(GetClipboardFormat("text/plain", strText));
        EXPECT_NE(strText.find("过程 1 "), std::string::npos) << strText;
        EXPECT_NE(strText.find("条件 128 "), std::string::npos) << strText;

        Trigger(main, ID_EDIT_PASTE);
        EXPECT_EQ(boxes.GetCount(), 0u);
        // The pasted items are appended, so the seven old rows keep their places and the new ones
        // are rows 7 and 8.
        ASSERT_EQ(main.m_list.GetItemCount(), 9);
        EXPECT_EQ(Row(main, 7),
                  (std::vector<std::string>{"4", "过程", "条件单次", "REG[S32,0x0100]＝20000l;"}));
        // The condition follows its source to 4; its target 2 was not pasted.
        EXPECT_EQ(Row(main, 8)[0], "131");
        EXPECT_EQ(Row(main, 8)[2], "4→2");
        EXPECT_EQ(main.m_list.GetSelectedCount(), 2u);
        // Both items form a single step, so one undo removes them together and returns to the
        // unmodified state.
        EXPECT_EQ(main.GetMenuCommandText(ID_EDIT_UNDO), "撤销粘贴 2 项(&U)");
        Trigger(main, ID_EDIT_UNDO);
        EXPECT_EQ(main.m_list.GetItemCount(), 7);
        EXPECT_FALSE(main.m_bModified);
    });
}

TEST_F(ClipboardTest, TheListsContextMenuCopiesAndPastes)
{
    Run({Example("demo.prg")}, [&](CMainDlg& main) {
        CScriptedPopupMenus popups;
        SelectRows(main, {3});
        // The choice is queued before the right click, since the menu takes its answer while it is
        // being shown.
        popups.QueueChoice(ID_EDIT_COPY);
        ASSERT_TRUE(RightClickEntry(main, IDC_LIST, 3));
        popups.QueueChoice(ID_EDIT_PASTE);
        ASSERT_TRUE(RightClickEntry(main, IDC_LIST, 3));
        ASSERT_EQ(main.m_list.GetItemCount(), 8);
        // ID 3 is still in use by the original, so the copy gets 4; its call to 130 is left as it
        // is.
        EXPECT_EQ(Row(main, 7), (std::vector<std::string>{"4", "过程", "常态执行", "CALL 130;"}));

        // Without a selection only 粘贴 is offered.
        SelectRows(main, {});
        // The menu is opened directly, without a click on an entry, so the selection stays empty.
        // Paste remains available because the clipboard still holds the copied procedure; the
        // other three are marked grey.
        main.ShowItemMenu();
        EXPECT_EQ(popups.LastTexts(),
                  (std::vector<std::string>{"剪切(&T)\tCtrl+X (灰)", "复制(&C)\tCtrl+C (灰)",
                                            "粘贴(&P)\tCtrl+V", "删除(&D)\tDel (灰)"}));
    });
}

TEST_F(ClipboardTest, CutRemovesAndPastesBackAsOneStepEach)
{
    Run({Example("demo.prg")}, [&](CMainDlg& main) {
        CScriptedMessageBoxes boxes;
        SelectRows(main, {3});  // procedure 3: CALL 130
        Trigger(main, ID_EDIT_CUT);
        // One row is gone, so no condition was removed along with procedure 3.
        EXPECT_EQ(main.m_list.GetItemCount(), 6);
        EXPECT_EQ(main.GetMenuCommandText(ID_EDIT_UNDO), "撤销剪切过程 3(&U)");
        Trigger(main, ID_EDIT_PASTE);
        ASSERT_EQ(main.m_list.GetItemCount(), 7);
        // Its ID is free again, so it keeps it.
        EXPECT_EQ(Row(main, 6), (std::vector<std::string>{"3", "过程", "常态执行", "CALL 130;"}));
    });
}

TEST_F(ClipboardTest, TextFromAnEditorPastesAndBadTextChangesNothing)
{
    Run({}, [&](CMainDlg& main) {
        CScriptedMessageBoxes boxes;
        // Only plain text is offered, as another program would leave it. The ASCII equals sign is
        // accepted and shown as the full-width one in the list, and the free ID 5 is kept.
        SetClipboardFormats({{"text/plain", "过程 5 常态执行\n    REG[U16,0x0010] = 1\n"}});
        Trigger(main, ID_EDIT_PASTE);
        ASSERT_EQ(main.m_list.GetItemCount(), 1);
        EXPECT_EQ(Row(main, 0), (std::vector<std::string>{"5", "过程", "常态执行", "REG[U16,0x0010]＝1;"}));

        // A refused paste must leave the program exactly like this, with no items added from the
        // part before the error.
        const std::vector<uint8_t> before = StoreBytes(main);
        // Only the beginning of a message is compared. The first two texts name the line that
        // failed, 2 and 1; blank text gets a different message, because it holds no item rather
        // than a wrong one.
        const struct {
            const char* pszText;
            const char* pszStart;  // the message's beginning
        } cases[] = {
            {"过程 5 常态执行\n    REG[U16,0x0010] = = 1\n",
             "剪贴板中的文字不是过程或条件，无法粘贴\n第 2 行"},
            {"hello", "剪贴板中的文字不是过程或条件，无法粘贴\n第 1 行"},
            {"  \n", "剪贴板中没有可以粘贴的过程或条件"},
        };
        for (const auto& c : cases) {
            SetClipboardFormats({{"text/plain", c.pszText}});
            Trigger(main, ID_EDIT_PASTE);
            // Last() needs at least one recorded box, so the test stops here if no message has
            // come.
            ASSERT_GT(boxes.GetCount(), 0u);
            EXPECT_EQ(boxes.Last().strText.rfind(c.pszStart, 0), 0u) << boxes.Last().strText;
            EXPECT_EQ(StoreBytes(main), before);
        }
        // Damaged bytes in our own format fall back to the text beside them.
        SetClipboardFormats(
            {{"application/x-tavrin-items", "\x01\x02garbage"},
             {"text/plain", "条件 140 源 全局 TRUE 5 FALSE 无效\n    REG[U16,0x0010] == 0\n"}});
        // The text describes one condition, which joins the procedure pasted at the start and
        // makes two rows. Its TRUE target 5 is that procedure.
        Trigger(main, ID_EDIT_PASTE);
        EXPECT_EQ(main.m_list.GetItemCount(), 2);
    });
}

}  // namespace
