#pragma once

#include <QAbstractScrollArea>
#include <QString>

#include <cstddef>
#include <string>
#include <vector>

// A read-only view of a long text, such as a whole program's C code: it
// keeps the text as given and an index of line starts, and lays out only
// the lines on screen, so tens of megabytes show at once. Text can be
// selected with the mouse or the keyboard and copied.
class CCodeView : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit CCodeView(QWidget* pParent = nullptr);

    // UTF-8; lines end in "\n" or "\r\n".
    void SetText(const std::string& strText);
    const std::string& GetText() const { return m_strText; }

    int GetLineCount() const { return static_cast<int>(m_lineStarts.size()); }
    // The line as shown: decoded, line end dropped, tabs expanded.
    QString GetDisplayLine(int nLine) const;
    // The same with its tabs as they are.
    QString GetRawLine(int nLine) const;

    void SelectAll();
    QString GetSelectedText() const;  // tabs as given, line ends as "\n"
    void CopySelection() const;

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void contextMenuEvent(QContextMenuEvent* pEvent) override;
    void changeEvent(QEvent* pEvent) override;

private:
    struct Pos {
        int nLine = 0;
        int nCol = 0;  // in the shown line
        bool operator<(const Pos& o) const { return nLine < o.nLine || (nLine == o.nLine && nCol < o.nCol); }
        bool operator==(const Pos& o) const { return nLine == o.nLine && nCol == o.nCol; }
    };

    void UpdateMetrics();
    void UpdateScrollBars();
    Pos PosAt(const QPoint& viewportPoint) const;
    void MoveCursor(const Pos& pos, bool bKeepAnchor);
    void EnsureVisible(const Pos& pos);
    int ClampLine(int nLine) const;

    std::string m_strText;
    std::vector<size_t> m_lineStarts;  // byte offset of each line
    size_t m_nLongestLineBytes = 0;
    int m_nLineHeight = 1;
    int m_nCharWidth = 1;
    Pos m_anchor;
    Pos m_cursor;
    bool m_bSelecting = false;
};
