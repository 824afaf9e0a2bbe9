/*
 * Draws the handle's glyphs as plain vector shapes and picks the chevron for the collapse button.
 * paintToolbarGlyph() maps the 24-unit grid onto the caller's box once, so the shapes below it,
 * and the helpers for corners and chevrons, work in grid units only. The painter's state is saved
 * first and restored at the end, so callers get it back unchanged.
 */
#include "ToolbarGlyph.h"

#include <QPainter>
#include <QPainterPath>

namespace {

/// The glyphs are drawn on a 24-unit grid, as icon fonts lay them out.
constexpr double kGrid = 24;

void drawCorners(QPainter &painter, bool inward)
{
    // Four corner brackets: outward for "enter", inward for "exit".
    const double a = 5;
    // Outward, a bracket's corner sits at (5, 5) with short arms to 7; inward, it sits at (10, 10)
    // with arms back to 5. The values mirror around 12, the grid's middle: 10 pairs with 14, 7
    // with 17.
    const double b = inward ? 10 : 7;
    const double c = inward ? 14 : 17;
    const double d = 19;
    QPainterPath path;
    if (!inward) {
        path.moveTo(a, b);
        path.lineTo(a, a);
        path.lineTo(b, a);
        path.moveTo(c, a);
        path.lineTo(d, a);
        path.lineTo(d, b);
        path.moveTo(d, c);
        path.lineTo(d, d);
        path.lineTo(c, d);
        path.moveTo(b, d);
        path.lineTo(a, d);
        path.lineTo(a, c);
    } else {
        path.moveTo(a, b);
        path.lineTo(b, b);
        path.lineTo(b, a);
        path.moveTo(c, a);
        path.lineTo(c, b);
        path.lineTo(d, b);
        path.moveTo(d, c);
        path.lineTo(c, c);
        path.lineTo(c, d);
        path.moveTo(b, d);
        path.lineTo(b, c);
        path.lineTo(a, c);
    }
    painter.drawPath(path);
}

void drawChevron(QPainter &painter, ToolbarGlyph glyph)
{
    QPolygonF points;
    switch (glyph) {
    case ToolbarGlyph::chevronUp:
        points = {{7, 14.5}, {12, 9.5}, {17, 14.5}};
        break;
    case ToolbarGlyph::chevronDown:
        points = {{7, 9.5}, {12, 14.5}, {17, 9.5}};
        break;
    case ToolbarGlyph::chevronLeft:
        points = {{14.5, 7}, {9.5, 12}, {14.5, 17}};
        break;
    // Only the four chevrons are passed in, so this case is chevronRight.
    default:
        points = {{9.5, 7}, {14.5, 12}, {9.5, 17}};
        break;
    }
    painter.drawPolyline(points);
}

} // namespace

void paintToolbarGlyph(QPainter &painter, const QRectF &box, ToolbarGlyph glyph, QColor color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.topLeft());
    // The pen is scaled too: its 2 units come out 1 px wide in a 12 px box. A box that is not
    // square would stretch the glyph.
    painter.scale(box.width() / kGrid, box.height() / kGrid);
    QPen pen(color, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    switch (glyph) {
    // The dots and bars are filled shapes, so the outline pen set above is switched off; left on,
    // it would make them thicker.
    case ToolbarGlyph::dragDots:
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        for (const double x : {9.0, 15.0}) {
            for (const double y : {6.0, 12.0, 18.0})
                painter.drawEllipse(QPointF(x, y), 2, 2);
        }
        break;
    case ToolbarGlyph::dragBars:
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawRect(QRectF(4, 9, 16, 2));
        painter.drawRect(QRectF(4, 13, 16, 2));
        break;
    case ToolbarGlyph::fullscreen:
        drawCorners(painter, false);
        break;
    case ToolbarGlyph::exitFullscreen:
        drawCorners(painter, true);
        break;
    case ToolbarGlyph::minimize:
        painter.drawLine(QPointF(6, 12), QPointF(18, 12));
        break;
    case ToolbarGlyph::chevronUp:
    case ToolbarGlyph::chevronDown:
    case ToolbarGlyph::chevronLeft:
    case ToolbarGlyph::chevronRight:
        // The painter holds its own copy of the pen, so the changed caps and joins count only once
        // the pen is set again.
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        drawChevron(painter, glyph);
        break;
    }
    painter.restore();
}

ToolbarGlyph collapseChevron(ToolbarEdge edge, bool collapsed)
{
    switch (edge) {
    case ToolbarEdge::right:
        return collapsed ? ToolbarGlyph::chevronLeft : ToolbarGlyph::chevronRight;
    case ToolbarEdge::bottom:
        return collapsed ? ToolbarGlyph::chevronUp : ToolbarGlyph::chevronDown;
    case ToolbarEdge::left:
        return collapsed ? ToolbarGlyph::chevronRight : ToolbarGlyph::chevronLeft;
    // The top edge leaves the switch for the return below it: up while expanded, down while
    // collapsed.
    case ToolbarEdge::top:
        break;
    }
    return collapsed ? ToolbarGlyph::chevronDown : ToolbarGlyph::chevronUp;
}
