/*
 * Computes the scale and makes equality and hashing round view sizes alike, so equal styles hash
 * equally.
 */
#include "ViewStyle.h"

#include <algorithm>
#include <cmath>

#include <QHashFunctions>

namespace {

/// A view length in hundredths of a pixel, halves away from zero.
qint64 hundredths(double value)
{
    // 100.001 and 100.004 both give 10000 and count as equal.
    return std::llround(value * 100);
}

} // namespace

double ViewStyle::scale() const
{
    if (style != kAdaptive)
        return 1.0;
    if (width == 0 || height == 0 || displayWidth == 0 || displayHeight == 0)
        return 1.0;
    // A view of 960 × 720 on a 1920 × 1080 display gives min(0.5, 0.667) = 0.5: the width limits.
    return std::min(width / displayWidth, height / displayHeight);
}

bool ViewStyle::operator==(const ViewStyle &other) const
{
    return style == other.style && hundredths(width) == hundredths(other.width)
        && hundredths(height) == hundredths(other.height) && displayWidth == other.displayWidth
        && displayHeight == other.displayHeight;
}

size_t qHash(const ViewStyle &style, size_t seed)
{
    return qHashMulti(seed, style.style, hundredths(style.width), hundredths(style.height),
        style.displayWidth, style.displayHeight);
}
