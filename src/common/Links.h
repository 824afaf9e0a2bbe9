/// The links that open sessions: command-line forms ("--connect <id>", "--file-transfer <id>",
/// …) and URLs of the application's scheme ("velthar://connect/<id>?password=…").
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

struct LinkRequest {
    enum class Kind { Connect, Play, FileTransfer, ViewCamera, PortForward, Rdp, Terminal, TerminalAdmin };

    Kind kind = Kind::Connect;
    QString peerId;
    std::optional<QString> password;
    QString switchUuid;
    bool forceRelay = false;
    bool requestApproval = false;

    bool operator==(const LinkRequest &) const = default;
};

/// The session a command line asks for, if any: a link form followed by a peer id, with
/// "--password <pw>", "--switch_uuid <uuid>", "--relay" and "--request-approval" anywhere after
/// it; or a first argument that starts with the application's URI prefix.
std::optional<LinkRequest> parseCommandLineLink(const QStringList &arguments, const QString &uriPrefix);

/// The session a URL of the application's scheme asks for, if any. The authority names the
/// kind ("connect", "file-transfer", …, with the peer id as path; or "connection" with
/// "/new/<id>"), or is the peer id itself (a path "/r" or beginning "/r@" stays part of it).
/// "key" is appended to the id as "?key=…"; "relay" forces a relayed connection whatever its
/// value. The authorities "config" and "password" open nothing.
std::optional<LinkRequest> parseUriLink(const QString &url, const QString &uriPrefix);
