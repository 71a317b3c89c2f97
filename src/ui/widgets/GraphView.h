#pragma once

#include <QByteArray>
#include <QGraphicsView>
#include <QRectF>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "graph/StateGraph.h"

class QGraphicsRectItem;
class QGraphicsSvgItem;
class QSvgRenderer;
class QThread;

// Shows a state diagram: lays it out with Graphviz on a worker thread (the
// large programs take longer than a frame), shows the SVG, zooms with
// Ctrl+wheel (Ctrl+0 fits it to the window), pans by dragging, reports a
// double-click on a node and marks one procedure's node.
class CGraphView : public QGraphicsView {
    Q_OBJECT

public:
    explicit CGraphView(QWidget* pParent = nullptr);
    ~CGraphView() override;

    // Starts laying out the graph; the old picture stays until the new one
    // is there. A later call supersedes a layout still running.
    void SetGraph(const StateGraph& graph, const std::string& strFontName);
    bool IsLayingOut() const { return m_nRunning > 0; }
    // Blocks until the latest layout is shown (for tests and screenshots).
    void WaitForLayout();

    const StateGraph& GetGraph() const { return m_graph; }
    const QByteArray& GetSvg() const { return m_svg; }
    const QString& GetError() const { return m_strError; }

    // The node at a point of the viewport, or -1.
    long NodeAt(const QPoint& viewportPoint) const;
    // The node's box in scene coordinates (empty when it is not drawn).
    QRectF NodeRect(const std::string& strName) const;

    // Marks the node of procedure nId (none for a negative ID or one that is
    // not drawn) and scrolls it into view.
    void SetHighlightedProcedure(int nId);
    int GetHighlightedProcedure() const { return m_nHighlighted; }
    bool IsHighlightShown() const;

    void FitToWindow();
    void ZoomBy(double dFactor);
    double GetZoom() const;

    // Called with the node's position in GetGraph().listNodes.
    std::function<void(size_t)> m_onNodeActivated;
    // Called when a layout starts (true) and when its picture is shown (false).
    std::function<void(bool)> m_onBusyChanged;

protected:
    void wheelEvent(QWheelEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;

private:
    struct LayoutJob;
    void ShowLayout(const std::shared_ptr<LayoutJob>& pJob);
    void UpdateHighlight(bool bScroll);

    StateGraph m_graph;
    QByteArray m_svg;
    QString m_strError;
    std::unique_ptr<QSvgRenderer> m_pRenderer;
    QGraphicsSvgItem* m_pSvgItem = nullptr;
    QGraphicsRectItem* m_pHighlight = nullptr;
    std::map<std::string, QRectF> m_nodeRects;  // scene coordinates
    int m_nHighlighted = -1;
    int m_nGeneration = 0;
    int m_nRunning = 0;
    bool m_bFitPending = true;  // the first picture fills the window
    std::map<QThread*, bool> m_threads;
};
