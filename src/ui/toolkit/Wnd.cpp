/*
 * Gives Qt widgets the behaviour of Windows controls: messages, control IDs, style bits and
 * timers. SubclassWidget binds a CWnd to a widget and creates a CWndHook, which turns Qt events
 * and signals into SendMessage calls, on the parent for notifications and on the window itself for
 * keys. SendMessage runs the mapped handler or else DefWindowProc, which a handler can also reach
 * through Default. Either side may go first: the widget's destruction clears m_pWidget and
 * unbinding clears the widget's back pointer, so m_pWidget may be null when a method is entered.
 * ID, styles and label texts live in widget properties and survive a rebinding.
 */
#include "ui/toolkit/Wnd.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>

#include "model/Translate.h"
#include "ui/toolkit/CodeView.h"
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>

#include "ui/toolkit/App.h"
#include "ui/toolkit/Dialog.h"
#include "ui/toolkit/QtBridge.h"
#include "ui/toolkit/Responders.h"

// ---------------------------------------------------------------- CMenu

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, const char* lpszNewItem)
{
    // A separator drops the ID and text it was given, and a null text is stored as an empty one.
    if (nFlags & MF_SEPARATOR)
        m_items.push_back({nFlags, 0, std::string()});
    else
        m_items.push_back({nFlags, nIDNewItem, lpszNewItem ? lpszNewItem : ""});
    return TRUE;
}

// Blocks until the menu closes. With TPM_RETURNCMD the caller gets the chosen ID and no message is
// sent; otherwise pWnd receives WM_COMMAND with notification code 0, the same code as BN_CLICKED,
// so one MapCommand entry can serve both a button and a menu item. The result is then just 1 or 0.
UINT CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd) const
{
    const UINT nChosen = RunPopupMenu(PopupMenuRequest{this, x, y, pWnd});
    if (nFlags & TPM_RETURNCMD)
        return nChosen;
    if (nChosen != 0 && pWnd)
        pWnd->SendMessage(WM_COMMAND, MAKEWPARAM(nChosen, 0), 0);
    return nChosen != 0;
}

// A position out of range gives the largest UINT, which callers must check for before using the
// value as an ID.
UINT CMenu::GetMenuItemID(int nPos) const
{
    if (nPos < 0 || nPos >= GetMenuItemCount())
        return static_cast<UINT>(-1);
    return static_cast<UINT>(m_items[static_cast<size_t>(nPos)].nId);
}

std::string CMenu::GetMenuString(int nPos) const
{
    if (nPos < 0 || nPos >= GetMenuItemCount())
        return std::string();
    return m_items[static_cast<size_t>(nPos)].strText;
}

UINT CMenu::GetMenuState(int nPos) const
{
    if (nPos < 0 || nPos >= GetMenuItemCount())
        return static_cast<UINT>(-1);
    return m_items[static_cast<size_t>(nPos)].nFlags;
}

// ---------------------------------------------------------------- CWndHook

namespace {

// The dialog a control notifies has ended: its controls fall silent, as a
// destroyed window's would.
bool ParentEnded(const CWnd* pParent)
{
    // A parent that is null or not a CDialog makes the cast yield nullptr and counts as not ended.
    const auto* pDialog = dynamic_cast<const CDialog*>(pParent);
    return pDialog && pDialog->IsEnded();
}

}  // namespace

// Needs pWnd to be bound already, since its widget is used without a check. The filters and
// connections all belong to this object, so deleting the hook is enough to silence the widget.
CWndHook::CWndHook(CWnd* pWnd) : m_pWnd(pWnd)
{
    QWidget* pWidget = pWnd->GetWidget();
    pWidget->installEventFilter(this);
    // Item views and plain text edits get their mouse events on the viewport, while keys and focus
    // go to the widget itself, so both have to be watched.
    if (auto* pView = qobject_cast<QAbstractItemView*>(pWidget))
        pView->viewport()->installEventFilter(this);
    else if (auto* pText = qobject_cast<QPlainTextEdit*>(pWidget))
        pText->viewport()->installEventFilter(this);

    // Qt may delete the widget along with its parent while the CWnd lives on; clearing the pointer
    // makes later calls see an unbound window.
    connect(pWidget, &QObject::destroyed, this, [this] { m_pWnd->SetWidgetPointer(nullptr); });
    if (auto* pButton = qobject_cast<QAbstractButton*>(pWidget)) {
        connect(pButton, &QAbstractButton::clicked, this, [this] { Notify(BN_CLICKED); });
    } else if (auto* pCombo = qobject_cast<QComboBox*>(pWidget)) {
        // activated comes only from the user, like CBN_SELCHANGE.
        connect(pCombo, &QComboBox::activated, this, [this] { Notify(CBN_SELCHANGE); });
    } else if (auto* pList = qobject_cast<QListWidget*>(pWidget)) {
        // The list box's own operations block its signals.
        connect(pList, &QListWidget::itemSelectionChanged, this, [this] { NotifyList(LBN_SELCHANGE); });
    } else if (auto* pLine = qobject_cast<QLineEdit*>(pWidget)) {
        connect(pLine, &QLineEdit::textChanged, this, [this] { Notify(EN_CHANGE); });
    } else if (auto* pText = qobject_cast<QPlainTextEdit*>(pWidget)) {
        connect(pText, &QPlainTextEdit::textChanged, this, [this] { Notify(EN_CHANGE); });
    } else if (auto* pTree = qobject_cast<QTreeWidget*>(pWidget)) {
        connect(pTree, &QTreeWidget::itemChanged, this, [this, pTree](QTreeWidgetItem* pItem, int nColumn) {
            // Any change of a row's data comes here; only a check box the
            // user turned is news.
            const QVariant state = pItem->data(0, Qt::CheckStateRole);
            if (nColumn != 0 || !state.isValid())
                return;
            const bool bChecked = pItem->checkState(0) == Qt::Checked;
            // The last reported state is kept in the item itself, so a change of text or of other
            // data ends here.
            if (pItem->data(0, kRoleCheckSeen).toBool() == bChecked)
                return;
            {
                // Storing the role raises itemChanged again, so the tree's signals are blocked
                // meanwhile. The state is recorded before the parent is looked up: a change nobody
                // could be told about is not reported later.
                const QSignalBlocker block(pTree);
                pItem->setData(0, kRoleCheckSeen, bChecked);
            }
            CWnd* pParent = m_pWnd->GetParent();
            if (!pParent || ParentEnded(pParent))
                return;
            // Lives on the stack for the length of the synchronous SendMessage, so a handler must
            // not keep the pointer.
            NMLISTVIEW info{};
            info.hdr = {pTree, static_cast<UINT_PTR>(m_pWnd->GetDlgCtrlID()), LVN_ITEMCHANGED};
            info.iItem = pTree->indexOfTopLevelItem(pItem);
            info.uChanged = LVIF_STATE;
            // State images are numbered from 1 and shifted by 12 bits: ticking a box reports new
            // state 0x2000 and old state 0x1000.
            info.uNewState = INDEXTOSTATEIMAGEMASK(bChecked ? 2 : 1);
            info.uOldState = INDEXTOSTATEIMAGEMASK(bChecked ? 1 : 2);
            pParent->SendMessage(WM_NOTIFY, info.hdr.idFrom, reinterpret_cast<LPARAM>(&info));
        });
    }
}

// Packs the control ID into the low word and the code into the high one: ID 1001 (0x3E9) with
// EN_CHANGE (0x0300) arrives as 0x030003E9. FindEntry takes the same two words apart again.
void CWndHook::Notify(UINT nCode)
{
    CWnd* pParent = m_pWnd->GetParent();
    if (!pParent || ParentEnded(pParent))
        return;
    pParent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(m_pWnd->GetDlgCtrlID()), nCode),
                         reinterpret_cast<LPARAM>(m_pWnd));
}

// List boxes created without LBS_NOTIFY stay silent towards their parent.
void CWndHook::NotifyList(UINT nCode)
{
    if (WidgetStyle(m_pWnd->GetWidget()) & LBS_NOTIFY)
        Notify(nCode);
}

// Offers a key to the window's own WM_KEYDOWN handler before the widget sees it. Returns false for
// a key without a virtual key code, which then takes Qt's usual path.
bool CWndHook::RouteKeyDown(QKeyEvent* pEvent)
{
    const UINT nChar = VirtualKeyFromQt(pEvent->key());
    if (nChar == 0)
        return false;
    const unsigned nRepeat = static_cast<unsigned>(std::max(1, pEvent->count()));
    unsigned nFlags = pEvent->isAutoRepeat() ? 0x4000u : 0u;  // key was down before
    // The range from VK_PRIOR (0x21) to VK_DOWN (0x28) covers Page Up, Page Down, End, Home and
    // the four arrows.
    if (nChar == VK_DELETE || nChar == VK_INSERT || (nChar >= VK_PRIOR && nChar <= VK_DOWN))
        nFlags |= 0x0100u;  // extended key
    if (pEvent->modifiers() & Qt::AltModifier)
        nFlags |= KF_ALTDOWN;
    if (pEvent->modifiers() & Qt::ControlModifier)
        nFlags |= KF_CTRLDOWN;
    // A handler can run a nested event loop in which another key is routed to the same window, so
    // the outer key's state is saved here and put back afterwards.
    QEvent* pSavedEvent = m_pWnd->m_pPendingKeyEvent;
    const bool bSavedDone = m_pWnd->m_bKeyDefaultDone;
    m_pWnd->m_pPendingKeyEvent = pEvent;
    m_pWnd->m_bKeyDefaultDone = false;
    // A handler that unbinds the window destroys this hook, so the code after the call goes
    // through the local pointer and touches no member. The window object itself has to survive the
    // call.
    CWnd* pWnd = m_pWnd;
    pWnd->SendMessage(WM_KEYDOWN, nChar, MAKELPARAM(nRepeat, nFlags));
    const bool bDefaultDone = pWnd->m_bKeyDefaultDone;
    pWnd->m_pPendingKeyEvent = pSavedEvent;
    pWnd->m_bKeyDefaultDone = bSavedDone;
    // When the default handling ran, DefWindowProc has already copied the control's own verdict to
    // the event, and that must stand.
    if (!bDefaultDone)
        pEvent->accept();  // the handler kept the key to itself
    // Handled here either way; an ignored key still goes up to the dialog.
    return true;
}

// Runs before the widget's own handling; returning true keeps the event from the widget, false
// lets it continue. Notifications sent from here therefore reach the parent before the widget has
// processed the event, except for a list box's right click.
bool CWndHook::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    QWidget* pWidget = m_pWnd->GetWidget();
    if (!pWidget)
        return false;
    const bool bOnWidget = pWatched == pWidget;
    switch (pEvent->type()) {
    case QEvent::KeyPress: {
        if (!bOnWidget)
            break;
        auto* pKey = static_cast<QKeyEvent*>(pEvent);
        // A window with a WM_KEYDOWN entry skips the Enter rules below, since its handler decides
        // about the key.
        if (m_pWnd->HasMessageEntry(WM_KEYDOWN))
            return RouteKeyDown(pKey);
        if ((pKey->key() == Qt::Key_Return || pKey->key() == Qt::Key_Enter) &&
            qobject_cast<QPlainTextEdit*>(pWidget)) {
            // A multi-line box keeps Enter only with ES_WANTRETURN; otherwise
            // Enter belongs to the dialog (the default button).
            auto* pText = static_cast<QPlainTextEdit*>(pWidget);
            // Ignoring the event while returning true skips the text box but lets Qt pass the key
            // on to the parent widget.
            if (!(WidgetStyle(pWidget) & ES_WANTRETURN)) {
                pEvent->ignore();
                return true;
            }
            // A read-only box has no use for Enter and would let it through to the dialog, so it
            // is swallowed here to honour ES_WANTRETURN.
            if (pText->isReadOnly()) {
                pEvent->accept();
                return true;
            }
        }
        break;
    }
    case QEvent::FocusIn:
        if (bOnWidget && IsEditWidget(pWidget))
            Notify(EN_SETFOCUS);
        break;
    case QEvent::FocusOut:
        // A popup such as the box's context menu takes the focus for a moment; the user has not
        // left the box, so this is not reported.
        if (bOnWidget && IsEditWidget(pWidget) &&
            static_cast<QFocusEvent*>(pEvent)->reason() != Qt::PopupFocusReason)
            Notify(EN_KILLFOCUS);
        break;
    case QEvent::MouseButtonDblClick:
        if (!bOnWidget && static_cast<QMouseEvent*>(pEvent)->button() == Qt::LeftButton) {
            // The first press has already set the selection.
            if (qobject_cast<QListWidget*>(pWidget))
                NotifyList(LBN_DBLCLK);
            else if (qobject_cast<QTreeWidget*>(pWidget)) {
                NMHDR hdr{pWidget, static_cast<UINT_PTR>(m_pWnd->GetDlgCtrlID()), NM_DBLCLK};
                if (CWnd* pParent = m_pWnd->GetParent(); pParent && !ParentEnded(pParent))
                    pParent->SendMessage(WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr));
            }
        }
        break;
    case QEvent::MouseButtonRelease:
        // A line edit receives the release on itself, a multi-line box on its viewport; the test
        // lets both through.
        if (static_cast<QMouseEvent*>(pEvent)->button() == Qt::LeftButton && IsEditWidget(pWidget) &&
            (bOnWidget || qobject_cast<QPlainTextEdit*>(pWidget)))
            Notify(EN_CLICK);
        if (!bOnWidget && static_cast<QMouseEvent*>(pEvent)->button() == Qt::RightButton &&
            (qobject_cast<QTreeWidget*>(pWidget) || qobject_cast<QListWidget*>(pWidget))) {
            // sendEvent below brings the same event back into this filter. The flag makes that
            // inner pass fall through to the list box instead of starting over.
            if (m_bInRightRelease)
                break;
            const bool bList = qobject_cast<QListWidget*>(pWidget) != nullptr;
            if (bList) {
                // The list box finishes the click first, so that a command
                // that selects another line is not undone by it.
                m_bInRightRelease = true;
                QCoreApplication::sendEvent(pWatched, pEvent);
                m_bInRightRelease = false;
            }
            NMHDR hdr{pWidget, static_cast<UINT_PTR>(m_pWnd->GetDlgCtrlID()), NM_RCLICK};
            if (CWnd* pParent = m_pWnd->GetParent(); pParent && !ParentEnded(pParent))
                pParent->SendMessage(WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr));
            // The list box has already had this release through sendEvent, and returning false
            // would deliver it twice. A tree has not, so for it the event goes on.
            if (bList)
                return true;
        }
        break;
    default: break;
    }
    return false;
}

// ---------------------------------------------------------------- CWnd

CWnd::CWnd() = default;

// Clears the back pointer in the widget, which may live longer and would otherwise lead FromWidget
// to a dead object.
CWnd::~CWnd() { UnsubclassWidget(); }

// Fails without side effects when this object is already bound, when pWidget is null or when the
// class refuses the kind of widget. An ID of 0 or a null parent means "keep what is there".
BOOL CWnd::SubclassWidget(QWidget* pWidget, int nId, CWnd* pParent)
{
    if (m_pWidget || !pWidget || !AcceptsWidget(pWidget))
        return FALSE;
    // A widget has one window object at a time: the earlier one is unbound first, or its hook
    // would go on sending a second set of notifications.
    if (CWnd* pPrevious = FromWidget(pWidget))
        pPrevious->UnsubclassWidget();
    m_pWidget = pWidget;
    if (nId != 0)
        pWidget->setProperty(kPropId, nId);
    if (pParent)
        m_pParent = pParent;
    pWidget->setProperty(kPropWnd, QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(this)));
    // The hook's constructor reads the widget back from this object, so m_pWidget must be set by
    // now.
    m_pHook = std::make_unique<CWndHook>(this);
    // Clearing first keeps a second binding of the same object from doubling its entries.
    // OnSubclassed comes last and finds the window fully bound.
    ClearMessageMap();
    RegisterMessageMap();
    OnSubclassed();
    return TRUE;
}

// Detaches without deleting the widget, which is handed back to the caller, or nullptr if none was
// bound. A repeated call does nothing, which the destructor and ReleaseChildren rely on.
QWidget* CWnd::UnsubclassWidget()
{
    m_pHook.reset();
    QWidget* pWidget = m_pWidget;
    // If another window object has since taken over the widget, its back pointer is left alone.
    if (pWidget && FromWidget(pWidget) == this)
        pWidget->setProperty(kPropWnd, QVariant());
    m_pWidget = nullptr;
    return pWidget;
}

CWnd* CWnd::FromWidget(const QWidget* pWidget)
{
    if (!pWidget)
        return nullptr;
    return reinterpret_cast<CWnd*>(pWidget->property(kPropWnd).value<quintptr>());
}

BOOL CWnd::AcceptsWidget(const QWidget*) const { return TRUE; }

int CWnd::GetDlgCtrlID() const { return m_pWidget ? m_pWidget->property(kPropId).toInt() : 0; }

CWnd* CWnd::GetDlgItem(int nId) const
{
    // A registered child whose widget is gone counts as absent, so a non-null result is bound at
    // that moment.
    auto it = m_children.find(nId);
    if (it == m_children.end() || !it->second->GetWidget())
        return nullptr;
    return it->second;
}

// Many labels share IDC_STATIC, so it cannot serve as a key. A later registration replaces an
// earlier one with the same ID, and the child is not owned.
void CWnd::RegisterChild(int nId, CWnd* pChild)
{
    if (nId != IDC_STATIC)
        m_children[nId] = pChild;
}

void CWnd::AdoptChild(int nId, std::unique_ptr<CWnd> pChild)
{
    // Ownership is taken in either case, but an ID that is already registered keeps its object, so
    // GetDlgItem goes on returning the one put there first.
    if (nId != IDC_STATIC && m_children.find(nId) == m_children.end())
        m_children[nId] = pChild.get();
    m_ownedChildren.push_back(std::move(pChild));
}

void CWnd::ReleaseChildren()
{
    // Children are unbound before the lists are cleared, and registered ones that are not owned
    // stay alive as plain unbound objects. An adopted child may be in both lists; its second
    // unbinding has no effect.
    for (auto& entry : m_children) entry.second->UnsubclassWidget();
    for (auto& pChild : m_ownedChildren) pChild->UnsubclassWidget();
    m_children.clear();
    m_ownedChildren.clear();
}

void CWnd::StoreStyle(DWORD dwStyle, DWORD dwExStyle)
{
    if (!m_pWidget)
        return;
    m_pWidget->setProperty(kPropStyle, static_cast<qulonglong>(dwStyle));
    m_pWidget->setProperty(kPropExStyle, static_cast<qulonglong>(dwExStyle));
}

DWORD CWnd::GetStyle() const
{
    if (!m_pWidget)
        return 0;
    // The stored bits for visible and disabled can be out of date, since Qt calls change them too,
    // so both are taken from the widget.
    DWORD dwStyle = WidgetStyle(m_pWidget) & ~(WS_VISIBLE | WS_DISABLED);
    // A child is judged by its own hidden flag: in a dialog that is not on screen yet, isVisible
    // would be false for a control that does carry WS_VISIBLE.
    if (m_pWidget->isWindow() ? m_pWidget->isVisible() : !m_pWidget->isHidden())
        dwStyle |= WS_VISIBLE;
    // This attribute marks a widget disabled in its own right, not one that is merely greyed
    // because its parent is disabled.
    if (m_pWidget->testAttribute(Qt::WA_ForceDisabled))
        dwStyle |= WS_DISABLED;
    return dwStyle;
}

DWORD CWnd::GetExStyle() const
{
    return m_pWidget ? static_cast<DWORD>(m_pWidget->property(kPropExStyle).toULongLong()) : 0;
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT)
{
    if (!m_pWidget)
        return FALSE;
    const DWORD dwOld = GetStyle();
    // A bit named in both dwRemove and dwAdd ends up set.
    const DWORD dwNew = (dwOld & ~dwRemove) | dwAdd;
    if (dwNew == dwOld)
        return FALSE;
    StoreStyle(dwNew, GetExStyle());
    ApplyStyle(dwOld, dwNew);
    return TRUE;
}

// Acts on the bits that differ: going from 0x0804 to 0x0004 changes 0x0800, so just the read-only
// state is touched. The caller has checked that a widget is bound.
void CWnd::ApplyStyle(DWORD dwOld, DWORD dwNew)
{
    const DWORD dwChanged = dwOld ^ dwNew;
    if (dwChanged & WS_DISABLED)
        m_pWidget->setEnabled(!(dwNew & WS_DISABLED));
    if (dwChanged & WS_VISIBLE)
        m_pWidget->setVisible((dwNew & WS_VISIBLE) != 0);
    // Style values overlap between kinds of window: WS_TABSTOP and WS_MAXIMIZEBOX are both
    // 0x00010000, so a top-level window must not reach the code below.
    if (m_pWidget->isWindow())
        return;
    // Child style bits whose meaning depends on the kind of control.
    if (IsEditWidget(m_pWidget) && (dwChanged & ES_READONLY)) {
        if (auto* pLine = qobject_cast<QLineEdit*>(m_pWidget))
            pLine->setReadOnly((dwNew & ES_READONLY) != 0);
        else if (auto* pText = qobject_cast<QPlainTextEdit*>(m_pWidget))
            pText->setReadOnly((dwNew & ES_READONLY) != 0);
        SetReadOnlyLook(m_pWidget, (dwNew & ES_READONLY) != 0);
    }
    // Without WS_TABSTOP the control leaves the Tab order but can still be clicked into. One that
    // takes no focus at all is left that way.
    if ((dwChanged & WS_TABSTOP) && m_pWidget->focusPolicy() != Qt::NoFocus)
        m_pWidget->setFocusPolicy((dwNew & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
}

// Returns whether the window was disabled before the call, not whether the call succeeded.
BOOL CWnd::EnableWindow(BOOL bEnable)
{
    if (!m_pWidget)
        return FALSE;
    const BOOL bWasDisabled = m_pWidget->testAttribute(Qt::WA_ForceDisabled) ? TRUE : FALSE;
    m_pWidget->setEnabled(bEnable != FALSE);
    return bWasDisabled;
}

BOOL CWnd::IsWindowEnabled() const { return m_pWidget && !m_pWidget->testAttribute(Qt::WA_ForceDisabled); }

BOOL CWnd::ShowWindow(int nCmdShow)
{
    if (!m_pWidget)
        return FALSE;
    // The result is the earlier visibility, so it has to be read before the switch changes it.
    const BOOL bWasVisible = (GetStyle() & WS_VISIBLE) ? TRUE : FALSE;
    if (!m_pWidget->isWindow()) {
        m_pWidget->setVisible(nCmdShow != SW_HIDE);
        return bWasVisible;
    }
    switch (nCmdShow) {
    case SW_HIDE: m_pWidget->hide(); break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE: m_pWidget->showMinimized(); break;
    case SW_SHOWMAXIMIZED: m_pWidget->showMaximized(); break;
    case SW_RESTORE:
    case SW_SHOWNORMAL: m_pWidget->showNormal(); break;
    default: m_pWidget->show(); break;
    }
    return bWasVisible;
}

// Stricter than WS_VISIBLE in GetStyle: a control inside a hidden dialog has the style but is not
// visible here.
BOOL CWnd::IsWindowVisible() const { return m_pWidget && m_pWidget->isVisible(); }

void CWnd::SetWindowText(const std::string& strText)
{
    if (!m_pWidget)
        return;
    QWidget* w = m_pWidget;
    // The code view keeps UTF-8 as it is: a whole program's text is never
    // converted at once.
    if (auto* pView = qobject_cast<CCodeView*>(w)) {
        pView->SetText(strText);
        return;
    }
    const QString text = ToQt(strText);
    if (auto* pButton = qobject_cast<QAbstractButton*>(w)) {
        // The text is kept as given because wrapping or mnemonic handling may alter what is
        // displayed; GetWindowText returns this copy.
        w->setProperty(kPropText, text);
        // Push buttons treat '&' as Windows does: "&&" shows one '&'.
        if (WidgetStyle(w) & BS_MULTILINE)
            pButton->setText(WrapButtonText(text, w->font(), w->width()));
        else
            pButton->setText(text);
    } else if (auto* pLabel = qobject_cast<QLabel*>(w)) {
        w->setProperty(kPropText, text);
        pLabel->setText((WidgetStyle(w) & SS_NOPREFIX) ? text : StripMnemonics(text));
    } else if (auto* pLine = qobject_cast<QLineEdit*>(w)) {
        // Setting a different text raises textChanged, so the parent gets EN_CHANGE for the
        // program's changes as well as for typing. Handlers that set text themselves must allow
        // for that.
        pLine->setText(text);
    } else if (auto* pText = qobject_cast<QPlainTextEdit*>(w)) {
        pText->setPlainText(ToQtLines(strText));
    } else if (qobject_cast<QComboBox*>(w)) {
        // A drop-down list shows its selected entry only.
    } else if (w->isWindow()) {
        w->setWindowTitle(text);
    } else {
        w->setProperty(kPropText, text);
    }
}

std::string CWnd::GetWindowText() const
{
    if (!m_pWidget)
        return std::string();
    QWidget* w = m_pWidget;
    if (auto* pLine = qobject_cast<QLineEdit*>(w))
        return FromQt(pLine->text());
    if (auto* pText = qobject_cast<QPlainTextEdit*>(w))
        return FromQtLines(pText->toPlainText());
    if (auto* pView = qobject_cast<CCodeView*>(w))
        return pView->GetText();
    if (auto* pCombo = qobject_cast<QComboBox*>(w))
        return FromQt(pCombo->currentText());
    // Buttons and labels keep the text as set, '&' marks included.
    const QVariant stored = w->property(kPropText);
    // A widget whose text was never set through SetWindowText has no stored copy, so its displayed
    // text is used.
    if (auto* pButton = qobject_cast<QAbstractButton*>(w))
        return FromQt(stored.isValid() ? stored.toString() : pButton->text());
    if (auto* pLabel = qobject_cast<QLabel*>(w))
        return FromQt(stored.isValid() ? stored.toString() : pLabel->text());
    if (w->isWindow())
        return FromQt(w->windowTitle());
    return FromQt(stored.toString());
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL)
{
    if (!m_pWidget)
        return;
    nWidth = std::max(0, nWidth);
    nHeight = std::max(0, nHeight);
    if (!m_pWidget->isWindow()) {
        // Qt counts from the parent's top edge, the caller from below its menu bar: with a bar of
        // 20 pixels, y = 10 becomes 30.
        m_pWidget->setGeometry(x, y + ClientTopOf(m_pWidget->parentWidget()), nWidth, nHeight);
        return;
    }
    // The requested size includes the frame, while resize sets the inside: if the frame adds 16
    // pixels of width, a request for 400 resizes to 384.
    const QRect frame = m_pWidget->frameGeometry();
    const int nFrameW = frame.width() - m_pWidget->width();
    const int nFrameH = frame.height() - m_pWidget->height();
    m_pWidget->move(x, y);
    m_pWidget->resize(std::max(0, nWidth - nFrameW), std::max(0, nHeight - nFrameH));
}

void CWnd::GetClientRect(CRect* pRect) const
{
    if (!pRect)
        return;
    // Below a window's menu bar, as on the desktop the toolkit follows.
    *pRect = m_pWidget
                 ? CRect(0, 0, m_pWidget->width(), std::max(0, m_pWidget->height() - ClientTopOf(m_pWidget)))
                 : CRect();
}

void CWnd::GetWindowRect(CRect* pRect) const
{
    if (!pRect)
        return;
    if (!m_pWidget) {
        *pRect = CRect();
        return;
    }
    // The right and bottom edges are computed by adding the size because QRect::right() is one
    // less: left 10 and width 100 must give 110, not 109.
    QRect r;
    if (m_pWidget->isWindow())
        r = m_pWidget->frameGeometry();
    else
        r = QRect(m_pWidget->mapToGlobal(QPoint(0, 0)), m_pWidget->size());
    *pRect = CRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
}

void CWnd::ScreenToClient(CRect* pRect) const
{
    if (!pRect || !m_pWidget)
        return;
    // The screen's origin in client coordinates, used as an offset for both corners: for a widget
    // at (300, 200) with a 20 pixel menu bar it is (-300, -220), so screen point (310, 230)
    // becomes (10, 10).
    const QPoint origin = m_pWidget->mapFromGlobal(QPoint(0, 0)) - QPoint(0, ClientTopOf(m_pWidget));
    pRect->left += origin.x();
    pRect->right += origin.x();
    pRect->top += origin.y();
    pRect->bottom += origin.y();
}

CWnd* CWnd::SetFocus()
{
    // Read before the focus moves. It is nullptr when nothing has the focus or the focused widget
    // has no window object.
    CWnd* pPrevious = GetFocus();
    if (m_pWidget)
        m_pWidget->setFocus(Qt::OtherFocusReason);
    return pPrevious;
}

CWnd* CWnd::GetFocus() { return FromWidget(QApplication::focusWidget()); }

BOOL CWnd::IsIconic() const { return m_pWidget && m_pWidget->window()->isMinimized(); }

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon)
{
    HICON& slot = bBigIcon ? m_hIconBig : m_hIconSmall;
    const HICON hPrevious = slot;
    slot = hIcon;
    if (m_pWidget) {
        // Qt holds one icon with several sizes where Windows has two handles, so both slots are
        // merged again on each change and the result goes to the top-level window.
        QIcon icon = IconFromHandle(m_hIconBig);
        const QIcon small = IconFromHandle(m_hIconSmall);
        for (const QSize& size : small.availableSizes()) icon.addPixmap(small.pixmap(size));
        m_pWidget->window()->setWindowIcon(icon);
    }
    return hPrevious;
}

HICON CWnd::GetIcon(BOOL bBigIcon) const { return bBigIcon ? m_hIconBig : m_hIconSmall; }

CMenu* CWnd::GetSystemMenu(BOOL bRevert)
{
    if (!m_pWidget || !m_pWidget->isWindow() || !(GetStyle() & WS_SYSMENU))
        return nullptr;
    // The menu is built once and then kept, so items the caller appends stay. Reverting destroys
    // it, which invalidates pointers returned earlier, and gives back nullptr.
    if (bRevert || !m_pSystemMenu) {
        m_pSystemMenu = std::make_unique<CMenu>();
        const DWORD dwStyle = GetStyle();
        if (dwStyle & WS_MINIMIZEBOX)
            m_pSystemMenu->AppendMenu(MF_STRING, SC_MINIMIZE, TR("最小化(&N)"));
        if (dwStyle & WS_MAXIMIZEBOX) {
            m_pSystemMenu->AppendMenu(MF_STRING, SC_RESTORE, TR("还原(&R)"));
            m_pSystemMenu->AppendMenu(MF_STRING, SC_MAXIMIZE, TR("最大化(&X)"));
        }
        if (dwStyle & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX))
            m_pSystemMenu->AppendMenu(MF_SEPARATOR);
        m_pSystemMenu->AppendMenu(MF_STRING, SC_CLOSE, TR("关闭(&C)\tAlt+F4"));
    }
    return bRevert ? nullptr : m_pSystemMenu.get();
}

int CWnd::MessageBox(const std::string& strText, const char* pszCaption, UINT nType)
{
    // A null caption stands for the application's name; an empty one is passed on as empty.
    MessageBoxRequest request{strText, pszCaption ? pszCaption : AfxGetAppName(), nType, this};
    return RunMessageBox(request);
}

void CWnd::DoDataExchange(CDataExchange*) {}

BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
    if (!m_pWidget)
        return FALSE;
    // DoDataExchange returns nothing; a failed field is reported through the exchange object's
    // flag.
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return dx.m_bFailed ? FALSE : TRUE;
}

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse)
{
    // An ID of 0 is refused because 0 is the failure result.
    if (!m_pWidget || nIDEvent == 0)
        return 0;
    // A known ID reuses its timer, stopped or running: start below sets the new interval and
    // begins afresh, and the signal stays connected once.
    std::unique_ptr<QTimer>& pTimer = m_timers[nIDEvent];
    if (!pTimer) {
        pTimer = std::make_unique<QTimer>();
        QObject::connect(pTimer.get(), &QTimer::timeout, [this, nIDEvent] {
            // A window that is gone, or a dialog that has ended, gets no more ticks.
            const auto* pDialog = dynamic_cast<const CDialog*>(this);
            if (!m_pWidget || (pDialog && pDialog->IsEnded())) {
                KillTimer(nIDEvent);
                return;
            }
            SendMessage(WM_TIMER, nIDEvent, 0);
        });
    }
    pTimer->start(static_cast<int>(nElapse));
    return nIDEvent;
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent)
{
    auto it = m_timers.find(nIDEvent);
    if (it == m_timers.end())
        return FALSE;
    // Not deleted here: this may run inside the timer's own signal.
    const bool bActive = it->second->isActive();
    it->second->stop();
    return bActive ? TRUE : FALSE;
}

void CWnd::MapCommand(UINT nId, UINT nCode, std::function<void()> fn)
{
    m_entries.push_back({WM_COMMAND, nId, nCode, [fn = std::move(fn)](WPARAM, LPARAM) -> LRESULT {
                             fn();
                             return 0;
                         }});
}

void CWnd::MapNotify(UINT nId, UINT nCode, std::function<void(NMHDR*, LRESULT*)> fn)
{
    m_entries.push_back({WM_NOTIFY, nId, nCode, [fn = std::move(fn)](WPARAM, LPARAM lParam) -> LRESULT {
                             LRESULT result = 0;
                             // The handler's answer comes back through the pointer and becomes the
                             // result of SendMessage.
                             fn(reinterpret_cast<NMHDR*>(lParam), &result);
                             return result;
                         }});
}

void CWnd::MapMessage(UINT nMessage, std::function<LRESULT(WPARAM, LPARAM)> fn)
{
    m_entries.push_back({nMessage, 0, 0, std::move(fn)});
}

BOOL CWnd::HasMessageEntry(UINT nMessage) const
{
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [nMessage](const Entry& e) { return e.nMessage == nMessage; });
}

const CWnd::Entry* CWnd::FindEntry(UINT message, WPARAM wParam, LPARAM lParam) const
{
    // Searched from the newest entry back, so a handler mapped later overrides an earlier one for
    // the same message, ID and code.
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        if (it->nMessage != message)
            continue;
        if (message == WM_COMMAND) {
            if (it->nId == LOWORD(wParam) && it->nCode == HIWORD(wParam))
                return &*it;
        } else if (message == WM_NOTIFY) {
            const auto* pHdr = reinterpret_cast<const NMHDR*>(lParam);
            if (pHdr && it->nId == static_cast<UINT>(pHdr->idFrom) && it->nCode == pHdr->code)
                return &*it;
        } else {
            return &*it;
        }
    }
    return nullptr;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    const Entry* pEntry = FindEntry(message, wParam, lParam);
    // A copy: the handler may run a nested dialog that changes the map.
    std::function<LRESULT(WPARAM, LPARAM)> fn = pEntry ? pEntry->fn : nullptr;
    // Handlers can send further messages, so the current ones form a stack, and Default called
    // inside a handler finds its own message on top.
    m_currentMessages.push_back({message, wParam, lParam});
    const LRESULT result = fn ? fn(wParam, lParam) : DefWindowProc(message, wParam, lParam);
    m_currentMessages.pop_back();
    return result;
}

void CWnd::SetToolTip(const std::string& strText)
{
    if (m_pWidget)
        m_pWidget->setToolTip(ToQt(strText));
}

std::string CWnd::GetToolTip() const { return m_pWidget ? FromQt(m_pWidget->toolTip()) : std::string(); }

// Repeats the message with the parameters it was sent with. Outside a handler there is none to
// repeat, and the result is 0.
LRESULT CWnd::Default()
{
    if (m_currentMessages.empty())
        return 0;
    const CurrentMessage msg = m_currentMessages.back();
    return DefWindowProc(msg.message, msg.wParam, msg.lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_KEYDOWN:
        // The control's own handling of the key being routed, at most once.
        if (m_pPendingKeyEvent && !m_bKeyDefaultDone && m_pWidget) {
            // Set before the key is delivered, so a nested call of Default cannot type the
            // character twice.
            m_bKeyDefaultDone = true;
            std::unique_ptr<QEvent> pCopy(m_pPendingKeyEvent->clone());
            pCopy->accept();
            // Calling event directly goes past the event filters, which would route the key back
            // here. The cast is needed because QWidget declares event as protected, while it is
            // public in QObject.
            static_cast<QObject*>(m_pWidget)->event(pCopy.get());
            m_pPendingKeyEvent->setAccepted(pCopy->isAccepted());
        }
        return 0;
    case WM_SYSCOMMAND:
        if (!m_pWidget || !m_pWidget->isWindow())
            return 0;
        // Windows uses the low four bits of a system command internally, so they are masked off:
        // 0xF063 still counts as SC_CLOSE.
        switch (static_cast<UINT>(wParam) & 0xFFF0) {
        // Sent as a message rather than closing the widget directly, so that a mapped WM_CLOSE
        // handler gets its say.
        case SC_CLOSE: SendMessage(WM_CLOSE); break;
        case SC_MINIMIZE: m_pWidget->showMinimized(); break;
        case SC_MAXIMIZE: m_pWidget->showMaximized(); break;
        case SC_RESTORE: m_pWidget->showNormal(); break;
        default: break;
        }
        return 0;
    case WM_CLOSE:
        if (m_pWidget && m_pWidget->isWindow())
            m_pWidget->close();
        return 0;
    default: return 0;
    }
}

// The arguments are ignored because Default takes the message from the stack, so passing altered
// values here changes nothing. A WM_KEYDOWN handler that does not get to Default keeps the key
// from the control.
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }

void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
