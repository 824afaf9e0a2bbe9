/*
 * Wraps the core calls behind the connection and elevation dialogs, so that a failed call ends in
 * a log line or a fallback value instead of reaching the dialog. Reads fall back to false, and the
 * elevation requests return nothing to wait on. The Windows session list involves no core call:
 * its text is checked entry by entry and comes back either complete or as a problem.
 */
#include "ConnectionDialogRequests.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

#include "QuorvaneSessionOps.h"
#include "common/Async.h"
#include "common/Logging.h"
#include "models/session/CoreCall.h"
#include "models/session/FFI.h"

using namespace Qt::StringLiterals;

namespace connectionrequests {

QFuture<bool> rememberPassword(FFI &session)
{
    // An empty answer and a failed call take different paths to false: value_or covers the first
    // quietly, recover below covers the second and logs it.
    const QFuture<bool> read = async::then(corecall::attempt([&] {
        return session.sessionOps().sessionGetRemember(session.sessionId());
    }),
        &session, [](const std::optional<bool> &remember) { return remember.value_or(false); });
    return async::recover(read, &session, false, "[Login] the remember flag:");
}

bool trustedDevicesEnabled(FFI &session)
{
    return corecall::readOr("[Login] trusted devices:", false,
        [&] { return session.sessionOps().sessionGetEnableTrustedDevices(session.sessionId()); });
}

void elevateDirect(FFI &session)
{
    corecall::sendLogged(session, "[Elevation] the request was not sent:", [&] {
        return session.sessionOps().sessionElevateDirect(session.sessionId());
    });
}

void elevateWithLogon(FFI &session, const QString &username, const QString &password)
{
    corecall::sendLogged(session, "[Elevation] the logon was not sent:", [&] {
        return session.sessionOps().sessionElevateWithLogon(
            session.sessionId(), username, password);
    });
}

WindowsSessionList parseWindowsSessions(const QString &json)
{
    const auto refused = [](const char *why) {
        qCWarning(lcSession) << "[FFI] unusable Windows session list:" << why;
        return WindowsSessionList {{}, u"No Windows session to choose"_s};
    };
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return refused(qPrintable(error.errorString()));
    if (!document.isArray())
        return refused("not a list");
    WindowsSessionList list;
    for (const QJsonValue &each : document.array()) {
        // An entry that is no object converts to an empty one, so both lookups come back undefined
        // and the text check refuses it.
        const QJsonValue sid = each.toObject().value("sid"_L1);
        const QJsonValue name = each.toObject().value("name"_L1);
        // One bad entry refuses the whole list, dropping the sessions already collected.
        if (!sid.isString() || !name.isString())
            return refused("an entry without a text sid and name");
        list.sessions.append({sid.toString(), name.toString()});
    }
    if (list.sessions.isEmpty())
        return refused("empty");
    return list;
}

} // namespace connectionrequests
