/// The small glyphs of the toolbar's handle, drawn by hand so they stay sharp at any scale: the
/// drag grip (dots, or two bars across a vertical handle), enter and exit fullscreen, minimize
/// and the collapse chevrons. GUI thread.
#pragma once

#include <QColor>
#include <QRectF>

#include "models/toolbar/ToolbarDocking.h"

class QPainter;

enum class ToolbarGlyph {
    dragDots,
    dragBars,
    fullscreen,
    exitFullscreen,
    minimize,
    chevronUp,
    chevronDown,
    chevronLeft,
    chevronRight,
};

/// Draws `glyph` centred in `box` (a square) in `color`.
void paintToolbarGlyph(QPainter &painter, const QRectF &box, ToolbarGlyph glyph, QColor color);

/// The collapse button's chevron: it points towards the docking edge while the toolbar is
/// expanded (the bar goes that way) and away from it while collapsed.
ToolbarGlyph collapseChevron(ToolbarEdge edge, bool collapsed);
