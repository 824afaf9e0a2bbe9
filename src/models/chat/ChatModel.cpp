// The chat model's conversations: keys, sending, receiving and the chosen conversation.

#include "ChatModel.h"

#include <QUuid>

#include "QuorvaneCmOps.h"
#include "QuorvaneSessionOps.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "common/Logging.h"
#include "models/cm/CmClickGuard.h"
#include "models/cm/ServerModel.h"
#include "models/session/CoreCall.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/session/SharedStates.h"
#include "models/window/DesktopTabController.h"
#include "models/window/ModelContext.h"
#include "models/window/Translate.h"

using namespace Qt::StringLiterals;

namespace {

/// The longest text taken from the peer or the input; longer ones are cut (a chat bubble of
/// megabytes would freeze the page).
constexpr qsizetype kMaxChatTextLength = 64 * 1024;

// The limit counts QString's UTF-16 units: 65,536 pass unchanged, 65,537 lose the last one. `what`
// only names the text in the log.
QString capped(const QString &text, const char *what)
{
    if (text.size() <= kMaxChatTextLength)
        return text;
    qCWarning(lcSession) << "[Chat]" << what << "of" << text.size() << "characters cut to"
                         << kMaxChatTextLength;
    return text.left(kMaxChatTextLength);
}

/// The text for `key`, or the key itself where the core cannot translate (a session object
/// made before its window's core is open).
QString chatText(ModelContext &context, const QString &key)
{
    try {
        return translate(context, key);
    } catch (const std::exception &) {
        return key;
    }
}

/// Runs `step` once `future` finished: at once when it already has.
void chatAfter(const QFuture<void> &future, QObject *guard, std::function<void()> step)
{
    // Running the step within the call means that receive(), when nothing has to be waited for,
    // has stored the message before it returns.
    if (future.isFinished()) {
        step();
        return;
    }
    async::onFinished(future, guard, [step = std::move(step)](const QFuture<void> &) { step(); });
}

} // namespace

ChatModel::ChatModel(FFI &parent)
    : SessionChat(&parent)
    , m_parent(&parent)
    , m_sessionId(parent.sessionId())
    , m_localUser {
          QUuid::createUuid().toString(QUuid::WithoutBraces), chatText(parent.context(), u"Me"_s)}
{
    parent.setChatModel(this);
}

ChatModel::~ChatModel() = default;

void ChatModel::setServerModel(ServerModel *server)
{
    m_server = server;
}

void ChatModel::setCmSide(CmClickGuard *guard)
{
    m_isCmSide = true;
    m_guard = guard;
}

const ChatUser *ChatModel::currentUser() const
{
    const MessageBody *body = conversation(m_activeKey);
    return body ? &body->partner : nullptr;
}

// Searches by MessageKey's equality. updateConnIdOfKey() counts on a hit whose connection id
// differs from the one in `key`, so the stored id must not be taken for the searched one.
int ChatModel::indexOf(const MessageKey &key) const
{
    for (qsizetype i = 0; i < m_messages.size(); ++i) {
        if (m_messages[i].first == key)
            return int(i);
    }
    return -1;
}

// The pointer leads into m_messages and holds only until that list changes: appending or re-keying
// can move the entries.
const MessageBody *ChatModel::conversation(const MessageKey &key) const
{
    const int index = indexOf(key);
    return index < 0 ? nullptr : &m_messages[index].second;
}

// Any edit withdraws the notice. No inputTextChanged() here: the text comes from the view, which
// would only get it back.
void ChatModel::setInputText(const QString &text)
{
    m_inputText = text;
    setInputNotice({});
}

void ChatModel::setInputNotice(const QString &text)
{
    if (text == m_inputNotice)
        return;
    m_inputNotice = text;
    Q_EMIT changed();
}

void ChatModel::clearInput()
{
    m_inputText.clear();
    Q_EMIT inputTextChanged(m_inputText);
}

bool ChatModel::handleEnter(bool shiftDown)
{
    if (shiftDown && !m_inputText.isEmpty())
        return false;
    // Taken even with Shift, so an empty input gets no leading blank line.
    if (m_inputText.isEmpty())
        return true;
    submitInput();
    return true;
}

bool ChatModel::checkConversationChosen()
{
    // m_activeKey starts with kNoConversation; choosing a conversation or receiving a message
    // replaces it.
    if (m_activeKey.connId != kNoConversation)
        return true;
    // No conversation was chosen: there is no connection to send to. The text stays in the
    // input, and the input says why.
    qCDebug(lcSession) << "[Chat] no conversation chosen; the message is not sent";
    const QString why = u"Choose a conversation first"_s;
    setInputNotice(m_parent ? chatText(m_parent->context(), why) : why);
    return false;
}

void ChatModel::submitInput()
{
    if (m_inputText.isEmpty() || !checkConversationChosen())
        return;
    // Built before the click guard is asked, so the message keeps the text and time of the key
    // press even if the guard answers later.
    ChatMessage message {
        capped(m_inputText, "typed text"), m_localUser, QDateTime::currentDateTime()};
    if (!m_isCmSide) {
        send(std::move(message));
        clearInput();
        return;
    }
    // The input is cleared inside the action: when checkSend() drops it, the typed text stays.
    checkSend([this, message]() mutable {
        send(std::move(message));
        clearInput();
    });
}

void ChatModel::send(ChatMessage message)
{
    // Text of blanks alone is neither stored nor sent.
    message.text = message.text.trimmed();
    if (message.text.isEmpty())
        return;
    if (!checkConversationChosen())
        return;
    // Stored before the core is called and without waiting for the outcome, so the local user sees
    // the message at once.
    insertMessage(m_activeKey, message);
    const int connId = m_activeKey.connId;
    // The session's own conversation goes through the session calls, a visitor's through the
    // connection-manager calls with its connection id. Once the FFI is gone the message is only
    // stored.
    if (connId != clientModeID || !m_parent) {
        if (m_parent) {
            QuorvaneCmOps &core = m_parent->context().platformFFI().cmOps();
            corecall::sendLogged(*this, "[Chat] cmSendChat:", [&core, connId, text = message.text] {
                return core.cmSendChat(connId, text);
            });
        }
    } else {
        QuorvaneSessionOps &core = m_parent->sessionOps();
        corecall::sendLogged(
            *this, "[Chat] sessionSendChat:", [&core, id = m_sessionId, text = message.text] {
                return core.sessionSendChat(id, text);
            });
    }
    Q_EMIT changed();
    Q_EMIT inputFocusRequested();
}

void ChatModel::insertMessage(const MessageKey &key, ChatMessage message)
{
    // Must come before indexOf(): re-keying moves the entry to the end of the list, and an index
    // found earlier would point at another conversation.
    updateConnIdOfKey(key);
    int index = indexOf(key);
    if (index < 0) {
        // A message can start a conversation; its author then becomes the partner.
        m_messages.append({key, MessageBody {message.user, {}}});
        index = int(m_messages.size() - 1);
    }
    m_messages[index].second.insert(std::move(message));
}

// Keeps a peer's messages together when it comes back under another connection. With an entry
// stored under id 3 and an equal key carrying id 7, the entry is taken out, gets the new key and
// is appended with its messages, so it is now last in conversations().
void ChatModel::updateConnIdOfKey(const MessageKey &key)
{
    const int index = indexOf(key);
    if (index >= 0 && m_messages[index].first.connId != key.connId) {
        auto moved = m_messages.takeAt(index);
        moved.first = key;
        m_messages.append(std::move(moved));
    }
    // send() addresses the connection id in m_activeKey, so the active key has to follow the new
    // id too. With no peer chosen yet, `key` becomes the active one.
    if (m_activeKey == key || m_activeKey.peerId.isEmpty())
        m_activeKey = key;
}

void ChatModel::checkSend(std::function<void()> action)
{
    const int connId = m_activeKey.connId;
    const QString text = m_inputText;
    // The guard may keep the callback for a while, so it holds the connection id and text of the
    // click and a QPointer to the model. If the model is gone, another conversation was chosen or
    // the input was edited meanwhile, nothing is sent.
    auto callback = [self = QPointer(this), connId, text, action = std::move(action)] {
        if (!self || self->m_activeKey.connId != connId || self->m_inputText != text
            || !self->m_parent || !self->m_server)
            return;
        // Looked up only now, as the client may have left or disconnected since the click.
        const Client *client = self->m_server->client(connId);
        if (!client || client->disconnected)
            return;
        action();
    };
    if (!m_guard) {
        callback();
        return;
    }
    m_guard->check(connId, std::move(callback));
}

QString ChatModel::peerUserName() const
{
    return m_parent ? m_parent->ffiModel().peerInfo().username : QString();
}

// An empty result means the name is unknown; changeCurrentKey() then keeps the partner's earlier
// name.
QString ChatModel::displayNameFor(const MessageKey &key) const
{
    if (key.isOut())
        return peerUserName();
    if (!m_server)
        return {};
    for (const Client &client : m_server->clients()) {
        if (client.peerId == key.peerId)
            return client.name;
    }
    return {};
}

void ChatModel::changeCurrentKey(const MessageKey &key)
{
    updateConnIdOfKey(key);
    const QString name = displayNameFor(key);
    const int index = indexOf(key);
    if (index < 0)
        m_messages.append({key, MessageBody {ChatUser {key.peerId, name}, {}}});
    else if (!name.isEmpty())
        m_messages[index].second.partner.name = name;
    // Needed although updateConnIdOfKey() may have set it: that call leaves the active key alone
    // when another peer's conversation is chosen.
    m_activeKey = key;
    // Cleared directly, since setInputNotice() would emit changed() a second time.
    m_inputNotice.clear();
    Q_EMIT changed();
}

// Works in two waits: first for the connection-manager window, if there is one to show, then for
// the chat page. The peer is looked up between them, and a message whose sender can no longer be
// named is dropped.
void ChatModel::receive(int id, const QString &text)
{
    if (!m_parent) {
        qCDebug(lcSession) << "Failed to receive msg, session state is null";
        return;
    }
    if (text.isEmpty())
        return;
    const QString shown = capped(text, "received text");
    auto afterWindow
        = (m_parent->context().desktopType() == DesktopType::cm && m_hooks.showCmWindow)
        ? m_hooks.showCmWindow()
        : async::done();
    chatAfter(afterWindow, this, [this, id, shown] {
        QString peerId;
        if (id == clientModeID) {
            peerId = m_parent ? m_parent->id() : QString();
        } else if (const Client *client = m_server ? m_server->client(id) : nullptr) {
            peerId = client->peerId;
        }
        if (peerId.isEmpty()) {
            qCDebug(lcSession) << "Failed to receive msg, peerId is null";
            return;
        }
        const MessageKey key {peerId, id};
        chatAfter(showChatPage(key), this, [this, key, shown] { receiveShown(key, shown); });
    });
}

void ChatModel::receiveShown(const MessageKey &key, const QString &text)
{
    // Checked again because the session may have closed during the waits in receive().
    if (!m_parent)
        return;
    ChatUser user;
    ModelContext &context = m_parent->context();
    if (key.isOut()) {
        user = {key.peerId, peerUserName()};
        bool tabElsewhere = false;
        DesktopTabController *tabs = context.tabController();
        if (tabs) {
            const int index = tabs->indexOf(m_parent->id());
            // A session without a tab gives index -1 and does not count as elsewhere.
            tabElsewhere = index >= 0 && index != tabs->selected();
        }
        // A minimized window comes to the front with this session's tab, so nothing is counted as
        // unread. In a window that is not minimized the user's tab stays, and the count of a
        // session in another tab goes up by one.
        const bool minimized = m_hooks.isMinimized && m_hooks.isMinimized();
        if (minimized) {
            if (m_hooks.bringToFront)
                m_hooks.bringToFront();
            if (tabElsewhere)
                tabs->jumpTo(tabs->indexOf(m_parent->id()));
        } else if (tabElsewhere) {
            if (auto *unread = UnreadChatCountState::find(context.registry(), key.peerId))
                unread->setValue(unread->value() + 1);
        }
    } else {
        const Client *client = m_server ? m_server->client(key.connId) : nullptr;
        if (!client) {
            qCDebug(lcSession) << "Failed to receive msg, client is null";
            return;
        }
        user = {client->peerId, client->name};
        if (m_hooks.bringToFront)
            m_hooks.bringToFront();
        const TabInfo *selected = m_server->tabController().selectedTab();
        // Switches to the sender when its tab is already selected or nobody is typing in the chat
        // input. Otherwise the user's page stays and the sender's unread count rises, say from 2
        // to 3.
        if ((selected && selected->key == QString::number(key.connId)) || !m_inputFocused)
            m_server->jumpTo(key.connId);
        else
            m_server->setUnreadCount(key.connId, client->unreadChatMessageCount + 1);
    }
    insertMessage(key, ChatMessage {text, user, QDateTime::currentDateTime()});
    // With a visitor's conversation already chosen the active key stays, so a reply being typed
    // does not go to whoever wrote last.
    if (key.isOut() || m_activeKey.peerId.isEmpty())
        m_activeKey = key;
    Q_EMIT changed();
}

void ChatModel::resetClientMode()
{
    // A new remote-control session starts without the texts of an earlier one.
    for (auto &[key, body] : m_messages) {
        // Only the bodies of outgoing conversations are cleared; the entries, the active key and
        // the visitors' conversations remain.
        if (key.isOut())
            body.clear();
    }
    Q_EMIT changed();
}
