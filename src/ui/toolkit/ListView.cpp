#include "ui/toolkit/ListView.h"

#include <QHelpEvent>
#include <QProxyStyle>
#include <QStyle>
#include <QToolTip>

namespace {

bool HasSelection(const QAbstractItemView* pView)
{
    return pView->selectionModel() && pView->selectionModel()->hasSelection();
}

// The view draws the current row's focus frame whenever it has the focus;
// without a selection that frame would mark a row the user never chose. The
// view does not always name itself to the style, so the style knows it.
class CListViewStyle : public QProxyStyle {
public:
    explicit CListViewStyle(const QAbstractItemView* pView) : m_pView(pView) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption* pOption, QPainter* pPainter,
                       const QWidget* pWidget) const override
    {
        if (element == PE_FrameFocusRect && !HasSelection(m_pView))
            return;
        QProxyStyle::drawPrimitive(element, pOption, pPainter, pWidget);
    }

private:
    const QAbstractItemView* m_pView;
};

}  // namespace

CListViewWidget::CListViewWidget(QWidget* pParent) : QTreeWidget(pParent)
{
    auto* pStyle = new CListViewStyle(this);
    pStyle->setParent(this);
    setStyle(pStyle);
}

QModelIndex CListViewWidget::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // A current row left over without a selection (after a deletion, or set
    // by the focus) is not where the user is: the keys start at an end.
    if (!HasSelection(this) && topLevelItemCount() > 0) {
        switch (action) {
        case MoveEnd: return model()->index(topLevelItemCount() - 1, 0);
        case MoveDown:
        case MoveUp:
        case MoveNext:
        case MovePrevious:
        case MoveHome:
        case MovePageDown:
        case MovePageUp: return model()->index(0, 0);
        default: break;
        }
    }
    return QTreeWidget::moveCursor(action, modifiers);
}

bool CListViewWidget::IsCellTextCut(const QModelIndex& index) const
{
    if (!index.isValid())
        return false;
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        return false;
    const QRect cell = visualRect(index);
    // The item's text margins on both sides, as the style lays them out.
    const int nMargin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
    QFont font = index.data(Qt::FontRole).value<QFont>();
    if (!index.data(Qt::FontRole).isValid())
        font = this->font();
    return QFontMetrics(font).horizontalAdvance(text) + nMargin > cell.width();
}

bool CListViewWidget::viewportEvent(QEvent* pEvent)
{
    if (pEvent->type() == QEvent::ToolTip) {
        auto* pHelp = static_cast<QHelpEvent*>(pEvent);
        const QModelIndex index = indexAt(pHelp->pos());
        if (IsCellTextCut(index)) {
            // Rich text, so that the tip wraps a long text instead of running
            // off the screen.
            const QString text = index.data(Qt::DisplayRole).toString();
            QToolTip::showText(pHelp->globalPos(),
                               QStringLiteral("<p>") + text.toHtmlEscaped() + QStringLiteral("</p>"),
                               viewport(), visualRect(index));
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QTreeWidget::viewportEvent(pEvent);
}
