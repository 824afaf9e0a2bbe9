/*
 * Renders an SVG file into a transparent pixmap and can recolour the result.
 */
#include "SvgPixmap.h"

#include <QPainter>
#include <QSvgRenderer>

QPixmap svgPixmap(
    const QString &path, const QSize &size, std::optional<QColor> tint, qreal devicePixelRatio)
{
    QSvgRenderer renderer(path);
    if (!renderer.isValid() || size.isEmpty())
        return {};
    QPixmap pixmap(size * devicePixelRatio);
    // Set before painting, so the painter works in logical units: size 50 at ratio 2 fills all 100
    // pixels.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    // A new pixmap's content is undefined until filled.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter, QRectF(QPointF(), QSizeF(size)));
    if (tint) {
        // Source-in: the colour only where the picture drew.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(QRectF(QPointF(), QSizeF(size)), *tint);
    }
    return pixmap;
}
