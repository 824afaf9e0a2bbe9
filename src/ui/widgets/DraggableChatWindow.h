/// The chat window over a session page: a 250 × 350 box with a 38 px title bar (chat icon,
/// "Chat", close button) by which it is dragged, and the chat page below it. It opens where it
/// was last left, or at the given initial position while none was remembered. GUI thread.
#pragma once

#include <QFrame>
#include <QPointF>

class Draggable;
class DraggableKeyPosition;
class QLabel;

class DraggableChatWindow : public QFrame
{
    Q_OBJECT

public:
    static constexpr double kWidth = 250;
    static constexpr double kHeight = 350;
    static constexpr int kTitleBarHeight = 38;

    /// `chatPage` becomes the body; `parent` is the overlay it floats over.
    DraggableChatWindow(DraggableKeyPosition &position, QPointF initialPosition,
        const QString &title, QWidget *chatPage, QWidget *parent);

    Draggable &draggable() { return *m_draggable; }
    /// The title's icon and text are drawn faded while the chat has not the user's attention.
    void setChatFocused(bool focused);

Q_SIGNALS:
    void closeRequested();

private:
    Draggable *m_draggable;
    QWidget *m_titleGroup;
};
