/// Saving and restoring window frames per window kind and peer. The frame store comes later;
/// until then a restored window keeps the frame it has and nothing is saved.
#pragma once

#include "common/WindowKinds.h"

#include <QFuture>
#include <QRectF>
#include <QString>

#include <optional>

class WindowContext;
class WindowManager;

namespace windowframes {

QFuture<void> restoreWindowPosition(WindowContext &context, WindowType kind,
                                    std::optional<int> windowId = std::nullopt,
                                    std::optional<QString> peerId = std::nullopt,
                                    std::optional<int> display = std::nullopt);
QFuture<void> saveWindowPosition(WindowContext &context, WindowType kind,
                                 std::optional<int> windowId = std::nullopt, bool flush = false);
/// Moves the window onto the screen holding `screenRect` and makes it fullscreen there.
void tryMoveToScreenAndSetFullscreen(WindowManager &window, const QRectF &screenRect);

} // namespace windowframes
