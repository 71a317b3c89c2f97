#pragma once

// A window's keyboard shortcuts as data: each key sends the window
// WM_COMMAND with its command ID (notification code 0, as a menu command
// or a button click), wherever the focus is inside the window.

#include "ui/toolkit/WinTypes.h"

struct AccelEntry {
    const char* pszKey;  // as a shortcut is written: "F5", "Ctrl+E"
    UINT nId;
};

struct AccelTemplate {
    int nId;
    const AccelEntry* pEntries;
    int nEntries;
};

// The program's own shortcut tables; nullptr for others.
const AccelTemplate* FindAccelTemplate(int nId);
