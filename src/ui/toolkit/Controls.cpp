/*
 * Drives Qt widgets through a Windows-style control interface, with handles, indices, flags and
 * error codes translated on each call. Methods cast the shared `m_pWidget` to the Qt class they
 * need and return an error or neutral value when the cast fails, so a wrapper with no widget is
 * harmless to call. What a control must remember beyond Qt's own state sits on the widget as item
 * roles, dynamic properties or named child objects, so it survives the wrapper. User edits in a
 * list cell travel the other way: a delegate packs the text into a WM_NOTIFY and the owner's
 * answer decides whether it is stored.
 */
#include "ui/toolkit/Controls.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QStyle>
#include <QTimer>

#include "ui/toolkit/CodeView.h"
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTextCursor>
#include <QTreeWidget>

#include "ui/widgets/PlotView.h"

#include <algorithm>

#include "ui/toolkit/Dialog.h"
#include "ui/toolkit/QtBridge.h"

namespace {

// Caller data for combo, list box and list view entries lives under this role. It must stay equal
// to Qt::UserRole, because the combo's `addItem` and `insertItem` calls pass their initial 0 as
// user data, which Qt files under that role.
constexpr int kItemDataRole = Qt::UserRole;
// This role and the next are set on the list view's header item, one value per column. Rows
// inserted later read the format from there to align their cells.
constexpr int kColumnFormatRole = Qt::UserRole + 1;
constexpr int kColumnEditableRole = Qt::UserRole + 2;

Qt::Alignment AlignmentOfFormat(int nFormat)
{
    // The mask strips other format bits before the comparison, so a format with extra flags still
    // finds its alignment. Left is the fallback, which also covers a column with no stored format,
    // since that reads as 0.
    switch (nFormat & LVCFMT_JUSTIFYMASK) {
    case LVCFMT_CENTER: return Qt::AlignCenter;
    case LVCFMT_RIGHT: return Qt::AlignRight | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

}  // namespace

// ---------------------------------------------------------------- simple kinds

BOOL CButton::AcceptsWidget(const QWidget* pWidget) const
{
    return qobject_cast<const QAbstractButton*>(pWidget) != nullptr;
}

BOOL CStatic::AcceptsWidget(const QWidget* pWidget) const
{
    return qobject_cast<const QLabel*>(pWidget) != nullptr;
}

// ---------------------------------------------------------------- CEdit

BOOL CEdit::AcceptsWidget(const QWidget* pWidget) const
{
    return qobject_cast<const QLineEdit*>(pWidget) || qobject_cast<const QPlainTextEdit*>(pWidget) ||
           qobject_cast<const CCodeView*>(pWidget);
}

void CEdit::SetLimitText(UINT nMax) { SetEditTypingLimit(m_pWidget, static_cast<int>(nMax)); }

UINT CEdit::GetLimitText() const { return static_cast<UINT>(EditTypingLimit(m_pWidget)); }

BOOL CEdit::SetReadOnly(BOOL bReadOnly)
{
    if (!m_pWidget)
        return FALSE;
    // ModifyStyle takes the bits to remove first and the bits to add second, so exactly one of the
    // two arguments is ES_READONLY and the other 0.
    ModifyStyle(bReadOnly ? 0 : ES_READONLY, bReadOnly ? ES_READONLY : 0);
    return TRUE;
}

BOOL CEdit::IsMultiLine() const
{
    return qobject_cast<QPlainTextEdit*>(m_pWidget) != nullptr ||
           qobject_cast<CCodeView*>(m_pWidget) != nullptr;
}

// Selects the characters from nStartChar up to, but not including, nEndChar; a negative end means
// the end of the text. In a line edit holding "hello", (0, -1) gives end 5 and start 0, so
// everything is selected, while (7, 3) gives end 3 and a start clamped to 3, an empty selection at
// position 3.
void CEdit::SetSel(int nStartChar, int nEndChar)
{
    if (auto* pLine = qobject_cast<QLineEdit*>(m_pWidget)) {
        const int nLength = static_cast<int>(pLine->text().size());
        const int nEnd = (nEndChar < 0 || nEndChar > nLength) ? nLength : nEndChar;
        // The end is settled first because it is the upper bound for the start; this keeps the
        // length passed to setSelection from going negative.
        const int nStart = std::clamp(nStartChar, 0, nEnd);
        pLine->setSelection(nStart, nEnd - nStart);
    } else if (auto* pText = qobject_cast<QPlainTextEdit*>(m_pWidget)) {
        // textCursor() returns a copy, so nothing changes on screen until setTextCursor() below.
        // The first setPosition drops the anchor at the start, and the later move keeps it there,
        // which is what makes the span a selection.
        QTextCursor cursor = pText->textCursor();
        cursor.setPosition(std::max(0, nStartChar));
        if (nEndChar < 0)
            cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        else
            cursor.setPosition(nEndChar, QTextCursor::KeepAnchor);
        pText->setTextCursor(cursor);
    }
}

// Reports the selection with an exclusive end: "ell" selected in "hello" gives 1 and 4. With no
// selection both values are the caret position, so a caller can pass them back to SetSel to
// restore the caret.
void CEdit::GetSel(int& nStartChar, int& nEndChar) const
{
    nStartChar = nEndChar = 0;
    if (auto* pLine = qobject_cast<QLineEdit*>(m_pWidget)) {
        // QLineEdit answers -1 for selectionStart() when nothing is selected, hence the separate
        // branch that reads the caret. QTextCursor needs no such branch, as its start and end both
        // equal the position then.
        if (pLine->hasSelectedText()) {
            nStartChar = pLine->selectionStart();
            nEndChar = nStartChar + static_cast<int>(pLine->selectedText().size());
        } else {
            nStartChar = nEndChar = pLine->cursorPosition();
        }
    } else if (auto* pText = qobject_cast<QPlainTextEdit*>(m_pWidget)) {
        const QTextCursor cursor = pText->textCursor();
        nStartChar = cursor.selectionStart();
        nEndChar = cursor.selectionEnd();
    }
}

namespace {

// Selects a line edit's text when it gets the focus; after the event, since
// a mouse press that gave the focus would otherwise place the caret again.
class CSelectOnFocus : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        // Only when the user moves the focus here: not when the program does
        // (it places the caret itself), nor when a popup such as the
        // completion list gives it back.
        const Qt::FocusReason reason = pEvent->type() == QEvent::FocusIn
                                           ? static_cast<QFocusEvent*>(pEvent)->reason()
                                           : Qt::OtherFocusReason;
        if (reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason ||
            reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason) {
            if (auto* pLine = qobject_cast<QLineEdit*>(pWatched)) {
                pLine->selectAll();
                // The line edit is the timer's context object, so the call is dropped if the box
                // is destroyed first. Focus is tested again because it may have moved on before
                // the event loop gets here.
                QTimer::singleShot(0, pLine, [pLine] {
                    if (pLine->hasFocus())
                        pLine->selectAll();
                });
            }
        }
        // The event is never consumed; the line edit still needs its FocusIn to show the caret and
        // attach its completer.
        return false;
    }
};

// The filter object is found again by this name among the line edit's direct children. Its
// presence is the on/off state, so no CEdit member has to track it.
constexpr const char* kSelectOnFocusName = "tavrinSelectOnFocus";

// Ctrl+Enter while the completion list is open: the highlighted line (the
// first when none is) goes into the box and the key goes on to the box, so
// that one press both chooses and does what Ctrl+Enter does there. The
// completer alone would only close the list.
class CCompletionCtrlEnter : public QObject {
public:
    // The completer is the parent, so the filter goes away with it and both stored pointers are
    // borrowed, not owned.
    CCompletionCtrlEnter(QLineEdit* pLine, QCompleter* pCompleter)
        : QObject(pCompleter), m_pLine(pLine), m_pCompleter(pCompleter)
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* pEvent) override
    {
        if (pEvent->type() != QEvent::KeyPress)
            return false;
        auto* pKey = static_cast<QKeyEvent*>(pEvent);
        if ((pKey->key() != Qt::Key_Return && pKey->key() != Qt::Key_Enter) ||
            !(pKey->modifiers() & Qt::ControlModifier))
            return false;
        // The index is taken from the popup's own model before the popup is hidden. An empty or
        // missing model leaves it invalid, in which case the box keeps its text and still receives
        // the key.
        QAbstractItemView* pPopup = m_pCompleter->popup();
        QModelIndex index = pPopup->currentIndex();
        if (!index.isValid())
            index = pPopup->model() ? pPopup->model()->index(0, 0) : QModelIndex();
        pPopup->hide();
        if (index.isValid())
            m_pLine->setText(index.data(Qt::UserRole).toString());
        // A fresh event is sent because the original belongs to the popup. sendEvent delivers it
        // before returning, so a local object is enough, and the box already holds the chosen text
        // when it handles the key. Returning true then keeps the completer from acting on the same
        // press.
        QKeyEvent copy(QEvent::KeyPress, pKey->key(), pKey->modifiers(), pKey->text());
        QCoreApplication::sendEvent(m_pLine, &copy);
        return true;
    }

private:
    QLineEdit* m_pLine;
    QCompleter* m_pCompleter;
};

// Gives null for a multi-line box as well as for a line edit that has had no completion set, so
// the completion queries treat both as an empty list.
QCompleter* LineCompleter(QWidget* pWidget)
{
    auto* pLine = qobject_cast<QLineEdit*>(pWidget);
    return pLine ? pLine->completer() : nullptr;
}

}  // namespace

void CEdit::SetSelectOnFocus(BOOL bSelect)
{
    auto* pLine = qobject_cast<QLineEdit*>(m_pWidget);
    if (!pLine)
        return;
    // Looking for an existing filter makes repeated calls harmless: a second TRUE installs nothing
    // more, and FALSE without a filter does nothing.
    QObject* pOld = pLine->findChild<QObject*>(kSelectOnFocusName, Qt::FindDirectChildrenOnly);
    if (bSelect && !pOld) {
        auto* pFilter = new CSelectOnFocus(pLine);
        pFilter->setObjectName(kSelectOnFocusName);
        pLine->installEventFilter(pFilter);
    } else if (!bSelect && pOld) {
        // Destroying a QObject also removes it from the objects it filters, so no
        // removeEventFilter call is needed.
        delete pOld;
    }
}

// Replaces the whole completion list; each pair is the line to show and the text to fill in. The
// completer, its model and the Ctrl+Enter filter are built on the first call and reused later, so
// only the rows change as the user types. An empty list hides the popup whatever bShow says, and
// bShow FALSE refills the rows without opening it.
void CEdit::SetCompletion(const std::vector<std::pair<std::string, std::string>>& lines, BOOL bShow)
{
    auto* pLine = qobject_cast<QLineEdit*>(m_pWidget);
    if (!pLine)
        return;
    QCompleter* pCompleter = pLine->completer();
    if (!pCompleter) {
        pCompleter = new QCompleter(new QStandardItemModel(pLine), pLine);
        // The lines are chosen by the caller; the completer only shows them
        // and puts the fill text of the chosen one into the box.
        pCompleter->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
        // Makes a chosen line yield the fill text in place of the displayed one. It has to match
        // the role written to the items below.
        pCompleter->setCompletionRole(Qt::UserRole);
        pCompleter->setMaxVisibleItems(12);
        pLine->setCompleter(pCompleter);
        // The box shows a line only once it is chosen, not while it is
        // highlighted: the list is refilled as the user types, and each
        // refill would otherwise write its first line into the box.
        QObject::disconnect(pCompleter, qOverload<const QString&>(&QCompleter::highlighted), pLine, nullptr);
        pCompleter->popup()->installEventFilter(new CCompletionCtrlEnter(pLine, pCompleter));
    }
    // The cast is unchecked and relies on the completer having been created above. A line edit
    // given a completer with another kind of model must not be passed through here.
    auto* pModel = static_cast<QStandardItemModel*>(pCompleter->model());
    pModel->clear();
    for (const auto& [strText, strFill] : lines) {
        auto* pItem = new QStandardItem(ToQt(strText));
        pItem->setData(ToQt(strFill), Qt::UserRole);
        pItem->setEditable(false);
        pModel->appendRow(pItem);
    }
    if (lines.empty()) {
        pCompleter->popup()->hide();
        return;
    }
    // The box is narrow; the list is as wide as its longest line.
    QAbstractItemView* pPopup = pCompleter->popup();
    const QFontMetrics metrics(pPopup->font());
    int nWidest = 0;
    for (int i = 0; i < pModel->rowCount(); ++i)
        nWidest = std::max(nWidest, metrics.horizontalAdvance(pModel->item(i)->text()));
    // The minimum has to be set before complete(), which otherwise sizes the popup from the box.
    // It adds both frame edges, room for a scroll bar and a little padding: a 200 pixel line with
    // a 1 pixel frame and a 14 pixel scroll bar gives 200 + 2 + 14 + 12 = 228.
    pPopup->setMinimumWidth(nWidest + 2 * pPopup->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) +
                            pPopup->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 12);
    if (bShow)
        pCompleter->complete();
}

// Counts the rows of the source model, whether or not the popup is open; it is 0 before the first
// SetCompletion.
int CEdit::GetCompletionCount() const
{
    QCompleter* pCompleter = LineCompleter(m_pWidget);
    return pCompleter ? pCompleter->model()->rowCount() : 0;
}

std::string CEdit::GetCompletionText(int nIndex) const
{
    QCompleter* pCompleter = LineCompleter(m_pWidget);
    if (!pCompleter || nIndex < 0 || nIndex >= pCompleter->model()->rowCount())
        return std::string();
    return FromQt(pCompleter->model()->index(nIndex, 0).data(Qt::DisplayRole).toString());
}

BOOL CEdit::IsCompletionShown() const
{
    QCompleter* pCompleter = LineCompleter(m_pWidget);
    return pCompleter && pCompleter->popup()->isVisible();
}

// ---------------------------------------------------------------- CComboBox

namespace {
// qobject_cast turns both a null pointer and a widget of another class into null, so the single
// test in each combo method covers both cases.
QComboBox* Combo(QWidget* w) { return qobject_cast<QComboBox*>(w); }
}  // namespace

BOOL CComboBox::AcceptsWidget(const QWidget* pWidget) const
{
    return qobject_cast<const QComboBox*>(pWidget) != nullptr;
}

void CComboBox::ResetContent()
{
    if (QComboBox* c = Combo(m_pWidget))
        c->clear();
}

int CComboBox::AddString(const std::string& strText)
{
    QComboBox* c = Combo(m_pWidget);
    if (!c)
        return CB_ERR;
    // Must be read before the entry is added, since afterwards the count can no longer tell
    // whether Qt has just made its automatic selection.
    const bool bWasEmpty = c->count() == 0;
    c->addItem(ToQt(strText), QVariant::fromValue<qulonglong>(0));
    // Qt selects the first entry of an empty combo; a drop-down list starts
    // without a selection.
    if (bWasEmpty)
        c->setCurrentIndex(-1);
    return c->count() - 1;
}

// Inserts before nIndex, or at the end when it is negative; an index past the count is refused and
// not clamped. The same entry stays selected: with entry 2 selected, inserting at 1 moves the
// selection to 3, and inserting at 3 leaves it at 2. No selection stays no selection, even in an
// empty combo, where Qt would pick the new entry.
int CComboBox::InsertString(int nIndex, const std::string& strText)
{
    QComboBox* c = Combo(m_pWidget);
    if (!c || nIndex > c->count())
        return CB_ERR;
    const int nAt = nIndex < 0 ? c->count() : nIndex;
    const int nSelected = c->currentIndex();
    c->insertItem(nAt, ToQt(strText), QVariant::fromValue<qulonglong>(0));
    c->setCurrentIndex(nSelected < 0 ? -1 : (nSelected >= nAt ? nSelected + 1 : nSelected));
    return nAt;
}

int CComboBox::DeleteString(int nIndex)
{
    QComboBox* c = Combo(m_pWidget);
    if (!c || nIndex < 0 || nIndex >= c->count())
        return CB_ERR;
    const int nSelected = c->currentIndex();
    c->removeItem(nIndex);
    // Qt moves the selection to a neighbour when the current entry is removed. Here deleting the
    // selected entry leaves none selected; for another entry Qt adjusts the index itself.
    if (nSelected == nIndex)
        c->setCurrentIndex(-1);
    return c->count();
}

int CComboBox::GetCount() const
{
    const QComboBox* c = Combo(m_pWidget);
    return c ? c->count() : CB_ERR;
}

int CComboBox::GetCurSel() const
{
    const QComboBox* c = Combo(m_pWidget);
    return c ? c->currentIndex() : CB_ERR;
}

// An index out of range clears the selection and returns CB_ERR, so passing -1 to clear gives the
// error value although the clearing took place.
int CComboBox::SetCurSel(int nSelect)
{
    QComboBox* c = Combo(m_pWidget);
    if (!c)
        return CB_ERR;
    if (nSelect < 0 || nSelect >= c->count()) {
        c->setCurrentIndex(-1);
        return CB_ERR;
    }
    c->setCurrentIndex(nSelect);
    return nSelect;
}

int CComboBox::SetItemData(int nIndex, DWORD_PTR dwItemData)
{
    QComboBox* c = Combo(m_pWidget);
    if (!c || nIndex < 0 || nIndex >= c->count())
        return CB_ERR;
    c->setItemData(nIndex, QVariant::fromValue<qulonglong>(dwItemData), kItemDataRole);
    return 0;
}

// The failure value is CB_ERR widened to the unsigned type, which a caller cannot tell from an
// entry that really stores that number. A valid entry with no data set gives 0.
DWORD_PTR CComboBox::GetItemData(int nIndex) const
{
    const QComboBox* c = Combo(m_pWidget);
    if (!c || nIndex < 0 || nIndex >= c->count())
        return static_cast<DWORD_PTR>(CB_ERR);
    return static_cast<DWORD_PTR>(c->itemData(nIndex, kItemDataRole).toULongLong());
}

void CComboBox::GetLBText(int nIndex, std::string& strText) const { strText = GetLBText(nIndex); }

std::string CComboBox::GetLBText(int nIndex) const
{
    const QComboBox* c = Combo(m_pWidget);
    if (!c || nIndex < 0 || nIndex >= c->count())
        return std::string();
    return FromQt(c->itemText(nIndex));
}

// Compares whole texts without regard to case, starting after nIndexStart and wrapping round so
// that the start entry is tried last. With 4 entries and a start of 1 the order is 2, 3, 0, 1;
// with -1 it is 0, 1, 2, 3. Starts below -1 count as -1, which keeps the sum from going negative.
// An empty combo skips the loop, so the modulo never sees a zero divisor.
int CComboBox::FindStringExact(int nIndexStart, const std::string& strText) const
{
    const QComboBox* c = Combo(m_pWidget);
    if (!c)
        return CB_ERR;
    const QString text = ToQt(strText);
    const int n = c->count();
    for (int k = 1; k <= n; ++k) {
        const int i = (std::max(nIndexStart, -1) + k) % n;
        if (c->itemText(i).compare(text, Qt::CaseInsensitive) == 0)
            return i;
    }
    return CB_ERR;
}

// ---------------------------------------------------------------- CListBox
// The list's own operations keep its signals blocked, so that only the user
// makes LBN_SELCHANGE.

namespace {
QListWidget* List(QWidget* w) { return qobject_cast<QListWidget*>(w); }
}  // namespace

BOOL CListBox::AcceptsWidget(const QWidget* pWidget) const
{
    return qobject_cast<const QListWidget*>(pWidget) != nullptr;
}

void CListBox::ResetContent()
{
    if (QListWidget* l = List(m_pWidget)) {
        const QSignalBlocker block(l);
        l->clear();
    }
}

int CListBox::AddString(const std::string& strText) { return InsertString(-1, strText); }

// A negative index appends, which is how AddString uses it; an index beyond the count is refused.
// The item's data is set to 0 before insertion, and the list owns the item from then on.
int CListBox::InsertString(int nIndex, const std::string& strText)
{
    QListWidget* l = List(m_pWidget);
    if (!l || nIndex > l->count())
        return LB_ERR;
    const QSignalBlocker block(l);
    const int nAt = nIndex < 0 ? l->count() : nIndex;
    auto* pItem = new QListWidgetItem(ToQt(strText));
    pItem->setData(kItemDataRole, QVariant::fromValue<qulonglong>(0));
    l->insertItem(nAt, pItem);
    return nAt;
}

int CListBox::DeleteString(int nIndex)
{
    QListWidget* l = List(m_pWidget);
    if (!l || nIndex < 0 || nIndex >= l->count())
        return LB_ERR;
    const QSignalBlocker block(l);
    // takeItem hands ownership back to the caller, so the item has to be deleted here.
    delete l->takeItem(nIndex);
    return l->count();
}

int CListBox::GetCount() const
{
    const QListWidget* l = List(m_pWidget);
    return l ? l->count() : LB_ERR;
}

int CListBox::GetCurSel() const
{
    const QListWidget* l = List(m_pWidget);
    if (!l)
        return LB_ERR;
    // Reads the selection and not the current row, because the two can differ: after SetCurSel(-1)
    // nothing is selected, yet Qt may still have a current row.
    const QList<QListWidgetItem*> selected = l->selectedItems();
    return selected.isEmpty() ? -1 : l->row(selected.first());
}

int CListBox::SetCurSel(int nSelect)
{
    QListWidget* l = List(m_pWidget);
    if (!l)
        return LB_ERR;
    const QSignalBlocker block(l);
    if (nSelect < 0 || nSelect >= l->count()) {
        // Clearing with -1 also answers LB_ERR.
        l->clearSelection();
        return LB_ERR;
    }
    // ClearAndSelect makes the row both current and the sole selection, so GetCurSel then reports
    // this row.
    l->setCurrentRow(nSelect, QItemSelectionModel::ClearAndSelect);
    return nSelect;
}

int CListBox::SetItemData(int nIndex, DWORD_PTR dwItemData)
{
    QListWidget* l = List(m_pWidget);
    // item() answers null for any index out of range, negative ones included, which makes a
    // separate bounds check unnecessary.
    QListWidgetItem* pItem = l ? l->item(nIndex) : nullptr;
    if (!pItem)
        return LB_ERR;
    pItem->setData(kItemDataRole, QVariant::fromValue<qulonglong>(dwItemData));
    return 0;
}

DWORD_PTR CListBox::GetItemData(int nIndex) const
{
    const QListWidget* l = List(m_pWidget);
    const QListWidgetItem* pItem = l ? l->item(nIndex) : nullptr;
    if (!pItem)
        return static_cast<DWORD_PTR>(LB_ERR);
    return static_cast<DWORD_PTR>(pItem->data(kItemDataRole).toULongLong());
}

// Reads the stored number as a pointer. The row is checked first because GetItemData's error value
// would otherwise become a non-null pointer.
void* CListBox::GetItemDataPtr(int nIndex) const
{
    const QListWidget* l = List(m_pWidget);
    if (!l || !l->item(nIndex))
        return nullptr;
    return reinterpret_cast<void*>(GetItemData(nIndex));
}

void CListBox::GetText(int nIndex, std::string& strText) const { strText = GetText(nIndex); }

std::string CListBox::GetText(int nIndex) const
{
    const QListWidget* l = List(m_pWidget);
    const QListWidgetItem* pItem = l ? l->item(nIndex) : nullptr;
    return pItem ? FromQt(pItem->text()) : std::string();
}

// ---------------------------------------------------------------- CListCtrl

namespace {
QTreeWidget* Tree(QWidget* w) { return qobject_cast<QTreeWidget*>(w); }

// Property set on an open editor once its text has been loaded; it goes away with the editor, so
// the next edit loads afresh.
constexpr const char* kPropEditorLoaded = "tavrinEditorLoaded";

// Edit boxes for the cells of a list view's editable columns; the typed
// text goes to the list's owner, which decides whether the cell takes it.
class CCellDelegate : public QStyledItemDelegate {
public:
    explicit CCellDelegate(QTreeWidget* pTree) : QStyledItemDelegate(pTree), m_pTree(pTree) {}

    QWidget* createEditor(QWidget* pParent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override
    {
        // Edit permission is kept per row in Qt's item flags but per column on the header. Rows
        // are therefore editable as a whole once one column is, and returning null here is what
        // stops an editor from opening in the other columns.
        if (!m_pTree->headerItem()->data(index.column(), kColumnEditableRole).toBool())
            return nullptr;
        auto* pEdit = new QLineEdit(pParent);
        pEdit->setFrame(false);
        return pEdit;
    }
    void setEditorData(QWidget* pEditor, const QModelIndex& index) const override
    {
        // A cell whose text changes while the box is open (a value shown
        // live) must not overwrite what the user is typing.
        if (pEditor->property(kPropEditorLoaded).toBool())
            return;
        pEditor->setProperty(kPropEditorLoaded, true);
        if (auto* pEdit = qobject_cast<QLineEdit*>(pEditor)) {
            pEdit->setText(index.data(Qt::DisplayRole).toString());
            pEdit->selectAll();
        }
    }
    // Offers the typed text to the list's owner and stores it only if the owner's reply is
    // nonzero. With no owner, or a dialog that has already ended, the text is dropped and the cell
    // stays as it was.
    void setModelData(QWidget* pEditor, QAbstractItemModel* pModel, const QModelIndex& index) const override
    {
        auto* pEdit = qobject_cast<QLineEdit*>(pEditor);
        CWnd* pList = CWnd::FromWidget(m_pTree);
        if (!pEdit || !pList)
            return;
        const std::string strText = FromQt(pEdit->text());
        NMLVDISPINFO info{};
        info.hdr = {m_pTree, static_cast<UINT_PTR>(pList->GetDlgCtrlID()), LVN_ENDLABELEDIT};
        info.item.mask = LVIF_TEXT;
        info.item.iItem = index.row();
        info.item.iSubItem = index.column();
        // Points into the local string, and the struct itself is on the stack. Both last just as
        // long as the SendMessage call, so an owner that wants the text later has to copy it.
        info.item.pszText = strText.c_str();
        info.item.cchTextMax = static_cast<int>(strText.size());
        CWnd* pOwner = pList->GetParent();
        const auto* pDialog = dynamic_cast<const CDialog*>(pOwner);
        if (!pOwner || (pDialog && pDialog->IsEnded()))
            return;
        if (pOwner->SendMessage(WM_NOTIFY, info.hdr.idFrom, reinterpret_cast<LPARAM>(&info)))
            pModel->setData(index, pEdit->text(), Qt::DisplayRole);
    }

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        auto* pEditor = qobject_cast<QWidget*>(pObject);
        if (pEditor && pEvent->type() == QEvent::KeyPress) {
            const int nKey = static_cast<QKeyEvent*>(pEvent)->key();
            // Enter and Esc end the edit and stop there: the dialog must not
            // take them for its default button or for closing.
            if (nKey == Qt::Key_Return || nKey == Qt::Key_Enter) {
                // The commit comes before the close because the view needs the live editor to call
                // setModelData. Esc below emits only the close, so the owner is never asked about
                // abandoned text.
                emit commitData(pEditor);
                emit closeEditor(pEditor, QAbstractItemDelegate::NoHint);
                return true;
            }
            if (nKey == Qt::Key_Escape) {
                emit closeEditor(pEditor, QAbstractItemDelegate::RevertModelCache);
                return true;
            }
        }
        // Other keys and events, such as Tab or the loss of focus, keep Qt's standard delegate
        // behaviour.
        return QStyledItemDelegate::eventFilter(pObject, pEvent);
    }

private:
    // Borrowed: the tree is also the delegate's parent and so outlives it.
    QTreeWidget* m_pTree;
};

bool HasEditableColumn(const QTreeWidget* t) { return t->property("tavrinHasEditable").toBool(); }

// The flags a new or changed row needs for check boxes and cell editing.
void ApplyRowFlags(QTreeWidget* t, QTreeWidgetItem* pItem, DWORD dwExStyle)
{
    Qt::ItemFlags flags = pItem->flags();
    flags.setFlag(Qt::ItemIsUserCheckable, (dwExStyle & LVS_EX_CHECKBOXES) != 0);
    flags.setFlag(Qt::ItemIsEditable, HasEditableColumn(t));
    // Changing flags or check data makes the tree emit itemChanged. Blocking its signals keeps
    // these changes from looking like a click on the check box.
    const QSignalBlocker block(t);
    pItem->setFlags(flags);
    if (dwExStyle & LVS_EX_CHECKBOXES) {
        // Only a row without a check state gets one, so rows already ticked keep their tick when
        // the flags are applied again. Removing the style clears the value, because Qt draws a box
        // wherever one is present; switching it back on therefore starts from unchecked.
        if (!pItem->data(0, Qt::CheckStateRole).isValid()) {
            pItem->setCheckState(0, Qt::Unchecked);
            // This role accompanies the check state and is written together with it, here and in
            // SetCheck. Code that sets one without the other leaves them out of step.
            pItem->setData(0, kRoleCheckSeen, false);
        }
    } else if (pItem->data(0, Qt::CheckStateRole).isValid()) {
        pItem->setData(0, Qt::CheckStateRole, QVariant());
    }
}

int ColumnFormat(const QTreeWidget* t, int nCol)
{
    return t->headerItem()->data(nCol, kColumnFormatRole).toInt();
}
}  // namespace

BOOL CListCtrl::AcceptsWidget(const QWidget* pWidget) const
{
    return qobject_cast<const QTreeWidget*>(pWidget) != nullptr;
}

// Inserts a column and returns its position, with nCol clamped to the current count: 9 in a
// three-column list appends at 3. QTreeWidget is not used to insert in the middle; one column is
// added at the end and headings, formats, alignments and cell texts are moved over to open the
// gap. A negative width means wide enough for the heading plus 12 pixels.
int CListCtrl::InsertColumn(int nCol, const std::string& strHeading, int nFormat, int nWidth)
{
    QTreeWidget* t = Tree(m_pWidget);
    if (!t || nCol < 0)
        return -1;
    // A fresh view reports one column; the property keeps the real count.
    const int nCount = GetColumnCount();
    const int nAt = std::min(nCol, nCount);
    QTreeWidgetItem* pHeader = t->headerItem();
    std::vector<int> widths;
    // Widths are saved before the column count changes and put back at the end, shifted with their
    // columns: 80, 60, 50 with a 70 inserted at 1 becomes 80, 70, 60, 50.
    for (int c = 0; c < nCount; ++c) widths.push_back(t->columnWidth(c));
    t->setColumnCount(nCount + 1);
    // Shift the later columns one place to the right.
    for (int c = nCount; c > nAt; --c) {
        pHeader->setText(c, pHeader->text(c - 1));
        pHeader->setData(c, kColumnFormatRole, pHeader->data(c - 1, kColumnFormatRole));
        pHeader->setTextAlignment(c, Qt::Alignment(QFlag(pHeader->textAlignment(c - 1))));
        for (int r = 0; r < t->topLevelItemCount(); ++r) {
            QTreeWidgetItem* pItem = t->topLevelItem(r);
            pItem->setText(c, pItem->text(c - 1));
            pItem->setTextAlignment(c, Qt::Alignment(QFlag(pItem->textAlignment(c - 1))));
        }
    }
    const Qt::Alignment align = AlignmentOfFormat(nFormat);
    pHeader->setText(nAt, ToQt(strHeading));
    pHeader->setData(nAt, kColumnFormatRole, nFormat);
    pHeader->setTextAlignment(nAt, align);
    for (int r = 0; r < t->topLevelItemCount(); ++r) {
        QTreeWidgetItem* pItem = t->topLevelItem(r);
        pItem->setText(nAt, QString());
        pItem->setTextAlignment(nAt, align);
    }
    widths.insert(widths.begin() + nAt,
                  nWidth >= 0 ? nWidth : t->fontMetrics().horizontalAdvance(pHeader->text(nAt)) + 12);
    for (int c = 0; c <= nCount; ++c) t->setColumnWidth(c, widths[static_cast<size_t>(c)]);
    t->header()->setVisible(true);
    // Written last, since the loops above work with the old count. GetColumnCount and the range
    // checks built on it see the new column from here on.
    m_pWidget->setProperty(kPropColumns, nCount + 1);
    return nAt;
}

int CListCtrl::GetColumnCount() const { return m_pWidget ? m_pWidget->property(kPropColumns).toInt() : 0; }

int CListCtrl::GetColumnWidth(int nCol) const
{
    const QTreeWidget* t = Tree(m_pWidget);
    return (t && nCol >= 0 && nCol < GetColumnCount()) ? t->columnWidth(nCol) : 0;
}

// A width of 0 or more is taken as pixels; negative values ask for automatic sizing.
// LVSCW_AUTOSIZE_USEHEADER on the last column lets it fill the remaining space, and in other cases
// the column is fitted to its contents.
BOOL CListCtrl::SetColumnWidth(int nCol, int cx)
{
    QTreeWidget* t = Tree(m_pWidget);
    const int nCount = GetColumnCount();
    if (!t || nCol < 0 || nCol >= nCount)
        return FALSE;
    const bool bLast = nCol == nCount - 1;
    if (cx >= 0) {
        // While the last section stretches, the header decides its width and a fixed one would
        // have no effect.
        if (bLast)
            t->header()->setStretchLastSection(false);
        t->setColumnWidth(nCol, cx);
        return TRUE;
    }
    if (cx == LVSCW_AUTOSIZE_USEHEADER && bLast) {
        t->header()->setStretchLastSection(true);
        return TRUE;
    }
    t->resizeColumnToContents(nCol);
    return TRUE;
}

BOOL CListCtrl::EnsureVisible(int nItem, BOOL bPartialOK)
{
    QTreeWidget* t = Tree(m_pWidget);
    QTreeWidgetItem* pItem = t ? t->topLevelItem(nItem) : nullptr;
    if (!pItem)
        return FALSE;
    // A row that shows even in part is left where it is when bPartialOK is set; otherwise the view
    // scrolls as little as needed to show it.
    if (bPartialOK && t->viewport()->rect().intersects(t->visualItemRect(pItem)))
        return TRUE;
    t->scrollToItem(pItem, QAbstractItemView::EnsureVisible);
    return TRUE;
}

int CListCtrl::InsertItem(int nItem, const std::string& strText)
{
    return InsertItem(LVIF_TEXT, nItem, strText, 0, 0, 0, 0);
}

// Inserts one row, clamped to the end, and returns its index. nMask tells which arguments count:
// without LVIF_TEXT the row is blank and without LVIF_PARAM its data is 0. The unnamed integer is
// ignored.
int CListCtrl::InsertItem(UINT nMask, int nItem, const std::string& strText, UINT nState, UINT nStateMask,
                          int, LPARAM lParam)
{
    QTreeWidget* t = Tree(m_pWidget);
    if (!t || nItem < 0)
        return -1;
    const int nAt = std::min(nItem, t->topLevelItemCount());
    auto* pItem = new QTreeWidgetItem();
    const int nColumns = std::max(1, GetColumnCount());
    // Alignment, text and data are set while the item belongs to no tree, so no change signals are
    // emitted for them. At least one column is handled even if none has been inserted, since the
    // tree always has one.
    for (int c = 0; c < nColumns; ++c) pItem->setTextAlignment(c, AlignmentOfFormat(ColumnFormat(t, c)));
    if (nMask & LVIF_TEXT)
        pItem->setText(0, ToQt(strText));
    pItem->setData(
        0, kItemDataRole,
        QVariant::fromValue<qulonglong>((nMask & LVIF_PARAM) ? static_cast<qulonglong>(lParam) : 0));
    t->insertTopLevelItem(nAt, pItem);
    ApplyRowFlags(t, pItem, GetExtendedStyle());
    // State comes after insertion, because selection and focus belong to the tree and a detached
    // item has neither.
    if (nMask & LVIF_STATE)
        SetItemState(nAt, nState, nStateMask);
    return nAt;
}

// Adds nCount blank rows with data 0 in a single tree operation, which spares the view an update
// per row, and returns the index of the first. Asking for position 10 in a four-row list puts them
// at 4.
int CListCtrl::InsertItems(int nItem, int nCount)
{
    QTreeWidget* t = Tree(m_pWidget);
    if (!t || nItem < 0 || nCount < 0)
        return -1;
    const int nAt = std::min(nItem, t->topLevelItemCount());
    const int nColumns = std::max(1, GetColumnCount());
    QList<QTreeWidgetItem*> items;
    items.reserve(nCount);
    for (int i = 0; i < nCount; ++i) {
        auto* pItem = new QTreeWidgetItem();
        for (int c = 0; c < nColumns; ++c) pItem->setTextAlignment(c, AlignmentOfFormat(ColumnFormat(t, c)));
        pItem->setData(0, kItemDataRole, QVariant::fromValue<qulonglong>(0));
        items.append(pItem);
    }
    t->insertTopLevelItems(nAt, items);
    return nAt;
}

BOOL CListCtrl::SetItem(int nItem, int nSubItem, UINT nMask, const char* lpszItem, int, UINT nState,
                        UINT nStateMask, LPARAM lParam)
{
    QTreeWidget* t = Tree(m_pWidget);
    QTreeWidgetItem* pItem = t ? t->topLevelItem(nItem) : nullptr;
    if (!pItem || nSubItem < 0)
        return FALSE;
    if (nMask & LVIF_TEXT)
        SetItemText(nItem, nSubItem, lpszItem ? lpszItem : "");
    // Data and state belong to the whole row, so they are taken only from a call for column 0;
    // text is the part that applies to any column.
    if ((nMask & LVIF_PARAM) && nSubItem == 0)
        pItem->setData(0, kItemDataRole, QVariant::fromValue<qulonglong>(static_cast<qulonglong>(lParam)));
    if ((nMask & LVIF_STATE) && nSubItem == 0)
        SetItemState(nItem, nState, nStateMask);
    return TRUE;
}

BOOL CListCtrl::DeleteItem(int nItem)
{
    QTreeWidget* t = Tree(m_pWidget);
    if (!t || nItem < 0 || nItem >= t->topLevelItemCount())
        return FALSE;
    delete t->takeTopLevelItem(nItem);
    return TRUE;
}

BOOL CListCtrl::DeleteAllItems()
{
    QTreeWidget* t = Tree(m_pWidget);
    if (!t)
        return FALSE;
    // Clears the rows alone; columns, their formats and the editable marks stay on the header.
    t->clear();
    return TRUE;
}

int CListCtrl::GetItemCount() const
{
    const QTreeWidget* t = Tree(m_pWidget);
    return t ? t->topLevelItemCount() : 0;
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, const std::string& strText)
{
    QTreeWidget* t = Tree(m_pWidget);
    QTreeWidgetItem* pItem = t ? t->topLevelItem(nItem) : nullptr;
    if (!pItem || nSubItem < 0 || nSubItem >= std::max(1, GetColumnCount()))
        return FALSE;
    pItem->setText(nSubItem, ToQt(strText));
    return TRUE;
}

std::string CListCtrl::GetItemText(int nItem, int nSubItem) const
{
    const QTreeWidget* t = Tree(m_pWidget);
    const QTreeWidgetItem* pItem = t ? t->topLevelItem(nItem) : nullptr;
    return pItem && nSubItem >= 0 ? FromQt(pItem->text(nSubItem)) : std::string();
}

BOOL CListCtrl::SetItemIcon(int nItem, int nSubItem, HICON hIcon)
{
    QTreeWidget* t = Tree(m_pWidget);
    QTreeWidgetItem* pItem = t ? t->topLevelItem(nItem) : nullptr;
    if (!pItem || nSubItem < 0 || nSubItem >= std::max(1, GetColumnCount()))
        return FALSE;
    pItem->setIcon(nSubItem, IconFromHandle(hIcon));
    return TRUE;
}

BOOL CListCtrl::HasItemIcon(int nItem, int nSubItem) const
{
    const QTreeWidget* t = Tree(m_pWidget);
    const QTreeWidgetItem* pItem = t ? t->topLevelItem(nItem) : nullptr;
    return pItem && nSubItem >= 0 && !pItem->icon(nSubItem).isNull();
}

BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData)
{
    QTreeWidget* t = Tree(m_pWidget);
    QTreeWidgetItem* pItem = t ? t->topLevelItem(nItem) : nullptr;
    if (!pItem)
        return FALSE;
    pItem->setData(0, kItemDataRole, QVariant::fromValue<qulonglong>(dwData));
    return TRUE;
}

// Gives 0 for a row that does not exist, unlike the combo and list box, which return their error
// value.
DWORD_PTR CListCtrl::GetItemData(int nItem) const
{
    const QTreeWidget* t = Tree(m_pWidget);
    const QTreeWidgetItem* pItem = t ? t->topLevelItem(nItem) : nullptr;
    return pItem ? static_cast<DWORD_PTR>(pItem->data(0, kItemDataRole).toULongLong()) : 0;
}

UINT CListCtrl::GetItemState(int nItem, UINT nMask) const
{
    const QTreeWidget* t = Tree(m_pWidget);
    const QTreeWidgetItem* pItem = t ? t->topLevelItem(nItem) : nullptr;
    if (!pItem)
        return 0;
    UINT nState = 0;
    if (pItem->isSelected())
        nState |= LVIS_SELECTED;
    if (t->currentItem() == pItem)
        nState |= LVIS_FOCUSED;
    return nState & nMask;
}

// Changes just the bits named in nMask. A state of LVIS_SELECTED with a mask of LVIS_SELECTED |
// LVIS_FOCUSED selects the row and takes the focus from it if it has it; another row's focus is
// left alone.
BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask)
{
    QTreeWidget* t = Tree(m_pWidget);
    QTreeWidgetItem* pItem = t ? t->topLevelItem(nItem) : nullptr;
    if (!pItem)
        return FALSE;
    if (nMask & LVIS_FOCUSED) {
        if (nState & LVIS_FOCUSED)
            t->setCurrentItem(pItem, 0, QItemSelectionModel::NoUpdate);
        else if (t->currentItem() == pItem)
            t->setCurrentItem(nullptr, 0, QItemSelectionModel::NoUpdate);
    }
    if (nMask & LVIS_SELECTED)
        pItem->setSelected((nState & LVIS_SELECTED) != 0);
    return TRUE;
}

UINT CListCtrl::GetSelectedCount() const
{
    const QTreeWidget* t = Tree(m_pWidget);
    return t ? static_cast<UINT>(t->selectedItems().size()) : 0;
}

DWORD CListCtrl::GetExtendedStyle() const
{
    return m_pWidget ? static_cast<DWORD>(m_pWidget->property(kPropLvExStyle).toULongLong()) : 0;
}

// Replaces the whole set of extended style bits, not just some of them, and returns the previous
// set. To add one flag, combine it with GetExtendedStyle first.
DWORD CListCtrl::SetExtendedStyle(DWORD dwNewStyle)
{
    const DWORD dwOld = GetExtendedStyle();
    QTreeWidget* t = Tree(m_pWidget);
    if (!t)
        return dwOld;
    t->setProperty(kPropLvExStyle, static_cast<qulonglong>(dwNewStyle));
    // Rows are always selected whole; full-row selection also makes the
    // focus frame span every column.
    t->setAllColumnsShowFocus((dwNewStyle & LVS_EX_FULLROWSELECT) != 0);
    // The exclusive or is nonzero only when the check box bit has changed, so rows are not walked
    // for other style changes.
    if ((dwOld ^ dwNewStyle) & LVS_EX_CHECKBOXES)
        for (int r = 0; r < t->topLevelItemCount(); ++r) ApplyRowFlags(t, t->topLevelItem(r), dwNewStyle);
    return dwOld;
}

// Fails unless LVS_EX_CHECKBOXES is on, as rows have no check box without it. The tree's signals
// are blocked so that a tick set by the program is not reported as a user's change.
BOOL CListCtrl::SetCheck(int nItem, BOOL bCheck)
{
    QTreeWidget* t = Tree(m_pWidget);
    QTreeWidgetItem* pItem = t ? t->topLevelItem(nItem) : nullptr;
    if (!pItem || !(GetExtendedStyle() & LVS_EX_CHECKBOXES))
        return FALSE;
    const QSignalBlocker block(t);
    pItem->setCheckState(0, bCheck ? Qt::Checked : Qt::Unchecked);
    pItem->setData(0, kRoleCheckSeen, bCheck != FALSE);
    t->viewport()->update();
    return TRUE;
}

BOOL CListCtrl::GetCheck(int nItem) const
{
    const QTreeWidget* t = Tree(m_pWidget);
    const QTreeWidgetItem* pItem = t ? t->topLevelItem(nItem) : nullptr;
    return pItem && (GetExtendedStyle() & LVS_EX_CHECKBOXES) && pItem->checkState(0) == Qt::Checked;
}

void CListCtrl::SetColumnEditable(int nCol, BOOL bEditable)
{
    QTreeWidget* t = Tree(m_pWidget);
    if (!t || nCol < 0 || nCol >= GetColumnCount())
        return;
    // The delegate is installed on first use and then kept; the type test prevents each call from
    // creating another.
    if (!dynamic_cast<CCellDelegate*>(t->itemDelegate()))
        t->setItemDelegate(new CCellDelegate(t));
    t->headerItem()->setData(nCol, kColumnEditableRole, bEditable != FALSE);
    bool bAny = false;
    for (int c = 0; c < GetColumnCount(); ++c)
        bAny = bAny || t->headerItem()->data(c, kColumnEditableRole).toBool();
    // Has to be stored before the rows are updated below, since ApplyRowFlags reads it to decide
    // whether a row is editable.
    t->setProperty("tavrinHasEditable", bAny);
    t->setEditTriggers(bAny ? (QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed)
                            : QAbstractItemView::NoEditTriggers);
    for (int r = 0; r < t->topLevelItemCount(); ++r) ApplyRowFlags(t, t->topLevelItem(r), GetExtendedStyle());
}

BOOL CListCtrl::IsColumnEditable(int nCol) const
{
    const QTreeWidget* t = Tree(m_pWidget);
    return t && nCol >= 0 && nCol < GetColumnCount() &&
           t->headerItem()->data(nCol, kColumnEditableRole).toBool();
}

// Opens the editor for a cell and reports whether one is really open. The row is made current
// first, which moves the focus and can change the selection.
BOOL CListCtrl::EditCell(int nItem, int nSubItem)
{
    QTreeWidget* t = Tree(m_pWidget);
    QTreeWidgetItem* pItem = t ? t->topLevelItem(nItem) : nullptr;
    if (!pItem || !IsColumnEditable(nSubItem))
        return FALSE;
    t->setCurrentItem(pItem, nSubItem);
    t->editItem(pItem, nSubItem);
    return GetCellEditor() != nullptr;
}

// Finds the open editor among the children of the viewport, where Qt places cell editors. A closed
// editor may linger there until its deferred deletion but is hidden, so hidden ones are skipped;
// one in a window not yet shown still counts.
QWidget* CListCtrl::GetCellEditor() const
{
    QTreeWidget* t = Tree(m_pWidget);
    if (!t)
        return nullptr;
    for (QLineEdit* pEdit : t->viewport()->findChildren<QLineEdit*>())
        if (pEdit->isVisible() || !pEdit->isHidden())
            return pEdit;
    return nullptr;
}

// ---------------------------------------------------------------- CPlotCtrl

BOOL CPlotCtrl::AcceptsWidget(const QWidget* pWidget) const
{
    return qobject_cast<const CPlotView*>(pWidget) != nullptr;
}

// Null when the attached widget is missing or of another class, in which case the plot methods
// below do nothing.
CPlotView* CPlotCtrl::GetView() const { return qobject_cast<CPlotView*>(m_pWidget); }

void CPlotCtrl::SetSource(const CPlotSource* pSource)
{
    if (CPlotView* pView = GetView())
        pView->SetSource(pSource);
}

void CPlotCtrl::SetSampleSeconds(double dSeconds)
{
    if (CPlotView* pView = GetView())
        pView->SetSampleSeconds(dSeconds);
}

void CPlotCtrl::Refresh()
{
    // update() queues a repaint and returns at once, so several refreshes in a row can end in a
    // single paint.
    if (CPlotView* pView = GetView())
        pView->update();
}
