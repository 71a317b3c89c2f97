/*
 * Exercises the main window from start to close: loading programs and register files, saving,
 * deleting rows, previewing the translation and asking about unsaved changes. Most tests start the
 * dialog through the fixture's Run with a list of start files, then call its handlers or send key
 * presses. File dialogs and message boxes are scripted, so paths and answers are queued before the
 * action that consumes them. Outcomes are compared in the list, the program store, the modified
 * flag and the bytes on disk, which have to agree with each other.
 */
#include <QTreeWidget>
#include <QWidget>

#include <sys/stat.h>

#include "files/OpenSave.h"
#include "main_window_test_support.h"
#include "model/Expression.h"
#include "model/ItemText.h"
#include "model/RegisterTable.h"
#include "translate/CodeTranslator.h"
#include "ui/res/Resource.h"

namespace {

// The rows shown once both demo.prg and registers.ini are loaded. Without the register file the
// names are absent, so row 0 reads REG[U16,0x0010]＝1; instead. Address 0x0020 has no name in
// either case, which is why the last row looks the same both ways.
const std::vector<std::vector<std::string>> kDemoRows = {
    {"0", "过程", "单次执行", "REG[U16,0x0010 运行模式]＝1;"},
    {"1", "过程", "条件单次", "REG[S32,0x0100 目标位置]＝20000l;"},
    {"2", "过程", "条件常态", "REG[S16,0x0041 速度]＝REG[S16,0x0041 速度]＋1;"},
    {"3", "过程", "常态执行", "CALL 130;"},
    {"128", "条件", "1→2", "REG[S32,0x0100 目标位置]≥20000l"},
    {"129", "条件", "全局→1", "REG[U16,0x0010 运行模式]＝0"},
    {"130", "条件", "函数→1", "REG[U16,0x0020]≠0"},
};

TEST_F(MainWindowTest, StartsWithColumnsAndAnAboutCommand)
{
    Run({}, [&](CMainDlg& main) {
        EXPECT_EQ(g_pMainDlg, &main);
        EXPECT_EQ(main.GetWindowText(), "Tavrin");
        ASSERT_EQ(main.m_list.GetColumnCount(), 4);
        EXPECT_EQ(main.m_list.GetItemCount(), 0);
        const int widths[] = {50, 40, 100};
        for (int c = 0; c < 3; ++c) EXPECT_EQ(main.m_list.GetColumnWidth(c), widths[c]);
        // The content column takes the rest of the list, at least its 250.
        auto* pTree = qobject_cast<QTreeWidget*>(main.m_list.GetWidget());
        ASSERT_NE(pTree, nullptr);
        EXPECT_GE(main.m_list.GetColumnWidth(3), 250);
        // 190 is the sum of the three fixed columns, 50 + 40 + 100, so the four columns together
        // fill the viewport exactly.
        EXPECT_EQ(190 + main.m_list.GetColumnWidth(3), pTree->viewport()->width());
        EXPECT_TRUE(main.m_list.GetExtendedStyle() & LVS_EX_FULLROWSELECT);

        CMenu* pMenu = main.GetSystemMenu(FALSE);
        ASSERT_NE(pMenu, nullptr);
        const int n = pMenu->GetMenuItemCount();
        // Keeps the index n - 2 below from going negative.
        ASSERT_GE(n, 2);
        EXPECT_TRUE(pMenu->GetMenuState(n - 2) & MF_SEPARATOR);
        EXPECT_EQ(pMenu->GetMenuItemID(n - 1), IDM_ABOUTBOX);
        EXPECT_EQ(pMenu->GetMenuString(n - 1), "关于 Tavrin(&A)...");

        // The about command, from the menu and from F1.
        int nAbout = 0;
        // Two hooks are queued, one for each About dialog opened below: the first is used by the
        // system menu command, the second by F1.
        for (int i = 0; i < 2; ++i) {
            QueueModalHook([&](CDialog& about) {
                ++nAbout;
                EXPECT_EQ(about.GetTemplateId(), IDD_ABOUTBOX);
                EXPECT_EQ(about.GetWindowText(), "关于 Tavrin");
                ClickButton(about, IDOK);
            });
        }
        main.SendMessage(WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
        QTest::keyClick(main.GetWidget(), Qt::Key_F1);
        EXPECT_EQ(nAbout, 2);

        // A right click in the list does nothing; Enter does not close the window.
        RightClickEntry(main, IDC_LIST, 0);
        QTest::keyClick(main.GetWidget(), Qt::Key_Return);
        EXPECT_FALSE(main.IsEnded());
    });
}

// Loads the program first and the register file second, to show that the second load only changes
// how the existing rows are written: names appear in the contents while the seven records stay.
TEST_F(MainWindowTest, OpensProgramAndRegistersThroughTheFileDialog)
{
    Run({}, [&](CMainDlg& main) {
        CScriptedFileDialogs files;
        CScriptedMessageBoxes boxes;
        files.QueuePath(Example("demo.prg"));
        main.OnOpen();
        ASSERT_EQ(files.GetCount(), 1u);
        EXPECT_TRUE(files.Last().bOpenFileDialog);
        EXPECT_EQ(files.Last().strFilter, "Zorvik自定义过程文件(*.prg)|*.prg|寄存器描述文件(*.ini)|*.ini|");
        ASSERT_EQ(main.m_list.GetItemCount(), 7);
        EXPECT_EQ(Row(main, 3), (std::vector<std::string>{"3", "过程", "常态执行", "CALL 130;"}));
        EXPECT_EQ(Row(main, 6)[3], "REG[U16,0x0020]≠0");
        EXPECT_EQ(Row(main, 0)[3], "REG[U16,0x0010]＝1;");

        files.QueuePath(Example("registers.ini"));
        main.OnOpen();
        for (int r = 0; r < 7; ++r) EXPECT_EQ(Row(main, r), kDemoRows[static_cast<size_t>(r)]) << r;
        // Row data points at the record shown.
        EXPECT_EQ(reinterpret_cast<ProgramItem>(main.m_list.GetItemData(4)), main.m_store.GetAt(4));

        // A cancelled dialog is silent. The unmodified flag checked below also covers the two
        // loads before it, as loading does not count as a change.
        files.QueueCancel();
        main.OnOpen();
        EXPECT_EQ(main.m_list.GetItemCount(), 7);
        EXPECT_EQ(boxes.GetCount(), 0u);
        EXPECT_FALSE(main.m_bModified);
    });
}

TEST_F(MainWindowTest, StartFilesOpenLikeTheOpenCommand)
{
    Run({Example("demo.prg"), Example("registers.ini")}, [&](CMainDlg& main) {
        ASSERT_EQ(main.m_list.GetItemCount(), 7);
        for (int r = 0; r < 7; ++r) EXPECT_EQ(Row(main, r), kDemoRows[static_cast<size_t>(r)]);
    });
}

TEST_F(MainWindowTest, OpenFailuresAreToldAndKeepTheProgram)
{
    // Appends the XOR of all bytes as the last byte. For 00 01 02 00 00 02 the running value goes
    // 00, 01, 03, 03, 03, 01, so 01 is appended.
    auto withChecksum = [](std::vector<uint8_t> b) {
        uint8_t x = 0;
        for (uint8_t v : b) x ^= v;
        b.push_back(x);
        return b;
    };
    // The first six bytes XOR to 0x01, but the file ends in 0x02, so the checksum does not match.
    const std::string damaged = Put("a.prg", {0x00, 0x01, 0x02, 0x00, 0x00, 0x02, 0x02});
    // The checksum is right here, so the message has to come from the second byte, 0x02 where the
    // others have 0x01. The upper-case extension must also be recognised as a program.
    const std::string version = Put("v.PRG", withChecksum({0x00, 0x02, 0x02, 0x00, 0x00, 0x02}));
    // With a matching checksum, the damage reported can only come from the contents.
    const std::string badRecord = Put("r.prg", withChecksum({0x00, 0x01, 0x01, 0x00, 0x00, 0x00}));
    // These are the same three bytes an empty program is saved as. Opening them over a loaded
    // program gives no message and leaves the seven rows in place.
    const std::string shortFile = Put("s.prg", {0x00, 0x01, 0x01});
    // The checksum matches, unlike that of a.prg, yet a file with this extension is neither loaded
    // nor reported.
    const std::string other = Put("t.txt", {0x00, 0x01, 0x02, 0x00, 0x00, 0x02, 0x01});
    // A folder whose name ends like a program's, so that the extension alone does not turn it
    // away.
    mkdir(TempPath("folder.prg").c_str(), 0755);
    struct Case {
        std::string path;
        std::string message;  // empty: no message at all
    };
    const std::vector<Case> cases = {
        {damaged, "打开文件“a.prg”失败，文件可能已经损坏"},
        {version, "打开文件“v.PRG”失败，不支持的文件版本"},
        {badRecord, "打开文件“r.prg”失败，文件可能已经损坏"},
        {TempPath("folder.prg"), "打开文件“folder.prg”失败\n这是一个文件夹"},
        {TempPath("gone.prg"), "打开文件“gone.prg”失败\n文件不存在"},
        {TempPath("gone.ini"), "打开文件“gone.ini”失败\n文件不存在"},
        {shortFile, ""},
        {other, ""},
    };
    Run({Example("demo.prg"), Example("registers.ini")}, [&](CMainDlg& main) {
        // The serialized program is the reference for each case: a failed open that changed any
        // stored byte would show up against it.
        const std::vector<uint8_t> before = StoreBytes(main);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.path);
            // Created anew for each case, so the counts start at zero and no queued answer carries
            // over.
            CScriptedFileDialogs files;
            CScriptedMessageBoxes boxes;
            files.QueuePath(c.path);
            main.OnOpen();
            if (c.message.empty()) {
                EXPECT_EQ(boxes.GetCount(), 0u);
            } else {
                ASSERT_EQ(boxes.GetCount(), 1u);
                EXPECT_EQ(boxes.Last().strText, c.message);
                EXPECT_EQ(boxes.Last().strCaption, "错误");
                EXPECT_EQ(boxes.Last().nType & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
            }
            EXPECT_EQ(StoreBytes(main), before);
            ASSERT_EQ(main.m_list.GetItemCount(), 7);
            EXPECT_EQ(Row(main, 6), kDemoRows[6]);
            // The register table has to survive as well, which matters most for the missing
            // gone.ini.
            EXPECT_EQ(main.m_regTable.GetCount(), 3u);
        }
    });
}

TEST_F(MainWindowTest, SaveAndReopen)
{
    Run({Example("demo.prg")}, [&](CMainDlg& main) {
        CScriptedFileDialogs files;
        CScriptedMessageBoxes boxes;
        const std::string target = TempPath("copy.prg");
        files.QueuePath(target);
        main.OnSave();
        ASSERT_EQ(files.GetCount(), 1u);
        EXPECT_FALSE(files.Last().bOpenFileDialog);
        EXPECT_EQ(files.Last().strFilter, "Zorvik自定义过程文件(*.prg)|*.prg|");
        EXPECT_EQ(boxes.GetCount(), 0u);
        // Loading and saving without an edit reproduces the file byte for byte.
        EXPECT_EQ(Bytes(target), Bytes(Example("demo.prg")));

        // Reopening the saved file gives the same program.
        main.m_store.RemoveAll();
        // The store was emptied directly, so the list has to be rebuilt from it. Without the
        // clearing, the seven rows checked below could be the old ones rather than those read from
        // the copy.
        main.RefreshList();
        files.QueuePath(target);
        main.OnOpen();
        EXPECT_EQ(main.m_list.GetItemCount(), 7);
        EXPECT_EQ(StoreBytes(main), Bytes(Example("demo.prg")));

        // Failed saves say so, and the file on disk stays as it was.
        for (const std::string& bad : {TempPath("none/x.prg"), std::string("/dev/full")}) {
            // The first path lies in a folder that does not exist, so the file cannot be created.
            // /dev/full can be opened, but writing to it fails for lack of space.
            files.QueuePath(bad);
            main.OnSave();
            ASSERT_EQ(boxes.GetCount() > 0, true);
            // rfind with position 0 tests for a prefix, so the message may go on after the common
            // part, for instance with a reason.
            EXPECT_EQ(boxes.Last().strText.rfind(SaveFailedMessage(GetFileName(bad)), 0), 0u);
            EXPECT_EQ(boxes.Last().strCaption, "错误");
        }
        EXPECT_EQ(Bytes(target), Bytes(Example("demo.prg")));
    });
}

TEST_F(MainWindowTest, UnsavedChangesAreAskedAbout)
{
    Run({Example("demo.prg")}, [&](CMainDlg& main) {
        CScriptedMessageBoxes boxes;
        CScriptedFileDialogs files;
        // Nothing to ask while nothing changed: reopening goes straight on.
        files.QueuePath(Example("demo.prg"));
        main.OnOpen();
        EXPECT_EQ(boxes.GetCount(), 0u);

        // A delete is a change.
        SelectRows(main, {6});
        // Row 6 is condition 130. Deleting a condition asks nothing, so the three boxes counted
        // later are exactly the three refused attempts to discard the program.
        PressDeleteInList(main);
        ASSERT_EQ(main.m_list.GetItemCount(), 6);
        EXPECT_TRUE(main.m_bModified);

        // No keeps everything: opening another program, Esc, the close box.
        boxes.QueueAnswer(IDNO);
        // The path is needed even though the answer is No: whether to ask depends on the kind of
        // file chosen, so the question follows the file dialog.
        files.QueuePath(Example("demo.prg"));
        main.OnOpen();
        EXPECT_EQ(main.m_list.GetItemCount(), 6);
        boxes.QueueAnswer(IDNO);
        QTest::keyClick(main.GetWidget(), Qt::Key_Escape);
        EXPECT_FALSE(main.IsEnded());
        boxes.QueueAnswer(IDNO);
        main.GetWidget()->close();
        EXPECT_FALSE(main.IsEnded());
        ASSERT_EQ(boxes.GetCount(), 3u);
        for (const MessageBoxRequest& r : boxes.m_calls) {
            EXPECT_EQ(r.strText, "当前程序尚未保存，确定要放弃修改吗?");
            EXPECT_EQ(r.strCaption, "注意");
            // 否 is the default: a stray Enter keeps the work.
            EXPECT_EQ(r.nType, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
        }
        // A register file does not replace the program: no question.
        files.QueuePath(Example("registers.ini"));
        main.OnOpen();
        EXPECT_EQ(boxes.GetCount(), 3u);

        // Saving clears the question; Esc then closes at once.
        files.QueuePath(TempPath("saved.prg"));
        // Saving under a different name also clears the modified flag, since the work is now on
        // disk.
        main.OnSave();
        EXPECT_FALSE(main.m_bModified);
        QTest::keyClick(main.GetWidget(), Qt::Key_Escape);
        EXPECT_TRUE(main.IsEnded());
        EXPECT_EQ(boxes.GetCount(), 3u);
    });
}

// Builds the dialog directly instead of using Run, so that the result of DoModal can be checked.
TEST_F(MainWindowTest, YesToTheQuestionCloses)
{
    CScriptedMessageBoxes boxes;
    CMainDlg dlg;
    dlg.m_initialFiles = {Example("demo.prg")};
    // Queued before DoModal, which does not return until the window closes. The hook therefore
    // does all the work, ending with the Esc that closes it.
    QueueModalHook([&](CDialog& d) {
        auto& main = static_cast<CMainDlg&>(d);
        // Procedure 0 is used by no condition, so it goes without a question and the single box
        // counted at the end is the one about closing.
        SelectRows(main, {0});
        PressDeleteInList(main);
        boxes.QueueAnswer(IDYES);
        QTest::keyClick(main.GetWidget(), Qt::Key_Escape);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(boxes.GetCount(), 1u);
}

TEST_F(MainWindowTest, DeleteKeyRunsTheDeletionPass)
{
    // Procedure 1 is the source of condition 128 and the target of 129, 130.
    struct Case {
        const char* name;
        std::vector<int> rows;
        int answer;
        size_t nQuestions;
        std::vector<std::string> idsLeft;
    };
    // Rows 0 to 3 hold procedures 0 to 3, rows 4 to 6 conditions 128 to 130. Deleting row 1 with
    // Yes takes all three conditions along and leaves 0, 2 and 3. With rows 1, 4, 5 and 6 selected
    // and No, procedure 1 stays, but the conditions still go because they were selected
    // themselves. With just the conditions selected there is nothing to ask.
    const std::vector<Case> cases = {
        {"condition alone", {5}, IDYES, 0, {"0", "1", "2", "3", "128", "130"}},
        {"unused procedure", {0}, IDYES, 0, {"1", "2", "3", "128", "129", "130"}},
        {"used procedure, No", {1}, IDNO, 1, {"0", "1", "2", "3", "128", "129", "130"}},
        {"used procedure, Yes", {1}, IDYES, 1, {"0", "2", "3"}},
        {"procedure then its conditions, No", {1, 4, 5, 6}, IDNO, 1, {"0", "1", "2", "3"}},
        {"conditions first, then the procedure", {4, 5, 6}, IDYES, 0, {"0", "1", "2", "3"}},
        {"nothing selected", {}, IDYES, 0, {"0", "1", "2", "3", "128", "129", "130"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new window with the demo loaded again, so deletions do not add up.
        Run({Example("demo.prg")}, [&](CMainDlg& main) {
            CScriptedMessageBoxes boxes;
            // Queued in all cases; where no question is expected the answer simply stays unused.
            boxes.QueueAnswer(c.answer);
            SelectRows(main, c.rows);
            PressDeleteInList(main);
            EXPECT_EQ(boxes.GetCount(), c.nQuestions);
            if (c.nQuestions) {
                EXPECT_EQ(boxes.Last().strText, "与该ID相关联的条件也会被删除，真的要删除该过程吗?");
                EXPECT_EQ(boxes.Last().strCaption, "注意");
                // Unlike the question about unsaved changes, this one has no MB_DEFBUTTON2, so Yes
                // is the default button.
                EXPECT_EQ(boxes.Last().nType, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
            }
            std::vector<std::string> ids;
            for (int r = 0; r < main.m_list.GetItemCount(); ++r) ids.push_back(main.m_list.GetItemText(r, 0));
            EXPECT_EQ(ids, c.idsLeft);
            EXPECT_EQ(main.m_list.GetItemCount(), static_cast<int>(main.m_store.GetCount()));
            // After a deletion nothing may remain selected. With all seven rows left the count is
            // compared with itself, so the selection is open in that case.
            EXPECT_EQ(main.m_list.GetSelectedCount(), ids.size() < 7 ? 0u : main.m_list.GetSelectedCount());
        });
    }
}

// Opens the preview twice to show that translating leaves the program as it was: both texts must
// equal a translation made directly from the store.
TEST_F(MainWindowTest, PreviewShowsTheTranslationAndResizes)
{
    Run({Example("demo.prg"), Example("registers.ini")}, [&](CMainDlg& main) {
        const std::string expected = TranslateProgram(main.m_store, &main.m_regTable);

        std::vector<std::string> shown;
        for (int i = 0; i < 2; ++i) {
            QueueModalHook([&](CDialog& preview) {
                EXPECT_EQ(preview.GetTemplateId(), IDD_PREVIEW);
                EXPECT_EQ(preview.GetWindowText(), "C语言伪代码预览");
                CWnd* pEdit = preview.GetDlgItem(IDC_CODE);
                ASSERT_NE(pEdit, nullptr);
                QWidget* pText = pEdit->GetWidget();
                shown.push_back(pEdit->GetWindowText());
                // Typing changes nothing.
                QTest::keyClicks(pText, "xyz");
                EXPECT_EQ(pEdit->GetWindowText(), shown.back());

                QWidget* pWindow = preview.GetWidget();
                pWindow->resize(300, 200);
                // Lets the resize reach the dialog's layout before the edit box is measured.
                QApplication::processEvents();
                CRect rc;
                pEdit->GetWindowRect(&rc);
                preview.ScreenToClient(&rc);
                // The box keeps a margin of 10 on each side: a client area of 300 by 200 gives
                // right 300 - 10 = 290 and bottom 200 - 10 = 190.
                EXPECT_EQ(rc, CRect(10, 10, 290, 190));
                preview.EndDialog(IDCANCEL);
            });
            main.OnTranslate();
        }
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[0], expected);
        EXPECT_EQ(shown[1], shown[0]);
    });
}

TEST_F(MainWindowTest, EmptyProgramPreviewAndSave)
{
    Run({}, [&](CMainDlg& main) {
        QueueModalHook([&](CDialog& preview) {
            EXPECT_EQ(preview.GetDlgItem(IDC_CODE)->GetWindowText().rfind("/* 系统函数定义 */\r\n", 0), 0u);
            preview.EndDialog(IDCANCEL);
        });
        main.OnTranslate();
        CScriptedFileDialogs files;
        CScriptedMessageBoxes boxes;
        files.QueuePath(TempPath("empty.prg"));
        main.OnSave();
        // Two leading bytes and the checksum, 0x00 ^ 0x01 = 0x01, with no records between them.
        EXPECT_EQ(Bytes(TempPath("empty.prg")), (std::vector<uint8_t>{0x00, 0x01, 0x01}));
        files.QueuePath(TempPath("empty.prg"));
        main.OnOpen();
        EXPECT_EQ(boxes.GetCount(), 0u);
        EXPECT_EQ(main.m_list.GetItemCount(), 0);
    });
}

// A start file whose name is not UTF-8 opens by its own bytes.
TEST_F(MainWindowTest, StartFileWhoseNameIsNotUtf8)
{
    std::vector<uint8_t> demo;
    ASSERT_TRUE(ReadFileBytes(Example("demo.prg"), demo, nullptr));
    // The bytes 0xFF and 0xFE cannot occur in valid UTF-8, so a path converted to Unicode text and
    // back on its way to the file could come out different and not be found.
    const std::string path = Put("\xff\xfe.prg", demo);
    Run({path}, [&](CMainDlg& main) { EXPECT_EQ(main.m_list.GetItemCount(), 7); });
}

TEST_F(MainWindowTest, RegisterFileWithoutRegistersIsAWarning)
{
    // A readable file with an entry in it, but under a section that does not define registers.
    const std::string text = "[OTHER]\r\n0=10,1,MODE,mode\r\n";
    const std::string path = Put("none.ini", std::vector<uint8_t>(text.begin(), text.end()));
    Run({Example("demo.prg"), Example("registers.ini")}, [&](CMainDlg& main) {
        CScriptedFileDialogs files;
        CScriptedMessageBoxes boxes;
        files.QueuePath(path);
        main.OnOpen();
        ASSERT_EQ(boxes.GetCount(), 1u);
        EXPECT_EQ(boxes.Last().strText, "寄存器文件“none.ini”中没有寄存器定义");
        EXPECT_EQ(boxes.Last().strCaption, "注意");
        EXPECT_EQ(boxes.Last().nType & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
        // Unlike an open that fails, this one takes effect: the registers loaded at the start are
        // gone, while the program keeps its seven rows.
        EXPECT_EQ(main.m_regTable.GetCount(), 0u);
        EXPECT_EQ(main.m_list.GetItemCount(), 7);
    });
}

}  // namespace

TEST_F(MainWindowTest, FileDialogsStartInTheFolderOfTheLastFile)
{
    const std::string strExamples = std::string(TAVRIN_SOURCE_DIR) + "/examples";
    const std::string strTemp = m_tmp.path().toStdString();
    Run({}, [&](CMainDlg& main) {
        // Takes the message that opening missing.prg produces, so no real box holds up the test.
        CScriptedMessageBoxes boxes;
        CScriptedFileDialogs files;
        struct Step {
            const char* pszName;
            bool bSave;
            std::string strAnswer;    // "" cancels
            std::string strStartsIn;  // where this step's dialog starts
        };
        // The steps share one window and depend on their order, as each start folder follows from
        // the steps before it. Opening starts in the folder last used, even if that file failed to
        // open, and a cancelled dialog changes nothing. Saving starts in the program's own folder
        // once it has one: after b.prg went to the temporary folder and a register file came from
        // the examples, it still starts in the temporary folder.
        const std::vector<Step> steps = {
            {"first open: the current folder", false, Example("registers.ini"), ""},
            {"after a register file", true, TempPath("a.prg"), strExamples},
            {"after a save", false, "", strTemp},
            {"after a cancelled dialog", false, TempPath("missing.prg"), strTemp},
            {"after a file that could not be opened", false, Example("demo.prg"), strTemp},
            {"after a program", true, "", strExamples},
            {"the program saved into another folder", true, TempPath("b.prg"), strExamples},
            {"a register file from the examples", false, Example("registers.ini"), strTemp},
            {"save as: the program's folder, not the last one used", true, "", strTemp},
        };
        for (const Step& s : steps) {
            SCOPED_TRACE(s.pszName);
            if (s.strAnswer.empty())
                files.QueueCancel();
            else
                files.QueuePath(s.strAnswer);
            if (s.bSave)
                main.OnSave();
            else
                main.OnOpen();
            ASSERT_FALSE(files.m_calls.empty());
            // Read after the handler has returned, so Last() is the dialog of this step and its
            // folder the one chosen before the step's own answer counted.
            EXPECT_EQ(files.Last().strInitialDir, s.strStartsIn);
        }
    });
}
