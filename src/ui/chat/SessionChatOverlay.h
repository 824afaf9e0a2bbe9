/// The chat window over a session page: shows the session's chat page in a draggable window
/// above the page when its chat model asks, and while the chat has the user's attention lays a
/// layer under it that keeps presses from the remote image (a press there gives the attention
/// back to the page). Made by the page, as its child; GUI thread.
#pragma once

#include <QObject>
#include <QPointer>

#include "models/chat/ChatModel.h"
#include "ui/widgets/DraggableChatWindow.h"

class BlockableOverlayState;
class DraggablePositions;
class ModelContext;
class QWidget;

class SessionChatOverlay : public QObject, public ChatOverlayHost
{
    Q_OBJECT

public:
    SessionChatOverlay(ModelContext &context, ChatModel &chat, QWidget &page);
    ~SessionChatOverlay() override;

    void setMiddleBlocked(bool blocked) override;
    bool showChatWindow(std::optional<QPointF> globalAt, QPointF offset) override;
    void hideChatWindow() override;

    DraggableChatWindow *chatWindow() const { return m_window; }
    QWidget *blockLayer() const { return m_blockLayer; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ModelContext &m_context;
    QPointer<ChatModel> m_chat;
    QWidget &m_page;
    BlockableOverlayState *m_state; // child
    DraggablePositions *m_positions; // child
    QWidget *m_blockLayer; // the page's child
    QPointer<DraggableChatWindow> m_window;
};
