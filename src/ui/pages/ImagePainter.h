/// Draws a decoded picture (the peer's screen or its cursor) at a scale, choosing the filtering
/// from the scale: none at one to one, medium otherwise, high when strongly enlarged.
/// Stateless; GUI thread.
#pragma once

#include <optional>

#include <QString>

class QImage;
class QPainter;

enum class ImageFilter { none, medium, high };

/// The filtering of a picture drawn at `scale`.
ImageFilter imageFilterFor(double scale);

/// The scale that sizes a display's picture: for a Linux peer the canvas scale divided by the
/// display's own scale (one that is not above 1, or not a number, counts as 1).
double displayPaintScale(
    double canvasScale, std::optional<double> displayScale, const std::optional<QString> &platform);

/// Draws `image` with the painter scaled by `scale`, its top-left corner at (x, y) truncated
/// toward zero in the scaled coordinates; nothing when x or y is not a number.
void paintScaledImage(QPainter &painter, const QImage &image, double x, double y, double scale);
