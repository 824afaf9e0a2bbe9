/// The title bar's glyphs and the tab strip's small icons. The glyphs are named by their code
/// points in the bar's icon font "Tabbar"; this build draws each as a vector shape, so they stay
/// crisp at any scale and take any colour.
#pragma once

#include <functional>

#include <QColor>
#include <QIcon>
#include <QRectF>

class QPainter;

/// Title-bar glyphs by their code points in the "Tabbar" icon font.
enum class TabbarGlyph : char32_t {
    maximize = 0xE606,
    restore = 0xE607,
    minimize = 0xE609,
    add = 0xE664,
    close = 0xE668,
};

/// The standard icons of the strip: a tab's close mark, the hidden-tabs arrow, the home tab's
/// two house icons and the session tabs' two desktop-monitor icons.
enum class StripIcon { close, dropDown, homeFilled, homeOutlined, monitorFilled, monitorOutlined };

/// Draws an icon into `box` in `color`.
using IconPainter = std::function<void(QPainter &painter, const QRectF &box, const QColor &color)>;

void paintTabbarGlyph(QPainter &painter, const QRectF &box, TabbarGlyph glyph, const QColor &color);
void paintStripIcon(QPainter &painter, const QRectF &box, StripIcon icon, const QColor &color);

IconPainter glyphPainter(TabbarGlyph glyph);
IconPainter stripIconPainter(StripIcon icon);

/// A strip icon as an icon (black; views tint it), for tab records.
QIcon stripIcon(StripIcon icon);

/// `icon` at `size` (logical pixels, at `scale`) with every pixel turned to `color`, its alpha
/// kept.
QPixmap tintedPixmap(const QIcon &icon, int size, const QColor &color, qreal scale);
