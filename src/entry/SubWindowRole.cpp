/*
 * Starts a window that shows sessions, from its place on the window channel to its first showing.
 * run() attaches the channel and declares it ready when start() has ended, whichever way it ended;
 * start() opens the core, builds the session logic and its view, and places the window before
 * showing it. A failure here is logged and does not end the process, so the other windows still
 * get their answers.
 */
#include "SubWindowRole.h"

#include "QuorvaneMainOps.h"
#include "app/WindowBus.h"
#include "app/WindowFrames.h"
#include "app/WindowHelpers.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "common/Logging.h"
#include "entry/LaunchRole.h"
#include "entry/WindowRuntime.h"
#include "models/window/CoreQueries.h"
#include "models/window/DraggablePositions.h"
#include "models/window/StateGlobal.h"
#include "ui/windows/SessionWindow.h"

using namespace Qt::StringLiterals;

SubWindowRole::SubWindowRole(
    WindowRuntime &runtime, int windowId, WindowType kind, QJsonObject arguments)
    : QObject(&runtime)
    , m_runtime(runtime)
    , m_windowId(windowId)
    , m_kind(kind)
    , m_arguments(std::move(arguments))
{
}

QFuture<void> SubWindowRole::run()
{
    WindowContext &context = m_runtime.context();
    // The role and the channel id are set before anything asynchronous begins, so calls can
    // already be addressed to this window.
    context.setSubWindowRole(m_windowId, m_kind);
    context.channel().attach(m_windowId);
    m_runtime.windowManager().setTitleBarStyle(WindowManager::TitleBarStyle::Hidden);
    // Calls that arrive while the window starts wait for it; a window that cannot start still
    // answers them, with failures, so no caller waits for ever.
    return async::then(async::tolerant(start(), this, "the session window did not start:"), this,
        [&context] { context.channel().setReady(); });
}

QFuture<void> SubWindowRole::start()
{
    const SessionWindowKind *session = sessionWindowKind(m_kind);
    if (!session) {
        qCWarning(lcWindows) << "window" << m_windowId << "names no session kind; it gets no view";
        // Finishing normally lets run() mark the channel ready, though there is no view.
        return async::done();
    }
    WindowContext &context = m_runtime.context();
    context.setDesktopType(session->desktopType);
    // Takes the place of the default handler, which would show a dialog and exit with code 1.
    auto logFailure = [](const QString &message) { qCCritical(lcWindows).noquote() << message; };
    return async::then(m_runtime.initEnv(appTypeOf(m_kind), logFailure), this,
        [this, &context, session](bool started) {
            if (!started)
                return async::done();
            m_runtime.windowManager().setPreventClose(true);
            if (session->showsDisplays) {
                // The overlays dragged over the pages open where the user left them.
                context.draggablePositions().load();
                // The remote views read the keyboard input source the core uses.
                context.platformFFI().mainOps().mainInitInputSource();
                context.stateGlobal().getInputSource(true);
            }
            m_sessionWindow = new SessionWindow(context, m_windowId, m_kind);
            // The first session is added before the view is built from the session window, and the
            // calls are installed before run() makes the channel ready.
            m_sessionWindow->addSession(m_arguments);
            m_runtime.runApp(
                [this](AppWindow &window) { return m_sessionWindow->buildView(window); });
            m_sessionWindow->installCalls();
            const bool compatible = useCompatibleUiMode(context.platformFFI());
            // run() hid the title bar before the core was open; the compatible mode brings the
            // normal one back.
            if (compatible)
                m_runtime.windowManager().setTitleBarStyle(WindowManager::TitleBarStyle::Normal);

            QFuture<void> placed = async::done();
            if (!session->showsDisplays) {
                placed = windowframes::restoreWindowPosition(context, m_kind, m_windowId);
            } else if (!parseParamScreenRect(m_arguments)) {
                const QJsonValue display = m_arguments.value("display"_L1);
                placed = windowframes::restoreWindowPosition(context, m_kind, m_windowId,
                    m_arguments.value("id"_L1).toString(),
                    display.isDouble() ? std::optional<int>(display.toInt()) : std::nullopt);
            }
            // Shown after placing, so the window does not jump; a failed restore still leads to a
            // visible window.
            return async::then(async::tolerant(placed, this, "restoring the window frame:"), this,
                [this] { m_runtime.windowManager().show(); });
        });
}
