/// Helpers every window uses to act on windows: bringing one to the front, rebuilding views,
/// window names, screen rectangles in window arguments, placing a window that receives a new
/// session, and asking the main window to open a display elsewhere.
#pragma once

#include <optional>

#include <QFuture>
#include <QJsonObject>
#include <QRectF>
#include <QString>

#include "common/WindowKinds.h"

class WindowContext;

/// Brings a window to the front: without an id this window (restored first when minimized,
/// then registered as the main window's active window 0 in its own registry); with an id that
/// sub-window, which the main window then registers as active.
QFuture<void> windowOnTop(WindowContext &context, std::optional<int> windowId = std::nullopt);

/// Rebuilds this window's whole view.
void reloadCurrentWindow(WindowContext &context);
/// Rebuilds this window's view and asks every sub-window to rebuild its own.
void reloadAllWindows(WindowContext &context);

/// The title of this window, or of a window of `overrideType`.
QString windowName(WindowContext &context, std::optional<WindowType> overrideType = std::nullopt);
/// The tab caption of the peer, " - " and the window name.
QString windowNameWithId(WindowContext &context, const QString &peerId,
    std::optional<WindowType> overrideType = std::nullopt);
/// A peer's tab caption: its alias or id, with its host name.
QString tabLabel(WindowContext &context, const QString &peerId);

/// "screen_rect" {"l", "t", "r", "b"} of window arguments, if present.
std::optional<QRectF> parseParamScreenRect(const QJsonObject &arguments);

/// Places a remote-desktop or camera window that receives a session: fullscreen on the given
/// screen, or its saved frame when it held no tab before, or as it is.
QFuture<void> setNewConnectWindowFrame(WindowContext &context, int windowId, const QString &peerId,
    int previousTabCount, WindowType kind, std::optional<int> display,
    const std::optional<QRectF> &screenRect);

/// Asks the main window to open `display` of the peer in another tab or window.
void openMonitorInNewTabOrWindow(WindowContext &context, int display, const QString &peerId,
    int displayCount, const std::optional<QRectF> &screenRect = std::nullopt);
