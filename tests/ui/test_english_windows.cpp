// The windows under English: every text of the frame (titles, labels,
// buttons, menus, list headers, drop-down entries) in English, and Qt's own
// dialog texts in Qt's English. Data (register names, the program's items as
// the C text shows them) stays as it is and is not looked at.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include <algorithm>
#include <string>
#include <vector>

#include "main_window_test_support.h"
#include "model/Translate.h"
#include "resource_id_lists.h"
#include "ui/res/Resource.h"
#include "ui/toolkit/Dialog.h"
#include "ui/toolkit/DialogTemplate.h"
#include "ui/toolkit/QtBridge.h"

namespace {

// Chinese as a reader meets it: ideographs, CJK punctuation, and the
// full-width comma, colon and semicolon. The editors' full-width operator
// keys (＋ － ＜ （) are symbols, not Chinese.
bool HasChinese(const QString& text)
{
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if ((c >= 0x3400 && c <= 0x9FFF) || (c >= 0x3000 && c <= 0x303F) || c == 0xFF0C || c == 0xFF1A ||
            c == 0xFF1B)
            return true;
    }
    return false;
}

void AddMenuTexts(QMenu* pMenu, std::vector<QString>& texts)
{
    texts.push_back(pMenu->title());
    for (QAction* pAction : pMenu->actions()) {
        texts.push_back(pAction->text());
        if (pAction->menu())
            AddMenuTexts(pAction->menu(), texts);
    }
}

// The window's own texts: not the contents of its lists and text boxes.
// Drop-down entries and tooltips only with bEntries: an editor fills some
// of them from the cores' tables.
std::vector<QString> FrameTexts(QWidget* pWindow, bool bEntries)
{
    std::vector<QString> texts{pWindow->windowTitle()};
    for (QLabel* p : pWindow->findChildren<QLabel*>()) texts.push_back(p->text());
    for (QAbstractButton* p : pWindow->findChildren<QAbstractButton*>()) texts.push_back(p->text());
    for (QComboBox* p : pWindow->findChildren<QComboBox*>())
        for (int i = 0; bEntries && i < p->count(); ++i) texts.push_back(p->itemText(i));
    for (QAbstractItemView* p : pWindow->findChildren<QAbstractItemView*>()) {
        if (QAbstractItemModel* pModel = p->model())
            for (int i = 0; i < pModel->columnCount(); ++i)
                texts.push_back(pModel->headerData(i, Qt::Horizontal).toString());
    }
    for (QMenuBar* pBar : pWindow->findChildren<QMenuBar*>())
        for (QAction* pAction : pBar->actions())
            if (pAction->menu())
                AddMenuTexts(pAction->menu(), texts);
    for (QWidget* p : pWindow->findChildren<QWidget*>())
        if (bEntries)
            texts.push_back(p->toolTip());
    return texts;
}

void ExpectEnglish(QWidget* pWindow, const char* pszWhere, bool bEntries = true)
{
    ASSERT_NE(pWindow, nullptr) << pszWhere;
    for (const QString& text : FrameTexts(pWindow, bEntries))
        EXPECT_FALSE(HasChinese(text)) << pszWhere << ": " << text.toStdString();
}

class EnglishWindowTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(InstallUserLanguage(LANGUAGE_ENGLISH));
    }
    void TearDown() override
    {
        InstallUserLanguage(LANGUAGE_CHINESE);
        MainWindowTest::TearDown();
    }
};

struct NamedTemplate {
    const char* pszName;
    int nId;
};

#define TAVRIN_ID_ROW(name) NamedTemplate{#name, static_cast<int>(name)},
const std::vector<NamedTemplate> kTemplates = {TAVRIN_TEMPLATE_IDS(TAVRIN_ID_ROW)};
#undef TAVRIN_ID_ROW

}  // namespace

TEST_F(EnglishWindowTest, EveryTemplateShowsEnglish)
{
    int nShown = 0;
    for (const NamedTemplate& t : kTemplates) {
        if (!FindDialogTemplate(t.nId))
            continue;  // an ID of another kind of resource
        CDialog dlg(t.nId);
        QueueModalHook([&](CDialog& d) {
            ExpectEnglish(d.GetWidget(), t.pszName);
            d.EndDialog(IDCANCEL);
        });
        dlg.DoModal();
        ++nShown;
    }
    EXPECT_GT(nShown, 0);
}

TEST_F(EnglishWindowTest, MainWindowItsMenusAndEditorsShowEnglish)
{
    Run({Example("demo.prg"), Example("registers.ini")}, [&](CMainDlg& main) {
        ExpectEnglish(main.GetWidget(), "main window");
        // The menu bar in the order the template gives it.
        QMenuBar* pBar = main.GetMenuBarWidget();
        ASSERT_NE(pBar, nullptr);
        std::vector<std::string> titles;
        for (QAction* pAction : pBar->actions()) titles.push_back(FromQt(pAction->text()));
        EXPECT_EQ(titles, (std::vector<std::string>{"&File", "&Edit", "&Program", "On&line", "&Help"}));

        // The item list's kind and mode columns are words, shown in English;
        // the content column is the program's own notation.
        std::vector<std::string> kinds;
        for (QAbstractItemView* pView : main.GetWidget()->findChildren<QAbstractItemView*>()) {
            QAbstractItemModel* pModel = pView->model();
            if (!pModel || pModel->columnCount() < 3 || pModel->rowCount() == 0)
                continue;
            for (int nRow = 0; nRow < pModel->rowCount(); ++nRow) {
                const QString kind = pModel->index(nRow, 1).data().toString();
                const QString mode = pModel->index(nRow, 2).data().toString();
                EXPECT_FALSE(HasChinese(kind) || HasChinese(mode)) << FromQt(kind) << " " << FromQt(mode);
                kinds.push_back(FromQt(kind));
            }
        }
        EXPECT_NE(std::find(kinds.begin(), kinds.end(), "Procedure"), kinds.end());
        EXPECT_NE(std::find(kinds.begin(), kinds.end(), "Condition"), kinds.end());

        // Each window the main window opens from its program, as it opens it.
        struct Opened {
            const char* pszName;
            void (CMainDlg::*pfnOpen)();
        };
        const Opened kOpened[] = {
            {"procedure editor", &CMainDlg::OnAddProcedure},
            {"condition editor", &CMainDlg::OnAddCondition},
            {"C preview", &CMainDlg::OnTranslate},
            {"check window", &CMainDlg::OnCheck},
            {"about box", &CMainDlg::OnAbout},
            {"simulator", &CMainDlg::OnSimulate},
        };
        for (const Opened& o : kOpened) {
            QueueModalHook([&](CDialog& d) {
                ExpectEnglish(d.GetWidget(), o.pszName, false);
                d.EndDialog(IDCANCEL);
            });
            (main.*o.pfnOpen)();
        }
    });
}

TEST_F(EnglishWindowTest, QtsOwnTextsStayInQtsEnglish)
{
    // Qt's Chinese translation is out while English is in.
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    EXPECT_EQ(box.button(QDialogButtonBox::Ok)->text(), QStringLiteral("OK"));
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(box.button(QDialogButtonBox::Save)->text(), QStringLiteral("Save"));
    // The cores' marked texts translate through the same catalogues.
    EXPECT_STREQ(TR("注意"), "Note");
    // One word, read two ways: the window's button, the command line's
    // placeholder, a column; a sense neither catalogue has is the plain word.
    EXPECT_STREQ(TR("连接"), "Connect");
    EXPECT_STREQ(TRC(kPlaceholderSense, "连接"), "LINK");
    EXPECT_STREQ(TRC("noun", "连接"), "Connection");
    EXPECT_STREQ(TRC("no such sense", "连接"), "Connect");
    // Back under Chinese, the program's texts are Chinese again.
    InstallUserLanguage(LANGUAGE_CHINESE);
    EXPECT_STREQ(TR("注意"), "注意");
    const DialogTemplate* pAbout = FindDialogTemplate(IDD_ABOUTBOX);
    ASSERT_NE(pAbout, nullptr);
    EXPECT_STREQ(pAbout->pszCaption, "关于 Tavrin");
    ASSERT_TRUE(InstallUserLanguage(LANGUAGE_ENGLISH));
    pAbout = FindDialogTemplate(IDD_ABOUTBOX);
    EXPECT_STREQ(pAbout->pszCaption, "About Tavrin");
}
