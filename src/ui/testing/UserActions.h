#pragma once

// Acting like the user on a dialog's child controls, for code that drives
// windows without a person: tests, benchmarks and the screenshots tool.
// Not part of the program. Each returns FALSE when the control is missing
// or cannot take the action (a disabled button, an entry that is not
// there).

#include <string>

#include "ui/toolkit/Wnd.h"

BOOL ClickButton(CWnd& wnd, int nId);
BOOL SetFocusTo(CWnd& wnd, int nId);
BOOL KillFocus(CWnd& wnd, int nId);                             // focus leaves the control: EN_KILLFOCUS
BOOL TypeText(CWnd& wnd, int nId, const std::string& strText);  // key by key
BOOL SelectComboEntry(CWnd& wnd, int nId, int nIndex);          // CBN_SELCHANGE
BOOL SelectListEntry(CWnd& wnd, int nId, int nIndex);           // list box line / list view row
BOOL DoubleClickEntry(CWnd& wnd, int nId, int nIndex);          // LBN_DBLCLK / NM_DBLCLK
BOOL RightClickEntry(CWnd& wnd, int nId, int nIndex);           // NM_RCLICK
