#include "ChatMenu.h"

#include <QAction>

#include "common/Logging.h"
#include "models/chat/SessionChat.h"
#include "models/session/FFI.h"
#include "models/session/SessionRequests.h"
#include "models/window/Translate.h"
#include "ui/toolbar/ToolbarItems.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kChatWindowDrop = 12;

} // namespace

ChatMenu::ChatMenu(const QString &peerId, FFI &ffi, QWidget *parent)
    : IconSubmenuButton(ffi,
        {.tooltip = u"Chat"_s,
            .svg = u":/velthar/toolbar/chat.svg"_s,
            .menuChildrenGetter =
                [](IconSubmenuButton &button) {
                    auto &self = static_cast<ChatMenu &>(button);
                    return QList<QAction *> {self.textChat(), self.voiceCall()};
                }},
        parent)
    , m_peerId(peerId)
{
    setObjectName(u"chatMenu"_s);
}

QAction *ChatMenu::textChat()
{
    return toolbaritems::menuButton(
        *ffi(), translate(ffi()->context(), u"Text chat"_s), [self = QPointer(this)] {
            if (self)
                self->textChatOnPressed();
        });
}

QAction *ChatMenu::voiceCall()
{
    return toolbaritems::menuButton(
        *ffi(), translate(ffi()->context(), u"Voice call"_s), [session = QPointer(ffi())] {
            if (session)
                sessionrequests::requestVoiceCall(*session);
        });
}

void ChatMenu::textChatOnPressed()
{
    FFI *session = ffi();
    SessionChat *chat = session ? session->chatModel() : nullptr;
    if (!chat) {
        qCWarning(lcSession) << "[Chat] no chat model for the session with" << m_peerId;
        return;
    }
    // Before the button is laid out the chat window places itself.
    std::optional<QPoint> at;
    if (isVisible())
        at = mapToGlobal(QPoint(0, kChatWindowDrop));
    chat->changeCurrentKey({m_peerId, SessionChat::clientModeID});
    chat->toggleChatOverlay(at);
}
