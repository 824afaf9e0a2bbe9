/// Where the peer's cursor is drawn over its image: from the cursor model's position, hot spot
/// and display origin and the canvas's placement, scaled with the image when the cursor zooms.
/// Pure function; GUI thread.
#pragma once

#include <optional>

#include <QPointF>
#include <QRect>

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
