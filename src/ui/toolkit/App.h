#pragma once

// The application object and process-wide helpers.

#include <string>

#include "model/Language.h"
#include "ui/toolkit/WinTypes.h"

class CWnd;

class CWinApp {
public:
    explicit CWinApp(const char* pszAppName = nullptr);
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    // Makes the Qt application, runs InitInstance and then ExitInstance;
    // the result is the process exit code.
    int Run(int argc, char** argv);
    virtual BOOL InitInstance() { return FALSE; }
    virtual int ExitInstance() { return 0; }

    HICON LoadIcon(UINT nIDResource) const;

    const char* m_pszAppName;
    CWnd* m_pMainWnd = nullptr;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
// The caption of message boxes without one of their own: "Tavrin".
const char* AfxGetAppName();

// Makes sure a Qt application object exists (for code run outside
// CWinApp::Run, such as tests).
void EnsureApplication();

// Qt's own texts (message box buttons, file dialogs, context menus, the
// command-line parser's errors) in Simplified Chinese, from Qt's
// qtbase_zh_CN translation, for the running Qt application. Returns whether
// the translation was found; without it those texts stay in English.
bool InstallQtChineseTranslation();
// Takes Qt's Chinese translation out of the running application again.
void RemoveQtChineseTranslation();
// The user's language for the running Qt application: under Chinese Qt's
// Chinese texts (above); under English the program's English catalogue
// (tavrin_en.qm, the cores' texts, and tavrin_ui_en.qm, the windows'),
// through which TR() of the cores translates too, and Qt's texts as they
// are; either language takes the other's out. Returns whether the
// catalogues were found.
bool InstallUserLanguage(LanguageKind language);
// Makes Qt's system locale Chinese whatever the environment says (the file
// dialogs' sizes and dates follow it); called before the application object.
void UseChineseSystemLocale();

// Resources of the program (ui/res).
HICON AfxLoadIcon(UINT nIDResource);  // nullptr when there is no such icon
std::string AfxLoadString(UINT nID);  // "" when there is no such string

// Where the mouse pointer is, in screen coordinates (for popup menus).
void AfxGetCursorPos(int& x, int& y);

// A message box owned by the innermost running dialog.
int AfxMessageBox(const std::string& strText, UINT nType = MB_OK);
