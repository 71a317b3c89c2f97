/*
 * Runs the main window as a modal dialog inside a CWinApp, once the environment is seen to name a
 * display. The file list travels from RunTavrinWindow through CMainApp to CMainDlg, which must
 * hold it before DoModal starts.
 */
#include "ui/Application.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "ui/MainDlg.h"
#include "ui/toolkit/App.h"

namespace {

class CMainApp : public CWinApp {
public:
    explicit CMainApp(std::vector<std::string> files) : CWinApp("Tavrin"), m_files(std::move(files)) {}

    BOOL InitInstance() override
    {
        // Qt adopts the user's locale; numbers in texts and C code keep the
        // C locale's decimal point.
        std::setlocale(LC_NUMERIC, "C");
        CMainDlg dlg;
        dlg.m_initialFiles = m_files;
        m_pMainWnd = &dlg;
        dlg.DoModal();
        // dlg is a local, so the pointer to it must not outlive this call.
        m_pMainWnd = nullptr;
        return FALSE;
    }

private:
    std::vector<std::string> m_files;
};

bool IsSet(const char* pszName)
{
    const char* p = std::getenv(pszName);
    // A variable set to an empty string counts as unset.
    return p && *p;
}

}  // namespace

bool HasDisplay() { return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || IsSet("QT_QPA_PLATFORM"); }

int RunTavrinWindow(int argc, char** argv, const std::vector<std::string>& files)
{
    if (!HasDisplay()) {
        std::fprintf(stderr,
                     "tavrin: no display to show the window on; start it under a virtual display with "
                     "'xvfb-run -a tavrin ...' (or use 'tavrin --help' for the command line)\n");
        return 1;
    }
    CMainApp app(files);
    return app.Run(argc, argv);
}
