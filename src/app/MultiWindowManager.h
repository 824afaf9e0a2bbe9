/// The registry of session sub-windows and the sender of calls between windows. Every window
/// has one; only the main window's keeps real bookkeeping (which windows exist per kind, which
/// are in use, which are hidden for reuse). It decides whether a new session goes into a tab of
/// a window, a hidden window that is reused, or a new window, and ends the program when no
/// window is in use any more.
#pragma once

#include <functional>
#include <optional>

#include <QFuture>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QSet>

#include "app/WindowArguments.h"
#include "common/WindowKinds.h"

class WindowContext;
class MultiWindowHost;

class QuorvaneMultiWindowManager : public QObject
{
    Q_OBJECT

public:
    using Listener = std::function<QFuture<void>()>;

    explicit QuorvaneMultiWindowManager(WindowContext &context);

    const QSet<int> &activeWindows() const { return m_active; }
    const QSet<int> &inactiveWindows() const { return m_inactive; }
    /// The windows of a kind in creation order; Main is always {0}.
    QList<int> windowsOf(WindowType kind) const;

    /// Calls the active window of the kind, else its first window; a null answer when the kind
    /// has none.
    QFuture<QJsonValue> call(WindowType kind, const QString &method, const QJsonValue &argument);

    QFuture<void> registerActiveWindow(int windowId);
    QFuture<void> unregisterActiveWindow(int windowId);
    /// Runs after every change of the active set, in registration order.
    void registerActiveWindowListener(Listener listener);

    /// Opens a session of the kind to the peer: in a window that already holds it, a tab of a
    /// window of the kind, a hidden window reused, or a new window. A port forward is an RDP
    /// tunnel when the request says so. Terminal windows are asked newest first; without one
    /// that has the peer, a new terminal window is always made.
    QFuture<void> newSession(
        WindowType kind, const QString &peerId, const SessionRequest &request = {});

    /// Opens a display of a peer in a remote-desktop or camera window (window-type index 3 is
    /// the camera); -1 means all `displayCount` displays.
    QFuture<void> openMonitorSession(int windowId, const QString &peerId, int display,
        int displayCount, const std::optional<QRectF> &screenRect, int windowTypeIndex);
    /// Re-opens the session of a tab of window `windowId` in a hidden or new window of the kind.
    QFuture<void> moveTabToNewWindow(
        int windowId, const QString &peerId, const QString &sessionId, WindowType kind);

    /// Main window: the coordinates the other active remote-desktop windows report.
    QFuture<QStringList> getOtherRemoteWindowCoords(int requestingWindowId);
    /// Sub-window: the records of the other remote windows (one JSON text each), through the
    /// main window; fails when the answer is no list of texts.
    QFuture<QStringList> getOtherRemoteWindowCoordsFromMain();

    /// Closes every sub-window, saving frames first (of terminal windows only the newest's).
    QFuture<void> closeAllSubWindows();
    void clearWindowType(WindowType kind);

    /// The main window's listener of the active set: ends the program once it is empty.
    QFuture<void> onActiveWindowChanged();

private:
    QFuture<void> newTerminal(const QString &peerId, const SessionRequest &request);
    QFuture<void> placeSession(bool tabMode, WindowType kind, const QString &method,
        const QString &peerId, const QString &arguments, const std::optional<QRectF> &screenRect);
    QFuture<int> newSessionWindow(
        WindowType kind, const QString &peerId, const QString &arguments, bool withScreenRect);
    /// Asks the windows, in this order, until one answers true (a window that cannot answer
    /// counts as "no").
    QFuture<bool> askUntilTrue(
        const QList<int> &windowIds, const QString &method, const QJsonValue &argument);
    /// Runs `next` unless a window answered that it already holds the session.
    QFuture<void> unlessHeld(QFuture<bool> held, std::function<QFuture<void>()> next);
    QFuture<void> closeWindows(WindowType kind);
    QFuture<void> notifyActiveWindowListeners();

    WindowContext &m_context;
    MultiWindowHost &m_host;
    QSet<int> m_inactive;
    QSet<int> m_active;
    QList<Listener> m_listeners;
    /// The session windows of each kind, in creation order.
    QHash<WindowType, QList<int>> m_windowsByKind;
};

/// The active set in the log's form, "{0, 3}".
QString activeSetText(const QSet<int> &windows);
