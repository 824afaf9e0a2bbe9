/// A session sub-window's own logic, whatever its kind: its tab controller (one tab per peer,
/// each with its session home and page), its answers to the other windows, its title (the
/// selected peer's), its answer when the window is asked to close (confirming before several
/// tabs go), and closing the window once its last tab is gone (the title bar then hides it for
/// reuse and tells the main window). One per session window, owned by the window's context so it
/// outlives rebuilds of the view.
#pragma once

#include <QFuture>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QStringList>

#include "common/WindowKinds.h"

class AppWindow;
class DesktopTabController;
class OverlayDialogManager;
class QWidget;
class WindowContext;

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

    /// The window's view: its title bar with the tabs, over the selected tab's page.
    QWidget *buildView(AppWindow &window);

    /// Whether the window may close, asked by its title bar: with several tabs (not in a
    /// port-forward window) and "enable-confirm-closing-tabs" on, the user is asked through
    /// `dialogs`. On yes every tab is closed.
    QFuture<bool> handleWindowCloseButton(OverlayDialogManager &dialogs);

private:
    void onTabRemoved();
    void showTitle();

    QFuture<QJsonValue> openSession(const QJsonValue &argument);
    QFuture<QJsonValue> activeSession(const QJsonValue &argument);
    QFuture<QJsonValue> activeDisplaySession(const QJsonValue &argument);

    WindowContext &m_context;
    int m_windowId;
    WindowType m_kind;
    DesktopTabController *m_tabs; // child
};
