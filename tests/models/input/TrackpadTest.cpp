// Trackpad gestures of a session: pan and pinch toward each kind of peer, the axis filter, the
// fling on a fake clock, the trackpad speed, and the pointer message byte for byte.

#include <QTest>

#include "LiveSession.h"
#include "TestCore.h"
#include "models/canvas/CanvasModel.h"
#include "models/cursor/CursorModel.h"
#include "models/input/MouseInput.h"
#include "models/input/PointerEventToCore.h"
#include "models/input/TrackpadInput.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/session/SessionStart.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using json = nlohmann::json;

namespace {

using Messages = std::vector<std::string>;

} // namespace

// Compares whole strings, so the order of the keys counts as well. Modifiers that are not held are
// left out, and those that are held carry the string "true", not a boolean.
TEST(PointerEventToCoreTest, TheMessageIsKindThenTypeAndValueThenTheModifiers)
{
    const struct {
        const char *what;
        PointerEventToCore event;
        // The first flag is ctrl and the last is command, as the row with {true, false, false,
        // true} shows.
        HeldModifiers held;
        const char *text;
    } cases[] = {
        {"a pinch step", PointerEventToCore::scale(250), {},
            R"({"k":"touch","v":{"t":"scale","v":250}})"},
        {"the end of a pinch", PointerEventToCore::scale(0), {},
            R"({"k":"touch","v":{"t":"scale","v":0}})"},
        {"a shrinking pinch", PointerEventToCore::scale(-7), {},
            R"({"k":"touch","v":{"t":"scale","v":-7}})"},
        {"a pan with modifiers", PointerEventToCore::pan(u"pan_update"_s, 3, -2),
            {true, false, false, true},
            R"({"k":"touch","v":{"t":"pan_update","v":{"x":3,"y":-2}},"ctrl":"true","command":"true"})"},
        {"every modifier", PointerEventToCore::pan(u"pan_start"_s, 0, 0), {true, true, true, true},
            R"({"k":"touch","v":{"t":"pan_start","v":{"x":0,"y":0}},"ctrl":"true","shift":"true","alt":"true","command":"true"})"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.event.text(c.held), QString::fromUtf8(c.text));
    }
}

// The rows put the ratio at 1.6. With y at 5 the limit is 8, so x of 10 drops y; with y at 7 it is
// 11.2, so both stay. Magnitudes are compared and signs kept, and equality is enough: -8 against 5
// drops the 5.
TEST(TrackpadAxisFilterTest, TheSmallerAxisGoesWhenTheLargerIs16TimesIt)
{
    const struct {
        QPointF in;
        QPointF out;
    } cases[] = {
        {{0.1, 0.15}, {0.1, 0.15}}, // both below 0.2: unchanged
        {{10, 5}, {10, 0}}, // 5 >= 16 no, 10 >= 8 yes
        {{10, 7}, {10, 7}}, // 7 < 16 and 10 < 11.2
        {{3, -5}, {0, -5}}, // 5 >= 4.8
        {{0, 0.3}, {0, 0.3}},
        {{-8, 5}, {-8, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in.x());
        // QPointF compares its coordinates with a small tolerance, so rounding in the filter does
        // not fail a row.
        EXPECT_EQ(TrackpadInput::filterTrackpadDeltaAxis(c.in), c.out);
    }
}

class Trackpad : public LiveSession
{
protected:
    void SetUp() override
    {
        // The session has to be set up first, because the peer is registered on top of it. Its id
        // 123 is used again when the camera session starts.
        LiveSession::SetUp();
        knownPeer(u"123"_s, u"Windows"_s);
    }

    void peer(const QString &platform)
    {
        // Changes the session's own peer info in place, so the new platform holds for the gestures
        // that follow.
        PeerInfo &info = model().peerInfo();
        info.platform = platform;
        info.displays = {{QRect(0, 0, 1920, 1080)}};
        info.isSet = true;
    }
    MouseInput &input() { return ffi().mouseInput(); }

    // The scale is the total since the gesture began, not a step, and the default of 1 means no
    // pinch.
    void pan(double dx, double dy, double scale = 1)
    {
        input().onPointerPanZoomUpdate({QPointF(), QPointF(dx, dy), scale});
    }
    /// The messages of both channels since the last call, as "mouse <text>" / "pointer <text>".
    Messages sent()
    {
        Messages texts;
        for (const auto &call : control().calls()) {
            const std::string op = call["op"];
            if (op == "session_send_mouse")
                texts.push_back("mouse " + call["args"]["msg"].get<std::string>());
            else if (op == "session_send_pointer")
                texts.push_back("pointer " + call["args"]["msg"].get<std::string>());
        }
        // Clears the record, so a bare call to sent() throws away what went out before the part
        // under test.
        control().reset();
        return texts;
    }
    static std::string trackpad(int x, int y)
    {
        // The mouse message carries its numbers as strings, unlike the scale message below, whose
        // value is a plain number.
        return "mouse {\"type\":\"trackpad\",\"x\":\"" + std::to_string(x) + "\",\"y\":\""
            + std::to_string(y) + "\"}";
    }
    static std::string scale(int value)
    {
        return "pointer {\"k\":\"touch\",\"v\":{\"t\":\"scale\",\"v\":" + std::to_string(value)
            + "}}";
    }
};

// The axis filter runs first: (10, 5) loses its y, while (10, 7) keeps both. Whole steps are cut
// toward zero, so -12.9 becomes -12, but a slow swipe of 0.5 or -0.3 is raised to a full step of 1
// or -1.
TEST_F(Trackpad, PansBecomeWholeTrackpadStepsAndSlowSwipesStillMove)
{
    const struct {
        QPointF pan;
        Messages out;
    } cases[] = {
        {{0.5, 0.05}, {trackpad(1, 0)}},
        {{0.05, 0.05}, {}},
        {{0.3, 0.3}, {trackpad(0, 1)}}, // a tie goes to y
        {{-0.3, 0.1}, {trackpad(-1, 0)}},
        {{10, 5}, {trackpad(10, 0)}},
        {{10, 7}, {trackpad(10, 7)}},
        {{-12.9, 0}, {trackpad(-12, 0)}},
    };
    input().onPointerPanZoomStart({});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pan.x());
        pan(c.pan.x(), c.pan.y());
        EXPECT_EQ(sent(), c.out);
    }
}

TEST_F(Trackpad, TowardALinuxPeerDeltasAreScaledAndTheirFractionsCarried)
{
    peer(u"Linux"_s);
    input().onPointerPanZoomStart({});
    // Each delta of 5 adds 0.3 toward this peer, so three of them stay just below a whole step.
    for (int i = 0; i < 3; ++i)
        pan(5, 0);
    EXPECT_TRUE(sent().empty()) << "0.9 so far";
    // The sum reaches 1.2: one step is sent and 0.2 is carried. Two more pans bring it to 0.8, and
    // the third to 1.1, which sends the next step.
    pan(5, 0);
    EXPECT_EQ(sent(), Messages({trackpad(1, 0)}));
    pan(5, 0);
    pan(5, 0);
    EXPECT_TRUE(sent().empty()) << "about 0.8 carried";
    pan(5, 0);
    EXPECT_EQ(sent(), Messages({trackpad(1, 0)}));
}

TEST_F(Trackpad, APinchSendsScaleStepsAndIgnoresItsPan)
{
    input().onPointerPanZoomStart({});
    // The change of 0.0005 is half a thousandth and truncates to no scale step, so the event is
    // treated as a pan.
    pan(4, 0, 1.0005);
    EXPECT_EQ(sent(), Messages({trackpad(4, 0)})) << "below a thousandth: a pan";
    // (1.25 - 1.0005) x 1000 = 249.5, truncated to 249. The pan of 4 in the same event is dropped.
    pan(4, 0, 1.25);
    EXPECT_EQ(sent(), Messages({scale(249)})) << "1.0005 was taken as the last scale";
    // Steps are relative to the previous scale, so going back from 1.25 to 1.0 sends -250.
    pan(0, 0, 1.0);
    EXPECT_EQ(sent(), Messages({scale(-250)}));
    input().onPointerPanZoomEnd({});
    EXPECT_EQ(sent(), Messages({scale(0)}));
    // A new gesture starts from scale 1 again.
    input().onPointerPanZoomStart({});
    pan(0, 0, 1.25);
    EXPECT_EQ(sent(), Messages({scale(250)}));
}

TEST_F(Trackpad, AFastEndFlingsOnAndDecaysOnTheClock)
{
    input().onPointerPanZoomStart({});
    pan(3, 0);
    input().onPointerPanZoomEnd({});
    EXPECT_EQ(sent(), Messages({trackpad(3, 0), scale(0)}));
    EXPECT_TRUE(input().trackpad().flingRunning());
    // The first step is due 30 ms after the end; stopping at 29 ms pins that.
    clock().advance(29ms);
    EXPECT_TRUE(sent().empty());
    clock().advance(1ms);
    EXPECT_EQ(sent(), Messages({trackpad(2, 0)})) << "3 x 0.97, truncated";
    // The decayed velocity keeps going until it truncates to nothing.
    Messages rest;
    // The bound of 100 steps makes a fling that never dies out fail the check below instead of
    // hanging the test.
    for (int step = 0; step < 100 && input().trackpad().flingRunning(); ++step) {
        clock().advance(30ms);
        const Messages more = sent();
        rest.insert(rest.end(), more.begin(), more.end());
    }
    EXPECT_FALSE(input().trackpad().flingRunning());
    // Twelve and not thirteen, because the first step of 2 was read above. 3 x 0.97^13 is about
    // 2.02 and the next value 1.96; 3 x 0.97^36 is about 1.002, and the one after it truncates to
    // zero and ends the fling.
    Messages expected(12, trackpad(2, 0));
    expected.insert(expected.end(), 23, trackpad(1, 0));
    EXPECT_EQ(rest, expected) << "3 x 0.97^n: 13 steps of 2, then 23 of 1";

    const struct {
        int speed;
        QPointF last;
        bool flings;
    } cases[] = {
        {100, {2, 0}, false},
        {100, {0, -2.5}, true},
        {1000, {20, 0}, false}, // factor 10: a last delta must exceed 20
        {1000, {21, 0}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.speed);
        input().trackpad().setTrackpadSpeed(c.speed);
        input().onPointerPanZoomStart({});
        const double factor = c.speed / 100.0;
        // Dividing by the factor cancels the speed, so the delta after scaling is the one in the
        // row. At speed 1000 a pan of 2.1 becomes 21, just over the limit of 2 x 10.
        pan(c.last.x() / factor, c.last.y() / factor);
        input().onPointerPanZoomEnd({});
        EXPECT_EQ(input().trackpad().flingRunning(), c.flings);
        input().trackpad().waitLastFlingDone();
        sent();
    }
}

TEST_F(Trackpad, PressesHoversAndTheNextGestureStopAFlingWithoutWaiting)
{
    const auto startFling = [this] {
        input().onPointerPanZoomStart({});
        pan(40, 0);
        input().onPointerPanZoomEnd({});
        clock().advance(30ms);
        sent();
        // An ASSERT inside a lambda returns from the lambda alone, so the test goes on after a
        // failure here.
        ASSERT_TRUE(input().trackpad().flingRunning());
    };
    startFling();
    const CanvasModel &canvas = ffi().canvasModel();
    // Adding the canvas edges puts the pointer at (10, 10) inside the picture. The message of the
    // hover itself is dropped below, so that only fling steps could remain.
    input().onPointHoverImage(
        {PointerKind::mouse, 0, QPointF(10 + canvas.leftToEdge(), 10 + canvas.topToEdge())});
    sent();
    clock().advance(30ms);
    EXPECT_TRUE(sent().empty()) << "a hover stops the fling at its next step";
    EXPECT_FALSE(input().trackpad().flingRunning());

    // A gesture ending while a fling runs ends that fling at once and may start its own.
    startFling();
    // Starting a gesture forgets the last delta of 40, so an end without a pan has no speed to
    // fling with.
    input().onPointerPanZoomStart({});
    input().onPointerPanZoomEnd({});
    EXPECT_FALSE(input().trackpad().flingRunning()) << "no pan: no new fling";
    clock().advance(300ms);
    EXPECT_EQ(sent(), Messages({scale(0)})) << "the old fling sent nothing more";

    // Leaving the view drops the pending step.
    startFling();
    input().enterOrLeave();
    // Time for ten steps of 30 ms, none of which may be sent.
    clock().advance(300ms);
    EXPECT_TRUE(sent().empty());
}

TEST_F(Trackpad, TowardAnAndroidPeerGesturesBecomeTouchPans)
{
    peer(u"Android"_s);
    const CanvasModel &canvas = ffi().canvasModel();
    // The edges are added here and must be taken off again by the code, so the peer receives 100
    // and 200.
    const QPointF at(100 + canvas.leftToEdge(), 200 + canvas.topToEdge());
    input().onPointerPanZoomStart({at, {}, 1});
    // The delta is truncated to (5, -4) and the scale of 1.5 is ignored. The gesture also ends
    // without the scale of 0 that other peers get.
    pan(5.7, -4.2, 1.5);
    input().onPointerPanZoomEnd({at, {}, 1});
    EXPECT_EQ(sent(),
        Messages({
            R"(pointer {"k":"touch","v":{"t":"pan_start","v":{"x":100,"y":200}}})",
            R"(pointer {"k":"touch","v":{"t":"pan_update","v":{"x":5,"y":-4}}})",
            R"(pointer {"k":"touch","v":{"t":"pan_end","v":{"x":100,"y":200}}})",
        }))
        << "no scale and no trackpad messages";
}

TEST_F(Trackpad, ViewOnlyAndCameraSessionsSendOnlyWhatTheyMust)
{
    FfiModel &model = ffi().ffiModel();
    model.peerInfo().version = u"1.2.0"_s; // older peers have no view-only mode
    model.setViewOnly(ffi().id(), true);
    model.setShowMyCursor(true);
    input().onPointerPanZoomStart({});
    pan(10, 0, 1.5);
    input().onPointerPanZoomEnd({});
    EXPECT_EQ(sent(), Messages({scale(0)})) << "view-only still ends a pinch";
    // Switched off again so that the silence checked below comes from the camera session alone.
    model.setViewOnly(ffi().id(), false);

    SessionStart camera;
    camera.peerId = u"123"_s;
    camera.kind = WindowType::ViewCamera;
    ffi().start(camera);
    // Drops the calls made while the session started.
    control().reset();
    input().onPointerPanZoomStart({});
    pan(10, 0, 1.5);
    // With the default scale of 1 after 1.5 this would be a pinch step of -500 in a normal
    // session.
    pan(10, 0);
    input().onPointerPanZoomEnd({});
    EXPECT_TRUE(sent().empty());
}

// Both ends of the range, 10 and 1000, are accepted. The row with 9 follows one that set 1000, so
// its result shows that a bad answer resets the speed to 100 instead of keeping the previous one.
TEST_F(Trackpad, TheSpeedComesFromTheCoreWithinItsRange)
{
    const struct {
        json answer;
        int speed;
    } cases[] = {
        {{{"value", 250}}, 250},
        {{{"value", 10}}, 10},
        {{{"value", 1000}}, 1000},
        {{{"value", 9}}, 100},
        {{{"value", 1001}}, 100},
        {{{"value", nullptr}}, 100},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer.dump());
        // The answer has to be scripted before the update asks for it; resultOf then waits for the
        // update to finish.
        control().script("session_get_trackpad_speed", c.answer);
        testcore::resultOf(input().updateTrackpadSpeed());
        EXPECT_EQ(input().trackpad().trackpadSpeed(), c.speed);
    }
    control().script("session_get_trackpad_speed", {{"value", 200}});
    testcore::resultOf(input().updateTrackpadSpeed());
    input().onPointerPanZoomStart({});
    pan(3, 0);
    EXPECT_EQ(sent(), Messages({trackpad(6, 0)})) << "every pan times the speed";
}
