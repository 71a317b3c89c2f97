// Modal runs: hooks and their nesting, how Enter, Esc and the close box end
// a dialog, and the message box and file dialog responders.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

#include "toolkit_test_support.h"
#include "ui/toolkit/FileDialog.h"

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
constexpr DWORD kFrame = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;

// Template for most of the tests: an edit box to hold the focus, a spare button 1010 that a test
// can map to its own handler, OK as the default button, and Cancel. The contrast with kPlainItems
// is what decides where Enter and Esc go.
const DialogItem kEditorItems[] = {
    {1001, CtlClass::Edit, nullptr, 10, 10, 80, 12, kChild | WS_BORDER | ES_AUTOHSCROLL},
    {1010, CtlClass::Button, "Open inner", 10, 30, 50, 14, kChild},
    {IDOK, CtlClass::Button, "OK", 10, 60, 50, 14, kChild | BS_DEFPUSHBUTTON},
    {IDCANCEL, CtlClass::Button, "Cancel", 70, 60, 50, 14, kChild},
};
// The 4 after the item array is its entry count, so it has to change together with kEditorItems.
const DialogTemplate kEditor{9101,     0,      0, 140,          80, kFrame,  0,
                             "Editor", "宋体", 9, kEditorItems, 4,  nullptr, 0};

// Like the main window: no default button, no cancel button.
const DialogItem kPlainItems[] = {
    {1001, CtlClass::Edit, nullptr, 10, 10, 80, 12, kChild | WS_BORDER | ES_AUTOHSCROLL},
    {1010, CtlClass::Button, "Button", 10, 30, 50, 14, kChild},
};
const DialogTemplate kPlain{9102, 0, 0, 140, 60, kFrame, 0, "Plain", "宋体", 9, kPlainItems, 2, nullptr, 0};

// The key goes to whichever widget has the focus, so a test calls SetFocusTo before it. A second
// press without a new SetFocusTo relies on the first one having left the dialog open and the focus
// in place.
void PressKey(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }

}  // namespace

using ModalTest = ToolkitTest;

// Runs one fresh dialog per row and compares both the value DoModal gives back and which handler
// was logged on the way. The two are checked separately because EndDialog can yield a result
// without OnOK or OnCancel being involved.
TEST_F(ModalTest, EachWayOfEndingGivesItsResult)
{
    struct Case {
        const char* pszName;
        std::function<void(CDialog&)> end;
        INT_PTR nExpected;
        const char* pszHandler;  // what OnOK/OnCancel logged, or nullptr
    };
    // The last two rows pass through no handler: EndDialog(42) hands 42 back unchanged, and a hook
    // that returns with the dialog still open yields IDCANCEL with an empty log.
    const Case cases[] = {
        {"OK button", [](CDialog& d) { ClickButton(d, IDOK); }, IDOK, "OnOK"},
        {"Cancel button", [](CDialog& d) { ClickButton(d, IDCANCEL); }, IDCANCEL, "OnCancel"},
        {"Enter in an edit box presses the default button",
         [](CDialog& d) {
             SetFocusTo(d, 1001);
             PressKey(Qt::Key_Return);
         },
         IDOK, "OnOK"},
        {"Esc",
         [](CDialog& d) {
             SetFocusTo(d, 1001);
             PressKey(Qt::Key_Escape);
         },
         IDCANCEL, "OnCancel"},
        {"close box", [](CDialog& d) { d.GetWidget()->close(); }, IDCANCEL, "OnCancel"},
        {"WM_CLOSE", [](CDialog& d) { d.SendMessage(WM_CLOSE); }, IDCANCEL, "OnCancel"},
        {"system menu close", [](CDialog& d) { d.SendMessage(WM_SYSCOMMAND, SC_CLOSE); }, IDCANCEL,
         "OnCancel"},
        {"EndDialog with a value", [](CDialog& d) { d.EndDialog(42); }, 42, nullptr},
        {"hook returns with the dialog open", [](CDialog&) {}, IDCANCEL, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        CTestDlg dlg(kEditor);
        bool bInitDone = false;
        // The flag is raised by the dialog's initialisation and read inside the hook, which proves
        // that the hook starts after initialisation and not before it.
        dlg.m_fnInit = [&](CTestDlg&) { bInitDone = true; };
        const INT_PTR nResult = RunWithHook(dlg, [&](CDialog& d) {
            EXPECT_TRUE(bInitDone);
            EXPECT_TRUE(d.GetWidget()->isVisible());
            // While the hook runs, the dialog counts as the active modal one; the check after the
            // run expects that to be cleared again.
            EXPECT_EQ(CDialog::GetActiveModal(), &d);
            c.end(d);
        });
        EXPECT_EQ(nResult, c.nExpected);
        if (c.pszHandler) {
            EXPECT_EQ(dlg.m_log, std::vector<std::string>{c.pszHandler});
        } else {
            // An empty log shows that neither OnOK nor OnCancel was called behind the scenes for
            // the rows with a null pszHandler.
            EXPECT_TRUE(dlg.m_log.empty());
        }
        EXPECT_EQ(CDialog::GetActiveModal(), nullptr);
    }
}

TEST_F(ModalTest, EnterOnAFocusedButtonPressesThatButton)
{
    CTestDlg dlg(kEditor);
    // Button 1010 logs its own number, so the log tells its click apart from an OnOK caused by the
    // default button.
    dlg.m_fnRegister = [](CTestDlg& d) {
        d.MapCommand(1010, BN_CLICKED, [&d] { d.m_log.push_back("1010"); });
    };
    RunWithHook(dlg, [](CDialog& d) {
        SetFocusTo(d, 1010);
        PressKey(Qt::Key_Return);
        // Had Enter gone to the default button, OK would have ended the dialog here. It is still
        // open, so the hook has to end it itself.
        EXPECT_FALSE(d.IsEnded());
        d.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(dlg.m_log, std::vector<std::string>{"1010"});
}

TEST_F(ModalTest, EnterWithoutDefaultButtonAsksOnOKWhichMayRefuse)
{
    CTestDlg dlg(kPlain);
    // Returning false from m_fnOK is the refusal: the dialog stays open although OnOK was called.
    dlg.m_fnOK = [](CTestDlg&) { return false; };
    RunWithHook(dlg, [](CDialog& d) {
        SetFocusTo(d, 1001);
        PressKey(Qt::Key_Return);
        EXPECT_FALSE(d.IsEnded());
        // Esc with no cancel button still means IDCANCEL.
        PressKey(Qt::Key_Escape);
        EXPECT_TRUE(d.IsEnded());
    });
    // The refused OnOK is still in the log, so both entries appear in the order of the key
    // presses.
    EXPECT_EQ(dlg.m_log, (std::vector<std::string>{"OnOK", "OnCancel"}));
}

TEST_F(ModalTest, DisabledDefaultOrCancelButtonIgnoresItsKey)
{
    CTestDlg dlg(kEditor);
    RunWithHook(dlg, [](CDialog& d) {
        // Both buttons are disabled before any key is sent. Enter and Esc must then do nothing at
        // all, and not fall back to calling OnOK or OnCancel directly as they do in a dialog that
        // lacks these buttons.
        d.GetDlgItem(IDOK)->EnableWindow(FALSE);
        d.GetDlgItem(IDCANCEL)->EnableWindow(FALSE);
        SetFocusTo(d, 1001);
        PressKey(Qt::Key_Return);
        PressKey(Qt::Key_Escape);
        // ClickButton reports false for a disabled button, so a test can tell a click that was not
        // delivered from one that had no effect.
        EXPECT_FALSE(ClickButton(d, IDOK));
        EXPECT_FALSE(d.IsEnded());
        d.EndDialog(IDCANCEL);
    });
    EXPECT_TRUE(dlg.m_log.empty());
}

TEST_F(ModalTest, HooksNestWithTheInnerDialogOwnedByTheOuter)
{
    // Hooks are taken in the order they were queued, one per modal run. The first serves
    // outer.DoModal; its click on 1010 starts inner.DoModal, which takes the second. Both must
    // therefore be queued before the outer run begins.
    CTestDlg outer(kEditor);
    INT_PTR nInnerResult = 0;
    outer.m_fnRegister = [&](CTestDlg& d) {
        d.MapCommand(1010, BN_CLICKED, [&] {
            outer.m_log.push_back("outer handler");
            CTestDlg inner(kEditor);  // no parent given
            // This call returns only when the inner dialog has ended, so the whole inner run
            // happens inside the ClickButton call of the outer hook.
            nInnerResult = inner.DoModal();
            outer.m_log.push_back("inner returned");
        });
    };
    QueueModalHook([&](CDialog& d) {
        outer.m_log.push_back("outer hook");
        ClickButton(d, 1010);
        // The inner run is over by now, and the outer dialog must be the active modal one again,
        // not null and not the inner dialog.
        EXPECT_EQ(CDialog::GetActiveModal(), &d);
        ClickButton(d, IDOK);
    });
    QueueModalHook([&](CDialog& d) {
        outer.m_log.push_back("inner hook");
        // The inner dialog was built without a parent, so this owner can only come from the dialog
        // that was active when DoModal was called. The Qt widgets must show the same parentage.
        EXPECT_EQ(d.GetParent(), &outer);
        EXPECT_EQ(CDialog::GetActiveModal(), &d);
        EXPECT_EQ(d.GetWidget()->parentWidget(), outer.GetWidget());
        d.EndDialog(7);
    });
    EXPECT_EQ(outer.DoModal(), IDOK);
    EXPECT_EQ(nInnerResult, 7);
    // The order proves the nesting: "inner hook" lies between the handler's two entries. The final
    // "OnOK" comes from the outer dialog, since the inner one keeps its own log and ends through
    // EndDialog(7).
    EXPECT_EQ(outer.m_log, (std::vector<std::string>{"outer hook", "outer handler", "inner hook",
                                                     "inner returned", "OnOK"}));
}

TEST_F(ModalTest, EndDialogDuringInitialisationSkipsTheRun)
{
    CTestDlg dlg(kEditor);
    // The dialog is ended before its run has started. DoModal must still return the given IDOK,
    // without showing the dialog to a hook.
    dlg.m_fnInit = [](CTestDlg& d) { d.EndDialog(IDOK); };
    QueueModalHook([](CDialog&) { ADD_FAILURE() << "the hook must not run"; });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // The hook was not taken, so it still counts as pending. It is cleared afterwards, or a later
    // modal run could take it.
    EXPECT_EQ(GetPendingModalHooks(), 1u);
    ClearModalHooks();
}

TEST_F(ModalTest, RealModalLoopEndsThroughTheDialog)
{
    CTestDlg dlg(kEditor);
    CModalWatchdog watchdog;
    // With no hook queued, DoModal enters a real event loop and blocks. The zero timer fires once
    // that loop runs and is what ends it, so it must be set up before DoModal is called.
    QTimer::singleShot(0, [&] { ClickButton(dlg, IDOK); });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_log, std::vector<std::string>{"OnOK"});
}

// A modeless window: Create returns with the window up and its owner free;
// the ways of ending hide it, Create builds it again; the owner's window
// going first takes the window with it, and the dialog lets go.
TEST_F(ModalTest, AModelessWindowLivesBesideItsOwner)
{
    CTestDlg owner(kEditor);
    // Declared outside the hook so that the dialog object outlives the owner's window and can be
    // examined after DoModal has returned.
    std::unique_ptr<CTestDlg> pTool;
    QueueModalHook([&](CDialog& d) {
        pTool = std::make_unique<CTestDlg>(kEditor, &d);
        int nInits = 0;
        // The counter is a local of the hook and is captured by reference, so Create must not be
        // called on pTool once the hook has returned.
        pTool->m_fnInit = [&](CTestDlg&) { ++nInits; };
        ASSERT_TRUE(pTool->Create());
        EXPECT_TRUE(pTool->IsModeless());
        EXPECT_FALSE(pTool->Create());  // shown already
        EXPECT_TRUE(pTool->IsWindowVisible());
        EXPECT_EQ(pTool->GetWidget()->windowModality(), Qt::NonModal);
        // Showing a modeless window must not displace the owner as the active modal dialog,
        // although its widget is a child of the owner's.
        EXPECT_EQ(CDialog::GetActiveModal(), &d);
        EXPECT_EQ(pTool->GetWidget()->parentWidget(), d.GetWidget());

        // Each way of ending is followed by a new Create, so each pass starts with the window up,
        // and the last one leaves it up for the owner's end below.
        for (const auto& end : std::vector<std::function<void()>>{
                 [&] { ClickButton(*pTool, IDCANCEL); },
                 [&] { ClickButton(*pTool, IDOK); },
                 [&] { pTool->GetWidget()->close(); },
             }) {
            end();
            EXPECT_TRUE(pTool->IsEnded());
            EXPECT_FALSE(pTool->IsWindowVisible());
            ASSERT_TRUE(pTool->Create());
            EXPECT_TRUE(pTool->IsWindowVisible());
            // Writing to the edit box and reading it back shows that GetDlgItem reaches a working
            // control after the window was built again.
            pTool->GetDlgItem(1001)->SetWindowText("kept");
            EXPECT_EQ(pTool->GetDlgItem(1001)->GetWindowText(), "kept");
        }
        // One initialisation from the first Create plus one from each of the three in the loop
        // makes 4. The Create that was refused because the window was up must not add to it.
        EXPECT_EQ(nInits, 4);
        // The owner ends while the window is up.
        d.EndDialog(IDOK);
    });
    EXPECT_EQ(owner.DoModal(), IDOK);
    // The owner's end took the Qt widget with it. The dialog object must have dropped its
    // pointers, so that both lookups give null and not a deleted widget.
    EXPECT_EQ(pTool->GetWidget(), nullptr);
    EXPECT_EQ(pTool->GetDlgItem(1001), nullptr);
    EXPECT_TRUE(pTool->IsEnded());
    // Destroys the dialog while its owner object still exists but its window has already gone,
    // which must not delete the widget a second time.
    pTool.reset();
}

// ---------------------------------------------------------------- message boxes

using MessageBoxTest = ToolkitTest;

TEST_F(MessageBoxTest, CaptionDefaultsToTheApplicationsName)
{
    // While this object lives, message boxes are answered and recorded by it and no window opens.
    // With no answer queued, an MB_OK box returns IDOK.
    CScriptedMessageBoxes boxes;
    CWnd wnd;
    EXPECT_EQ(wnd.MessageBox("表达式不能为空"), IDOK);
    ASSERT_EQ(boxes.GetCount(), 1u);
    EXPECT_EQ(boxes.Last().strText, "表达式不能为空");
    EXPECT_EQ(boxes.Last().strCaption, "Tavrin");
    EXPECT_EQ(boxes.Last().nType, MB_OK);
    EXPECT_EQ(boxes.Last().pOwner, &wnd);

    boxes.QueueAnswer(IDYES);
    EXPECT_EQ(wnd.MessageBox("真的要删除该过程吗?", "注意", MB_YESNO | MB_ICONQUESTION), IDYES);
    EXPECT_EQ(boxes.Last().strCaption, "注意");
    EXPECT_EQ(boxes.Last().nType, MB_YESNO | MB_ICONQUESTION);
    // The number pins the flag values themselves: MB_YESNO is 0x04 and MB_ICONQUESTION is 0x20,
    // together 0x24.
    EXPECT_EQ(boxes.Last().nType, 0x24u);
}

TEST_F(MessageBoxTest, UnscriptedBoxesGiveTheirDismissAnswer)
{
    // A box with a Cancel button is dismissed as IDCANCEL. The others give what they have: IDOK
    // for a lone OK, IDNO for Yes/No and IDABORT for Abort/Retry/Ignore. The icon bits do not
    // change the answer.
    const std::pair<UINT, int> cases[] = {
        {MB_OK, IDOK},
        {MB_OK | MB_ICONWARNING, IDOK},
        {MB_OKCANCEL, IDCANCEL},
        {MB_YESNO, IDNO},
        {MB_YESNOCANCEL, IDCANCEL},
        {MB_RETRYCANCEL, IDCANCEL},
        {MB_ABORTRETRYIGNORE, IDABORT},
    };
    CScriptedMessageBoxes boxes;
    CWnd wnd;
    for (const auto& [nType, nAnswer] : cases)
        EXPECT_EQ(wnd.MessageBox("?", nullptr, nType), nAnswer) << nType;
}

TEST_F(MessageBoxTest, ScriptsNestAndRestore)
{
    CWnd wnd;
    // The innermost living script takes the box. When the inner one goes out of scope, the outer
    // one takes over again with its own queue and its own record.
    CScriptedMessageBoxes outer;
    {
        CScriptedMessageBoxes inner;
        inner.QueueAnswer(IDNO);
        EXPECT_EQ(wnd.MessageBox("a", nullptr, MB_YESNO), IDNO);
        EXPECT_EQ(inner.GetCount(), 1u);
    }
    outer.QueueAnswer(IDYES);
    EXPECT_EQ(wnd.MessageBox("b", nullptr, MB_YESNO), IDYES);
    // Only "b" is here: box "a" went to the inner script and must not be recorded twice.
    EXPECT_EQ(outer.GetTexts(), std::vector<std::string>{"b"});
}

TEST_F(MessageBoxTest, AfxMessageBoxBelongsToTheRunningDialog)
{
    CScriptedMessageBoxes boxes;
    CTestDlg dlg(kEditor);
    RunWithHook(dlg, [](CDialog& d) {
        // AfxMessageBox is given no owner, so the recorded owner has to come from the dialog that
        // is running at the time of the call.
        AfxMessageBox("x");
        d.EndDialog(IDOK);
    });
    ASSERT_EQ(boxes.GetCount(), 1u);
    EXPECT_EQ(boxes.Last().pOwner, &dlg);
    EXPECT_EQ(boxes.Last().strCaption, "Tavrin");
}

TEST_F(MessageBoxTest, RealBoxShowsCaptionIconAndButtons)
{
    struct Case {
        UINT nType;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        // The button the timer presses. The two Yes/No rows differ in this alone, which shows that
        // the result follows the click and not a fixed answer.
        QMessageBox::StandardButton press;
        int nExpected;
    };
    const Case cases[] = {
        {MB_YESNO | MB_ICONQUESTION, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
         QMessageBox::No, IDNO},
        {MB_YESNO | MB_ICONQUESTION, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
         QMessageBox::Yes, IDYES},
        {MB_ICONWARNING, QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok, IDOK},
        {MB_OK, QMessageBox::NoIcon, QMessageBox::Ok, QMessageBox::Ok, IDOK},
    };
    CWnd wnd;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nType);
        CModalWatchdog watchdog;
        bool bSeen = false;
        // No script is active in this test, so MessageBox opens a real QMessageBox and blocks. The
        // timer fires inside its event loop, inspects the box and clicks it shut.
        QTimer::singleShot(0, [&] {
            auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(pBox, nullptr);
            // A failed ASSERT only leaves the lambda, not the test. The flag checked after the
            // call tells whether the box was really found.
            bSeen = true;
            EXPECT_EQ(pBox->windowTitle(), QStringLiteral("错误"));
            EXPECT_EQ(pBox->text(), QStringLiteral("打开文件“a.prg”失败"));
            EXPECT_EQ(pBox->icon(), c.icon);
            EXPECT_EQ(pBox->standardButtons(), c.buttons);
            pBox->button(c.press)->click();
        });
        EXPECT_EQ(wnd.MessageBox("打开文件“a.prg”失败", "错误", c.nType), c.nExpected);
        EXPECT_TRUE(bSeen);
    }
}

// ---------------------------------------------------------------- file dialogs

using FileDialogTest = ToolkitTest;

TEST_F(FileDialogTest, ResponderAnswersAndRecordsTheCall)
{
    CScriptedFileDialogs files;
    CWnd owner;
    // The folder name contains a dot and the extension is in capitals, so the checks below show
    // that the folder is not split and that the case is kept.
    files.QueuePath("/data/dir.v2/Motor.PRG");
    CFileDialog open(TRUE, "*.prg|*.ini", nullptr, OFN_HIDEREADONLY,
                     "Zorvik自定义过程文件(*.prg)|*.prg|寄存器描述文件(*.ini)|*.ini|", &owner);
    ASSERT_EQ(open.DoModal(), IDOK);
    EXPECT_EQ(open.GetPathName(), "/data/dir.v2/Motor.PRG");
    EXPECT_EQ(open.GetFileName(), "Motor.PRG");
    EXPECT_EQ(open.GetFileExt(), "PRG");
    EXPECT_EQ(open.GetFileTitle(), "Motor");

    ASSERT_EQ(files.GetCount(), 1u);
    const FileDialogRequest& request = files.Last();
    EXPECT_TRUE(request.bOpenFileDialog);
    EXPECT_EQ(request.strDefExt, "*.prg|*.ini");
    EXPECT_EQ(request.strFileName, "");
    // OFN_HIDEREADONLY has the value 4, and the flags must arrive with nothing added or lost.
    EXPECT_EQ(request.dwFlags, 4u);
    EXPECT_EQ(request.strQtFilter, "Zorvik自定义过程文件(*.prg);;寄存器描述文件(*.ini)");
    EXPECT_EQ(request.pOwner, &owner);

    files.QueueCancel();
    CFileDialog save(FALSE, "*.prg", nullptr, OFN_HIDEREADONLY, "Zorvik自定义过程文件(*.prg)|*.prg|", &owner);
    EXPECT_EQ(save.DoModal(), IDCANCEL);
    EXPECT_EQ(save.GetPathName(), "");
    EXPECT_FALSE(files.Last().bOpenFileDialog);
    // Nothing queued: cancelled.
    EXPECT_EQ(save.DoModal(), IDCANCEL);
    // The count includes the last call, for which nothing was queued: an unanswered dialog is
    // cancelled but still recorded.
    EXPECT_EQ(files.GetCount(), 3u);
}

TEST_F(FileDialogTest, ExtensionIsTakenFromTheFileNameOnly)
{
    // The extension follows the last dot of the last path part: "x.tar.gz" gives "gz", while the
    // dot in "/a/b.c/name" belongs to a folder and gives nothing. A backslash also separates
    // parts, and a trailing dot leaves an empty extension.
    const std::pair<const char*, const char*> cases[] = {
        {"/a/b/name.ini", "ini"},  {"/a/b.c/name", ""},  {"x.tar.gz", "gz"},
        {"C:\\dir\\f.Prg", "Prg"}, {"/a/trailing.", ""},
    };
    for (const auto& [pszPath, pszExt] : cases) {
        CScriptedFileDialogs files;
        files.QueuePath(pszPath);
        CFileDialog dlg(TRUE);
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.GetFileExt(), pszExt) << pszPath;
    }
}

TEST_F(FileDialogTest, FilterConversion)
{
    // A label that already shows its pattern is kept as it is. "Texts" does not, so its patterns
    // are appended with spaces in place of semicolons. Closing bars add no empty entry.
    const std::pair<const char*, const char*> filters[] = {
        {"A(*.prg)|*.prg|B(*.ini)|*.ini|", "A(*.prg);;B(*.ini)"},
        {"Texts|*.txt;*.log|", "Texts (*.txt *.log)"},
        {"All files (*.*)|*.*||", "All files (*.*)"},
        {"", ""},
    };
    for (const auto& [pszFilter, pszQt] : filters)
        EXPECT_EQ(CFileDialog::ToQtFilter(pszFilter), pszQt) << pszFilter;

    // The first pattern decides, whether a semicolon or a bar follows it. "*.*" names no
    // extension, so the suffix is empty.
    const std::pair<const char*, const char*> suffixes[] = {
        {"*.prg", "prg"}, {"*.txt;*.log", "txt"}, {"*.*", ""}, {"*.prg|*.ini", "prg"}, {"", ""},
    };
    for (const auto& [pszPatterns, pszSuffix] : suffixes)
        EXPECT_EQ(CFileDialog::DefaultSuffixOf(pszPatterns), pszSuffix) << pszPatterns;
}

TEST_F(FileDialogTest, RealSaveDialogGivesATypedNameTheFiltersExtension)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CModalWatchdog watchdog;
    bool bSeen = false;
    QTimer::singleShot(0, [&] {
        auto* pDialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(pDialog, nullptr);
        bSeen = true;
        EXPECT_EQ(pDialog->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(pDialog->nameFilters(), QStringList{QStringLiteral("Zorvik自定义过程文件(*.prg)")});
        pDialog->setDirectory(dir.path());
        pDialog->selectFile(QStringLiteral("motor"));
        // QFileDialog declares accept as protected, while QDialog has it public. The cast makes
        // the call possible, and as accept is virtual, the file dialog's own version still runs.
        static_cast<QDialog*>(pDialog)->accept();
    });
    CFileDialog save(FALSE, "*.prg", nullptr, OFN_HIDEREADONLY, "Zorvik自定义过程文件(*.prg)|*.prg|");
    ASSERT_EQ(save.DoModal(), IDOK);
    EXPECT_TRUE(bSeen);
    // "motor" was entered without an extension, so ".prg" has to be added by the dialog before the
    // path comes back.
    EXPECT_EQ(save.GetPathName(), QDir(dir.path()).filePath(QStringLiteral("motor.prg")).toStdString());
    EXPECT_EQ(save.GetFileExt(), "prg");
}

TEST_F(FileDialogTest, RealOpenDialogCanBeCancelled)
{
    CModalWatchdog watchdog;
    QTimer::singleShot(0, [] {
        auto* pDialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(pDialog, nullptr);
        EXPECT_EQ(pDialog->fileMode(), QFileDialog::ExistingFile);
        // The timer closes the dialog from inside its own event loop; DoModal must then return
        // IDCANCEL and leave the path empty.
        pDialog->reject();
    });
    CFileDialog open(TRUE, "*.prg|*.ini", nullptr, OFN_HIDEREADONLY, "A(*.prg)|*.prg|B(*.ini)|*.ini|");
    EXPECT_EQ(open.DoModal(), IDCANCEL);
    EXPECT_EQ(open.GetPathName(), "");
}
