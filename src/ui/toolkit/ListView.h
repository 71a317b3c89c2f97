#pragma once

// The widget behind a list view control (CListCtrl): Qt's tree widget, with
// the keyboard and the looks of a report list. Without a selection no row is
// marked as current and the first arrow key selects the first row; a cell
// whose text is cut shows the whole text as its tooltip.

#include <QTreeWidget>

class CListViewWidget : public QTreeWidget {
public:
    explicit CListViewWidget(QWidget* pParent = nullptr);

    // Whether the cell's text does not fit its cell.
    bool IsCellTextCut(const QModelIndex& index) const;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    bool viewportEvent(QEvent* pEvent) override;
};
