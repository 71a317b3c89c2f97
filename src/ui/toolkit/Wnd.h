#pragma once

// CWnd: a window object over a Qt widget, with the window operations,
// message routing and data exchange that the dialogs are written against.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/toolkit/WinTypes.h"

class QWidget;
class QEvent;
class QTimer;
class CDataExchange;
class CWndHook;
class CWnd;

struct CRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    CRect() = default;
    CRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const CRect& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    bool operator!=(const CRect& o) const { return !(*this == o); }
};

// A window's menu: the system menu of a dialog, shown on a right click on
// the dialog's background or on Alt+Space; a chosen item arrives as
// WM_SYSCOMMAND with its ID.
class CMenu {
public:
    struct Item {
        UINT nFlags;
        UINT_PTR nId;
        std::string strText;  // UTF-8, '&' marks the mnemonic
    };

    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, const char* lpszNewItem = nullptr);
    int GetMenuItemCount() const { return static_cast<int>(m_items.size()); }
    UINT GetMenuItemID(int nPos) const;  // 0 for a separator, -1 outside
    std::string GetMenuString(int nPos) const;
    UINT GetMenuState(int nPos) const;  // the item's flags
    const std::vector<Item>& GetItems() const { return m_items; }
    void RemoveAll() { m_items.clear(); }

    // Shows the menu as a popup at a screen position. With TPM_RETURNCMD the
    // chosen command (0 for none) is returned; otherwise it is sent to pWnd
    // as WM_COMMAND and the result is whether one was chosen.
    UINT TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd) const;

private:
    std::vector<Item> m_items;
};

class CWnd {
public:
    CWnd();
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // Binding. A window object stands for at most one widget at a time; the
    // widget stays owned by its Qt parent.
    QWidget* GetWidget() const { return m_pWidget; }
    BOOL IsWindow() const { return m_pWidget != nullptr; }
    // Binds this object to a widget (FALSE when already bound, or when the
    // widget is not of the kind this class drives). nId and pParent give the
    // control ID and the window that receives its notifications.
    BOOL SubclassWidget(QWidget* pWidget, int nId = 0, CWnd* pParent = nullptr);
    QWidget* UnsubclassWidget();
    static CWnd* FromWidget(const QWidget* pWidget);

    int GetDlgCtrlID() const;
    CWnd* GetDlgItem(int nId) const;  // nullptr when there is no such control
    CWnd* GetParent() const { return m_pParent; }

    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    // Changes the style bits; WS_THICKFRAME on a dialog makes it resizable,
    // WS_DISABLED/WS_VISIBLE/ES_READONLY act on controls at once.
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);

    BOOL EnableWindow(BOOL bEnable = TRUE);  // was it disabled before
    BOOL IsWindowEnabled() const;
    BOOL ShowWindow(int nCmdShow);  // was it visible before
    BOOL IsWindowVisible() const;
    void SetWindowText(const std::string& strText);
    std::string GetWindowText() const;
    // The text shown while the pointer rests on the window ("" for none).
    void SetToolTip(const std::string& strText);
    std::string GetToolTip() const;
    void GetWindowText(std::string& strText) const { strText = GetWindowText(); }
    // Position relative to the parent's client area (the screen for a
    // top-level window), outer size.
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
    void GetClientRect(CRect* pRect) const;
    void GetWindowRect(CRect* pRect) const;  // screen coordinates
    void ScreenToClient(CRect* pRect) const;
    CWnd* SetFocus();
    static CWnd* GetFocus();
    BOOL IsIconic() const;
    HICON SetIcon(HICON hIcon, BOOL bBigIcon);
    HICON GetIcon(BOOL bBigIcon) const;
    // The system menu of a dialog (nullptr for other windows, and on revert).
    CMenu* GetSystemMenu(BOOL bRevert);

    // Shows a message box owned by this window through the current
    // responder; no caption means the application's name.
    int MessageBox(const std::string& strText, const char* pszCaption = nullptr, UINT nType = MB_OK);

    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

    // Sends WM_TIMER with the ID every nElapse milliseconds while the window
    // is there; 0 is each turn of the event loop. Setting an ID again
    // restarts it with the new period.
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse);
    BOOL KillTimer(UINT_PTR nIDEvent);

    // Runs the message through this window's message map; what the map does
    // not handle goes to the default processing.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // The default processing of the message now being handled.
    LRESULT Default();

    // Message map entries; the last registered entry for a message wins.
    void MapCommand(UINT nId, UINT nCode, std::function<void()> fn);
    void MapNotify(UINT nId, UINT nCode, std::function<void(NMHDR*, LRESULT*)> fn);
    void MapMessage(UINT nMessage, std::function<LRESULT(WPARAM, LPARAM)> fn);
    BOOL HasMessageEntry(UINT nMessage) const;

    // Child controls, kept by the dialog builder and DDX_Control: a bound
    // member replaces the dialog's own object for that ID.
    void RegisterChild(int nId, CWnd* pChild);
    void AdoptChild(int nId, std::unique_ptr<CWnd> pChild);
    void ReleaseChildren();

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    // Registers the message map. The toolkit calls it once per binding (a
    // control) or per modal run (a dialog), so the most derived entries are
    // registered last and win.
    virtual void RegisterMessageMap() {}
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Kind check for SubclassWidget; CWnd itself accepts any widget.
    virtual BOOL AcceptsWidget(const QWidget* pWidget) const;
    virtual void OnSubclassed() {}
    // Puts changed style bits into effect.
    virtual void ApplyStyle(DWORD dwOldStyle, DWORD dwNewStyle);

    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnSysCommand(UINT nID, LPARAM lParam);
    void ClearMessageMap() { m_entries.clear(); }
    void SetOwnerWindow(CWnd* pOwner) { m_pParent = pOwner; }
    void SetWidgetPointer(QWidget* pWidget) { m_pWidget = pWidget; }
    void StoreStyle(DWORD dwStyle, DWORD dwExStyle);

    QWidget* m_pWidget = nullptr;
    CWnd* m_pParent = nullptr;

private:
    struct Entry {
        UINT nMessage;
        UINT nId;
        UINT nCode;
        std::function<LRESULT(WPARAM, LPARAM)> fn;
    };
    struct CurrentMessage {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    const Entry* FindEntry(UINT message, WPARAM wParam, LPARAM lParam) const;
    friend class CWndHook;

    std::vector<Entry> m_entries;
    std::vector<CurrentMessage> m_currentMessages;
    std::map<int, CWnd*> m_children;
    std::vector<std::unique_ptr<CWnd>> m_ownedChildren;
    std::unique_ptr<CWndHook> m_pHook;
    std::unique_ptr<CMenu> m_pSystemMenu;
    std::map<UINT_PTR, std::unique_ptr<QTimer>> m_timers;
    HICON m_hIconBig = nullptr;
    HICON m_hIconSmall = nullptr;
    QEvent* m_pPendingKeyEvent = nullptr;
    bool m_bKeyDefaultDone = false;
};

// Message map macros. In the class: DECLARE_MESSAGE_MAP(). In the source:
//   BEGIN_MESSAGE_MAP(CMyDlg, CDialog)
//       ON_BN_CLICKED(1001, OnAdd)
//       ON_WM_SIZE()
//   END_MESSAGE_MAP()
#define DECLARE_MESSAGE_MAP()                                                                                \
protected:                                                                                                   \
    void RegisterMessageMap() override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                               \
    void theClass::RegisterMessageMap()                                                                      \
    {                                                                                                        \
        baseClass::RegisterMessageMap();

#define END_MESSAGE_MAP() }

#define ON_COMMAND(id, memberFxn) MapCommand((id), BN_CLICKED, [this] { memberFxn(); });
#define ON_COMMAND_RANGE(idFirst, idLast, memberFxn)                                                         \
    for (UINT nRangeId = (idFirst); nRangeId <= (idLast); ++nRangeId)                                        \
        MapCommand(nRangeId, BN_CLICKED, [this, nRangeId] { memberFxn(nRangeId); });
#define ON_BN_CLICKED(id, memberFxn) MapCommand((id), BN_CLICKED, [this] { memberFxn(); });
#define ON_EN_KILLFOCUS(id, memberFxn) MapCommand((id), EN_KILLFOCUS, [this] { memberFxn(); });
#define ON_EN_SETFOCUS(id, memberFxn) MapCommand((id), EN_SETFOCUS, [this] { memberFxn(); });
#define ON_EN_CLICK(id, memberFxn) MapCommand((id), EN_CLICK, [this] { memberFxn(); });
#define ON_EN_CHANGE(id, memberFxn) MapCommand((id), EN_CHANGE, [this] { memberFxn(); });
#define ON_CBN_SELCHANGE(id, memberFxn) MapCommand((id), CBN_SELCHANGE, [this] { memberFxn(); });
#define ON_LBN_SELCHANGE(id, memberFxn) MapCommand((id), LBN_SELCHANGE, [this] { memberFxn(); });
#define ON_LBN_DBLCLK(id, memberFxn) MapCommand((id), LBN_DBLCLK, [this] { memberFxn(); });
#define ON_NOTIFY(code, id, memberFxn)                                                                       \
    MapNotify((id), (code), [this](NMHDR* pNMHDR, LRESULT* pResult) { memberFxn(pNMHDR, pResult); });
#define ON_WM_SIZE()                                                                                         \
    MapMessage(WM_SIZE, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {                                    \
        OnSize(static_cast<UINT>(wParam), LOWORD(static_cast<std::uintptr_t>(lParam)),                       \
               HIWORD(static_cast<std::uintptr_t>(lParam)));                                                 \
        return 0;                                                                                            \
    });
#define ON_WM_SYSCOMMAND()                                                                                   \
    MapMessage(WM_SYSCOMMAND, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {                              \
        OnSysCommand(static_cast<UINT>(wParam), lParam);                                                     \
        return 0;                                                                                            \
    });
#define ON_WM_TIMER()                                                                                        \
    MapMessage(WM_TIMER, [this](WPARAM wParam, LPARAM) -> LRESULT {                                          \
        OnTimer(static_cast<UINT_PTR>(wParam));                                                              \
        return 0;                                                                                            \
    });
#define ON_WM_KEYDOWN()                                                                                      \
    MapMessage(WM_KEYDOWN, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {                                 \
        OnKeyDown(static_cast<UINT>(wParam), LOWORD(static_cast<std::uintptr_t>(lParam)),                    \
                  HIWORD(static_cast<std::uintptr_t>(lParam)));                                              \
        return 0;                                                                                            \
    });
