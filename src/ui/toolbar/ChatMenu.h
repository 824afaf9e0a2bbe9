/// The toolbar's chat button: a submenu drawing `chatMenuEntries` ("Text chat", with the chat
/// window just under the button, and "Voice call"). GUI thread.
#pragma once

#include <optional>

#include <QPoint>

#include "ui/toolbar/IconSubmenuButton.h"

class ChatMenu : public IconSubmenuButton
{
    Q_OBJECT

public:
    ChatMenu(const QString &peerId, FFI &ffi, QWidget *parent = nullptr);

    /// Makes the in-session conversation current and toggles the chat window, placed 12 px
    /// under the button's top-left corner when the button is on screen.
    void textChatOnPressed();

private:
    /// 12 px under the button's top-left corner while the button is on screen.
    std::optional<QPoint> chatWindowAt() const;

    QString m_peerId;
};
