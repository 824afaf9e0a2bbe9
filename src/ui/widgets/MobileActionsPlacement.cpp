/*
 * Pure arithmetic that gives a floating bar its scale and its first top-left corner.
 */
#include "MobileActionsPlacement.h"

#include <algorithm>

namespace mobileactions {

namespace {
constexpr double kBottomOffset = 125;
}

double barScale(double canvasScale)
{
    return std::max(2 * canvasScale, kMinScale);
}

QPointF initialPosition(const QSizeF &window, double scale)
{
    // At scale 1 a 1000 × 800 window gives (400, 675).
    return {(window.width() - kBarWidth * scale) / 2, window.height() - kBottomOffset * scale};
}

} // namespace mobileactions
