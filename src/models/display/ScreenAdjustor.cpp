/*
 * Collects the measurements of window, screen and canvas, has windowfit compute a frame and gives
 * it to the window. adjustedWindowFrame() works on the screen that updateScreen() last kept, so
 * updateScreen() has to run first, and again after the window has left full screen. The view style
 * and the full-screen delay make the work asynchronous; the session may be gone when a step
 * resumes, so the pointer is checked again there.
 */
#include "ScreenAdjustor.h"

#include <cmath>

#include "QuorvaneSessionOps.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "common/Delay.h"
#include "common/Logging.h"
#include "common/Observable.h"
#include "models/canvas/CanvasModel.h"
#include "models/canvas/ViewStyle.h"
#include "models/display/WindowFitHost.h"
#include "models/session/FFI.h"
#include "models/session/SharedStates.h"
#include "models/window/ModelContext.h"
#include "models/window/StateGlobal.h"

ScreenAdjustor::ScreenAdjustor(
    FFI &ffi, WindowFitHost &host, std::function<void()> leaveFullscreen, QObject *parent)
    : QObject(parent)
    , m_ffi(&ffi)
    , m_host(host)
    , m_leaveFullscreen(std::move(leaveFullscreen))
{
}

QFuture<bool> ScreenAdjustor::isWindowCanBeAdjusted()
{
    if (!m_ffi)
        return async::ready(false);
    ModelContext &context = m_ffi->context();
    const ObservableInt *remoteCount = RemoteCountState::find(context.registry());
    // Read before the wait for the view style. A missing counter counts as "not one tab", so the
    // fit is not offered.
    const bool oneTab = remoteCount && remoteCount->value() == 1;
    const QFuture<std::optional<QString>> style
        = m_ffi->sessionOps().sessionGetViewStyle(m_ffi->sessionId());
    return async::then(style, this, [this, oneTab](const std::optional<QString> &viewStyle) {
        if (viewStyle.value_or(QString()) != ViewStyle::kOriginal || !oneTab)
            return false;
        // The screen is refreshed first because the frame depends on it. Passing true lets a
        // full-screen window be judged with assumed decorations.
        return updateScreen() && adjustedWindowFrame(true).has_value();
    });
}

QFuture<void> ScreenAdjustor::doAdjustWindow()
{
    if (!m_ffi || !updateScreen())
        return async::done();
    // Taken before the callback runs, since leaving full screen can change the flag.
    const bool wasFullscreen = m_ffi->context().stateGlobal().fullscreen();
    if (m_leaveFullscreen)
        m_leaveFullscreen();
    QFuture<void> settled = async::done();
    // Right after leaving, the window would still measure as full screen. The screen is read again
    // after the delay; if none is found then, no frame results and the window stays as it is.
    if (wasFullscreen) {
        settled = async::then(async::after(m_ffi->context().clock(), kLeaveFullscreenDelay, this),
            this, [this] { updateScreen(); });
    }
    return async::then(settled, this, [this] {
        const std::optional<QRect> frame = adjustedWindowFrame(false);
        if (!frame || !m_ffi)
            return;
        // A window that refuses the frame keeps its maximized flag.
        if (m_host.setWindowFrame(*frame))
            m_ffi->context().stateGlobal().setMaximized(false);
    });
}

std::optional<bool> ScreenAdjustor::isWindowMaximized() const
{
    return m_host.isMaximized();
}

bool ScreenAdjustor::updateScreen()
{
    const std::optional<QRectF> frame = m_host.windowFrame();
    // Without a window frame the kept screen is cleared too, so a stale one is never used for
    // fitting.
    m_screen = frame ? windowfit::screenHolding(m_host.screens(), *frame) : std::nullopt;
    if (!m_screen)
        qCDebug(lcSession) << "Failed to get current window screen: no screen holds the window";
    return m_screen.has_value();
}

std::optional<QRect> ScreenAdjustor::adjustedWindowFrame(bool forMenu) const
{
    if (!m_screen || !m_ffi)
        return std::nullopt;
    ModelContext &context = m_ffi->context();
    const std::optional<QRectF> frame = m_host.windowFrame();
    if (!frame) {
        qCDebug(lcSession).noquote() << "Failed to get frame of window"
                                     << context.stateGlobal().windowId() << ", it may be hidden";
        return std::nullopt;
    }
    const CanvasModel &canvas = m_ffi->canvasModel();
    windowfit::Input input;
    input.windowFrame = *frame;
    input.windowSize = m_host.windowSize();
    input.workArea = m_screen->workArea;
    input.display = QSize(canvas.getDisplayWidth(), canvas.getDisplayHeight());
    input.canvasScale = canvas.scale();
    input.viewMargins = QSizeF(
        canvas.leftToEdge() + canvas.rightToEdge(), canvas.topToEdge() + canvas.bottomToEdge());
    input.fullscreenMenu = forMenu && context.stateGlobal().fullscreen();
    const std::optional<QRectF> fitted = windowfit::fittedFrame(input);
    if (!fitted)
        return std::nullopt;
    // Whole logical pixels for the window system; rounding the size up never adds a scroll bar.
    return QRect(int(std::lround(fitted->left())), int(std::lround(fitted->top())),
        int(std::ceil(fitted->width() - 1e-6)), int(std::ceil(fitted->height() - 1e-6)));
}
