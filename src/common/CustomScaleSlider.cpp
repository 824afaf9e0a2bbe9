#include "CustomScaleSlider.h"

#include <algorithm>
#include <cmath>

#include "CustomScale.h"

namespace customscale {

namespace {

constexpr double kLowSpan = kDefaultPercent - kMinPercent; // 95 % on the first third
constexpr double kHighSpan = kMaxPercent - kDefaultPercent; // 900 % on the rest

} // namespace

double percentToPosition(int percent)
{
    const int p = clampPercent(percent);
    if (p > kDefaultPercent)
        return kNeutralPosition + (p - kDefaultPercent) / kHighSpan * (1.0 - kNeutralPosition);
    return (p - kMinPercent) / kLowSpan * kNeutralPosition;
}

int positionToPercent(double position)
{
    // NB: NaN fails both comparisons below and would reach the rounding: treat it as the start.
    if (!(position > 0))
        return kMinPercent;
    if (position >= 1)
        return kMaxPercent;
    const double percent = position > kNeutralPosition
        ? (position - kNeutralPosition) / (1.0 - kNeutralPosition) * kHighSpan + kDefaultPercent
        : position / kNeutralPosition * kLowSpan + kMinPercent;
    return clampPercent(int(std::lround(percent)));
}

double snapPosition(double position)
{
    if (std::abs(position - kNeutralPosition) <= kSnapDistance)
        return kNeutralPosition;
    if (!(position > 0))
        return 0;
    return std::min(position, 1.0);
}

} // namespace customscale
