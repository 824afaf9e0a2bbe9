/// The records of a chat as its page shows them: who wrote, what, and when.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

/// A participant: this side (a random id) or a peer (its peer ID).
struct ChatUser {
    QString id;
    QString name;
};

struct ChatMessage {
    QString text;
    ChatUser user;
    /// Local time, taken when the message was made.
    QDateTime createdAt;
};

/// One conversation: its partner and its messages, newest first.
struct MessageBody {
    ChatUser partner;
    QList<ChatMessage> entries;

    void insert(ChatMessage message) { entries.prepend(std::move(message)); }
    void clear() { entries.clear(); }
};

/// Where a chat page stands: the connection manager's side page, or a main page with an app
/// bar (a session window's chat window has none).
enum class ChatPageType { mobileMain, desktopCM };
