/// A session sub-window's own logic, whatever its kind: its tab controller (one tab per peer,
/// each with its session home and page), its answers to the other windows, its title (the
/// selected peer's), its answer when the window is asked to close (confirming before several
/// tabs go), and closing the window once its last tab is gone (the title bar then hides it for
/// reuse and tells the main window). One per session window, owned by the window's context so it
/// outlives rebuilds of the view.
///
/// Remote-desktop and camera windows ("display" windows) also label their tabs with the
/// connection's security and the peer's fingerprint, offer a context menu per tab, hand a tab's
/// session over to another window without closing it, keep the window-wide remote count equal
/// to their tab count, and retry closing until the window is hidden.
#pragma once

#include <functional>

#include <QFuture>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QStringList>

#include "common/WindowKinds.h"

class AppWindow;
class DesktopTabController;
class QMenu;
class SessionController;
class WindowClosingLoop;
class OverlayDialogManager;
class QWidget;
class WindowContext;

class SessionWindow : public QObject
{
    Q_OBJECT

public:
    SessionWindow(WindowContext &context, int windowId, WindowType kind);

    /// Answers "remote_window_coords" for the selected tab: the coordinates' JSON text, or null.
    using CoordsSource = std::function<QJsonValue(SessionController &session)>;

    WindowType kind() const { return m_kind; }
    int windowId() const { return m_windowId; }
    WindowContext &context() { return m_context; }
    DesktopTabController &tabs() { return *m_tabs; }
    /// A remote-desktop or camera window.
    bool showsDisplays() const;

    /// Until set, "remote_window_coords" is answered with null.
    void setCoordsSource(CoordsSource source) { m_coordsSource = std::move(source); }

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

    /// The session of the tab with that key, or null.
    SessionController *sessionOf(const QString &key) const;
    /// Asks the main window to give this tab's session to another window of the kind.
    QFuture<QJsonValue> moveTabToNewWindow(const QString &key);
    /// The context menu of a tab; null while its connection or peer is not known yet.
    QMenu *tabMenu(const QString &key, QWidget *parent);

    /// "get_cached_session_data": the tab's session facts; with "close" the tab leaves this
    /// window and its core session stays open for the window that took it.
    QJsonValue cachedSessionData(const QJsonValue &argument);
    /// "get_session_id_list": "peer,session;peer,session" in tab order.
    QString sessionIdList() const;

private:
    void onTabRemoved(const QString &key);
    void onTabSelected(const QString &key);
    void refreshRemoteCount();
    void showTitle();
    /// Installs `handler` for `method`; the remote count follows the tab count after the call.
    void setCountedHandler(const QString &method,
        std::function<QFuture<QJsonValue>(const QJsonValue &argument)> handler);
    void installDisplayCalls();

    QFuture<QJsonValue> openSession(const QJsonValue &argument);
    QFuture<QJsonValue> activeSession(const QJsonValue &argument);
    QFuture<QJsonValue> activeDisplaySession(const QJsonValue &argument);

    WindowContext &m_context;
    int m_windowId;
    WindowType m_kind;
    DesktopTabController *m_tabs; // child
    WindowClosingLoop *m_closingLoop; // child
    CoordsSource m_coordsSource;
    /// The id of a terminal window's next terminal.
    int m_nextTerminalId = 1;
};
