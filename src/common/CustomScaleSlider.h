/// Where a custom scale stands on its slider: the first third of the track covers 5 … 100 %,
/// the other two thirds 100 … 1000 %, so the small scales get room without crowding the large
/// ones. Positions run from 0 to 1. Pure functions; any thread.
#pragma once

namespace customscale {

/// The position of 100 %.
inline constexpr double kNeutralPosition = 1.0 / 3.0;
/// How close to 100 % a drag must come to land on it exactly.
inline constexpr double kSnapDistance = 0.006;

/// The percent (clamped to 5 … 1000 first) as a slider position.
double percentToPosition(int percent);
/// The slider position as a whole percent, rounded half away from zero; positions outside
/// 0 … 1 give the ends.
int positionToPercent(double position);
/// Lands positions near 100 % on it exactly and clamps the rest to 0 … 1.
double snapPosition(double position);

} // namespace customscale
