/// A session sub-window's own logic, whatever its kind: its tab controller (one tab per peer,
/// each with its session home and page), its answers to the other windows, and its close (which
/// clears the tabs, hides the window for reuse and tells the main window). One per session
/// window, owned by the window's context so it outlives rebuilds of the view.
#pragma once

#include "common/WindowKinds.h"

#include <QFuture>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QStringList>

class DesktopTabController;
class WindowContext;
class WindowManager;

class SessionWindow : public QObject
{
    Q_OBJECT

public:
    SessionWindow(WindowContext &context, int windowId, WindowType kind);

    WindowType kind() const { return m_kind; }
    DesktopTabController &tabs() { return *m_tabs; }

    /// Answers the other windows' calls from now on; calls that waited are answered now.
    void installCalls();

    /// Adds a tab for the session the window arguments describe and selects it (a port forward
    /// to a peer that has a tab only selects that tab).
    void addSession(const QJsonObject &arguments);
    /// The peer ids of the tabs, in tab order.
    QStringList peerIds() const;
    /// Selects the tab of that peer; false when there is none.
    bool selectPeer(const QString &peerId);

    /// The user or the system asked to close the window.
    void onCloseRequested(WindowManager &window);

private:
    QFuture<QJsonValue> openSession(const QJsonValue &argument);
    QFuture<QJsonValue> activeSession(const QJsonValue &argument);
    QFuture<QJsonValue> activeDisplaySession(const QJsonValue &argument);

    WindowContext &m_context;
    int m_windowId;
    WindowType m_kind;
    DesktopTabController *m_tabs; // child
};
