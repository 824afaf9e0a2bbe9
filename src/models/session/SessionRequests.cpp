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

namespace {

QuorvaneSessionOps &core(FFI &session)
{
    return session.context().platformFFI().sessionOps();
}

template <class Request> void fireAndLog(FFI &session, const char *what, Request request)
{
    sendLogged(session, what, [&] { return request(core(session), session.sessionId()); });
}

} // namespace

void sendLogged(FFI &session, const char *what, const std::function<QFuture<void>()> &send)
{
    (void)async::tolerant(corecall::attempt(send), &session, what);
}

bool toggleOption(FFI &session, const QString &key)
{
    return corecall::readOr(lcSession, "[Session] a toggle could not be read:", false,
        [&] { return core(session).sessionGetToggleOptionSync(session.sessionId(), key); });
}

void sendToggleOption(FFI &session, const QString &key)
{
    fireAndLog(session,
        "[Session] a toggle was not sent:", [&key](QuorvaneSessionOps &ops, const QUuid &id) {
            return ops.sessionToggleOption(id, key);
        });
}

std::optional<QString> commonValue(FFI &session, const QString &key)
{
    return corecall::readOr(lcSession,
        "[Session] a session value could not be read:", std::optional<QString>(),
        [&] { return core(session).sessionGetCommonSync(session.sessionId(), key, QString()); });
}

std::optional<QString> connToken(FFI &session)
{
    return corecall::readOr(lcSession,
        "[Session] the connection token could not be read:", std::optional<QString>(),
        [&] { return core(session).sessionGetConnToken(session.sessionId()); });
}

quint64 sessionsCount(FFI &session, const QString &peerId)
{
    return corecall::readOr(
        lcSession, "[Session] the session count could not be read:", quint64(0), [&] {
            return session.context().platformFFI().generalOps().peerGetSessionsCount(
                peerId, connTypeIndex(session.connType()));
        });
}

QString reverseMouseWheel(FFI &session)
{
    const QString own = corecall::readOr(lcSession,
        "[Session] the mouse wheel direction could not be read:", std::optional<QString>(), [&] {
            return core(session).sessionGetReverseMouseWheelSync(session.sessionId());
        }).value_or(QString());
    if (!own.isEmpty())
        return own;
    return corecall::readOr(lcSession,
        "[Session] the default mouse wheel direction could not be read:", QString(), [&] {
            return session.context().platformFFI().mainOps().mainGetUserDefaultOption(
                u"reverse_mouse_wheel"_s);
        });
}

bool isRecording(FFI &session)
{
    return corecall::readOr(lcSession, "[Session] the recording flag could not be read:", false,
        [&] { return core(session).sessionGetIsRecording(session.sessionId()); });
}

void sendCtrlAltDel(FFI &session)
{
    fireAndLog(session, "[Session] Ctrl+Alt+Del was not sent:",
        [](QuorvaneSessionOps &ops, const QUuid &id) { return ops.sessionCtrlAltDel(id); });
}

void lockScreen(FFI &session)
{
    fireAndLog(session, "[Session] the lock was not sent:",
        [](QuorvaneSessionOps &ops, const QUuid &id) { return ops.sessionLockScreen(id); });
}

void requestVoiceCall(FFI &session)
{
    fireAndLog(session, "[Session] the voice call was not requested:",
        [](QuorvaneSessionOps &ops, const QUuid &id) { return ops.sessionRequestVoiceCall(id); });
}

void closeVoiceCall(FFI &session)
{
    fireAndLog(session, "[Session] the voice call was not closed:",
        [](QuorvaneSessionOps &ops, const QUuid &id) { return ops.sessionCloseVoiceCall(id); });
}

void restartRemoteDevice(FFI &session)
{
    fireAndLog(session,
        "[Session] the restart was not requested:", [](QuorvaneSessionOps &ops, const QUuid &id) {
            return ops.sessionRestartRemoteDevice(id);
        });
}

void switchSides(FFI &session)
{
    fireAndLog(session, "[Session] switching sides was not requested:",
        [](QuorvaneSessionOps &ops, const QUuid &id) { return ops.sessionSwitchSides(id); });
}

QString localKbLayoutType(ModelContext &context)
{
    return corecall::readOr(lcSession,
        "[Session] the keyboard layout type could not be read:", QString(),
        [&] { return context.platformFFI().generalOps().getLocalKbLayoutType(); });
}

QFuture<void> setLocalKbLayoutType(ModelContext &context, const QString &type)
{
    try {
        return context.platformFFI().generalOps().setLocalKbLayoutType(type);
    } catch (...) {
        return async::failed(std::current_exception());
    }
}

} // namespace sessionrequests
