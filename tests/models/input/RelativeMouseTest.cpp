// Relative mouse mode of a session against the stand-in core: the accumulator's carry, turning
// the mode on and off with its refusals, the 16 ms flush, the lock centre and the cursor clip,
// re-centring, the exit chord, the core's exit event and disposal.

#include <QRandomGenerator>
#include <QTest>

#include "FakeLockWindow.h"
#include "LiveSession.h"
#include "TestKeys.h"
#include "models/canvas/CanvasModel.h"
#include "models/input/InputModel.h"
#include "models/input/MouseInput.h"
#include "models/input/RelativeMouseAccumulator.h"
#include "models/input/RelativeMouseModel.h"
#include "models/window/StateGlobal.h"
#include "models/window/Translate.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using json = nlohmann::json;
using Logical = KeyEvent::Logical;

namespace {

using Messages = std::vector<std::string>;

// The tests compare messages as whole strings, so the order of the keys and the quoted numbers are
// part of what is expected. This marker has the type of a move but a zero delta.
constexpr auto kEnableMarker
    = R"({"relative_mouse_mode":"1","type":"move_relative","x":"0","y":"0"})";
// Unlike the enable marker it has no type and no coordinates, so it cannot be taken for a move.
constexpr auto kDisableMarker = R"({"relative_mouse_mode":"0"})";

} // namespace

// --- The accumulator ---

TEST(RelativeMouseAccumulatorTest, FractionsAndTheClampAreCarriedIntoLaterDeltas)
{
    // The steps build on one another. 0.4 is less than a pixel and gives nothing; 0.4 + 0.7 = 1.1
    // gives 1 and leaves 0.1; 0.1 - 1.6 = -1.5 gives -1 and leaves -0.5. On the y axis -2.5 gives
    // -2, where rounding down would give -3.
    RelativeMouseAccumulator accumulator;
    EXPECT_EQ(accumulator.add(0.4, 0), std::nullopt);
    EXPECT_EQ(accumulator.add(0.7, 0), RelativeMouseDelta({1, 0}));
    // The sum is built from binary fractions, so it is compared with a tolerance and not for
    // equality.
    EXPECT_NEAR(accumulator.fractionX(), 0.1, 1e-9);
    EXPECT_EQ(accumulator.add(-1.6, -2.5), RelativeMouseDelta({-1, -2})) << "toward zero";

    // Drops the -0.5 left on both axes. If it stayed, the last sum below would be 4999.5 + 1 =
    // 5000.5 and give 5000 instead of 5001.
    accumulator.reset();
    // A single delta holds at most 10000, and what is cut off stays in the remainder: 25000 leaves
    // 15000, the next call sends 10000 and leaves 5000, and 5000 + 1 goes out as 5001. Right after
    // a clamp the remainder can therefore be far more than one pixel, and an add of zero still
    // yields a delta.
    EXPECT_EQ(accumulator.add(25000, 0), RelativeMouseDelta({10000, 0}));
    EXPECT_EQ(accumulator.add(0, 0), RelativeMouseDelta({10000, 0}));
    EXPECT_EQ(accumulator.add(1, 0), RelativeMouseDelta({5001, 0}));
    EXPECT_EQ(accumulator.add(0, 0), std::nullopt);

    accumulator.reset();
    // The axes are judged apart: the NaN on x does not stop the 3 on y.
    EXPECT_EQ(accumulator.add(std::nan(""), 3), RelativeMouseDelta({0, 3}))
        << "a broken delta is dropped, not carried";
    // A NaN in the remainder would turn each later sum on that axis into NaN. A plain 2 shows that
    // x still counts from zero.
    EXPECT_EQ(accumulator.add(2, 0), RelativeMouseDelta({2, 0}));
}

// The rule behind the carry: on both axes the whole pixels sent plus the remaining fraction equal
// the sum of the input, however the movement is cut up.
TEST(RelativeMouseAccumulatorTest, WhatLeavesAddsUpToWhatCameIn)
{
    RelativeMouseAccumulator accumulator;
    // The fixed seed gives the same sequence in each run, so a failure can be repeated.
    QRandomGenerator random(25);
    double inX = 0, inY = 0;
    long long outX = 0, outY = 0;
    for (int i = 0; i < 10000; ++i) {
        // bounded(6.0) yields 0 up to but not including 6, so dx lies in [-3, 3). dy lies in
        // [-0.5, 0.5) and never makes a whole pixel by itself; on y only the carried sum can send
        // something.
        const double dx = random.bounded(6.0) - 3.0;
        const double dy = random.bounded(1.0) - 0.5;
        inX += dx;
        inY += dy;
        if (const auto delta = accumulator.add(dx, dy)) {
            outX += delta->x;
            outY += delta->y;
        }
    }
    // The tolerance covers the rounding errors that pile up over 10000 additions.
    EXPECT_NEAR(double(outX) + accumulator.fractionX(), inX, 1e-6);
    EXPECT_NEAR(double(outY) + accumulator.fractionY(), inY, 1e-6);
    // Holds here because no step comes near the clamp, so only a true fraction is left after each
    // add.
    EXPECT_LT(std::abs(accumulator.fractionX()), 1.0);
    EXPECT_LT(std::abs(accumulator.fractionY()), 1.0);
}

TEST(RelativeMouseAccumulatorTest, TheRecentringThresholdIsATenthClampedTo20To100)
{
    // The tenth is taken of the height, which is the shorter side in these three sizes: 150 gives
    // 15, raised to 20; 720 gives 72; 1500 gives 150, cut to 100. The widths would give 30, 128
    // and 200 before clamping.
    EXPECT_EQ(RelativeMouseModel::recenterThreshold({300, 150}), 20);
    EXPECT_EQ(RelativeMouseModel::recenterThreshold({1280, 720}), 72);
    EXPECT_EQ(RelativeMouseModel::recenterThreshold({2000, 1500}), 100);
}

// --- The mode in a session ---

class RelativeMouse : public LiveSession
{
protected:
    // Starts a session whose defaults meet the conditions on the peer; a test changes platform or
    // version to break one. It must run before window() is used, because m_window is null until
    // then.
    void open(const QString &platform = u"Windows"_s, const QString &version = u"1.4.5"_s)
    {
        startSession();
        PeerInfo &peer = model().peerInfo();
        peer.platform = platform;
        peer.version = version;
        peer.displays = {{QRect(0, 0, 1920, 1080)}};
        peer.isSet = true;
        auto window = std::make_unique<FakeLockWindow>();
        // The raw pointer has to be taken before the move below, which hands the window over to
        // the model and leaves the unique_ptr empty.
        m_window = window.get();
        relative().setWindow(std::move(window));
        // Taken last, so mouse messages sent while the session started are not reported by the
        // first sent().
        m_seen = control().calls("session_send_mouse").size();
    }

    InputModel &input() { return ffi().inputModel(); }
    RelativeMouseModel &relative() { return input().relativeMouse(); }
    FakeLockWindow &window() { return *m_window; }

    /// Turns the mode on over an image of 1280 x 770.
    void enable()
    {
        // The size has to come first: without an image the request is refused. The request is only
        // accepted at once and the mode comes on later, hence the wait. A failed ASSERT leaves
        // this helper but not the test that called it.
        input().updateImageWidgetSize({1280, 770});
        ASSERT_TRUE(input().setRelativeMouseMode(true));
        ASSERT_TRUE(QTest::qWaitFor([this] { return input().relativeMouseMode(); }, 5000));
        sent(1); // the enable marker
    }

    /// Waits for `count` more mouse messages and returns them (all new ones).
    Messages sent(size_t count = 0)
    {
        // With a count of 0 the wait ends at once, and the call returns whatever is there after
        // one turn of the event loop. With a larger count the messages beyond it are returned too,
        // so a surplus message shows up in the comparison. After a timeout the check fails and the
        // list is shorter than asked for.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return control().calls("session_send_mouse").size() >= m_seen + count; }, 5000));
        QCoreApplication::processEvents();
        const json calls = control().calls("session_send_mouse");
        Messages texts;
        for (size_t i = m_seen; i < calls.size(); ++i)
            texts.push_back(calls[i]["args"]["msg"].get<std::string>());
        // Moves the mark past what is returned, so each message is handed out once and the next
        // call starts with newer ones.
        m_seen = calls.size();
        return texts;
    }

    /// A hover at a point of the image (view coordinates of the image widget).
    void hover(double x, double y)
    {
        // The handler takes view coordinates. Adding the canvas offsets lets the tests count from
        // the image's corner, wherever the canvas puts the image.
        const CanvasModel &canvas = ffi().canvasModel();
        ffi().mouseInput().onPointHoverImage(
            {PointerKind::mouse, 0, QPointF(x + canvas.leftToEdge(), y + canvas.topToEdge())});
    }

    QString tr(const char *key) { return translate(context(), QString::fromLatin1(key)); }

    // Number of session_send_mouse calls already returned by sent() or skipped by open().
    size_t m_seen = 0;
    // Not owned: the relative mouse model holds the window, and this pointer is only good as long
    // as it does.
    FakeLockWindow *m_window = nullptr;
};

TEST_F(RelativeMouse, RequestsAreRefusedWithTheirTips)
{
    // In this order: the image size, once known, stays known.
    const struct {
        // Platform, version and keyboard permission are set anew for each row, so a row breaks one
        // condition without inheriting the fault of the row before. Only the image size lasts from
        // row to row.
        const char *what;
        const char *platform;
        const char *version;
        bool keyboard;
        bool imageSize;
        const char *tip; ///< nullptr: refused silently
    } cases[] = {
        {"no image yet", "Windows", "1.4.5", true, false, "rel-mouse-not-ready-tip"},
        {"no keyboard permission", "Windows", "1.4.5", false, true, nullptr},
        {"a Linux peer", "Linux", "1.4.5", true, true, "rel-mouse-not-supported-peer-tip"},
        {"an older peer", "Windows", "1.4.4", true, true, "rel-mouse-not-supported-peer-tip"},
        {"a peer without a version", "Windows", "", true, true, "rel-mouse-not-supported-peer-tip"},
    };
    open();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        model().peerInfo().platform = QString::fromLatin1(c.platform);
        model().peerInfo().version = QString::fromLatin1(c.version);
        model().peerPermissions().set({{u"keyboard"_s, c.keyboard}});
        if (c.imageSize)
            input().updateImageWidgetSize({800, 600});
        // Otherwise the tip of the row before would be counted for this one.
        services().toasts.clear();
        EXPECT_FALSE(input().setRelativeMouseMode(true));
        // A turn of the loop gives a wrongly started enable the chance to finish before the flag
        // is read.
        QCoreApplication::processEvents();
        EXPECT_FALSE(input().relativeMouseMode());
        // The whole list is compared, so a second toast fails as well as a missing one.
        EXPECT_EQ(services().toasts, c.tip ? QStringList {tr(c.tip)} : QStringList {});
    }
    EXPECT_EQ(window().frameQueries, 0) << "a refused request computes nothing";
    EXPECT_TRUE(sent().empty());

    // An empty permission map does not count as a refusal of the keyboard. Together with the 1.4.4
    // row this pins the version limit from both sides.
    model().peerPermissions().set({});
    model().peerInfo().platform = u"Windows"_s;
    model().peerInfo().version = u"1.4.5"_s;
    EXPECT_TRUE(input().isRelativeMouseModeSupported()) << "1.4.5 is the first version";
}

TEST_F(RelativeMouse, EnablingShowsTheExitTipSendsTheMarkerAndTellsTheWindow)
{
    open();
    // Done step by step and not with enable(), which would swallow the marker that is checked
    // here.
    input().updateImageWidgetSize({1280, 770});
    ASSERT_TRUE(input().setRelativeMouseMode(true));
    EXPECT_FALSE(input().relativeMouseMode()) << "on only once the centre is known";
    ASSERT_TRUE(QTest::qWaitFor([this] { return input().relativeMouseMode(); }, 5000));
    EXPECT_EQ(sent(1), Messages({kEnableMarker}));
    EXPECT_TRUE(services().toasts.contains(tr("rel-mouse-exit-{Ctrl+Alt}-tip")));
    // The global state keeps the mode for each peer id, apart from the session's own flag.
    EXPECT_TRUE(context().stateGlobal().relativeMouseMode(kPeer));

    // Turning it off twice sends the marker twice; the map follows.
    EXPECT_TRUE(input().setRelativeMouseMode(false));
    EXPECT_TRUE(input().setRelativeMouseMode(false));
    EXPECT_EQ(sent(2), Messages({kDisableMarker, kDisableMarker}));
    EXPECT_FALSE(context().stateGlobal().relativeMouseMode(kPeer));
}

TEST_F(RelativeMouse, TurningOffCancelsAnEnableStillInProgress)
{
    open();
    // Holds back the answer to the frame query, so the enable is still waiting for its centre when
    // the mode is turned off below.
    window().holdFrame = true;
    input().updateImageWidgetSize({1280, 770});
    ASSERT_TRUE(input().setRelativeMouseMode(true));
    EXPECT_TRUE(input().setRelativeMouseMode(false));
    window().release(); // the frame arrives after the mode was turned off
    EXPECT_EQ(sent(1), Messages({kDisableMarker}));
    // Something that must not happen cannot be waited for, so the loop gets a few turns in which
    // the late frame could do harm.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_FALSE(input().relativeMouseMode()) << "the old request must not switch it back on";
    EXPECT_TRUE(sent().empty()) << "no enable marker";

    // A newer enable supersedes an older one: only one completes.
    ASSERT_TRUE(input().setRelativeMouseMode(true));
    ASSERT_TRUE(input().setRelativeMouseMode(true));
    window().release();
    // Both requests were accepted, yet one marker goes out. A second one would be in this list
    // too, since sent() returns everything new.
    EXPECT_EQ(sent(1), Messages({kEnableMarker}));
    EXPECT_TRUE(input().relativeMouseMode());
}

TEST_F(RelativeMouse, MovesAreSummedAndFlushedAtMostEvery16Ms)
{
    open();
    enable();
    hover(640, 385); // the first position is only the reference
    // Ten steps of (0.5, -1) add up to (5, -10). Sent one by one the half pixels would be lost or
    // come late; summed, they fill whole pixels.
    for (int i = 1; i <= 10; ++i)
        hover(640 + i * 0.5, 385 - i);
    EXPECT_TRUE(sent().empty()) << "nothing before the flush";
    clock().advance(16ms);
    EXPECT_EQ(sent(1), Messages({R"({"type":"move_relative","x":"5","y":"-10"})"}));

    // One move every millisecond for a second: at most 62.5 messages, and every pixel arrives.
    hover(645, 375); // the reference, should the engaging re-centre have run meanwhile
    double inX = 0;
    double x = 645;
    for (int ms = 0; ms < 1000; ++ms) {
        // Even steps go back 0.5 and odd ones forward 0.75, so 500 pairs gain 0.25 each: 125
        // pixels, from x 645 to 770. The path stays far from the side edges, where a re-centre
        // would break the count.
        x += ms % 2 ? 0.75 : -0.5;
        inX += ms % 2 ? 0.75 : -0.5;
        hover(x, 375);
        clock().advance(1ms);
    }
    // Flushes what the last moves of the loop left pending.
    clock().advance(16ms);
    const Messages moves = sent(1);
    // 1016 ms of clock time hold 63 full intervals of 16 ms.
    EXPECT_LE(moves.size(), 63u);
    long long outX = 0;
    for (const std::string &text : moves) {
        const json message = json::parse(text);
        EXPECT_EQ(message["type"], "move_relative");
        outX += std::stoll(message["x"].get<std::string>());
    }
    // What was sent plus the fraction still held must give the 125 pixels that went in.
    EXPECT_NEAR(double(outX) + relative().accumulator().fractionX(), inX, 1e-6);
}

TEST_F(RelativeMouse, TheLockCentreAndTheClipComeFromTheWindowFrame)
{
    open();
    enable();
    // Frame 1300 x 850 at (100, 50), view 1280 x 800: side border 10, title bar 40; the image
    // starts where the canvas does.
    const CanvasModel &canvas = ffi().canvasModel();
    // The expected values are built from the canvas's own offsets, so they hold wherever the image
    // lies in the view.
    const QPointF origin(canvas.leftToEdge(), canvas.topToEdge());
    ffi().mouseInput().onPointHoverImage({PointerKind::mouse, 0, origin + QPointF(640, 385)});
    ASSERT_TRUE(QTest::qWaitFor([this] { return relative().cursorClipActive(); }, 5000));
    const json clip = control().lastArgs("main_clip_cursor");
    // The view starts at 100 + 10 = 110 across and 50 + 40 = 90 down on the screen. The clip takes
    // whole pixels, so the origin is truncated here, while the lock centre further down keeps its
    // fraction.
    const int left = 110 + int(origin.x());
    const int top = 90 + int(origin.y());
    EXPECT_EQ(clip,
        json({{"left", left}, {"top", top}, {"right", left + 1280}, {"bottom", top + 770},
            {"enable", true}}));
    EXPECT_EQ(
        relative().lockCenterScreen(), QPointF(110 + origin.x() + 640, 90 + origin.y() + 385));
    // Engaging put the cursor on the centre, and the jump it causes is not a move.
    ASSERT_TRUE(QTest::qWaitFor([this] { return window().moves.size() == 1; }, 5000));
    // Measured from the hover at (640, 385) this would be a move of (60, 15); after the cursor was
    // set to the centre that old position no longer counts.
    hover(700, 400);
    clock().advance(16ms);
    EXPECT_TRUE(sent().empty()) << "the first move after re-centring is the new reference";

    // Leaving the image releases the clip.
    input().enterOrLeave(false);
    EXPECT_FALSE(relative().cursorClipActive());
    // Releasing sends a zero rectangle with enable false instead of repeating the old one.
    EXPECT_EQ(control().lastArgs("main_clip_cursor"),
        json({{"left", 0}, {"top", 0}, {"right", 0}, {"bottom", 0}, {"enable", false}}));
}

TEST_F(RelativeMouse, NearAnEdgeTheCursorIsPutBackAndThreeFailuresEndTheMode)
{
    open();
    enable();
    hover(640, 385);
    // Engaging moves the cursor once by itself. Waiting for it keeps that move out of the count
    // taken next.
    ASSERT_TRUE(QTest::qWaitFor([this] { return window().moves.size() == 1; }, 5000));
    const size_t movesBefore = window().moves.size();
    hover(640, 385); // the reference after the engaging re-centre
    // 60 pixels from the reference, so one message goes out, but the cursor is left where it is.
    hover(700, 385); // well inside: no re-centre
    clock().advance(16ms);
    EXPECT_EQ(sent(1).size(), 1u);
    QCoreApplication::processEvents();
    EXPECT_EQ(window().moves.size(), movesBefore);
    hover(1270, 385); // 10 px from the right edge, threshold 72
    clock().advance(16ms);
    sent(1);
    // (The 700 px flush may only report its success now, once the position is at the edge.)
    ASSERT_TRUE(QTest::qWaitFor([&] { return window().moves.size() > movesBefore; }, 5000));

    control().config({{"cursor-position-fails", true}});
    const size_t tries = control().calls("main_set_cursor_position").size();
    hover(10, 385); // the reference after that re-centre
    // The cursor needs a real move near the left edge: the hover before is only the reference and
    // sends nothing.
    hover(5, 385);
    clock().advance(16ms);
    sent(1);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return control().calls("main_set_cursor_position").size() == tries + 1; }, 5000));
    // After a failure the next try comes 100 ms later. The flush made the first try and the two
    // steps make the second and third, after which the mode ends itself with a tip and the disable
    // marker.
    clock().advance(100ms);
    clock().advance(100ms);
    EXPECT_EQ(control().calls("main_set_cursor_position").size(), tries + 3);
    EXPECT_FALSE(input().relativeMouseMode());
    EXPECT_TRUE(services().toasts.contains(tr("rel-mouse-lock-failed-tip")));
    EXPECT_EQ(sent(1), Messages({kDisableMarker}));
}

TEST_F(RelativeMouse, ButtonsGoAsRelativeButtonMessagesAndUnknownOnesNot)
{
    open();
    enable();
    hover(640, 385);
    const CanvasModel &canvas = ffi().canvasModel();
    const QPointF at(640 + canvas.leftToEdge(), 385 + canvas.topToEdge());
    // Buttons value 2 is the right button. The release arrives with buttons 0, so the name in its
    // message has to come from the press remembered before it.
    ffi().mouseInput().onPointDownImage({PointerKind::mouse, 2, at});
    ffi().mouseInput().onPointUpImage({PointerKind::mouse, 0, at});
    EXPECT_EQ(sent(2),
        Messages({R"({"type":"down","buttons":"right"})", R"({"type":"up","buttons":"right"})"}));
    // 32 names no button that can be sent and mousemove is no button event. Both calls return
    // false and send nothing.
    EXPECT_FALSE(testcore::resultOf(relative().sendRelativeMouseButton(32, u"mousedown"_s)));
    EXPECT_FALSE(testcore::resultOf(relative().sendRelativeMouseButton(1, u"mousemove"_s)));
    EXPECT_TRUE(sent().empty());
}

TEST_F(RelativeMouse, TogglesCloserThan150MsCountAsOne)
{
    open();
    input().updateImageWidgetSize({1280, 770});
    input().toggleRelativeMouseMode();
    ASSERT_TRUE(QTest::qWaitFor([this] { return input().relativeMouseMode(); }, 5000));
    // The interval runs from the toggle that was accepted. Had the ignored one at 100 ms restarted
    // it, the toggle at 150 ms would be only 50 ms old and be ignored too.
    clock().advance(100ms);
    input().toggleRelativeMouseMode();
    EXPECT_TRUE(input().relativeMouseMode()) << "100 ms later: ignored";
    clock().advance(50ms);
    input().toggleRelativeMouseMode();
    EXPECT_FALSE(input().relativeMouseMode()) << "150 ms after the accepted one";
}

TEST_F(RelativeMouse, CtrlThenAltLeavesTheModeAndTheAltNeverReachesThePeer)
{
    open();
    enable();
    // The key calls are counted from here, so those made earlier in the session do not matter.
    const size_t keysBefore = control().calls("session_handle_ui_key_event").size();
    input().handleKeyEvent(
        testkeys::down(testkeys::kLeftAlt, Logical::altLeft)); // Alt alone: nothing special
    EXPECT_TRUE(input().relativeMouseMode());
    // Forgets the Alt pressed above, so that the chord starts with Ctrl as the only modifier held.
    input().resetModifiers();
    input().handleKeyEvent(testkeys::down(testkeys::kLeftControl, Logical::controlLeft));
    // The right Alt completes a chord begun with the left Ctrl, so the two keys need not be on the
    // same side.
    input().handleKeyEvent(testkeys::down(testkeys::kRightAlt, Logical::altRight));
    EXPECT_FALSE(input().relativeMouseMode());
    const json keys = control().calls("session_handle_ui_key_event");
    ASSERT_EQ(keys.size(), keysBefore + 2) << "Alt, Ctrl; the chord's Alt is consumed";
    // 0xE0 is the HID usage of the left Ctrl: the last key sent on is the chord's Ctrl, not its
    // Alt.
    EXPECT_EQ(keys.back()["args"]["usbHid"], 0xE0);
    // The consumed Alt is not noted locally either, so it cannot stick to later events.
    EXPECT_FALSE(input().alt());
}

TEST_F(RelativeMouse, TheCoresExitEventReleasesEightModifiersFirst)
{
    open();
    deliver({{"name", "exit_relative_mouse_mode"}});
    EXPECT_TRUE(control().calls("session_input_key").empty()) << "nothing while the mode is off";
    EXPECT_TRUE(sent().empty());

    enable();
    // Ctrl is held so that the end of the test can show the local modifier state being cleared.
    input().handleKeyEvent(testkeys::down(testkeys::kLeftControl, Logical::controlLeft));
    ASSERT_TRUE(input().ctrl());
    deliver({{"name", "exit_relative_mouse_mode"}});
    std::vector<std::string> names;
    // Each call is a release, with down and press both false. The pressed Ctrl does not appear
    // here, because it went out as session_handle_ui_key_event.
    for (const json &call : control().calls("session_input_key")) {
        EXPECT_EQ(call["args"]["down"], false);
        EXPECT_EQ(call["args"]["press"], false);
        names.push_back(call["args"]["name"].get<std::string>());
    }
    EXPECT_EQ(names,
        std::vector<std::string>({"Control_L", "Control_R", "Alt_L", "Alt_R", "Shift_L", "Shift_R",
            "Meta_L", "Meta_R"}));
    // The seq numbers put calls of different names in one order. Comparing the last key-up with
    // the marker covers the key-ups before it.
    const json keyCall = control().calls("session_input_key").back();
    const json markerCall = control().calls("session_send_mouse").back();
    EXPECT_LT(keyCall["seq"], markerCall["seq"]) << "the key-ups go before the marker";
    EXPECT_EQ(sent(1), Messages({kDisableMarker}));
    EXPECT_FALSE(input().relativeMouseMode());
    EXPECT_FALSE(input().ctrl());
}

TEST_F(RelativeMouse, ClosingTheSessionEndsTheModeAndForgetsThePeer)
{
    open();
    enable();
    int cancelled = 0;
    // Counts how often disposal calls the cancel hook; the second disposal must not call it again.
    input().setPointerLockCenterCancelHook([&cancelled] { ++cancelled; });
    hover(640, 385);
    hover(650, 385); // pending, not flushed yet
    input().disposeRelativeMouseMode();
    // The disable marker leaves first and the pending 650 - 640 = 10 pixels after it. No clock
    // step is needed, so disposal does not wait for the 16 ms flush.
    const Messages out = sent(2);
    EXPECT_EQ(out, Messages({kDisableMarker, R"({"type":"move_relative","x":"10","y":"0"})"}))
        << "the pending delta still leaves";
    EXPECT_FALSE(input().relativeMouseMode());
    EXPECT_EQ(cancelled, 1);
    EXPECT_FALSE(context().stateGlobal().relativeMouseMode(kPeer));
    input().disposeRelativeMouseMode();
    EXPECT_EQ(cancelled, 1) << "once only";
}

TEST_F(RelativeMouse, TouchDragsMoveRelativelyWithTheirFractionsCarried)
{
    open();
    testcore::resultOf(ffi().mouseInput().sendMobileRelativeMouseMove(5, 5));
    EXPECT_TRUE(sent().empty()) << "only while the mode is on";
    enable();
    // These calls send at once, without the 16 ms flush. (0.6, -0.3) gives nothing; the second
    // call brings the sums to (1.2, -1.1) and sends (1, -1). The NaN drops its event and the rest
    // of (0.2, -0.1), so 2.5 counts from zero and sends 2.
    testcore::resultOf(ffi().mouseInput().sendMobileRelativeMouseMove(0.6, -0.3));
    testcore::resultOf(ffi().mouseInput().sendMobileRelativeMouseMove(0.6, -0.8));
    testcore::resultOf(ffi().mouseInput().sendMobileRelativeMouseMove(std::nan(""), 0));
    testcore::resultOf(ffi().mouseInput().sendMobileRelativeMouseMove(2.5, 0));
    EXPECT_EQ(sent(2),
        Messages({R"({"type":"move_relative","x":"1","y":"-1"})",
            R"({"type":"move_relative","x":"2","y":"0"})"}))
        << "a broken event is dropped with the carried fractions";
}
