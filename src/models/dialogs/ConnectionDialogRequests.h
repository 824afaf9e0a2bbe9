/// What the connection and elevation dialogs ask of the core for their session: whether to
/// remember the peer's password, whether the peer may trust this device, the two ways to ask for
/// elevation, and the peer's list of Windows user sessions read from its event. Requests nobody
/// waits for only log their failure; reads answer a neutral value when they fail. GUI thread.
#pragma once

#include <QFuture>
#include <QList>
#include <QString>

class FFI;

namespace connectionrequests {

/// Whether the session remembers the peer's password; false when the core has no answer.
QFuture<bool> rememberPassword(FFI &session);
/// Whether the two-factor dialog may offer "Trust this device".
bool trustedDevicesEnabled(FFI &session);
/// Asks the peer's user to confirm the elevation.
void elevateDirect(FFI &session);
/// Hands the peer an administrator's user name and password, exactly as typed.
void elevateWithLogon(FFI &session, const QString &username, const QString &password);

struct WindowsSession {
    QString sid;
    QString name;
};

struct WindowsSessionList {
    QList<WindowsSession> sessions;
    /// Why the list cannot be offered (a text key), empty when it can.
    QString problem;
};

/// The sessions of the event's "windows_sessions" text, in its order: a list of objects with a
/// text "sid" and a text "name". Anything else is logged and answers no sessions with a
/// problem.
WindowsSessionList parseWindowsSessions(const QString &json);

} // namespace connectionrequests
