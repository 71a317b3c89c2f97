#include "ui/toolkit/Dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>

#include "ui/toolkit/CodeView.h"
#include <QFontInfo>
#include <QFontMetrics>
#include <QPushButton>
#include <QResizeEvent>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "ui/toolkit/AccelTemplate.h"
#include "ui/toolkit/App.h"
#include "ui/toolkit/Controls.h"
#include "ui/toolkit/ListView.h"
#include "ui/toolkit/MenuTemplate.h"
#include "ui/toolkit/QtBridge.h"
#include "ui/widgets/PlotView.h"

namespace {

CDialog::ModalRunner& CurrentModalRunner()
{
    static CDialog::ModalRunner runner;
    return runner;
}

std::vector<CDialog*>& ModalStack()
{
    static std::vector<CDialog*> stack;
    return stack;
}

}  // namespace

// ---------------------------------------------------------------- data exchange

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd)
{
}

CWnd* CDataExchange::PrepareCtrl(int nIDC)
{
    CWnd* pControl = m_pDlgWnd->GetDlgItem(nIDC);
    if (!pControl) {
        qWarning("data exchange: no control %d", nIDC);
        Fail();
        return nullptr;
    }
    m_idLastControl = nIDC;
    m_bEditLastControl = FALSE;
    return pControl;
}

CWnd* CDataExchange::PrepareEditCtrl(int nIDC)
{
    CWnd* pControl = PrepareCtrl(nIDC);
    if (pControl)
        m_bEditLastControl = TRUE;
    return pControl;
}

void CDataExchange::Fail() { m_bFailed = TRUE; }

void DDX_Text(CDataExchange* pDX, int nIDC, std::string& value)
{
    if (pDX->m_bFailed)
        return;
    CWnd* pControl = pDX->PrepareEditCtrl(nIDC);
    if (!pControl)
        return;
    if (pDX->m_bSaveAndValidate)
        value = pControl->GetWindowText();
    else
        pControl->SetWindowText(value);
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    if (pDX->m_bFailed)
        return;
    CWnd* pControl = pDX->PrepareCtrl(nIDC);
    if (!pControl)
        return;
    auto* pCombo = qobject_cast<QComboBox*>(pControl->GetWidget());
    if (!pCombo) {
        pDX->Fail();
        return;
    }
    if (pDX->m_bSaveAndValidate)
        index = pCombo->currentIndex();
    else
        pCombo->setCurrentIndex(index >= 0 && index < pCombo->count() ? index : -1);
}

void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    if (pDX->m_bFailed)
        return;
    CWnd* pControl = pDX->PrepareCtrl(nIDC);
    if (!pControl)
        return;
    auto* pList = qobject_cast<QListWidget*>(pControl->GetWidget());
    if (!pList) {
        pDX->Fail();
        return;
    }
    if (pDX->m_bSaveAndValidate) {
        const QList<QListWidgetItem*> selected = pList->selectedItems();
        index = selected.isEmpty() ? -1 : pList->row(selected.first());
    } else {
        const QSignalBlocker block(pList);
        if (index >= 0 && index < pList->count())
            pList->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
        else
            pList->clearSelection();
    }
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    if (pDX->m_bFailed || rControl.GetWidget())
        return;
    CWnd* pDialogObject = pDX->m_pDlgWnd->GetDlgItem(nIDC);
    if (!pDialogObject) {
        qWarning("data exchange: no control %d to bind", nIDC);
        pDX->Fail();
        return;
    }
    QWidget* pWidget = pDialogObject->GetWidget();
    CWnd* pParent = pDialogObject->GetParent();
    pDialogObject->UnsubclassWidget();
    if (!rControl.SubclassWidget(pWidget, nIDC, pParent)) {
        qWarning("data exchange: control %d is not of the bound class", nIDC);
        pDialogObject->SubclassWidget(pWidget, nIDC, pParent);
        pDX->Fail();
        return;
    }
    pDX->m_pDlgWnd->RegisterChild(nIDC, &rControl);
}

void DDV_MaxChars(CDataExchange* pDX, const std::string&, int nChars)
{
    if (pDX->m_bFailed || pDX->m_bSaveAndValidate || !pDX->m_bEditLastControl)
        return;
    if (CWnd* pEdit = pDX->m_pDlgWnd->GetDlgItem(pDX->m_idLastControl))
        SetEditTypingLimit(pEdit->GetWidget(), nChars);
}

// ---------------------------------------------------------------- CQtDialog

CQtDialog::CQtDialog(CDialog* pOwner, QWidget* pParent) : QDialog(pParent), m_pOwner(pOwner) {}

void CQtDialog::reject()
{
    if (m_pOwner)
        m_pOwner->HandleEscapeKey();
    else
        QDialog::reject();
}

void CQtDialog::accept()
{
    if (m_pOwner)
        m_pOwner->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    else
        QDialog::accept();
}

void CQtDialog::keyPressEvent(QKeyEvent* pEvent)
{
    if (!m_pOwner) {
        QDialog::keyPressEvent(pEvent);
        return;
    }
    const Qt::KeyboardModifiers mods = pEvent->modifiers() & ~Qt::KeypadModifier;
    const int nKey = pEvent->key();
    {
        UINT nModifiers = 0;
        if (mods & Qt::ShiftModifier)
            nModifiers |= KEYMOD_SHIFT;
        if (mods & Qt::ControlModifier)
            nModifiers |= KEYMOD_CTRL;
        if (mods & Qt::AltModifier)
            nModifiers |= KEYMOD_ALT;
        const QString text = pEvent->text();
        const UINT nChar = text.size() == 1 && text[0].isPrint() ? text[0].unicode() : 0;
        if (m_pOwner->OnUnhandledKey(VirtualKeyFromQt(nKey), nChar, nModifiers)) {
            pEvent->accept();
            return;
        }
    }
    if (mods == Qt::NoModifier && (nKey == Qt::Key_Return || nKey == Qt::Key_Enter)) {
        m_pOwner->HandleEnterKey();
        return;
    }
    if (mods == Qt::NoModifier && nKey == Qt::Key_Escape) {
        m_pOwner->HandleEscapeKey();
        return;
    }
    if (mods == Qt::NoModifier && nKey == Qt::Key_F1) {
        m_pOwner->SendMessage(WM_COMMAND, MAKEWPARAM(ID_HELP, 0), 0);
        return;
    }
    if (mods == Qt::AltModifier && nKey == Qt::Key_Space) {
        const QPoint at = mapToGlobal(QPoint(0, 0));
        m_pOwner->ShowSystemMenuAt(at.x(), at.y());
        return;
    }
    // Not QDialog's handling: Enter and Esc are the dialog object's.
    QWidget::keyPressEvent(pEvent);
}

BOOL CDialog::OnUnhandledKey(UINT, UINT, UINT) { return FALSE; }

void CQtDialog::closeEvent(QCloseEvent* pEvent)
{
    if (!m_pOwner) {
        QDialog::closeEvent(pEvent);
        return;
    }
    // The close box asks; the dialog object decides whether to end.
    pEvent->ignore();
    m_pOwner->HandleClose();
}

void CQtDialog::resizeEvent(QResizeEvent* pEvent)
{
    QDialog::resizeEvent(pEvent);
    if (m_pOwner)
        m_pOwner->HandleResize(width(), height());
}

void CQtDialog::changeEvent(QEvent* pEvent)
{
    QDialog::changeEvent(pEvent);
    if (!m_pOwner || pEvent->type() != QEvent::WindowStateChange)
        return;
    if (isMinimized()) {
        m_pOwner->m_nLastCx = 0;
        m_pOwner->m_nLastCy = 0;
        m_pOwner->SendMessage(WM_SIZE, SIZE_MINIMIZED, 0);
    } else {
        m_pOwner->HandleResize(width(), height());
    }
}

void CQtDialog::contextMenuEvent(QContextMenuEvent* pEvent)
{
    QWidget* pChild = childAt(pEvent->pos());
    // Labels count as background, like the dialog surface itself.
    if (m_pOwner && (!pChild || qobject_cast<QLabel*>(pChild))) {
        m_pOwner->ShowSystemMenuAt(pEvent->globalPos().x(), pEvent->globalPos().y());
        pEvent->accept();
        return;
    }
    QDialog::contextMenuEvent(pEvent);
}

// ---------------------------------------------------------------- CDialog

CDialog::CDialog(int nIDTemplate, CWnd* pParentWnd)
    : m_pParentWnd(pParentWnd), m_nTemplateId(nIDTemplate), m_pTemplate(FindDialogTemplate(nIDTemplate))
{
}

CDialog::CDialog(const DialogTemplate& rTemplate, CWnd* pParentWnd)
    : m_pParentWnd(pParentWnd), m_nTemplateId(rTemplate.nId), m_pTemplate(&rTemplate)
{
}

CDialog::~CDialog()
{
    // Only a dialog destroyed in the middle of its own run gets here with a
    // window; the members bound to it are gone already, so just let go.
    if (CQtDialog* d = m_pDialogWidget) {
        m_pDialogWidget = nullptr;
        d->Detach();
        SetWidgetPointer(nullptr);
        delete d;
    }
}

CDialog::ModalRunner CDialog::SetModalRunner(ModalRunner runner)
{
    return std::exchange(CurrentModalRunner(), std::move(runner));
}

CDialog* CDialog::GetActiveModal() { return ModalStack().empty() ? nullptr : ModalStack().back(); }

INT_PTR CDialog::DoModal()
{
    if (!m_pTemplate) {
        qWarning("dialog template %d does not exist", m_nTemplateId);
        return -1;
    }
    if (m_pDialogWidget)
        return -1;  // already running
    EnsureApplication();

    // Without a parent the owner is the innermost running dialog, else the
    // application's main window, as a modal window's owner would be.
    CWnd* pOwner = m_pParentWnd;
    if (!pOwner)
        pOwner = GetActiveModal();
    if (!pOwner) {
        CWnd* pMain = AfxGetMainWnd();
        if (pMain && pMain != this && pMain->GetWidget())
            pOwner = pMain;
    }
    if (pOwner == this)
        pOwner = nullptr;
    SetOwnerWindow(pOwner);

    m_bEnded = false;
    m_nModalResult = -1;
    ClearMessageMap();
    RegisterMessageMap();
    CreateFromTemplate();
    ModalStack().push_back(this);

    const BOOL bFocusFirst = OnInitDialog();
    if (!m_bEnded) {
        if (bFocusFirst) {
            for (const DialogItem* p = m_pTemplate->pItems; p != m_pTemplate->pItems + m_pTemplate->nItems;
                 ++p) {
                CWnd* pItem = GetDlgItem(p->nId);
                QWidget* w = pItem ? pItem->GetWidget() : nullptr;
                if (w && (WidgetStyle(w) & WS_TABSTOP) && !w->isHidden() && w->isEnabled()) {
                    w->setFocus(Qt::TabFocusReason);
                    break;
                }
            }
        }
        // A copy: the runner may replace itself while the dialog runs.
        const ModalRunner runner = CurrentModalRunner();
        if (!runner || !runner(*this)) {
            m_pDialogWidget->exec();
            if (!m_bEnded) {
                m_bEnded = true;
                m_nModalResult = IDCANCEL;
            }
        }
    }

    auto& stack = ModalStack();
    stack.erase(std::remove(stack.begin(), stack.end(), this), stack.end());
    DestroyWindow();
    if (pOwner && pOwner->GetWidget())
        pOwner->GetWidget()->window()->activateWindow();
    SetOwnerWindow(nullptr);
    return m_nModalResult;
}

BOOL CDialog::Create()
{
    if (!m_pTemplate) {
        qWarning("dialog template %d does not exist", m_nTemplateId);
        return FALSE;
    }
    if (m_pDialogWidget && !m_bEnded)
        return FALSE;
    DestroyWindow();
    EnsureApplication();
    CWnd* pOwner = m_pParentWnd;
    if (!pOwner) {
        CWnd* pMain = AfxGetMainWnd();
        if (pMain && pMain != this && pMain->GetWidget())
            pOwner = pMain;
    }
    SetOwnerWindow(pOwner == this ? nullptr : pOwner);
    m_bEnded = false;
    m_nModalResult = -1;
    m_bModeless = TRUE;
    ClearMessageMap();
    RegisterMessageMap();
    CreateFromTemplate();
    // The owner's window takes its windows with it: then this one lets go.
    CQtDialog* d = m_pDialogWidget;
    QObject::connect(d, &QObject::destroyed, d, [this, d] {
        if (m_pDialogWidget != d)
            return;
        ReleaseChildren();
        m_pMenuBar = nullptr;
        m_pDialogWidget = nullptr;
        SetWidgetPointer(nullptr);
        m_bEnded = true;
    });
    const BOOL bFocusFirst = OnInitDialog();
    if (m_bEnded || !m_pDialogWidget)
        return FALSE;
    d->setWindowModality(Qt::NonModal);
    d->show();
    if (bFocusFirst) {
        for (const DialogItem* p = m_pTemplate->pItems; p != m_pTemplate->pItems + m_pTemplate->nItems; ++p) {
            CWnd* pItem = GetDlgItem(p->nId);
            QWidget* w = pItem ? pItem->GetWidget() : nullptr;
            if (w && (WidgetStyle(w) & WS_TABSTOP) && !w->isHidden() && w->isEnabled()) {
                w->setFocus(Qt::TabFocusReason);
                break;
            }
        }
    }
    d->raise();
    d->activateWindow();
    return TRUE;
}

void CDialog::EndDialog(int nResult)
{
    if (m_bEnded)
        return;
    m_bEnded = true;
    m_nModalResult = nResult;
    if (m_pDialogWidget)
        m_pDialogWidget->QDialog::done(nResult);
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::MapDialogRect(CRect* pRect) const
{
    if (!pRect)
        return;
    pRect->left = MulDiv(pRect->left, m_nBaseX, 4);
    pRect->right = MulDiv(pRect->right, m_nBaseX, 4);
    pRect->top = MulDiv(pRect->top, m_nBaseY, 8);
    pRect->bottom = MulDiv(pRect->bottom, m_nBaseY, 8);
}

void CDialog::GetBaseUnits(int* pBaseX, int* pBaseY) const
{
    if (pBaseX)
        *pBaseX = m_nBaseX;
    if (pBaseY)
        *pBaseY = m_nBaseY;
}

int CDialog::GetDefID() const
{
    if (!m_pTemplate)
        return 0;
    for (const DialogItem* p = m_pTemplate->pItems; p != m_pTemplate->pItems + m_pTemplate->nItems; ++p)
        if (p->nClass == CtlClass::Button && (p->dwStyle & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            return p->nId;
    return 0;
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED) {
            if (LOWORD(wParam) == IDOK)
                OnOK();
            else if (LOWORD(wParam) == IDCANCEL)
                OnCancel();
        }
        return 0;
    case WM_CLOSE: HandleEscapeKey(); return 0;
    default: return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

void CDialog::HandleEnterKey()
{
    // A push button with the focus takes Enter itself.
    if (auto* pButton = qobject_cast<QPushButton*>(QApplication::focusWidget())) {
        if (pButton->window() == m_pDialogWidget && pButton->isEnabled()) {
            pButton->click();
            return;
        }
    }
    int nId = GetDefID();
    if (nId == 0)
        nId = IDOK;
    CWnd* pButton = GetDlgItem(nId);
    if (pButton && !pButton->IsWindowEnabled())
        return;
    SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(nId), BN_CLICKED),
                reinterpret_cast<LPARAM>(pButton));
}

void CDialog::HandleEscapeKey()
{
    CWnd* pCancel = GetDlgItem(IDCANCEL);
    if (pCancel && !pCancel->IsWindowEnabled())
        return;
    SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(pCancel));
}

void CDialog::HandleClose() { SendMessage(WM_CLOSE); }

void CDialog::HandleResize(int cx, int cy)
{
    if (m_pMenuBar)
        m_pMenuBar->setGeometry(0, 0, cx, m_nClientTop);
    cy = std::max(0, cy - m_nClientTop);
    if (cx == m_nLastCx && cy == m_nLastCy)
        return;
    m_nLastCx = cx;
    m_nLastCy = cy;
    UINT nType = SIZE_RESTORED;
    if (m_pDialogWidget && m_pDialogWidget->isMaximized())
        nType = SIZE_MAXIMIZED;
    SendMessage(WM_SIZE, nType, MAKELPARAM(static_cast<unsigned>(cx), static_cast<unsigned>(cy)));
}

void CDialog::ShowSystemMenuAt(int xGlobal, int yGlobal)
{
    CMenu* pMenu = GetSystemMenu(FALSE);
    if (!pMenu || !m_pDialogWidget)
        return;
    auto* pPopup = new QMenu(m_pDialogWidget);
    pPopup->setAttribute(Qt::WA_DeleteOnClose);
    for (const CMenu::Item& item : pMenu->GetItems()) {
        if (item.nFlags & MF_SEPARATOR) {
            pPopup->addSeparator();
            continue;
        }
        QAction* pAction = pPopup->addAction(ToQt(item.strText));
        pAction->setEnabled(!(item.nFlags & (MF_GRAYED | MF_DISABLED)));
        const UINT nId = static_cast<UINT>(item.nId);
        QObject::connect(pAction, &QAction::triggered, m_pDialogWidget, [this, nId, xGlobal, yGlobal] {
            SendMessage(WM_SYSCOMMAND, nId,
                        MAKELPARAM(static_cast<unsigned>(xGlobal), static_cast<unsigned>(yGlobal)));
        });
    }
    pPopup->popup(QPoint(xGlobal, yGlobal));
}

void CDialog::ApplyStyle(DWORD dwOld, DWORD dwNew)
{
    if (!m_pDialogWidget)
        return;
    QDialog* d = m_pDialogWidget;
    const DWORD dwExStyle = GetExStyle();
    Qt::WindowFlags flags = ((dwExStyle & WS_EX_APPWINDOW) || !GetParent()) ? Qt::Window : Qt::Dialog;
    flags |= Qt::CustomizeWindowHint;
    if ((dwNew & WS_CAPTION) == WS_CAPTION)
        flags |= Qt::WindowTitleHint;
    if (dwNew & WS_SYSMENU) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (dwNew & WS_MINIMIZEBOX)
            flags |= Qt::WindowMinimizeButtonHint;
        if ((dwNew & WS_MAXIMIZEBOX) && (dwNew & WS_THICKFRAME))
            flags |= Qt::WindowMaximizeButtonHint;
    }
    const bool bWasVisible = d->isVisible();
    if (flags != d->windowFlags())
        d->setWindowFlags(flags);
    if (dwNew & WS_THICKFRAME) {
        d->setMinimumSize(0, 0);
        d->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        d->setFixedSize(d->size());
    }
    if ((dwOld ^ dwNew) & WS_DISABLED)
        d->setEnabled(!(dwNew & WS_DISABLED));
    // Changing the flags hides a window; a running dialog stays on screen.
    if (bWasVisible && !d->isVisible())
        d->show();
}

namespace {

// Command IDs ride on the actions, so that the dialog can find them again.
constexpr const char* kPropCommand = "tavrinCommand";

QMenuBar* BuildMenuBar(const MenuTemplate& menu, QWidget* pWindow, CDialog* pOwner)
{
    auto* pBar = new QMenuBar(pWindow);
    pBar->setNativeMenuBar(false);
    std::vector<QMenu*> stack;
    for (int i = 0; i < menu.nItems; ++i) {
        const MenuItemTemplate& item = menu.pItems[i];
        if (item.nFlags & MF_END) {
            if (!stack.empty())
                stack.pop_back();
            continue;
        }
        if (item.nFlags & MF_POPUP) {
            const QString title = QString::fromUtf8(item.pszText ? item.pszText : "");
            QMenu* pMenu = stack.empty() ? pBar->addMenu(title) : stack.back()->addMenu(title);
            stack.push_back(pMenu);
            continue;
        }
        if (stack.empty())
            continue;
        if (item.nFlags & MF_SEPARATOR) {
            stack.back()->addSeparator();
            continue;
        }
        const QString text = QString::fromUtf8(item.pszText ? item.pszText : "");
        // After the first tab, one shortcut per tab; the first is shown.
        const QStringList parts = text.split('\t');
        QAction* pAction = stack.back()->addAction(parts.front());
        QList<QKeySequence> shortcuts;
        for (int nPart = 1; nPart < parts.size(); ++nPart) shortcuts.push_back(QKeySequence(parts[nPart]));
        pAction->setShortcuts(shortcuts);
        pAction->setEnabled(!(item.nFlags & (MF_GRAYED | MF_DISABLED)));
        pAction->setProperty(kPropCommand, static_cast<uint>(item.nId));
        const UINT nId = item.nId;
        QObject::connect(pAction, &QAction::triggered, pWindow,
                         [pOwner, nId] { pOwner->SendMessage(WM_COMMAND, MAKEWPARAM(nId, 0), 0); });
    }
    return pBar;
}

// The builder's object for each kind of control.
std::unique_ptr<CWnd> MakeControlObject(CtlClass nClass)
{
    switch (nClass) {
    case CtlClass::Button: return std::make_unique<CButton>();
    case CtlClass::Edit: return std::make_unique<CEdit>();
    case CtlClass::Static: return std::make_unique<CStatic>();
    case CtlClass::ComboBox: return std::make_unique<CComboBox>();
    case CtlClass::ListBox: return std::make_unique<CListBox>();
    case CtlClass::ListView: return std::make_unique<CListCtrl>();
    case CtlClass::Plot: return std::make_unique<CPlotCtrl>();
    }
    return std::make_unique<CWnd>();
}

Qt::ScrollBarPolicy EditScrollPolicy(DWORD dwStyle, DWORD dwBar)
{
    return (dwStyle & dwBar) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
}

Qt::ScrollBarPolicy ListScrollPolicy(DWORD dwStyle, DWORD dwBar)
{
    return (dwStyle & dwBar) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
}

QWidget* MakeWidget(const DialogItem& item, QDialog* pDialog, QRect* pRect)
{
    const DWORD s = item.dwStyle;
    switch (item.nClass) {
    case CtlClass::Button: {
        auto* p = new QPushButton(pDialog);
        p->setAutoDefault(false);
        p->setDefault((s & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
        return p;
    }
    case CtlClass::Edit: {
        // A read-only box that scrolls sideways shows code, possibly a whole
        // large program: a view that lays out only the lines on screen.
        if ((s & ES_MULTILINE) && (s & ES_READONLY) && (s & WS_HSCROLL)) {
            auto* p = new CCodeView(pDialog);
            p->setVerticalScrollBarPolicy(EditScrollPolicy(s, WS_VSCROLL));
            p->setHorizontalScrollBarPolicy(EditScrollPolicy(s, WS_HSCROLL));
            p->setFont(ResolveFixedFont(QFontInfo(pDialog->font()).pointSize()));
            p->setFrameShape((s & WS_BORDER) ? QFrame::StyledPanel : QFrame::NoFrame);
            SetReadOnlyLook(p, true);
            return p;
        }
        if (s & ES_MULTILINE) {
            auto* p = new QPlainTextEdit(pDialog);
            p->setReadOnly((s & ES_READONLY) != 0);
            p->setTabChangesFocus(true);
            p->setLineWrapMode((s & (ES_AUTOHSCROLL | WS_HSCROLL)) ? QPlainTextEdit::NoWrap
                                                                   : QPlainTextEdit::WidgetWidth);
            p->setVerticalScrollBarPolicy(EditScrollPolicy(s, WS_VSCROLL));
            p->setHorizontalScrollBarPolicy(EditScrollPolicy(s, WS_HSCROLL));
            if (s & ES_READONLY)
                p->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
            // A box that scrolls sideways shows code: keep its columns aligned.
            if (s & WS_HSCROLL)
                p->setFont(ResolveFixedFont(QFontInfo(pDialog->font()).pointSize()));
            p->setFrameShape((s & WS_BORDER) ? QFrame::StyledPanel : QFrame::NoFrame);
            if (s & ES_READONLY)
                SetReadOnlyLook(p, true);
            return p;
        }
        auto* p = new QLineEdit(pDialog);
        p->setReadOnly((s & ES_READONLY) != 0);
        if (s & ES_READONLY)
            SetReadOnlyLook(p, true);
        p->setFrame((s & WS_BORDER) != 0);
        if (s & ES_PASSWORD)
            p->setEchoMode(QLineEdit::Password);
        if (s & ES_CENTER)
            p->setAlignment(Qt::AlignCenter);
        else if (s & ES_RIGHT)
            p->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return p;
    }
    case CtlClass::Static: {
        auto* p = new QLabel(pDialog);
        p->setTextFormat(Qt::PlainText);
        p->setFocusPolicy(Qt::NoFocus);
        if ((s & SS_TYPEMASK) == SS_ICON) {
            const char* pszName = item.pszText ? item.pszText : "";
            const UINT nIcon = static_cast<UINT>(std::atoi(pszName[0] == '#' ? pszName + 1 : pszName));
            // An icon control takes the icon's size, not the template's.
            p->setPixmap(IconFromHandle(AfxLoadIcon(nIcon)).pixmap(32, 32));
            pRect->setSize(QSize(32, 32));
            return p;
        }
        Qt::Alignment align = Qt::AlignLeft;
        if ((s & SS_TYPEMASK) == SS_CENTER)
            align = Qt::AlignHCenter;
        else if ((s & SS_TYPEMASK) == SS_RIGHT)
            align = Qt::AlignRight;
        p->setAlignment(align | Qt::AlignTop);
        p->setWordWrap(true);
        return p;
    }
    case CtlClass::ComboBox: {
        auto* p = new QComboBox(pDialog);
        p->setEditable((s & 0x3) == CBS_DROPDOWN);
        p->setFont(pDialog->font());
        // The template's height is that of the dropped-down list.
        const int nClosed = std::min(pRect->height(), p->sizeHint().height());
        const int nItem = std::max(1, QFontMetrics(pDialog->font()).height() + 2);
        p->setMaxVisibleItems(std::max(1, (pRect->height() - nClosed) / nItem));
        pRect->setHeight(nClosed);
        return p;
    }
    case CtlClass::ListBox: {
        auto* p = new QListWidget(pDialog);
        p->setSelectionMode(QAbstractItemView::SingleSelection);
        p->setEditTriggers(QAbstractItemView::NoEditTriggers);
        p->setUniformItemSizes(true);
        p->setVerticalScrollBarPolicy(ListScrollPolicy(s, WS_VSCROLL));
        p->setHorizontalScrollBarPolicy(ListScrollPolicy(s, WS_HSCROLL));
        p->setFrameShape((s & WS_BORDER) ? QFrame::StyledPanel : QFrame::NoFrame);
        return p;
    }
    case CtlClass::ListView: {
        auto* p = new CListViewWidget(pDialog);
        p->setRootIsDecorated(false);
        p->setItemsExpandable(false);
        p->setUniformRowHeights(true);
        p->setSelectionBehavior(QAbstractItemView::SelectRows);
        p->setSelectionMode((s & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                                : QAbstractItemView::ExtendedSelection);
        p->setEditTriggers(QAbstractItemView::NoEditTriggers);
        p->setSortingEnabled(false);
        p->setColumnCount(1);
        p->header()->setSectionsMovable(false);
        p->header()->setStretchLastSection(false);
        p->header()->setVisible(false);
        p->setFrameShape((s & WS_BORDER) ? QFrame::StyledPanel : QFrame::NoFrame);
        return p;
    }
    case CtlClass::Plot: {
        auto* p = new CPlotView(pDialog);
        if (item.pszText)
            p->SetEmptyText(QString::fromUtf8(item.pszText));
        return p;
    }
    }
    return new QWidget(pDialog);
}

}  // namespace

BOOL CDialog::CreateFromTemplate()
{
    const DialogTemplate& t = *m_pTemplate;
    CWnd* pOwner = GetParent();
    QWidget* pOwnerWindow = pOwner && pOwner->GetWidget() ? pOwner->GetWidget()->window() : nullptr;
    auto* d = new CQtDialog(this, pOwnerWindow);
    m_pDialogWidget = d;
    SetWidgetPointer(d);
    d->setProperty(kPropWnd, QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(this)));
    d->setProperty(kPropId, t.nId);
    StoreStyle(t.dwStyle & ~WS_VISIBLE, t.dwExStyle);

    const QFont font =
        (t.dwStyle & DS_SETFONT) ? ResolveDialogFont(t.pszFontFace, t.nPointSize) : QApplication::font();
    d->setFont(font);
    const QSize baseUnits = DialogBaseUnits(font);
    m_nBaseX = baseUnits.width();
    m_nBaseY = baseUnits.height();
    d->setWindowTitle(QString::fromUtf8(t.pszCaption ? t.pszCaption : ""));

    const QRect client = MapDialogUnits(baseUnits, t.x, t.y, t.cx, t.cy);
    m_pMenuBar = nullptr;
    m_nClientTop = 0;
    if (const MenuTemplate* pMenu = m_nMenuId ? FindMenuTemplate(m_nMenuId) : nullptr) {
        m_pMenuBar = BuildMenuBar(*pMenu, d, this);
        m_nClientTop = m_pMenuBar->sizeHint().height();
        m_pMenuBar->setGeometry(0, 0, client.width(), m_nClientTop);
        d->setProperty(kPropClientTop, m_nClientTop);
    }
    if (const AccelTemplate* pAccel = m_nAccelId ? FindAccelTemplate(m_nAccelId) : nullptr) {
        for (int i = 0; i < pAccel->nEntries; ++i) {
            const AccelEntry& entry = pAccel->pEntries[i];
            auto* pShortcut = new QShortcut(QKeySequence(QString::fromUtf8(entry.pszKey)), d);
            pShortcut->setContext(Qt::WindowShortcut);
            const UINT nId = entry.nId;
            QObject::connect(pShortcut, &QShortcut::activated, d, [this, nId] {
                if (!m_bEnded)
                    SendMessage(WM_COMMAND, MAKEWPARAM(nId, 0), 0);
            });
        }
    }
    d->resize(client.width(), client.height() + m_nClientTop);
    ApplyStyle(0, WidgetStyle(d));
    // The window has its size before it has controls, and says so.
    m_nLastCx = -1;
    m_nLastCy = -1;
    HandleResize(client.width(), client.height());

    for (int i = 0; i < t.nItems; ++i) {
        const DialogItem& item = t.pItems[i];
        QRect rect = MapDialogUnits(baseUnits, item.x, item.y, item.cx, item.cy);
        QWidget* w = MakeWidget(item, d, &rect);
        w->setGeometry(rect.translated(0, m_nClientTop));
        w->setProperty(kPropStyle, static_cast<qulonglong>(item.dwStyle));
        w->setProperty(kPropId, item.nId);
        if (w->focusPolicy() != Qt::NoFocus)
            w->setFocusPolicy((item.dwStyle & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
        w->setEnabled(!(item.dwStyle & WS_DISABLED));
        w->setHidden(!(item.dwStyle & WS_VISIBLE));
        std::unique_ptr<CWnd> pObject = MakeControlObject(item.nClass);
        pObject->SubclassWidget(w, item.nId, this);
        if (item.pszText && !((item.dwStyle & SS_TYPEMASK) == SS_ICON && item.nClass == CtlClass::Static))
            pObject->SetWindowText(item.pszText);
        AdoptChild(item.nId, std::move(pObject));
    }
    for (int i = 0; i < t.nInit; ++i) {
        const DialogInitEntry& entry = t.pInit[i];
        CWnd* pControl = GetDlgItem(entry.nId);
        QWidget* w = pControl ? pControl->GetWidget() : nullptr;
        if (qobject_cast<QComboBox*>(w))
            static_cast<CComboBox*>(pControl)->AddString(entry.pszText);
        else if (qobject_cast<QListWidget*>(w))
            static_cast<CListBox*>(pControl)->AddString(entry.pszText);
    }
    return TRUE;
}

void CDialog::DestroyWindow()
{
    CQtDialog* d = m_pDialogWidget;
    if (!d)
        return;
    QObject::disconnect(d, &QObject::destroyed, d, nullptr);
    ReleaseChildren();
    m_pMenuBar = nullptr;
    m_nClientTop = 0;
    d->Detach();
    d->setProperty(kPropWnd, QVariant());
    m_pDialogWidget = nullptr;
    SetWidgetPointer(nullptr);
    delete d;
}

// ---------------------------------------------------------------- menu bar

QAction* CDialog::FindMenuAction(UINT nId) const
{
    if (!m_pMenuBar || nId == 0)
        return nullptr;
    for (QAction* pAction : m_pMenuBar->findChildren<QAction*>()) {
        const QVariant id = pAction->property(kPropCommand);
        if (id.isValid() && id.toUInt() == nId)
            return pAction;
    }
    return nullptr;
}

void CDialog::EnableMenuCommand(UINT nId, BOOL bEnable)
{
    if (QAction* pAction = FindMenuAction(nId))
        pAction->setEnabled(bEnable != FALSE);
}

void CDialog::ShowMenuCommand(UINT nId, BOOL bShow)
{
    if (QAction* pAction = FindMenuAction(nId))
        pAction->setVisible(bShow != FALSE);
}

BOOL CDialog::IsMenuCommandEnabled(UINT nId) const
{
    QAction* pAction = FindMenuAction(nId);
    return pAction && pAction->isEnabled();
}

void CDialog::SetMenuCommandText(UINT nId, const char* pszText)
{
    if (QAction* pAction = FindMenuAction(nId))
        pAction->setText(QString::fromUtf8(pszText ? pszText : ""));
}

std::string CDialog::GetMenuCommandText(UINT nId) const
{
    QAction* pAction = FindMenuAction(nId);
    return pAction ? pAction->text().toStdString() : std::string();
}
