// A window that makes a change and then waits to be killed: the first half
// of the test that a killed Tavrin's work is offered at the next start.
// Usage: tavrin_recovery_child PROGRAM.prg [REGISTERS.ini]   (prints "ready"
// once its recovery file is written)

#include <unistd.h>

#include <cstdio>

#include "ui/MainDlg.h"
#include "ui/testing/ModalHooks.h"
#include "ui/toolkit/App.h"

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3)
        return 2;
    EnsureApplication();
    CMainDlg dlg;
    dlg.m_initialFiles.assign(argv + 1, argv + argc);
    QueueModalHook([](CDialog& d) {
        auto& main = static_cast<CMainDlg&>(d);
        main.m_list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        main.DeleteSelectedItems();
        std::printf("%s\n", main.m_bModified ? "ready" : "unchanged");
        std::fflush(stdout);
        for (;;) ::pause();
    });
    dlg.DoModal();
    return 1;
}
