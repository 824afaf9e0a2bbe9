/*
 * Window actions shared by the application's windows, each working through the WindowContext it is
 * handed. Work on the calling window goes straight to its native window or out as a signal, while
 * work for another window is sent as a message: "show" and "open_monitor_session" to the main
 * window, "rebuild" to the sub-windows. Screen rectangles travel in those messages as an object of
 * four edges, which openMonitorInNewTabOrWindow writes and parseParamScreenRect reads in the same
 * format.
 */
#include "WindowHelpers.h"

#include <QJsonDocument>

#include "QuorvaneMainOps.h"
#include "app/MultiWindowManager.h"
#include "app/ProcessServices.h"
#include "app/WindowContext.h"
#include "app/WindowFrames.h"
#include "app/WindowNames.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "common/Logging.h"
#include "models/window/AppOptions.h"
#include "models/window/CoreQueries.h"
#include "models/window/StateGlobal.h"
#include "platform/WindowManager.h"

using namespace Qt::StringLiterals;

QFuture<void> windowOnTop(WindowContext &context, std::optional<int> windowId)
{
    qCDebug(lcWindows).noquote() << u"Bring window '%1' on top"_s.arg(
        windowId ? QString::number(*windowId) : u"null"_s);
    if (!windowId) {
        if (WindowManager *window = context.nativeWindow()) {
            // Restoring comes first, so that show and focus act on a window that is no longer
            // minimized.
            if (context.stateGlobal().minimized())
                window->restore();
            window->show();
            window->focus();
        }
        return context.multiWindowManager().registerActiveWindow(0);
    }
    // A null window only skips the direct focus and show; the main window is still sent the "show"
    // message for this id.
    if (WindowManager *window = context.services().windows().window(*windowId)) {
        window->focus();
        window->show();
    }
    context.multiWindowManager().call(
        WindowType::Main, u"show"_s, QJsonObject {{u"id"_s, *windowId}});
    return async::done();
}

void reloadCurrentWindow(WindowContext &context)
{
    if (!context.nativeWindow()) {
        qCDebug(lcWindows) << "reload current window failed, global BuildContext does not exist";
        return;
    }
    Q_EMIT context.rebuildRequested();
}

void reloadAllWindows(WindowContext &context)
{
    reloadCurrentWindow(context);
    for (int id : context.services().windows().subWindowIds()) {
        // The calling window has already been asked to rebuild above, so its own id is skipped
        // when a sub-window calls this.
        if (id != context.windowId())
            context.channel().call(id, u"rebuild"_s);
    }
}

QString windowName(WindowContext &context, std::optional<WindowType> overrideType)
{
    return ::windowName(
        overrideType ? overrideType : context.windowType(), context.options().appName());
}

QString tabLabel(WindowContext &context, const QString &peerId)
{
    PlatformFFI &ffi = context.platformFFI();
    return getDesktopTabLabel(ffi, peerId, context.options().peerOption(peerId, u"alias"_s));
}

QString windowNameWithId(
    WindowContext &context, const QString &peerId, std::optional<WindowType> overrideType)
{
    // With the tab label "desk" and the application name "App", a remote-desktop window gives
    // "desk - Remote Desktop - App".
    return tabLabel(context, peerId) + u" - "_s + windowName(context, overrideType);
}

std::optional<QRectF> parseParamScreenRect(const QJsonObject &arguments)
{
    const QJsonValue rect = arguments.value("screen_rect"_L1);
    if (!rect.isObject())
        return std::nullopt;
    const QJsonObject r = rect.toObject();
    // An edge that is missing or not a number reads as 0. The values are corners, not sizes: l
    // 100, t 50, r 1380, b 770 gives a 1280 × 720 rectangle at 100, 50.
    const double left = r.value("l"_L1).toDouble();
    const double top = r.value("t"_L1).toDouble();
    return QRectF(
        QPointF(left, top), QPointF(r.value("r"_L1).toDouble(), r.value("b"_L1).toDouble()));
}

QFuture<void> setNewConnectWindowFrame(WindowContext &context, int windowId, const QString &peerId,
    int previousTabCount, WindowType kind, std::optional<int> display,
    const std::optional<QRectF> &screenRect)
{
    // A given screen wins over the saved frame, even when the window already holds tabs.
    if (screenRect)
        return windowframes::tryMoveToScreenAndSetFullscreen(context, screenRect);
    if (previousTabCount == 0)
        return windowframes::restoreWindowPosition(context, kind, windowId, peerId, display);
    return async::done();
}

void openMonitorInNewTabOrWindow(WindowContext &context, int display, const QString &peerId,
    int displayCount, const std::optional<QRectF> &screenRect)
{
    QJsonObject request {
        {u"window_id"_s, context.stateGlobal().windowId()},
        {u"peer_id"_s, peerId},
        {u"display"_s, display},
        {u"display_count"_s, displayCount},
        {u"window_type"_s,
            windowTypeIndex(context.windowType().value_or(WindowType::RemoteDesktop))},
    };
    // Without a screen the key is left out, which parseParamScreenRect reads as no rectangle.
    if (screenRect) {
        request.insert(u"screen_rect"_s,
            QJsonObject {{u"l"_s, screenRect->left()}, {u"t"_s, screenRect->top()},
                {u"r"_s, screenRect->right()}, {u"b"_s, screenRect->bottom()}});
    }
    context.channel().call(0, u"open_monitor_session"_s,
        QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact)));
}
