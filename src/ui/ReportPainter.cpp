/*
 * Turns a ProgramReport into numbered pages, on a printer or as a PDF. CReportLayout first lays
 * out the whole report: its Add methods place texts, lines, fills and diagram pieces at the cursor
 * m_dY and record them as PaintOps on the last page. PaintReport then replays the pages in order
 * on a QPainter. MakeReportPdf and WriteReportPdf run it on a QPdfWriter that writes to memory or
 * to a file. The report must stay alive throughout, since diagram pieces point into it; a progress
 * callback that returns false makes the result a cancelled one.
 */
#include "ui/ReportPainter.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPageLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPrinter>
#include <QRawFont>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "files/FileIO.h"
#include "model/Translate.h"

namespace {

// The values index the font, metrics and glyph tables of CReportLayout, and its roles table is
// written in this order; a new role needs an entry there and in the initialiser of m_metrics.
enum FontRole { FONT_BODY, FONT_BOLD, FONT_HEADING, FONT_CODE, FONT_TITLE, FONT_SMALL, FONT_COUNT };

// One thing to paint; coordinates in device pixels inside the margins.
// Kept small, since every page is laid out before the first is painted
// (the contents and the page count need them all) and the largest programs
// make millions of lines.
struct PaintOp {
    enum Kind : uint8_t { TEXT, LINE, FILL, DIAGRAM } kind = TEXT;
    uint8_t font = FONT_BODY;
    QRgb rgb = 0xFF000000;
    float x1 = 0, y1 = 0;  // TEXT: left end of the baseline; LINE: from; FILL: top left
    float x2 = 0, y2 = 0;  // LINE: to; FILL: bottom right; DIAGRAM: x2 is the piece's index
    std::string strText;   // TEXT, UTF-8: half of Qt's UTF-16 for code
};

// A part of the diagram on a page: source in the drawing's points, target
// in device pixels.
struct DiagramPiece {
    const ReportDiagram* pDiagram = nullptr;
    QRectF source;
    QRectF target;
};

// Ops are painted in the order they were added, so a background has to be added before the text on
// it. Diagram pieces are kept apart to keep PaintOp small, and a DIAGRAM op refers to them by
// index. bHeader is false on the cover alone.
struct Page {
    std::vector<PaintOp> ops;
    std::vector<DiagramPiece> diagrams;
    bool bHeader = true;
};

QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

// Combining marks begin at U+0300: most text never asks Qt's tables.
bool IsMark(QChar c) { return c.unicode() >= 0x300 && c.isMark(); }

// A font's glyphs taken straight from its file: a line whose characters the
// font has is painted as a run of glyphs placed by their advances. Qt's
// drawText shapes every line again, which was a third of the painting; the
// text of the document is the same (the PDF maps the glyphs back to their
// characters), only kerning is left out.
class CGlyphCache {
public:
    void Init(const QFont& font, const QPaintDevice& device)
    {
        // Bound to the device, so that the advances come out in its pixels like the positions of
        // the ops.
        m_raw = QRawFont::fromFont(QFont(font, &device));
        // One entry for each UTF-16 unit: 65536 entries of 4 bytes in two tables make 512 KB a
        // font. The bold fonts are not initialised and keep an invalid m_raw, so Make refuses and
        // their text goes through drawText.
        m_glyphs.assign(0x10000, kUnknown);
        m_advances.assign(0x10000, 0.0f);
    }
    // False when a character is not in the font (or needs shaping).
    bool Make(const QString& text, QGlyphRun* pRun) const
    {
        if (!m_raw.isValid())
            return false;
        QVector<quint32> glyphs;
        QVector<QPointF> positions;
        glyphs.reserve(text.size());
        positions.reserve(text.size());
        double dX = 0;
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            // Surrogate pairs need two units for one glyph and marks a place relative to their
            // base, which adding up advances cannot give.
            if (c.isSurrogate() || IsMark(c) || u < 0x20)
                return false;
            quint32& glyph = m_glyphs[u];
            // A table entry is kUnknown before the first lookup, 0 when the font lacks the
            // character, and the glyph's index otherwise. A failed lookup is stored as 0 too, so
            // it is not repeated.
            if (glyph == kUnknown) {
                quint32 index = 0;
                int nGlyphs = 1;
                if (!m_raw.glyphIndexesForChars(&c, 1, &index, &nGlyphs) || nGlyphs != 1)
                    index = 0;
                glyph = index;
                if (index != 0) {
                    const QList<QPointF> advance = m_raw.advancesForGlyphIndexes(QList<quint32>{index});
                    m_advances[u] = advance.isEmpty() ? 0.0f : static_cast<float>(advance[0].x());
                }
            }
            // One missing character sends the whole text to drawText, where Qt can take another
            // font for it.
            if (glyph == 0)
                return false;
            glyphs.push_back(glyph);
            positions.push_back(QPointF(dX, 0));
            dX += m_advances[u];
        }
        // pRun is written only on success, so the caller can use one run again and again.
        pRun->setRawFont(m_raw);
        pRun->setGlyphIndexes(glyphs);
        pRun->setPositions(positions);
        return true;
    }

private:
    static constexpr quint32 kUnknown = 0xFFFFFFFFu;
    QRawFont m_raw;
    mutable std::vector<quint32> m_glyphs;
    mutable std::vector<float> m_advances;
};

// Holds the cursor and the pages while the report is laid out. x counts from the left margin and y
// downwards from the top, both in device pixels; sizes given in points go through Px. m_pages
// grows at the end, and the Add methods write to its last page.
class CReportLayout {
public:
    CReportLayout(const ProgramReport& report, QPaintDevice& device) : m_report(report), m_device(device)
    {
        m_dDpi = device.logicalDpiY();
        const char* const families[] = {"WenQuanYi Micro Hei", "Noto Sans CJK SC", "SimSun", "Sans Serif"};
        const char* const monoFamilies[] = {"WenQuanYi Micro Hei Mono", "Noto Sans Mono CJK SC", "Monospace"};
        QFont base;
        base.setFamilies({families[0], families[1], families[2], families[3]});
        base.setStyleHint(QFont::SansSerif);
        QFont mono;
        mono.setFamilies({monoFamilies[0], monoFamilies[1], monoFamilies[2]});
        mono.setStyleHint(QFont::TypeWriter);
        // The rows stand in the order of FontRole: the 15 point bold row, for example, is
        // FONT_HEADING.
        const struct {
            const QFont* pBase;
            double dPoints;
            bool bBold;
        } roles[FONT_COUNT] = {{&base, 9.5, false}, {&base, 9.5, true}, {&base, 15, true},
                               {&mono, 8.5, false}, {&base, 26, true},  {&base, 7.5, false}};
        for (int i = 0; i < FONT_COUNT; ++i) {
            m_fonts[i] = *roles[i].pBase;
            m_fonts[i].setPointSizeF(roles[i].dPoints);
            m_fonts[i].setBold(roles[i].bBold);
            m_fonts[i].setHintingPreference(QFont::PreferFullHinting);
            m_metrics[i] = QFontMetricsF(m_fonts[i], &device);
            // Bold may be synthesised from the regular face, which a raw font does not carry.
            if (!roles[i].bBold)
                m_glyphs[i].Init(m_fonts[i], device);
            const QFontMetricsF& metrics = m_metrics[i];
            m_dLineHeights[i] = metrics.lineSpacing();
            m_dAscents[i] = metrics.ascent();
            // Bounds of a character's advance, so that a text that surely
            // fits needs no layout to be told so: the widest printable ASCII
            // character, and the em for CJK ideographs and full-width forms.
            double dWidest = 0;
            for (char c = ' '; c <= '~'; ++c)
                dWidest = std::max(dWidest, metrics.horizontalAdvance(QChar(c)));
            // The extra 1 % keeps the bound on the large side. SurelyFits may take a fitting text
            // for a doubtful one, but not the other way round.
            m_dWidestAscii[i] = dWidest * 1.01;
            m_dEm[i] = std::max({metrics.horizontalAdvance(QChar(0x56FD)),
                                 metrics.horizontalAdvance(QChar(0xFF0C)), metrics.height()}) *
                       1.01;
        }
        m_dWidth = device.width();
        m_dPageHeight = device.height();
        m_dTop = Px(16);                     // below the running header
        m_dBottom = m_dPageHeight - Px(16);  // above the page number
    }

    const QFont& Font(FontRole role) const { return m_fonts[role]; }
    const CGlyphCache& Glyphs(FontRole role) const { return m_glyphs[role]; }
    // At 300 dpi, 72 points are 300 pixels and the 16 points of m_dTop are about 67.
    double Px(double dPoints) const { return dPoints * m_dDpi / 72.0; }
    double LineHeight(FontRole role) const { return m_dLineHeights[role]; }
    double Ascent(FontRole role) const { return m_dAscents[role]; }

    void Build()
    {
        BuildCover();
        NewPage();  // contents: filled in once the sections have their pages
        const size_t nContentsPage = m_pages.size() - 1;
        std::vector<int> sectionPages;
        for (const ReportSection& section : m_report.sections) {
            NewPage();
            // The page just begun is the last, so its number is the count: the cover is 1, the
            // contents 2 and the first section 3.
            sectionPages.push_back(static_cast<int>(m_pages.size()));
            AddHeading(section.strTitle);
            for (const ReportBlock& block : section.blocks) AddBlock(block);
        }
        BuildContents(nContentsPage, sectionPages);
    }

    std::vector<Page>& GetPages() { return m_pages; }
    // Asked at each new page while the layout runs; false stops it.
    std::function<bool(int nPagesSoFar)> m_fnContinue;
    bool IsCancelled() const { return m_bCancelled; }

private:
    const ProgramReport& m_report;
    QPaintDevice& m_device;
    double m_dDpi = 72;
    QFont m_fonts[FONT_COUNT];
    QFontMetricsF m_metrics[FONT_COUNT] = {QFontMetricsF(QFont()), QFontMetricsF(QFont()),
                                           QFontMetricsF(QFont()), QFontMetricsF(QFont()),
                                           QFontMetricsF(QFont()), QFontMetricsF(QFont())};
    mutable std::vector<float> m_advances[FONT_COUNT];
    CGlyphCache m_glyphs[FONT_COUNT];
    double m_dLineHeights[FONT_COUNT] = {};
    double m_dAscents[FONT_COUNT] = {};
    double m_dWidestAscii[FONT_COUNT] = {};
    double m_dEm[FONT_COUNT] = {};
    double m_dWidth = 0;
    double m_dPageHeight = 0;
    double m_dTop = 0;
    double m_dBottom = 0;
    double m_dY = 0;
    std::vector<Page> m_pages;
    bool m_bCancelled = false;

    Page& Current() { return m_pages.back(); }

    void NewPage()
    {
        if (!m_pages.empty())
            m_pages.back().ops.shrink_to_fit();
        m_pages.emplace_back();
        m_dY = m_dTop;
        // Once the callback has said no it is not asked again; PaintReport looks at the flag after
        // Build.
        if (!m_bCancelled && m_fnContinue && !m_fnContinue(static_cast<int>(m_pages.size())))
            m_bCancelled = true;
    }
    void EnsureRoom(double dHeight)
    {
        // Something exactly as high as the rest of the page still fits. Nothing is split here;
        // texts that may run over several pages ask for each line.
        if (m_pages.empty() || m_dY + dHeight > m_dBottom)
            NewPage();
    }

    void AddText(double dX, double dY, const QString& text, FontRole font, QColor color = Qt::black)
    {
        PaintOp op;
        op.kind = PaintOp::TEXT;
        op.x1 = static_cast<float>(dX);
        // dY is the top of the line, while QPainter places text by its baseline, which lies one
        // ascent lower.
        op.y1 = static_cast<float>(dY + Ascent(font));
        op.strText = text.toStdString();
        op.font = static_cast<uint8_t>(font);
        op.rgb = color.rgba();
        Current().ops.push_back(std::move(op));
    }
    void AddLine(QPointF from, QPointF to, QColor color = QColor(120, 120, 120))
    {
        PaintOp op;
        op.kind = PaintOp::LINE;
        op.x1 = static_cast<float>(from.x());
        op.y1 = static_cast<float>(from.y());
        op.x2 = static_cast<float>(to.x());
        op.y2 = static_cast<float>(to.y());
        op.rgb = color.rgba();
        Current().ops.push_back(std::move(op));
    }
    void AddFill(const QRectF& rect, QColor color)
    {
        PaintOp op;
        op.kind = PaintOp::FILL;
        op.x1 = static_cast<float>(rect.left());
        op.y1 = static_cast<float>(rect.top());
        op.x2 = static_cast<float>(rect.right());
        op.y2 = static_cast<float>(rect.bottom());
        op.rgb = color.rgba();
        Current().ops.push_back(std::move(op));
    }

    // The visual lines of a text at a width; every character stays, long
    // words break anywhere, so nothing runs past the page edge.
    std::vector<QString> Wrap(const QString& text, FontRole font, double dWidth) const
    {
        std::vector<QString> lines;
        // An empty text gives one empty line, so a blank line of code or an empty cell keeps its
        // height.
        if (text.isEmpty()) {
            lines.emplace_back();
            return lines;
        }
        if (SurelyFits(text, font, dWidth) && !text.contains('\n')) {
            lines.push_back(text);
            while (lines.back().endsWith(' ')) lines.back().chop(1);
            return lines;
        }
        // Greedy breaking by the characters' advances, at spaces and around
        // CJK characters, anywhere in a word longer than the line. Kerning
        // is left out of the sum: the line is kept a little short for it.
        const double dLimit = std::max(1.0, dWidth) * 0.985;
        const int nSize = static_cast<int>(text.size());
        int nStart = 0;
        int nBreak = -1;  // where a new line may start, after nStart
        double dX = 0;
        // Takes the characters from nStart up to but not including nEnd. Spaces at the cut are
        // dropped, so the lines need not add up to the text; AddCode trims what follows for that
        // reason.
        auto flush = [&](int nEnd) {
            QString line = text.mid(nStart, nEnd - nStart);
            while (line.endsWith(' ')) line.chop(1);
            lines.push_back(std::move(line));
        };
        for (int i = 0; i < nSize;) {
            const QChar c = text[i];
            if (c == '\n') {
                flush(i);
                nStart = i + 1;
                nBreak = -1;
                dX = 0;
                ++i;
                continue;
            }
            // A surrogate pair is one character on the page: it is measured as a whole and skipped
            // as a whole, so no line ends between its halves.
            const int nLength = c.isHighSurrogate() && i + 1 < nSize && text[i + 1].isLowSurrogate() ? 2 : 1;
            const double dAdvance = Advance(font, text, i, nLength);
            if (i > nStart && CanBreakBefore(text[i - 1], c))
                nBreak = i;
            // i > nStart leaves at least one character on a line, which keeps the loop going even
            // at a tiny width. A space may hang past the limit, since flush cuts it off.
            if (dX + dAdvance > dLimit && i > nStart && c != ' ') {
                // In "abc defgh" the last place to break is 4, before the d. When the g at 7 no
                // longer fits, the line ends as "abc", the next one starts at 4, and dX is summed
                // again for "def". Without such a place the word is cut at i itself.
                const int nAt = nBreak > nStart ? nBreak : i;
                flush(nAt);
                nStart = nAt;
                nBreak = -1;
                dX = 0;
                for (int j = nAt; j < i; ++j) dX += Advance(font, text, j, 1);
            }
            dX += dAdvance;
            i += nLength;
        }
        flush(nSize);
        return lines;
    }

    // A character's advance, looked up once per font.
    double Advance(FontRole font, const QString& text, int nAt, int nLength) const
    {
        const QChar c = text[nAt];
        if (IsMark(c) || c.isLowSurrogate())
            return 0;  // a combining mark goes with the character before it
        if (nLength > 1)
            return m_metrics[font].horizontalAdvance(text.mid(nAt, nLength));
        // The table takes 256 KB, so it is made only for a font that gets measured; -1 marks a
        // character not looked up yet.
        std::vector<float>& cache = m_advances[font];
        if (cache.empty())
            cache.assign(0x10000, -1.0f);
        float& advance = cache[c.unicode()];
        if (advance < 0)
            advance = static_cast<float>(m_metrics[font].horizontalAdvance(c));
        return advance;
    }

    static bool IsCjk(char16_t u)
    {
        return (u >= 0x2E80 && u <= 0x2FFF) || (u >= 0x3040 && u <= 0x30FF) || (u >= 0x3400 && u <= 0x4DBF) ||
               (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF);
    }
    // Punctuation that stays with what comes before it, and after it.
    static bool IsClosing(char16_t u)
    {
        // Every entry of the table is above 0x2000, so plain Latin text leaves without a search.
        if (u < 0x2000)
            return false;
        static const char16_t kClosing[] = {0x3001, 0x3002, 0x3009, 0x300B, 0x300D, 0x300F, 0x3011,
                                            0x3015, 0x2019, 0x201D, 0x2026, 0xFF01, 0xFF09, 0xFF0C,
                                            0xFF0E, 0xFF1A, 0xFF1B, 0xFF1F, 0xFF3D, 0xFF5D};
        return std::find(std::begin(kClosing), std::end(kClosing), u) != std::end(kClosing);
    }
    static bool IsOpening(char16_t u)
    {
        if (u < 0x2000)
            return false;
        static const char16_t kOpening[] = {0x2018, 0x201C, 0x3008, 0x300A, 0x300C, 0x300E,
                                            0x3010, 0x3014, 0xFF08, 0xFF3B, 0xFF5B};
        return std::find(std::begin(kOpening), std::end(kOpening), u) != std::end(kOpening);
    }
    static bool CanBreakBefore(QChar before, QChar c)
    {
        const char16_t b = before.unicode();
        const char16_t u = c.unicode();
        // What forbids a break is asked first and wins. A full-width comma between two ideographs
        // cannot start a line, but the ideograph after it can. Two Latin letters are not parted
        // here, so a long Latin word is cut only by Wrap's fallback.
        if (IsMark(c) || c.isLowSurrogate() || u == ' ' || IsClosing(u) || IsOpening(b))
            return false;
        return b == ' ' || IsCjk(u) || IsOpening(u) || IsCjk(b) || IsClosing(b);
    }

    // True when the text is narrower than dWidth by the bounds of its
    // characters' advances; false says nothing (a layout must tell).
    bool SurelyFits(const QString& text, FontRole font, double dWidth) const
    {
        double dBound = 0;
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            // With a bound of 20 pixels a character, ten ASCII characters count as 200 and fit
            // into 210 without being measured. A character outside the two groups has no bound, so
            // the answer is false at once.
            if (u >= 0x20 && u < 0x7F)
                dBound += m_dWidestAscii[font];
            else if ((u >= 0x3000 && u <= 0x9FFF) || (u >= 0xFF00 && u <= 0xFFEF))
                dBound += m_dEm[font];
            else
                return false;
            if (dBound > dWidth)
                return false;
        }
        return true;
    }

    void AddHeading(const std::string& title)
    {
        EnsureRoom(LineHeight(FONT_HEADING) * 2);
        AddText(0, m_dY, Q(title), FONT_HEADING);
        m_dY += LineHeight(FONT_HEADING) + Px(2);
        AddLine(QPointF(0, m_dY), QPointF(m_dWidth, m_dY), QColor(40, 40, 40));
        m_dY += Px(8);
    }

    void AddParagraph(const std::string& text)
    {
        const double dLine = LineHeight(FONT_BODY);
        for (const QString& para : Q(text).split('\n')) {
            for (const QString& line : Wrap(para, FONT_BODY, m_dWidth)) {
                EnsureRoom(dLine);
                AddText(0, m_dY, line, FONT_BODY);
                m_dY += dLine;
            }
        }
        m_dY += Px(6);
    }

    void AddCode(const ReportBlock& block)
    {
        const double dLine = LineHeight(FONT_CODE);
        const double dIndent = QFontMetricsF(m_fonts[FONT_CODE], &m_device).horizontalAdvance("        ");
        // Each source line wrapped; continuations indented so they read as one.
        std::vector<std::pair<double, QString>> lines;
        for (const QString& source : Q(block.strText).split('\n')) {
            std::vector<QString> parts = Wrap(source, FONT_CODE, m_dWidth - Px(6));
            // Only the first visual line has the full width; the rest is taken together again and
            // wrapped to the width left after the indent.
            if (parts.size() > 1) {
                // If "a = b + c" was wrapped after the b, parts[0] has 5 characters and rest is "
                // + c"; trimming takes away the space that Wrap dropped from the line.
                const QString rest = source.mid(parts[0].size());
                std::vector<QString> tail = Wrap(rest.trimmed(), FONT_CODE, m_dWidth - Px(6) - dIndent);
                parts.resize(1);
                parts.insert(parts.end(), tail.begin(), tail.end());
            }
            for (size_t i = 0; i < parts.size(); ++i) lines.emplace_back(i == 0 ? 0.0 : dIndent, parts[i]);
        }
        // A block to be kept together moves to a new page only when it fits on one. A longer one
        // starts where it is, since moving it would leave a gap and still break it.
        const double dHeight = dLine * static_cast<double>(lines.size());
        if (block.bKeepTogether && m_dY + dHeight > m_dBottom && dHeight <= m_dBottom - m_dTop)
            NewPage();
        for (size_t i = 0; i < lines.size(); ++i) {
            EnsureRoom(dLine);
            // The item's header line in bold, as a title of the block.
            AddText(Px(6) + lines[i].first, m_dY, lines[i].second, i == 0 ? FONT_BOLD : FONT_CODE);
            m_dY += dLine;
        }
        m_dY += Px(7);
    }

    // Does not look for room itself: AddTable has asked for it or has just begun a page. widths
    // needs an entry for each header.
    void AddTableHeader(const ReportTable& table, const std::vector<double>& widths, double dPad)
    {
        const double dLine = LineHeight(FONT_BOLD);
        std::vector<std::vector<QString>> cells;
        size_t nLines = 1;
        for (size_t c = 0; c < table.headers.size(); ++c) {
            cells.push_back(Wrap(Q(table.headers[c]), FONT_BOLD, widths[c] - 2 * dPad));
            nLines = std::max(nLines, cells.back().size());
        }
        const double dHeight = dLine * static_cast<double>(nLines) + 2 * dPad;
        // The fill comes before the texts, or it would cover them.
        AddFill(QRectF(0, m_dY, m_dWidth, dHeight), QColor(225, 225, 225));
        double dX = 0;
        for (size_t c = 0; c < cells.size(); ++c) {
            for (size_t l = 0; l < cells[c].size(); ++l)
                AddText(dX + dPad, m_dY + dPad + dLine * static_cast<double>(l), cells[c][l], FONT_BOLD);
            dX += widths[c];
        }
        m_dY += dHeight;
        AddLine(QPointF(0, m_dY), QPointF(m_dWidth, m_dY));
    }

    // The widest word of a text that is not CJK (CJK breaks between its
    // characters), measured only when it might not fit dRoom.
    double WidestWord(const std::string& text, FontRole font, double dRoom) const
    {
        double dWidest = 0;
        const QString all = Q(text);
        for (const QStringView word : QStringView(all).split(u' ', Qt::SkipEmptyParts)) {
            // The bound proves that this word fits dRoom. If that holds for each word the result
            // is 0 and the column asks for next to nothing.
            if (word.size() * m_dWidestAscii[font] <= dRoom)
                continue;
            bool bCjk = false;
            for (const QChar c : word) bCjk = bCjk || c.unicode() >= 0x2E80;
            if (!bCjk)
                dWidest = std::max(dWidest, m_metrics[font].horizontalAdvance(word.toString()));
        }
        return dWidest;
    }

    // A narrow column gets room for its longest word, so that a word is not
    // broken (English "Procedure" in a column sized for 过程); the room
    // comes from the column with the most to spare. No column grows past a
    // quarter of the width, and the wide ones are not measured.
    void FitColumnsToWords(const ReportTable& table, std::vector<double>& widths, double dPad) const
    {
        const double dCap = m_dWidth * 0.25;
        std::vector<double> need(widths.size(), 0);
        for (size_t c = 0; c < widths.size(); ++c) {
            if (widths[c] >= dCap)
                continue;
            const double dRoom = widths[c] - 2 * dPad;
            double dWord = WidestWord(table.headers[c], FONT_BOLD, dRoom);
            for (const std::vector<std::string>& row : table.rows)
                if (c < row.size())
                    dWord = std::max(dWord, WidestWord(row[c], FONT_BODY, dRoom));
            // Wrap keeps a line a little short, and sums advances without kerning.
            need[c] = std::min(dCap, dWord / 0.97 + 2 * dPad + Px(1));
        }
        // What a column can give: it keeps its own need and half its width.
        const auto spare = [&](size_t j) { return widths[j] - std::max(need[j], widths[j] * 0.5); };
        // Room only moves between columns, so the sum of the widths stays. On a width of 240 with
        // columns of 40 and 200, a need of 55 takes min(15, 100) = 15 from the wide one: 55 and
        // 185.
        for (size_t c = 0; c < widths.size(); ++c) {
            if (need[c] <= widths[c])
                continue;
            size_t nDonor = c;
            // nDonor == c means that none has been found yet. spare reads the current widths, so a
            // column that has given once has less to offer the next time.
            for (size_t j = 0; j < widths.size(); ++j)
                if (j != c && spare(j) > 0 && (nDonor == c || spare(j) > spare(nDonor)))
                    nDonor = j;
            if (nDonor == c)
                continue;
            const double dGiven = std::min(need[c] - widths[c], spare(nDonor));
            widths[nDonor] -= dGiven;
            widths[c] += dGiven;
        }
    }

    void AddTable(const ReportTable& table)
    {
        if (table.headers.empty())
            return;
        // The table's widths are fractions of the page width. A column without one gets an equal
        // share, a quarter in a table of four.
        std::vector<double> widths;
        for (size_t c = 0; c < table.headers.size(); ++c)
            widths.push_back(m_dWidth *
                             (c < table.widths.size() ? table.widths[c] : 1.0 / table.headers.size()));
        const double dPad = Px(2.5);
        FitColumnsToWords(table, widths, dPad);
        const double dLine = LineHeight(FONT_BODY);
        const double dHeaderRoom = LineHeight(FONT_BOLD) * 2 + 2 * dPad;
        // Keeps the header from standing alone at the foot of a page: two header lines and one
        // line of a row must fit under the cursor.
        EnsureRoom(dHeaderRoom + dLine + 2 * dPad);
        AddTableHeader(table, widths, dPad);
        for (const std::vector<std::string>& row : table.rows) {
            std::vector<std::vector<QString>> cells;
            size_t nLines = 1;
            // Goes by the columns, not by the row: missing cells are empty and cells beyond the
            // headers are not printed.
            for (size_t c = 0; c < widths.size(); ++c) {
                cells.push_back(
                    Wrap(c < row.size() ? Q(row[c]) : QString(), FONT_BODY, widths[c] - 2 * dPad));
                nLines = std::max(nLines, cells.back().size());
            }
            // A row that does not fit goes to the next page whole; one taller
            // than a page continues there line by line, under the header again.
            const double dRowHeight = dLine * static_cast<double>(nLines) + 2 * dPad;
            // The lines of the row that are already on a page; the loop paints one piece of the
            // row at a time.
            size_t nFrom = 0;
            while (nFrom < nLines) {
                const double dRoom = m_dBottom - m_dY - 2 * dPad;
                size_t nFit = static_cast<size_t>(std::max(0.0, std::floor(dRoom / dLine)));
                const bool bWholeFits = dRowHeight <= m_dBottom - m_dY;
                // With 50 lines to a page and room for 12 left, a row of 30 lines goes to the next
                // page whole, while one of 120 lines is painted in pieces of 12, 50, 50 and 8.
                // nFit of 0 means that not even one line has room here.
                if ((nFrom == 0 && !bWholeFits && dRowHeight <= m_dBottom - m_dTop - dHeaderRoom) ||
                    nFit == 0) {
                    NewPage();
                    AddTableHeader(table, widths, dPad);
                    continue;
                }
                nFit = std::min(nFit, nLines - nFrom);
                double dX = 0;
                for (size_t c = 0; c < cells.size(); ++c) {
                    for (size_t l = nFrom; l < std::min(nFrom + nFit, cells[c].size()); ++l)
                        AddText(dX + dPad, m_dY + dPad + dLine * static_cast<double>(l - nFrom), cells[c][l],
                                FONT_BODY);
                    dX += widths[c];
                }
                const double dHeight = dLine * static_cast<double>(nFit) + 2 * dPad;
                // Column rules of this piece of the row, and the line under it.
                dX = 0;
                for (size_t c = 0; c + 1 < widths.size(); ++c) {
                    dX += widths[c];
                    AddLine(QPointF(dX, m_dY), QPointF(dX, m_dY + dHeight), QColor(200, 200, 200));
                }
                m_dY += dHeight;
                AddLine(QPointF(0, m_dY), QPointF(m_dWidth, m_dY), QColor(200, 200, 200));
                nFrom += nFit;
            }
        }
        m_dY += Px(8);
    }

    void AddDiagramOp(const ReportDiagram& diagram, const QRectF& source, const QRectF& target)
    {
        PaintOp op;
        op.kind = PaintOp::DIAGRAM;
        // The index the piece gets by the next push_back. A float holds whole numbers exactly up
        // to 16777216, far more than the pieces of a page.
        op.x2 = static_cast<float>(Current().diagrams.size());
        Current().diagrams.push_back({&diagram, source, target});
        Current().ops.push_back(op);
    }

    // Graphviz draws in points at the graph's font size: a drawing that fits
    // the page at a scale that keeps its labels readable goes there; a
    // larger one is split into tiles of whole pages at the largest such
    // scale that needs no more pages, each tile drawing only what it shows.
    void AddDiagram(const ReportBlock& block)
    {
        const ReportDiagram& diagram = block.diagram;
        const double dW = diagram.drawing.dWidth;
        const double dH = diagram.drawing.dHeight;
        if (dW <= 0 || dH <= 0) {
            AddParagraph(TR("流程图无法绘制。"));
            return;
        }
        // The smallest scale at which labels still have kDiagramMinLabelPoints. If that were 6 and
        // the drawing's font 12 points, the scale would be 0.5; a font already below the limit
        // gives 1, not an enlargement.
        const double dMinScale = std::min(1.0, kDiagramMinLabelPoints / diagram.drawing.dFontSize);
        const double dAvailable = m_dBottom - m_dY - LineHeight(FONT_BODY) * 3;
        // Dividing by the pixels of one point makes it a plain scale, where 1 is the drawing's own
        // size.
        const double dFit = std::min(m_dWidth / dW, dAvailable / dH) / Px(1);
        if (dFit >= dMinScale) {
            const double dScale = std::min(dFit, 1.0);
            AddDiagramOp(diagram, QRectF(0, 0, dW, dH), QRectF(0, m_dY, dW * Px(dScale), dH * Px(dScale)));
            m_dY += dH * Px(dScale) + Px(6);
            if (dScale < 1.0 - 1e-9)
                AddParagraph(FormatText(TR("流程图已按 %1 缩放以适合页面。"), {Percent(dScale)}));
            return;
        }
        // Tiles overlap a little so that nothing is lost at a cut.
        const double dCaption = LineHeight(FONT_SMALL) + Px(4);
        const double dPageW = m_dWidth;
        const double dPageH = m_dBottom - m_dTop - dCaption;
        // The overlap is 12 points on paper whatever the scale, so it is taken from the page size
        // and not from the drawing.
        const double dOverlap = Px(12);
        // n pages show n * (page - overlap) + overlap. A drawn length of 2000 on pages of 1000
        // with an overlap of 50 gives 1950 / 950, about 2.05, so 3 pages. The 1e-9 keeps a
        // rounding error from adding a page.
        auto tiles = [&](double dLength, double dPage, double dScale) {
            const double dDrawn = dLength * Px(dScale);
            return dDrawn <= dPage
                       ? 1
                       : static_cast<int>(std::ceil((dDrawn - dOverlap) / (dPage - dOverlap) - 1e-9));
        };
        int nCols = tiles(dW, dPageW, dMinScale);
        int nRows = tiles(dH, dPageH, dMinScale);
        double dScale = dMinScale;
        bool bShrunk = false;
        if (nCols * nRows > kDiagramMaxPages) {
            // The largest scale at which the tiles stay within the limit.
            bShrunk = true;
            dScale = 0;
            // Tries each number of columns with as many rows as the limit leaves: for a limit of 6
            // that would be 1 by 6, 2 by 3, 3 by 2 and then 4, 5 and 6 by 1. The inverse of tiles
            // gives the scale for each, and the largest wins.
            for (int c = 1; c <= kDiagramMaxPages; ++c) {
                const int r = kDiagramMaxPages / c;
                const double s = std::min((c * (dPageW - dOverlap) + dOverlap) / Px(dW),
                                          (r * (dPageH - dOverlap) + dOverlap) / Px(dH));
                dScale = std::max(dScale, std::min(s, dMinScale));
            }
            nCols = tiles(dW, dPageW, dScale);
            nRows = tiles(dH, dPageH, dScale);
        }
        // As large as the same pages allow.
        const double dGrow = std::min((nCols * (dPageW - dOverlap) + dOverlap) / Px(dW),
                                      (nRows * (dPageH - dOverlap) + dOverlap) / Px(dH));
        // Rounding up to whole pages leaves room in them, and the scale grows into it, at most to
        // 1. The factor just below 1 keeps the next count from tipping over to one more page.
        if (!bShrunk)
            dScale = std::min(1.0, std::max(dScale, dGrow * (1 - 1e-9)));
        nCols = tiles(dW, dPageW, dScale);
        nRows = tiles(dH, dPageH, dScale);
        const int nTiles = nCols * nRows;
        std::string strNote = FormatText(
            TR("流程图较大，按 %1 缩放（标签约 %2 磅），分 %3 页打印（%4 行 × %5 列，从左到右、从上到下，"
               "相邻两页略有重叠）。"),
            {Percent(dScale), Points(diagram.drawing.dFontSize * dScale), std::to_string(nTiles),
             std::to_string(nRows), std::to_string(nCols)});
        if (bShrunk)
            strNote +=
                FormatText(TR("图太大，%1 页放不下可读的大小；完整的图可用 tavrin graph 导出为 SVG 查看。"),
                           {std::to_string(kDiagramMaxPages)});
        AddParagraph(strNote);
        // The way from one tile to the next, in the drawing's points. Neighbours share the
        // overlap, since a tile shows a whole page and the step leaves the overlap out.
        const double dStepW = (dPageW - dOverlap) / Px(dScale);
        const double dStepH = (dPageH - dOverlap) / Px(dScale);
        for (int r = 0; r < nRows; ++r) {
            for (int c = 0; c < nCols; ++c) {
                NewPage();
                // Cut to the drawing, so a last tile may be smaller; its target is computed from
                // the cut size and keeps the scale.
                const QRectF source = QRectF(c * dStepW, r * dStepH, dPageW / Px(dScale), dPageH / Px(dScale))
                                          .intersected(QRectF(0, 0, dW, dH));
                AddText(0, m_dTop,
                        QString(TR("流程图 %1/%2（第 %3 行，第 %4 列）"))
                            .arg(r * nCols + c + 1)
                            .arg(nTiles)
                            .arg(r + 1)
                            .arg(c + 1),
                        FONT_SMALL, QColor(90, 90, 90));
                AddDiagramOp(
                    diagram, source,
                    QRectF(0, m_dTop + dCaption, source.width() * Px(dScale), source.height() * Px(dScale)));
            }
        }
        // The page of the last tile counts as full, so the next text begins a new one.
        m_dY = m_dBottom;
    }

    static std::string Points(double dPoints)
    {
        char sz[32];
        std::snprintf(sz, sizeof sz, "%.1f", dPoints);
        return sz;
    }

    static std::string Percent(double dScale)
    {
        return std::to_string(static_cast<int>(std::round(dScale * 100))) + "%";
    }

    void AddBlock(const ReportBlock& block)
    {
        switch (block.kind) {
        case BLOCK_PARAGRAPH: AddParagraph(block.strText); break;
        case BLOCK_CODE: AddCode(block); break;
        case BLOCK_TABLE: AddTable(block.table); break;
        case BLOCK_DIAGRAM: AddDiagram(block); break;
        }
    }

    void BuildCover()
    {
        NewPage();
        Current().bHeader = false;
        m_dY = m_dPageHeight * 0.14;
        AddText(0, m_dY, Q(m_report.strTitle), FONT_TITLE);
        m_dY += LineHeight(FONT_TITLE) + Px(4);
        AddText(0, m_dY, Q(m_report.strHeader), FONT_HEADING, QColor(60, 60, 60));
        m_dY += LineHeight(FONT_HEADING) + Px(10);
        AddLine(QPointF(0, m_dY), QPointF(m_dWidth, m_dY), QColor(40, 40, 40));
        m_dY += Px(14);
        const double dLabel = m_dWidth * 0.28;
        const double dLine = LineHeight(FONT_BODY);
        for (const auto& field : m_report.cover) {
            AddText(0, m_dY, Q(field.first), FONT_BOLD);
            const std::vector<QString> lines = Wrap(Q(field.second), FONT_BODY, m_dWidth - dLabel);
            for (size_t i = 0; i < lines.size(); ++i)
                AddText(dLabel, m_dY + dLine * static_cast<double>(i), lines[i], FONT_BODY);
            m_dY += dLine * static_cast<double>(lines.size()) + Px(5);
        }
        // The signatures start at 68 % of the page height, or 30 points under the cover's fields
        // when these reach further down.
        m_dY = std::max(m_dY + Px(30), m_dPageHeight * 0.68);
        for (const std::string& field : m_report.signatureFields) {
            AddText(0, m_dY, Q(field + TR("：")), FONT_BOLD);
            m_dY += LineHeight(FONT_BODY) + Px(2);
            AddLine(QPointF(dLabel, m_dY), QPointF(m_dWidth * 0.8, m_dY), Qt::black);
            m_dY += Px(20);
        }
    }

    void BuildContents(size_t nPage, const std::vector<int>& sectionPages)
    {
        // The Add methods write to the last page, so the contents page is put there for a while.
        // The second swap returns both pages to their places before anything is painted.
        std::swap(m_pages[nPage], m_pages.back());  // build on the contents page
        const double dSavedY = m_dY;
        m_dY = m_dTop;
        AddHeading(TR("目录"));
        const double dLine = LineHeight(FONT_BODY) * 1.6;
        const QFontMetricsF metrics(m_fonts[FONT_BODY], &m_device);
        for (size_t i = 0; i < m_report.sections.size() && i < sectionPages.size(); ++i) {
            const QString title = Q(m_report.sections[i].strTitle);
            const QString number = QString::number(sectionPages[i]);
            AddText(0, m_dY, title, FONT_BODY);
            const double dNumberX = m_dWidth - metrics.horizontalAdvance(number);
            AddText(dNumberX, m_dY, number, FONT_BODY);
            // Dotted leader between title and page number.
            const double dDot = metrics.horizontalAdvance(QStringLiteral(" ."));
            const double dFrom = metrics.horizontalAdvance(title) + dDot;
            // For a number starting at 980, a title of 300 and 10 pixels for a dot, dFrom is 310
            // and (980 - 310 - 10) / 10 gives 66 dots, which end at 970. A long title leaves zero
            // or less, and no leader is drawn.
            const int nDots = static_cast<int>((dNumberX - dFrom - dDot) / dDot);
            if (nDots > 0)
                AddText(dFrom, m_dY, QString(" .").repeated(nDots), FONT_BODY, QColor(140, 140, 140));
            m_dY += dLine;
        }
        std::swap(m_pages[nPage], m_pages.back());
        m_dY = dSavedY;
    }
};

QColor Rgb(uint32_t rgb) { return QColor::fromRgb(static_cast<QRgb>(0xFF000000u | rgb)); }

QStringList LabelLines(const std::string& strLabel) { return Q(strLabel).split('\n'); }

// Lines of a label centred (or left-aligned from dLeft) on a centre, at a
// font that Graphviz's measure of the label fits; labels are real text.
void DrawLabel(QPainter& painter, const QStringList& lines, const QFont& baseFont, double dFontPx,
               double dFitWidth, const QPointF& centre, double dLeft, bool bLeft)
{
    QFont font = baseFont;
    font.setPointSizeF(dFontPx * 72.0 / painter.device()->logicalDpiY());
    QFontMetricsF metrics(font, painter.device());
    double dWidest = 0;
    for (const QString& line : lines) dWidest = std::max(dWidest, metrics.horizontalAdvance(line));
    // Graphviz measured with its own fonts; a wider line is set a little
    // smaller rather than run over the shape.
    if (dFitWidth > 0 && dWidest > dFitWidth * 1.02) {
        // Widths grow about in step with the font size, so the ratio brings the widest line to
        // dFitWidth. An excess within 2 % is let pass, and a dFitWidth of 0 or less switches the
        // fitting off.
        font.setPointSizeF(font.pointSizeF() * dFitWidth / dWidest);
        metrics = QFontMetricsF(font, painter.device());
    }
    painter.setFont(font);
    const double dLine = dFontPx * 1.2;
    // The block of lines is centred on centre.y() and each line within its own step: three lines
    // of 12 pixels start 18 above the centre. The ascent then leads from the top of the line to
    // its baseline.
    double dY = centre.y() - dLine * lines.size() / 2 + (dLine - metrics.height()) / 2 + metrics.ascent();
    for (const QString& line : lines) {
        const double dX = bLeft ? dLeft : centre.x() - metrics.horizontalAdvance(line) / 2;
        painter.drawText(QPointF(dX, dY), line);
        dY += dLine;
    }
}

// The part of the diagram in source (its points), drawn into target:
// arrows first, the shapes over them, then the arrows' labels on white so
// that no line runs through a label.
void PaintDiagram(QPainter& painter, const ReportDiagram& diagram, const QRectF& source, const QRectF& target,
                  const QFont& baseFont)
{
    const GraphDrawing& drawing = diagram.drawing;
    // One scale for both directions, since AddDiagram makes source and target of the same shape.
    // The lower bound keeps an empty source from dividing by zero.
    const double k = target.width() / std::max(1e-9, source.width());
    auto map = [&](const GraphPoint& point) {
        return QPointF(target.left() + (point.dX - source.left()) * k,
                       target.top() + (point.dY - source.top()) * k);
    };
    // Two points wider than the tile, so that an outline whose line just reaches into it is not
    // skipped.
    const QRectF view = source.adjusted(-2, -2, 2, 2);
    painter.save();
    // Shapes on a cut are drawn whole on both tiles; the clip leaves each tile its part.
    painter.setClipRect(target);
    const double dFontPx = drawing.dFontSize * k;
    // The labels in the family Graphviz measured them in, where Qt has it.
    QFont labelFont = baseFont;
    if (!drawing.strFontName.empty())
        labelFont.setFamilies(QStringList{Q(drawing.strFontName)} + baseFont.families());

    // Entry i of the drawing describes edge i of the graph; the loop ends with the shorter of the
    // two lists.
    for (size_t i = 0; i < drawing.edges.size() && i < diagram.graph.listEdges.size(); ++i) {
        const DrawnEdge& edge = drawing.edges[i];
        if (edge.curve.size() < 4)
            continue;
        // The box of what the edge covers. With an arrow it starts from the tip, which lies beyond
        // the curve's end; without one the tip is not used. A cubic curve stays inside the box of
        // its control points, so these are enough.
        double dL = edge.tip.dX, dT = edge.tip.dY, dR = dL, dB = dT;
        if (!edge.bArrow)
            dL = dR = edge.curve[0].dX, dT = dB = edge.curve[0].dY;
        for (const GraphPoint& point : edge.curve) {
            dL = std::min(dL, point.dX), dR = std::max(dR, point.dX);
            dT = std::min(dT, point.dY), dB = std::max(dB, point.dY);
        }
        // The margin of one point matters for straight lines: a box without width or height
        // intersects nothing in Qt, and a vertical arrow would vanish.
        if (!view.intersects(QRectF(QPointF(dL, dT), QPointF(dR, dB)).adjusted(-1, -1, 1, 1)))
            continue;
        const GraphLook look = GetEdgeLook(diagram.graph.listEdges[i]);
        QPen pen(Rgb(look.rgbLine), k);
        if (look.bDashed)
            pen.setStyle(Qt::DashLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        QPainterPath path(map(edge.curve[0]));
        // The first point is the start and each three after it make one cubic piece: 7 points give
        // two, from p = 1 and p = 4.
        for (size_t p = 1; p + 2 < edge.curve.size(); p += 3)
            path.cubicTo(map(edge.curve[p]), map(edge.curve[p + 1]), map(edge.curve[p + 2]));
        painter.drawPath(path);
        if (edge.bArrow) {
            // Graphviz's normal arrowhead: a triangle from the curve's end to the tip.
            const QPointF from = map(edge.curve.back());
            const QPointF tip = map(edge.tip);
            const QPointF along = tip - from;
            // The direction turned by 90 degrees and cut to 0.35: a head 10 pixels long is 7 wide
            // at its base.
            const QPointF across(-along.y() * 0.35, along.x() * 0.35);
            const QPointF head[3] = {tip, from + across, from - across};
            painter.setPen(QPen(Rgb(look.rgbLine), k));
            painter.setBrush(Rgb(look.rgbLine));
            painter.drawPolygon(head, 3);
        }
    }

    for (size_t i = 0; i < drawing.nodes.size() && i < diagram.graph.listNodes.size(); ++i) {
        const DrawnNode& node = drawing.nodes[i];
        const QRectF box(node.centre.dX - node.dWidth / 2, node.centre.dY - node.dHeight / 2, node.dWidth,
                         node.dHeight);
        if (!view.intersects(box))
            continue;
        const GraphNode& graphNode = diagram.graph.listNodes[i];
        const GraphLook look = GetNodeLook(graphNode);
        const QRectF rect(map({box.left(), box.top()}), map({box.right(), box.bottom()}));
        QPen pen(Rgb(look.rgbLine), k);
        if (look.bDashed)
            pen.setStyle(Qt::DashLine);
        painter.setPen(pen);
        painter.setBrush(Rgb(look.rgbFill));
        // A shape without a case here gets no outline, but its label is still drawn below.
        switch (look.nShape) {
        case GSHAPE_ROUNDED_BOX: painter.drawRoundedRect(rect, 6 * k, 6 * k); break;
        case GSHAPE_BOX: painter.drawRect(rect); break;
        case GSHAPE_CIRCLE:
        case GSHAPE_ELLIPSE: painter.drawEllipse(rect); break;
        case GSHAPE_DIAMOND: {
            const QPointF c = rect.center();
            const QPointF points[4] = {QPointF(c.x(), rect.top()), QPointF(rect.right(), c.y()),
                                       QPointF(c.x(), rect.bottom()), QPointF(rect.left(), c.y())};
            painter.drawPolygon(points, 4);
            break;
        }
        }
        painter.setPen(Rgb(look.rgbText));
        // Graphviz's node margin: 0.12 inch at the sides.
        const double dMargin = 0.12 * 72 * k;
        double dFit = rect.width() - 2 * dMargin;
        // In these shapes the full width of the box is not there for text, so the width Graphviz
        // measured for the label is the limit instead.
        if (look.nShape == GSHAPE_DIAMOND || look.nShape == GSHAPE_ELLIPSE || look.nShape == GSHAPE_CIRCLE)
            dFit = node.dLabelWidth * k;
        DrawLabel(painter, LabelLines(graphNode.strLabel), labelFont, dFontPx, dFit, rect.center(),
                  rect.left() + dMargin, look.bLeftAligned);
    }

    for (size_t i = 0; i < drawing.edges.size() && i < diagram.graph.listEdges.size(); ++i) {
        const DrawnEdge& edge = drawing.edges[i];
        const GraphEdge& graphEdge = diagram.graph.listEdges[i];
        if (!edge.bLabel || graphEdge.strLabel.empty())
            continue;
        const QRectF box(edge.label.dX - edge.dLabelWidth / 2, edge.label.dY - edge.dLabelHeight / 2,
                         edge.dLabelWidth, edge.dLabelHeight);
        if (!view.intersects(box))
            continue;
        const GraphLook look = GetEdgeLook(graphEdge);
        const QRectF rect(map({box.left(), box.top()}), map({box.right(), box.bottom()}));
        painter.fillRect(rect, Qt::white);
        painter.setPen(Rgb(look.rgbText));
        DrawLabel(painter, LabelLines(graphEdge.strLabel), labelFont, dFontPx, rect.width(), rect.center(), 0,
                  false);
    }
    // Gives the caller back its pen, font and above all its clip, which would hide the rest of the
    // page.
    painter.restore();
}

void PaintPageFrame(QPainter& painter, const CReportLayout& layout, const ProgramReport& report,
                    const Page& page, int nPage, int nPages, double dWidth, double dHeight)
{
    const QFontMetricsF metrics(layout.Font(FONT_SMALL), painter.device());
    painter.setFont(layout.Font(FONT_SMALL));
    painter.setPen(QColor(90, 90, 90));
    if (page.bHeader) {
        const double dBase = metrics.ascent();
        const QString date = Q(report.strDate);
        // The header gives way to the date: it is shortened in the middle, so its beginning and
        // end stay, and 20 points are kept free between the two.
        painter.drawText(QPointF(0, dBase),
                         metrics.elidedText(Q(report.strHeader), Qt::ElideMiddle,
                                            dWidth - metrics.horizontalAdvance(date) - layout.Px(20)));
        painter.drawText(QPointF(dWidth - metrics.horizontalAdvance(date), dBase), date);
        const double dRule = metrics.lineSpacing() + layout.Px(1);
        painter.drawLine(QPointF(0, dRule), QPointF(dWidth, dRule));
    }
    const QString number = QString(TR("第 %1 页，共 %2 页")).arg(nPage).arg(nPages);
    painter.drawText(QPointF((dWidth - metrics.horizontalAdvance(number)) / 2, dHeight - metrics.descent()),
                     number);
}

}  // namespace

bool PaintReport(const ProgramReport& report, QPagedPaintDevice& device, const ReportProgress& fnProgress,
                 int* pPages, std::string* pError)
{
    auto cancelled = [&] {
        // A print run is aborted as such; for a device that is not a printer the cast gives null
        // and nothing is done here.
        if (auto* pPrinter = dynamic_cast<QPrinter*>(&device))
            pPrinter->abort();
        if (pError)
            *pError = TR("已取消");
        return false;
    };
    CReportLayout layout(report, device);
    // The total is passed as 0, since the layout is what finds it out.
    if (fnProgress)
        layout.m_fnContinue = [&](int nPagesSoFar) { return fnProgress(RSTAGE_LAYOUT, nPagesSoFar, 0); };
    layout.Build();
    if (layout.IsCancelled())
        return cancelled();
    std::vector<Page>& pages = layout.GetPages();
    const int nPages = static_cast<int>(pages.size());
    // Set before painting, so the count is also there when painting fails or is cancelled.
    if (pPages)
        *pPages = nPages;
    QPainter painter;
    if (!painter.begin(&device)) {
        if (pError)
            *pError = TR("无法开始绘制页面");
        return false;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    const double dWidth = device.width();
    const double dHeight = device.height();
    for (int i = 0; i < nPages; ++i) {
        if (fnProgress && !fnProgress(RSTAGE_PAINT, i + 1, nPages)) {
            painter.end();
            return cancelled();
        }
        // begin has already opened the first page; asking for one before it would leave a blank
        // sheet.
        if (i > 0 && !device.newPage()) {
            painter.end();
            if (pError)
                *pError = TR("无法开始新的一页");
            return false;
        }
        const Page& page = pages[static_cast<size_t>(i)];
        PaintPageFrame(painter, layout, report, page, i + 1, nPages, dWidth, dHeight);
        // Setting a font resolves it again: only on a change.
        int nFont = -1;
        // With nFont at -1 no op matches, so the first text on a page sets font and pen.
        QRgb textRgb = 0;
        QGlyphRun run;
        for (const PaintOp& op : page.ops) {
            switch (op.kind) {
            case PaintOp::TEXT: {
                if (nFont != op.font || textRgb != op.rgb) {
                    painter.setFont(layout.Font(static_cast<FontRole>(op.font)));
                    painter.setPen(QColor::fromRgba(op.rgb));
                    nFont = op.font;
                    textRgb = op.rgb;
                }
                const QString text = Q(op.strText);
                // Both ways draw from the same baseline point; the second is for texts the glyph
                // cache refuses, such as those in a bold font.
                if (layout.Glyphs(static_cast<FontRole>(op.font)).Make(text, &run))
                    painter.drawGlyphRun(QPointF(op.x1, op.y1), run);
                else
                    painter.drawText(QPointF(op.x1, op.y1), text);
                break;
            }
            case PaintOp::LINE:
                painter.setPen(QPen(QColor::fromRgba(op.rgb), layout.Px(0.5)));
                painter.drawLine(QPointF(op.x1, op.y1), QPointF(op.x2, op.y2));
                // The line has changed the pen, so the next text has to set it again.
                nFont = -1;
                break;
            case PaintOp::FILL:
                painter.fillRect(QRectF(QPointF(op.x1, op.y1), QPointF(op.x2, op.y2)),
                                 QColor::fromRgba(op.rgb));
                break;
            case PaintOp::DIAGRAM: {
                const DiagramPiece& piece = page.diagrams[static_cast<size_t>(op.x2)];
                PaintDiagram(painter, *piece.pDiagram, piece.source, piece.target, layout.Font(FONT_BODY));
                nFont = -1;
                break;
            }
            }
        }
    }
    // The last chance to cancel: end() completes the document.
    if (fnProgress && !fnProgress(RSTAGE_FINISH, nPages, nPages)) {
        painter.end();
        return cancelled();
    }
    if (!painter.end()) {
        if (pError)
            *pError = TR("绘制页面失败");
        return false;
    }
    return true;
}

namespace {

void SetUpPdfWriter(QPdfWriter& writer, const ProgramReport& report)
{
    // Has to be set before PaintReport, which takes resolution and page size from the writer. An
    // A4 page of 210 by 297 mm leaves 174 by 267 mm inside the margins, about 2055 pixels across
    // at 300 dpi.
    writer.setResolution(300);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(18, 15, 18, 15), QPageLayout::Millimeter));
    writer.setTitle(QString::fromUtf8(report.strTitle.c_str()) + " - " +
                    QString::fromUtf8(report.strHeader.c_str()));
    writer.setCreator("Tavrin");
}

// Hands the PDF writer's output to a file writer as it comes.
class CStreamDevice : public QIODevice {
public:
    // Keeps a reference, so the file writer must be declared before this device and outlive it.
    explicit CStreamDevice(CStreamFileWriter& writer) : m_writer(writer) {}
    const std::string& GetError() const { return m_strError; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* pData, qint64 nSize) override
    {
        // After the first error nothing more is written, which also keeps m_strError at the first
        // cause. -1 reports the failure to whoever writes to the device.
        if (!m_strError.empty() || !m_writer.Write(pData, static_cast<size_t>(nSize), &m_strError))
            return -1;
        return nSize;
    }

private:
    CStreamFileWriter& m_writer;
    std::string m_strError;
};

}  // namespace

bool MakeReportPdf(const ProgramReport& report, QByteArray* pPdf, const ReportProgress& fnProgress,
                   int* pPages, std::string* pError)
{
    pPdf->clear();
    QBuffer buffer(pPdf);
    buffer.open(QIODevice::WriteOnly);
    bool bOk = false;
    {
        // Lives in its own block, so the writer is gone before the buffer it writes to is closed
        // and the array is used.
        QPdfWriter writer(&buffer);
        SetUpPdfWriter(writer, report);
        bOk = PaintReport(report, writer, fnProgress, pPages, pError);
    }
    buffer.close();
    // A failed or cancelled report leaves an empty array, not the first part of a PDF.
    if (!bOk)
        pPdf->clear();
    return bOk;
}

bool WriteReportPdf(const ProgramReport& report, const std::string& strPath, const ReportProgress& fnProgress,
                    int* pPages, std::string* pError)
{
    // Declared first and so destroyed last: the device refers to it, and the writer to the device.
    CStreamFileWriter file;
    std::string strError;
    if (!file.Open(strPath, &strError)) {
        if (pError)
            *pError = strError;
        return false;
    }
    CStreamDevice device(file);
    device.open(QIODevice::WriteOnly);
    bool bOk = false;
    {
        QPdfWriter writer(&device);
        SetUpPdfWriter(writer, report);
        bOk = PaintReport(report, writer, fnProgress, pPages, pError);
    }
    device.close();
    if (!device.GetError().empty()) {
        // What the disk said is the cause, whatever the painter made of it.
        if (pError)
            *pError = device.GetError();
        return false;
    }
    if (bOk && !file.Commit(&strError)) {
        if (pError)
            *pError = strError;
        return false;
    }
    return bOk;  // without Commit the file writer leaves an existing file as it was
}

ReportFile DescribeReportFile(const std::string& strPath)
{
    ReportFile file;
    if (strPath.empty())
        return file;
    file.strName = GetFileName(strPath);
    std::vector<uint8_t> bytes;
    // For a file that cannot be read the name is all that is filled in; size and hash keep their
    // defaults.
    if (!ReadFileBytes(strPath, bytes, nullptr))
        return file;
    file.nSize = bytes.size();
    // Size and hash come from the same bytes in memory, so they belong together even if the file
    // changes meanwhile. The view does not copy; bytes has to live until the call returns.
    const QByteArray hash = QCryptographicHash::hash(
        QByteArrayView(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())),
        QCryptographicHash::Sha256);
    file.strSha256 = hash.toHex().toStdString();
    return file;
}

std::string GetReportDate()
{
    return QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm").toStdString();
}
