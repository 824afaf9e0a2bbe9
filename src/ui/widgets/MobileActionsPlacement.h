/// Where the draggable bar of mobile actions (back, home, recent apps, hide) sits over a session
/// page, and at what scale: it follows the session's canvas scale and starts centred near the
/// window's bottom. The bar itself belongs to the session pages.
#pragma once

#include <QPointF>
#include <QSizeF>

namespace mobileactions {

inline constexpr double kBarWidth = 200;
inline constexpr double kBarHeight = 45;
inline constexpr double kMinScale = 0.85;

/// Twice the canvas scale, but never below 0.85.
double barScale(double canvasScale);
/// The bar's first position in a window of that size (logical pixels): centred, 125 × scale
/// above the bottom.
QPointF initialPosition(const QSizeF &window, double scale);

} // namespace mobileactions
