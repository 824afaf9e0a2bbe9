/*
 * Holds the arithmetic for docking a toolbar to an edge of an area, with no state of its own.
 * Stored text is parsed into an edge and a fraction along that edge; the fraction becomes an
 * alignment or an offset, and a drag is turned back into a fraction and a nearest edge. Top is the
 * fallback edge throughout.
 */
#include "ToolbarDocking.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QLocale>

using namespace Qt::StringLiterals;

namespace toolbardock {

ToolbarEdge parseToolbarEdge(const QString &text)
{
    // The match is exact and case-sensitive; empty or unknown text gives top.
    if (text == "right"_L1)
        return ToolbarEdge::right;
    if (text == "bottom"_L1)
        return ToolbarEdge::bottom;
    if (text == "left"_L1)
        return ToolbarEdge::left;
    return ToolbarEdge::top;
}

QString toolbarEdgeText(ToolbarEdge edge)
{
    switch (edge) {
    case ToolbarEdge::right:
        return u"right"_s;
    case ToolbarEdge::bottom:
        return u"bottom"_s;
    case ToolbarEdge::left:
        return u"left"_s;
    case ToolbarEdge::top:
        break;
    }
    return u"top"_s;
}

bool isHorizontal(ToolbarEdge edge)
{
    return edge == ToolbarEdge::top || edge == ToolbarEdge::bottom;
}

QString fractionText(double fraction)
{
    // Whole numbers get a decimal part: 1 becomes "1" and then "1.0", while 0.25 stays "0.25".
    QString text = QString::number(fraction, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(u'.'))
        text += ".0"_L1;
    return text;
}

std::optional<double> parseFraction(const QString &text)
{
    bool ok = false;
    // Outer spaces are allowed, so " 0.25 " gives 0.25. The range is not checked: "3" gives 3.
    const double value = text.trimmed().toDouble(&ok);
    // NB: a stored "nan" or "inf" would place the toolbar nowhere.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::pair<double, double> fractionBoundsForEdge(ToolbarEdge edge, double left, double right)
{
    // `left` and `right` limit only horizontal edges; on a vertical edge the whole length is open.
    return isHorizontal(edge) ? std::pair {left, right} : std::pair {0.0, 1.0};
}

double clampToBounds(double value, double lower, double upper)
{
    // The upper bound is applied last and wins if the bounds cross: 0.5 with bounds 0.8 and 0.3
    // becomes 0.8, then 0.3.
    if (value < lower)
        value = lower;
    if (value > upper)
        value = upper;
    return value;
}

QString toolbarRawFraction(
    ToolbarEdge edge, const QString &dragXText, bool multiEdge, const QString &fracText)
{
    if (multiEdge) {
        if (!fracText.isEmpty())
            return fracText;
        // Only the top edge falls through to the older horizontal text. With no fraction text and
        // "0.3" as dragXText, right gives "0.5" and top gives "0.3".
        if (edge != ToolbarEdge::top)
            return u"0.5"_s;
    }
    return dragXText.isEmpty() ? u"0.5"_s : dragXText;
}

QPointF alignmentForEdge(ToolbarEdge edge, double fraction)
{
    // Maps 0..1 to -1..1: 0.25 becomes -0.5, which on the right edge is the point (1, -0.5).
    const double a = 2 * fraction - 1;
    switch (edge) {
    case ToolbarEdge::right:
        return {1, a};
    case ToolbarEdge::bottom:
        return {a, 1};
    case ToolbarEdge::left:
        return {-1, a};
    case ToolbarEdge::top:
        break;
    }
    return {a, -1};
}

QSizeF toolbarSizeForEdge(ToolbarEdge edge, const std::optional<QSizeF> &size)
{
    const QSizeF given = size.value_or(QSizeF(kDefaultToolbarLength, kDefaultToolbarThickness));
    // The given size may be in either orientation: 40 x 300 becomes 300 x 40 for the top edge.
    const double longer = std::max(given.width(), given.height());
    const double shorter = std::min(given.width(), given.height());
    return isHorizontal(edge) ? QSizeF(longer, shorter) : QSizeF(shorter, longer);
}

QPointF toolbarOffsetForEdge(ToolbarEdge edge, QSizeF area, QSizeF toolbar, double fraction)
{
    // The space left over is what the fraction divides. In a 1000 x 600 area a 200 x 40 toolbar at
    // 0.25 on the bottom edge lies at (200, 560).
    const double dw = area.width() - toolbar.width();
    const double dh = area.height() - toolbar.height();
    switch (edge) {
    case ToolbarEdge::right:
        return {dw, fraction * dh};
    case ToolbarEdge::bottom:
        return {fraction * dw, dh};
    case ToolbarEdge::left:
        return {0, fraction * dh};
    case ToolbarEdge::top:
        break;
    }
    return {fraction * dw, 0};
}

double fractionForAlignedDrag(double position, double grab, double lower, double areaLength,
    double upper, double toolbarLength)
{
    // With length 1000, toolbar 200, position 500 and grab 100, the result is 400 / 800 = 0.5.
    // Without free space the division is skipped and the default fraction, held within the bounds,
    // is used.
    const double free = areaLength - toolbarLength;
    if (free > 0)
        return clampToBounds((position - grab) / free, lower, upper);
    const double fraction = lower > kDefaultFraction ? lower : kDefaultFraction;
    return fraction > upper ? upper : fraction;
}

ToolbarEdge nearestToolbarEdge(QPointF position, QSizeF area, ToolbarEdge dockEdge,
    std::optional<ToolbarEdge> previewEdge, bool multiEdge)
{
    if (!multiEdge)
        return dockEdge;
    const std::pair<ToolbarEdge, double> distances[] = {
        {ToolbarEdge::top, position.y()},
        {ToolbarEdge::right, area.width() - position.x()},
        {ToolbarEdge::bottom, area.height() - position.y()},
        {ToolbarEdge::left, position.x()},
    };
    ToolbarEdge best = dockEdge;
    double bestDistance = std::numeric_limits<double>::infinity();
    // The pair is copied, so the preference can be subtracted without touching the table; it keeps
    // the preview from flickering between edges at similar distances. On a tie the earlier edge
    // wins: at (10, 10) without a preview, top beats left.
    for (auto [edge, distance] : distances) {
        if (edge == previewEdge)
            distance -= kPreviewEdgePreference;
        if (distance < bestDistance) {
            best = edge;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace toolbardock
