/// The width and height a user types for a custom peer resolution, checked before anything is
/// sent: digits only, at most four of them, and at least 200 in each direction, since a smaller
/// desktop leaves the peer unusable and hard to get back from. Pure; any thread.
#pragma once

#include <optional>

#include <QSize>
#include <QString>

namespace customresolution {

inline constexpr int kMinExtent = 200;
inline constexpr int kMaxDigits = 4;

struct Check {
    /// The size to request; none when nothing may be sent.
    std::optional<QSize> size;
    /// Why the size was refused; empty when a field is just not a number (nothing to say).
    QString refusal;
};

/// What a field accepts from typed or pasted text: its digits, at most four.
QString fieldText(const QString &typed);
/// The size the two fields ask for.
Check check(const QString &width, const QString &height);
/// "<width>x<height>", the way resolutions are named in the menu.
QString sizeText(int width, int height);
/// A size text split at "x"; none unless it is two whole numbers.
std::optional<QSize> parseSizeText(const QString &text);

} // namespace customresolution
