/// The light and dark themes every window uses, the insets of the dialog frame, and the user's
/// theme preference (local option "theme": "light", "dark", anything else follows the system).
/// Each theme is one palette, one style sheet and its named colours, built once per process;
/// the one shown applies to every window of the process.
#pragma once

#include <QMargins>
#include <QPalette>
#include <QString>

#include "ui/theme/ThemeExtensions.h"

class AppOptions;
class ColorScheme;
class QWidget;

enum class ThemeMode { light, dark, system };

/// "light", "dark" or "system".
QString toShortString(ThemeMode mode);
/// Exactly "light" or "dark" give those modes; every other text means system.
ThemeMode themeModeFromText(const QString &text);

/// The scroll bars' size and thumb colours.
struct ScrollbarTheme {
    int thickness = 6;
    int crossAxisMargin = 4;
    QColor draggedThumb;
    QColor hoveredThumb;
    QColor thumb;

    /// Dragging wins over hovering, hovering over rest.
    QColor thumbColor(bool dragged, bool hovered) const;
};

/// The colours of one theme that its palette and style sheet are made of.
struct ThemeColors {
    QColor scaffoldBackground;
    QColor dialogBackground;
    QColor dialogBorder;
    QColor card;
    QColor hover;
    QColor hint;
    QColor text;
    QColor disabledText;
    QColor textFieldFill;
    QColor textFieldBorder;
    QColor textButtonText;
    QColor elevatedBackground;
    QColor elevatedText;
    QColor elevatedDisabledBackground;
    QColor elevatedDisabledText;
    QColor outlinedBackground;
    QColor outlinedBorder;
    QColor outlinedText;
    QColor outlinedDisabledText;
    QColor menuBarBackground;
    QColor popupBackground;
    QColor popupBorder;
    QColor tooltipBackground;
    QColor tooltipText;
    QColor titleBarBackground;
    QColor labelLarge;
    QColor primary;
    QColor onPrimary;
    QColor secondary;
    QColor error;
    QColor surface;
    QColor onSurface;
    QColor background;
    QColor onBackground;
};

/// One complete look.
struct Theme {
    bool dark = false;
    ThemeColors colors;
    ColorThemeExtension extension;
    TabbarTheme tabbar;
    ScrollbarTheme scrollbar;
    /// The veil over a window behind a dialog.
    QColor dialogMask;
    QPalette palette;
    QString styleSheet;
};

class MyTheme
{
public:
    MyTheme() = delete;

    static const Theme &lightTheme();
    static const Theme &darkTheme();
    static const Theme &theme(bool dark) { return dark ? darkTheme() : lightTheme(); }

    static constexpr int kDialogCornerRadius = 18;
    static constexpr int kDialogElevation = 15;
    static constexpr int kTooltipWaitMs = 1500;

    static QMargins dialogTitlePadding() { return {24, 24, 24, 0}; }
    static QMargins dialogContentPadding(bool hasActions)
    {
        return {24, 24, 24, hasActions ? 20 : 24};
    }
    static QMargins dialogActionsPadding() { return {24, 0, 24, 20}; }
    static QMargins dialogButtonPadding() { return {24, 0, 0, 0}; }

    /// Shows `theme` in every window of the process (their open widgets follow at once).
    static void apply(const Theme &theme);
    /// The theme shown (light until one was applied).
    static const Theme &current();
    /// The theme in effect where `widget` stands. Windows of one process show one theme: Qt's
    /// style sheets do not let a palette differ between windows.
    static const Theme &of(const QWidget *) { return current(); }
    static bool isDark(const QWidget *widget) { return of(widget).dark; }
    static const ColorThemeExtension &color(const QWidget *widget) { return of(widget).extension; }
    static const TabbarTheme &tabbar(const QWidget *widget) { return of(widget).tabbar; }

    /// The stored preference.
    static ThemeMode getThemeModePreference(AppOptions &options);
    /// The mode in effect: the preference when it is light or dark, else the system's.
    static ThemeMode currentThemeMode(AppOptions &options, const ColorScheme &system);
    /// What the main window stores for "system": "system" in a custom client, else the empty
    /// text (which reads back as system too).
    static QString defaultOptionTheme(AppOptions &options);
};
