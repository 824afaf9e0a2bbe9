/// The eight permissions the local user grants an incoming client, in board order: the name the
/// core takes in a switch, the client field that mirrors it, its label key and its icon. Which
/// of them a client's board shows. Plain data; any thread.
#pragma once

#include <QList>
#include <QString>

struct Client;

struct CmPermission {
    const char *name; ///< as the core names it ("block_input")
    bool Client::*field;
    const char *label; ///< translation key
    const char *icon; ///< resource file name under the connection manager's icons
};

namespace cmpermissions {

/// All eight, in board order.
const QList<CmPermission> &all();
/// The permission of that core name; none (logged) for a name the board does not know.
const CmPermission *find(const QString &name);
/// What the board of `client` shows: audio and recording for a camera client; else all but
/// privacy mode, which needs a privacy-mode implementation on this machine.
QList<CmPermission> shownFor(const Client &client, bool privacyModeSupported);

} // namespace cmpermissions
