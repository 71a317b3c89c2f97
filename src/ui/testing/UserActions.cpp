/*
 * Performs user input on a window's controls, found by control ID, for code that runs without a
 * person. An action first checks that the control exists, has the right kind and can be used, and
 * returns FALSE if not. It then moves the focus through SetFocusTo, so that focus handlers run
 * before the input itself. List and tree clicks share PrepareEntryClick, which finds the place to
 * click.
 */
#include "ui/testing/UserActions.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QListWidget>
#include <QTest>
#include <QTreeWidget>

#include "ui/toolkit/QtBridge.h"

namespace {

QWidget* ChildWidget(const CWnd& wnd, int nId)
{
    // Null covers both an unknown ID and a child without a widget. qobject_cast passes null on, so
    // callers test only the result of their cast.
    CWnd* pChild = wnd.GetDlgItem(nId);
    return pChild ? pChild->GetWidget() : nullptr;
}

// Focus events need an active window; a window that has just been shown or
// uncovered becomes active through the event queue.
void MakeActive(QWidget* pWidget)
{
    QWidget* pWindow = pWidget->window();
    if (!pWindow->isVisible() || pWindow->isActiveWindow())
        return;
    pWindow->activateWindow();
    // The limit of 20 rounds prevents an endless wait where the window never becomes active.
    for (int i = 0; i < 20 && !pWindow->isActiveWindow(); ++i) QCoreApplication::processEvents();
}

bool CanTakeFocus(const QWidget* w)
{
    return w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus;
}

QRect EntryRect(QWidget* pWidget, int nIndex)
{
    if (auto* pList = qobject_cast<QListWidget*>(pWidget)) {
        QListWidgetItem* pItem = pList->item(nIndex);
        if (!pItem)
            return QRect();
        // Scrolling comes first because the rectangle is relative to the viewport: an entry out of
        // view would have its centre outside the area that can be clicked.
        pList->scrollToItem(pItem);
        return pList->visualItemRect(pItem);
    }
    if (auto* pTree = qobject_cast<QTreeWidget*>(pWidget)) {
        // Only top-level entries are counted, so nIndex cannot reach a nested one.
        QTreeWidgetItem* pItem = pTree->topLevelItem(nIndex);
        if (!pItem)
            return QRect();
        pTree->scrollToItem(pItem);
        return pTree->visualItemRect(pItem);
    }
    return QRect();
}

// The list or list view nId ready for a click on entry nIndex, or null.
QAbstractItemView* PrepareEntryClick(CWnd& wnd, int nId, int nIndex, QRect& rect)
{
    QWidget* w = ChildWidget(wnd, nId);
    auto* pView = qobject_cast<QAbstractItemView*>(w);
    if (!pView || !pView->isEnabled() || !pView->isVisible())
        return nullptr;
    rect = EntryRect(w, nIndex);
    // EntryRect reports a missing entry or another kind of view by an empty QRect, which is not
    // valid.
    if (!rect.isValid())
        return nullptr;
    // The result is ignored on purpose of the flow: a view that takes no focus can still be
    // clicked.
    SetFocusTo(wnd, nId);
    return pView;
}

BOOL ClickEntry(CWnd& wnd, int nId, int nIndex, Qt::MouseButton button)
{
    QRect rect;
    QAbstractItemView* pView = PrepareEntryClick(wnd, nId, nIndex, rect);
    if (!pView)
        return FALSE;
    // Sent to the viewport, as rect is in its coordinates and not in those of the view around it.
    QTest::mouseClick(pView->viewport(), button, Qt::NoModifier, rect.center());
    return TRUE;
}

}  // namespace

BOOL ClickButton(CWnd& wnd, int nId)
{
    auto* pButton = qobject_cast<QAbstractButton*>(ChildWidget(wnd, nId));
    if (!pButton || !pButton->isEnabled())
        return FALSE;
    // A click moves the focus to the button first, as the mouse would.
    if (CanTakeFocus(pButton))
        SetFocusTo(wnd, nId);
    // Directly connected handlers run before click() returns. If one opens a modal dialog, its
    // hook must already be queued.
    pButton->click();
    return TRUE;
}

BOOL SetFocusTo(CWnd& wnd, int nId)
{
    QWidget* w = ChildWidget(wnd, nId);
    if (!w || !CanTakeFocus(w))
        return FALSE;
    MakeActive(w);
    w->setFocus(Qt::MouseFocusReason);
    return TRUE;
}

BOOL KillFocus(CWnd& wnd, int nId)
{
    QWidget* w = ChildWidget(wnd, nId);
    if (!w)
        return FALSE;
    // Clearing the focus causes a focus-out event only on the widget that has it, so the focus is
    // given first where needed.
    if (!w->hasFocus() && !SetFocusTo(wnd, nId))
        return FALSE;
    w->clearFocus();
    return TRUE;
}

BOOL TypeText(CWnd& wnd, int nId, const std::string& strText)
{
    QWidget* w = ChildWidget(wnd, nId);
    if (!w || !IsEditWidget(w) || !SetFocusTo(wnd, nId))
        return FALSE;
    // The keys go to the text as it stands; nothing is cleared beforehand.
    QTest::keyClicks(w, ToQt(strText));
    return TRUE;
}

BOOL SelectComboEntry(CWnd& wnd, int nId, int nIndex)
{
    auto* pCombo = qobject_cast<QComboBox*>(ChildWidget(wnd, nId));
    if (!pCombo || !pCombo->isEnabled() || nIndex < 0 || nIndex >= pCombo->count())
        return FALSE;
    SetFocusTo(wnd, nId);
    pCombo->setCurrentIndex(nIndex);
    // Qt emits activated only for a choice by the user, not for setCurrentIndex, so it is emitted
    // here. It also fires when nIndex was already the current entry.
    emit pCombo->activated(nIndex);
    return TRUE;
}

BOOL SelectListEntry(CWnd& wnd, int nId, int nIndex) { return ClickEntry(wnd, nId, nIndex, Qt::LeftButton); }

BOOL DoubleClickEntry(CWnd& wnd, int nId, int nIndex)
{
    QRect rect;
    QAbstractItemView* pView = PrepareEntryClick(wnd, nId, nIndex, rect);
    if (!pView)
        return FALSE;
    // As the mouse does it: the first click selects, the second arrives as
    // a double click.
    QWidget* pViewport = pView->viewport();
    QTest::mousePress(pViewport, Qt::LeftButton, Qt::NoModifier, rect.center());
    QTest::mouseRelease(pViewport, Qt::LeftButton, Qt::NoModifier, rect.center());
    QTest::mouseDClick(pViewport, Qt::LeftButton, Qt::NoModifier, rect.center());
    QTest::mouseRelease(pViewport, Qt::LeftButton, Qt::NoModifier, rect.center());
    return TRUE;
}

BOOL RightClickEntry(CWnd& wnd, int nId, int nIndex) { return ClickEntry(wnd, nId, nIndex, Qt::RightButton); }
