/// The cursor over a remote image: where the peer's cursor is drawn (from the cursor model's
/// position, hot spot and display origin and the canvas's placement, scaled with the image when
/// the cursor zooms), which pointer shape the local system shows over the image, and at which
/// scale its image is registered. Pure functions; GUI thread.
#pragma once

#include <optional>

#include <QList>
#include <QPointF>
#include <QRect>
#include <QString>

struct CursorPaintInput {
    QPointF hotSpot;
    QPointF position; ///< the cursor, in remote coordinates
    QPointF displayOrigin;
    QPointF canvasOffset;
    double scale = 1;
    bool zoomCursor = false;
    bool originalStyle = false; ///< the view style is "original"
    bool scrollbar = false; ///< the scroll style is scrollbar
    std::optional<QRect> displaysRect;
    double scrollX = 0;
    double scrollY = 0;
};

/// The cursor image's drawing position and scale (for paintScaledImage); nothing when it cannot
/// be placed.
struct CursorPaintPlacement {
    double x = 0;
    double y = 0;
    double scale = 1;
};
std::optional<CursorPaintPlacement> cursorPaintPlacement(const CursorPaintInput &in);

/// The local pointer's shape over the remote image.
enum class PointerShape {
    inherit, ///< none of its own: whatever lies under the image decides
    hidden,
    custom, ///< the peer's current cursor image (the default arrow before the first)
    forbidden, ///< input to the peer is not permitted
};

struct PointerShapeInput {
    bool cursorOverImage = false;
    bool cursorEmbedded = false; ///< the peer draws its cursor into the frames
    bool relativeMouseMode = false;
    bool keyboardEnabled = true;
    bool remoteCursorMoved = false; ///< the drawn remote cursor stands in for the pointer
};
PointerShape pointerShape(const PointerShapeInput &in);

struct CursorScaleInput {
    QString platform; ///< the peer's
    bool zoomCursor = false;
    QString viewStyle; ///< "original", "adaptive", "custom", …
    double canvasScale = 1;
    double devicePixelRatio = 1;
    bool allDisplays = false; ///< every display in one view
    /// Scales of the displays in view (the current one, or all of them).
    QList<double> currentDisplayScales;
    /// The scale of the display under the pointer (Linux peers with all displays in view).
    double cursorDisplayScale = 1;
};
/// The scale at which the cursor image is registered as the native pointer.
double desktopCursorScale(const CursorScaleInput &in);
/// `base` adjusted by the scale of the display in view: multiplied for "Mac OS" peers, divided
/// for "Linux" peers (scales of 1 or less count as 1), unchanged otherwise.
double cursorScaleForDisplay(double base, const CursorScaleInput &in);
