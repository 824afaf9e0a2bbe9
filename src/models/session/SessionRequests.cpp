/*
 * Calls a session makes to the core, as free functions that keep no state. Reads give
 * corecall::readOr a log text and a fallback value, requests whose outcome the caller does not get
 * go through corecall::sendLogged, and switchSides and setLocalKbLayoutType return the future from
 * corecall::attempt. The lambdas capture by reference, so they have to run before the helper
 * returns.
 */
#include "SessionRequests.h"

#include "QuorvaneGeneralOps.h"
#include "QuorvaneMainOps.h"
#include "QuorvaneSessionOps.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "common/Logging.h"
#include "models/session/ConnType.h"
#include "models/session/CoreCall.h"
#include "models/session/FFI.h"
#include "models/window/ModelContext.h"

using namespace Qt::StringLiterals;

namespace sessionrequests {

// False means off or unreadable; the caller cannot tell the two apart.
bool toggleOption(FFI &session, const QString &key)
{
    return corecall::readOr("[Session] a toggle could not be read:", false,
        [&] { return session.sessionOps().sessionGetToggleOptionSync(session.sessionId(), key); });
}

void sendToggleOption(FFI &session, const QString &key)
{
    corecall::sendLogged(session, "[Session] a toggle was not sent:", [&] {
        return session.sessionOps().sessionToggleOption(session.sessionId(), key);
    });
}

// The fallback is an empty optional, which keeps a value that could not be read apart from one
// that is an empty text.
std::optional<QString> commonValue(FFI &session, const QString &key)
{
    return corecall::readOr(
        "[Session] a session value could not be read:", std::optional<QString>(), [&] {
            return session.sessionOps().sessionGetCommonSync(session.sessionId(), key, QString());
        });
}

std::optional<QString> connToken(FFI &session)
{
    return corecall::readOr(
        "[Session] the connection token could not be read:", std::optional<QString>(),
        [&] { return session.sessionOps().sessionGetConnToken(session.sessionId()); });
}

// Counts for the given peer and this session's own connection type. Zero is also the fallback, so
// it does not prove that no session exists.
quint64 sessionsCount(FFI &session, const QString &peerId)
{
    return corecall::readOr("[Session] the session count could not be read:", quint64(0), [&] {
        return session.context().platformFFI().generalOps().peerGetSessionsCount(
            peerId, connTypeIndex(session.connType()));
    });
}

QString reverseMouseWheel(FFI &session)
{
    // An absent, an empty and an unreadable setting all become an empty string here, and each
    // leads on to the user's default.
    const QString own = corecall::readOr(
        "[Session] the mouse wheel direction could not be read:", std::optional<QString>(), [&] {
            return session.sessionOps().sessionGetReverseMouseWheelSync(session.sessionId());
        }).value_or(QString());
    if (!own.isEmpty())
        return own;
    // The default can come back empty as well, so callers must cope with an empty direction.
    return corecall::readOr(
        "[Session] the default mouse wheel direction could not be read:", QString(), [&] {
            return session.context().platformFFI().mainOps().mainGetUserDefaultOption(
                u"reverse_mouse_wheel"_s);
        });
}

// False is also what an unreadable flag gives.
bool isRecording(FFI &session)
{
    return corecall::readOr("[Session] the recording flag could not be read:", false,
        [&] { return session.sessionOps().sessionGetIsRecording(session.sessionId()); });
}

// Returns nothing, like the other requests sent through sendLogged, so a caller cannot build on
// its success.
void sendCtrlAltDel(FFI &session)
{
    corecall::sendLogged(session, "[Session] Ctrl+Alt+Del was not sent:", [&] {
        return session.sessionOps().sessionCtrlAltDel(session.sessionId());
    });
}

void lockScreen(FFI &session)
{
    corecall::sendLogged(session, "[Session] the lock was not sent:", [&] {
        return session.sessionOps().sessionLockScreen(session.sessionId());
    });
}

void requestVoiceCall(FFI &session)
{
    corecall::sendLogged(session, "[Session] the voice call was not requested:", [&] {
        return session.sessionOps().sessionRequestVoiceCall(session.sessionId());
    });
}

void closeVoiceCall(FFI &session)
{
    corecall::sendLogged(session, "[Session] the voice call was not closed:", [&] {
        return session.sessionOps().sessionCloseVoiceCall(session.sessionId());
    });
}

void restartRemoteDevice(FFI &session)
{
    corecall::sendLogged(session, "[Session] the restart was not requested:", [&] {
        return session.sessionOps().sessionRestartRemoteDevice(session.sessionId());
    });
}

// Hands the future back without a log text, so looking at the outcome is up to the caller.
QFuture<void> switchSides(FFI &session)
{
    return corecall::attempt(
        [&] { return session.sessionOps().sessionSwitchSides(session.sessionId()); });
}

// Goes through the window's context and needs no session. An empty string is the fallback when the
// type cannot be read.
QString localKbLayoutType(ModelContext &context)
{
    return corecall::readOr("[Session] the keyboard layout type could not be read:", QString(),
        [&] { return context.platformFFI().generalOps().getLocalKbLayoutType(); });
}

// As in switchSides, the outcome is left to the caller, who should wait for the future before
// reading the type back.
QFuture<void> setLocalKbLayoutType(ModelContext &context, const QString &type)
{
    return corecall::attempt(
        [&] { return context.platformFFI().generalOps().setLocalKbLayoutType(type); });
}

} // namespace sessionrequests
