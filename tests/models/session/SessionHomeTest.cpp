// A session tab's home: its session object, registry entry, event stream and frames.

#include "ModelTest.h"
#include "models/frames/ImageModel.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/session/SessionController.h"

using namespace Qt::StringLiterals;

namespace {

// Fills in only the peer; everything else keeps the defaults of SessionStart, and the tests change
// single fields where they need to.
SessionStart remoteDesktop(const QString &peerId)
{
    SessionStart start;
    start.peerId = peerId;
    return start;
}

} // namespace

class SessionHome : public ModelTest
{
};

TEST_F(SessionHome, RegistersItsSessionUnderTheKindsTag)
{
    // Remote desktop and camera sessions use the bare peer id, the others put a prefix before it.
    // Two of the cases therefore share the key 123, which works because each session is destroyed
    // before the next is made.
    const std::pair<WindowType, QString> cases[] = {
        {WindowType::RemoteDesktop, u"123"_s},
        {WindowType::ViewCamera, u"123"_s},
        {WindowType::FileTransfer, u"ft_123"_s},
        {WindowType::PortForward, u"pf_123"_s},
        {WindowType::Terminal, u"terminal_123"_s},
    };
    ModelContext &context = openedContext();
    for (const auto &[kind, tag] : cases) {
        SCOPED_TRACE(tag.toStdString());
        SessionStart start = remoteDesktop(u"123"_s);
        start.kind = kind;
        auto session = std::make_unique<SessionController>(context, start);
        // Compares addresses: the entry has to be this controller's own session object.
        EXPECT_EQ(context.registry().find<FFI>(tag), &session->ffi());
        session.reset();
        EXPECT_EQ(context.registry().find<FFI>(tag), nullptr) << "gone with its tab";
    }
}

TEST_F(SessionHome, ClosesTheCoreSessionUnlessTheTabMoved)
{
    ModelContext &context = openedContext();
    auto session = std::make_unique<SessionController>(context, remoteDesktop(u"111"_s));
    session->start();
    // Taken now, because the session object is gone by the time the close call is checked.
    const QString id = session->ffi().sessionId().toString(QUuid::WithoutBraces);
    session.reset();
    ASSERT_EQ(control().calls("session_close").size(), 1u);
    EXPECT_EQ(control().lastArgs("session_close")["sessionId"], id.toStdString());

    auto moved = std::make_unique<SessionController>(context, remoteDesktop(u"222"_s));
    moved->start();
    moved->setCloseSessionOnDispose(false);
    moved.reset();
    // Still the one call from the first half, so the second controller added none.
    EXPECT_EQ(control().calls("session_close").size(), 1u) << "a moved tab leaves its session open";
}

TEST_F(SessionHome, AMovedTabReattachesUnderItsSessionId)
{
    ModelContext &context = openedContext();
    SessionStart start = remoteDesktop(u"333"_s);
    // With this id set the new object takes over the existing session and does not make up an id
    // of its own.
    start.movedSessionId = QUuid::createUuid();
    start.tabWindowId = 4;
    SessionController session(context, start);
    EXPECT_EQ(session.ffi().sessionId(), *start.movedSessionId);
    session.start();
    EXPECT_TRUE(control().calls("session_add_sync").empty()) << "the session already exists";
    // The core is not asked to add the session, but the event stream must still be started for the
    // new window.
    EXPECT_EQ(control().calls("session_start").size(), 1u);
}

TEST_F(SessionHome, EachSessionTakesItsOwnFrames)
{
    control().config({{"demo-displays", "640x480"}});
    ModelContext &context = openedContext();
    // Both are started before any waiting begins, so a session that blocked the other's stream
    // would run into the time limit.
    SessionController first(context, remoteDesktop(u"111"_s));
    SessionController second(context, remoteDesktop(u"222"_s));
    first.start();
    second.start();
    auto hasImage = [](SessionController &session) {
        // The image is null until the first frame has been decoded, so the pointer is tested
        // before the size.
        const auto &image = session.ffi().imageModel().image();
        return image && image->size() == QSize(640, 480);
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return hasImage(first) && hasImage(second); }, 5000))
        << "both sessions' streams are followed at once";
}

// The next frame is sent only on request, so a notice left unanswered would stop the picture for
// good. Four unusable notices must therefore lead to four requests.
TEST_F(SessionHome, EveryFrameNoticeIsAnsweredWithTheNextFrameRequest)
{
    ModelContext &context = openedContext();
    FFI ffi(context);
    ImageModel &images = ffi.imageModel();
    PeerInfo::Display tiny;
    tiny.width = 2;
    tiny.height = 2;
    ffi.ffiModel().peerInfo().displays = {tiny};

    control().script("session_get_rgba_size", {{"value", 0}});
    images.onRgba(0);
    // This is the right size for the display, 2 x 2 pixels at 4 bytes each, so the notice gets
    // past the size and fails on the missing buffer.
    control().script("session_get_rgba_size", {{"value", 16}});
    images.onRgba(0); // the core holds no buffer for this session
    control().script("session_get_rgba_size", {{"fail", {{"message", "gone"}}}});
    images.onRgba(0);
    images.onRgba(7); // a display the peer does not have
    EXPECT_EQ(images.image(), nullptr);
    EXPECT_EQ(control().calls("session_next_rgba").size(), 4u)
        << "every notice asks for the next frame";
    EXPECT_EQ(images.stats().notices, 4u);
    EXPECT_EQ(images.stats().skipped, 3u);
}

TEST_F(SessionHome, ShortAndMismatchedFramesAreSkippedAndTheLastImageStays)
{
    control().config({{"demo-displays", "640x480"}});
    ModelContext &context = openedContext();
    SessionController session(context, remoteDesktop(u"123456789"_s));
    session.start();
    ImageModel &images = session.ffi().imageModel();
    // A good image has to exist first, or there would be nothing to keep when the later frames
    // fail.
    ASSERT_TRUE(QTest::qWaitFor([&] { return images.image() != nullptr; }, 5000));

    // The peer now claims a display the frames the core holds do not fit.
    const struct {
        // Only the width and height are used; the position plays no part.
        QRect claimed;
        const char *why;
    } cases[] = {
        {QRect(0, 0, 1280, 960), "larger than the frames"},
        {QRect(0, 0, 0, 480), "empty"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        PeerInfo::Display &display = session.ffi().ffiModel().peerInfo().displays[0];
        display.width = c.claimed.width();
        display.height = c.claimed.height();
        // Both counters are read afresh for each case, since they go on growing while frames
        // arrive.
        const auto failed = images.stats().failed;
        const auto asked = control().calls("session_next_rgba").size();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                // Asks for at least two more failures and two more requests, so a single skipped
                // frame that ended the stream would not pass.
                return images.stats().failed > failed + 1
                    && control().calls("session_next_rgba").size() > asked + 1;
            },
            5000))
            << "short frames are skipped and the next ones still come";
        ASSERT_NE(images.image(), nullptr);
        EXPECT_EQ(images.image()->size(), QSize(640, 480)) << "the last good image stays";
    }
}
