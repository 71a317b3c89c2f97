// Qt's own texts in the window: message box buttons, the file dialogs with
// their overwrite question, the entry boxes' context menus. They come from
// Qt's Chinese translation, which the application loads at start.

#include <gtest/gtest.h>

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/toolkit/App.h"
#include "ui/toolkit/QtBridge.h"
#include "ui/toolkit/Responders.h"

namespace {

// Opens Qt's message box, file dialogs and context menus and compares their texts with fixed
// Chinese strings. ShowQtMessageBox and ShowQtFileDialog return only once their window is closed,
// so a test queues its checks with WhenModal before the call. The queued callback then runs inside
// that call, reads the window's texts and presses a button or rejects the dialog, which lets the
// call return an answer for the test to check. SetUp skips the test where the translation cannot
// be installed.
class QtChineseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes first: qApp, the context object of WhenModal's timers, and every widget need the
        // application object.
        EnsureApplication();
        // A skip in SetUp keeps the test body from running, so a machine without the translation
        // reports a skip, not wrong texts.
        if (!InstallQtChineseTranslation())
            GTEST_SKIP() << "qt6-translations-l10n is not installed";
    }
};

// Runs fn on the modal window once the event loop shows it.
void WhenModal(std::function<void(QWidget*)> fn)
{
    // A zero timer fires only once an event loop runs, so this must be queued before the blocking
    // call. fn is copied because WhenModal has returned by then; whatever fn itself holds by
    // reference must live until the modal call ends.
    QTimer::singleShot(0, qApp, [fn] {
        QWidget* pModal = QApplication::activeModalWidget();
        ASSERT_NE(pModal, nullptr);
        fn(pModal);
    });
}

std::vector<std::string> ActionTexts(QMenu* pMenu)
{
    std::vector<std::string> texts;
    // Qt appends the shortcut to an action's text after a tab, so only the part before it is kept:
    // "撤销(&U)" followed by a tab and "Ctrl+Z" gives "撤销(&U)". A text without a tab is kept whole.
    for (QAction* pAction : pMenu->actions())
        if (!pAction->isSeparator())
            texts.push_back(FromQt(pAction->text().section('\t', 0, 0)));
    return texts;
}

}  // namespace

TEST_F(QtChineseTest, MessageBoxButtonsWithTheirDefault)
{
    struct Case {
        UINT nType;
        std::vector<std::string> buttons;
        std::string strDefault;
        // Counts in the order listed here, not in the box's own: 1 with {"确定", "取消"} presses 取消,
        // hence IDCANCEL.
        int nClicked;  // index into buttons
        int nAnswer;
    };
    const Case cases[] = {
        {MB_OK, {"确定"}, "确定", 0, IDOK},
        {MB_YESNO | MB_ICONQUESTION, {"是(&Y)", "否(&N)"}, "是(&Y)", 0, IDYES},
        {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, {"是(&Y)", "否(&N)"}, "否(&N)", 1, IDNO},
        {MB_OKCANCEL, {"确定", "取消"}, "确定", 1, IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nType);
        WhenModal([&](QWidget* pModal) {
            auto* pBox = qobject_cast<QMessageBox*>(pModal);
            ASSERT_NE(pBox, nullptr);
            std::vector<std::string> texts;
            QAbstractButton* pClick = nullptr;
            for (QAbstractButton* pButton : pBox->buttons()) texts.push_back(FromQt(pButton->text()));
            // The order of a message box's buttons depends on the platform's style, so both lists
            // are sorted before they are compared.
            std::sort(texts.begin(), texts.end());
            // Sorted as a copy, since nClicked still indexes c.buttons in its listed order.
            std::vector<std::string> expected = c.buttons;
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(texts, expected);
            ASSERT_NE(pBox->defaultButton(), nullptr);
            EXPECT_EQ(FromQt(pBox->defaultButton()->text()), c.strDefault);
            for (QAbstractButton* pButton : pBox->buttons())
                if (FromQt(pButton->text()) == c.buttons[static_cast<size_t>(c.nClicked)])
                    pClick = pButton;
            ASSERT_NE(pClick, nullptr);
            // Ends the box's event loop, so ShowQtMessageBox returns with the answer for this
            // button.
            pClick->click();
        });
        EXPECT_EQ(ShowQtMessageBox({"当前程序尚未保存，确定要放弃修改吗?", "注意", c.nType, nullptr}),
                  c.nAnswer);
    }
}

TEST_F(QtChineseTest, SaveDialogAsksBeforeReplacingWithNoAsDefault)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString existing = dir.filePath("existing.prg");
    {
        // The inner block closes the file before the dialog opens. It has to exist, or saving
        // under its name would raise no question.
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    const std::string strDir = FromQt(dir.path());
    const FileDialogRequest request{FALSE,
                                    "*.prg",
                                    "",
                                    OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                                    "Zorvik自定义过程文件(*.prg)|*.prg|",
                                    "Zorvik自定义过程文件(*.prg)",
                                    nullptr,
                                    strDir,
                                    ""};
    for (const int nAnswer : {IDNO, IDYES}) {
        SCOPED_TRACE(nAnswer);
        // Filled by the callbacks while ShowQtFileDialog runs and read after it returns; declared
        // inside the loop so that each answer starts afresh.
        std::string strQuestion, strDefault;
        bool bAskedAgain = false;
        WhenModal([&](QWidget* pModal) {
            auto* pDialog = qobject_cast<QFileDialog*>(pModal);
            ASSERT_NE(pDialog, nullptr);
            EXPECT_EQ(FromQt(pDialog->windowTitle()), "另存为");
            EXPECT_EQ(FromQt(pDialog->directory().absolutePath()), FromQt(QDir(dir.path()).absolutePath()));
            std::vector<std::string> labels;
            for (QLabel* pLabel : pDialog->findChildren<QLabel*>()) labels.push_back(FromQt(pLabel->text()));
            EXPECT_NE(std::find(labels.begin(), labels.end(), "文件名称(&N)："), labels.end());
            auto* pButtons = pDialog->findChild<QDialogButtonBox*>();
            ASSERT_NE(pButtons, nullptr);
            EXPECT_EQ(FromQt(pButtons->button(QDialogButtonBox::Save)->text()), "保存(&S)");
            EXPECT_EQ(FromQt(pButtons->button(QDialogButtonBox::Cancel)->text()), "取消");

            // Found by the object name Qt gives the name box in its own file dialog. The bare name
            // is taken relative to the dialog's folder, so it means the file made above.
            pDialog->findChild<QLineEdit*>("fileNameEdit")->setText("existing.prg");
            // Queued before 保存 is clicked, because that click opens the question in a nested loop
            // and comes back only when it is answered. pDialog is copied, being a local of the
            // outer callback.
            WhenModal([&, pDialog](QWidget* pQuestion) {
                auto* pBox = qobject_cast<QMessageBox*>(pQuestion);
                ASSERT_NE(pBox, nullptr);
                strQuestion = FromQt(pBox->text());
                strDefault = pBox->defaultButton() ? FromQt(pBox->defaultButton()->text()) : "";
                pBox->button(nAnswer == IDYES ? QMessageBox::Yes : QMessageBox::No)->click();
                // 否 leaves the dialog open, for another name or 取消.
                if (nAnswer == IDNO)
                    QTimer::singleShot(0, qApp, [&, pDialog] {
                        // Runs after the question has closed, back in the file dialog's loop.
                        // Rejecting the dialog there gives the IDCANCEL expected for IDNO; after
                        // IDYES the dialog closes by itself.
                        bAskedAgain = QApplication::activeModalWidget() == pDialog;
                        pDialog->reject();
                    });
            });
            pButtons->button(QDialogButtonBox::Save)->click();
        });
        const FileDialogAnswer answer = ShowQtFileDialog(request);
        EXPECT_EQ(strQuestion, "existing.prg 已存在。\n您想要替换它吗？");
        EXPECT_EQ(strDefault, "否(&N)");
        if (nAnswer == IDYES) {
            EXPECT_EQ(answer.nResult, IDOK);
            EXPECT_EQ(answer.strPathName, FromQt(existing));
        } else {
            EXPECT_TRUE(bAskedAgain);
            EXPECT_EQ(answer.nResult, IDCANCEL);
        }
    }
}

// The file dialogs' columns: a folder's type, sizes and dates in Chinese,
// whatever LANG the program was started with (the tests run without one).
TEST_F(QtChineseTest, FileDialogColumnsFollowTheProgramsChineseLocale)
{
    EXPECT_EQ(QLocale::system().language(), QLocale::Chinese) << QLocale::system().name().toStdString();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir("子目录"));
    QAbstractFileIconProvider provider;
    EXPECT_EQ(provider.type(QFileInfo(dir.filePath("子目录"))).toStdString(), "文件夹");
    const QDateTime when(QDate(2026, 12, 30), QTime(9, 5));
    // Compared with the same moment formatted by an explicit Chinese locale, not with a literal,
    // so the test does not depend on Qt's exact date pattern.
    EXPECT_EQ(QLocale::system().toString(when, QLocale::ShortFormat).toStdString(),
              QLocale(QLocale::Chinese, QLocale::China).toString(when, QLocale::ShortFormat).toStdString());
}

TEST_F(QtChineseTest, OpenDialogTitleAndButtons)
{
    const FileDialogRequest request{TRUE, "*.prg", "", OFN_HIDEREADONLY, "", "", nullptr, "", ""};
    WhenModal([](QWidget* pModal) {
        auto* pDialog = qobject_cast<QFileDialog*>(pModal);
        ASSERT_NE(pDialog, nullptr);
        EXPECT_EQ(FromQt(pDialog->windowTitle()), "打开");
        auto* pButtons = pDialog->findChild<QDialogButtonBox*>();
        ASSERT_NE(pButtons, nullptr);
        EXPECT_EQ(FromQt(pButtons->button(QDialogButtonBox::Open)->text()), "打开(&O)");
        pDialog->reject();
    });
    EXPECT_EQ(ShowQtFileDialog(request).nResult, IDCANCEL);
}

TEST_F(QtChineseTest, EntryBoxContextMenus)
{
    // One list, order included, serves both menus. The boxes are empty, but disabled entries count
    // too, since ActionTexts does not look at the enabled state.
    const std::vector<std::string> expected = {"撤销(&U)", "重做(&R)", "剪切(&T)", "复制(&C)",
                                               "粘贴(&P)", "删除",     "全选"};
    QLineEdit line;
    // The caller owns the menu. Declared after its box, it is destroyed before it.
    std::unique_ptr<QMenu> pLineMenu(line.createStandardContextMenu());
    EXPECT_EQ(ActionTexts(pLineMenu.get()), expected);
    QPlainTextEdit text;
    std::unique_ptr<QMenu> pTextMenu(text.createStandardContextMenu());
    EXPECT_EQ(ActionTexts(pTextMenu.get()), expected);
}
