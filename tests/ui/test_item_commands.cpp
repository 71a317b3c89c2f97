// Whole flows through the main window: adding, editing and cancelling items
// with the two editors, and a program built only through them.

#include "main_window_test_support.h"
#include "model/Expression.h"
#include "model/ProgramStore.h"
#include "translate/CodeTranslator.h"
#include "ui/res/Resource.h"

namespace {

// Drives the procedure and condition editors as a user would, by typing, picking combo entries and
// clicking, then checks the list rows, the stored record bytes, the messages and the translated C.
// A test queues a hook for the modal dialog first and then clicks or double-clicks what opens it;
// the hook works on the open editor and has to close it before the main window can be checked. In
// the procedure editor each statement is composed, committed to the statement list and stored with
// the rest on OK, while a condition goes from the display straight to the store. The small helpers
// wrap these steps, and the final test chains them into a whole program.
void Retype(CWnd& dlg, int nId, const std::string& strText)
{
    CWnd* p = dlg.GetDlgItem(nId);
    // A failed ASSERT leaves only this helper, not its caller, and needs a function returning
    // void. The streamed id tells which control was absent.
    ASSERT_NE(p, nullptr) << nId;
    // Clearing first lets an empty strText stand for an emptied field, as the case with no
    // procedure number needs.
    p->SetWindowText("");
    if (!strText.empty()) {
        ASSERT_TRUE(TypeText(dlg, nId, strText));
    }
}

// The address is typed as hex digits without a prefix, so "10" becomes 0x0010. nType serves
// directly as the combo index, so the SCALAR_ values have to follow the order of the entries.
void InsertRegister(CDialog& dlg, int nType, const std::string& strAddr)
{
    ASSERT_TRUE(SelectComboEntry(dlg, IDC_REG_TYPE, nType));
    Retype(dlg, IDC_REG_ADDR, strAddr);
    ASSERT_TRUE(ClickButton(dlg, IDC_INSERT_REG));
}

// The value is typed in decimal and the chosen type shapes its text: "30000" as SCALAR_S32 shows
// as 30000l, while "1" as SCALAR_U16 stays 1.
void InsertValue(CDialog& dlg, int nType, const std::string& strValue)
{
    ASSERT_TRUE(SelectComboEntry(dlg, IDC_VALUE_TYPE, nType));
    Retype(dlg, IDC_VALUE, strValue);
    ASSERT_TRUE(ClickButton(dlg, IDC_INSERT_VALUE));
}

std::string ShownText(CDialog& dlg) { return dlg.GetDlgItem(IDC_DISPLAY)->GetWindowText(); }

// Index of the combo entry with this text.
int Entry(CDialog& dlg, int nCombo, const std::string& strText)
{
    auto* pCombo = static_cast<CComboBox*>(dlg.GetDlgItem(nCombo));
    // The search starts at the first entry and compares whole texts, because ids share beginnings:
    // "1" must not pick "128".
    return pCombo->FindStringExact(-1, strText);
}

// The source has to be chosen first, since it decides whether the FALSE combo is enabled. With 全局
// that combo is disabled and falseTarget goes unused.
void ChooseCondition(CDialog& dlg, const std::string& source, const std::string& trueTarget,
                     const std::string& falseTarget)
{
    ASSERT_TRUE(SelectComboEntry(dlg, IDC_SOURCE, Entry(dlg, IDC_SOURCE, source)));
    ASSERT_TRUE(SelectComboEntry(dlg, IDC_TRUE, Entry(dlg, IDC_TRUE, trueTarget)));
    if (dlg.GetDlgItem(IDC_FALSE)->IsWindowEnabled()) {
        ASSERT_TRUE(SelectComboEntry(dlg, IDC_FALSE, Entry(dlg, IDC_FALSE, falseTarget)));
    }
}

// One procedure through the editor: each statement is composed by fill and
// committed; then the mode is chosen and OK pressed.
void AddProcedure(CMainDlg& main, int nMode, const std::vector<std::function<void(CDialog&)>>& statements)
{
    // The hook holds the arguments by reference, so it must run before this function returns. The
    // click at the end sees to that by opening the dialog modally.
    QueueModalHook([&](CDialog& dlg) {
        for (const auto& fill : statements) {
            fill(dlg);
            ASSERT_TRUE(ClickButton(dlg, IDC_COMMIT));
        }
        // nMode is the index in the mode combo: 0 gives 条件单次 and 3 gives 单次执行 in the list's third
        // column.
        ASSERT_TRUE(SelectComboEntry(dlg, IDC_EXEC_MODE, nMode));
        ASSERT_TRUE(ClickButton(dlg, IDOK));
    });
    ASSERT_TRUE(ClickButton(main, IDC_ADD_PROCEDURE));
}

// Unlike a procedure, a condition has one expression and no commit step: OK takes what the display
// holds.
void AddCondition(CMainDlg& main, const std::function<void(CDialog&)>& fill)
{
    QueueModalHook([&](CDialog& dlg) {
        fill(dlg);
        ASSERT_TRUE(ClickButton(dlg, IDOK));
    });
    ASSERT_TRUE(ClickButton(main, IDC_ADD_CONDITION));
}

void DoubleClickRow(CMainDlg& main, int nRow)
{
    // Drops every other selection first, so that nRow is the only selected row when the editor
    // opens. CancelChangesNothing relies on this when it counts one selected row afterwards.
    for (int i = 0; i < main.m_list.GetItemCount(); ++i) main.m_list.SetItemState(i, 0, LVIS_SELECTED);
    main.m_list.SetItemState(nRow, LVIS_SELECTED, LVIS_SELECTED);
    ASSERT_TRUE(DoubleClickEntry(main, IDC_LIST, nRow));
}

}  // namespace

using ItemCommandsTest = MainWindowTest;

TEST_F(ItemCommandsTest, AddProcedureShowsItsRowAndItsC)
{
    Run({}, [&](CMainDlg& main) {
        CScriptedMessageBoxes boxes;
        QueueModalHook([&](CDialog& dlg) {
            EXPECT_EQ(dlg.GetTemplateId(), IDD_PROCEDURE);
            // An empty store offers 0 as the first procedure id.
            EXPECT_EQ(dlg.GetDlgItem(IDC_ITEM_ID)->GetWindowText(), "0");
            InsertRegister(dlg, SCALAR_U16, "10");
            // In the procedure editor the first register brings its ＝ along. The condition editor
            // adds none, so the tests there press an operator key after the register.
            EXPECT_EQ(ShownText(dlg), "REG[U16,0x0010]＝");
            InsertValue(dlg, SCALAR_U16, "1");
            EXPECT_EQ(ShownText(dlg), "REG[U16,0x0010]＝1");
            ASSERT_TRUE(ClickButton(dlg, IDC_COMMIT));
            // Commit moves the expression to the statement list and leaves the display empty for
            // the next one.
            EXPECT_EQ(ShownText(dlg), "");
            ASSERT_TRUE(SelectComboEntry(dlg, IDC_EXEC_MODE, 3));
            ASSERT_TRUE(ClickButton(dlg, IDOK));
        });
        ASSERT_TRUE(ClickButton(main, IDC_ADD_PROCEDURE));
        // The streamed text is evaluated only if the check fails, so Last() is not called while no
        // box has been recorded.
        EXPECT_EQ(boxes.GetCount(), 0u) << boxes.Last().strText;
        ASSERT_EQ(main.m_list.GetItemCount(), 1);
        // The row ends each statement with a semicolon that the editor's display does not show.
        EXPECT_EQ(Row(main, 0), (std::vector<std::string>{"0", "过程", "单次执行", "REG[U16,0x0010]＝1;"}));
        EXPECT_TRUE(main.m_bModified);

        std::string shown;
        // The preview is modal too, so the hook copies the code out and ends the dialog; otherwise
        // the click on translate would not return.
        QueueModalHook([&](CDialog& preview) {
            shown = preview.GetDlgItem(IDC_CODE)->GetWindowText();
            preview.EndDialog(IDCANCEL);
        });
        ASSERT_TRUE(ClickButton(main, IDC_TRANSLATE));
        // Mode 3 runs once, so the call has to stand directly before the endless loop and not
        // inside it.
        EXPECT_NE(shown.find("    Proc_0();\r\n    while (1) {"), std::string::npos);
        EXPECT_NE(shown.find("void Proc_0(void)\r\n{\r\n    REG_SetU16(0x0010, 1);\r\n}\r\n"),
                  std::string::npos);
    });
}

TEST_F(ItemCommandsTest, AddConditionWithSourceTargetsAndTheGlobalRule)
{
    Run({Example("demo.prg")}, [&](CMainDlg& main) {
        CScriptedMessageBoxes boxes;
        QueueModalHook([&](CDialog& dlg) {
            EXPECT_EQ(dlg.GetTemplateId(), IDD_CONDITION);
            // The demo program already holds conditions 128 to 130, so the new one is offered 131.
            EXPECT_EQ(dlg.GetDlgItem(IDC_ITEM_ID)->GetWindowText(), "131");
            // 全局 takes the FALSE target away.
            ChooseCondition(dlg, "全局", "2", "无效");
            EXPECT_FALSE(dlg.GetDlgItem(IDC_FALSE)->IsWindowEnabled());
            EXPECT_EQ(dlg.GetDlgItem(IDC_FALSE)->GetWindowText(), "无效");
            InsertRegister(dlg, SCALAR_S16, "41");
            ASSERT_TRUE(ClickButton(dlg, IDC_KEY_GT));
            InsertValue(dlg, SCALAR_S16, "-5");
            EXPECT_EQ(ShownText(dlg), "REG[S16,0x0041]＞-5");
            ASSERT_TRUE(ClickButton(dlg, IDOK));
        });
        ASSERT_TRUE(ClickButton(main, IDC_ADD_CONDITION));
        EXPECT_EQ(boxes.GetCount(), 0u);
        ASSERT_EQ(main.m_list.GetItemCount(), 8);
        // A global condition shows only its TRUE target after the arrow. Row 7 is the end of the
        // list, behind the seven demo items.
        EXPECT_EQ(Row(main, 7), (std::vector<std::string>{"131", "条件", "全局→2", "REG[S16,0x0041]＞-5"}));
        // The record takes 256 bytes even for an expression as short as this one.
        ASSERT_EQ(main.m_store.GetAt(7)->size(), 256u);
    });
}

TEST_F(ItemCommandsTest, EditConditionInPlace)
{
    Run({Example("demo.prg")}, [&](CMainDlg& main) {
        // Kept to compare addresses: editing a condition must rewrite this very record and not put
        // another in its place.
        const Record* pBefore = main.m_store.GetAt(4);
        QueueModalHook([&](CDialog& dlg) {
            EXPECT_EQ(dlg.GetWindowText(), "编辑触发条件");
            EXPECT_EQ(dlg.GetDlgItem(IDOK)->GetWindowText(), "编辑条件");
            EXPECT_FALSE(dlg.GetDlgItem(IDC_ITEM_ID)->IsWindowEnabled());
            EXPECT_EQ(dlg.GetDlgItem(IDC_ITEM_ID)->GetWindowText(), "128");
            EXPECT_EQ(ShownText(dlg), "REG[S32,0x0100]≥20000l");
            // One press removes the whole last token, here 20000l, not a single digit. The ≥ stays
            // and the new value follows it.
            ASSERT_TRUE(ClickButton(dlg, IDC_KEY_BACK));
            InsertValue(dlg, SCALAR_S32, "30000");
            ChooseCondition(dlg, "2", "1", "无效");
            ASSERT_TRUE(ClickButton(dlg, IDOK));
        });
        DoubleClickRow(main, 4);
        EXPECT_EQ(main.m_store.GetAt(4), pBefore);  // same record, same place
        EXPECT_EQ(Row(main, 4), (std::vector<std::string>{"128", "条件", "2→1", "REG[S32,0x0100]≥30000l"}));
        EXPECT_TRUE(main.m_bModified);
    });
}

TEST_F(ItemCommandsTest, EditProcedureReplacedInItsRow)
{
    Run({Example("demo.prg")}, [&](CMainDlg& main) {
        // Used only as an address. An edited procedure gets a new record, so nothing may be read
        // through this pointer after the edit.
        const Record* pBefore = main.m_store.GetAt(2);
        QueueModalHook([&](CDialog& dlg) {
            EXPECT_EQ(dlg.GetWindowText(), "Dialog");
            EXPECT_EQ(dlg.GetDlgItem(IDOK)->GetWindowText(), "编辑过程");
            EXPECT_FALSE(dlg.GetDlgItem(IDC_ITEM_ID)->IsWindowEnabled());
            auto* pList = static_cast<CListBox*>(dlg.GetDlgItem(IDC_STATEMENTS));
            ASSERT_EQ(pList->GetCount(), 1);
            EXPECT_EQ(pList->GetText(0), "REG[S16,0x0041]＝REG[S16,0x0041]＋1");
            // Change the listed statement in place, then add a second one.
            ASSERT_TRUE(DoubleClickEntry(dlg, IDC_STATEMENTS, 0));
            EXPECT_EQ(dlg.GetDlgItem(IDC_COMMIT)->GetWindowText(), "编辑表达式");
            ASSERT_TRUE(ClickButton(dlg, IDC_KEY_BACK));
            InsertValue(dlg, SCALAR_S16, "2");
            // With a listed statement loaded, commit replaces it instead of appending. The next
            // commit, for the GOTO, appends again, which gives "…＋2;GOTO 1;" in the row.
            ASSERT_TRUE(ClickButton(dlg, IDC_COMMIT));
            Retype(dlg, IDC_PROC_NUMBER, "1");
            ASSERT_TRUE(ClickButton(dlg, IDC_KEY_GOTO));
            ASSERT_TRUE(ClickButton(dlg, IDC_COMMIT));
            ASSERT_TRUE(SelectComboEntry(dlg, IDC_EXEC_MODE, 0));
            ASSERT_TRUE(ClickButton(dlg, IDOK));
        });
        DoubleClickRow(main, 2);
        ASSERT_EQ(main.m_list.GetItemCount(), 7);
        EXPECT_NE(main.m_store.GetAt(2), pBefore);
        EXPECT_EQ(Row(main, 2), (std::vector<std::string>{"2", "过程", "条件单次",
                                                          "REG[S16,0x0041]＝REG[S16,0x0041]＋2;GOTO 1;"}));
    });
}

TEST_F(ItemCommandsTest, EditKeepsAStatementTheEditorCannotRepack)
{
    // Procedure 1: a 255-byte statement (length byte 254, as a file may hold
    // it; the editor packs into 254), then CALL 5.
    CExpression wide(1);
    wide.AddToken(TK_REG_S16, 1);
    wide.AddToken(TK_EQ, 0);
    wide.AddToken(TK_NOT, 0);
    wide.AddToken(TK_FP32, 0);
    // The number of terms is tied to the packed size: together with the four tokens before the
    // loop they must pack into exactly 255 bytes, which is asserted below.
    for (int i = 0; i < 61; ++i) {
        wide.AddToken(TK_ADD, 0);
        wide.AddToken(TK_S16, 7);
    }
    // Two head bytes come before the statement, which is why Pack writes from offset 2.
    Record rec(2 + 255, 0);
    rec[0] = 0x02;
    ASSERT_EQ(wide.Pack(rec.data() + 2, 255), 255);
    for (const uint8_t b : {0x02, 0xA0, 0x05, 0x00}) rec.push_back(b);

    Run({}, [&](CMainDlg& main) {
        // Goes straight into the store, past the editor's own packing, so the list has to be
        // refreshed by hand. The store gets a copy; rec stays as the reference for the byte
        // comparisons.
        main.m_store.Append(std::make_unique<Record>(rec));
        main.RefreshList();
        CScriptedMessageBoxes boxes;

        // OK without a change keeps every byte.
        QueueModalHook([&](CDialog& dlg) {
            auto* pList = static_cast<CListBox*>(dlg.GetDlgItem(IDC_STATEMENTS));
            EXPECT_EQ(pList->GetCount(), 2);
            ASSERT_TRUE(ClickButton(dlg, IDOK));
            EXPECT_TRUE(dlg.IsEnded());
        });
        DoubleClickRow(main, 0);
        EXPECT_EQ(boxes.GetCount(), 0u);
        ASSERT_EQ(main.m_store.GetCount(), 1u);
        EXPECT_EQ(*main.m_store.GetAt(0), rec);

        // Changed, it cannot be stored: refused and picked up, never dropped.
        QueueModalHook([&](CDialog& dlg) {
            ASSERT_TRUE(DoubleClickEntry(dlg, IDC_STATEMENTS, 0));
            ASSERT_TRUE(ClickButton(dlg, IDC_KEY_BACK));
            // Swapping one 16-bit literal for another does not shorten the statement, so it is
            // still one byte over what the editor can pack.
            InsertValue(dlg, SCALAR_S16, "8");
            // Moves on to the second statement without a commit. The pending change to the first
            // must not get lost: OK is refused and the first statement is selected and loaded
            // again.
            ASSERT_TRUE(DoubleClickEntry(dlg, IDC_STATEMENTS, 1));
            ASSERT_TRUE(ClickButton(dlg, IDOK));
            EXPECT_FALSE(dlg.IsEnded());
            EXPECT_EQ(static_cast<CListBox*>(dlg.GetDlgItem(IDC_STATEMENTS))->GetCurSel(), 0);
            EXPECT_EQ(dlg.GetDlgItem(IDC_COMMIT)->GetWindowText(), "编辑表达式");
            // The refused OK left the dialog open, so it has to be cancelled for the double click
            // to return.
            ASSERT_TRUE(ClickButton(dlg, IDCANCEL));
        });
        DoubleClickRow(main, 0);
        // The boxes object spans both edits, so this one message belongs to the refused OK alone.
        ASSERT_EQ(boxes.GetCount(), 1u);
        EXPECT_EQ(boxes.Last().strText, "表达式过长");
        EXPECT_EQ(*main.m_store.GetAt(0), rec);
    });
}

TEST_F(ItemCommandsTest, CallAndJumpKeysWithTheirMessages)
{
    // Store: procedures 0 (mode 3), 1 (mode 0), 2 (mode 1), 3 (mode 2), 44 (mode 0),
    // conditions 128 (source 1), 129 (全局), 130 (函数).
    struct Case {
        const char* number;
        int key;
        const char* message;  // nullptr: the token goes in
        const char* display;
    };
    // Of the procedures only mode 0 may be called or jumped to, and of the conditions only those
    // with source 函数. An empty number counts as an id that does not exist, while 300 gets the
    // range message instead of that one.
    const std::vector<Case> cases = {
        {"99", IDC_KEY_CALL, "过程ID不存在!", ""},
        {"", IDC_KEY_CALL, "过程ID不存在!", ""},
        {"0", IDC_KEY_CALL, "常态执行的过程不能被调用!", ""},
        {"2", IDC_KEY_GOTO, "常态执行的过程不能被跳转!", ""},
        {"3", IDC_KEY_CALL, "常态执行的过程不能被调用!", ""},
        {"128", IDC_KEY_CALL, "源ID为“函数”的条件ID才能被调用!", ""},
        {"129", IDC_KEY_GOTO, "源ID为“函数”的条件ID才能被跳转!", ""},
        {"300", IDC_KEY_CALL, "子过程序号应在0~254范围", ""},
        {"1", IDC_KEY_CALL, nullptr, "CALL 1"},
        {"130", IDC_KEY_GOTO, nullptr, "GOTO 130"},
    };
    Run({Example("demo.prg")}, [&](CMainDlg& main) {
        CExpression call(1);
        call.AddToken(TK_CALL, 1);
        main.m_store.Append(BuildProcedureRecord(44, EXEC_COND_ONCE, {&call}));
        main.RefreshList();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.number);
            // A new object for each case keeps the count at one message at most.
            CScriptedMessageBoxes boxes;
            QueueModalHook([&](CDialog& dlg) {
                Retype(dlg, IDC_PROC_NUMBER, c.number);
                ASSERT_TRUE(ClickButton(dlg, c.key));
                EXPECT_EQ(ShownText(dlg), c.display);
                ASSERT_TRUE(ClickButton(dlg, IDCANCEL));
            });
            ASSERT_TRUE(ClickButton(main, IDC_ADD_PROCEDURE));
            if (c.message) {
                ASSERT_EQ(boxes.GetCount(), 1u);
                EXPECT_EQ(boxes.Last().strText, c.message);
                EXPECT_EQ(boxes.Last().strCaption, "Tavrin");
            } else {
                EXPECT_EQ(boxes.GetCount(), 0u);
            }
        }
        // Seven demo items and the appended procedure 44: the cancelled dialogs added nothing.
        EXPECT_EQ(main.m_store.GetCount(), 8u);
    });
}

TEST_F(ItemCommandsTest, CancelChangesNothing)
{
    Run({Example("demo.prg")}, [&](CMainDlg& main) {
        const std::vector<uint8_t> before = StoreBytes(main);
        QueueModalHook([&](CDialog& dlg) {
            InsertRegister(dlg, SCALAR_U16, "10");
            InsertValue(dlg, SCALAR_U16, "1");
            // A committed statement lives only in the dialog until OK, so cancelling must drop it
            // as well.
            ASSERT_TRUE(ClickButton(dlg, IDC_COMMIT));
            ASSERT_TRUE(ClickButton(dlg, IDCANCEL));
        });
        ASSERT_TRUE(ClickButton(main, IDC_ADD_PROCEDURE));
        QueueModalHook([&](CDialog& dlg) { ASSERT_TRUE(ClickButton(dlg, IDCANCEL)); });
        ASSERT_TRUE(ClickButton(main, IDC_ADD_CONDITION));
        // Row 1 is a procedure and row 5 a condition, so both editors are also left by Escape
        // after an edit was opened.
        for (int row : {1, 5}) {
            QueueModalHook([&](CDialog& dlg) {
                ASSERT_TRUE(ClickButton(dlg, IDC_KEY_BACK));
                QTest::keyClick(dlg.GetWidget(), Qt::Key_Escape);
            });
            DoubleClickRow(main, row);
            EXPECT_EQ(main.m_list.GetSelectedCount(), 1u);  // the list was not rebuilt
        }
        EXPECT_EQ(StoreBytes(main), before);
        EXPECT_FALSE(main.m_bModified);
        EXPECT_EQ(main.m_list.GetItemCount(), 7);
    });
}

// The demo program built key by key, saved, reopened and translated, against
// the same program built in the model.
TEST_F(ItemCommandsTest, ProgramBuiltThroughTheEditorsMatchesTheModel)
{
    const std::string saved = TempPath("built.prg");
    Run({Example("registers.ini")}, [&](CMainDlg& main) {
        CScriptedMessageBoxes boxes;
        // The order of the additions matters: each item takes the next free id, procedures from 0
        // and conditions from 128, and later steps refer to those ids. Another order would also
        // change the saved bytes.
        AddProcedure(main, 3, {[](CDialog& d) {
                         InsertRegister(d, SCALAR_U16, "10");
                         InsertValue(d, SCALAR_U16, "1");
                     }});
        AddProcedure(main, 0, {[](CDialog& d) {
                         InsertRegister(d, SCALAR_S32, "100");
                         InsertValue(d, SCALAR_S32, "20000");
                     }});
        AddProcedure(main, 1, {[](CDialog& d) {
                         InsertRegister(d, SCALAR_S16, "41");
                         // The first register already brought the ＝, so this one becomes the first
                         // operand on the right-hand side.
                         InsertRegister(d, SCALAR_S16, "41");
                         ASSERT_TRUE(ClickButton(d, IDC_KEY_ADD));
                         InsertValue(d, SCALAR_S16, "1");
                     }});
        // Procedure 3 calls condition 130, which does not exist yet: a
        // placeholder first, edited once the condition is there.
        AddProcedure(main, 2, {[](CDialog& d) {
                         // Procedure 1 can serve as the placeholder because it has mode 0; the
                         // editor refuses a call to any other mode.
                         Retype(d, IDC_PROC_NUMBER, "1");
                         ASSERT_TRUE(ClickButton(d, IDC_KEY_CALL));
                     }});
        AddCondition(main, [](CDialog& d) {
            ChooseCondition(d, "1", "2", "无效");
            InsertRegister(d, SCALAR_S32, "100");
            ASSERT_TRUE(ClickButton(d, IDC_KEY_GE));
            InsertValue(d, SCALAR_S32, "20000");
        });
        AddCondition(main, [](CDialog& d) {
            ChooseCondition(d, "全局", "1", "无效");
            InsertRegister(d, SCALAR_U16, "10");
            ASSERT_TRUE(ClickButton(d, IDC_KEY_EQ));
            InsertValue(d, SCALAR_U16, "0");
        });
        AddCondition(main, [](CDialog& d) {
            // This third condition gets id 130, and its source 函数 is what makes it callable from
            // procedure 3.
            ChooseCondition(d, "函数", "1", "无效");
            InsertRegister(d, SCALAR_U16, "20");
            ASSERT_TRUE(ClickButton(d, IDC_KEY_NE));
            InsertValue(d, SCALAR_U16, "0");
        });
        QueueModalHook([](CDialog& d) {
            ASSERT_TRUE(DoubleClickEntry(d, IDC_STATEMENTS, 0));
            // Takes out the placeholder CALL 1 as one token before CALL 130 goes in. The mode is
            // not touched and stays as it was added.
            ASSERT_TRUE(ClickButton(d, IDC_KEY_BACK));
            Retype(d, IDC_PROC_NUMBER, "130");
            ASSERT_TRUE(ClickButton(d, IDC_KEY_CALL));
            ASSERT_TRUE(ClickButton(d, IDC_COMMIT));
            ASSERT_TRUE(ClickButton(d, IDOK));
        });
        DoubleClickRow(main, 3);
        EXPECT_EQ(boxes.GetTexts(), std::vector<std::string>{});

        CScriptedFileDialogs files;
        // The path must be queued before OnSave asks for a file name.
        files.QueuePath(saved);
        main.OnSave();
    });
    EXPECT_EQ(Bytes(saved), Bytes(Example("demo.prg")));

    Run({saved, Example("registers.ini")}, [&](CMainDlg& main) {
        std::string shown;
        QueueModalHook([&](CDialog& preview) {
            shown = preview.GetDlgItem(IDC_CODE)->GetWindowText();
            preview.EndDialog(IDCANCEL);
        });
        main.OnTranslate();

        // The expected text comes from the demo file read directly into a model, with the window's
        // register table, so that both translations use the same register names.
        CProgramStore model;
        ReadProgramFile(Bytes(Example("demo.prg")), model);
        EXPECT_EQ(shown, TranslateProgram(model, &main.m_regTable));
    });
}
