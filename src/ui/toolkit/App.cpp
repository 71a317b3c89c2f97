#include "ui/toolkit/App.h"

#include <QApplication>
#include <QCursor>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

#include "model/Translate.h"
#include "ui/toolkit/Dialog.h"
#include "ui/toolkit/QtBridge.h"
#include "ui/toolkit/Responders.h"

namespace {

CWinApp*& CurrentApp()
{
    static CWinApp* pApp = nullptr;
    return pApp;
}

constexpr const char* kAppName = "Tavrin";

// Where Qt's translation uses an older form than the program's own texts.
class CTextOverrides : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* pszContext, const char* pszSource, const char*, int) const override
    {
        const bool bTextBox =
            qstrcmp(pszContext, "QLineEdit") == 0 || qstrcmp(pszContext, "QWidgetTextControl") == 0;
        if (bTextBox && qstrcmp(pszSource, "&Undo") == 0)
            return QStringLiteral("撤销(&U)");  // untranslated: Qt's text in the Chinese face
        // The file dialogs' type column: a context Qt's translation lacks.
        if (qstrcmp(pszContext, "QAbstractFileIconProvider") == 0) {
            // Qt's texts in the Chinese face: not the program's, not marked.
            static const struct {
                const char* pszSource;
                const char* pszText;
            } kTypes[] = {
                {"Folder", "文件夹"},       // untranslated
                {"File Folder", "文件夹"},  // untranslated
                {"Drive", "驱动器"},        // untranslated
                {"Shortcut", "快捷方式"},   // untranslated
                {"Unknown", "未知"},        // untranslated
                {"File", "文件"},           // untranslated
            };
            for (const auto& t : kTypes)
                if (qstrcmp(pszSource, t.pszSource) == 0)
                    return QString::fromUtf8(t.pszText);
        }
        return QString();
    }
};

}  // namespace

CWinApp::CWinApp(const char* pszAppName) : m_pszAppName(pszAppName ? pszAppName : kAppName)
{
    CurrentApp() = this;
}

CWinApp::~CWinApp()
{
    if (CurrentApp() == this)
        CurrentApp() = nullptr;
}

int CWinApp::Run(int argc, char** argv)
{
    UseChineseSystemLocale();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(m_pszAppName));
    InstallUserLanguage(ProcessLanguage());
    InitInstance();
    const int nResult = ExitInstance();
    m_pMainWnd = nullptr;
    return nResult;
}

HICON CWinApp::LoadIcon(UINT nIDResource) const { return AfxLoadIcon(nIDResource); }

CWinApp* AfxGetApp() { return CurrentApp(); }

CWnd* AfxGetMainWnd() { return CurrentApp() ? CurrentApp()->m_pMainWnd : nullptr; }

const char* AfxGetAppName() { return CurrentApp() ? CurrentApp()->m_pszAppName : kAppName; }

void UseChineseSystemLocale()
{
    // Qt's file dialogs write sizes and dates in the system locale, which
    // Qt reads from the environment once: Chinese, whatever LANG says, but
    // when the user asked for English. The C library keeps the user's own
    // locale.
    if (ProcessLanguage() == LANGUAGE_ENGLISH)
        return;
    const QByteArray previous = qgetenv("LC_ALL");
    const bool bHadPrevious = qEnvironmentVariableIsSet("LC_ALL");
    qputenv("LC_ALL", "zh_CN.UTF-8");
    (void)QLocale::system().name();  // read now, while the variable says so
    if (bHadPrevious)
        qputenv("LC_ALL", previous);
    else
        qunsetenv("LC_ALL");
}

void EnsureApplication()
{
    if (QCoreApplication::instance())
        return;
    UseChineseSystemLocale();
    // Kept for the life of the process: Qt holds on to argc and argv.
    static int s_argc = 1;
    static char s_arg0[] = "tavrin";
    static char* s_argv[] = {s_arg0, nullptr};
    static QApplication* s_pApp = new QApplication(s_argc, s_argv);
    QApplication::setApplicationName(QString::fromUtf8(AfxGetAppName()));
    InstallUserLanguage(ProcessLanguage());
    (void)s_pApp;
}

namespace {

// Qt's Chinese translation and the overrides in front of it, while installed.
QPointer<QTranslator>& QtChineseTranslator()
{
    static QPointer<QTranslator> s_pInstalled;
    return s_pInstalled;
}

}  // namespace

void RemoveQtChineseTranslation()
{
    // Deleting a translator removes it from the application; the overrides
    // are its children.
    delete QtChineseTranslator();
}

bool InstallQtChineseTranslation()
{
    QCoreApplication* pApp = QCoreApplication::instance();
    if (!pApp)
        return false;
    // Once per application object; a later one gets its own.
    QPointer<QTranslator>& s_pInstalled = QtChineseTranslator();
    if (s_pInstalled && s_pInstalled->parent() == pApp)
        return true;
    auto* pTranslator = new QTranslator(pApp);
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!pTranslator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                           QStringLiteral("_"), dir)) {
        delete pTranslator;
        return false;
    }
    QCoreApplication::installTranslator(pTranslator);
    // Installed later, asked first.
    QCoreApplication::installTranslator(new CTextOverrides(pTranslator));
    s_pInstalled = pTranslator;
    // The file dialog's sizes, dates and file types follow Qt's default locale.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    return true;
}

namespace {

std::string QtCatalogueText(const char* pszContext, const char* pszSource, int nCount)
{
    // A text in a sense is in its own Qt context (scripts/translations
    // writes them so): Qt's disambiguation would let a catalogue's sense
    // answer for the plain word. A sense no catalogue has is the plain word.
    if (pszContext != nullptr && *pszContext != '\0') {
        const QByteArray context = QByteArray("Tavrin/") + pszContext;
        const QString text = QCoreApplication::translate(context.constData(), pszSource, nullptr, nCount);
        if (text != QString::fromUtf8(pszSource))
            return text.toStdString();
    }
    // The count picks a numerus form; the texts put the count in as %1.
    return QCoreApplication::translate("Tavrin", pszSource, nullptr, nCount).toStdString();
}

}  // namespace

bool InstallUserLanguage(LanguageKind language)
{
    QCoreApplication* pApp = QCoreApplication::instance();
    // The English catalogues of this application object; none under Chinese.
    static QPointer<QTranslator> s_pCores;
    static QPointer<QTranslator> s_pWindows;
    if (language != LANGUAGE_ENGLISH) {
        delete s_pCores;
        delete s_pWindows;
        SetTranslationHook(nullptr);
        return InstallQtChineseTranslation();
    }
    if (!pApp)
        return false;
    // Qt's own texts (the file and message boxes' buttons) in their English.
    RemoveQtChineseTranslation();
    if (s_pCores && s_pCores->parent() == pApp)
        return true;
    // The installed catalogues first, so that a package may bring newer
    // ones; else the ones built into the program.
    const QString installed =
        QCoreApplication::applicationDirPath() + QStringLiteral("/../share/tavrin/translations");
    auto load = [&](const char* pszName) -> QTranslator* {
        auto* pTranslator = new QTranslator(pApp);
        const QString name = QString::fromLatin1(pszName);
        if (!pTranslator->load(name, installed) && !pTranslator->load(name, QStringLiteral(":/i18n"))) {
            delete pTranslator;
            return nullptr;
        }
        QCoreApplication::installTranslator(pTranslator);
        return pTranslator;
    };
    // Installed later, asked first: a text both catalogues hold (the check
    // keeps their translations one) is the cores' as the command line shows it.
    s_pWindows = load("tavrin_ui_en");
    s_pCores = load("tavrin_en");
    if (!s_pCores || !s_pWindows)
        return false;
    SetTranslationHook(QtCatalogueText);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    return true;
}

int AfxMessageBox(const std::string& strText, UINT nType)
{
    return RunMessageBox({strText, AfxGetAppName(), nType, CDialog::GetActiveModal()});
}

void AfxGetCursorPos(int& x, int& y)
{
    const QPoint at = QCursor::pos();
    x = at.x();
    y = at.y();
}
