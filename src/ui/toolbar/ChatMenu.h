/// The toolbar's chat button: a submenu with "Text chat", which opens (or closes) the chat window
/// on this session's own conversation with the peer just under the button, and "Voice call",
/// which asks the peer for a call. GUI thread.
#pragma once

#include "ui/toolbar/IconSubmenuButton.h"

class ChatMenu : public IconSubmenuButton
{
    Q_OBJECT

public:
    ChatMenu(const QString &peerId, FFI &ffi, QWidget *parent = nullptr);

    /// The submenu's entries, in order.
    QAction *textChat();
    QAction *voiceCall();

    /// Makes the in-session conversation current and toggles the chat window, placed 12 px
    /// under the button's top-left corner when the button is on screen.
    void textChatOnPressed();

private:
    QString m_peerId;
};
