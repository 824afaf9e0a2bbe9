#include "CursorPaint.h"

#include "common/Logging.h"

std::optional<CursorPaintPlacement> cursorPaintPlacement(const CursorPaintInput &in)
{
    double cx = in.canvasOffset.x();
    double cy = in.canvasOffset.y();
    const double s = in.scale;
    if (in.originalStyle && in.scrollbar) {
        if (!in.displaysRect) {
            qCWarning(lcSession) << "unreachable! The displays rect is null.";
            return std::nullopt;
        }
        // Scroll views move the picture, not the canvas offset.
        if (cx < 0)
            cx = -(in.displaysRect->width() * s) * in.scrollX;
        if (cy < 0)
            cy = -(in.displaysRect->height() * s) * in.scrollY;
    }
    const QPointF at = in.position - in.displayOrigin - in.hotSpot;
    if (in.zoomCursor || in.originalStyle) {
        if (!(s > 0))
            return std::nullopt;
        return CursorPaintPlacement {at.x() + cx / s, at.y() + cy / s, s};
    }
    return CursorPaintPlacement {at.x() * s + cx, at.y() * s + cy, 1};
}
