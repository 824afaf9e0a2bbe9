// CanvasModel: edge scrolling. While the pointer is in the band along an edge of the view, each
// of its moves scrolls the picture by the pointer's depth into the band and bumps the system
// pointer back by as much, so the user can keep pushing; once a bump is refused a ticker scrolls
// instead.

#include <algorithm>
#include <cmath>

#include <QJsonObject>
#include <QJsonValue>

#include "CanvasModel.h"
#include "QuorvaneSessionOps.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "common/Clock.h"
#include "models/canvas/EdgeScrollFallback.h"
#include "models/services/WindowServices.h"
#include "models/window/ModelContext.h"

using namespace Qt::StringLiterals;

namespace {

/// The main window's id: it owns the host channel that moves the system pointer.
constexpr int kMainWindowId = 0;

/// How far into the band along [0, length) a position lies: negative in the band at the start,
/// positive in the band at the end, 0 in between.
double depthInBand(double position, double length, double thickness)
{
    if (position < thickness)
        return position - thickness;
    if (position >= length - thickness)
        return position - (length - thickness);
    return 0;
}

/// `value` limited so that offset + value stays within 0…maximum.
double keepWithinScroll(double value, double offset, double maximum)
{
    return std::max(-offset, std::min(value, maximum - offset));
}

/// The pointer bump that undoes a scroll of `delta`: at least a pixel against each non-zero
/// component.
int bumpAgainst(double delta)
{
    if (delta == 0)
        return 0;
    const auto pixels = int(std::llround(std::abs(delta) + 0.5));
    return delta > 0 ? -pixels : pixels;
}

} // namespace

void CanvasModel::initializeEdgeScrollFallback()
{
    if (!m_edgeScrollFallback)
        m_edgeScrollFallback = new EdgeScrollFallback(*this, m_context.clock());
}

QFuture<void> CanvasModel::initializeEdgeScrollEdgeThickness()
{
    return async::then(platform().sessionOps().sessionGetEdgeScrollEdgeThickness(m_sessionId), this,
        [this](const std::optional<qint32> &thickness) {
            if (thickness)
                m_edgeScrollEdgeThickness = *thickness;
        });
}

void CanvasModel::updateEdgeScrollEdgeThickness(int thickness)
{
    m_edgeScrollEdgeThickness = thickness;
    Q_EMIT canvasChanged();
}

void CanvasModel::rearmEdgeScroll()
{
    m_edgeScrollState = EdgeScrollState::armed;
}

void CanvasModel::disableEdgeScroll()
{
    m_edgeScrollState = EdgeScrollState::inactive;
    cancelEdgeScroll();
}

void CanvasModel::cancelEdgeScroll()
{
    if (m_edgeScrollFallback)
        m_edgeScrollFallback->stop();
}

QFuture<void> CanvasModel::edgeScrollMouse(double x, double y)
{
    const double width = m_size.width();
    const double height = m_size.height();
    const double band = m_edgeScrollEdgeThickness;
    if (m_edgeScrollState == EdgeScrollState::inactive || width == 0 || height == 0
        || (!m_horizontal->isAttached() && !m_vertical->isAttached()))
        return async::done();
    if (m_edgeScrollState == EdgeScrollState::armed) {
        // Scrolling starts only once the pointer has been inside the inner area since it
        // entered the picture, so entering through a band does not scroll at once.
        const bool inner = x >= band && x < width - band && y >= band && y < height - band;
        if (!inner)
            return async::done();
        m_edgeScrollState = EdgeScrollState::active;
    }
    const ScrollInfo scroll = getScrollInfo();
    const QPointF delta(
        keepWithinScroll(depthInBand(x, width, band), scroll.offset.x(), scroll.maximum.x()),
        keepWithinScroll(depthInBand(y, height, band), scroll.offset.y(), scroll.maximum.y()));
    if (delta.isNull()) {
        cancelEdgeScroll();
        return async::done();
    }
    if (!m_bumpMouseAllowed) {
        startEdgeScrollFallback(delta);
        return async::done();
    }
    const QJsonObject bump {{u"dx"_s, bumpAgainst(delta.x())}, {u"dy"_s, bumpAgainst(delta.y())}};
    // A main window that cannot be asked counts as a refusal.
    const QFuture<QJsonValue> answer = async::recover(
        m_context.windowServices().callWindow(kMainWindowId, u"bump_mouse"_s, bump), this,
        QJsonValue(false), "bump_mouse failed:");
    return async::then(answer, this, [this, delta](const QJsonValue &bumped) {
        if (bumped.toBool(false))
            performEdgeScroll(delta);
        else
            startEdgeScrollFallback(delta);
    });
}

void CanvasModel::startEdgeScrollFallback(const QPointF &delta)
{
    m_bumpMouseAllowed = false; // for good: the pointer will not be bumped again
    initializeEdgeScrollFallback();
    m_edgeScrollFallback->setDelta(delta);
    m_edgeScrollFallback->start();
}

void CanvasModel::performEdgeScroll(const QPointF &delta)
{
    const ScrollInfo scroll = getScrollInfo();
    const double x
        = std::clamp(scroll.offset.x() + delta.x(), 0.0, std::max(scroll.maximum.x(), 0.0));
    const double y
        = std::clamp(scroll.offset.y() + delta.y(), 0.0, std::max(scroll.maximum.y(), 0.0));
    setScrollPercent(scroll.maximum.x() > 0 ? x / scroll.maximum.x() : 0,
        scroll.maximum.y() > 0 ? y / scroll.maximum.y() : 0);
    pushScrollPositionToUI(x, y);
    Q_EMIT canvasChanged();
}
