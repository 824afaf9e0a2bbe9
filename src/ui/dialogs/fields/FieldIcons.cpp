/*
 * Draws each icon as strokes on a 48 by 48 grid, once per pixel ratio, and collects the results in
 * one QIcon. The pen and the scaling are set up in fieldIcon, so the shapes only deal in grid
 * coordinates.
 */
#include "FieldIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

constexpr int kFieldIconPixels = 48;

void drawEye(QPainter &painter)
{
    // Each curve reaches only halfway to its control point, so the lids peak at y 14 and y 34 and
    // leave room for the pupil, which spans 18 to 30.
    QPainterPath lid;
    lid.moveTo(4, 24);
    lid.quadTo(24, 4, 44, 24);
    lid.quadTo(24, 44, 4, 24);
    painter.drawPath(lid);
    painter.drawEllipse(QPointF(24, 24), 6, 6);
}

void drawFieldIcon(QPainter &painter, FieldIcon kind)
{
    switch (kind) {
    case FieldIcon::lock:
        // Angles count in sixteenths of a degree, so 180 * 16 is the upper half. The arc ends at y
        // 17, and the two lines carry it down to the body at y 22.
        painter.drawArc(QRectF(15, 6, 18, 22), 0, 180 * 16);
        painter.drawLine(QPointF(15, 17), QPointF(15, 22));
        painter.drawLine(QPointF(33, 17), QPointF(33, 22));
        painter.drawRoundedRect(QRectF(10, 22, 28, 20), 3, 3);
        // With the round cap of the 4 unit pen, a single point comes out as a dot.
        painter.drawPoint(QPointF(24, 32));
        break;
    case FieldIcon::account:
        painter.drawEllipse(QPointF(24, 16), 8, 8);
        painter.drawArc(QRectF(8, 28, 32, 28), 0, 180 * 16);
        break;
    case FieldIcon::eyeOpen:
        drawEye(painter);
        break;
    case FieldIcon::eyeClosed:
        drawEye(painter);
        painter.drawLine(QPointF(8, 40), QPointF(40, 8));
        break;
    case FieldIcon::info:
        painter.drawEllipse(QPointF(24, 24), 19, 19);
        painter.drawLine(QPointF(24, 21), QPointF(24, 34));
        painter.drawPoint(QPointF(24, 14));
        break;
    case FieldIcon::warning: {
        QPainterPath triangle;
        triangle.moveTo(24, 5);
        triangle.lineTo(44, 41);
        triangle.lineTo(4, 41);
        triangle.closeSubpath();
        painter.drawPath(triangle);
        painter.drawLine(QPointF(24, 17), QPointF(24, 29));
        painter.drawPoint(QPointF(24, 35));
        break;
    }
    case FieldIcon::close:
        painter.drawLine(QPointF(12, 12), QPointF(36, 36));
        painter.drawLine(QPointF(36, 12), QPointF(12, 36));
        break;
    case FieldIcon::done:
        painter.drawPolyline(QPolygonF({QPointF(9, 25), QPointF(19, 35), QPointF(39, 13)}));
        break;
    }
}

} // namespace

QIcon fieldIcon(FieldIcon kind, const QColor &color)
{
    QIcon icon;
    for (const qreal ratio : {1.0, 2.0}) {
        QPixmap pixmap(int(kFieldIconPixels * ratio), int(kFieldIconPixels * ratio));
        // Set before painting starts, so the 96 pixel pixmap is still drawn in the same 48 unit
        // coordinates.
        pixmap.setDevicePixelRatio(ratio);
        // A new pixmap has undefined contents, so it is cleared before drawing.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(color, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        drawFieldIcon(painter, kind);
        icon.addPixmap(pixmap);
    }
    return icon;
}
