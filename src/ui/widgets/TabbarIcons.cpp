/*
 * Draws small window and tab icons as vector shapes and wraps them as painter callbacks, icons or
 * tinted pixmaps. The two paint functions do the drawing and leave the painter's state as they
 * found it. Title-bar glyphs are fitted to whole pixels for sharp straight lines, while strip
 * icons scale freely on a 24-unit grid. Shapes drawn in black for an icon get their final colour
 * later, through their alpha.
 */
#include "TabbarIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

/// A pen about one device pixel wide at the glyph's size (the font's glyphs are hairlines).
QPen hairline(const QColor &color, const QRectF &box)
{
    // A box 24 wide gives a pen of 2; at 12 and below the width stays at 1.
    QPen pen(color, std::max(1.0, box.width() / 12.0));
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

/// The central square of `box` scaled by `fraction`.
QRectF inner(const QRectF &box, double fraction)
{
    // With a 24-unit box and a fraction of 14/24, the square is 14 wide and runs from 5 to 19.
    const double side = std::min(box.width(), box.height()) * fraction;
    QRectF square(0, 0, side, side);
    square.moveCenter(box.center());
    return square;
}

QPainterPath housePath(const QRectF &box)
{
    // A house in the 24-unit grid of standard icons: roof peak at the top, walls down to 20.
    const double u = box.width() / 24.0;
    const QPointF o = box.topLeft();
    auto at = [&](double x, double y) { return o + QPointF(x * u, y * u); };
    QPainterPath path;
    path.moveTo(at(12, 3));
    path.lineTo(at(22, 12));
    path.lineTo(at(19, 12));
    path.lineTo(at(19, 20));
    path.lineTo(at(5, 20));
    path.lineTo(at(5, 12));
    path.lineTo(at(2, 12));
    path.closeSubpath();
    return path;
}

} // namespace

void paintTabbarGlyph(QPainter &painter, const QRectF &box, TabbarGlyph glyph, const QColor &color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    const QPen pen = hairline(color, box);
    painter.setPen(pen);
    // Straight lines sit on whole pixels (their centres half a pen in), so they stay sharp.
    const int side = int(std::lround(std::min(box.width(), box.height()) * 0.84));
    const QPointF origin(
        std::floor(box.center().x() - side / 2.0), std::floor(box.center().y() - side / 2.0));
    const double half = pen.widthF() / 2;
    const QRectF square = QRectF(origin, QSizeF(side, side)).adjusted(half, half, -half, -half);
    // The same half-pen shift for the middle line: 5.5 in that 10 × 10 box.
    const double middle = std::floor(box.center().y()) + half;
    switch (glyph) {
    case TabbarGlyph::minimize:
        painter.drawLine(QPointF(square.left(), middle), QPointF(square.right(), middle));
        break;
    case TabbarGlyph::maximize:
        painter.drawRect(square);
        break;
    case TabbarGlyph::restore: {
        // Rounded to a whole number so that both windows stay on the pixel grid. A square from 1.5
        // to 8.5 is 7 wide and gives a step of 2.
        const double step = std::round(square.width() * 0.22);
        const QRectF front = square.adjusted(0, step, -step, 0);
        painter.drawRect(front);
        // The rear window is an open line along its visible part only, since the unfilled front
        // one would not hide the rest. In the 10 × 10 box it goes from (3.5, 3.5) up to 1.5, right
        // to 8.5, down to 6.5 and back to the front window's edge at 6.5.
        QPainterPath back;
        back.moveTo(front.left() + step, front.top());
        back.lineTo(front.left() + step, square.top());
        back.lineTo(square.right(), square.top());
        back.lineTo(square.right(), front.bottom() - step);
        back.lineTo(front.right(), front.bottom() - step);
        painter.drawPath(back);
        break;
    }
    case TabbarGlyph::add: {
        const double centre = std::floor(box.center().x()) + half;
        painter.drawLine(QPointF(square.left(), middle), QPointF(square.right(), middle));
        painter.drawLine(QPointF(centre, square.top()), QPointF(centre, square.bottom()));
        break;
    }
    case TabbarGlyph::close:
        painter.drawLine(square.topLeft(), square.bottomRight());
        painter.drawLine(square.topRight(), square.bottomLeft());
        break;
    }
    painter.restore();
}

void paintStripIcon(QPainter &painter, const QRectF &box, StripIcon icon, const QColor &color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    switch (icon) {
    case StripIcon::close: {
        // The standard close mark: a cross 14 units wide in a 24-unit box.
        const QRectF cross = inner(box, 14.0 / 24.0);
        // The lower limit keeps the slanted strokes visible in small boxes; a box 18 wide gets
        // 1.5.
        painter.setPen(QPen(color, std::max(1.2, box.width() / 12.0), Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(cross.topLeft(), cross.bottomRight());
        painter.drawLine(cross.topRight(), cross.bottomLeft());
        break;
    }
    case StripIcon::dropDown: {
        // A small triangle pointing down, 10 by 5 units of 24.
        const double u = box.width() / 24.0;
        const QPointF c = box.center();
        QPainterPath path;
        // Offsets of 2.5 units above and below the centre keep the triangle vertically centred in
        // the box.
        path.moveTo(c + QPointF(-5 * u, -2.5 * u));
        path.lineTo(c + QPointF(5 * u, -2.5 * u));
        path.lineTo(c + QPointF(0, 2.5 * u));
        path.closeSubpath();
        painter.fillPath(path, color);
        break;
    }
    case StripIcon::homeFilled:
        painter.fillPath(housePath(box), color);
        break;
    case StripIcon::homeOutlined: {
        const double u = box.width() / 24.0;
        painter.setPen(QPen(color, 2 * u, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.setBrush(Qt::NoBrush);
        // A pen of 2 units reaches one unit beyond the path, so the house is built in a box one
        // unit smaller on each side.
        painter.drawPath(housePath(box.adjusted(u, u, -u, -u)));
        break;
    }
    case StripIcon::monitorFilled:
    case StripIcon::monitorOutlined: {
        // A screen 20 by 13 units on a short stand with a foot, in the 24-unit grid.
        const double u = box.width() / 24.0;
        const QPointF o = box.topLeft();
        const QRectF screen(o + QPointF(2 * u, 4 * u), QSizeF(20 * u, 13 * u));
        painter.setPen(QPen(color, 2 * u, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        painter.setBrush(icon == StripIcon::monitorFilled ? QBrush(color) : QBrush(Qt::NoBrush));
        // Shrunk by half the pen, so the stroke's outer edge, not its centre, lies on the 20 × 13
        // screen.
        painter.drawRoundedRect(screen.adjusted(u, u, -u, -u), u, u);
        painter.drawLine(o + QPointF(12 * u, 17 * u), o + QPointF(12 * u, 20 * u));
        // The foot's stroke covers 19.5 to 21.5 units, so it overlaps the end of the stand at 20
        // and leaves no gap.
        painter.drawLine(o + QPointF(8 * u, 20.5 * u), o + QPointF(16 * u, 20.5 * u));
        break;
    }
    }
    painter.restore();
}

IconPainter glyphPainter(TabbarGlyph glyph)
{
    // The glyph is captured by value, so the callback can outlive this call.
    return [glyph](QPainter &painter, const QRectF &box, const QColor &color) {
        paintTabbarGlyph(painter, box, glyph, color);
    };
}

IconPainter stripIconPainter(StripIcon icon)
{
    return [icon](QPainter &painter, const QRectF &box, const QColor &color) {
        paintStripIcon(painter, box, icon, color);
    };
}

QIcon stripIcon(StripIcon icon)
{
    QIcon result;
    // One, two and three times 18 pixels, so the icon has an exact picture for those sizes and
    // need not scale one.
    for (int size : {18, 36, 54}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paintStripIcon(painter, QRectF(0, 0, size, size), icon, Qt::black);
        // Painting must end before the icon shares the pixmap.
        painter.end();
        result.addPixmap(pixmap);
    }
    return result;
}

QPixmap tintedPixmap(const QIcon &icon, int size, const QColor &color, qreal scale)
{
    QPixmap pixmap = icon.pixmap(QSize(size, size), scale);
    // The icon may hand back a pixmap with another ratio; this holds it to the caller's.
    pixmap.setDevicePixelRatio(scale);
    QPainter painter(&pixmap);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // The rectangle is in device pixels but the painter counts logical ones. For size 18 at scale
    // 2 it is 36 wide over an area of 18, and the excess is clipped.
    painter.fillRect(pixmap.rect(), color);
    return pixmap;
}
