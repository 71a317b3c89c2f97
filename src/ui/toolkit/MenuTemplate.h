#pragma once

// A window's menu bar as data, in the order it shows: a top-level entry with
// MF_POPUP opens a submenu that runs to its MF_END. A command's text may give
// its shortcut after a tab ("打开(&O)...\tCtrl+O"); choosing it sends the
// window WM_COMMAND with the command's ID, as a button click does.

#include "ui/toolkit/WinTypes.h"

constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_END = 0x0080;

struct MenuItemTemplate {
    UINT nId;             // 0 for popups and separators
    const char* pszText;  // UTF-8, '&' marks the mnemonic; nullptr for separators and ends
    UINT nFlags;          // MF_STRING, MF_POPUP, MF_SEPARATOR, MF_END, MF_GRAYED
};

struct MenuTemplate {
    int nId;
    const MenuItemTemplate* pItems;
    int nItems;
};

// The program's own menus; nullptr for others.
const MenuTemplate* FindMenuTemplate(int nId);
