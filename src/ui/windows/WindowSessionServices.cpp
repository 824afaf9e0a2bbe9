/*
 * Turns what a session model asks of its window into calls on the window's context, its managers
 * and the free helper functions. It keeps no state but the window reference, so each call reads
 * the context from the AppWindow anew. Futures from the helpers go back to the caller unchanged,
 * except in windowOnTop, which returns nothing.
 */
#include "WindowSessionServices.h"

#include "app/ConnectHelper.h"
#include "app/MultiWindowManager.h"
#include "app/UriLinks.h"
#include "app/WindowContext.h"
#include "app/WindowFrames.h"
#include "app/WindowHelpers.h"
#include "common/Async.h"
#include "platform/WindowManager.h"
#include "ui/dialogs/SessionDialogLayer.h"
#include "ui/windows/AppWindow.h"

WindowSessionServices::WindowSessionServices(AppWindow &window)
    : m_window(window)
{
}

std::unique_ptr<SessionDialogs> WindowSessionServices::createDialogManager(const QUuid &)
{
    // The callback holds the context and not this object, so closing a connection from a dialog
    // does not depend on this object still being there.
    WindowContext *context = &m_window.context();
    return std::make_unique<SessionDialogLayer>(
        m_window.dialogServices(), m_window.overlayArea(), [context](const QString &peerId) {
            // An empty peer id becomes nullopt, which closes the selected tab instead of looking
            // for a tab with an empty key.
            connecthelper::closeConnection(
                *context, peerId.isEmpty() ? std::nullopt : std::optional<QString>(peerId));
        });
}

void WindowSessionServices::closeConnection(const std::optional<QString> &peerId)
{
    connecthelper::closeConnection(m_window.context(), peerId);
}

bool WindowSessionServices::handleUriLink(const QString &uri)
{
    return urilinks::handleUriLink(m_window.context(), {}, uri);
}

QFuture<void> WindowSessionServices::closeAllSubWindows()
{
    return m_window.context().multiWindowManager().closeAllSubWindows();
}

void WindowSessionServices::closeWindow()
{
    m_window.windowManager().close();
}

void WindowSessionServices::windowOnTop()
{
    // The leading :: reaches the free function, which the method of the same name would otherwise
    // hide.
    async::onFinished(
        ::windowOnTop(m_window.context()), &m_window.context(), [](const QFuture<void> &) {});
}

QFuture<QList<QRectF>> WindowSessionServices::screenRects()
{
    return windowframes::getScreenRectList(m_window.context());
}

QFuture<QStringList> WindowSessionServices::otherRemoteWindowCoords()
{
    return m_window.context().multiWindowManager().getOtherRemoteWindowCoordsFromMain();
}

std::optional<QRectF> WindowSessionServices::windowFrame() const
{
    const WindowManager *native = m_window.context().nativeWindow();
    // A context may have no native window; the caller then gets nullopt and not an empty
    // rectangle.
    if (!native)
        return std::nullopt;
    return QRectF(native->frame());
}

QFuture<void> WindowSessionServices::moveToScreenAndSetFullscreen(const QRectF &screen)
{
    return windowframes::tryMoveToScreenAndSetFullscreen(m_window.context(), screen);
}

void WindowSessionServices::openMonitorInNewTabOrWindow(
    int display, const QString &peerId, int displayCount, const std::optional<QRectF> &screen)
{
    ::openMonitorInNewTabOrWindow(m_window.context(), display, peerId, displayCount, screen);
}
