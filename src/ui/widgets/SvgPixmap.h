/// Vector pictures drawn at a given size, optionally tinted in one colour (monochrome icons take
/// the colour of the text around them).
#pragma once

#include <optional>

#include <QColor>
#include <QPixmap>
#include <QSize>
#include <QString>

/// The picture at `path` drawn at `size` (device pixels of `devicePixelRatio`), painted `tint`
/// wherever it draws when a tint is given. A null pixmap when the file is no picture.
QPixmap svgPixmap(const QString &path, const QSize &size, std::optional<QColor> tint = std::nullopt,
    qreal devicePixelRatio = 1.0);

/// The tint for a colour, or none; kept for the call sites that pass "no colour".
inline std::optional<QColor> svgColor(const std::optional<QColor> &color)
{
    return color && color->isValid() ? color : std::nullopt;
}
