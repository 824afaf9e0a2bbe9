/// Turns the fractional pointer deltas of relative mouse mode into whole ones: what is not
/// handed out yet (the fraction, and anything beyond the clamp) is carried into later deltas,
/// so the sum of what leaves always follows the sum of what came in. Plain value; any thread.
#pragma once

#include <optional>

/// One whole delta handed out.
struct RelativeMouseDelta {
    int x = 0;
    int y = 0;

    bool operator==(const RelativeMouseDelta &) const = default;
};

class RelativeMouseAccumulator
{
public:
    /// The largest delta handed out on either axis at once.
    static constexpr int kMaxDelta = 10000;

    /// Adds a delta; the whole part of the sum so far (clamped), or nothing while both axes
    /// are below one pixel.
    std::optional<RelativeMouseDelta> add(double dx, double dy);
    void reset();

    double fractionX() const { return m_fractionX; }
    double fractionY() const { return m_fractionY; }

private:
    double m_fractionX = 0;
    double m_fractionY = 0;
};
