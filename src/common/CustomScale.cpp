/*
 * Parses, clamps and converts scale percentages, falling back to the default for unusable text.
 */
#include "CustomScale.h"

#include <algorithm>

namespace customscale {

int clampPercent(int percent)
{
    return std::clamp(percent, kMinPercent, kMaxPercent);
}

int parsePercent(const std::optional<QString> &text)
{
    bool ok = false;
    const qint64 value = text ? text->trimmed().toLongLong(&ok) : 0;
    if (!ok)
        return kDefaultPercent;
    // Clamped in 64 bits before narrowing to int, so "5000000000" gives 1000.
    return clampPercent(int(std::clamp<qint64>(value, kMinPercent, kMaxPercent)));
}

double percentToScale(int percent)
{
    return clampPercent(percent) / 100.0;
}

} // namespace customscale
