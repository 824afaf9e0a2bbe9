/// How a session tab reaches its peer, as the window arguments of a session call describe it: a
/// new connection, a tab moved from another window (its session id is handed over and the core
/// session is re-attached), or one display of a connection opened in another window.
#pragma once

#include <optional>

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include "common/WindowKinds.h"

struct SessionStart {
    WindowType kind = WindowType::RemoteDesktop;
    QString peerId;
    QString password;
    bool isSharedPassword = false;
    bool forceRelay = false;
    bool isRdp = false;
    QString switchUuid;
    std::optional<QString> connToken;
    QString loginMethod;
    /// A moved tab's session, handed over from the window it left.
    std::optional<QUuid> movedSessionId;
    /// The window the session comes from: the one a tab moved from (no display given), or the
    /// one whose connection a monitor joins (a display given).
    std::optional<int> tabWindowId;
    /// The displays to show when the session joins an existing connection.
    std::optional<QList<int>> displays;
    /// The display the tab opens on, if the arguments name one.
    std::optional<int> display;

    /// Reads the window arguments of a session call ("id", "password", "session_id",
    /// "tab_window_id", …).
    /// Anything malformed reads as absent.
    static SessionStart fromWindowArguments(WindowType kind, const QJsonObject &arguments);
};
