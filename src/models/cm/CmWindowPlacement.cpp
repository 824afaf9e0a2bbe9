/*
 * Computes the window's rectangle in physical pixels against the right edge of the work area, then
 * converts it to logical pixels for the window. Without a screen or a work area it falls back to
 * plain alignment.
 */
#include "CmWindowPlacement.h"

#include <cmath>

#include "common/Logging.h"
#include "platform/WindowManager.h"

std::optional<QRect> cmWindowPhysicalBounds(QSize size, const CmWindowScreenInfo &info)
{
    if (!info.physicalWorkArea)
        return std::nullopt;
    const int width = int(std::lround(size.width() * info.scaleFactor));
    const int height = int(std::lround(size.height() * info.scaleFactor));
    const QRect &area = *info.physicalWorkArea;
    // Example: a 300 by 400 size at scale 1.5 becomes 450 by 600; in a 1920 wide area starting at
    // 0 its left edge is 1470.
    return QRect(area.x() + area.width() - width, area.y(), width, height);
}

void setWindowsCmWindowBounds(WindowManager &window, QSize size,
    const std::function<std::optional<CmWindowScreenInfo>(QString *error)> &screenInfo)
{
    QString error;
    const std::optional<CmWindowScreenInfo> info = screenInfo(&error);
    if (!info)
        qCDebug(lcCm).noquote() << QStringLiteral("Failed to get the CM window screen: ") + error;
    const std::optional<QRect> bounds = info ? cmWindowPhysicalBounds(size, *info) : std::nullopt;
    // Covers both a failed screen query and a window that is on no screen.
    if (!bounds) {
        window.setSizeAndAlignment(size, WindowManager::Alignment::TopRight);
        return;
    }
    // This window system places windows in logical pixels: the same physical bounds there.
    const double scale = info->scaleFactor > 0 ? info->scaleFactor : 1.0;
    const QRectF logical(bounds->x() / scale, bounds->y() / scale, bounds->width() / scale,
        bounds->height() / scale);
    window.setFrame(logical.toRect());
}
