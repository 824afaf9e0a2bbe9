/*
 * Holds the fixed light and dark colour sets for the window extras and the tab bar, and blends one
 * set into another. Both lerp methods pass their list of colour members to lerpFields, which runs
 * lerpColor on each, so the blending rule exists once for both types. The sets are shared
 * constants; a blend returns a new object and leaves them untouched.
 */
#include "ThemeExtensions.h"

#include <cmath>
#include <initializer_list>

namespace {

/// `from` with each listed colour blended towards `to`'s by `t`.
template <class Set>
Set lerpFields(
    const Set &from, const Set &to, double t, std::initializer_list<QColor Set::*> fields)
{
    // Starting from a copy means a member missing from the list keeps the value of `from` at every
    // t, instead of being blended. A colour added to either type must therefore be added to its
    // lerp list too.
    Set blended = from;
    for (QColor Set::*field : fields)
        blended.*field = lerpColor(from.*field, to.*field, t);
    return blended;
}

} // namespace

// Blends the four channels separately and rounds to the nearest integer: 0x42000000 and 0x3DFFFFFF
// at 0.5 give grey 128 with alpha 64 (both from halves, 127.5 and 63.5). t = 0 gives a and t = 1
// gives b. t is not clamped, so callers keep it within 0 to 1; beyond that a channel can leave 0
// to 255, which QColor treats as invalid.
QColor lerpColor(const QColor &a, const QColor &b, double t)
{
    const auto mix
        = [t](int from, int to) { return static_cast<int>(std::lround(from + (to - from) * t)); };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()),
        mix(a.alpha(), b.alpha()));
}

const ColorThemeExtension &ColorThemeExtension::light()
{
    // The values are matched to members by position, so reordering the members in the type would
    // silently move colours between them. The same holds for the other sets below.
    static const ColorThemeExtension colors {
        QColor::fromRgba(0xFFCCCCCC),
        QColor::fromRgba(0xFFBBBBBB),
        QColor::fromRgba(0x42000000),
        QColor::fromRgba(0xFF424242),
        QColor::fromRgba(0xFF000000),
        QColor::fromRgba(0x99000000),
        QColor::fromRgba(0xFFFFFFFF),
        QColor::fromRgba(0x61000000),
    };
    return colors;
}

const ColorThemeExtension &ColorThemeExtension::dark()
{
    static const ColorThemeExtension colors {
        QColor::fromRgba(0xFF555555),
        QColor::fromRgba(0xFFE5E5E5),
        QColor::fromRgba(0x3DFFFFFF),
        QColor::fromRgba(0xFF9E9E9E),
        QColor::fromRgba(0xFF9E9E9E),
        QColor::fromRgba(0x99FFFFFF),
        QColor::fromRgba(0xFF000000),
        QColor::fromRgba(0x62FFFFFF),
    };
    return colors;
}

ColorThemeExtension ColorThemeExtension::lerp(const ColorThemeExtension &other, double t) const
{
    // Member pointers name the fields, so their order in this list does not affect the result.
    return lerpFields(*this, other, t,
        {&ColorThemeExtension::windowBorder, &ColorThemeExtension::comboBoxBorder,
            &ColorThemeExtension::toolbarBorder, &ColorThemeExtension::dragIndicator,
            &ColorThemeExtension::shadow, &ColorThemeExtension::toastBackground,
            &ColorThemeExtension::toastText, &ColorThemeExtension::divider});
}

const TabbarTheme &TabbarTheme::light()
{
    static const TabbarTheme colors {
        QColor::fromRgba(0xFF0071FF),
        QColor::fromRgba(0xFFA2CBF1),
        QColor::fromRgba(0xFF000000),
        QColor::fromRgba(0xFF707070),
        QColor::fromRgba(0xFF1A1A1A),
        QColor::fromRgba(0xFF606060),
        QColor::fromRgba(0xFFEEEEEE),
        QColor::fromRgba(0x8AFFFFFF),
        QColor::fromRgba(0xFFFFFFFF),
        QColor::fromRgba(0x8AFFFFFF),
    };
    return colors;
}

const TabbarTheme &TabbarTheme::dark()
{
    static const TabbarTheme colors {
        QColor::fromRgba(0xFF0071FF),
        QColor::fromRgba(0xFF1E4162),
        QColor::fromRgba(0xFFFFFFFF),
        QColor::fromRgba(0xFFC0C0C0),
        QColor::fromRgba(0xFFC0C0C0),
        QColor::fromRgba(0xFFFFFFFF),
        QColor::fromRgba(0xFF404040),
        QColor::fromRgba(0x42000000),
        QColor::fromRgba(0xFF000000),
        QColor::fromRgba(0x42000000),
    };
    return colors;
}

// At t = 0 this equals the current set and at t = 1 the other one, for all the listed colours.
TabbarTheme TabbarTheme::lerp(const TabbarTheme &other, double t) const
{
    return lerpFields(*this, other, t,
        {&TabbarTheme::activeIconColor, &TabbarTheme::iconColor, &TabbarTheme::activeTextColor,
            &TabbarTheme::textColor, &TabbarTheme::activeCloseColor, &TabbarTheme::closeColor,
            &TabbarTheme::separatorColor, &TabbarTheme::buttonHoverColor,
            &TabbarTheme::closeButtonHoverColor, &TabbarTheme::activeTabBackground});
}
