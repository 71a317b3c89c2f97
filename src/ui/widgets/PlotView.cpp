#include "ui/widgets/PlotView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Fewest samples the time axis shows, zoomed in or following.
constexpr double kMinSpan = 10;
constexpr double kFollowMinSpan = 1000;

const QColor kSeriesColors[] = {
    QColor(31, 119, 180),  QColor(214, 39, 40),  QColor(44, 160, 44), QColor(255, 127, 14),
    QColor(148, 103, 189), QColor(23, 190, 207), QColor(140, 86, 75), QColor(227, 119, 194),
};

QColor StateColor(int nState)
{
    // A light colour per ID, spread round the hue circle.
    const int nHue = static_cast<int>((static_cast<unsigned>(nState + 1) * 67u) % 360u);
    return QColor::fromHsv(nHue, 60, 245);
}

QString FormatValue(double d) { return QString::number(d, 'g', 7); }

// A step of 1, 2 or 5 times a power of ten, near the wanted step.
double NiceStep(double dWanted)
{
    if (!(dWanted > 0))
        return 1;
    const double dPower = std::pow(10.0, std::floor(std::log10(dWanted)));
    const double dUnit = dWanted / dPower;
    return dPower * (dUnit <= 1 ? 1 : dUnit <= 2 ? 2 : dUnit <= 5 ? 5 : 10);
}

int64_t Floor(double d) { return static_cast<int64_t>(std::floor(d)); }

}  // namespace

CPlotView::CPlotView(QWidget* pParent) : QWidget(pParent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    setMouseTracking(false);
}

void CPlotView::SetSource(const CPlotSource* pSource)
{
    m_pSource = pSource;
    update();
}

void CPlotView::SetSampleSeconds(double dSeconds)
{
    if (dSeconds > 0)
        m_dSampleSeconds = dSeconds;
    update();
}

void CPlotView::SetEmptyText(const QString& text)
{
    m_strEmpty = text;
    update();
}

QColor CPlotView::SeriesColor(int nSeries)
{
    const int n = static_cast<int>(sizeof(kSeriesColors) / sizeof(kSeriesColors[0]));
    return kSeriesColors[((nSeries % n) + n) % n];
}

void CPlotView::FollowData()
{
    m_bFollow = true;
    update();
}

double CPlotView::GetViewBegin() const
{
    if (m_bFollow)
        return m_pSource ? static_cast<double>(m_pSource->GetBeginSample()) : 0.0;
    return m_dBegin;
}

double CPlotView::GetViewSpan() const
{
    if (m_bFollow) {
        const double dCount =
            m_pSource ? static_cast<double>(m_pSource->GetEndSample() - m_pSource->GetBeginSample()) : 0.0;
        return std::max(dCount, kFollowMinSpan);
    }
    return m_dSpan;
}

void CPlotView::SetView(double dBegin, double dSpan)
{
    m_bFollow = false;
    m_dBegin = dBegin;
    m_dSpan = dSpan;
    ClampView();
    update();
}

void CPlotView::ZoomTime(double dFactor, double dAtSample)
{
    if (!(dFactor > 0))
        return;
    const double dBegin = GetViewBegin();
    const double dSpan = GetViewSpan();
    const double dNewSpan = dSpan / dFactor;
    // The sample under the pointer stays where it is.
    const double dFraction = dSpan > 0 ? (dAtSample - dBegin) / dSpan : 0.5;
    SetView(dAtSample - dFraction * dNewSpan, dNewSpan);
}

void CPlotView::PanTime(double dSamples) { SetView(GetViewBegin() + dSamples, GetViewSpan()); }

void CPlotView::ClampView()
{
    const double dFirst = m_pSource ? static_cast<double>(m_pSource->GetBeginSample()) : 0.0;
    const double dEnd = m_pSource ? static_cast<double>(m_pSource->GetEndSample()) : 0.0;
    const double dMaxSpan = std::max(dEnd - dFirst, kFollowMinSpan);
    if (!std::isfinite(m_dSpan))
        m_dSpan = dMaxSpan;
    m_dSpan = std::clamp(m_dSpan, kMinSpan, dMaxSpan);
    if (!std::isfinite(m_dBegin))
        m_dBegin = dFirst;
    m_dBegin = std::clamp(m_dBegin, dFirst, std::max(dFirst, dEnd - m_dSpan));
}

int CPlotView::LegendHeight() const { return fontMetrics().height() + 8; }

int CPlotView::StripHeight() const
{
    return m_pSource && !m_pSource->GetStripTitle().empty() ? fontMetrics().height() + 8 : 0;
}

QRect CPlotView::GetLanesRect() const
{
    const QFontMetrics fm = fontMetrics();
    const int nLeft = std::max(fm.horizontalAdvance(QStringLiteral("-2147483648")),
                               fm.horizontalAdvance(QStringLiteral("时间(s)"))) +
                      10;
    const int nBottom = StripHeight() + fm.height() + 8;
    return QRect(nLeft, LegendHeight(), std::max(1, width() - nLeft - 10),
                 std::max(1, height() - LegendHeight() - nBottom));
}

double CPlotView::SampleAtX(int x) const
{
    const QRect lanes = GetLanesRect();
    return GetViewBegin() + (x - lanes.left()) * GetViewSpan() / lanes.width();
}

void CPlotView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    const QFontMetrics fm = fontMetrics();
    const QRect lanes = GetLanesRect();
    p.fillRect(lanes, Qt::white);

    const int nSeries = m_pSource ? m_pSource->GetSeriesCount() : 0;
    const double dBegin = GetViewBegin();
    const double dSpan = GetViewSpan();
    const int nWidth = lanes.width();
    const double dPerColumn = dSpan / nWidth;  // samples per pixel column

    // Time grid and labels.
    const double t0 = dBegin * m_dSampleSeconds;
    const double tSpan = dSpan * m_dSampleSeconds;
    const double dStep = NiceStep(tSpan / std::max(1.0, nWidth / 90.0));
    const int nDecimals = std::max(0, -static_cast<int>(std::floor(std::log10(dStep) + 1e-9)));
    const int nStripTop = lanes.bottom() + 1;
    const int nStripHeight = StripHeight();
    const int nAxisTop = nStripTop + nStripHeight + 2;
    p.setPen(QColor(150, 150, 150));
    p.drawText(QRect(0, nAxisTop, lanes.left() - 6, fm.height()), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("时间(s)"));
    for (double t = std::ceil(t0 / dStep) * dStep; t <= t0 + tSpan + dStep * 1e-6; t += dStep) {
        const int x = lanes.left() + static_cast<int>(std::lround((t - t0) / tSpan * nWidth));
        p.setPen(QColor(230, 230, 230));
        p.drawLine(x, lanes.top(), x, lanes.bottom());
        p.setPen(palette().color(QPalette::WindowText));
        p.drawLine(x, nAxisTop - 2, x, nAxisTop);
        const QString label = QString::number(std::abs(t) < dStep * 1e-6 ? 0.0 : t, 'f', nDecimals);
        const int nLabel = fm.horizontalAdvance(label);
        p.drawText(std::clamp(x - nLabel / 2, lanes.left() - 2, width() - nLabel - 2),
                   nAxisTop + fm.ascent() + 1, label);
    }

    // Legend.
    int xLegend = lanes.left();
    for (int s = 0; s < nSeries; ++s) {
        const QString name = QString::fromStdString(m_pSource->GetSeriesName(s));
        p.setPen(QPen(SeriesColor(s), 2));
        const int yMid = LegendHeight() / 2;
        p.drawLine(xLegend, yMid, xLegend + 16, yMid);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(xLegend + 20, yMid - fm.height() / 2 + fm.ascent(), name);
        xLegend += 20 + fm.horizontalAdvance(name) + 14;
    }

    if (nSeries == 0) {
        p.setPen(QColor(120, 120, 120));
        p.drawText(lanes, Qt::AlignCenter, m_strEmpty);
    }

    // One lane per series, each with its own scale.
    const int64_t nViewFirst = Floor(dBegin);
    const int64_t nViewEnd = Floor(dBegin + dSpan) + 1;
    std::vector<QLineF> lines;
    lines.reserve(static_cast<size_t>(nWidth) * 2);
    for (int s = 0; s < nSeries; ++s) {
        const int nTop = lanes.top() + lanes.height() * s / nSeries;
        const int nBottom = lanes.top() + lanes.height() * (s + 1) / nSeries - 1;
        if (s > 0) {
            p.setPen(QColor(200, 200, 200));
            p.drawLine(lanes.left(), nTop, lanes.right(), nTop);
        }
        const CPlotSource::Span all = m_pSource->GetSpan(s, nViewFirst, nViewEnd);
        if (!all.bAny || all.dMin > all.dMax)
            continue;
        double dLow = all.dMin;
        double dHigh = all.dMax;
        if (dHigh - dLow < 1e-12 * std::max(1.0, std::abs(dHigh))) {
            const double dPad = std::max(1.0, std::abs(dHigh) * 0.1);
            dLow -= dPad;
            dHigh += dPad;
        } else {
            const double dPad = (dHigh - dLow) * 0.08;
            dLow -= dPad;
            dHigh += dPad;
        }
        const double dLaneTop = nTop + 3;
        const double dLaneHeight = std::max(1, nBottom - nTop - 6);
        auto y = [&](double d) { return dLaneTop + (dHigh - d) / (dHigh - dLow) * dLaneHeight; };

        p.setPen(palette().color(QPalette::WindowText));
        if (all.dMin == all.dMax) {
            // One value in view: one label, beside its line.
            const int yValue = static_cast<int>(y(all.dMin));
            p.drawText(QRect(0, yValue - fm.height() / 2, lanes.left() - 6, fm.height()),
                       Qt::AlignRight | Qt::AlignVCenter, FormatValue(all.dMin));
        } else {
            p.drawText(QRect(0, nTop + 1, lanes.left() - 6, fm.height()), Qt::AlignRight | Qt::AlignTop,
                       FormatValue(all.dMax));
            p.drawText(QRect(0, nBottom - fm.height(), lanes.left() - 6, fm.height()),
                       Qt::AlignRight | Qt::AlignBottom, FormatValue(all.dMin));
        }

        lines.clear();
        if (dPerColumn >= 1) {
            // Lowest to highest per column, the previous sample included so
            // that the steps between columns join up.
            for (int x = 0; x < nWidth; ++x) {
                const int64_t nFrom = Floor(dBegin + x * dPerColumn);
                const int64_t nTo = std::max(nFrom + 1, Floor(dBegin + (x + 1) * dPerColumn));
                const CPlotSource::Span col = m_pSource->GetSpan(s, nFrom - 1, nTo);
                if (!col.bAny || col.dMin > col.dMax)
                    continue;
                const double px = lanes.left() + x + 0.5;
                // A column of one value is still one pixel high.
                const double yTop = y(col.dMax);
                lines.emplace_back(px, yTop, px, std::max(y(col.dMin), yTop + 1.0));
            }
        } else {
            // Fewer samples than columns: each sample is a level, each
            // change a riser.
            double dPrevY = 0;
            bool bPrev = false;
            for (int64_t n = nViewFirst; n < nViewEnd; ++n) {
                const CPlotSource::Span one = m_pSource->GetSpan(s, n, n + 1);
                if (!one.bAny || !std::isfinite(one.dFirst)) {
                    bPrev = false;
                    continue;
                }
                const double x0 = lanes.left() + (n - dBegin) / dPerColumn;
                const double x1 = lanes.left() + (n + 1 - dBegin) / dPerColumn;
                const double dY = y(one.dFirst);
                if (bPrev)
                    lines.emplace_back(x0, dPrevY, x0, dY);
                lines.emplace_back(x0, dY, x1, dY);
                dPrevY = dY;
                bPrev = true;
            }
        }
        p.save();
        p.setClipRect(lanes.adjusted(0, 0, 1, 1));
        p.setPen(QPen(SeriesColor(s), 0));  // cosmetic 1 px: the fast path for many lines
        p.drawLines(lines.data(), static_cast<int>(lines.size()));
        p.restore();
    }
    p.setPen(QColor(160, 160, 160));
    p.drawRect(lanes.adjusted(0, 0, -1, -1));

    // The strip: one band per run of the same state, a line at each change.
    if (nStripHeight > 0) {
        const QRect strip(lanes.left(), nStripTop + 1, nWidth, nStripHeight - 2);
        p.fillRect(strip, Qt::white);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(QRect(0, strip.top(), lanes.left() - 6, strip.height()), Qt::AlignRight | Qt::AlignVCenter,
                   QString::fromStdString(m_pSource->GetStripTitle()));
        struct Run {
            int x0, x1;
            double dState;
        };
        std::vector<Run> runs;
        std::vector<int> changes;
        for (int x = 0; x < nWidth; ++x) {
            const double dFrom = dBegin + x * dPerColumn;
            const int64_t nFrom = Floor(dFrom);
            const int64_t nTo = std::max(nFrom + 1, Floor(dFrom + dPerColumn));
            const CPlotSource::Span col = m_pSource->GetStripSpan(nFrom, nTo);
            if (!col.bAny)
                continue;
            if (col.dMin != col.dMax) {
                changes.push_back(x);
                continue;
            }
            if (!runs.empty() && runs.back().x1 == x && runs.back().dState == col.dMin) {
                runs.back().x1 = x + 1;
            } else {
                if (!runs.empty() && runs.back().x1 == x)
                    changes.push_back(x);
                runs.push_back({x, x + 1, col.dMin});
            }
        }
        for (const Run& run : runs) {
            const QRect band(strip.left() + run.x0, strip.top(), run.x1 - run.x0, strip.height());
            p.fillRect(band, StateColor(static_cast<int>(run.dState)));
            const QString label = QString::number(static_cast<int>(run.dState));
            if (fm.horizontalAdvance(label) + 4 <= band.width()) {
                p.setPen(palette().color(QPalette::WindowText));
                p.drawText(band, Qt::AlignCenter, label);
            }
        }
        p.setPen(QPen(QColor(60, 60, 60), 1));
        for (int x : changes) p.drawLine(strip.left() + x, strip.top(), strip.left() + x, strip.bottom());
        p.setPen(QColor(160, 160, 160));
        p.drawRect(strip.adjusted(0, 0, -1, -1));
    }

    // The marked sample: a line through the lanes and the strip, its label on top.
    if (m_nMarked >= 0 && m_nMarked >= nViewFirst - 1 && m_nMarked < nViewEnd) {
        const int x = lanes.left() + static_cast<int>(std::lround((m_nMarked + 0.5 - dBegin) / dPerColumn));
        if (x >= lanes.left() && x <= lanes.right()) {
            p.setPen(QPen(QColor(220, 0, 0), 2));
            p.drawLine(x, lanes.top(), x, nStripTop + nStripHeight);
            if (!m_strMarked.isEmpty()) {
                const int nLabel = fm.horizontalAdvance(m_strMarked) + 6;
                const QRect box(std::min(x + 3, lanes.right() - nLabel), lanes.top() + 2, nLabel,
                                fm.height() + 2);
                p.fillRect(box, QColor(255, 255, 255, 220));
                p.setPen(QColor(200, 0, 0));
                p.drawText(box, Qt::AlignCenter, m_strMarked);
            }
        }
    }
}

void CPlotView::SetMarkedSample(int64_t nSample, const QString& label)
{
    m_nMarked = nSample;
    m_strMarked = label;
    update();
}

void CPlotView::wheelEvent(QWheelEvent* pEvent)
{
    const int nDelta = pEvent->angleDelta().y();
    if (nDelta == 0)
        return;
    const int x = static_cast<int>(pEvent->position().x());
    ZoomTime(std::pow(1.25, nDelta / 120.0), SampleAtX(x));
    pEvent->accept();
}

void CPlotView::mousePressEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() != Qt::LeftButton)
        return;
    m_bDragging = true;
    m_nDragX = static_cast<int>(pEvent->position().x());
    m_dDragBegin = GetViewBegin();
    pEvent->accept();
}

void CPlotView::mouseMoveEvent(QMouseEvent* pEvent)
{
    if (!m_bDragging)
        return;
    const int dx = static_cast<int>(pEvent->position().x()) - m_nDragX;
    if (dx == 0 && m_bFollow)
        return;
    const double dSpan = GetViewSpan();
    SetView(m_dDragBegin - dx * dSpan / GetLanesRect().width(), dSpan);
}

void CPlotView::mouseReleaseEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() == Qt::LeftButton)
        m_bDragging = false;
}

void CPlotView::mouseDoubleClickEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() == Qt::LeftButton)
        FollowData();
}
