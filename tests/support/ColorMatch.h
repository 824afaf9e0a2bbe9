/// Comparing colours read back from a rendered picture, where blending and anti-aliasing round.
#pragma once

#include <cstdlib>
#include <gtest/gtest.h>

#include <QColor>

/// Whether `color` is within `tolerance` of `expected`, summed over red, green and blue.
inline ::testing::AssertionResult colorNear(
    const QColor &color, const QColor &expected, int tolerance = 6)
{
    const int distance = std::abs(color.red() - expected.red())
        + std::abs(color.green() - expected.green()) + std::abs(color.blue() - expected.blue());
    if (distance <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
        << color.name().toStdString() << " is not " << expected.name().toStdString();
}
