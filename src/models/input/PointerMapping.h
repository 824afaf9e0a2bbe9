/// The arithmetic between a point in a session view and a point on the peer's displays, and
/// the wheel's step: pure functions the mouse path and the cursor model share.
#pragma once

#include <optional>

#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringView>

#include "common/WindowKinds.h"

/// A rectangle of the peer's desktop by its edges; right and bottom lie just past the last
/// pixel.
struct RemoteRect {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

/// Where a view's canvas shows the peer's image.
struct CanvasPlacement {
    double scale = 1;
    QSizeF viewSize;
    QPointF offset; ///< the image's top-left corner in the view
    double scrollX = 0; ///< scroll fractions of a scrolled layout
    double scrollY = 0;
    ScrollStyle scrollStyle = ScrollStyle::scrollauto;
};

namespace pointermapping {

/// A view point on the peer's desktop: undoes the canvas placement, lets the view's last pixels
/// reach the display's last ones when the image is shown smaller, and with `onExit` lands on
/// the nearest display edge. Nothing without a rectangle.
std::optional<QPointF> viewToRemote(const CanvasPlacement &canvas,
    const std::optional<RemoteRect> &rect, double x, double y, bool onExit);

/// The point moved onto the display edge it is strictly nearest to; unchanged on a tie.
QPointF setNearestEdge(const RemoteRect &rect, double x, double y);

/// Pulls a point up to 5 pixels outside onto the display's edge; a mouse point of the local
/// desktop still outside yields nothing, except a release of the primary button. For the
/// cursor model (not the local desktop) the point is clamped unless it is outside on both axes.
std::optional<QPointF> getPointInRemoteRect(bool isLocalDesktop,
    const std::optional<QString> &peerPlatform, QStringView kind, QStringView evtType,
    const RemoteRect &rect, int buttons, double x, double y);

/// The wheel steps of one scroll signal toward the peer.
struct WheelSteps {
    int x = 0;
    int y = 0;
};
/// `sinceLastUs` is the time since the previous wheel event, 0 when there was none. Toward a
/// "Mac OS" peer fast large scrolls take 2 or 3 steps; the sign is inverted for the peer.
WheelSteps wheelSteps(QPointF delta, qint64 sinceLastUs, const std::optional<QString> &platform);

} // namespace pointermapping
