#include "WindowFrames.h"

#include "common/Async.h"
#include "platform/WindowManager.h"

namespace windowframes {

QFuture<void> restoreWindowPosition(WindowContext &, WindowType, std::optional<int>,
                                    std::optional<QString>, std::optional<int>)
{
    return async::done();
}

QFuture<void> saveWindowPosition(WindowContext &, WindowType, std::optional<int>, bool)
{
    return async::done();
}

void tryMoveToScreenAndSetFullscreen(WindowManager &window, const QRectF &screenRect)
{
    window.setFrame(screenRect.toAlignedRect());
    window.setFullScreen(true);
}

} // namespace windowframes
