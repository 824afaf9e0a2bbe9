#include "ThemeExtensions.h"

#include <cmath>
#include <initializer_list>

namespace {

QColor argb(QRgb value)
{
    return QColor::fromRgba(value);
}

/// `from` with each listed colour blended towards `to`'s by `t`.
template <class Set>
Set lerpFields(
    const Set &from, const Set &to, double t, std::initializer_list<QColor Set::*> fields)
{
    Set blended = from;
    for (QColor Set::*field : fields)
        blended.*field = lerpColor(from.*field, to.*field, t);
    return blended;
}

} // namespace

QColor lerpColor(const QColor &a, const QColor &b, double t)
{
    const auto mix
        = [t](int from, int to) { return static_cast<int>(std::lround(from + (to - from) * t)); };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()),
        mix(a.alpha(), b.alpha()));
}

const ColorThemeExtension &ColorThemeExtension::light()
{
    static const ColorThemeExtension colors {
        argb(0xFFCCCCCC),
        argb(0xFFBBBBBB),
        argb(0x42000000),
        argb(0xFF424242),
        argb(0xFF000000),
        argb(0x99000000),
        argb(0xFFFFFFFF),
        argb(0x61000000),
    };
    return colors;
}

const ColorThemeExtension &ColorThemeExtension::dark()
{
    static const ColorThemeExtension colors {
        argb(0xFF555555),
        argb(0xFFE5E5E5),
        argb(0x3DFFFFFF),
        argb(0xFF9E9E9E),
        argb(0xFF9E9E9E),
        argb(0x99FFFFFF),
        argb(0xFF000000),
        argb(0x62FFFFFF),
    };
    return colors;
}

ColorThemeExtension ColorThemeExtension::lerp(const ColorThemeExtension &other, double t) const
{
    return lerpFields(*this, other, t,
        {&ColorThemeExtension::windowBorder, &ColorThemeExtension::comboBoxBorder,
            &ColorThemeExtension::toolbarBorder, &ColorThemeExtension::dragIndicator,
            &ColorThemeExtension::shadow, &ColorThemeExtension::toastBackground,
            &ColorThemeExtension::toastText, &ColorThemeExtension::divider});
}

const TabbarTheme &TabbarTheme::light()
{
    static const TabbarTheme colors {
        argb(0xFF0071FF),
        argb(0xFFA2CBF1),
        argb(0xFF000000),
        argb(0xFF707070),
        argb(0xFF1A1A1A),
        argb(0xFF606060),
        argb(0xFFEEEEEE),
        argb(0x8AFFFFFF),
        argb(0xFFFFFFFF),
        argb(0x8AFFFFFF),
    };
    return colors;
}

const TabbarTheme &TabbarTheme::dark()
{
    static const TabbarTheme colors {
        argb(0xFF0071FF),
        argb(0xFF1E4162),
        argb(0xFFFFFFFF),
        argb(0xFFC0C0C0),
        argb(0xFFC0C0C0),
        argb(0xFFFFFFFF),
        argb(0xFF404040),
        argb(0x42000000),
        argb(0xFF000000),
        argb(0x42000000),
    };
    return colors;
}

TabbarTheme TabbarTheme::lerp(const TabbarTheme &other, double t) const
{
    return lerpFields(*this, other, t,
        {&TabbarTheme::activeIconColor, &TabbarTheme::iconColor, &TabbarTheme::activeTextColor,
            &TabbarTheme::textColor, &TabbarTheme::activeCloseColor, &TabbarTheme::closeColor,
            &TabbarTheme::separatorColor, &TabbarTheme::buttonHoverColor,
            &TabbarTheme::closeButtonHoverColor, &TabbarTheme::activeTabBackground});
}
