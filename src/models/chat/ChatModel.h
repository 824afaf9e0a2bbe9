/// The text chat and voice-call state of one session object: inside a remote session the one
/// conversation with the controlled peer (client mode), in the connection-manager window one
/// conversation per visitor (server mode, shown in the window's side page). Made by its FFI,
/// which owns it; conversations live in memory only. GUI thread.
#pragma once

#include <functional>
#include <optional>
#include <utility>

#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QSize>
#include <QUuid>

#include "models/chat/ChatRecords.h"
#include "models/chat/SessionChat.h"

class CmClickGuard;
class FFI;
class ServerModel;

/// What shows the floating chat window over a session page (the page's overlay); the chat
/// model asks it, the page implements it.
class ChatOverlayHost
{
public:
    virtual ~ChatOverlayHost() = default;
    /// Blocks (or frees) the layer between the page and its overlays.
    virtual void setMiddleBlocked(bool blocked) = 0;
    /// Shows the chat window at `globalAt` (screen coordinates) when given, else at `offset`
    /// in the page; false when the page has no overlay to show it in.
    virtual bool showChatWindow(std::optional<QPointF> globalAt, QPointF offset) = 0;
    virtual void hideChatWindow() = 0;
};

class ChatModel : public SessionChat
{
    Q_OBJECT

public:
    static constexpr int kNoConversation = -2;
    static constexpr QSize kCmNarrowSize {300, 490};
    static constexpr QSize kCmWideSize {700, 490};

    /// What the chat asks of its window; a hook left empty does nothing.
    struct WindowHooks {
        /// The connection-manager window shows itself when it is hidden.
        std::function<QFuture<void>()> showCmWindow;
        /// Restores, raises and focuses this window.
        std::function<void()> bringToFront;
        std::function<bool()> isMinimized;
        /// Shows the window and places it at the top right with that logical size.
        std::function<void(QSize)> setCmWindowBounds;
    };

    /// Attaches itself to `parent` (its chat model from now on).
    explicit ChatModel(FFI &parent);
    ~ChatModel() override;

    void setWindowHooks(WindowHooks hooks) { m_hooks = std::move(hooks); }
    /// The connection manager's clients; the conversations of server mode name them.
    void setServerModel(ServerModel *server);
    /// The connection-manager side: chats open the side page instead of a floating window, and
    /// sending passes `guard` (the window's click guard).
    void setCmSide(CmClickGuard *guard);
    bool isCmSide() const { return m_isCmSide; }

    const ChatUser &localUser() const { return m_localUser; }
    const MessageKey &activeKey() const { return m_activeKey; }
    /// The partner of the active conversation; null when there is none.
    const ChatUser *currentUser() const;
    /// The conversation equal to `key`; null when there is none.
    const MessageBody *conversation(const MessageKey &key) const;
    /// Every conversation, in the order they were started (or last re-keyed).
    const QList<std::pair<MessageKey, MessageBody>> &conversations() const { return m_messages; }

    /// The text of the chat input (the view mirrors it both ways).
    const QString &inputText() const { return m_inputText; }
    void setInputText(const QString &text);
    /// Why the last typed message was not sent; empty when nothing stands in the way.
    const QString &inputNotice() const { return m_inputNotice; }
    bool inputFocused() const { return m_inputFocused; }
    void setInputFocused(bool focused) { m_inputFocused = focused; }
    /// Enter in the chat input: true when the key was taken (sent, or nothing to send), false
    /// when it goes on to the input (Shift for a new line).
    bool handleEnter(bool shiftDown);
    /// Sends the input's text as the local user and clears the input (through the click guard
    /// on the connection-manager side, where it goes only to the still chosen, connected
    /// client).
    void submitInput();

    /// Stores the trimmed text under the active conversation and sends it to the peer.
    void send(ChatMessage message);
    void insertMessage(const MessageKey &key, ChatMessage message);
    /// The conversation equal to `key` now carries `key`'s connection id.
    void updateConnIdOfKey(const MessageKey &key);
    /// Runs `action` for a click of the local user when the conversation and the input are
    /// still those of the click and its client is connected.
    void checkSend(std::function<void()> action);
    void changeCurrentKey(const MessageKey &key) override;
    void receive(int id, const QString &text) override;
    /// Finishes once the conversation shows (the side page or the chat window).
    QFuture<void> showChatPage(const MessageKey &key);

    // The floating chat window of a session page.
    void setOverlayHost(ChatOverlayHost *host);
    bool chatWindowShown() const { return m_chatWindowShown; }
    bool chatWindowFocused() const { return m_chatWindowFocused; }
    /// The host's middle layer was freed (a press outside the chat window).
    void onMiddleUnblocked();
    /// A press inside the chat window while it had not the user's attention.
    void focusChatWindow();
    void toggleChatOverlay(
        std::optional<QPoint> chatInitPos = std::nullopt, bool requestSoftKeyboard = true) override;
    void showChatWindowOverlay(std::optional<QPointF> chatInitPos = std::nullopt);
    void hideChatWindowOverlay();
    QPointF windowOffset() const { return m_windowOffset; }
    void setChatWindowPosition(QPointF offset);

    VoiceCallStatus voiceCallStatus() const override { return m_voiceCallStatus; }
    void onVoiceCallWaiting() override;
    void onVoiceCallStarted() override;
    void onVoiceCallClosed() override;
    void onVoiceCallIncoming() override;

    // The connection manager's side page (chat or file log), left of the client's page.
    bool isShowCMSidePage() const { return m_isShowCMSidePage; }
    QFuture<void> toggleCMChatPage(const MessageKey &key);
    QFuture<void> toggleCMFilePage();
    QFuture<void> toggleCMSidePage();

    void resetClientMode() override;
    void close() override;

Q_SIGNALS:
    /// Something the views show changed.
    void changed();
    /// The chat input should take the keyboard focus.
    void inputFocusRequested();
    /// The input's text was set by the model (cleared after a send).
    void inputTextChanged(const QString &text);

private:
    int indexOf(const MessageKey &key) const;
    /// False (and the input says why) while no conversation is chosen.
    bool checkConversationChosen();
    QString displayNameFor(const MessageKey &key) const;
    void receiveShown(const MessageKey &key, const QString &text);
    void setVoiceCallStatus(VoiceCallStatus status);
    void setInputNotice(const QString &text);
    void clearInput();
    QString peerUserName() const;

    QPointer<FFI> m_parent;
    QPointer<ServerModel> m_server;
    QPointer<CmClickGuard> m_guard;
    WindowHooks m_hooks;
    ChatOverlayHost *m_overlayHost = nullptr;
    const QUuid m_sessionId;
    bool m_isCmSide = false;
    bool m_chatWindowShown = false;
    bool m_chatWindowFocused = true;
    VoiceCallStatus m_voiceCallStatus = VoiceCallStatus::notStarted;
    QString m_inputText;
    QString m_inputNotice;
    bool m_inputFocused = false;
    QPointF m_windowOffset {20, 80};
    ChatUser m_localUser;
    QList<std::pair<MessageKey, MessageBody>> m_messages;
    MessageKey m_activeKey {QString(), kNoConversation};
    bool m_isShowCMSidePage = false;
    bool m_cmSidePageToggling = false;
};
