/*
 * Draws sampled series as lanes stacked over one time axis, with an optional state strip below and
 * a marked sample on top. Positions along the axis are kept in samples; seconds enter only when
 * the axis is drawn. The view either follows the data, with its range computed from the source on
 * demand, or is fixed by SetView, which pan, zoom and drag all go through. Each paint takes one
 * Frame of geometry and passes it to the drawing methods, which ask the source for the lowest and
 * highest value of sample ranges.
 */
#include "ui/widgets/PlotView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "model/Translate.h"
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Fewest samples the time axis shows, zoomed in or following.
constexpr double kMinSpan = 10;
constexpr int kTopMargin = 6;
constexpr int kSwatchWidth = 4;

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

// Whole values as they are (a register's -2147483648), others to 7 digits.
QString FormatValue(double d)
{
    // Below 1e15 a double holds whole numbers exactly and the cast cannot overflow. Infinities and
    // NaN must not reach the cast.
    if (std::isfinite(d) && d == std::floor(d) && std::abs(d) < 1e15)
        return QString::number(static_cast<qlonglong>(d));
    return QString::number(d, 'g', 7);
}

// A step of 1, 2 or 5 times a power of ten, near the wanted step.
double NiceStep(double dWanted)
{
    // Written as a negation so that NaN is caught along with zero and negative values, which have
    // no usable logarithm.
    if (!(dWanted > 0))
        return 1;
    // The step is rounded up: 37 has power 10 and unit 3.7, which gives 50; 0.03 gives 0.05.
    const double dPower = std::pow(10.0, std::floor(std::log10(dWanted)));
    const double dUnit = dWanted / dPower;
    return dPower * (dUnit <= 1 ? 1 : dUnit <= 2 ? 2 : dUnit <= 5 ? 5 : 10);
}

// Seconds as the axis steps them: 1, 2, 5 times a power of ten below a
// minute, then whole minutes and hours a clock would mark.
double NiceTimeStep(double dWanted)
{
    // A wanted 40 s becomes 60 and 100 s becomes 120. Past half a day the step is counted in days:
    // 50000 s is about 0.58 days and becomes one day.
    if (!(dWanted > 30))
        return NiceStep(dWanted);
    for (double d : {60.0, 120.0, 300.0, 600.0, 900.0, 1800.0, 3600.0, 7200.0, 10800.0, 21600.0, 43200.0})
        if (dWanted <= d)
            return d;
    return 86400.0 * NiceStep(dWanted / 86400.0);
}

// A plain cast rounds towards zero and would put -0.5 in sample 0; this gives -1.
int64_t Floor(double d) { return static_cast<int64_t>(std::floor(d)); }

}  // namespace

CPlotView::CPlotView(QWidget* pParent) : QWidget(pParent)
{
    // Qt does not erase the background with this attribute, so paintEvent has to fill the whole
    // widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    // Move events arrive only while a button is held, which is all that dragging needs.
    setMouseTracking(false);
}

void CPlotView::SetSource(const CPlotSource* pSource)
{
    // Only the pointer is kept, so the source must stay alive while it is set. Null means that
    // there is no data.
    m_pSource = pSource;
    update();
}

void CPlotView::SetSampleSeconds(double dSeconds)
{
    // Zero, negative and NaN values are ignored, because the axis divides by a span scaled with
    // this.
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
    // The second modulo handles negative numbers: with eight colours -1 gives 7, and 8 starts
    // again at 0.
    return kSeriesColors[((nSeries % n) + n) % n];
}

void CPlotView::FollowData()
{
    m_bFollow = true;
    update();
}

double CPlotView::GetViewBegin() const
{
    // While following, m_dBegin and m_dSpan are out of date, so the range has to be read through
    // GetViewBegin and GetViewSpan.
    if (m_bFollow)
        return m_pSource ? static_cast<double>(m_pSource->GetBeginSample()) : 0.0;
    return m_dBegin;
}

double CPlotView::GetViewSpan() const
{
    if (m_bFollow) {
        const double dCount =
            m_pSource ? static_cast<double>(m_pSource->GetEndSample() - m_pSource->GetBeginSample()) : 0.0;
        // With only three samples the view still spans ten, and the data fills the left three
        // tenths of the lanes.
        return std::max(dCount, kMinSpan);
    }
    return m_dSpan;
}

void CPlotView::SetView(double dBegin, double dSpan)
{
    // Any explicit view ends following, so new data no longer moves the picture until FollowData
    // is called.
    m_bFollow = false;
    m_dBegin = dBegin;
    m_dSpan = dSpan;
    ClampView();
    update();
}

void CPlotView::ZoomTime(double dFactor, double dAtSample)
{
    // Zero, negative and NaN factors are refused before the division.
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
    // Never below kMinSpan, because std::clamp needs its lower limit not to exceed the upper one.
    const double dMaxSpan = std::max(dEnd - dFirst, kMinSpan);
    // std::clamp would let NaN through, so values that are not finite are replaced first.
    if (!std::isfinite(m_dSpan))
        m_dSpan = dMaxSpan;
    m_dSpan = std::clamp(m_dSpan, kMinSpan, dMaxSpan);
    if (!std::isfinite(m_dBegin))
        m_dBegin = dFirst;
    // For data from 0 to 1000 and a span of 200 the begin stays within 0 to 800. With four samples
    // and a span of 10 the upper limit would be -6, so it is raised to the first sample.
    m_dBegin = std::clamp(m_dBegin, dFirst, std::max(dFirst, dEnd - m_dSpan));
}

int CPlotView::StripHeight() const
{
    // Zero means no strip. paintEvent then skips DrawStrip, which therefore uses the source
    // without checking it.
    return m_pSource && !m_pSource->GetStripTitle().empty() ? fontMetrics().height() + 8 : 0;
}

int CPlotView::LabelWidth() const
{
    // The names column: as wide as the widest name, up to a long register
    // name; longer ones are elided.
    const QFontMetrics fm = fontMetrics();
    const int nCap = fm.horizontalAdvance(QStringLiteral("TARGET_POSITION"));
    // The column keeps at least this width when there are no series or only short names.
    int nWidest = fm.horizontalAdvance(QStringLiteral("FP32"));
    const int nSeries = m_pSource ? m_pSource->GetSeriesCount() : 0;
    for (int s = 0; s < nSeries; ++s)
        nWidest =
            std::max(nWidest, fm.horizontalAdvance(QString::fromStdString(m_pSource->GetSeriesName(s))));
    return kSwatchWidth + 4 + std::min(nWidest, nCap) + 6;
}

QRect CPlotView::GetLanesRect() const
{
    const QFontMetrics fm = fontMetrics();
    // Room is kept for the longest expected texts rather than the values in view, so the lanes do
    // not shift sideways when the scale changes.
    const int nLeft = LabelWidth() +
                      std::max({fm.horizontalAdvance(QStringLiteral("-2147483648")),
                                fm.horizontalAdvance(QStringLiteral("-3.402823e+38")),
                                fm.horizontalAdvance(QString::fromUtf8(TR("时间(s)")))}) +
                      10;
    const int nBottom = StripHeight() + fm.height() + 8;
    // At least one pixel each way, since SampleAtX, MakeFrame and the drag divide by the width.
    return QRect(nLeft, kTopMargin, std::max(1, width() - nLeft - 10),
                 std::max(1, height() - kTopMargin - nBottom));
}

double CPlotView::SampleAtX(int x) const
{
    const QRect lanes = GetLanesRect();
    // In lanes 500 pixels wide that show 1000 samples, a point 50 pixels in is 100 samples after
    // the begin. A point left of the lanes gives a sample before the view.
    return GetViewBegin() + (x - lanes.left()) * GetViewSpan() / lanes.width();
}

QString CPlotView::FormatTime(double dSeconds, int nDecimals)
{
    nDecimals = std::clamp(nDecimals, 0, 6);
    if (!std::isfinite(dSeconds))
        return QString::number(dSeconds);
    // Rounded once, so that 59.9996 s shows as 1:00.000, not 60.000 or 0:60.000.
    const double dScale = std::pow(10.0, nDecimals);
    const double dUnits = std::round(std::abs(dSeconds) * dScale);
    // The rounded value decides: 59.9996 with three decimals is 60000 units, which is not below 60
    // * 1000, so it takes the clock form.
    if (dUnits < 60 * dScale)
        return QString::number(dSeconds, 'f', nDecimals);
    // The sign is kept apart, as the parts below are computed from the absolute value.
    const QString sign = dSeconds < 0 ? QStringLiteral("-") : QString();
    // 3725.25 s with two decimals is 372525 units: 3725 whole seconds and a fraction of 0.25. That
    // is 62 minutes and 5 seconds, shown as 1:02:05.25.
    const auto nWhole = static_cast<long long>(std::floor(dUnits / dScale));
    const double dFraction = (dUnits - static_cast<double>(nWhole) * dScale) / dScale;
    QString seconds = QString::number(static_cast<int>(nWhole % 60)).rightJustified(2, QLatin1Char('0'));
    // The fraction is already a multiple of the last decimal, so it cannot round up to 1 here;
    // mid(1) drops its leading zero.
    if (nDecimals > 0)
        seconds += QString::number(dFraction, 'f', nDecimals).mid(1);  // ".250"
    const long long nMinutes = nWhole / 60;
    if (nMinutes < 60)
        return sign + QString::number(nMinutes) + QLatin1Char(':') + seconds;
    return sign + QString::number(nMinutes / 60) + QLatin1Char(':') +
           QString::number(nMinutes % 60).rightJustified(2, QLatin1Char('0')) + QLatin1Char(':') + seconds;
}

// Taken once per paint, so that the axis, lanes, strip and mark agree on where a sample lies.
CPlotView::Frame CPlotView::MakeFrame() const
{
    Frame f;
    f.lanes = GetLanesRect();
    f.dBegin = GetViewBegin();
    f.dSpan = GetViewSpan();
    // Samples per pixel column; DrawLane chooses its way of drawing by whether this is below 1.
    f.dPerColumn = f.dSpan / f.lanes.width();
    // QRect::bottom() is the last row inside the rectangle, so the strip begins one row further
    // down.
    f.nStripTop = f.lanes.bottom() + 1;
    f.nStripHeight = StripHeight();
    f.nAxisTop = f.nStripTop + f.nStripHeight + 2;
    return f;
}

void CPlotView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    const Frame f = MakeFrame();
    p.fillRect(f.lanes, Qt::white);

    // The grid goes first so that the curves cover it, and the mark goes last so that nothing
    // covers it.
    DrawTimeAxis(p, f);
    const int nSeries = m_pSource ? m_pSource->GetSeriesCount() : 0;
    // No return here: a source without series may still have a strip.
    if (nSeries == 0) {
        p.setPen(QColor(120, 120, 120));
        p.drawText(f.lanes, Qt::AlignCenter, m_strEmpty);
    }
    std::vector<QLineF> lines;
    // One buffer serves all lanes. Two lines per column leave room for a level and a riser.
    lines.reserve(static_cast<size_t>(f.lanes.width()) * 2);
    for (int s = 0; s < nSeries; ++s) {
        DrawLaneLabel(p, f, s);
        DrawLane(p, f, s, lines);
    }
    p.setPen(QColor(160, 160, 160));
    // A one-pixel outline is drawn one pixel past the rectangle's width and height, hence the
    // smaller rectangle.
    p.drawRect(f.lanes.adjusted(0, 0, -1, -1));
    if (f.nStripHeight > 0)
        DrawStrip(p, f);
    DrawMark(p, f);
}

// The time grid across the lanes and its labels under the strip.
void CPlotView::DrawTimeAxis(QPainter& p, const Frame& f) const
{
    const QFontMetrics fm = fontMetrics();
    const int nWidth = f.lanes.width();
    const double t0 = f.dBegin * m_dSampleSeconds;
    const double tSpan = f.dSpan * m_dSampleSeconds;
    // Aims at 90 pixels or more between labels: 900 pixels showing 600 s want a step of 60 s,
    // which is one minute.
    const double dStep = NiceTimeStep(tSpan / std::max(1.0, nWidth / 90.0));
    // A step of 0.05 needs two decimals and one of 50 needs none. The small addend keeps a step
    // such as 0.1 from gaining a digit when its logarithm falls just under a whole number.
    const int nDecimals = std::max(0, -static_cast<int>(std::floor(std::log10(dStep) + 1e-9)));
    p.setPen(QColor(150, 150, 150));
    p.drawText(QRect(0, f.nAxisTop, f.lanes.left() - 6, fm.height()), Qt::AlignRight | Qt::AlignVCenter,
               t0 + tSpan < 60 ? QString::fromUtf8(TR("时间(s)")) : QString::fromUtf8(TR("时间")));
    // Starts at the first multiple of the step in view, so grid lines stay on round times while
    // panning. The tolerance keeps a line at the right edge despite the rounding of repeated
    // additions.
    for (double t = std::ceil(t0 / dStep) * dStep; t <= t0 + tSpan + dStep * 1e-6; t += dStep) {
        const int x = f.lanes.left() + static_cast<int>(std::lround((t - t0) / tSpan * nWidth));
        p.setPen(QColor(230, 230, 230));
        p.drawLine(x, f.lanes.top(), x, f.lanes.bottom());
        p.setPen(palette().color(QPalette::WindowText));
        p.drawLine(x, f.nAxisTop - 2, x, f.nAxisTop);
        // Repeated additions may leave a tiny remainder where zero is meant, and this could print
        // as a negative zero.
        const QString label = FormatTime(std::abs(t) < dStep * 1e-6 ? 0.0 : t, nDecimals);
        const int nLabel = fm.horizontalAdvance(label);
        // The first and last labels are pushed inwards instead of being cut off at the widget's
        // edge.
        p.drawText(std::clamp(x - nLabel / 2, f.lanes.left() - 2, width() - nLabel - 2),
                   f.nAxisTop + fm.ascent() + 1, label);
    }
}

// The marked sample: a line through the lanes and the strip, its label on top.
void CPlotView::DrawMark(QPainter& p, const Frame& f) const
{
    const QFontMetrics fm = fontMetrics();
    const QRect& lanes = f.lanes;
    const int64_t nViewFirst = Floor(f.dBegin);
    const int64_t nViewEnd = Floor(f.dBegin + f.dSpan) + 1;
    // A negative sample means that nothing is marked. This is a rough test in samples; the pixel
    // test below settles the edges.
    if (m_nMarked < 0 || m_nMarked < nViewFirst - 1 || m_nMarked >= nViewEnd)
        return;
    // The half puts the line in the middle of the sample: with a begin of 100 and 0.5 samples per
    // column, sample 110 is drawn 21 pixels in.
    const int x = lanes.left() + static_cast<int>(std::lround((m_nMarked + 0.5 - f.dBegin) / f.dPerColumn));
    if (x < lanes.left() || x > lanes.right())
        return;
    p.setPen(QPen(QColor(220, 0, 0), 2));
    p.drawLine(x, lanes.top(), x, f.nStripTop + f.nStripHeight);
    if (!m_strMarked.isEmpty()) {
        const int nLabel = fm.horizontalAdvance(m_strMarked) + 6;
        // The label stands right of the line, but near the right edge it moves left to stay within
        // the lanes.
        const QRect box(std::min(x + 3, lanes.right() - nLabel), lanes.top() + 2, nLabel, fm.height() + 2);
        p.fillRect(box, QColor(255, 255, 255, 220));
        p.setPen(QColor(200, 0, 0));
        p.drawText(box, Qt::AlignCenter, m_strMarked);
    }
}

void CPlotView::SetMarkedSample(int64_t nSample, const QString& label)
{
    m_nMarked = nSample;
    m_strMarked = label;
    update();
}

// The series' name and detail at the left of its lane, by a bar of its colour.
void CPlotView::DrawLaneLabel(QPainter& p, const Frame& f, int nSeries) const
{
    const QFontMetrics fm = fontMetrics();
    const int nCount = m_pSource->GetSeriesCount();
    // Multiplying before dividing spreads the remainder without gaps: 100 rows for three series
    // give 0-32, 33-65 and 66-99. DrawLane has to use the same formula, or names and curves drift
    // apart.
    const int nTop = f.lanes.top() + f.lanes.height() * nSeries / nCount;
    const int nBottom = f.lanes.top() + f.lanes.height() * (nSeries + 1) / nCount - 1;
    if (nSeries > 0) {
        p.setPen(QColor(200, 200, 200));
        p.drawLine(2, nTop, f.lanes.left(), nTop);
    }
    p.fillRect(QRect(2, nTop + 2, kSwatchWidth, std::max(1, nBottom - nTop - 3)), SeriesColor(nSeries));
    const int x = 2 + kSwatchWidth + 4;
    const int nTextWidth = LabelWidth() - x;
    const QString name =
        fm.elidedText(QString::fromStdString(m_pSource->GetSeriesName(nSeries)), Qt::ElideMiddle, nTextWidth);
    const QString detail = QString::fromStdString(m_pSource->GetSeriesDetail(nSeries));
    const int nHeight = nBottom - nTop + 1;
    p.setPen(palette().color(QPalette::WindowText));
    // Two lines are used only when the lane has the height for both; a name without detail takes
    // this branch at any height.
    if (detail.isEmpty() || nHeight >= 2 * fm.height() + 2) {
        // Name over detail, the pair centred on the lane.
        const int nLines = detail.isEmpty() ? 1 : 2;
        const int yFirst = nTop + std::max(0, (nHeight - nLines * fm.height()) / 2);
        p.drawText(QRect(x, yFirst, nTextWidth, fm.height()), Qt::AlignLeft | Qt::AlignVCenter, name);
        if (!detail.isEmpty()) {
            p.setPen(QColor(110, 110, 110));
            p.drawText(QRect(x, yFirst + fm.height(), nTextWidth, fm.height()),
                       Qt::AlignLeft | Qt::AlignVCenter, detail);
        }
    } else {
        // A low lane: one line, the detail kept and the name elided first.
        const int nDetail = fm.horizontalAdvance(detail) + fm.horizontalAdvance(QLatin1Char(' '));
        const QString shortName = fm.elidedText(name, Qt::ElideMiddle, std::max(0, nTextWidth - nDetail));
        p.drawText(QRect(x, nTop, nTextWidth, nHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   shortName + QLatin1Char(' ') + detail);
    }
}

// One lane of a series: its scale and its step line.
void CPlotView::DrawLane(QPainter& p, const Frame& f, int nSeries, std::vector<QLineF>& lines) const
{
    const QFontMetrics fm = fontMetrics();
    const QRect& lanes = f.lanes;
    const int nCount = m_pSource->GetSeriesCount();
    const int nTop = lanes.top() + lanes.height() * nSeries / nCount;
    const int nBottom = lanes.top() + lanes.height() * (nSeries + 1) / nCount - 1;
    if (nSeries > 0) {
        p.setPen(QColor(200, 200, 200));
        p.drawLine(lanes.left(), nTop, lanes.right(), nTop);
    }
    const int64_t nViewFirst = Floor(f.dBegin);
    // One past the last sample touched, so samples partly in view count: a begin of 2.5 and a span
    // of 10 cover 2 up to, but not including, 13.
    const int64_t nViewEnd = Floor(f.dBegin + f.dSpan) + 1;
    const CPlotSource::Span all = m_pSource->GetSpan(nSeries, nViewFirst, nViewEnd);
    // Without a valid range there is nothing to scale by, so the lane stays empty.
    if (!all.bAny || all.dMin > all.dMax)
        return;
    double dLow = all.dMin;
    double dHigh = all.dMax;
    // A flat series gets an artificial range, as y() divides by it: a constant 500 is scaled from
    // 450 to 550, and 0 from -1 to 1. Otherwise 8 percent is added at each end, so 0 to 100
    // becomes -8 to 108.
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
    // Pixel rows grow downwards, so the highest value maps to the top of the lane.
    auto y = [&](double d) { return dLaneTop + (dHigh - d) / (dHigh - dLow) * dLaneHeight; };

    // The scale sits between the names and the lane.
    const int nScaleLeft = LabelWidth();
    const int nScaleWidth = lanes.left() - 6 - nScaleLeft;
    p.setPen(palette().color(QPalette::WindowText));
    if (all.dMin == all.dMax) {
        // One value in view: one label, beside its line.
        const int yValue = static_cast<int>(y(all.dMin));
        p.drawText(QRect(nScaleLeft, yValue - fm.height() / 2, nScaleWidth, fm.height()),
                   Qt::AlignRight | Qt::AlignVCenter, FormatValue(all.dMin));
    } else {
        p.drawText(QRect(nScaleLeft, nTop + 1, nScaleWidth, fm.height()), Qt::AlignRight | Qt::AlignTop,
                   FormatValue(all.dMax));
        p.drawText(QRect(nScaleLeft, nBottom - fm.height(), nScaleWidth, fm.height()),
                   Qt::AlignRight | Qt::AlignBottom, FormatValue(all.dMin));
    }

    lines.clear();
    const int nWidth = lanes.width();
    // One query per pixel column, so the number of lines depends on the width and not on the
    // number of samples.
    if (f.dPerColumn >= 1) {
        // Lowest to highest per column, the previous sample included so
        // that the steps between columns join up.
        for (int x = 0; x < nWidth; ++x) {
            // Each column ends where the next begins, so no sample is skipped: at 2.5 samples per
            // column from 0, the columns hold 0-1, 2-4 and 5-6.
            const int64_t nFrom = Floor(f.dBegin + x * f.dPerColumn);
            const int64_t nTo = std::max(nFrom + 1, Floor(f.dBegin + (x + 1) * f.dPerColumn));
            const CPlotSource::Span col = m_pSource->GetSpan(nSeries, nFrom - 1, nTo);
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
            const CPlotSource::Span one = m_pSource->GetSpan(nSeries, n, n + 1);
            // A missing or non-finite sample breaks the line; forgetting the previous level keeps
            // a riser from bridging the gap.
            if (!one.bAny || !std::isfinite(one.dFirst)) {
                bPrev = false;
                continue;
            }
            const double x0 = lanes.left() + (n - f.dBegin) / f.dPerColumn;
            const double x1 = lanes.left() + (n + 1 - f.dBegin) / f.dPerColumn;
            const double dY = y(one.dFirst);
            if (bPrev)
                lines.emplace_back(x0, dPrevY, x0, dY);
            lines.emplace_back(x0, dY, x1, dY);
            dPrevY = dY;
            bPrev = true;
        }
    }
    p.save();
    // A sample partly in view starts left of the lanes, and the clip cuts it there. restore()
    // lifts the clip again, because the next lane's name and scale lie outside it.
    p.setClipRect(lanes.adjusted(0, 0, 1, 1));
    p.setPen(QPen(SeriesColor(nSeries), 0));  // cosmetic 1 px: the fast path for many lines
    p.drawLines(lines.data(), static_cast<int>(lines.size()));
    p.restore();
}

// The strip: one band per run of the same state, a line at each change.
void CPlotView::DrawStrip(QPainter& p, const Frame& f) const
{
    const QFontMetrics fm = fontMetrics();
    const int nWidth = f.lanes.width();
    const QRect strip(f.lanes.left(), f.nStripTop + 1, nWidth, f.nStripHeight - 2);
    p.fillRect(strip, Qt::white);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(QRect(0, strip.top(), f.lanes.left() - 6, strip.height()), Qt::AlignRight | Qt::AlignVCenter,
               QString::fromStdString(m_pSource->GetStripTitle()));
    struct Run {
        int x0, x1;
        double dState;
    };
    std::vector<Run> runs;
    std::vector<int> changes;
    for (int x = 0; x < nWidth; ++x) {
        const double dFrom = f.dBegin + x * f.dPerColumn;
        const int64_t nFrom = Floor(dFrom);
        const int64_t nTo = std::max(nFrom + 1, Floor(dFrom + f.dPerColumn));
        const CPlotSource::Span col = m_pSource->GetStripSpan(nFrom, nTo);
        if (!col.bAny)
            continue;
        // More than one state falls in this column, so it gets a change line and belongs to no
        // run.
        if (col.dMin != col.dMax) {
            changes.push_back(x);
            continue;
        }
        if (!runs.empty() && runs.back().x1 == x && runs.back().dState == col.dMin) {
            runs.back().x1 = x + 1;
        } else {
            // A run ending exactly here means that the state changed between two columns. After a
            // mixed column the change is already noted, and after a column without data none is
            // drawn.
            if (!runs.empty() && runs.back().x1 == x)
                changes.push_back(x);
            runs.push_back({x, x + 1, col.dMin});
        }
    }
    for (const Run& run : runs) {
        const QRect band(strip.left() + run.x0, strip.top(), run.x1 - run.x0, strip.height());
        // A pass that ran no procedure (state -1) leaves the strip white.
        if (run.dState >= 0)
            p.fillRect(band, StateColor(static_cast<int>(run.dState)));
        const QString label = run.dState >= 0 ? QString::number(static_cast<int>(run.dState)) : QString();
        // The number is left out when the band cannot hold it with two pixels to spare on each
        // side.
        if (!label.isEmpty() && fm.horizontalAdvance(label) + 4 <= band.width()) {
            p.setPen(palette().color(QPalette::WindowText));
            p.drawText(band, Qt::AlignCenter, label);
        }
    }
    p.setPen(QPen(QColor(60, 60, 60), 1));
    // Drawn after all the bands, which would otherwise paint over the lines.
    for (int x : changes) p.drawLine(strip.left() + x, strip.top(), strip.left() + x, strip.bottom());
    p.setPen(QColor(160, 160, 160));
    p.drawRect(strip.adjusted(0, 0, -1, -1));
}

void CPlotView::wheelEvent(QWheelEvent* pEvent)
{
    const int nDelta = pEvent->angleDelta().y();
    if (nDelta == 0)
        return;
    const int x = static_cast<int>(pEvent->position().x());
    // A notch of 120 zooms by 1.25 and the opposite notch by 0.8; finer wheels give partial steps,
    // such as about 1.12 for 60.
    ZoomTime(std::pow(1.25, nDelta / 120.0), SampleAtX(x));
    pEvent->accept();
}

void CPlotView::mousePressEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() != Qt::LeftButton)
        return;
    m_bDragging = true;
    m_nDragX = static_cast<int>(pEvent->position().x());
    // The begin at the press is kept, and each move is measured from there, so rounding does not
    // add up during a drag.
    m_dDragBegin = GetViewBegin();
    pEvent->accept();
}

void CPlotView::mouseMoveEvent(QMouseEvent* pEvent)
{
    if (!m_bDragging)
        return;
    const int dx = static_cast<int>(pEvent->position().x()) - m_nDragX;
    // A press without sideways movement must not end following.
    if (dx == 0 && m_bFollow)
        return;
    const double dSpan = GetViewSpan();
    // Dragging right shows earlier samples: with 500 pixels for 1000 samples, 50 pixels move the
    // begin back by 100. SetView stops it at the ends of the data.
    SetView(m_dDragBegin - dx * dSpan / GetLanesRect().width(), dSpan);
}

void CPlotView::mouseReleaseEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() == Qt::LeftButton)
        m_bDragging = false;
}

void CPlotView::mouseDoubleClickEvent(QMouseEvent* pEvent)
{
    // The way back from a fixed view: the whole data range is shown again and grows with the
    // source.
    if (pEvent->button() == Qt::LeftButton)
        FollowData();
}
