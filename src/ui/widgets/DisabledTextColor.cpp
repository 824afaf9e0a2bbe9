/*
 * Scales the theme colour's existing alpha, so 0.5 becomes 0.3 instead of 0.6.
 */
#include "DisabledTextColor.h"

#include "ui/theme/MyTheme.h"

std::optional<QColor> disabledTextColor(const Theme &theme, bool enabled)
{
    if (enabled)
        return std::nullopt;
    QColor color = theme.colors.text;
    color.setAlphaF(color.alphaF() * 0.6f);
    return color;
}
