/// The colours and sizes of the toolbar's frame (bar, handle, drag preview) beside the toolbar's
/// theme values, from the theme shown where it stands.
#pragma once

#include <QColor>

#include "ui/theme/MyTheme.h"
#include "ui/toolbar/ToolbarTheme.h"

namespace frametheme {

inline constexpr int kBarRadius = 4;
inline constexpr int kHandleRadius = 5;
inline constexpr int kHandleThickness = 20;
inline constexpr int kGlyphSize = 20;
/// The gap before the bar's first item and after its last.
inline constexpr int kBarGap = 4;

inline QColor background(const QWidget *widget)
{
    return MyTheme::of(widget).colors.menuBarBackground;
}
inline QColor shadow(const QWidget *widget)
{
    return MyTheme::color(widget).shadow;
}
inline QColor dragIndicator(const QWidget *widget)
{
    return MyTheme::color(widget).dragIndicator;
}
inline QColor glyph(const QWidget *widget)
{
    return MyTheme::of(widget).colors.text;
}
inline QColor primary(const QWidget *widget)
{
    return MyTheme::of(widget).colors.primary;
}

} // namespace frametheme
