/*
 * Computes a window's opening frame in two stages: a logical placement fitted to a work area, then
 * its conversion to pixels for a DPI the caller supplies. Monitor data comes only through
 * MonitorInfo, and no state is kept between calls.
 */
#include "Placement.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace runner {

namespace {

constexpr int64_t kWindowInset = 10;
constexpr Size64 kInitialWindowSize {800, 600};
constexpr double kBaseDpi = 96.0;

int32_t scaledCoordinate(int64_t logical, double factor)
{
    // Clamped while still a double, because converting an out-of-range double to int32_t is
    // undefined. Truncation takes -15 at factor 1.5 from -22.5 to -22.
    const double scaled = std::trunc(static_cast<double>(logical) * factor);
    constexpr double lowest = std::numeric_limits<int32_t>::min();
    constexpr double highest = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::clamp(scaled, lowest, highest));
}

} // namespace

WorkArea workAreaOfMonitorNearest(MonitorInfo &monitors, Point64 origin, Size64 size)
{
    return monitors.workAreaNearest(origin, size).value_or(kFallbackWorkArea);
}

void clampToWorkArea(const WorkArea &area, Point64 &origin, Size64 &size)
{
    origin.x = std::max(origin.x, area.left);
    origin.y = std::max(origin.y, area.top);
    // Relies on the origin already corrected above. An origin beyond the right edge gives a
    // negative span, which the inner max raises to 0, since std::clamp needs an upper bound not
    // below its lower one.
    size.width = std::clamp<int64_t>(size.width, 0, std::max<int64_t>(0, area.right - origin.x));
    size.height = std::clamp<int64_t>(size.height, 0, std::max<int64_t>(0, area.bottom - origin.y));
}

Placement initialPlacement(MonitorInfo &monitors)
{
    const WorkArea primary = workAreaOfMonitorNearest(monitors, {0, 0}, {0, 0});
    Placement placement {
        {primary.left + kWindowInset, primary.top + kWindowInset}, kInitialWindowSize};
    // Asked again because the inset rectangle can be nearest to another monitor than the point (0,
    // 0).
    const WorkArea area = workAreaOfMonitorNearest(monitors, placement.origin, placement.size);
    clampToWorkArea(area, placement.origin, placement.size);
    return placement;
}

FrameRect scaleForDpi(const Placement &logical, uint32_t dpi)
{
    // 144 DPI gives 1.5, so a width of 800 becomes 1200.
    const double factor = dpi / kBaseDpi;
    return {scaledCoordinate(logical.origin.x, factor), scaledCoordinate(logical.origin.y, factor),
        scaledCoordinate(logical.size.width, factor),
        scaledCoordinate(logical.size.height, factor)};
}

} // namespace runner
