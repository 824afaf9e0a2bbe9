/// The style sheet of a theme: the colours of everything the palette alone cannot say
/// (dialog frames, the two button kinds, text fields, scroll bars, menus, tooltips, the toast
/// and the title bar), selected by object name or by the "buttonRole" property.
#pragma once

#include <QColor>
#include <QString>

struct Theme;

QString themeStyleSheet(const Theme &theme);
/// A colour as style sheets write it: "rgba(r, g, b, a)".
QString cssColor(const QColor &color);
