/// Window frames: every window remembers its frame (position, size, maximized, full screen) in the
/// core's UI options, one frame per window kind, and remote-desktop and camera windows one per
/// peer too. A window restores its frame when it opens or is reused and saves it, debounced,
/// when it changes and when it closes. Also the screens' rectangles and the step that moves a
/// window onto a screen and makes it full screen there.
#pragma once

#include <chrono>
#include <optional>

#include <QFuture>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include "app/LastWindowPosition.h"
#include "common/WindowKinds.h"
#include "platform/Screens.h"

class WindowContext;

namespace windowframes {

inline constexpr QSizeF kDefaultSize {1280, 720};
inline constexpr double kMinSide = 1;
inline constexpr double kMaxSide = 6480;
/// How much of a frame must lie in a screen's work area for its position to be kept.
inline constexpr double kMinVisible = 10;
/// The desktop taken without screen information.
inline constexpr double kFallbackDesktopSide = 3840;
/// The shift of each further window of a kind, and of each further display.
inline constexpr double kCascadeStep = 56;
/// Positions beyond this are not saved.
inline constexpr double kMaxSavedOffset = 10000;
inline constexpr auto kSaveDelay = std::chrono::milliseconds(1000);
inline constexpr auto kStateDelay = std::chrono::milliseconds(300);
/// The frame a window takes on a chosen screen before going full screen there.
inline constexpr QPointF kScreenInset {30, 30};
inline constexpr QSizeF kScreenFrameSize {600, 400};

/// "wm_", then "incoming_" in an incoming-only build or "outgoing_" in an outgoing-only one.
QString windowFramePrefix(WindowContext &context);
/// The option key of a kind's frames: the prefix and the kind's name ("wm_RemoteDesktop").
QString frameKey(WindowContext &context, WindowType kind);

/// The size to restore: 1280 × 720 where absent, each side outside 1 … 6480 replaced by its
/// default.
QSizeF restoredSize(const LastWindowPosition &frame);
/// The position to restore with that size: kept when some screen's work area shows at least
/// 10 × 10 of the frame there (without screens: when it lies within a 3840 × 3840 desktop);
/// none without a saved position.
std::optional<QPointF> restoredPosition(
    const LastWindowPosition &frame, const QSizeF &size, const QList<Screens::Screen> &screens);

/// Restores the frame of this window (`Main`) or of the sub-window `windowId`: the peer's own
/// frame for remote-desktop and camera windows when there is one, else the kind's, cascaded by
/// window id and display. Without a saved frame the main window is centred and a sub-window left
/// as it is. Nothing when the core's "DISABLE_QUORVANE_RESTORE_WINDOW_POSITION" is set.
/// Finishes once the frame is applied; full screen or maximize follow 300 ms later.
QFuture<void> restoreWindowPosition(WindowContext &context, WindowType kind,
    std::optional<int> windowId = std::nullopt, std::optional<QString> peerId = std::nullopt,
    std::optional<int> display = std::nullopt);

/// Captures the frame of this window (`Main`) or of the sub-window `windowId` and writes it 1 s
/// after the last change, or at once with `flush`. Each kind and window keeps its own pending
/// frame. Finishes when captured (with `flush`: written).
QFuture<void> saveWindowPosition(WindowContext &context, WindowType kind,
    std::optional<int> windowId = std::nullopt, bool flush = false);

/// The screens' rectangles (left, top, right, bottom): the core's displays, or on Wayland the
/// screens themselves (a sub-window asks the main window for them).
QFuture<QList<QRectF>> getScreenRectList(WindowContext &context);

/// Moves this window to 600 × 400 at 30, 30 inside `screen` and makes it full screen there
/// 300 ms later, unless it is full screen on that screen already.
QFuture<void> tryMoveToScreenAndSetFullscreen(
    WindowContext &context, const std::optional<QRectF> &screen);

} // namespace windowframes
