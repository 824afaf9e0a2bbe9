/// The text colour of a control that is switched off.
#pragma once

#include <optional>

#include <QColor>

struct Theme;

/// None when `enabled`; otherwise the theme's title text colour at 60 % opacity.
std::optional<QColor> disabledTextColor(const Theme &theme, bool enabled);
