/// A miniature of the peer's monitors as they stand side by side, one numbered box per display
/// with the shown one filled in a highlight colour: the icon of the monitor menu and of its
/// all-monitors button. The layout is plain geometry; the painter draws it. GUI thread.
#pragma once

#include <optional>

#include <QColor>
#include <QIcon>
#include <QList>
#include <QRect>
#include <QRectF>

#include "models/session/PeerInfo.h"

class QPainter;

struct MonitorMiniature {
    /// The height of the space the miniature is centred in.
    static constexpr double kSpaceHeight = 32;

    struct Box {
        QRectF rect;
        /// The display's number, from 1.
        int number = 0;
        bool current = false;
        /// The number's font size in pixels.
        double fontSize = 0;
    };

    /// The miniature's size; its width is the width of the button that shows it.
    QSizeF size;
    QList<Box> boxes;

    bool isEmpty() const { return boxes.isEmpty(); }

    /// Lays out `displays` within `bounds` (the rectangle around all of them, scales applied)
    /// so that the whole stands three quarters of the space's height; `current` is the shown
    /// display. Empty without bounds.
    static MonitorMiniature layout(
        const QList<PeerInfo::Display> &displays, const std::optional<QRect> &bounds, int current);

    /// Draws the boxes with their top-left corner at the painter's origin: grey borders, the
    /// current display filled in `highlight` with a white number, the others white with the
    /// number in the toolbar's inactive colour.
    void paint(QPainter &painter, QColor highlight) const;
    /// The miniature as an icon of its own size (nothing when empty).
    QIcon icon(QColor highlight) const;
};
