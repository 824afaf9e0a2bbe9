/// The chat and voice-call side of a session as its events reach it: the session's chat model
/// attaches itself to its session object under this face, and the dispatcher hands it the chat
/// and voice-call events. GUI thread.
#pragma once

#include <QObject>
#include <QString>

class SessionChat : public QObject
{
    Q_OBJECT

public:
    /// The conversation inside a remote session.
    static constexpr int clientModeID = -1;

    using QObject::QObject;

    /// Empties the client-mode conversation.
    virtual void resetClientMode() = 0;
    /// Hides the chat overlay.
    virtual void close() = 0;
    /// Shows an incoming chat text of conversation `id` (empty texts are ignored).
    virtual void receive(int id, const QString &text) = 0;
    virtual void onVoiceCallWaiting() = 0;
    virtual void onVoiceCallStarted() = 0;
    virtual void onVoiceCallClosed() = 0;
    virtual void onVoiceCallIncoming() = 0;
};
