/// Where the session toolbar docks: one of the page's four edges, at a fraction of that edge's
/// free length (0 at the left or top end, 1 at the far end), and the arithmetic of placing and
/// dragging it. Pure functions, no state; the docking model and the toolbar view use them.
#pragma once

#include <optional>
#include <utility>

#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QString>

namespace toolbardock {
Q_NAMESPACE

/// The order is fixed: it decides which edge wins a tie in `nearestToolbarEdge`.
enum class ToolbarEdge { top, right, bottom, left };
Q_ENUM_NS(ToolbarEdge)

/// The options that keep the docking.
inline constexpr char kMultiEdgeOption[] = "allow-multi-edge-toolbar-dock"; ///< local
inline constexpr char kEdgeOption[] = "remote-menubar-edge"; ///< peer
inline constexpr char kFracOption[] = "remote-menubar-frac"; ///< peer
inline constexpr char kDragXOption[] = "remote-menubar-drag-x"; ///< peer
inline constexpr char kDragLeftOption[] = "remote-menubar-drag-left"; ///< local
inline constexpr char kDragRightOption[] = "remote-menubar-drag-right"; ///< local

/// The default fraction: the middle of the edge.
inline constexpr double kDefaultFraction = 0.5;
/// The length and thickness the drag assumes before the toolbar was ever measured.
inline constexpr double kDefaultToolbarLength = 360;
inline constexpr double kDefaultToolbarThickness = 40;
/// During a drag the edge the preview shows counts this much nearer, so it does not flicker
/// between two edges near a corner.
inline constexpr double kPreviewEdgePreference = 50;

/// "right", "bottom" and "left" name those edges; any other text, the empty one included, is top.
ToolbarEdge parseToolbarEdge(const QString &text);
QString toolbarEdgeText(ToolbarEdge edge);
/// Top and bottom: the toolbar's long side runs horizontally.
bool isHorizontal(ToolbarEdge edge);

/// A fraction as stored: the shortest decimal text that reads back as the same double, a whole
/// value with one decimal ("1.0").
QString fractionText(double fraction);
/// A stored number; none when the text is no finite number.
std::optional<double> parseFraction(const QString &text);

/// The bounds of the fraction: the user's (left, right) on the top and bottom edges, (0, 1) on
/// the left and right edges.
std::pair<double, double> fractionBoundsForEdge(ToolbarEdge edge, double left, double right);
/// Raised to `lower`, then lowered to `upper`: when the bounds cross, the upper one wins.
double clampToBounds(double value, double lower, double upper);

/// The stored fraction text to use: with multi-edge docking on, `fracText` when it is non-empty,
/// else "0.5" on every edge but top; on the top edge (and always with multi-edge docking off)
/// `dragXText` when non-empty, else "0.5".
QString toolbarRawFraction(
    ToolbarEdge edge, const QString &dragXText, bool multiEdge, const QString &fracText);

/// The alignment of the toolbar in its area, each component from -1 (left or top) to 1 (right or
/// bottom).
QPointF alignmentForEdge(ToolbarEdge edge, double fraction);
/// `size`, or 360 × 40 before any measure, turned so that its longer side runs along the edge.
QSizeF toolbarSizeForEdge(ToolbarEdge edge, const std::optional<QSizeF> &size);
/// The top-left corner of a toolbar of size `toolbar` docked in an area of size `area`.
QPointF toolbarOffsetForEdge(ToolbarEdge edge, QSizeF area, QSizeF toolbar, double fraction);

/// The fraction a drag along one axis lands on: the pointer's position minus where the toolbar
/// was grabbed, over the free length, kept within the bounds (the upper one wins when they
/// cross). A toolbar at least as long as the area takes the larger of `lower` and 0.5, capped by
/// `upper`.
double fractionForAlignedDrag(double position, double grab, double lower, double areaLength,
    double upper, double toolbarLength);

/// The edge a drag at `position` previews: with multi-edge docking off always `dockEdge`;
/// otherwise the nearest edge, where `previewEdge` counts 50 px nearer and an earlier edge
/// (top, right, bottom, left) wins a tie.
ToolbarEdge nearestToolbarEdge(QPointF position, QSizeF area, ToolbarEdge dockEdge,
    std::optional<ToolbarEdge> previewEdge, bool multiEdge);

} // namespace toolbardock

using toolbardock::ToolbarEdge;
