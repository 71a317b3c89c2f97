#pragma once

// A queue of scripts for modal dialogs, for code that drives windows
// without a person. The next dialog that runs takes the first queued hook
// instead of its modal loop: the hook drives the dialog and ends it; a
// dialog still open when its hook returns ends with IDCANCEL. Dialogs run
// their own loop while the queue is empty.

#include <cstddef>
#include <functional>

class CDialog;

using ModalHook = std::function<void(CDialog&)>;

void QueueModalHook(ModalHook hook);
std::size_t GetPendingModalHooks();
void ClearModalHooks();
