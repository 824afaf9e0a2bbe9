/*
 * Computes window frames from plain measurements and keeps no state. screenHolding() picks the
 * screen whose work area the caller puts into Input; fittedFrame() then adds up the needed size,
 * refuses it if it is out of range, and only after that places it. A size that does not fit is
 * refused, not shrunk.
 */
#include "WindowFit.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace windowfit {

namespace {

/// Measurements off by less than this are rounding, not a frame smaller than its content.
constexpr double kMeasureTolerance = 0.1;

// Zero for a point inside or on the edge. For a rectangle from (0, 0) to (1920, 1080) and the
// point (2000, 1200) the gaps are 80 and 120, so the distance is about 144.
double distanceTo(const QRectF &rect, const QPointF &point)
{
    const double dx = std::max({rect.left() - point.x(), 0.0, point.x() - rect.right()});
    const double dy = std::max({rect.top() - point.y(), 0.0, point.y() - rect.bottom()});
    return std::hypot(dx, dy);
}

} // namespace

std::optional<QRectF> fittedFrame(const Input &input)
{
    const QRectF &frame = input.windowFrame;
    const QSizeF decorations = input.fullscreenMenu
        ? kFullscreenDecorations
        : QSizeF(
            frame.width() - input.windowSize.width(), frame.height() - input.windowSize.height());
    const QSizeF margins = input.fullscreenMenu ? kFullscreenViewMargins : input.viewMargins;
    if (decorations.width() < -kMeasureTolerance || decorations.height() < -kMeasureTolerance)
        return std::nullopt;
    // A 1920 x 1080 display at scale 0.5 with margins 0 x 28 and decorations 16 x 9 gives 976 x
    // 577.
    const double width
        = input.display.width() * input.canvasScale + margins.width() + decorations.width();
    const double height
        = input.display.height() * input.canvasScale + margins.height() + decorations.height();
    const QRectF &area = input.workArea;
    // The finite check is needed because NaN compares false with every limit and would pass. A
    // size equal to a limit is accepted.
    if (!std::isfinite(width) || !std::isfinite(height) || width < kMinFittedExtent
        || height < kMinFittedExtent || width > area.width() || height > area.height())
        return std::nullopt;
    // Centred on the current frame, then pushed back inside the work area. NB: QRectF's
    // right() is left + width (not minus one as for QRect).
    double left = std::max(frame.left() + (frame.width() - width) / 2, area.left());
    double top = std::max(frame.top() + (frame.height() - height) / 2, area.top());
    // The size already fits the area, so pulling back from the right cannot cross the left edge.
    // In an area from 0 to 1920, a window at 1500 that grows from 400 to 976 centres at 1212 and
    // is moved to 944.
    if (left + width > area.right())
        left = area.right() - width;
    if (top + height > area.bottom())
        top = area.bottom() - height;
    return QRectF(left, top, width, height);
}

std::optional<Screen> screenHolding(const QList<Screen> &screens, const QRectF &windowFrame)
{
    const Screen *best = nullptr;
    double bestOverlap = 0;
    for (const Screen &screen : screens) {
        const QRectF overlap = screen.frame.intersected(windowFrame);
        const double area = overlap.isEmpty() ? 0 : overlap.width() * overlap.height();
        // Strictly greater: screens that merely touch the window do not count, and on a tie the
        // earlier one in the list wins.
        if (area > bestOverlap) {
            bestOverlap = area;
            best = &screen;
        }
    }
    if (!best) {
        double nearest = std::numeric_limits<double>::infinity();
        for (const Screen &screen : screens) {
            const double distance = distanceTo(screen.frame, windowFrame.center());
            if (distance < nearest) {
                nearest = distance;
                best = &screen;
            }
        }
    }
    if (!best)
        return std::nullopt;
    return *best;
}

} // namespace windowfit
