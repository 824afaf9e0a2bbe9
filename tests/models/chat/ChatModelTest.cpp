// The chat model: conversation keys, receiving and unread counts on both sides, sending with
// the connection manager's checks, re-keying when a visitor comes back, voice-call states and
// the connection manager's side page.

#include "models/chat/ChatModel.h"

#include <QSignalSpy>

#include "../cm/CmFixture.h"
#include "LiveSession.h"
#include "models/session/FFI.h"
#include "models/window/DesktopTabController.h"

using namespace Qt::StringLiterals;

namespace {

using Status = SessionChat::VoiceCallStatus;

TEST(ChatMessageKey, SamePeerAndSideIsTheSameConversation)
{
    struct Case {
        MessageKey a, b;
        bool equal;
    };
    const Case cases[] = {
        {{u"111"_s, 3}, {u"111"_s, 3}, true},
        {{u"111"_s, 3}, {u"111"_s, 9}, true}, // a visitor back under a new connection
        {{u"111"_s, -1}, {u"111"_s, -1}, true},
        {{u"111"_s, -1}, {u"111"_s, 3}, false}, // own session and visitor never mix
        {{u"111"_s, 3}, {u"222"_s, 3}, false},
        {{u"111"_s, -2}, {u"111"_s, 4}, true}, // the initial key is a server-side one
        {{QString(), -2}, {QString(), -1}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.a.peerId.toStdString() + "/" + std::to_string(c.a.connId) + " vs "
            + c.b.peerId.toStdString() + "/" + std::to_string(c.b.connId));
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.b == c.a, c.equal);
        if (c.equal) {
            EXPECT_EQ(qHash(c.a), qHash(c.b));
        }
    }
    EXPECT_NE(qHash(MessageKey {u"111"_s, -1}), qHash(MessageKey {u"111"_s, 3}));
}

/// A connection-manager window's global session with its chat model over the window's clients.
class CmChat : public CmFixture
{
protected:
    void SetUp() override
    {
        CmFixture::SetUp();
        control().request({{"cmd", "cmReset"}});
        context().setDesktopType(DesktopType::cm);
        m_ffi = new FFI(context(), std::nullopt, &context());
        m_chat = qobject_cast<ChatModel *>(m_ffi->chatModel());
        ASSERT_NE(m_chat, nullptr) << "every session object has its chat model";
        m_chat->setServerModel(&server());
        m_chat->setCmSide(&guard());
        ChatModel::WindowHooks hooks;
        hooks.showCmWindow = [this] {
            windowCalls << u"show"_s;
            return QtFuture::makeReadyFuture();
        };
        hooks.bringToFront = [this] { windowCalls << u"front"_s; };
        hooks.setCmWindowBounds = [this](QSize size) {
            windowCalls << u"bounds %1x%2"_s.arg(size.width()).arg(size.height());
        };
        m_chat->setWindowHooks(hooks);
    }

    ChatModel &chat() { return *m_chat; }
    /// A visitor the core knows too, so messages to it reach the core.
    int visitor(const char *name, const char *peer)
    {
        const int id = control().request(
            {{"cmd", "cmConnect"}, {"name", name}, {"peer_id", peer}, {"authorized", true}})["id"];
        Client c = client(id);
        c.name = QString::fromLatin1(name);
        c.peerId = QString::fromLatin1(peer);
        add(c);
        return id;
    }
    size_t sentChats() { return control().calls("cm_send_chat").size(); }
    /// Types `text` into the input and presses Enter; the guard lets it through at once.
    void typeAndEnter(const QString &text)
    {
        chat().setInputText(text);
        EXPECT_TRUE(chat().handleEnter(false));
        control().barrier();
    }

    QStringList windowCalls;

private:
    FFI *m_ffi = nullptr;
    ChatModel *m_chat = nullptr;
};

TEST_F(CmChat, AReceivedMessageOpensTheSidePageAndCountsUnreadOnlyBesideAFocusedInput)
{
    const int ada = visitor("Ada", "111111111");
    const int bob = visitor("Bob", "222222222");

    chat().receive(ada, u"hello"_s);
    EXPECT_EQ(windowCalls, (QStringList {u"show"_s, u"bounds 700x490"_s, u"front"_s}));
    EXPECT_TRUE(chat().isShowCMSidePage());
    const MessageKey adaKey {u"111111111"_s, ada};
    EXPECT_EQ(chat().activeKey().connId, ada);
    ASSERT_NE(chat().conversation(adaKey), nullptr);
    EXPECT_EQ(chat().conversation(adaKey)->entries.first().text, u"hello"_s);
    EXPECT_EQ(chat().conversation(adaKey)->entries.first().user.name, u"Ada"_s);
    // Without a focused input the sender's tab comes forward.
    EXPECT_EQ(server().tabController().selectedTab()->key, QString::number(ada));

    // While the local user types to Ada, Bob's message only counts.
    chat().setInputFocused(true);
    chat().receive(bob, u"psst"_s);
    EXPECT_EQ(server().tabController().selectedTab()->key, QString::number(ada));
    EXPECT_EQ(server().client(bob)->unreadChatMessageCount, 1);
    EXPECT_EQ(chat().activeKey().connId, ada) << "later messages leave the chosen conversation";
    // Ada's message while her tab is selected selects it again, and counts nothing.
    chat().receive(ada, u"again"_s);
    EXPECT_EQ(server().client(ada)->unreadChatMessageCount, 0);
    EXPECT_EQ(chat().conversation(adaKey)->entries.size(), 2);
    EXPECT_EQ(chat().conversation(adaKey)->entries.first().text, u"again"_s) << "newest first";
}

TEST_F(CmChat, BadMessagesAreDroppedAndTheModelKeepsWorking)
{
    const int ada = visitor("Ada", "111111111");
    QSignalSpy changed(&chat(), &ChatModel::changed);
    chat().receive(ada, QString());
    chat().receive(987654, u"from nobody"_s);
    EXPECT_TRUE(chat().conversations().isEmpty());
    EXPECT_EQ(changed.size(), 0);

    // A huge text is cut, not refused.
    chat().receive(ada, QString(200000, u'x'));
    const MessageBody *body = chat().conversation({u"111111111"_s, ada});
    ASSERT_NE(body, nullptr);
    EXPECT_LT(body->entries.first().text.size(), 200000);
    EXPECT_GT(body->entries.first().text.size(), 1000);
}

TEST_F(CmChat, SendingChecksTheTextTheConversationAndTheClient)
{
    allowRemoteClicks();
    // No conversation chosen yet: nothing goes to a connection that does not exist.
    typeAndEnter(u"anyone?"_s);
    EXPECT_EQ(sentChats(), 0u);
    EXPECT_FALSE(chat().inputNotice().isEmpty());
    EXPECT_EQ(chat().inputText(), u"anyone?"_s) << "the text stays to be sent later";

    const int ada = visitor("Ada", "111111111");
    chat().changeCurrentKey({u"111111111"_s, ada});
    EXPECT_TRUE(chat().inputNotice().isEmpty()) << "the reason is gone";
    // Enter on an empty input does nothing; Shift+Enter goes to the input as a new line.
    chat().setInputText(QString());
    EXPECT_TRUE(chat().handleEnter(false));
    chat().setInputText(u"line"_s);
    EXPECT_FALSE(chat().handleEnter(true));
    // White space only: the input empties, nothing is stored or sent.
    typeAndEnter(u"   \n "_s);
    EXPECT_EQ(sentChats(), 0u);
    EXPECT_TRUE(chat().inputText().isEmpty());
    EXPECT_TRUE(chat().conversation({u"111111111"_s, ada})->entries.isEmpty());

    typeAndEnter(u"  hi Ada  "_s);
    ASSERT_EQ(sentChats(), 1u);
    EXPECT_EQ(
        control().lastArgs("cm_send_chat"), (nlohmann::json {{"connId", ada}, {"msg", "hi Ada"}}));
    const MessageBody *body = chat().conversation({u"111111111"_s, ada});
    EXPECT_EQ(body->entries.first().user.id, chat().localUser().id);
    EXPECT_TRUE(chat().inputText().isEmpty());

    // A visitor that left gets nothing.
    control().request({{"cmd", "cmDisconnect"}, {"id", ada}});
    server().onClientRemove({{u"name"_s, u"on_client_remove"_s}, {u"id"_s, QString::number(ada)},
        {u"close"_s, u"false"_s}});
    typeAndEnter(u"still there?"_s);
    EXPECT_EQ(sentChats(), 1u);
}

TEST_F(CmChat, ACheckedSendIsDroppedWhenTheConversationChangedMeanwhile)
{
    const int ada = visitor("Ada", "111111111");
    const int bob = visitor("Bob", "222222222");
    chat().changeCurrentKey({u"111111111"_s, ada});
    chat().setInputText(u"for Ada"_s);
    int ran = 0;
    const int armed = clock().pendingTimers();
    chat().checkSend([&] { ++ran; });
    // The guard asks the core, then waits; meanwhile the user switches to Bob.
    chat().changeCurrentKey({u"222222222"_s, bob});
    ASSERT_TRUE(QTest::qWaitFor([&] { return clock().pendingTimers() > armed; }));
    clock().advance(CmClickGuard::kWait);
    control().barrier();
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, 0);

    // Unchanged while the guard waits: it runs.
    chat().checkSend([&] { ++ran; });
    EXPECT_TRUE(QTest::qWaitFor([&] {
        clock().advance(CmClickGuard::kWait);
        return ran == 1;
    }));
}

TEST_F(CmChat, AVisitorBackUnderANewConnectionKeepsItsConversation)
{
    const int ada = visitor("Ada", "111111111");
    const int bob = visitor("Bob", "222222222");
    chat().receive(ada, u"first"_s);
    chat().receive(bob, u"hi"_s);
    ASSERT_EQ(chat().conversations().size(), 2);
    EXPECT_EQ(chat().conversations().first().first.connId, ada);

    chat().updateConnIdOfKey({u"111111111"_s, 77});
    ASSERT_EQ(chat().conversations().size(), 2);
    EXPECT_EQ(chat().conversations().last().first.connId, 77) << "re-keyed, moved to the end";
    EXPECT_EQ(chat().conversations().last().second.entries.first().text, u"first"_s);
    EXPECT_EQ(chat().activeKey().connId, 77) << "the active conversation follows";
}

TEST_F(CmChat, TheSidePageOpensWideClearsTheUnreadCountAndClosesNarrow)
{
    const int ada = visitor("Ada", "111111111");
    server().setUnreadCount(ada, 3);
    server().jumpTo(ada);
    chat().toggleCMChatPage({u"111111111"_s, ada});
    EXPECT_TRUE(chat().isShowCMSidePage());
    EXPECT_EQ(server().client(ada)->unreadChatMessageCount, 0);
    EXPECT_EQ(chat().activeKey().connId, ada);
    chat().toggleCMFilePage();
    EXPECT_FALSE(chat().isShowCMSidePage());
    EXPECT_EQ(windowCalls, (QStringList {u"bounds 700x490"_s, u"bounds 300x490"_s}));
}

TEST_F(CmChat, VoiceCallStatesFollowTheirEventsAndAnIncomingCallOnlyHere)
{
    QSignalSpy status(&chat(), &SessionChat::voiceCallStatusChanged);
    chat().onVoiceCallIncoming();
    EXPECT_EQ(chat().voiceCallStatus(), Status::incoming);
    chat().onVoiceCallStarted();
    EXPECT_EQ(chat().voiceCallStatus(), Status::connected);
    chat().onVoiceCallClosed();
    EXPECT_EQ(chat().voiceCallStatus(), Status::notStarted);
    EXPECT_EQ(status.size(), 3);
}

/// A remote-desktop session's chat with the demo peer.
class SessionChatModel : public LiveSession
{
protected:
    /// Shows the chat window as a session page would, and records it.
    struct Overlay : ChatOverlayHost {
        QStringList calls;
        void setMiddleBlocked(bool blocked) override
        {
            calls << (blocked ? u"block"_s : u"unblock"_s);
        }
        bool showChatWindow(std::optional<QPointF> globalAt, QPointF at) override
        {
            if (globalAt)
                at = *globalAt;
            calls << u"show %1,%2"_s.arg(at.x()).arg(at.y());
            return true;
        }
        void hideChatWindow() override { calls << u"hide"_s; }
    };

    ChatModel &startChat()
    {
        startSession();
        auto *model = new ChatModel(ffi());
        model->setOverlayHost(&overlay);
        return *model;
    }

    Overlay overlay;
};

TEST_F(SessionChatModel, MessagesOpenTheChatWindowAndGoToTheSession)
{
    ChatModel &talk = startChat();
    talk.receive(SessionChat::clientModeID, u"hello from the peer"_s);
    EXPECT_EQ(overlay.calls, (QStringList {u"block"_s, u"show 20,80"_s}));
    EXPECT_TRUE(talk.chatWindowShown());
    EXPECT_EQ(talk.activeKey(), (MessageKey {kPeer, SessionChat::clientModeID}));
    EXPECT_EQ(talk.activeKey().connId, SessionChat::clientModeID);

    talk.setInputText(u"hello back"_s);
    EXPECT_TRUE(talk.handleEnter(false));
    control().barrier();
    EXPECT_EQ(control().lastArgs("session_send_chat")["text"], "hello back");
    EXPECT_TRUE(control().calls("cm_send_chat").empty());
    const MessageBody *body = talk.conversation(talk.activeKey());
    ASSERT_NE(body, nullptr);
    // The demo peer sends every message back: the peer's, the own one, the peer's echo.
    ASSERT_TRUE(QTest::qWaitFor([&] { return body->entries.size() == 3; }));
    EXPECT_EQ(body->entries[1].text, u"hello back"_s);
    EXPECT_EQ(body->entries[1].user.id, talk.localUser().id);
    EXPECT_EQ(body->entries[0].text, u"hello back"_s);
    EXPECT_EQ(body->entries[0].user.id, kPeer) << "told apart by the sender, not the text";
    EXPECT_NE(body->entries[2].user.id, talk.localUser().id);

    // An incoming call is the connection manager's alone.
    talk.onVoiceCallIncoming();
    EXPECT_EQ(talk.voiceCallStatus(), Status::notStarted);
    talk.onVoiceCallWaiting();
    EXPECT_EQ(talk.voiceCallStatus(), Status::waitingForResponse);

    // A press outside frees the page and takes the window's attention away; the toggle hides.
    talk.onMiddleUnblocked();
    EXPECT_FALSE(talk.chatWindowFocused());
    talk.toggleChatOverlay();
    EXPECT_FALSE(talk.chatWindowShown());
    EXPECT_EQ(overlay.calls.mid(2), (QStringList {u"unblock"_s, u"hide"_s}));
}

} // namespace
