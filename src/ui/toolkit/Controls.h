#pragma once

// Control classes. Each drives the Qt widget the dialog builder makes for
// its kind of control; a member of one of these classes is bound to a
// template's control with DDX_Control.

#include <string>
#include <utility>
#include <vector>

#include "ui/toolkit/Wnd.h"

class CPlotSource;
class CPlotView;

class CButton : public CWnd {
protected:
    BOOL AcceptsWidget(const QWidget* pWidget) const override;
};

class CStatic : public CWnd {
protected:
    BOOL AcceptsWidget(const QWidget* pWidget) const override;
};

// Single-line (QLineEdit) or multi-line (QPlainTextEdit) edit box.
class CEdit : public CWnd {
public:
    // Limits what the user can type (0: no limit). Text the program sets is
    // never cut; a text already over the limit can only get shorter.
    void SetLimitText(UINT nMax);
    UINT GetLimitText() const;
    BOOL SetReadOnly(BOOL bReadOnly = TRUE);
    BOOL IsMultiLine() const;
    void SetSel(int nStartChar, int nEndChar);  // -1 as end: to the end
    // The selection, or the caret as an empty one (UTF-16 units).
    void GetSel(int& nStartChar, int& nEndChar) const;
    // The whole text is selected whenever the box gets the focus, so that
    // what is typed next replaces it.
    void SetSelectOnFocus(BOOL bSelect = TRUE);
    // A single-line box offers these lines below it while the user types:
    // pairs of the line shown and the text that choosing it puts into the
    // box. bShow opens the list now (the box has the focus and there is a
    // line to offer). An empty list takes the offer away.
    void SetCompletion(const std::vector<std::pair<std::string, std::string>>& lines, BOOL bShow = FALSE);
    int GetCompletionCount() const;
    std::string GetCompletionText(int nIndex) const;  // the line shown
    BOOL IsCompletionShown() const;

protected:
    BOOL AcceptsWidget(const QWidget* pWidget) const override;
};

// Drop-down list; every entry carries one integer of item data.
class CComboBox : public CWnd {
public:
    void ResetContent();
    int AddString(const std::string& strText);  // the new index
    int InsertString(int nIndex, const std::string& strText);
    int DeleteString(int nIndex);  // remaining count, CB_ERR when outside
    int GetCount() const;
    int GetCurSel() const;                              // -1 when none
    int SetCurSel(int nSelect);                         // CB_ERR when outside (selection cleared)
    int SetItemData(int nIndex, DWORD_PTR dwItemData);  // CB_ERR when outside
    DWORD_PTR GetItemData(int nIndex) const;            // CB_ERR when outside
    void GetLBText(int nIndex, std::string& strText) const;
    std::string GetLBText(int nIndex) const;
    int FindStringExact(int nIndexStart, const std::string& strText) const;

protected:
    BOOL AcceptsWidget(const QWidget* pWidget) const override;
};

// Single-selection list box; every line carries a pointer-sized item data.
class CListBox : public CWnd {
public:
    void ResetContent();
    int AddString(const std::string& strText);
    int InsertString(int nIndex, const std::string& strText);
    int DeleteString(int nIndex);
    int GetCount() const;
    int GetCurSel() const;       // -1 when none
    int SetCurSel(int nSelect);  // -1 clears; LB_ERR when outside
    int SetItemData(int nIndex, DWORD_PTR dwItemData);
    DWORD_PTR GetItemData(int nIndex) const;  // LB_ERR when outside
    int SetItemDataPtr(int nIndex, void* pData)
    {
        return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pData));
    }
    void* GetItemDataPtr(int nIndex) const;  // nullptr when outside
    void GetText(int nIndex, std::string& strText) const;
    std::string GetText(int nIndex) const;

protected:
    BOOL AcceptsWidget(const QWidget* pWidget) const override;
};

// Report-mode list view with multi-row selection.
class CListCtrl : public CWnd {
public:
    int InsertColumn(int nCol, const std::string& strHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1);
    int GetColumnCount() const;
    int GetColumnWidth(int nCol) const;
    // cx in pixels, or LVSCW_AUTOSIZE (the widest text) or
    // LVSCW_AUTOSIZE_USEHEADER (the widest text or heading; the last column
    // then takes the rest of the list's width, also when it is resized).
    BOOL SetColumnWidth(int nCol, int cx);
    BOOL EnsureVisible(int nItem, BOOL bPartialOK);
    int InsertItem(int nItem, const std::string& strText);
    // nCount empty rows at nItem in one step (a row at a time costs a
    // layout each); returns the first row's index, -1 on failure.
    int InsertItems(int nItem, int nCount);
    // The full form: only LVIF_TEXT, LVIF_PARAM and LVIF_STATE are used.
    int InsertItem(UINT nMask, int nItem, const std::string& strText, UINT nState, UINT nStateMask,
                   int nImage, LPARAM lParam);
    BOOL SetItem(int nItem, int nSubItem, UINT nMask, const char* lpszItem, int nImage, UINT nState,
                 UINT nStateMask, LPARAM lParam);
    BOOL DeleteItem(int nItem);
    BOOL DeleteAllItems();
    int GetItemCount() const;
    BOOL SetItemText(int nItem, int nSubItem, const std::string& strText);
    std::string GetItemText(int nItem, int nSubItem) const;
    // A small icon in front of a cell's text; nullptr takes it away.
    BOOL SetItemIcon(int nItem, int nSubItem, HICON hIcon);
    BOOL HasItemIcon(int nItem, int nSubItem) const;
    BOOL SetItemData(int nItem, DWORD_PTR dwData);
    DWORD_PTR GetItemData(int nItem) const;  // 0 when outside
    UINT GetItemState(int nItem, UINT nMask) const;
    BOOL SetItemState(int nItem, UINT nState, UINT nMask);
    UINT GetSelectedCount() const;
    DWORD GetExtendedStyle() const;
    DWORD SetExtendedStyle(DWORD dwNewStyle);  // the previous style

    // With LVS_EX_CHECKBOXES every row has a check box in its first cell. A
    // change by the user arrives as LVN_ITEMCHANGED with the state image
    // bits (LVIS_STATEIMAGEMASK); SetCheck itself sends nothing.
    BOOL SetCheck(int nItem, BOOL bCheck = TRUE);
    BOOL GetCheck(int nItem) const;
    // The cells of an editable column open an edit box on a double click or
    // F2. The typed text arrives as LVN_ENDLABELEDIT (NMLVDISPINFO) when the
    // user presses Enter or leaves the box; the cell keeps it when the
    // handler sets *pResult to TRUE. Esc cancels without a notification.
    void SetColumnEditable(int nCol, BOOL bEditable = TRUE);
    BOOL IsColumnEditable(int nCol) const;
    // Opens a cell's edit box as a double click would; FALSE when the
    // column is not editable or the cell does not exist.
    BOOL EditCell(int nItem, int nSubItem);
    // The open edit box of a cell, or nullptr.
    QWidget* GetCellEditor() const;

protected:
    BOOL AcceptsWidget(const QWidget* pWidget) const override;
};

// A time plot (CPlotView) of the series its source gives.
class CPlotCtrl : public CWnd {
public:
    // The source must outlive the control's window, or be set to nullptr.
    void SetSource(const CPlotSource* pSource);
    void SetSampleSeconds(double dSeconds);
    // Draws the source's current data at the next paint.
    void Refresh();
    CPlotView* GetView() const;

protected:
    BOOL AcceptsWidget(const QWidget* pWidget) const override;
};
