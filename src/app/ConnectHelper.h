/// Opening a session of any kind to a peer from the main window: from the home page, from a
/// link, or for a sub-window that asks the main window to connect.
#pragma once

#include "app/WindowArguments.h"
#include "common/Links.h"

#include <QFuture>
#include <QJsonObject>
#include <QString>

class WindowContext;

/// What kind of session to open.
struct ConnectRequest {
    LinkRequest::Kind kind = LinkRequest::Kind::Connect;
    QString peerId;
    SessionRequest session;
};

/// Asks the core which id to connect to (a relay-prefixed id forces a relayed connection) and
/// opens the session through the multi-window manager. Answers whether a session was asked for.
QFuture<bool> connectMainDesktop(WindowContext &context, ConnectRequest request);

/// The request a link describes.
ConnectRequest connectRequestFrom(const LinkRequest &link);
/// The request of a "connect" call from a sub-window: "id", "isFileTransfer", "isViewCamera",
/// "isTerminal", "isTcpTunneling", "isRDP", "password", "forceRelay", "connToken",
/// "loginMethod".
ConnectRequest connectRequestFrom(const QJsonObject &call);
