#pragma once

// A plot of numbered samples over time, drawn by hand: one lane per series
// with a step line, its own scale that follows the data in view and its
// name and detail (a type) at its left, a time axis (seconds, m:ss or
// h:mm:ss), and a strip under the lanes that shows a state (an ID) over time. Each pixel column draws the lowest and highest
// value of its samples, asked of the source, so the cost of a frame follows
// the width of the plot, not the number of samples.

#include <QLineF>
#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

class QPainter;

// What the plot asks of its data. Samples are numbered; the source keeps
// [GetBeginSample(), GetEndSample()).
class CPlotSource {
public:
    struct Span {
        double dMin = 0;  // finite values only; dMin > dMax when none
        double dMax = -1;
        double dFirst = 0;
        double dLast = 0;
        bool bAny = false;  // any sample in the stretch at all
    };

    virtual ~CPlotSource() = default;
    virtual int GetSeriesCount() const = 0;
    virtual std::string GetSeriesName(int nSeries) const = 0;
    // A second, shorter line under the name (a type); none when empty.
    virtual std::string GetSeriesDetail(int) const { return std::string(); }
    virtual int64_t GetBeginSample() const = 0;
    virtual int64_t GetEndSample() const = 0;
    // Samples [nBegin, nEnd) of a series.
    virtual Span GetSpan(int nSeries, int64_t nBegin, int64_t nEnd) const = 0;
    // The strip's state over samples [nBegin, nEnd); no strip when the
    // title is empty.
    virtual std::string GetStripTitle() const { return std::string(); }
    virtual Span GetStripSpan(int64_t, int64_t) const { return Span(); }
};

class CPlotView : public QWidget {
    Q_OBJECT

public:
    explicit CPlotView(QWidget* pParent = nullptr);

    void SetSource(const CPlotSource* pSource);
    const CPlotSource* GetSource() const { return m_pSource; }
    // Seconds from one sample to the next (0.001 by default).
    void SetSampleSeconds(double dSeconds);
    // The text shown while there is no series.
    void SetEmptyText(const QString& text);

    // Following, the view shows every kept sample and grows with them;
    // zoom and pan fix it until FollowData is called again.
    void FollowData();
    bool IsFollowing() const { return m_bFollow; }
    // Zooms the time axis by the factor (> 1 shows less) around a sample.
    void ZoomTime(double dFactor, double dAtSample);
    void PanTime(double dSamples);
    // The samples in view: [begin, begin + span).
    double GetViewBegin() const;
    double GetViewSpan() const;
    void SetView(double dBegin, double dSpan);

    // A sample marked with a line and a label (a breakpoint's pass); -1: none.
    void SetMarkedSample(int64_t nSample, const QString& label);
    int64_t GetMarkedSample() const { return m_nMarked; }

    // The fixed colour of a series.
    static QColor SeriesColor(int nSeries);
    // Where the lanes are drawn, inside the widget.
    QRect GetLanesRect() const;
    // A time as the axis shows it: seconds below a minute ("12.5"), then
    // m:ss and h:mm:ss, with the decimals asked for.
    static QString FormatTime(double dSeconds, int nDecimals);

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void wheelEvent(QWheelEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;

private:
    // What one frame draws: the lanes, the samples in view, the rows below.
    struct Frame {
        QRect lanes;
        double dBegin = 0;
        double dSpan = 1;
        double dPerColumn = 1;  // samples per pixel column
        int nStripTop = 0;
        int nStripHeight = 0;
        int nAxisTop = 0;
    };

    void ClampView();
    int StripHeight() const;
    int LabelWidth() const;
    double SampleAtX(int x) const;
    Frame MakeFrame() const;
    void DrawTimeAxis(QPainter& p, const Frame& f) const;
    void DrawLane(QPainter& p, const Frame& f, int nSeries, std::vector<QLineF>& lines) const;
    void DrawLaneLabel(QPainter& p, const Frame& f, int nSeries) const;
    void DrawStrip(QPainter& p, const Frame& f) const;
    void DrawMark(QPainter& p, const Frame& f) const;

    const CPlotSource* m_pSource = nullptr;
    double m_dSampleSeconds = 0.001;
    QString m_strEmpty;
    bool m_bFollow = true;
    double m_dBegin = 0;
    double m_dSpan = 1000;
    bool m_bDragging = false;
    int m_nDragX = 0;
    double m_dDragBegin = 0;
    int64_t m_nMarked = -1;
    QString m_strMarked;
};
