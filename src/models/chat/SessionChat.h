/// The chat and voice-call side of a session as its events and its toolbar reach it: the
/// session's chat model attaches itself to its session object under this face, the dispatcher
/// hands it the chat and voice-call events and the toolbar's chat menu opens the conversation.
/// GUI thread.
#pragma once

#include <optional>

#include <QHashFunctions>
#include <QObject>
#include <QPoint>
#include <QString>

/// One conversation: the peer and the connection (-1 inside a remote session, -2 only in the
/// key that names no conversation yet). Two keys are the same conversation when their peers are
/// and both or neither are of a remote session, whatever the connection ids: a visitor that
/// comes back under a new connection keeps its conversation.
struct MessageKey {
    QString peerId;
    int connId = 0;

    bool isOut() const { return connId == -1; }
    friend bool operator==(const MessageKey &a, const MessageKey &b)
    {
        return a.peerId == b.peerId && a.isOut() == b.isOut();
    }
};

inline size_t qHash(const MessageKey &key, size_t seed = 0)
{
    return qHash(key.peerId, seed) ^ (key.isOut() ? 1231 : 1237);
}

class SessionChat : public QObject
{
    Q_OBJECT

public:
    /// The conversation inside a remote session.
    static constexpr int clientModeID = -1;

    enum class VoiceCallStatus { notStarted, waitingForResponse, connected, incoming };
    Q_ENUM(VoiceCallStatus)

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
    /// Where the voice call with the peer stands; a chat without calls never started one.
    virtual VoiceCallStatus voiceCallStatus() const { return VoiceCallStatus::notStarted; }

    /// Makes that conversation the current one, with an empty history when it is new.
    virtual void changeCurrentKey(const MessageKey &key) = 0;
    /// Shows the chat window (at `chatInitPos`, global, when given) while it is hidden, hides it
    /// otherwise.
    virtual void toggleChatOverlay(
        std::optional<QPoint> chatInitPos = std::nullopt, bool requestSoftKeyboard = true)
        = 0;

Q_SIGNALS:
    /// The voice call moved on (the toolbar's call item follows it).
    void voiceCallStatusChanged(SessionChat::VoiceCallStatus status);
};
