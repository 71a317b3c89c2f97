#include "ui/testing/ModalHooks.h"

#include <QCoreApplication>
#include <QWidget>

#include <deque>
#include <utility>

#include "ui/toolkit/Dialog.h"

namespace {

std::deque<ModalHook>& Hooks()
{
    static std::deque<ModalHook> hooks;
    return hooks;
}

// Takes the place of a dialog's modal loop while hooks are queued. The
// window is shown modal and active, as a user would meet it, and the hook
// runs inside it.
BOOL RunQueuedHook(CDialog& dlg)
{
    if (Hooks().empty())
        return FALSE;
    ModalHook hook = std::move(Hooks().front());
    Hooks().pop_front();
    if (QWidget* w = dlg.GetWidget()) {
        w->setWindowModality(Qt::ApplicationModal);
        w->show();
        w->activateWindow();
        for (int i = 0; i < 20 && !w->isActiveWindow(); ++i) QCoreApplication::processEvents();
    }
    hook(dlg);
    if (!dlg.IsEnded())
        dlg.EndDialog(IDCANCEL);
    return TRUE;
}

}  // namespace

void QueueModalHook(ModalHook hook)
{
    CDialog::SetModalRunner(RunQueuedHook);
    Hooks().push_back(std::move(hook));
}

std::size_t GetPendingModalHooks() { return Hooks().size(); }

void ClearModalHooks() { Hooks().clear(); }
