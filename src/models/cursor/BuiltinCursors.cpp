/*
 * Paints two 32 × 32 cursor images from constants, with no stored pictures. The dot is set pixel
 * by pixel by distance from the centre, the sign is drawn with QPainter, and both come out as
 * RGBA8888. Nothing is kept between calls, so each call draws a new image.
 */
#include "BuiltinCursors.h"

#include <cmath>

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace builtincursors {

namespace {

constexpr int kSide = 32;
// The top byte is zero and unused; the opacity comes from the alpha constants.
constexpr QRgb kDotColour = 0x0085ff; // red 0, green 133, blue 255
constexpr int kRimAlpha = 191; // about 75 %
constexpr int kInsideAlpha = 102; // about 40 %
constexpr int kCentreAlpha = 194; // about 76 %
constexpr double kDiscRadius = 8;
constexpr double kRimWidth = 1.5;
constexpr double kCentreRadius = 1;

} // namespace

QImage defaultDot()
{
    QImage image(kSide, kSide, QImage::Format_RGBA8888);
    image.fill(Qt::transparent);
    const double centre = kSide / 2.0;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // Measured from the pixel's middle, hence the 0.5. Pixel (16, 16) lies 0.71 away and
            // belongs to the centre, (10, 16) lies 5.52 away and is inside, (9, 16) lies 6.52 away
            // and is rim, (7, 16) lies 8.51 away and stays transparent.
            const double distance = std::hypot(x + 0.5 - centre, y + 0.5 - centre);
            int alpha = 0;
            if (distance <= kCentreRadius)
                alpha = kCentreAlpha;
            else if (distance <= kDiscRadius - kRimWidth)
                alpha = kInsideAlpha;
            else if (distance <= kDiscRadius)
                alpha = kRimAlpha;
            if (alpha > 0)
                image.setPixelColor(
                    x, y, QColor(qRed(kDotColour), qGreen(kDotColour), qBlue(kDotColour), alpha));
        }
    }
    return image;
}

QPoint defaultDotHotSpot(const QImage &image)
{
    return QPoint(image.width() / 2, image.height() / 2);
}

QImage forbiddenSign()
{
    // Painted premultiplied, a format QPainter handles well, and converted at the end.
    QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    // The no-entry sign: a ring with a diagonal bar.
    const QColor red(0xd8, 0x1e, 0x06);
    painter.setPen(QPen(red, 3));
    painter.setBrush(Qt::NoBrush);
    const QPointF signCentre(11, 11);
    constexpr double kSignRadius = 8.5;
    painter.drawEllipse(signCentre, kSignRadius, kSignRadius);
    // 8.5 / √2 is about 6.01, so the bar runs from about (5, 5) to (17, 17) and ends on the ring.
    const double diagonal = kSignRadius / std::sqrt(2.0);
    painter.drawLine(
        signCentre + QPointF(-diagonal, -diagonal), signCentre + QPointF(diagonal, diagonal));

    // The arrow over it, its tip near the centre.
    const QPolygonF arrow({{15, 15}, {15, 30}, {19, 26}, {22, 32}, {25, 31}, {22, 25}, {28, 25}});
    painter.setPen(QPen(Qt::black, 1.2));
    painter.setBrush(Qt::white);
    painter.drawPolygon(arrow);
    painter.end();
    return image.convertToFormat(QImage::Format_RGBA8888);
}

} // namespace builtincursors
