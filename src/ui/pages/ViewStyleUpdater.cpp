#include "ViewStyleUpdater.h"

#include <cmath>

#include "common/Clock.h"
#include "models/canvas/CanvasModel.h"

using namespace std::chrono_literals;

ViewStyleUpdater::ViewStyleUpdater(
    Clock &clock, CanvasModel &canvas, std::function<bool()> hasPicture, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_canvas(&canvas)
    , m_hasPicture(std::move(hasPicture))
{
}

void ViewStyleUpdater::layout(const QSizeF &size, double devicePixelRatio)
{
    if (!std::isfinite(size.width()) || !std::isfinite(size.height()))
        return;
    if (m_size == size && m_ratio == devicePixelRatio)
        return;
    m_size = size;
    m_ratio = devicePixelRatio;
    // The canvas knows its view at once: a first frame arriving before the update places the
    // picture in the view as it is now.
    applyMetrics();
    if (m_pending)
        return;
    m_pending = true;
    m_clock.singleShot(0ms, this, [this] { update(); });
}

void ViewStyleUpdater::applyMetrics()
{
    if (!m_canvas || !m_size)
        return;
    // The canvas takes the window and subtracts its tab bar and borders; handing it the view's
    // size with those edges added makes its view exactly this one.
    const QSizeF edges(m_canvas->leftToEdge() + m_canvas->rightToEdge(),
        m_canvas->topToEdge() + m_canvas->bottomToEdge());
    m_canvas->setWindowMetrics(*m_size + edges, m_ratio.value_or(1));
}

void ViewStyleUpdater::update()
{
    m_pending = false;
    if (!m_canvas || !m_size)
        return;
    applyMetrics();
    if (m_hasPicture && m_hasPicture())
        (void)m_canvas->updateViewStyle();
}
