/*
 * Works out where the remote cursor is drawn, which shape the local pointer takes and how large
 * its image is. Each function depends on its input struct alone, and the order of the tests
 * decides which rule wins when several apply.
 */
#include "CursorPaint.h"

#include <algorithm>

#include "common/Logging.h"

using namespace Qt::StringLiterals;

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
        // Written this way round so that NaN is refused too, before the division.
        if (!(s > 0))
            return std::nullopt;
        // The position is in unscaled units, to be multiplied by the scale when drawn: at 100,
        // offset 20 and scale 0.5 give 140, which lands on 70. The return below gives 70 directly,
        // with scale 1.
        return CursorPaintPlacement {at.x() + cx / s, at.y() + cy / s, s};
    }
    return CursorPaintPlacement {at.x() * s + cx, at.y() * s + cy, 1};
}

PointerShape pointerShape(const PointerShapeInput &in)
{
    if (!in.cursorOverImage)
        return PointerShape::inherit;
    // Tested before the keyboard permission, so a hidden pointer stays hidden even when input is
    // forbidden.
    if (in.cursorEmbedded || in.relativeMouseMode)
        return PointerShape::hidden;
    if (!in.keyboardEnabled)
        return PointerShape::forbidden;
    // A moved remote cursor is drawn over the image; the local one would stand beside it.
    return in.remoteCursorMoved ? PointerShape::hidden : PointerShape::custom;
}

double cursorScaleForDisplay(double base, const CursorScaleInput &in)
{
    if (in.allDisplays || in.currentDisplayScales.isEmpty())
        return base;
    // With a base of 0.5 and a display scale of 2, a "Mac OS" peer gets 1 and a "Linux" peer 0.25.
    const double d = std::max(in.currentDisplayScales.first(), 1.0);
    if (in.platform == "Mac OS"_L1)
        return base * d;
    if (in.platform == "Linux"_L1)
        return base / d;
    return base;
}

double desktopCursorScale(const CursorScaleInput &in)
{
    const bool zoomsWithImage = in.zoomCursor && in.viewStyle != "original"_L1;
    if (!in.zoomCursor && in.platform == "Mac OS"_L1
        && (in.viewStyle == "adaptive"_L1 || in.viewStyle == "custom"_L1))
        return in.devicePixelRatio;
    if (in.platform == "Linux"_L1 && in.allDisplays) {
        // Zero or less counts as 1 to keep the division valid; fractions such as 0.5 are used as
        // they are.
        const double d = in.cursorDisplayScale > 0 ? in.cursorDisplayScale : 1;
        return zoomsWithImage ? in.canvasScale / d * in.devicePixelRatio : 1 / d;
    }
    if (zoomsWithImage)
        return cursorScaleForDisplay(in.canvasScale, in) * in.devicePixelRatio;
    return cursorScaleForDisplay(1, in);
}
