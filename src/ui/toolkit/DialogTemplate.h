#pragma once

// A dialog template as data: the window's frame and, in tab order, its
// controls with positions in dialog units. CDialog builds its window from
// one of these.

#include "ui/toolkit/WinTypes.h"

enum class CtlClass {
    Button,    // push button
    Edit,      // edit box, single or multi-line
    Static,    // label, or an icon with SS_ICON (text "#<icon id>")
    ComboBox,  // drop-down list
    ListBox,
    ListView,  // report list view
    Plot,      // time plot of sampled series (CPlotView)
};

struct DialogItem {
    int nId;  // IDC_STATIC (-1) for controls nobody addresses
    CtlClass nClass;
    const char* pszText;  // UTF-8; nullptr for none
    short x, y, cx, cy;   // dialog units
    DWORD dwStyle;
};

// First entries of a combo or list box, one row per entry, in order.
struct DialogInitEntry {
    int nId;
    const char* pszText;
};

struct DialogTemplate {
    int nId;
    short x, y, cx, cy;  // client area in dialog units
    DWORD dwStyle;
    DWORD dwExStyle;
    const char* pszCaption;
    const char* pszFontFace;
    int nPointSize;
    const DialogItem* pItems;
    int nItems;
    const DialogInitEntry* pInit;  // may be nullptr
    int nInit;
};

// The program's own templates (100, 102, 129, 131, 133, 135, 136, 137, 150, 160); nullptr for others.
const DialogTemplate* FindDialogTemplate(int nId);
