/*
 * Builds the chat menu as two entries whose callbacks hold the session only through a QPointer, so
 * choosing one after the session is gone does nothing.
 */
#include "ChatMenuEntries.h"

#include <QPointer>

#include "common/Logging.h"
#include "models/chat/SessionChat.h"
#include "models/session/FFI.h"
#include "models/session/SessionRequests.h"
#include "models/window/Translate.h"

using namespace Qt::StringLiterals;

void toggleSessionChat(FFI &session, const QString &peerId, std::optional<QPoint> at)
{
    SessionChat *chat = session.chatModel();
    if (!chat) {
        qCWarning(lcSession) << "[Chat] no chat model for the session with" << peerId;
        return;
    }
    // The key goes first, so the overlay is toggled with this peer's in-session conversation
    // already current.
    chat->changeCurrentKey({peerId, SessionChat::clientModeID});
    chat->toggleChatOverlay(at);
}

QList<ToolbarMenuEntry> chatMenuEntries(
    FFI &session, const QString &peerId, std::function<std::optional<QPoint>()> chatWindowAt)
{
    const QPointer<FFI> guard(&session);
    return {
        TTextMenu(translate(session.context(), u"Text chat"_s),
            [guard, peerId, chatWindowAt = std::move(chatWindowAt)] {
                // The position is asked for at the moment of choosing, not when the menu is built;
                // an empty `chatWindowAt` gives no position.
                if (guard)
                    toggleSessionChat(*guard, peerId, chatWindowAt ? chatWindowAt() : std::nullopt);
            }),
        TTextMenu(translate(session.context(), u"Voice call"_s),
            [guard] {
                if (guard)
                    sessionrequests::requestVoiceCall(*guard);
            }),
    };
}
