/// The view of a chat model's active conversation: the messages as bubbles with day rows, and
/// below them the input ("Write a message") with its send button, which go away while the
/// conversation cannot take messages (its visitor disconnected). Shown in a session's chat
/// window and as the connection manager's side page. Draws its model; typing and sending go to
/// the model. GUI thread.
#pragma once

#include <optional>

#include <QPointer>
#include <QWidget>

#include "models/chat/ChatRecords.h"

class ChatModel;
class ChatInput;
class ModelContext;
class QLabel;
class QListView;
class QToolButton;
class ServerModel;

class ChatPage : public QWidget
{
    Q_OBJECT

public:
    static constexpr QRgb kSendColor = 0xFF0071FF;

    /// `server` lists the connection manager's clients (null elsewhere).
    ChatPage(ModelContext &context, ChatModel &chat, std::optional<ChatPageType> type,
        ServerModel *server, QWidget *parent = nullptr);

    /// Whether the conversation shown takes no messages now.
    bool readOnly() const;
    QListView *messages() const { return m_list; }

private:
    void rebuild();

    QPointer<ChatModel> m_chat;
    std::optional<ChatPageType> m_type;
    QPointer<ServerModel> m_server;
    QListView *m_list;
    QWidget *m_inputBar;
    ChatInput *m_input;
    QToolButton *m_send;
    QLabel *m_notice;
};
