/// The session event dispatcher: takes one named core event (a JSON object whose "name" says
/// what it is) and runs the action of its name from a fixed table, against the session model,
/// the session id and the peer id it was made for. An unknown name is logged and ignored. A
/// dispatcher for a session's own stream, or one installed as the window's fallback for
/// app-wide events: events that act beyond their session are honoured only as their source
/// allows. Copyable; GUI thread.
#pragma once

#include <QFuture>
#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUuid>

class FfiModel;

class SessionEventDispatcher
{
public:
    enum class Source {
        /// The session's own event stream: its content may come from the peer.
        sessionStream,
        /// The window's app-wide stream, reaching this dispatcher as the fallback handler.
        appWide,
    };

    SessionEventDispatcher(
        FfiModel &model, const QUuid &sessionId, const QString &peerId, Source source);

    /// Runs the action of the event's name; finishes when the action has finished (a failed
    /// action fails it; nothing is retried). Nothing happens once the model is gone.
    QFuture<void> operator()(const QJsonObject &event) const;

    /// The event's name as logs show it: "null" without one, at most 64 characters.
    static QString nameOf(const QJsonObject &event);
    /// The names the table knows, in its order.
    static QStringList eventNames();

private:
    QPointer<FfiModel> m_model;
    QUuid m_sessionId;
    QString m_peerId;
    Source m_source;
};
