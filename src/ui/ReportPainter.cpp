#include "ui/ReportPainter.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSvgRenderer>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "files/FileIO.h"

namespace {

// Beyond this many pages a diagram is shrunk onto one.
constexpr int kMaxDiagramTiles = 4;

enum FontRole { FONT_BODY, FONT_BOLD, FONT_HEADING, FONT_CODE, FONT_TITLE, FONT_SMALL, FONT_COUNT };

// One thing to paint; coordinates in device pixels inside the margins.
struct PaintOp {
    enum Kind { TEXT, LINE, FILL, DIAGRAM } kind = TEXT;
    QPointF pos;    // TEXT: left end of the baseline
    QRectF rect;    // LINE: from topLeft to bottomRight; FILL, DIAGRAM: target
    QRectF source;  // DIAGRAM: the part of the drawing, in its own units
    QString strText;
    FontRole font = FONT_BODY;
    QColor color = Qt::black;
};

struct Page {
    std::vector<PaintOp> ops;
    bool bHeader = true;
};

QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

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
        }
        m_dWidth = device.width();
        m_dPageHeight = device.height();
        m_dTop = Px(16);                     // below the running header
        m_dBottom = m_dPageHeight - Px(16);  // above the page number
    }

    const QFont& Font(FontRole role) const { return m_fonts[role]; }
    double Px(double dPoints) const { return dPoints * m_dDpi / 72.0; }
    double LineHeight(FontRole role) const { return QFontMetricsF(m_fonts[role], &m_device).lineSpacing(); }
    double Ascent(FontRole role) const { return QFontMetricsF(m_fonts[role], &m_device).ascent(); }

    void Build()
    {
        BuildCover();
        m_pages.emplace_back();  // contents: filled in once the sections have their pages
        const size_t nContentsPage = m_pages.size() - 1;
        std::vector<int> sectionPages;
        for (const ReportSection& section : m_report.sections) {
            NewPage();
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
        m_pages.emplace_back();
        m_dY = m_dTop;
        if (!m_bCancelled && m_fnContinue && !m_fnContinue(static_cast<int>(m_pages.size())))
            m_bCancelled = true;
    }
    void EnsureRoom(double dHeight)
    {
        if (m_pages.empty() || m_dY + dHeight > m_dBottom)
            NewPage();
    }

    void AddText(double dX, double dY, const QString& text, FontRole font, QColor color = Qt::black)
    {
        PaintOp op;
        op.kind = PaintOp::TEXT;
        op.pos = QPointF(dX, dY + Ascent(font));
        op.strText = text;
        op.font = font;
        op.color = color;
        Current().ops.push_back(std::move(op));
    }
    void AddLine(QPointF from, QPointF to, QColor color = QColor(120, 120, 120))
    {
        PaintOp op;
        op.kind = PaintOp::LINE;
        op.rect = QRectF(from, to);
        op.color = color;
        Current().ops.push_back(std::move(op));
    }
    void AddFill(const QRectF& rect, QColor color)
    {
        PaintOp op;
        op.kind = PaintOp::FILL;
        op.rect = rect;
        op.color = color;
        Current().ops.push_back(std::move(op));
    }

    // The visual lines of a text at a width; every character stays, long
    // words break anywhere, so nothing runs past the page edge.
    std::vector<QString> Wrap(const QString& text, FontRole font, double dWidth) const
    {
        std::vector<QString> lines;
        if (text.isEmpty()) {
            lines.emplace_back();
            return lines;
        }
        QTextLayout layout(text, m_fonts[font], &m_device);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(std::max(1.0, dWidth));
            lines.push_back(text.mid(line.textStart(), line.textLength()));
        }
        layout.endLayout();
        for (QString& line : lines) {
            while (line.endsWith(' ') || line.endsWith('\n')) line.chop(1);
        }
        return lines;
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
            if (parts.size() > 1) {
                const QString rest = source.mid(parts[0].size());
                std::vector<QString> tail = Wrap(rest.trimmed(), FONT_CODE, m_dWidth - Px(6) - dIndent);
                parts.resize(1);
                parts.insert(parts.end(), tail.begin(), tail.end());
            }
            for (size_t i = 0; i < parts.size(); ++i) lines.emplace_back(i == 0 ? 0.0 : dIndent, parts[i]);
        }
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

    void AddTable(const ReportTable& table)
    {
        if (table.headers.empty())
            return;
        std::vector<double> widths;
        for (size_t c = 0; c < table.headers.size(); ++c)
            widths.push_back(m_dWidth *
                             (c < table.widths.size() ? table.widths[c] : 1.0 / table.headers.size()));
        const double dPad = Px(2.5);
        const double dLine = LineHeight(FONT_BODY);
        const double dHeaderRoom = LineHeight(FONT_BOLD) * 2 + 2 * dPad;
        EnsureRoom(dHeaderRoom + dLine + 2 * dPad);
        AddTableHeader(table, widths, dPad);
        for (const std::vector<std::string>& row : table.rows) {
            std::vector<std::vector<QString>> cells;
            size_t nLines = 1;
            for (size_t c = 0; c < widths.size(); ++c) {
                cells.push_back(
                    Wrap(c < row.size() ? Q(row[c]) : QString(), FONT_BODY, widths[c] - 2 * dPad));
                nLines = std::max(nLines, cells.back().size());
            }
            // A row that does not fit goes to the next page whole; one taller
            // than a page continues there line by line, under the header again.
            const double dRowHeight = dLine * static_cast<double>(nLines) + 2 * dPad;
            size_t nFrom = 0;
            while (nFrom < nLines) {
                const double dRoom = m_dBottom - m_dY - 2 * dPad;
                size_t nFit = static_cast<size_t>(std::max(0.0, std::floor(dRoom / dLine)));
                const bool bWholeFits = dRowHeight <= m_dBottom - m_dY;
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

    void AddDiagram(const ReportBlock& block)
    {
        QSvgRenderer renderer(QByteArray(block.strSvg.data(), static_cast<int>(block.strSvg.size())));
        const QRectF view = renderer.viewBoxF();
        if (!renderer.isValid() || view.width() <= 0 || view.height() <= 0) {
            AddParagraph("流程图无法绘制。");
            return;
        }
        // Graphviz draws in points: below 60 % its 10-point labels are too
        // small to read on paper, so a larger diagram is split over pages.
        const double dAvailable = m_dBottom - m_dY - LineHeight(FONT_BODY) * 3;
        const double dFit = std::min(m_dWidth / view.width(), dAvailable / view.height());
        const double dReadable = Px(0.6);
        if (dFit >= dReadable) {
            const double dScale = std::min(dFit, Px(1.0));
            PaintOp op;
            op.kind = PaintOp::DIAGRAM;
            op.rect = QRectF(0, m_dY, view.width() * dScale, view.height() * dScale);
            op.source = view;
            Current().ops.push_back(op);
            m_dY += op.rect.height() + Px(6);
            if (dScale < Px(1.0) - 1e-9)
                AddParagraph("流程图已按 " +
                             std::to_string(static_cast<int>(std::round(dScale / Px(1) * 100))) +
                             "% 缩放以适合页面。");
            return;
        }
        // A few tiles of a full page each at a readable size; a larger
        // drawing is shrunk onto one page instead, since every tile holds the
        // whole drawing (clipped) and a plant's diagram would fill hundreds
        // of megabytes. Its SVG from tavrin graph shows it whole.
        const double dPageHeight = m_dBottom - m_dTop;
        const int nCols =
            std::max(1, static_cast<int>(std::ceil(view.width() * dReadable / m_dWidth - 1e-9)));
        const int nRows =
            std::max(1, static_cast<int>(std::ceil(view.height() * dReadable / dPageHeight - 1e-9)));
        if (nCols * nRows > kMaxDiagramTiles) {
            const double dScale = std::min(m_dWidth / view.width(),
                                           (m_dBottom - m_dY - LineHeight(FONT_BODY) * 3) / view.height());
            PaintOp op;
            op.kind = PaintOp::DIAGRAM;
            op.rect = QRectF(0, m_dY, view.width() * dScale, view.height() * dScale);
            op.source = view;
            Current().ops.push_back(op);
            m_dY += op.rect.height() + Px(6);
            AddParagraph("流程图较大，已缩小至 " + Percent(dScale) +
                         " 以放在一页上；完整的图可用 tavrin graph 导出为 SVG 查看。");
            return;
        }
        AddParagraph("流程图较大，按 " + Percent(dReadable) + " 缩放，分 " + std::to_string(nCols * nRows) +
                     " 页打印（" + std::to_string(nRows) + " 行 × " + std::to_string(nCols) +
                     " 列，从左到右、从上到下）。");
        const double dTileW = m_dWidth / dReadable;
        const double dTileH = dPageHeight / dReadable;
        for (int r = 0; r < nRows; ++r) {
            for (int c = 0; c < nCols; ++c) {
                NewPage();
                QRectF source(view.left() + c * dTileW, view.top() + r * dTileH, dTileW, dTileH);
                source = source.intersected(view);
                PaintOp op;
                op.kind = PaintOp::DIAGRAM;
                op.rect = QRectF(0, m_dTop, source.width() * dReadable, source.height() * dReadable);
                op.source = source;
                Current().ops.push_back(op);
                AddText(m_dWidth - Px(80), m_dTop - Px(12),
                        QString("流程图 %1/%2").arg(r * nCols + c + 1).arg(nCols * nRows), FONT_SMALL,
                        QColor(90, 90, 90));
            }
        }
        m_dY = m_dBottom;
    }

    std::string Percent(double dScale) const
    {
        return std::to_string(static_cast<int>(std::round(dScale / Px(1) * 100))) + "%";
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
        m_dY = std::max(m_dY + Px(30), m_dPageHeight * 0.68);
        for (const std::string& field : m_report.signatureFields) {
            AddText(0, m_dY, Q(field + "："), FONT_BOLD);
            m_dY += LineHeight(FONT_BODY) + Px(2);
            AddLine(QPointF(dLabel, m_dY), QPointF(m_dWidth * 0.8, m_dY), Qt::black);
            m_dY += Px(20);
        }
    }

    void BuildContents(size_t nPage, const std::vector<int>& sectionPages)
    {
        std::swap(m_pages[nPage], m_pages.back());  // build on the contents page
        const double dSavedY = m_dY;
        m_dY = m_dTop;
        AddHeading("目录");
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
            const int nDots = static_cast<int>((dNumberX - dFrom - dDot) / dDot);
            if (nDots > 0)
                AddText(dFrom, m_dY, QString(" .").repeated(nDots), FONT_BODY, QColor(140, 140, 140));
            m_dY += dLine;
        }
        std::swap(m_pages[nPage], m_pages.back());
        m_dY = dSavedY;
    }
};

void PaintPageFrame(QPainter& painter, const CReportLayout& layout, const ProgramReport& report,
                    const Page& page, int nPage, int nPages, double dWidth, double dHeight)
{
    const QFontMetricsF metrics(layout.Font(FONT_SMALL), painter.device());
    painter.setFont(layout.Font(FONT_SMALL));
    painter.setPen(QColor(90, 90, 90));
    if (page.bHeader) {
        const double dBase = metrics.ascent();
        const QString date = Q(report.strDate);
        painter.drawText(QPointF(0, dBase),
                         metrics.elidedText(Q(report.strHeader), Qt::ElideMiddle,
                                            dWidth - metrics.horizontalAdvance(date) - layout.Px(20)));
        painter.drawText(QPointF(dWidth - metrics.horizontalAdvance(date), dBase), date);
        const double dRule = metrics.lineSpacing() + layout.Px(1);
        painter.drawLine(QPointF(0, dRule), QPointF(dWidth, dRule));
    }
    const QString number = QString("第 %1 页，共 %2 页").arg(nPage).arg(nPages);
    painter.drawText(QPointF((dWidth - metrics.horizontalAdvance(number)) / 2, dHeight - metrics.descent()),
                     number);
}

}  // namespace

bool PaintReport(const ProgramReport& report, QPagedPaintDevice& device, const ReportProgress& fnProgress,
                 int* pPages, std::string* pError)
{
    CReportLayout layout(report, device);
    if (fnProgress)
        layout.m_fnContinue = [&](int nPagesSoFar) { return fnProgress(0, nPagesSoFar); };
    layout.Build();
    if (layout.IsCancelled()) {
        if (auto* pPrinter = dynamic_cast<QPrinter*>(&device))
            pPrinter->abort();
        if (pError)
            *pError = "已取消";
        return false;
    }
    std::vector<Page>& pages = layout.GetPages();
    const int nPages = static_cast<int>(pages.size());
    if (pPages)
        *pPages = nPages;
    std::unique_ptr<QSvgRenderer> pDiagram;
    for (const ReportSection& section : report.sections) {
        for (const ReportBlock& block : section.blocks) {
            if (block.kind == BLOCK_DIAGRAM && !pDiagram)
                pDiagram = std::make_unique<QSvgRenderer>(
                    QByteArray(block.strSvg.data(), static_cast<int>(block.strSvg.size())));
        }
    }
    QPainter painter;
    if (!painter.begin(&device)) {
        if (pError)
            *pError = "无法开始绘制页面";
        return false;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    const double dWidth = device.width();
    const double dHeight = device.height();
    for (int i = 0; i < nPages; ++i) {
        if (fnProgress && !fnProgress(i + 1, nPages)) {
            if (auto* pPrinter = dynamic_cast<QPrinter*>(&device))
                pPrinter->abort();
            painter.end();
            if (pError)
                *pError = "已取消";
            return false;
        }
        if (i > 0 && !device.newPage()) {
            painter.end();
            if (pError)
                *pError = "无法开始新的一页";
            return false;
        }
        const Page& page = pages[static_cast<size_t>(i)];
        PaintPageFrame(painter, layout, report, page, i + 1, nPages, dWidth, dHeight);
        for (const PaintOp& op : page.ops) {
            switch (op.kind) {
            case PaintOp::TEXT:
                painter.setFont(layout.Font(op.font));
                painter.setPen(op.color);
                painter.drawText(op.pos, op.strText);
                break;
            case PaintOp::LINE:
                painter.setPen(QPen(op.color, layout.Px(0.5)));
                painter.drawLine(op.rect.topLeft(), op.rect.bottomRight());
                break;
            case PaintOp::FILL: painter.fillRect(op.rect, op.color); break;
            case PaintOp::DIAGRAM:
                if (pDiagram) {
                    painter.save();
                    painter.setClipRect(op.rect);
                    pDiagram->setViewBox(op.source);
                    pDiagram->render(&painter, op.rect);
                    painter.restore();
                }
                break;
            }
        }
    }
    if (!painter.end()) {
        if (pError)
            *pError = "绘制页面失败";
        return false;
    }
    return true;
}

bool MakeReportPdf(const ProgramReport& report, QByteArray* pPdf, const ReportProgress& fnProgress,
                   int* pPages, std::string* pError)
{
    pPdf->clear();
    QBuffer buffer(pPdf);
    buffer.open(QIODevice::WriteOnly);
    bool bOk = false;
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(300);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(18, 15, 18, 15), QPageLayout::Millimeter));
        writer.setTitle(QString::fromUtf8(report.strTitle.c_str()) + " - " +
                        QString::fromUtf8(report.strHeader.c_str()));
        writer.setCreator("Tavrin");
        bOk = PaintReport(report, writer, fnProgress, pPages, pError);
    }
    buffer.close();
    if (!bOk)
        pPdf->clear();
    return bOk;
}

ReportFile DescribeReportFile(const std::string& strPath)
{
    ReportFile file;
    if (strPath.empty())
        return file;
    file.strName = GetFileName(strPath);
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(strPath, bytes, nullptr))
        return file;
    file.nSize = bytes.size();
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
