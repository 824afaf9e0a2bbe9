#include "InstallIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "ui/widgets/TabbarIcons.h"

namespace {

/// Draws `icon` into a 24-unit box (`u` device pixels a unit) with a pen of `color`.
void paintInstallIcon(QPainter &painter, InstallIcon icon, double u, const QColor &color)
{
    const QPen line(color, 2 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(line);
    painter.setBrush(Qt::NoBrush);
    switch (icon) {
    case InstallIcon::folder: {
        // A folder with its tab at the top left.
        QPainterPath path;
        path.moveTo(3 * u, 6 * u);
        path.lineTo(9 * u, 6 * u);
        path.lineTo(11 * u, 8 * u);
        path.lineTo(21 * u, 8 * u);
        path.lineTo(21 * u, 19 * u);
        path.lineTo(3 * u, 19 * u);
        path.closeSubpath();
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawPath(path);
        break;
    }
    case InstallIcon::close:
        paintStripIcon(painter, QRectF(0, 0, 24 * u, 24 * u), StripIcon::close, color);
        break;
    case InstallIcon::check:
        painter.drawPolyline(QPolygonF({{5 * u, 12.5 * u}, {10 * u, 17.5 * u}, {19 * u, 7 * u}}));
        break;
    case InstallIcon::screenShare:
        // A screen on a stand with an arrow leaving it to the right.
        painter.drawRoundedRect(QRectF(3 * u, 4 * u, 18 * u, 12 * u), u, u);
        painter.drawLine(QPointF(8 * u, 20 * u), QPointF(16 * u, 20 * u));
        painter.drawLine(QPointF(12 * u, 16 * u), QPointF(12 * u, 20 * u));
        painter.drawLine(QPointF(8 * u, 12 * u), QPointF(15 * u, 8 * u));
        painter.drawPolyline(QPolygonF({{12 * u, 7.5 * u}, {15 * u, 8 * u}, {14 * u, 11 * u}}));
        break;
    case InstallIcon::info:
        painter.drawEllipse(QPointF(12 * u, 12 * u), 9 * u, 9 * u);
        painter.drawLine(QPointF(12 * u, 11 * u), QPointF(12 * u, 16.5 * u));
        painter.drawPoint(QPointF(12 * u, 7.5 * u));
        break;
    case InstallIcon::launch:
        // A box open at the top right, and an arrow leaving through the opening.
        painter.drawPolyline(QPolygonF({{11 * u, 4 * u}, {4 * u, 4 * u}, {4 * u, 20 * u},
            {20 * u, 20 * u}, {20 * u, 13 * u}}));
        painter.drawLine(QPointF(11 * u, 13 * u), QPointF(20 * u, 4 * u));
        painter.drawPolyline(QPolygonF({{14 * u, 4 * u}, {20 * u, 4 * u}, {20 * u, 10 * u}}));
        break;
    }
}

} // namespace

QIcon installIcon(InstallIcon icon, const QColor &color)
{
    QIcon result;
    for (const int size : {16, 18, 24, 36, 48, 72}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        paintInstallIcon(painter, icon, size / 24.0, color);
        painter.end();
        result.addPixmap(pixmap);
    }
    return result;
}
