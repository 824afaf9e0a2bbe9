#include "ImagePainter.h"

#include <cmath>

#include <QImage>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

/// Closer than this to one to one, a picture is drawn pixel for pixel.
constexpr double kUnscaledTolerance = 0.001;
/// Past this enlargement the best filtering is worth its cost.
constexpr double kHighQualityScale = 10;

} // namespace

ImageFilter imageFilterFor(double scale)
{
    if (std::abs(scale - 1) <= kUnscaledTolerance)
        return ImageFilter::none;
    return scale > kHighQualityScale ? ImageFilter::high : ImageFilter::medium;
}

double displayPaintScale(
    double canvasScale, std::optional<double> displayScale, const std::optional<QString> &platform)
{
    if (platform != u"Linux"_s)
        return canvasScale;
    const double own
        = displayScale && std::isfinite(*displayScale) && *displayScale > 1 ? *displayScale : 1;
    return canvasScale / own;
}

void paintScaledImage(QPainter &painter, const QImage &image, double x, double y, double scale)
{
    if (image.isNull() || !std::isfinite(x) || !std::isfinite(y) || !(scale > 0))
        return;
    painter.save();
    painter.scale(scale, scale);
    // Qt has one smoothing level for pictures; medium and high both use it.
    painter.setRenderHint(
        QPainter::SmoothPixmapTransform, imageFilterFor(scale) != ImageFilter::none);
    painter.drawImage(QPointF(std::trunc(x), std::trunc(y)), image);
    painter.restore();
}
