/*
 * Carries out the event actions that need more than one call, and holds the helpers they share
 * with the dispatcher's table. An action reads the keys it needs from the JSON event, checks that
 * its session, window kind or source permits the step, then calls a model or the core. Bad input
 * is reported by throwing, which the dispatcher turns into a failed future. A session object that
 * is gone usually means a finished future and no work. The references in a Dispatch last only for
 * the call, so work that continues later captures copies or pointers.
 */
#include "SessionEventActions.h"

#include <stdexcept>

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>

#include "QuorvaneSessionOps.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "common/Logging.h"
#include "models/chat/SessionChat.h"
#include "models/cm/CmFileLog.h"
#include "models/cm/ServerModel.h"
#include "models/files/SessionFiles.h"
#include "models/frames/RecordingModel.h"
#include "models/services/SessionWindowServices.h"
#include "models/session/AwaitingModel.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/session/SharedStates.h"
#include "models/shortcuts/ShortcutModel.h"
#include "models/window/ModelContext.h"
#include "models/window/WindowModels.h"

using namespace Qt::StringLiterals;

namespace sessionevents {

namespace {

// Never returns, so the readers can go straight on after calling it. The view's length is passed
// along because a view need not end in a null character. A bad "id" gives: "id" is not a decimal
// number.
[[noreturn]] void wrongKind(QLatin1StringView key, const char *kind)
{
    throw std::invalid_argument('"' + std::string(key.data(), key.size()) + "\" is not " + kind);
}

} // namespace

QFuture<void> done()
{
    return async::done();
}

/// A text key; `fallback` when it is absent; any other kind fails the action.
QString textOr(const QJsonObject &event, QLatin1StringView key, const QString &fallback)
{
    const QJsonValue value = event.value(key);
    // Only a missing key takes the fallback; an explicit JSON null is of another kind and throws.
    if (value.isUndefined())
        return fallback;
    if (!value.isString())
        wrongKind(key, "a text");
    return value.toString();
}

QString requiredText(const QJsonObject &event, QLatin1StringView key)
{
    // A missing key yields an undefined value, which is no string either, so absence throws here
    // too.
    if (!event.value(key).isString())
        wrongKind(key, "a text");
    return event.value(key).toString();
}

/// A key whose text form is "true" (the core sends truth values as texts).
bool truth(const QJsonObject &event, QLatin1StringView key)
{
    const QJsonValue value = event.value(key);
    // The match is exact: "True", "1" and the number 1 all count as false, as does a missing key,
    // and none of them throws.
    return value.isBool() ? value.toBool() : value.toString() == "true"_L1;
}

/// The text form of a key's value; none when it is absent or null.
std::optional<QString> textForm(const QJsonObject &event, QLatin1StringView key)
{
    const QJsonValue value = event.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (value.isString())
        return value.toString();
    if (value.isBool())
        return value.toBool() ? u"true"_s : u"false"_s;
    // Seventeen significant digits keep a double exact when read back, and whole numbers stay
    // plain: 42 becomes "42", while 0.1 becomes "0.10000000000000001".
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', 17);
    // Only arrays and objects are left at this point, as the other JSON kinds have returned above.
    const QJsonDocument document
        = value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    return QString::fromUtf8(document.toJson(QJsonDocument::Compact));
}

/// A key holding a decimal integer as text.
int decimal(const QJsonObject &event, QLatin1StringView key)
{
    bool ok = false;
    // "12" gives 12, but the JSON number 12 throws because text is required. Empty text, "1.5" and
    // values beyond the range of int fail the conversion and throw as well.
    const int number = requiredText(event, key).toInt(&ok);
    if (!ok)
        wrongKind(key, "a decimal number");
    return number;
}

/// A step whose model this build does not have yet: logged, nothing else.
QFuture<void> awaiting(const Dispatch &d, QLatin1StringView target)
{
    awaitingModel(target, d.name);
    return done();
}

// The member pointer lets one function serve all the voice call rows, with the checks for a
// missing session object and chat model kept in one place.
QFuture<void> toChat(const Dispatch &d, void (SessionChat::*call)())
{
    if (!d.ffi)
        return done();
    SessionChat *chat = d.ffi->chatModel();
    if (!chat)
        return awaiting(d, "ChatModel"_L1);
    (chat->*call)();
    return done();
}

QFuture<void> chatReceive(const Dispatch &d, int conversation, const QString &text)
{
    if (!d.ffi)
        return done();
    SessionChat *chat = d.ffi->chatModel();
    if (!chat)
        return awaiting(d, "ChatModel.receive"_L1);
    chat->receive(conversation, text);
    return done();
}

QFuture<void> toFiles(
    const Dispatch &d, const QJsonObject &event, void (SessionFiles::*call)(const QJsonObject &))
{
    if (!d.ffi)
        return done();
    SessionFiles *files = d.ffi->fileModel();
    if (!files)
        return awaiting(d, "FileModel"_L1);
    (files->*call)(event);
    return done();
}

QFuture<void> toServer(const Dispatch &d, const QJsonObject &event,
    QFuture<void> (ServerModel::*call)(const QJsonObject &))
{
    // The server model belongs to the window rather than the session, yet the call is still
    // skipped once the session object is gone.
    return d.ffi ? (d.context.windowModels().serverModel().*call)(event) : done();
}

/// Only a parent's model that this build does not have yet.
QFuture<void> awaitingParent(const Dispatch &d, QLatin1StringView target)
{
    return d.ffi ? awaiting(d, target) : done();
}

QFuture<void> jobDone(const Dispatch &d, const QJsonObject &event)
{
    if (!d.ffi)
        return done();
    // Held weakly because the file model may be destroyed before the job's future finishes; the
    // continuation tests it again.
    QPointer<SessionFiles> files = d.ffi->fileModel();
    if (!files)
        return awaiting(d, "JobController.jobDone"_L1);
    return async::then(
        files->jobDone(event), files.data(), [files](const std::optional<bool> &refresh) {
            // No value counts as no refresh, the same as false.
            if (refresh.value_or(false) && files)
                files->refreshAll();
        });
}

QFuture<void> switchBack(const Dispatch &d, const QJsonObject &event)
{
    // Closes a tab by peer id: only this session's own tab, never another peer's.
    const QString peerId = textForm(event, "peer_id"_L1).value_or(QString());
    // The test for an empty own id matters: a missing "peer_id" reads as empty text and would
    // otherwise match a dispatcher that has no peer.
    if (d.peerId.isEmpty() || peerId != d.peerId) {
        qCWarning(lcSession) << "[FFI] switch_back for another peer than this session's; dropped";
        return done();
    }
    // The continuation runs after d is gone, so it captures the context's address and its own copy
    // of the peer id. The tab is closed only after the core's switch call has finished.
    ModelContext *context = &d.context;
    return async::then(d.context.platformFFI().sessionOps().sessionSwitchSides(d.sessionId),
        &d.model, [context, peerId] { context->sessionWindow().closeConnection(peerId); });
}

QFuture<void> urlSchemeReceived(const Dispatch &d, const QJsonObject &event)
{
    // A link opens sessions: only the core's app-wide stream may hand one over.
    if (d.source != Source::appWide) {
        qCWarning(lcSession) << "[FFI] a link on a session's own stream; dropped";
        return done();
    }
    return d.model.onUrlSchemeReceived(event);
}

QFuture<void> syncPeerHashPassword(const Dispatch &d, const QJsonObject &event)
{
    // Windows of other types ignore the event before any of its keys are read.
    if (d.context.desktopType() != DesktopType::main)
        return done();
    const std::optional<QString> id = textForm(event, "id"_L1);
    const std::optional<QString> hash = textForm(event, "hash"_L1);
    if (!id || !hash)
        return done();
    // The window's own dispatcher (no peer) takes it from the app-wide stream; a session's
    // dispatcher only for its own peer.
    const bool allowed = d.peerId.isEmpty() ? d.source == Source::appWide : *id == d.peerId;
    if (!allowed) {
        qCWarning(lcSession)
            << "[FFI] a password hash for another peer than this session's; dropped";
        return done();
    }
    if (!d.context.registry().find<FFI>())
        return done();
    return awaiting(d, "AbModel.changePersonalHashPassword (global session object)"_L1);
}

QFuture<void> cmFileTransferLog(const Dispatch &d, const QJsonObject &event)
{
    // Looks up the session object registered without a tag, not d.ffi, so the log entry reaches
    // the same model whichever session's dispatcher receives it.
    FFI *global = d.context.registry().find<FFI>();
    if (!global)
        return done();
    CmFileLog *log = global->cmFileModel();
    if (!log)
        return awaiting(d, "CmFileModel.onFileTransferLog"_L1);
    log->onFileTransferLog(event);
    return done();
}

QFuture<void> clipboard(const Dispatch &d, const QJsonObject &event)
{
    // Read before the permission checks, so an event without text content fails even when the
    // clipboard would have been refused.
    const QString content = requiredText(event, "content"_L1);
    // The peer may only write here while it grants the clipboard and the user has not turned
    // clipboard sharing off for this session; an oversized text is never taken.
    if (!d.model.peerPermissions().has(u"clipboard"_s)) {
        qCDebug(lcSession) << "[FFI] clipboard from the peer dropped: no clipboard permission";
        return done();
    }
    if (d.context.platformFFI().sessionOps().sessionGetToggleOptionSync(
            d.sessionId, u"disable-clipboard"_s)) {
        qCDebug(lcSession) << "[FFI] clipboard from the peer dropped: clipboard disabled";
        return done();
    }
    // The size counts UTF-16 units, not bytes: exactly 16,777,216 is accepted and one more is
    // dropped whole, not shortened.
    if (content.size() > kMaxClipboardText) {
        qCWarning(lcSession) << "[FFI] clipboard from the peer dropped:" << content.size()
                             << "characters, more than" << kMaxClipboardText;
        return done();
    }
    // Qt's clipboard needs a QGuiApplication. A program running on a plain QCoreApplication gets a
    // failed action here instead of a call into a missing GUI.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        throw std::runtime_error("this program has no clipboard");
    QGuiApplication::clipboard()->setText(content);
    return done();
}

QFuture<void> fingerprint(const Dispatch &d, const QJsonObject &event)
{
    // A missing key stores an empty fingerprint, replacing whatever was there.
    const QString value = textOr(event, "fingerprint"_L1);
    if (!FingerprintState::set(d.context.registry(), d.peerId, value))
        throw std::runtime_error("the peer has no fingerprint state in this window");
    return done();
}

QFuture<void> recordStatus(const Dispatch &d, const QJsonObject &event)
{
    const std::optional<DesktopType> window = d.context.desktopType();
    // An unset window type differs from both values, so it returns here as well.
    if (window != DesktopType::remote && window != DesktopType::viewCamera)
        return done();
    if (d.ffi)
        d.ffi->recordingModel().updateStatus(truth(event, "start"_L1));
    return done();
}

QFuture<void> shortcutTriggered(const Dispatch &d, const QJsonObject &event)
{
    // A missing or non-text action is ignored quietly, unlike the readers above, which throw.
    const QJsonValue action = event.value("action"_L1);
    if (!action.isString() || !d.ffi)
        return done();
    return d.ffi->shortcutModel().onTriggered(action.toString());
}

} // namespace sessionevents
