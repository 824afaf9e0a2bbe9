/// The named colours a theme carries beside its palette: the general set (borders, toolbar,
/// toast, divider) and the tab bar's set. Each has a light and a dark value; `lerp` blends two
/// sets while a window animates from one theme to the other.
#pragma once

#include <QColor>

struct ColorThemeExtension {
    QColor windowBorder;
    QColor comboBoxBorder;
    QColor toolbarBorder;
    QColor dragIndicator;
    QColor shadow;
    QColor toastBackground;
    QColor toastText;
    QColor divider;

    static const ColorThemeExtension &light();
    static const ColorThemeExtension &dark();

    /// Each colour blended linearly from this set's (t = 0) to `other`'s (t = 1).
    ColorThemeExtension lerp(const ColorThemeExtension &other, double t) const;

    bool operator==(const ColorThemeExtension &) const = default;
};

struct TabbarTheme {
    QColor activeIconColor;
    QColor iconColor;
    QColor activeTextColor;
    QColor textColor;
    QColor activeCloseColor;
    /// Close glyph of unselected tabs, and the glyphs of the title-bar buttons.
    QColor closeColor;
    QColor separatorColor;
    /// Hover background of the title-bar buttons.
    QColor buttonHoverColor;
    QColor closeButtonHoverColor;
    QColor activeTabBackground;

    static const TabbarTheme &light();
    static const TabbarTheme &dark();

    TabbarTheme lerp(const TabbarTheme &other, double t) const;

    bool operator==(const TabbarTheme &) const = default;
};

/// `a` blended towards `b` by `t` (0 gives `a`, 1 gives `b`), alpha included.
QColor lerpColor(const QColor &a, const QColor &b, double t);
