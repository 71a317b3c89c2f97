#include "ui/toolkit/App.h"

#include <QApplication>
#include <QCursor>

#include "ui/toolkit/Dialog.h"
#include "ui/toolkit/QtBridge.h"
#include "ui/toolkit/Responders.h"

namespace {

CWinApp*& CurrentApp() {
    static CWinApp* pApp = nullptr;
    return pApp;
}

constexpr const char* kAppName = "Tavrin";

}  // namespace

CWinApp::CWinApp(const char* pszAppName) : m_pszAppName(pszAppName ? pszAppName : kAppName) {
    CurrentApp() = this;
}

CWinApp::~CWinApp() {
    if (CurrentApp() == this)
        CurrentApp() = nullptr;
}

int CWinApp::Run(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(m_pszAppName));
    InitInstance();
    const int nResult = ExitInstance();
    m_pMainWnd = nullptr;
    return nResult;
}

HICON CWinApp::LoadIcon(UINT nIDResource) const {
    return AfxLoadIcon(nIDResource);
}

CWinApp* AfxGetApp() {
    return CurrentApp();
}

CWnd* AfxGetMainWnd() {
    return CurrentApp() ? CurrentApp()->m_pMainWnd : nullptr;
}

const char* AfxGetAppName() {
    return CurrentApp() ? CurrentApp()->m_pszAppName : kAppName;
}

void EnsureApplication() {
    if (QCoreApplication::instance())
        return;
    // Kept for the life of the process: Qt holds on to argc and argv.
    static int s_argc = 1;
    static char s_arg0[] = "tavrin";
    static char* s_argv[] = {s_arg0, nullptr};
    static QApplication* s_pApp = new QApplication(s_argc, s_argv);
    QApplication::setApplicationName(QString::fromUtf8(AfxGetAppName()));
    (void)s_pApp;
}

int AfxMessageBox(const std::string& strText, UINT nType) {
    return RunMessageBox({strText, AfxGetAppName(), nType, CDialog::GetActiveModal()});
}

void AfxGetCursorPos(int& x, int& y) {
    const QPoint at = QCursor::pos();
    x = at.x();
    y = at.y();
}
