/// Turning a request to reach a peer into an opened session: `connect` from any window (a
/// sub-window asks the main window), `connectMainDesktop` in the main window, which picks the
/// kind and opens the session through the multi-window manager, and `closeConnection`.
#pragma once

#include <optional>

#include <QFuture>
#include <QJsonObject>
#include <QString>

#include "app/MultiWindowManager.h"
#include "app/WindowArguments.h"
#include "common/Links.h"

class QWidget;
class WindowContext;

/// A request to reach a peer, as the home page, the session toolbar or another window make it.
struct ConnectRequest {
    QString id;
    bool isFileTransfer = false;
    bool isViewCamera = false;
    bool isTerminal = false;
    bool isTcpTunneling = false;
    bool isRDP = false;
    std::optional<QString> password;
    std::optional<bool> isSharedPassword;
    std::optional<QString> connToken;
    QString loginMethod;
    bool forceRelay = false;

    /// The kind the flags ask for; with several, the first of: file transfer, camera, port
    /// forward (a tunnel when isRDP), terminal; none of them is a remote desktop.
    UriLinkType kind() const;
    /// What the session window is handed besides the id.
    SessionRequest session() const;

    /// The map of a "connect" call to the main window.
    QJsonObject toCall() const;
    /// The request a "connect" call carries; missing or mistyped keys read as absent.
    static ConnectRequest fromCall(const QJsonObject &call);
};

namespace connecthelper {

/// Connects to a peer from any window: blanks are removed from the id, the core resolves relay
/// markers (an id it changes is reached through a relay), then the main window opens the session.
/// Drops the keyboard focus inside `caller` unless `caller` holds it itself.
QFuture<void> connect(WindowContext &context, ConnectRequest request, QWidget *caller = nullptr);

/// Main window: opens the session of the kind the request asks for. An unacceptable peer id
/// opens nothing (logged). Finishes when the multi-window manager has answered; true when a
/// session was asked for.
QFuture<bool> connectMainDesktop(WindowContext &context, const ConnectRequest &request);

/// Opens one session of a kind through the multi-window manager.
QFuture<void> openSession(
    WindowContext &context, UriLinkType kind, const QString &peerId, SessionRequest request);

/// Closes the tab of `id`, or the selected tab; in a terminal window the terminal page's hook
/// closes the window from the connection side instead.
void closeConnection(WindowContext &context, const std::optional<QString> &id = std::nullopt);

} // namespace connecthelper
