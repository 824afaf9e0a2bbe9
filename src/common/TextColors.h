/// Colours derived from texts: a stable colour for any text (avatars, sign-in buttons) and a tag
/// colour from a small palette that avoids the colours already in use.
#pragma once

#include <QColor>
#include <QList>
#include <QString>

/// The colour of a text: a 31-fold hash of its UTF-16 units, with green's top bit cleared so
/// the colour is never too bright; `alpha` (its low 8 bits) as given.
QColor str2color(const QString &text, int alpha = 255);

/// A tag's colour: the palette colour its name names ("red", "Blue", … and "yellow"), else the
/// palette entry its name's units sum to, or the first entry not yet `used` when that one is.
QColor str2color2(const QString &name, const QList<QRgb> &used = {});
