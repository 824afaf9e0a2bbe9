/*
 * Scales the peer's display rectangles down to a small numbered drawing and turns that into an
 * icon. layout() does the arithmetic and yields boxes in logical pixels, paint() draws them in
 * whatever coordinates the painter has, and icon() runs paint() once for each pixel density. An
 * empty layout passes through as a null icon.
 */
#include "MonitorMiniature.h"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QPixmap>

#include "ui/toolbar/ToolbarTheme.h"

namespace {

constexpr double kFill = 0.75;
// Font size as a share of the box's shorter side, so that the number fits tall boxes as well as
// wide ones.
constexpr double kFontShare = 0.65;
const QColor kBorder = QColor::fromRgba(0xFF9E9E9E);

} // namespace

MonitorMiniature MonitorMiniature::layout(
    const QList<PeerInfo::Display> &displays, const std::optional<QRect> &bounds, int current)
{
    MonitorMiniature miniature;
    // A height of zero would divide by zero in the scale below.
    if (!bounds || bounds->height() <= 0 || displays.isEmpty())
        return miniature;
    // Two 1920x1080 displays side by side have bounds of 3840x1080. The scale is 32 / 1080 * 0.75
    // = 0.0222, so each box is 42.67 by 24, the margin is (32 - 24) / 2 = 4, and the miniature is
    // 93.33 by 32.
    const double scale = kSpaceHeight / bounds->height() * kFill;
    const double margin = (kSpaceHeight - bounds->height() * scale) / 2;
    for (qsizetype i = 0; i < displays.size(); ++i) {
        const PeerInfo::Display &display = displays[i];
        // Width and height arrive unscaled while the bounds have the scales applied: 3840 at scale
        // 2 counts as 1920. A scale of 1 or less leaves the size alone.
        const double d = display.scale > 1 ? display.scale : 1;
        const double w = std::trunc(display.width / d);
        const double h = std::trunc(display.height / d);
        Box box;
        box.rect = QRectF((display.x - bounds->left()) * scale + margin,
            (display.y - bounds->top()) * scale + margin, w * scale, h * scale);
        box.number = int(i) + 1;
        // With current at -1, meaning all displays, no box is marked.
        box.current = i == current;
        box.fontSize = kFontShare * std::min(w * scale, h * scale);
        miniature.boxes.append(box);
    }
    miniature.size
        = QSizeF(bounds->width() * scale + 2 * margin, bounds->height() * scale + 2 * margin);
    return miniature;
}

void MonitorMiniature::paint(QPainter &painter, QColor highlight) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setBold(true);
    for (const Box &box : boxes) {
        // The border stays inside the box, as a drawn frame would.
        const QRectF inner = box.rect.adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(kBorder, 1));
        painter.setBrush(box.current ? highlight : QColor(Qt::white));
        painter.drawRect(inner);
        // A display without an area still gets its frame, but a font cannot have a pixel size of
        // zero.
        if (box.fontSize <= 0)
            continue;
        font.setPixelSize(std::max(1, int(std::lround(box.fontSize))));
        painter.setFont(font);
        painter.setPen(box.current ? QColor(Qt::white) : toolbartheme::kInactiveColor);
        painter.drawText(box.rect, Qt::AlignCenter, QString::number(box.number));
    }
    painter.restore();
}

QIcon MonitorMiniature::icon(QColor highlight) const
{
    if (isEmpty())
        return {};
    // Rounded up so that a fractional edge is not cut off: 93.33 becomes 94.
    const QSize pixels(int(std::ceil(size.width())), int(std::ceil(size.height())));
    QIcon drawn;
    for (const qreal ratio : {1.0, 2.0}) {
        QPixmap pixmap(pixels * ratio);
        // Lets paint() use the same logical coordinates on both pixmaps, 94x32 and 188x64 in the
        // example above.
        pixmap.setDevicePixelRatio(ratio);
        // A new pixmap has undefined content, so it must be cleared before drawing.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(painter, highlight);
        // Painting must have ended before the pixmap is copied into the icon.
        painter.end();
        drawn.addPixmap(pixmap);
    }
    return drawn;
}
