/*
 * Draws and navigates a long read-only text by keeping the UTF-8 bytes whole and decoding a line
 * only when it is needed. SetText builds the index of line starts that the painting, hit testing,
 * cursor movement and copying all read, so text and index must change together. Mouse and keys
 * produce a position that goes through MoveCursor, which updates the selection, scrolls it into
 * view and repaints. The selection runs between m_anchor and m_cursor in either order, so users of
 * it sort the two first. Positions count columns of the tab-expanded line and are mapped back to
 * the raw line only when text is copied.
 */
#include "ui/toolkit/CodeView.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "model/Translate.h"
#include <algorithm>
#include <cstring>

namespace {

constexpr int kTabColumns = 8;
constexpr int kMargin = 4;

// Each tab is filled up to the next multiple of kTabColumns, counted from the output built so far.
// In "ab\tc" the tab stands at column 2, becomes 6 spaces, and "c" lands at column 8.
QString ExpandTabs(const QString& line)
{
    if (!line.contains(QLatin1Char('\t')))
        return line;
    QString out;
    out.reserve(line.size() + kTabColumns);
    for (QChar c : line) {
        if (c == QLatin1Char('\t')) {
            const int n = kTabColumns - static_cast<int>(out.size() % kTabColumns);
            out.append(QString(n, QLatin1Char(' ')));
        } else {
            out.append(c);
        }
    }
    return out;
}

// Index in the raw line of the character shown at display column nCol: a
// tab spans the columns up to the next stop. nCol past the end gives the size.
int RawIndexAt(const QString& raw, int nCol, bool bEnd)
{
    // nShown is the display column where raw[i] begins and nNext the one after it. In "a\tb" the
    // tab covers columns 1 to 7: a start at column 3 gives index 1, the tab itself, and an
    // exclusive end at column 3 gives index 2, just past it.
    int nShown = 0;
    for (int i = 0; i < raw.size(); ++i) {
        const int nNext =
            raw[i] == QLatin1Char('\t') ? nShown + kTabColumns - nShown % kTabColumns : nShown + 1;
        // A start inside a tab takes the tab; an end inside it too.
        if (bEnd ? nCol <= nShown : nCol < nNext)
            return i;
        nShown = nNext;
    }
    return static_cast<int>(raw.size());
}

}  // namespace

CCodeView::CCodeView(QWidget* pParent) : QAbstractScrollArea(pParent)
{
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    m_lineStarts.push_back(0);
    UpdateMetrics();
}

// Indexes the text in one pass over its bytes, without decoding. "a\nb\n" yields the starts 0 and
// 2, so two lines. The old cursor and anchor may lie beyond the new text, so both return to the
// beginning along with the scroll bars.
void CCodeView::SetText(const std::string& strText)
{
    m_strText = strText;
    m_lineStarts.clear();
    m_lineStarts.push_back(0);
    m_nLongestLineBytes = 0;
    const char* const pBegin = m_strText.data();
    const char* const pEnd = pBegin + m_strText.size();
    const char* p = pBegin;
    while (p < pEnd) {
        const char* pNl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(pEnd - p)));
        if (!pNl) {
            m_nLongestLineBytes = std::max(m_nLongestLineBytes, static_cast<size_t>(pEnd - p));
            break;
        }
        m_nLongestLineBytes = std::max(m_nLongestLineBytes, static_cast<size_t>(pNl - p));
        p = pNl + 1;
        // A final line end opens no empty line of its own.
        if (p < pEnd)
            m_lineStarts.push_back(static_cast<size_t>(p - pBegin));
    }
    m_anchor = m_cursor = Pos{};
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    UpdateScrollBars();
    viewport()->update();
}

QString CCodeView::GetRawLine(int nLine) const
{
    if (nLine < 0 || nLine >= GetLineCount())
        return QString();
    // The line's bytes run up to the next line's start, or to the end of the text for the last
    // line, so they still hold the line end. "\n" has to go before "\r" can be seen as the last
    // byte.
    const size_t nStart = m_lineStarts[static_cast<size_t>(nLine)];
    size_t nEnd =
        nLine + 1 < GetLineCount() ? m_lineStarts[static_cast<size_t>(nLine) + 1] : m_strText.size();
    if (nEnd > nStart && m_strText[nEnd - 1] == '\n')
        --nEnd;
    if (nEnd > nStart && m_strText[nEnd - 1] == '\r')
        --nEnd;
    return QString::fromUtf8(m_strText.data() + nStart, static_cast<qsizetype>(nEnd - nStart));
}

QString CCodeView::GetDisplayLine(int nLine) const { return ExpandTabs(GetRawLine(nLine)); }

// Must run again whenever the font changes. Both sizes are kept at 1 or more because the line
// height is used as a divisor.
void CCodeView::UpdateMetrics()
{
    const QFontMetrics fm(font());
    m_nLineHeight = std::max(1, fm.lineSpacing());
    m_nCharWidth = std::max(1, fm.horizontalAdvance(QLatin1Char('M')));
    UpdateScrollBars();
}

void CCodeView::UpdateScrollBars()
{
    const int nVisibleLines = std::max(1, viewport()->height() / m_nLineHeight);
    verticalScrollBar()->setRange(0, std::max(0, GetLineCount() - nVisibleLines));
    verticalScrollBar()->setPageStep(nVisibleLines);
    verticalScrollBar()->setSingleStep(1);
    // A multi-byte character is at most two columns wide and three bytes
    // long, so the byte count bounds the width of the longest line.
    const long long nWidth = static_cast<long long>(m_nLongestLineBytes) * m_nCharWidth + 2 * kMargin;
    // The width is computed in 64 bits and capped before the cast, since a very long line could
    // exceed an int. A negative result, where the text is narrower than the viewport, becomes 0
    // below.
    const int nMax = static_cast<int>(std::min<long long>(nWidth - viewport()->width(), 1 << 30));
    horizontalScrollBar()->setRange(0, std::max(0, nMax));
    horizontalScrollBar()->setPageStep(std::max(1, viewport()->width()));
    horizontalScrollBar()->setSingleStep(m_nCharWidth * 4);
}

void CCodeView::resizeEvent(QResizeEvent* pEvent)
{
    QAbstractScrollArea::resizeEvent(pEvent);
    UpdateScrollBars();
}

void CCodeView::changeEvent(QEvent* pEvent)
{
    QAbstractScrollArea::changeEvent(pEvent);
    if (pEvent->type() == QEvent::FontChange)
        UpdateMetrics();
}

void CCodeView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const QPalette& pal = palette();
    painter.fillRect(viewport()->rect(), pal.base());
    painter.setFont(font());
    const QFontMetrics fm(font());
    const int nFirst = verticalScrollBar()->value();
    // One extra row covers the line cut off at the bottom edge and one is spare: a height of 105
    // with 20-pixel lines gives 7 rows.
    const int nCount = viewport()->height() / m_nLineHeight + 2;
    const int x0 = kMargin - horizontalScrollBar()->value();
    const Pos selFrom = std::min(m_anchor, m_cursor);
    const Pos selTo = std::max(m_anchor, m_cursor);
    for (int i = 0; i < nCount && nFirst + i < GetLineCount(); ++i) {
        const int nLine = nFirst + i;
        const QString line = GetDisplayLine(nLine);
        const int y = i * m_nLineHeight;
        // Each line is painted in layers: the highlight first, then the whole line in the normal
        // colour, then the selected part again on top in the highlighted colour. Lines strictly
        // between the two ends are selected from column 0 to their end.
        if (!(selFrom == selTo) && nLine >= selFrom.nLine && nLine <= selTo.nLine) {
            const int c0 = nLine == selFrom.nLine ? std::min<int>(selFrom.nCol, line.size()) : 0;
            const int c1 = nLine == selTo.nLine ? std::min<int>(selTo.nCol, line.size()) : line.size();
            const int xa = x0 + fm.horizontalAdvance(line.left(c0));
            int xb = x0 + fm.horizontalAdvance(line.left(c1));
            if (nLine != selTo.nLine)
                xb += m_nCharWidth / 2;  // the line end is selected too
            painter.fillRect(QRect(xa, y, std::max(0, xb - xa), m_nLineHeight), pal.highlight());
        }
        painter.setPen(pal.text().color());
        painter.drawText(QPoint(x0, y + fm.ascent()), line);
        if (!(selFrom == selTo) && nLine >= selFrom.nLine && nLine <= selTo.nLine) {
            // Selected characters in the highlighted text colour.
            const int c0 = nLine == selFrom.nLine ? std::min<int>(selFrom.nCol, line.size()) : 0;
            const int c1 = nLine == selTo.nLine ? std::min<int>(selTo.nCol, line.size()) : line.size();
            if (c1 > c0) {
                painter.setPen(pal.highlightedText().color());
                painter.drawText(QPoint(x0 + fm.horizontalAdvance(line.left(c0)), y + fm.ascent()),
                                 line.mid(c0, c1 - c0));
            }
        }
    }
    if (hasFocus()) {
        // The cursor's row relative to the top of the view; it is negative or too large when the
        // cursor has been scrolled away, and then nothing is drawn.
        const int nLine = m_cursor.nLine - nFirst;
        if (nLine >= 0 && nLine < nCount) {
            const QString line = GetDisplayLine(m_cursor.nLine);
            const int x = x0 + fm.horizontalAdvance(line.left(std::min<int>(m_cursor.nCol, line.size())));
            painter.fillRect(QRect(x, nLine * m_nLineHeight, 1, m_nLineHeight), pal.text());
        }
    }
}

int CCodeView::ClampLine(int nLine) const { return std::clamp(nLine, 0, std::max(0, GetLineCount() - 1)); }

CCodeView::Pos CCodeView::PosAt(const QPoint& pt) const
{
    Pos pos;
    // Integer division rounds towards zero, so -5 / 20 would still mean the top row. Using -1
    // instead selects the line above it, which lets a drag past the top edge scroll upwards.
    pos.nLine = ClampLine(verticalScrollBar()->value() + (pt.y() < 0 ? -1 : pt.y() / m_nLineHeight));
    const QString line = GetDisplayLine(pos.nLine);
    const int x = pt.x() - kMargin + horizontalScrollBar()->value();
    const QFontMetrics fm(font());
    int nAdvance = 0;
    int nCol = 0;
    while (nCol < line.size()) {
        const int w = fm.horizontalAdvance(line.at(nCol));
        // The position goes to the nearer edge of a character. With characters 10 wide, x = 14
        // stops at column 1 and x = 16 goes on to column 2.
        if (nAdvance + w / 2 >= x)
            break;
        nAdvance += w;
        ++nCol;
    }
    pos.nCol = nCol;
    return pos;
}

// Moving without bKeepAnchor brings both ends together and so drops the selection; keeping the
// anchor extends it.
void CCodeView::MoveCursor(const Pos& pos, bool bKeepAnchor)
{
    m_cursor = pos;
    if (!bKeepAnchor)
        m_anchor = pos;
    EnsureVisible(pos);
    viewport()->update();
}

void CCodeView::EnsureVisible(const Pos& pos)
{
    QScrollBar* pV = verticalScrollBar();
    const int nVisible = std::max(1, viewport()->height() / m_nLineHeight);
    if (pos.nLine < pV->value())
        pV->setValue(pos.nLine);
    else if (pos.nLine >= pV->value() + nVisible)
        pV->setValue(pos.nLine - nVisible + 1);
    const QFontMetrics fm(font());
    const QString line = GetDisplayLine(pos.nLine);
    // x is measured from the start of the content, as the scroll bar's value is, so the two
    // compare directly. One character width is kept free at the right edge.
    const int x = kMargin + fm.horizontalAdvance(line.left(std::min<int>(pos.nCol, line.size())));
    QScrollBar* pH = horizontalScrollBar();
    if (x < pH->value())
        pH->setValue(std::max(0, x - kMargin));
    else if (x > pH->value() + viewport()->width() - m_nCharWidth)
        pH->setValue(x - viewport()->width() + m_nCharWidth);
}

void CCodeView::mousePressEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(pEvent);
    setFocus(Qt::MouseFocusReason);
    MoveCursor(PosAt(pEvent->position().toPoint()), (pEvent->modifiers() & Qt::ShiftModifier) != 0);
    // Set only by the left button, so moving with another button held does not change the
    // selection.
    m_bSelecting = true;
}

void CCodeView::mouseMoveEvent(QMouseEvent* pEvent)
{
    if (m_bSelecting)
        MoveCursor(PosAt(pEvent->position().toPoint()), true);
}

void CCodeView::mouseReleaseEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() == Qt::LeftButton)
        m_bSelecting = false;
}

void CCodeView::keyPressEvent(QKeyEvent* pEvent)
{
    if (pEvent->matches(QKeySequence::Copy))
        return CopySelection();
    if (pEvent->matches(QKeySequence::SelectAll))
        return SelectAll();
    const bool bShift = (pEvent->modifiers() & Qt::ShiftModifier) != 0;
    const bool bCtrl = (pEvent->modifiers() & Qt::ControlModifier) != 0;
    // A page is one line less than what fits, so a line of context stays in view.
    const int nPage = std::max(1, viewport()->height() / m_nLineHeight - 1);
    Pos pos = m_cursor;
    switch (pEvent->key()) {
    case Qt::Key_Up: pos.nLine = ClampLine(pos.nLine - 1); break;
    case Qt::Key_Down: pos.nLine = ClampLine(pos.nLine + 1); break;
    case Qt::Key_PageUp: pos.nLine = ClampLine(pos.nLine - nPage); break;
    case Qt::Key_PageDown: pos.nLine = ClampLine(pos.nLine + nPage); break;
    case Qt::Key_Left:
        if (pos.nCol > 0)
            --pos.nCol;
        else if (pos.nLine > 0)
            pos = Pos{pos.nLine - 1, static_cast<int>(GetDisplayLine(pos.nLine - 1).size())};
        break;
    case Qt::Key_Right:
        if (pos.nCol < GetDisplayLine(pos.nLine).size())
            ++pos.nCol;
        else if (pos.nLine + 1 < GetLineCount())
            pos = Pos{pos.nLine + 1, 0};
        break;
    case Qt::Key_Home: pos = bCtrl ? Pos{} : Pos{pos.nLine, 0}; break;
    case Qt::Key_End:
        // The line must be settled first, because the column is taken from that line's length.
        if (bCtrl)
            pos.nLine = ClampLine(GetLineCount() - 1);
        pos.nCol = static_cast<int>(GetDisplayLine(pos.nLine).size());
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter: return;  // read-only: Enter changes nothing and closes nothing
    default: return QAbstractScrollArea::keyPressEvent(pEvent);
    }
    // Up, Down and the page keys keep the old column, which may lie past the end of the new line.
    // The longer column is not remembered: going from column 40 to a line of 10 characters leaves
    // the cursor at 10.
    pos.nCol = std::min<int>(pos.nCol, GetDisplayLine(pos.nLine).size());
    MoveCursor(pos, bShift);
}

void CCodeView::contextMenuEvent(QContextMenuEvent* pEvent)
{
    QMenu menu(this);
    QAction* pCopy = menu.addAction(QString::fromUtf8(TR("复制(&C)")), this, &CCodeView::CopySelection);
    pCopy->setEnabled(!(m_anchor == m_cursor));
    menu.addAction(QString::fromUtf8(TR("全选(&A)")), this, &CCodeView::SelectAll);
    menu.exec(pEvent->globalPos());
}

// Sets the two ends directly instead of through MoveCursor, so the view stays where it is rather
// than jumping to the end of the text.
void CCodeView::SelectAll()
{
    m_anchor = Pos{};
    const int nLast = ClampLine(GetLineCount() - 1);
    m_cursor = Pos{nLast, static_cast<int>(GetDisplayLine(nLast).size())};
    viewport()->update();
}

QString CCodeView::GetSelectedText() const
{
    const Pos from = std::min(m_anchor, m_cursor);
    const Pos to = std::max(m_anchor, m_cursor);
    if (from == to)
        return QString();
    QString out;
    // The text as it was given, tabs included, not as it is shown.
    for (int nLine = from.nLine; nLine <= to.nLine; ++nLine) {
        const QString line = GetRawLine(nLine);
        // Only the first and last lines need their columns mapped to raw indexes; lines between
        // are taken whole. A "\n" is added after each line but the last, whatever line end the
        // text had.
        const int c0 = nLine == from.nLine ? RawIndexAt(line, from.nCol, false) : 0;
        const int c1 = nLine == to.nLine ? RawIndexAt(line, to.nCol, true) : static_cast<int>(line.size());
        if (c1 > c0)
            out += line.mid(c0, c1 - c0);
        if (nLine != to.nLine)
            out += QLatin1Char('\n');
    }
    return out;
}

void CCodeView::CopySelection() const
{
    const QString text = GetSelectedText();
    // An empty selection leaves the clipboard's present content alone.
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}
