/*
 * Supplies the chat button's submenu and the place where the chat window opens. The base class
 * calls the getter for entries; those carry a callback to `chatWindowAt`, which
 * `textChatOnPressed` also uses, so both ways agree on the place.
 */
#include "ChatMenu.h"

#include <QAction>
#include <QPointer>

#include "models/session/FFI.h"
#include "models/toolbar/ChatMenuEntries.h"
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
                    // The cast holds because this getter is given only to this object's own base,
                    // which passes itself.
                    auto &self = static_cast<ChatMenu &>(button);
                    FFI *session = self.ffi();
                    if (!session)
                        return QList<QAction *>();
                    return toolbaritems::fromEntries(*session,
                        chatMenuEntries(*session, self.m_peerId,
                            [guard = QPointer<ChatMenu>(&self)] {
                                // The place is worked out when asked for, not when the menu is
                                // built; a button destroyed by then yields no place.
                                return guard ? guard->chatWindowAt() : std::nullopt;
                            }),
                        self);
                }},
        parent)
    , m_peerId(peerId)
{
    setObjectName(u"chatMenu"_s);
}

std::optional<QPoint> ChatMenu::chatWindowAt() const
{
    // Before the button is laid out the chat window places itself.
    if (!isVisible())
        return std::nullopt;
    return mapToGlobal(QPoint(0, kChatWindowDrop));
}

void ChatMenu::textChatOnPressed()
{
    if (FFI *session = ffi())
        toggleSessionChat(*session, m_peerId, chatWindowAt());
}
