// The demo peer's frame hand-over: one frame in flight per display, the buffer unchanged until
// the application releases it, size and buffer in agreement, several displays, resolution
// changes, the "all displays" index, and the cursor.

#include <limits>

#include <QTest>

#include "DemoSession.h"
#include "QuorvaneSessionOps.h"

using namespace Qt::StringLiterals;
using nlohmann::json;

namespace {

constexpr quint64 kAllDisplays = std::numeric_limits<quint64>::max();

} // namespace

class FrameHandOver : public CoreTest
{
protected:
    void TearDown() override
    {
        connected.reset(); // closes it while the binding is still there
        CoreTest::TearDown();
    }
    /// A session to a peer with these displays and frame rate, started, its first frame in.
    void connect(const char *displays, int fps)
    {
        control().config({{"demo-displays", displays}, {"demo-fps", std::to_string(fps)}});
        connected = std::make_unique<DemoSession>(core());
        ASSERT_EQ(connected->add(), QString());
        connected->start();
        ASSERT_TRUE(connected->waitForFrameNotices(0, 1));
    }
    json peerState(const DemoSession &session)
    {
        return control().request({{"cmd", "demoPeer"},
            {"sessionId", session.id().toString(QUuid::WithoutBraces).toStdString()}});
    }

    /// Waits until the peer painted its next frame of display 0 and sleeps until the one handed
    /// out is released, then handles what it sent: what has not come by then cannot come
    /// without a release.
    void waitUntilThePeerHolds(const DemoSession &session)
    {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return peerState(session)["awaitingRelease"].value("0", false); }, 5000));
        control().barrier();
    }

    std::unique_ptr<DemoSession> connected;
};

TEST_F(FrameHandOver, ANoticeFollowsOnlyTheReleaseOfTheFrameBefore)
{
    ASSERT_NO_FATAL_FAILURE(connect("320x240", 200));
    DemoSession &session = *connected;

    // At 200 frames a second the peer could have sent dozens by now; it waits for the release.
    ASSERT_NO_FATAL_FAILURE(waitUntilThePeerHolds(session));
    EXPECT_FALSE(session.frameNotices(0) > 1);
    EXPECT_EQ(peerState(session)["handedOver"]["0"], 1);

    for (int released = 1; released <= 5; ++released) {
        session.nextFrame(0);
        ASSERT_TRUE(session.waitForFrameNotices(0, released + 1));
        EXPECT_EQ(session.frameNotices(0), released + 1);
    }
}

TEST_F(FrameHandOver, TheFrameStaysUnchangedUntilReleasedAndSizeAndBufferAgree)
{
    ASSERT_NO_FATAL_FAILURE(connect("320x240", 2));
    DemoSession &session = *connected;

    const QByteArray first = session.copyFrame(0);
    ASSERT_EQ(first.size(), 320 * 240 * 4);
    EXPECT_EQ(sessionOps().sessionGetRgbaSize(session.id(), 0), quint64(first.size()));
    // Meanwhile the peer paints the next frame into its other buffer.
    ASSERT_NO_FATAL_FAILURE(waitUntilThePeerHolds(session));
    EXPECT_FALSE(session.copyFrame(0) != first);

    session.nextFrame(0);
    // Nothing is handed out until the next frame is due: both answers say so.
    EXPECT_EQ(sessionOps().sessionGetRgbaSize(session.id(), 0), 0u);
    EXPECT_TRUE(session.copyFrame(0).isEmpty());
    // A release of a frame not handed out changes nothing.
    session.nextFrame(0);

    ASSERT_TRUE(session.waitForFrameNotices(0, 2));
    const QByteArray second = session.copyFrame(0);
    EXPECT_EQ(second.size(), first.size());
    EXPECT_NE(second, first) << "the picture moves from frame to frame";
    // Every pixel is opaque RGBA.
    for (qsizetype alpha = 3; alpha < second.size(); alpha += 4 * 97)
        ASSERT_EQ(uint8_t(second[alpha]), 255);
    ASSERT_NO_FATAL_FAILURE(waitUntilThePeerHolds(session));
    EXPECT_FALSE(session.frameNotices(0) > 2) << "the extra release let no frame through";

    // Displays that are not shown, and unknown sessions, hand out nothing.
    EXPECT_EQ(sessionOps().sessionGetRgbaSize(session.id(), 1), 0u);
    EXPECT_EQ(sessionOps().sessionGetRgbaSize(session.id(), kAllDisplays), 0u);
    EXPECT_EQ(sessionOps().sessionGetRgbaSize(QUuid::createUuid(), 0), 0u);
}

TEST_F(FrameHandOver, EveryShownDisplayHandsOverItsOwnFrames)
{
    ASSERT_NO_FATAL_FAILURE(connect("320x240,160x120", 100));
    DemoSession &session = *connected;
    const json info = session.waitForEvent("peer_info");
    EXPECT_EQ(json::parse(info["displays"].get<std::string>()).size(), 2u);
    EXPECT_EQ(session.frameNotices(1), 0) << "only display 0 is shown at first";

    EXPECT_EQ(failureOf(sessionOps().sessionSwitchDisplay(session.id(), {0, 1})), QString());
    ASSERT_TRUE(session.waitForFrameNotices(1, 1));
    EXPECT_EQ(session.copyFrame(0).size(), 320 * 240 * 4);
    EXPECT_EQ(session.copyFrame(1).size(), 160 * 120 * 4);

    // Releasing one display's frame brings that display's next frame only.
    session.nextFrame(1);
    ASSERT_TRUE(session.waitForFrameNotices(1, 2));
    EXPECT_EQ(session.frameNotices(0), 1);

    // Switching to display 1 alone stops display 0 and tells which display is sent.
    EXPECT_EQ(failureOf(sessionOps().sessionSwitchDisplay(session.id(), {1})), QString());
    EXPECT_EQ(session.waitForEvent("switch_display")["display"], "1");
    EXPECT_EQ(sessionOps().sessionGetRgbaSize(session.id(), 0), 0u);

    for (const QList<qint32> &refused :
        {QList<qint32> {}, QList<qint32> {2}, QList<qint32> {-1}, QList<qint32> {1, 1}}) {
        SCOPED_TRACE(refused.size());
        EXPECT_TRUE(failureOf(sessionOps().sessionSwitchDisplay(session.id(), refused))
                        .contains(u"INVALID_ARGUMENT"_s));
    }
}

TEST_F(FrameHandOver, AllBitsSetMeansAllDisplaysNeverAnIndex)
{
    ASSERT_NO_FATAL_FAILURE(connect("320x240,160x120", 100));
    DemoSession &session = *connected;

    EXPECT_EQ(failureOf(sessionOps().sessionRequestNewDisplayInitMsgs(session.id(), kAllDisplays)),
        QString());
    const json sync = session.waitForEvent("sync_peer_info");
    ASSERT_TRUE(sync.is_object());
    EXPECT_EQ(json::parse(sync["displays"].get<std::string>()).size(), 2u);
    EXPECT_EQ(session.cursorImages(), 2) << "a window that takes over gets the cursor again";
    EXPECT_EQ(failureOf(sessionOps().sessionRefresh(session.id(), kAllDisplays)), QString());

    EXPECT_EQ(failureOf(sessionOps().sessionRequestNewDisplayInitMsgs(session.id(), 1)), QString());
    for (const quint64 refused : {quint64(2), kAllDisplays - 1}) {
        EXPECT_TRUE(failureOf(sessionOps().sessionRequestNewDisplayInitMsgs(session.id(), refused))
                        .contains(u"INVALID_ARGUMENT"_s));
        EXPECT_TRUE(failureOf(sessionOps().sessionRefresh(session.id(), refused))
                        .contains(u"INVALID_ARGUMENT"_s));
    }
}

TEST_F(FrameHandOver, AResolutionChangeReachesTheNextFrame)
{
    ASSERT_NO_FATAL_FAILURE(connect("320x240", 100));
    DemoSession &session = *connected;

    EXPECT_EQ(
        failureOf(sessionOps().sessionChangeResolution(session.id(), 0, 640, 480)), QString());
    const json changed = session.waitForEvent("switch_display");
    EXPECT_EQ(changed["width"], "640");
    EXPECT_EQ(changed["height"], "480");
    EXPECT_EQ(session.copyFrame(0).size(), 320 * 240 * 4) << "the frame handed out keeps its size";
    session.nextFrame(0);
    ASSERT_TRUE(session.waitForFrameNotices(0, 2));
    EXPECT_EQ(session.copyFrame(0).size(), 640 * 480 * 4);

    EXPECT_TRUE(failureOf(sessionOps().sessionChangeResolution(session.id(), 0, 7680, 4320))
                    .contains(u"INVALID_ARGUMENT"_s));
    EXPECT_TRUE(failureOf(sessionOps().sessionChangeResolution(session.id(), 3, 640, 480))
                    .contains(u"INVALID_ARGUMENT"_s));
}

TEST_F(FrameHandOver, TheCursorComesAsAnImageAndOnRequest)
{
    ASSERT_NO_FATAL_FAILURE(connect("320x240", 30));
    DemoSession &session = *connected;
    const json cursorId = session.waitForEvent("cursor_id");
    ASSERT_TRUE(cursorId.is_object());
    EXPECT_EQ(session.cursorImages(), 1);

    const auto shape = testcore::resultOf(
        sessionOps().sessionGetCursorShape(session.id(), QString::fromStdString(cursorId["id"])));
    ASSERT_TRUE(shape.has_value());
    EXPECT_EQ(shape->colors.size(), shape->width * shape->height * 4);
    EXPECT_FALSE(
        testcore::resultOf(sessionOps().sessionGetCursorShape(session.id(), u"no-such-cursor"_s))
            .has_value());
}

TEST_F(FrameHandOver, AClosedSessionsFramesGoOnceNoneIsHandedOut)
{
    auto buried = [this](const QUuid &id) {
        return control()
            .request({{"cmd", "frameGraveyard"},
                {"sessionId", id.toString(QUuid::WithoutBraces).toStdString()}})["buried"]
            .get<int>();
    };

    // Closed while the application holds its frame: kept until it releases the frame.
    ASSERT_NO_FATAL_FAILURE(connect("320x240", 1));
    QUuid id = connected->id();
    ASSERT_FALSE(connected->copyFrame(0).isEmpty());
    connected->close();
    EXPECT_EQ(buried(id), 1);
    EXPECT_EQ(sessionOps().sessionGetRgbaSize(id, 0), 0u)
        << "a closed session hands out nothing more";
    sessionOps().sessionNextRgba(id, 0);
    EXPECT_EQ(buried(id), 0) << "the release freed it at once";

    // Closed with its frame handed out but never read, or read and released: freed with the
    // close. (At one frame a second the next one is not due before the close.)
    for (const bool read : {false, true}) {
        SCOPED_TRACE(read);
        ASSERT_NO_FATAL_FAILURE(connect("320x240", 1));
        id = connected->id();
        if (read) {
            ASSERT_FALSE(connected->copyFrame(0).isEmpty());
            connected->nextFrame(0);
        }
        connected->close();
        EXPECT_EQ(buried(id), 0);
    }

    // A display switched off while the application holds its frame: the same as a close.
    ASSERT_NO_FATAL_FAILURE(connect("320x240,160x120", 1));
    id = connected->id();
    ASSERT_FALSE(connected->copyFrame(0).isEmpty());
    EXPECT_EQ(failureOf(sessionOps().sessionSwitchDisplay(id, {1})), QString());
    EXPECT_EQ(buried(id), 1);
    connected->nextFrame(0);
    EXPECT_EQ(buried(id), 0);
}

TEST_F(FrameHandOver, ACameraSessionShowsTheCameraPictureWithoutACursor)
{
    control().config({{"demo-displays", "320x240"}, {"demo-fps", "60"}});
    DemoSession camera(core());
    ASSERT_EQ(camera.add(DemoSession::Kind::ViewCamera), QString());
    camera.start();
    ASSERT_TRUE(camera.waitForFrameNotices(0, 1));
    const json info = camera.waitForEvent("peer_info");
    const json displays = json::parse(info["displays"].get<std::string>());
    ASSERT_EQ(displays.size(), 1u) << "one camera, whatever screens the peer has";
    EXPECT_EQ(displays[0]["width"], 1280);
    EXPECT_EQ(displays[0]["height"], 720);

    const QByteArray frame = camera.copyFrame(0);
    ASSERT_EQ(frame.size(), 1280 * 720 * 4);
    // Top centre of the lit wall: warm (red over green over blue), unlike any screen pixel.
    const auto *top = reinterpret_cast<const uchar *>(frame.constData()) + (2 * 1280 + 640) * 4;
    EXPECT_GT(top[0], top[1]);
    EXPECT_GT(top[1], top[2]);
    EXPECT_EQ(top[3], 255);
    EXPECT_EQ(camera.cursorImages(), 0) << "a camera has no pointer";
    camera.close();
}
