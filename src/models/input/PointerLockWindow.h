/// Where a session's window stands on the screen, as relative mouse mode needs it to find its
/// lock centre and the rectangle the cursor is confined to: the window's frame and the size
/// and pixel ratio of its view. The Qt form reads the window the session shows in; tests hand
/// in their own. GUI thread.
#pragma once

#include <memory>
#include <optional>

#include <QFuture>
#include <QPoint>
#include <QRect>
#include <QSize>

class PointerLockWindow
{
public:
    /// The view that shows the session: its size in physical pixels and its pixel ratio.
    struct View {
        QSize physicalSize;
        double devicePixelRatio = 1;
    };

    virtual ~PointerLockWindow() = default;

    /// The window's frame in screen pixels; nothing when the window is not known.
    virtual QFuture<std::optional<QRect>> frame() = 0;
    /// The view; nothing when there is none.
    virtual std::optional<View> view() = 0;
    /// The core moved the system cursor to `screen`; the window follows where it must.
    virtual void cursorMoved(QPoint screen) { (void)screen; }

    /// The window that has the focus (else the first visible one) of this process.
    static std::unique_ptr<PointerLockWindow> create();
};
