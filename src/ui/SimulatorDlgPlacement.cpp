// Opened from the diagram, the simulator goes beside it, so that the
// highlighted node stays in sight while the passes run.

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>

#include "ui/SimulatorDlg.h"

namespace {

// Neither window narrower than this when the two share the screen.
constexpr int kMinSharedWidth = 480;

}  // namespace

QRect CSimulatorDlg::PlaceBeside(const QRect& other, const QSize& size, const QRect& screen, QRect* pOther,
                                 int nMinWidth)
{
    if (pOther)
        *pOther = other;
    const int nHeight = std::min(size.height(), screen.height());
    const int y = std::clamp(other.top(), screen.top(), screen.bottom() + 1 - nHeight);
    const int nRight = screen.right() - other.right();
    const int nLeft = other.left() - screen.left();
    if (nRight >= size.width())
        return QRect(other.right() + 1, y, size.width(), nHeight);
    if (nLeft >= size.width())
        return QRect(other.left() - size.width(), y, size.width(), nHeight);
    // No room on either side: both share the screen when it is wide enough,
    // the other on the left, narrowed to what is left. This window is never
    // made narrower than it can be.
    const int nLeast = std::max(kMinSharedWidth, nMinWidth);
    if (screen.width() >= nLeast + kMinSharedWidth) {
        const int nWidth = std::clamp(size.width(), nLeast, screen.width() - kMinSharedWidth);
        const int nOtherWidth = screen.width() - nWidth;
        if (pOther)
            *pOther = QRect(screen.left(), other.top(), nOtherWidth, other.height());
        return QRect(screen.left() + nOtherWidth, y, nWidth, nHeight);
    }
    // A small screen: at the side with more room, covering as little as may be.
    const int x =
        nRight >= nLeft ? std::max(screen.left(), screen.right() + 1 - size.width()) : screen.left();
    return QRect(x, y, std::min(size.width(), screen.width()), nHeight);
}

void CSimulatorDlg::PlaceBesideWindow()
{
    ApplyPlacement();
    // The platform may place a window once more as it is shown: again after that.
    if (QWidget* pSelf = GetWidget())
        QTimer::singleShot(0, pSelf, [this] { ApplyPlacement(); });
}

void CSimulatorDlg::ApplyPlacement()
{
    QWidget* pOther = m_pBesideWnd ? m_pBesideWnd->GetWidget() : nullptr;
    QWidget* pSelf = GetWidget();
    if (!pOther || !pSelf)
        return;
    QScreen* pScreen = pOther->screen() ? pOther->screen() : QGuiApplication::primaryScreen();
    if (pScreen)
        PlaceBesideOn(pScreen->availableGeometry());
}

void CSimulatorDlg::PlaceBesideOn(const QRect& screen)
{
    QWidget* pOther = m_pBesideWnd ? m_pBesideWnd->GetWidget() : nullptr;
    QWidget* pSelf = GetWidget();
    if (!pOther || !pSelf)
        return;
    // The rule places frames; this window's size is the frame's less its edges.
    QRect otherRect;
    const QSize frame = pSelf->frameGeometry().size() - pSelf->size();
    const QRect place = PlaceBeside(pOther->frameGeometry(), pSelf->frameGeometry().size(), screen,
                                    &otherRect, pSelf->minimumWidth() + frame.width());
    if (otherRect != pOther->frameGeometry()) {
        // The frame keeps its own size; the window inside it shrinks.
        const QSize frame = pOther->frameGeometry().size() - pOther->size();
        pOther->setGeometry(otherRect.left() + (pOther->geometry().left() - pOther->frameGeometry().left()),
                            otherRect.top() + (pOther->geometry().top() - pOther->frameGeometry().top()),
                            std::max(1, otherRect.width() - frame.width()), pOther->height());
        // Its picture was made for the old width: fitted again once its
        // controls have followed the new one.
        if (m_fnOnBesideNarrowed)
            QTimer::singleShot(0, pSelf, [this] {
                if (m_fnOnBesideNarrowed)
                    m_fnOnBesideNarrowed();
            });
    }
    pSelf->resize(place.size() - frame);
    pSelf->move(place.topLeft());
}
