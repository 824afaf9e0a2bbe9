/// A session's custom scale, in percent of the original size.
#pragma once

#include <optional>

#include <QString>

namespace customscale {

inline constexpr int kMinPercent = 5;
inline constexpr int kMaxPercent = 1000;
inline constexpr int kDefaultPercent = 100;

/// 5 below 5, 1000 above 1000, else unchanged.
int clampPercent(int percent);
/// A decimal integer, clamped; missing or unparsable text gives 100.
int parsePercent(const std::optional<QString> &text);
/// The clamped percent as a factor: 150 gives 1.5.
double percentToScale(int percent);

} // namespace customscale
