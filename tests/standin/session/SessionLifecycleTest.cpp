// Sessions from add to close: a moved tab re-attaching its running session, closing (also ids
// never added), a window joining another's connection, counts per peer and kind, the password
// prompt, and the chat echo.

#include <QDirIterator>
#include <QTemporaryDir>
#include <QTest>

#include "DemoSession.h"
#include "QuorvaneGeneralOps.h"
#include "QuorvaneSessionOps.h"

using namespace Qt::StringLiterals;
using nlohmann::json;

// Two displays of different sizes, so a frame's byte count also tells which display it came from.
class SessionLifecycle : public CoreTest
{
protected:
    void SetUp() override
    {
        // The base goes first: control() comes with it, and the settings below are sent through
        // it.
        CoreTest::SetUp();
        control().config({{"demo-displays", "320x240,160x120"}, {"demo-fps", "50"}});
    }
};

// One session id is started twice without a close in between. The trailing index in the helper
// calls picks the stream: 0 is the one opened by the first start, 1 the one opened by the second.
TEST_F(SessionLifecycle, AMovedTabReattachesTheRunningSession)
{
    DemoSession session(core());
    ASSERT_EQ(session.add(), QString());
    session.start();
    ASSERT_TRUE(session.waitForFrameNotices(0, 1));
    // Kept to compare after the move: the same value at the end means the session still runs over
    // the same connection.
    const QString connection = sessionOps().sessionGetConnSessionId(session.id());

    // The new window starts the same session id again, without adding it.
    session.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.streamEnded(0); }));
    EXPECT_FALSE(session.closeEventSeen(0)) << "the old stream ends, the session goes on";
    // The frame the old window never released is announced to the new one.
    ASSERT_TRUE(session.waitForFrameNotices(0, 1, 1));
    EXPECT_FALSE(session.copyFrame(0).isEmpty());
    // Gives the frame back so that the display can be announced again. Without it the count on
    // stream 1 would stay at one, as it does on stream 0, where nothing was released.
    session.nextFrame(0);
    ASSERT_TRUE(session.waitForFrameNotices(0, 2, 1));

    EXPECT_EQ(failureOf(sessionOps().sessionSendChat(session.id(), u"still there?"_s)), QString());
    EXPECT_EQ(session.waitForEvent("chat_client_mode", 1, 1)["text"], "still there?");
    // The chat echo went to stream 1 alone; the old stream must not get a copy.
    EXPECT_TRUE(session.events("chat_client_mode", 0).isEmpty());
    EXPECT_EQ(session.frameNotices(0, 0), 1);

    EXPECT_EQ(sessionOps().sessionGetConnSessionId(session.id()), connection);
    // Still one session, because the second start reused the id instead of counting as another
    // window.
    EXPECT_EQ(generalOps().peerGetSessionsCount(session.peerId(), 0), 1u);
    EXPECT_TRUE(session.events("peer_info", 1).isEmpty()) << "the connection was not made again";
}

TEST_F(SessionLifecycle, ClosingPostsCloseThenEndsTheStream)
{
    DemoSession session(core());
    ASSERT_EQ(session.add(), QString());
    session.start();
    ASSERT_TRUE(session.waitForFrameNotices(0, 1));
    EXPECT_EQ(generalOps().peerGetSessionsCount(session.peerId(), 0), 1u);

    session.close();
    // Once the stream has ended nothing more can arrive on it, so the close event is checked
    // afterwards without waiting: it must have come before the end.
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.streamEnded(); }));
    EXPECT_TRUE(session.closeEventSeen());
    // From here on the id is unknown to the core: it is not counted, has no frame bytes, and a
    // chat sent to it fails with NO_SESSION.
    EXPECT_EQ(generalOps().peerGetSessionsCount(session.peerId(), 0), 0u);
    EXPECT_EQ(sessionOps().sessionGetRgbaSize(session.id(), 0), 0u);
    EXPECT_TRUE(failureOf(sessionOps().sessionSendChat(session.id(), u"hello"_s))
                    .contains(u"NO_SESSION"_s));
}

// Closing has to be harmless for an id the core does not know, so a window can close without first
// finding out whether its session was ever added.
TEST_F(SessionLifecycle, ClosingAnIdNeverAddedCompletes)
{
    const QUuid never = QUuid::createUuid();
    EXPECT_EQ(failureOf(sessionOps().sessionClose(never)), QString());
    EXPECT_EQ(failureOf(sessionOps().sessionClose(never)), QString()) << "and again";
    // With no other session sharing a connection under this id, the answer is the same as for the
    // last window of a connection.
    EXPECT_TRUE(generalOps().willSessionCloseCloseSession(never));

    // Nothing can be started under it.
    DemoSession session(core(), u"demo-peer"_s, never);
    // There was no add() before this start, so the stream just ends. The missing close event sets
    // it apart from a session that ran and was closed.
    session.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.streamEnded(); }));
    EXPECT_FALSE(session.closeEventSeen());
}

// Nothing is started here: adding a session is enough for it to be counted.
TEST_F(SessionLifecycle, SessionsAreCountedPerPeerAndKind)
{
    using Kind = DemoSession::Kind;
    // The order matters: a kind's position here is the number the table below asks for, so
    // RemoteControl is 0 and Terminal is 5.
    const Kind kinds[] = {Kind::RemoteControl, Kind::FileTransfer, Kind::PortForward, Kind::Rdp,
        Kind::ViewCamera, Kind::Terminal};
    std::vector<std::unique_ptr<DemoSession>> sessions;
    for (const Kind kind : kinds) {
        sessions.push_back(std::make_unique<DemoSession>(core(), u"peer-a"_s));
        ASSERT_EQ(sessions.back()->add(kind), QString());
    }
    // A second remote control session to the same peer, under an id of its own, raises that one
    // count to 2 and leaves the other kinds at 1.
    sessions.push_back(std::make_unique<DemoSession>(core(), u"peer-a"_s));
    ASSERT_EQ(sessions.back()->add(Kind::RemoteControl), QString());
    sessions.push_back(std::make_unique<DemoSession>(core(), u"peer-b"_s));
    ASSERT_EQ(sessions.back()->add(Kind::Terminal), QString());

    // Besides the sessions added above, the rows ask for a kind peer-b does not have, a peer
    // without sessions, and the numbers 6 and -1 on either side of the known kinds. Those must
    // read 0 and not fail.
    const struct {
        const char *peer;
        qint32 kind;
        quint64 count;
    } expected[] = {{"peer-a", 0, 2}, {"peer-a", 1, 1}, {"peer-a", 2, 1}, {"peer-a", 3, 1},
        {"peer-a", 4, 1}, {"peer-a", 5, 1}, {"peer-b", 5, 1}, {"peer-b", 0, 0}, {"peer-c", 0, 0},
        {"peer-a", 6, 0}, {"peer-a", -1, 0}};
    for (const auto &row : expected) {
        SCOPED_TRACE(std::string(row.peer) + " kind " + std::to_string(row.kind));
        EXPECT_EQ(
            generalOps().peerGetSessionsCount(QString::fromUtf8(row.peer), row.kind), row.count);
    }
    EXPECT_FALSE(sessions.front()->add().isEmpty()) << "an id is added once";
}

// Three refused joins come before the one that works, with the same id for the new window each
// time, so a refusal must not leave that id taken.
TEST_F(SessionLifecycle, AWindowJoinsAnotherWindowsConnection)
{
    DemoSession main(core());
    ASSERT_EQ(main.add(), QString());
    main.start();
    ASSERT_TRUE(main.waitForFrameNotices(0, 1));

    DemoSession other(core(), main.peerId());
    // The peer has displays 0 and 1 only, so display 5 cannot be joined.
    EXPECT_FALSE(
        sessionOps().sessionAddExistedSync(main.peerId(), other.id(), {5}, false).isEmpty());
    EXPECT_FALSE(sessionOps().sessionAddExistedSync(u"nobody"_s, other.id(), {1}, false).isEmpty());
    EXPECT_FALSE(sessionOps().sessionAddExistedSync(main.peerId(), other.id(), {1}, true).isEmpty())
        << "there is no camera connection to join";
    ASSERT_EQ(sessionOps().sessionAddExistedSync(main.peerId(), other.id(), {1}, false), QString());
    // The second window asks for display 1 alone, while the first one is showing display 0.
    other.startWithDisplays({1});
    ASSERT_TRUE(other.waitForFrameNotices(1, 1));
    EXPECT_EQ(other.frameNotices(0), 0);
    // Display 1 is 160 by 120 with 4 bytes a pixel, 76800 bytes; display 0 would give 307200.
    EXPECT_EQ(other.copyFrame(1).size(), 160 * 120 * 4);
    for (const json &box : other.events("msgbox"))
        EXPECT_NE(box["type"], "input-password") << "the joined connection is logged in already";

    EXPECT_EQ(generalOps().peerGetSessionsCount(main.peerId(), 0), 2u);
    // While two windows share the connection, closing either one leaves it to the other. After
    // other.close() the first window is the last user, and the answer turns to true.
    EXPECT_FALSE(generalOps().willSessionCloseCloseSession(main.id()));
    EXPECT_FALSE(generalOps().willSessionCloseCloseSession(other.id()));
    other.close();
    EXPECT_TRUE(generalOps().willSessionCloseCloseSession(main.id()));
    // This window never released its first frame, so its count must still be the one it waited for
    // at the start.
    EXPECT_EQ(main.frameNotices(0), 1) << "the first window's frames go on untouched";
}

TEST_F(SessionLifecycle, APasswordIsAskedForCheckedAndRememberedInMemoryOnly)
{
    QTemporaryDir dataDir;
    // The folder is set before the session is added, so what the session stores lands where the
    // search at the end looks.
    control().request({{"cmd", "dataDir"}, {"path", dataDir.path().toStdString()}});
    control().config({{"demo-password", "s3cret"}});

    DemoSession session(core());
    ASSERT_EQ(session.add(), QString());
    session.start();
    EXPECT_EQ(session.waitForEvent("msgbox")["type"], "input-password");
    // Until the password is accepted the peer tells nothing about itself.
    EXPECT_TRUE(session.events("peer_info").isEmpty());
    // A tab that moves while the question is open asks it again in its new window.
    session.start();
    EXPECT_EQ(session.waitForEvent("msgbox")["type"], "input-password");

    testcore::waitFor(
        sessionOps().sessionLogin(session.id(), QString(), QString(), u"guess"_s, true));
    // Counted on the stream of the second start: its first box is the repeated question, its
    // second the answer to the wrong guess. The box shown on the first stream does not count.
    EXPECT_EQ(session.waitForEvent("msgbox", 2)["type"], "re-input-password");
    EXPECT_TRUE(session.events("peer_info").isEmpty());

    testcore::waitFor(
        sessionOps().sessionLogin(session.id(), QString(), QString(), u"s3cret"_s, true));
    EXPECT_TRUE(session.waitForEvent("peer_info").is_object());
    ASSERT_TRUE(session.waitForFrameNotices(0, 1));
    // The last argument of the accepted login reads back as the remember choice.
    EXPECT_EQ(testcore::resultOf(sessionOps().sessionGetRemember(session.id())), true);

    // Who may skip the prompt: a remembered password, the right one given, the connection's
    // token (the peer then says it is connecting); anyone else is asked.
    auto promptOf = [this](DemoSession &s, const QString &password, std::optional<QString> token) {
        sessionOps().sessionAddSync(s.id(), s.peerId(), false, false, false, false, false,
            QString(), false, password, false, token, QString());
        s.start();
        const json first = s.waitForEvent("msgbox");
        return first.is_object() ? first["type"].get<std::string>() : std::string();
    };
    DemoSession remembered(core());
    // The same default peer as the session above, with neither password nor token: only the
    // remembered password can let it in.
    EXPECT_EQ(promptOf(remembered, {}, std::nullopt), "connecting");
    DemoSession given(core(), u"other-peer"_s);
    EXPECT_EQ(promptOf(given, u"s3cret"_s, std::nullopt), "connecting");
    DemoSession withToken(core(), u"other-peer"_s);
    // This session gives no password; the token taken from the running session to the same peer
    // takes its place.
    EXPECT_EQ(promptOf(withToken, {}, sessionOps().sessionGetConnToken(given.id())), "connecting");
    DemoSession stranger(core(), u"third-peer"_s);
    // Both ways in are tried with bad values, so neither a wrong password nor an unknown token may
    // be taken for a good one.
    EXPECT_EQ(promptOf(stranger, u"wrong"_s, u"forged"_s), "input-password");

    // The remembered password was written nowhere.
    QDirIterator files(dataDir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_FALSE(file.readAll().contains("s3cret")) << file.fileName().toStdString();
    }
}

TEST_F(SessionLifecycle, ThePeerHangingUpEndsTheStreamAndTheSession)
{
    DemoSession session(core());
    ASSERT_EQ(session.add(), QString());
    session.start();
    ASSERT_TRUE(session.waitForFrameNotices(0, 1));
    // The core is given the id without the braces that QUuid::toString() writes by default.
    control().request({{"cmd", "demoHangUp"},
        {"sessionId", session.id().toString(QUuid::WithoutBraces).toStdString()}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.streamEnded(); }));
    EXPECT_TRUE(session.closeEventSeen());
    EXPECT_EQ(generalOps().peerGetSessionsCount(session.peerId(), 0), 0u);
    // The hang-up already removed the session, yet the window's own close, coming later, must
    // still complete without an error.
    EXPECT_EQ(failureOf(sessionOps().sessionClose(session.id())), QString());
}
