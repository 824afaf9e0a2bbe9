/// The actions of the session event dispatcher's table and what they share: readers of an
/// event's keys (a key of the wrong kind throws, which fails the handling of that event only)
/// and the ways to the session's neighbouring models. For SessionEventDispatcher only.
#pragma once

#include <optional>

#include <QFuture>
#include <QJsonObject>
#include <QLatin1StringView>
#include <QString>
#include <QUuid>

#include "models/session/SessionEventDispatcher.h"

class FFI;
class FfiModel;
class ModelContext;
class ServerModel;
class SessionChat;
class SessionFiles;

namespace sessionevents {

using Source = SessionEventDispatcher::Source;

/// What one action works with.
struct Dispatch {
    FfiModel &model;
    /// The session object; null once it is gone.
    FFI *ffi;
    ModelContext &context;
    const QUuid &sessionId;
    const QString &peerId;
    Source source;
    /// The event's name, as the table has it.
    QLatin1StringView name;
};

QFuture<void> done();

/// A text key; `fallback` when it is absent; any other kind fails.
QString textOr(const QJsonObject &event, QLatin1StringView key, const QString &fallback = {});
QString requiredText(const QJsonObject &event, QLatin1StringView key);
/// A key whose text form is "true" (the core sends truth values as texts).
bool truth(const QJsonObject &event, QLatin1StringView key);
/// The text form of a key's value; none when it is absent or null.
std::optional<QString> textForm(const QJsonObject &event, QLatin1StringView key);
/// A key holding a decimal integer as text.
int decimal(const QJsonObject &event, QLatin1StringView key);

/// A step whose model this build does not have yet: logged, nothing else.
QFuture<void> awaiting(const Dispatch &d, QLatin1StringView target);
/// The same for a model of the session object: nothing at all once that is gone.
QFuture<void> awaitingParent(const Dispatch &d, QLatin1StringView target);
QFuture<void> toChat(const Dispatch &d, void (SessionChat::*call)());
QFuture<void> chatReceive(const Dispatch &d, int conversation, const QString &text);
QFuture<void> toFiles(
    const Dispatch &d, const QJsonObject &event, void (SessionFiles::*call)(const QJsonObject &));
QFuture<void> toServer(const Dispatch &d, const QJsonObject &event,
    QFuture<void> (ServerModel::*call)(const QJsonObject &));

// The rows with more to them than one call.
QFuture<void> jobDone(const Dispatch &d, const QJsonObject &event);
QFuture<void> switchBack(const Dispatch &d, const QJsonObject &event);
QFuture<void> urlSchemeReceived(const Dispatch &d, const QJsonObject &event);
QFuture<void> syncPeerHashPassword(const Dispatch &d, const QJsonObject &event);
QFuture<void> cmFileTransferLog(const Dispatch &d, const QJsonObject &event);
/// The longest clipboard text ("content") a peer may write into the local clipboard.
inline constexpr qsizetype kMaxClipboardText = 16 * 1024 * 1024;
/// Sets the local clipboard to the peer's text, unless the peer lacks the "clipboard"
/// permission, the session's "disable-clipboard" toggle is on, or the text is too long.
QFuture<void> clipboard(const Dispatch &d, const QJsonObject &event);
QFuture<void> fingerprint(const Dispatch &d, const QJsonObject &event);
QFuture<void> recordStatus(const Dispatch &d, const QJsonObject &event);
QFuture<void> shortcutTriggered(const Dispatch &d, const QJsonObject &event);

} // namespace sessionevents
