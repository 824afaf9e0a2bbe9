/// Where the connection-manager window goes when it changes between its narrow and wide form:
/// the top right of its screen's work area, sized in physical pixels by the window's scale
/// factor. GUI thread.
#pragma once

#include <functional>
#include <optional>

#include <QRect>
#include <QSize>
#include <QString>

class WindowManager;

/// What the window system says about the window: its scale factor and, when it is on one,
/// its screen's work area in physical pixels.
struct CmWindowScreenInfo {
    double scaleFactor = 1.0;
    std::optional<QRect> physicalWorkArea;
};

/// The window's bounds in physical pixels for a logical `size`; none when the window is on no
/// screen (the window then only takes the size, aligned top right).
std::optional<QRect> cmWindowPhysicalBounds(QSize size, const CmWindowScreenInfo &info);

/// Reads the window's screen through `screenInfo` (which sets `error` and answers none when it
/// cannot tell) and places the window through `window`.
void setWindowsCmWindowBounds(WindowManager &window, QSize size,
    const std::function<std::optional<CmWindowScreenInfo>(QString *error)> &screenInfo);
