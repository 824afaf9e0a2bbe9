#include "ThemeExtensions.h"

#include <cmath>

namespace {

QColor argb(QRgb value)
{
    return QColor::fromRgba(value);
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
    return {
        lerpColor(windowBorder, other.windowBorder, t),
        lerpColor(comboBoxBorder, other.comboBoxBorder, t),
        lerpColor(toolbarBorder, other.toolbarBorder, t),
        lerpColor(dragIndicator, other.dragIndicator, t),
        lerpColor(shadow, other.shadow, t),
        lerpColor(toastBackground, other.toastBackground, t),
        lerpColor(toastText, other.toastText, t),
        lerpColor(divider, other.divider, t),
    };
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
    return {
        lerpColor(activeIconColor, other.activeIconColor, t),
        lerpColor(iconColor, other.iconColor, t),
        lerpColor(activeTextColor, other.activeTextColor, t),
        lerpColor(textColor, other.textColor, t),
        lerpColor(activeCloseColor, other.activeCloseColor, t),
        lerpColor(closeColor, other.closeColor, t),
        lerpColor(separatorColor, other.separatorColor, t),
        lerpColor(buttonHoverColor, other.buttonHoverColor, t),
        lerpColor(closeButtonHoverColor, other.closeButtonHoverColor, t),
        lerpColor(activeTabBackground, other.activeTabBackground, t),
    };
}
