#include "RelativeMouseAccumulator.h"

#include <algorithm>
#include <cmath>

namespace {

/// A sum truncated toward zero and clamped; a sum that is not finite hands out nothing.
int wholePart(double sum)
{
    if (!std::isfinite(sum))
        return 0;
    const double kept = std::clamp(std::trunc(sum), double(-RelativeMouseAccumulator::kMaxDelta),
        double(RelativeMouseAccumulator::kMaxDelta));
    return static_cast<int>(kept);
}

} // namespace

std::optional<RelativeMouseDelta> RelativeMouseAccumulator::add(double dx, double dy)
{
    m_fractionX += dx;
    m_fractionY += dy;
    // A broken event must not poison every later delta.
    if (!std::isfinite(m_fractionX))
        m_fractionX = 0;
    if (!std::isfinite(m_fractionY))
        m_fractionY = 0;
    const int x = wholePart(m_fractionX);
    const int y = wholePart(m_fractionY);
    if (x == 0 && y == 0)
        return std::nullopt;
    m_fractionX -= x;
    m_fractionY -= y;
    return RelativeMouseDelta {x, y};
}

void RelativeMouseAccumulator::reset()
{
    m_fractionX = 0;
    m_fractionY = 0;
}
