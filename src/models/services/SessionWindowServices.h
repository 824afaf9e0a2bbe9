/// What the window that shows sessions does for them: it makes each session's dialog layer,
/// closes a session's tab, opens links of the application's scheme and carries out the window
/// actions a session event may ask for. The window layer implements it and hands it to the
/// window's ModelContext; tests hand in a recording double. GUI thread.
#pragma once

#include <memory>
#include <optional>

#include <QFuture>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QUuid>

class SessionDialogs;

class SessionWindowServices
{
public:
    virtual ~SessionWindowServices() = default;

    /// The dialog layer of the session `sessionId`; it lives as long as its session object.
    virtual std::unique_ptr<SessionDialogs> createDialogManager(const QUuid &sessionId) = 0;
    /// Closes the session tab of `peerId` in this window, or the selected tab without one.
    virtual void closeConnection(const std::optional<QString> &peerId = std::nullopt) = 0;
    /// Opens what a link of the application's scheme asks for; false when `uri` is no such
    /// link.
    virtual bool handleUriLink(const QString &uri) = 0;
    /// Closes every session sub-window of the program; finishes when they are closed.
    virtual QFuture<void> closeAllSubWindows() = 0;
    /// Closes this window through its window manager.
    virtual void closeWindow() = 0;
    /// Restores, shows and focuses the main window.
    virtual void windowOnTop() = 0;

    /// The rectangles of the local screens.
    virtual QFuture<QList<QRectF>> screenRects() = 0;
    /// Moves this window onto the screen of `screen` and makes it fullscreen there.
    virtual QFuture<void> moveToScreenAndSetFullscreen(const QRectF &screen) = 0;
    /// Asks the main window to open `display` of the peer in another tab or window (on
    /// `screen` when given).
    virtual void openMonitorInNewTabOrWindow(
        int display, const QString &peerId, int displayCount, const std::optional<QRectF> &screen)
        = 0;

    /// The records of the other active remote-desktop windows as the main window gathers them
    /// (one JSON text each); none where windows cannot be asked.
    virtual QFuture<QStringList> otherRemoteWindowCoords()
    {
        return QtFuture::makeReadyFuture(QStringList());
    }
    /// This window's frame in the window facility's pixels; nothing when it cannot be read.
    virtual std::optional<QRectF> windowFrame() const { return std::nullopt; }
};
