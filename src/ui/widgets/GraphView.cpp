/*
 * Lays a state graph out on a worker thread and shows the resulting SVG in a graphics scene.
 * SetGraph starts a job; the worker fills it with the SVG and a parsed renderer, and the finished
 * handler, back on the view's thread, gives it to ShowLayout unless a newer job exists. ShowLayout
 * replaces the scene's items and the node boxes by name, which hit testing and highlighting then
 * read. The items draw with the renderer but do not own it, so they must be removed before it is
 * replaced or destroyed.
 */
#include "ui/widgets/GraphView.h"

#include <QCoreApplication>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSvgItem>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSvgRenderer>
#include <QThread>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "graph/GraphLayout.h"
#include "model/Translate.h"

namespace {

// Limits for ZoomBy alone; FitToWindow may go below the minimum to show a very large picture
// whole.
constexpr double kMinZoom = 0.02;
constexpr double kMaxZoom = 8.0;
constexpr double kMaxFitZoom = 1.5;  // a small diagram is not blown up

}  // namespace

// What one layout needs and gives; shared by the worker and the view, so
// that neither outlives what it reads.
struct CGraphView::LayoutJob {
    int nGeneration = 0;
    StateGraph graph;
    GraphStyle style;
    bool bOk = false;
    std::string strSvg;
    std::string strError;
    // Read on the worker too: a large picture takes a while to parse.
    std::unique_ptr<QSvgRenderer> pRenderer;
};

CGraphView::CGraphView(QWidget* pParent) : QGraphicsView(pParent)
{
    setScene(new QGraphicsScene(this));
    setDragMode(QGraphicsView::ScrollHandDrag);
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    setResizeAnchor(QGraphicsView::AnchorViewCenter);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    setBackgroundBrush(Qt::white);
    setFocusPolicy(Qt::StrongFocus);
}

CGraphView::~CGraphView()
{
    // A worker still laying out must not report to a view that is gone.
    for (auto& entry : m_threads) {
        QThread* pThread = entry.first;
        // Disconnecting comes first, so that no finished handler erases from the map during this
        // loop. A QThread must not be deleted while it runs, hence the wait.
        disconnect(pThread, nullptr, this, nullptr);
        pThread->wait();
        delete pThread;
    }
    // The scene is a child object and would outlive m_pRenderer, so the items using that renderer
    // are removed here.
    if (scene())
        scene()->clear();
}

void CGraphView::SetGraph(const StateGraph& graph, const std::string& strFontName)
{
    auto pJob = std::make_shared<LayoutJob>();
    // Raising the number makes each earlier job stale.
    pJob->nGeneration = ++m_nGeneration;
    pJob->graph = graph;
    pJob->style.strFontName = ResolveGraphFont(strFontName.c_str());
    QThread* pWindowThread = thread();
    QThread* pThread = QThread::create([pJob, pWindowThread] {
        pJob->bOk = RenderStateGraph(pJob->graph, pJob->style, GRAPH_SVG, &pJob->strSvg, &pJob->strError);
        if (!pJob->bOk)
            return;
        pJob->pRenderer = std::make_unique<QSvgRenderer>(
            QByteArray(pJob->strSvg.data(), static_cast<int>(pJob->strSvg.size())));
        // An object can only be pushed from the thread it lives in, so the worker itself hands the
        // renderer over.
        pJob->pRenderer->moveToThread(pWindowThread);
    });
    // Only the key matters. It is entered before the start, so that WaitForLayout sees the thread.
    m_threads[pThread] = true;
    ++m_nRunning;
    // With the view as context the handler is queued to the view's thread, so the map and counters
    // need no lock.
    connect(pThread, &QThread::finished, this, [this, pJob, pThread] {
        m_threads.erase(pThread);
        pThread->deleteLater();
        --m_nRunning;
        // After two quick calls job 1 meets generation 2 and is dropped; m_nRunning falls from 2
        // to 1, and the view stays busy until job 2 ends.
        if (pJob->nGeneration == m_nGeneration)
            ShowLayout(pJob);
        if (m_nRunning == 0 && m_onBusyChanged)
            m_onBusyChanged(false);
    });
    if (m_nRunning == 1 && m_onBusyChanged)
        m_onBusyChanged(true);
    pThread->start();
}

void CGraphView::WaitForLayout()
{
    // Waits for superseded layouts too, since their threads are also in the map. Call it on the
    // view's thread, where the handlers run.
    while (!m_threads.empty()) {
        QThread* pThread = m_threads.begin()->first;
        pThread->wait();
        // Runs the finished handler, which forgets the thread.
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
        if (m_threads.count(pThread)) {
            QCoreApplication::processEvents();
        }
    }
}

void CGraphView::ShowLayout(const std::shared_ptr<LayoutJob>& pJob)
{
    // Taken before the check: after a failed layout GetGraph() gives the new graph, while the
    // picture and boxes are still the old ones.
    m_graph = std::move(pJob->graph);
    if (!pJob->bOk) {
        m_strError = QString::fromStdString(pJob->strError);
        return;
    }
    m_strError.clear();
    m_svg = QByteArray(pJob->strSvg.data(), static_cast<int>(pJob->strSvg.size()));

    // The items draw with the renderer: they go first.
    scene()->clear();
    // clear() deleted both items; UpdateHighlight relies on null to know there is no marker.
    m_pSvgItem = nullptr;
    m_pHighlight = nullptr;
    m_pRenderer = std::move(pJob->pRenderer);
    m_nodeRects.clear();
    if (!m_pRenderer || !m_pRenderer->isValid()) {
        m_strError = QString::fromUtf8(TR("无法显示流程图"));
        return;
    }
    m_pSvgItem = new QGraphicsSvgItem();
    m_pSvgItem->setSharedRenderer(m_pRenderer.get());
    // A large picture takes longer to draw than a frame: panning moves the
    // drawn pixels, only a new zoom draws again.
    m_pSvgItem->setCacheMode(QGraphicsItem::DeviceCoordinateCache);
    scene()->addItem(m_pSvgItem);
    const QRectF bounds = m_pSvgItem->boundingRect();
    scene()->setSceneRect(bounds.adjusted(-20, -20, 20, 20));

    // Element boxes are in the SVG's view box; the item draws that box at
    // its default size.
    const QRectF viewBox = m_pRenderer->viewBoxF();
    // With a view box 1000 wide and an item 500 wide, sx is 0.5, and a node at x = 200 lands at
    // 100.
    const double sx = viewBox.width() > 0 ? bounds.width() / viewBox.width() : 1.0;
    const double sy = viewBox.height() > 0 ? bounds.height() / viewBox.height() : 1.0;
    for (const GraphNode& node : m_graph.listNodes) {
        const QString id = QString::fromStdString(node.strName);
        if (!m_pRenderer->elementExists(id))
            continue;
        // The element's bounds leave out its parents' transforms, so these are applied separately.
        const QRectF r = m_pRenderer->transformForElement(id).mapRect(m_pRenderer->boundsOnElement(id));
        m_nodeRects[node.strName] =
            QRectF((r.x() - viewBox.x()) * sx, (r.y() - viewBox.y()) * sy, r.width() * sx, r.height() * sy);
    }

    QPen pen(QColor(255, 128, 0), 3);
    pen.setCosmetic(true);  // as thick at every zoom
    m_pHighlight = scene()->addRect(QRectF(), pen, QBrush(QColor(255, 160, 0, 70)));
    m_pHighlight->setZValue(1);
    m_pHighlight->setVisible(false);
    // Only the first valid picture is fitted; later ones keep the user's zoom.
    if (m_bFitPending) {
        m_bFitPending = false;
        FitToWindow();
    }
    UpdateHighlight(false);
}

// Where boxes overlap the smallest wins: one of 20 x 10 (200) beats one of 100 x 50 (5000) around
// it.
long CGraphView::NodeAt(const QPoint& viewportPoint) const
{
    const QPointF p = mapToScene(viewportPoint);
    long nFound = -1;
    double dArea = 0;
    for (const auto& entry : m_nodeRects) {
        if (!entry.second.contains(p))
            continue;
        const double dThis = entry.second.width() * entry.second.height();
        if (nFound < 0 || dThis < dArea) {
            const long n = m_graph.FindNode(entry.first);
            if (n >= 0) {
                nFound = n;
                dArea = dThis;
            }
        }
    }
    return nFound;
}

QRectF CGraphView::NodeRect(const std::string& strName) const
{
    auto it = m_nodeRects.find(strName);
    return it == m_nodeRects.end() ? QRectF() : it->second;
}

void CGraphView::SetHighlightedProcedure(int nId)
{
    // Setting the same ID again does not scroll, so the user's panning is kept.
    if (nId == m_nHighlighted)
        return;
    m_nHighlighted = nId;
    UpdateHighlight(true);
}

bool CGraphView::IsHighlightShown() const { return m_pHighlight && m_pHighlight->isVisible(); }

void CGraphView::UpdateHighlight(bool bScroll)
{
    if (!m_pHighlight)
        return;
    // Procedure 12 is looked up as node "p12".
    const QRectF r = m_nHighlighted >= 0 ? NodeRect("p" + std::to_string(m_nHighlighted)) : QRectF();
    if (r.isEmpty()) {
        m_pHighlight->setVisible(false);
        return;
    }
    m_pHighlight->setRect(r.adjusted(-4, -4, 4, 4));
    m_pHighlight->setVisible(true);
    if (bScroll)
        ensureVisible(r, 40, 40);
}

void CGraphView::FitToWindow()
{
    const QRectF r = scene()->sceneRect();
    if (r.isEmpty())
        return;
    fitInView(r, Qt::KeepAspectRatio);
    // A little room, so that rounding brings no scroll bars back.
    scale(0.98, 0.98);
    if (GetZoom() > kMaxFitZoom) {
        // The fit's scale is dropped first, because scale() multiplies; the centre must then be
        // set again.
        resetTransform();
        scale(kMaxFitZoom, kMaxFitZoom);
        centerOn(r.center());
    }
}

double CGraphView::GetZoom() const { return transform().m11(); }

void CGraphView::ZoomBy(double dFactor)
{
    const double dZoom = GetZoom();
    // scale() takes a ratio: from 7.5, a factor of 1.25 asks for 9.375, is held to 8 and scales by
    // 8 / 7.5.
    const double dTarget = std::clamp(dZoom * dFactor, kMinZoom, kMaxZoom);
    if (dZoom > 0 && dTarget != dZoom)
        scale(dTarget / dZoom, dTarget / dZoom);
}

void CGraphView::wheelEvent(QWheelEvent* pEvent)
{
    if (pEvent->modifiers() & Qt::ControlModifier) {
        // A wheel notch of 120 gives about 1.2, and the opposite notch exactly undoes it.
        ZoomBy(std::pow(1.0015, pEvent->angleDelta().y()));
        pEvent->accept();
        return;
    }
    QGraphicsView::wheelEvent(pEvent);
}

void CGraphView::keyPressEvent(QKeyEvent* pEvent)
{
    if (pEvent->modifiers() & Qt::ControlModifier) {
        switch (pEvent->key()) {
        case Qt::Key_0:
            FitToWindow();
            pEvent->accept();
            return;
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            ZoomBy(1.25);
            pEvent->accept();
            return;
        case Qt::Key_Minus:
            ZoomBy(0.8);
            pEvent->accept();
            return;
        default: break;
        }
    }
    QGraphicsView::keyPressEvent(pEvent);
}

void CGraphView::mouseDoubleClickEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() == Qt::LeftButton) {
        const long nNode = NodeAt(pEvent->position().toPoint());
        if (nNode >= 0 && m_onNodeActivated) {
            pEvent->accept();
            m_onNodeActivated(static_cast<size_t>(nNode));
            return;
        }
    }
    QGraphicsView::mouseDoubleClickEvent(pEvent);
}
