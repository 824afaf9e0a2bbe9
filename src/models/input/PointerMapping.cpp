/*
 * Converts view points into points on the peer's desktop and sizes wheel steps, without keeping
 * state between calls. A view point first loses the canvas offset or scroll, then the scale, and
 * last gains the display's origin. A separate check decides whether a desktop point is used as it
 * is, pulled to an edge or refused.
 */
#include "PointerMapping.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace pointermapping {

namespace {

constexpr double kSnapDistance = 5;
/// Within this many view pixels of the far edges of a shrunk image, a point reaches the last
/// display pixel.
constexpr double kFarEdgeReach = 3;

/// Inverted toward the peer: a positive delta scrolls back.
int invertedStep(double value, int step)
{
    const auto whole = static_cast<qint64>(std::trunc(value));
    return whole > 0 ? -step : whole < 0 ? step : 0;
}

} // namespace

std::optional<QPointF> viewToRemote(const CanvasPlacement &canvas,
    const std::optional<RemoteRect> &rect, double x, double y, bool onExit)
{
    if (!rect)
        return std::nullopt;
    const double s = canvas.scale;
    double rx = 0;
    double ry = 0;
    if (canvas.scrollStyle == ScrollStyle::scrollauto) {
        rx = x - canvas.offset.x();
        ry = y - canvas.offset.y();
    } else {
        const double w = (rect->right - rect->left) * s;
        const double h = (rect->bottom - rect->top) * s;
        const double viewW = canvas.viewSize.width();
        const double viewH = canvas.viewSize.height();
        // The scroll fraction counts against the whole scaled image: for one 2000 wide at fraction
        // 0.25, x 100 in a view 1000 wide is image x 600. An image smaller than the view is
        // centred, so its margin comes off.
        rx = x + canvas.scrollX * w - (viewW > w ? (viewW - w) / 2 : 0);
        ry = y + canvas.scrollY * h - (viewH > h ? (viewH - h) / 2 : 0);
    }
    rx /= s;
    ry /= s;
    if (s > 0 && s < 1) {
        // At scale 0.5 a view 960 wide ends at x 959, which maps to 1918; the added 1 / 0.5 - 1 =
        // 1 reaches pixel 1919.
        if (canvas.viewSize.width() - x < kFarEdgeReach)
            rx += 1 / s - 1;
        if (canvas.viewSize.height() - y < kFarEdgeReach)
            ry += 1 / s - 1;
    }
    rx += rect->left;
    ry += rect->top;
    if (onExit)
        return setNearestEdge(*rect, rx, ry);
    return QPointF(rx, ry);
}

// Each test needs its distance strictly below the other three, so at most one coordinate changes.
// A distance past an edge is negative and so counts as the nearer one.
QPointF setNearestEdge(const RemoteRect &rect, double x, double y)
{
    const double dl = x - rect.left;
    const double dr = (rect.right - 1) - x;
    const double dt = y - rect.top;
    const double db = (rect.bottom - 1) - y;
    double nx = x;
    double ny = y;
    if (dl < dr && dl < dt && dl < db)
        nx = rect.left;
    if (dr < dl && dr < dt && dr < db)
        nx = rect.right - 1;
    if (dt < dl && dt < dr && dt < db)
        ny = rect.top;
    if (db < dl && db < dr && db < dt)
        ny = rect.bottom - 1;
    return {nx, ny};
}

std::optional<QPointF> getPointInRemoteRect(bool isLocalDesktop,
    const std::optional<QString> &peerPlatform, QStringView kind, QStringView evtType,
    const RemoteRect &rect, int buttons, double x, double y)
{
    // A Windows peer accepts its right and bottom edges themselves.
    const double inset = peerPlatform == u"Windows"_s ? 0 : 1;
    const double maxX = rect.left + (rect.right - rect.left) - inset;
    const double maxY = rect.top + (rect.bottom - rect.top) - inset;
    // With edges 0 and 1920 and inset 1 the limit is 1919: 1924 snaps to it, 1925 stays outside.
    const auto snap = [](double &v, double low, double high) {
        if (low - kSnapDistance <= v && v < low)
            v = low;
        if (high < v && v <= high + kSnapDistance)
            v = high;
    };
    snap(x, rect.left, maxX);
    snap(y, rect.top, maxY);
    const bool insideX = rect.left <= x && x <= maxX;
    const bool insideY = rect.top <= y && y <= maxY;
    if (isLocalDesktop) {
        if (kind == u"mouse"_s && !(insideX && insideY)) {
            // The primary button let go outside still reaches the peer, or it stays down.
            if (!(buttons == 1 && evtType == u"up"_s))
                return std::nullopt;
        }
        return QPointF(x, y);
    }
    if (!insideX && !insideY)
        return std::nullopt;
    return QPointF(std::clamp(x, rect.left, maxX), std::clamp(y, rect.top, maxY));
}

WheelSteps wheelSteps(QPointF delta, qint64 sinceLastUs, const std::optional<QString> &platform)
{
    const double dx = delta.x();
    const double dy = delta.y();
    const bool horizontal = std::abs(dx) > std::abs(dy);
    const double f = horizontal ? std::abs(dx) : std::abs(dy);
    // Toward a Mac peer a delta of 120 after 30000 microseconds is 0.004 per microsecond and takes
    // 3 steps; after 50000 it is 0.0024 and takes 2; after 70000 it falls below 0.002 and takes 1.
    int step = 1;
    // A Mac peer scrolls a line per event: fast wheel turns take bigger steps.
    if (f >= 1 && sinceLastUs >= 1 && sinceLastUs <= 80000 && platform == u"Mac OS"_s
        && f / double(sinceLastUs) >= 0.002)
        step = sinceLastUs < 40000 ? 3 : 2;
    if (horizontal)
        return {invertedStep(dx, step), 0};
    return {0, invertedStep(dy, step)};
}

} // namespace pointermapping
