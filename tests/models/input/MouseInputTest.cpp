// The mouse and wheel path of a session: the message forms byte for byte, the mapping onto the
// peer's displays, the wheel, the gates and the hold after the peer moved its cursor.

#include "models/input/MouseInput.h"

#include <QJsonObject>
#include <QTest>

#include "LiveSession.h"
#include "models/canvas/CanvasModel.h"
#include "models/cursor/CursorModel.h"
#include "models/input/InputModel.h"
#include "models/input/MouseMessage.h"
#include "models/input/PointerMapping.h"
#include "models/input/TouchGestures.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/session/SessionStart.h"
#include "models/window/StateGlobal.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The four numbers are edges, not a size: the second display further down is {1920, 0, 3840,
// 1080}. Right and bottom are exclusive, so the last pixel of this one is (1919, 1079).
constexpr RemoteRect kDisplay {0, 0, 1920, 1080};
using Messages = std::vector<std::string>;

} // namespace

// --- The forms, byte for byte ---

TEST(MouseMessageTest, EveryFormKeepsItsKeyOrderAndTextValues)
{
    // The fields stand in the order ctrl, shift, alt, command, which is also the order in which
    // the modifiers are appended to a message. Only those that are true are written, so this value
    // adds "ctrl" and "alt" and nothing for the other two.
    const HeldModifiers ctrlAlt {true, false, true, false};
    const HeldModifiers all {true, true, true, true};
    // The expected texts are whole messages, because key order and quoting are part of the form.
    // Coordinates are cut toward zero and not rounded: 12.9 becomes "12" and -3.7 becomes "-3",
    // not "-4". A null id is written as an empty text and the key is kept.
    const struct {
        const char *form;
        MouseMessage message;
        const char *text;
    } cases[] = {
        {"pointer move",
            MouseMessage {{u"buttons"_s, u""_s}, {u"type"_s, u""_s}, {u"x"_s, truncatedText(12.9)},
                {u"y"_s, truncatedText(-3.7)}},
            R"({"buttons":"","type":"","x":"12","y":"-3"})"},
        {"pointer press with modifiers",
            MouseMessage {{u"buttons"_s, mouseButtonsName(1)}, {u"type"_s, u"down"_s},
                {u"x"_s, u"0"_s}, {u"y"_s, u"0"_s}}
                .addModifiers(ctrlAlt),
            R"({"buttons":"left","type":"down","x":"0","y":"0","ctrl":"true","alt":"true"})"},
        {"absolute move", mouseforms::absoluteMove(100.99, 7).addModifiers(all),
            R"({"x":"100","y":"7","ctrl":"true","shift":"true","alt":"true","command":"true"})"},
        {"button", mouseforms::button(u"up"_s, MouseButton::forward),
            R"({"type":"up","buttons":"forward"})"},
        {"wheel event (never modifiers)", mouseforms::wheel(0, -1),
            R"({"type":"wheel","x":"0","y":"-1"})"},
        {"wheel step", mouseforms::wheelStep(u"123456789"_s, -1).addModifiers({false, true}),
            R"({"id":"123456789","type":"wheel","y":"-1","shift":"true"})"},
        {"wheel step without a session object", mouseforms::wheelStep(QString(), 1),
            R"({"id":"","type":"wheel","y":"1"})"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.form);
        // Compared as text; a comparison of parsed JSON would let a changed key order pass.
        EXPECT_EQ(c.message.text(), QString::fromUtf8(c.text));
    }
}

TEST(MouseMessageTest, ButtonsAreNamedOnlyOneAtATime)
{
    // Each button is a single bit from 1 to 16. A sum such as 3 (left and right), the unknown bit
    // 32, no bit at all and -1, which has every bit set, all give an empty name.
    const std::pair<int, const char *> cases[] = {{1, "left"}, {2, "right"}, {4, "wheel"},
        {8, "back"}, {16, "forward"}, {0, ""}, {3, ""}, {32, ""}, {-1, ""}};
    for (const auto &[bits, name] : cases) {
        SCOPED_TRACE(bits);
        EXPECT_EQ(mouseButtonsName(bits), QString::fromLatin1(name));
    }
}

// --- Mapping onto the display ---

TEST(PointerMappingTest, ViewPointsReachTheDisplayAtEachScale)
{
    // A point is the view point less the picture's offset, divided by the scale. Panned at scale
    // 2, (300 + 100) / 2 = 200 and (150 + 50) / 2 = 100. Shrunk to 0.5, 958 would give 1916 and
    // gets one pixel more, while 957 stays at 1914. With a scrollbar the scrolled share of the
    // picture is added: 10 + 0.5 * 1920 = 970. A 960 by 540 picture in a 1280 by 720 view is
    // centred, so its corner lies at (160, 90).
    const struct {
        const char *what;
        CanvasPlacement canvas;
        QPointF view;
        QPointF remote;
    } cases[] = {
        {"scale 1, no offset", {1, {1920, 1080}, {0, 0}}, {100, 200}, {100, 200}},
        {"scale 1, centred picture", {1, {2000, 1200}, {40, 60}}, {40, 60}, {0, 0}},
        {"scale 2, panned", {2, {1280, 720}, {-100, -50}}, {300, 150}, {200, 100}},
        {"scale 0.5, offset", {0.5, {1280, 720}, {160, 90}}, {170, 100}, {20, 20}},
        // The view's last pixels reach the display's last one when the picture is shrunk.
        {"scale 0.5, 2 px from the right edge", {0.5, {960, 540}, {0, 0}}, {958, 10}, {1917, 20}},
        {"scale 0.5, 3 px from the right edge", {0.5, {960, 540}, {0, 0}}, {957, 10}, {1914, 20}},
        {"scale 0.5, 1 px from the bottom edge", {0.5, {960, 540}, {0, 0}}, {0, 539}, {0, 1079}},
        {"scale 2, at the right edge", {2, {960, 540}, {0, 0}}, {959, 0}, {479.5, 0}},
        {"scrollbar, scrolled half way", {1, {960, 540}, {0, 0}, 0.5, 0.25, ScrollStyle::scrollbar},
            {10, 10}, {970, 280}},
        {"scrollbar, picture smaller than the view",
            {0.5, {1280, 720}, {0, 0}, 0, 0, ScrollStyle::scrolledge}, {160, 90}, {0, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<QPointF> remote
            = pointermapping::viewToRemote(c.canvas, kDisplay, c.view.x(), c.view.y(), false);
        // Fatal on purpose: the two lines below read through the optional.
        ASSERT_TRUE(remote);
        EXPECT_DOUBLE_EQ(remote->x(), c.remote.x());
        EXPECT_DOUBLE_EQ(remote->y(), c.remote.y());
    }
    EXPECT_FALSE(pointermapping::viewToRemote({}, std::nullopt, 1, 1, false))
        << "no display rectangle, no point";
}

TEST(PointerMappingTest, DisplayEdgesSnapAndClampByPlatformAndButton)
{
    // A display that does not start at zero, so a mix-up of display and desktop coordinates shows
    // in x. Its last column is 3839 and its last row 1079.
    const RemoteRect second {1920, 0, 3840, 1080};
    // Up to 5 px outside, a point is pulled onto the display; at 6 px it is dropped. The exception
    // is the release of button 1, which passes even 50 px away and keeps its coordinates, 1870 and
    // not 1920, since a lost release would leave the button held at the peer.
    const struct {
        const char *what;
        const char *platform;
        const char *type;
        int buttons;
        QPointF in;
        std::optional<QPointF> out;
    } cases[] = {
        {"Windows takes its right edge itself", "Windows", "", 0, {3840, 5}, QPointF(3840, 5)},
        {"Linux stops a pixel before it", "Linux", "", 0, {3840, 5}, QPointF(3839, 5)},
        {"3 px left of the display snaps", "Linux", "", 0, {1917, 5}, QPointF(1920, 5)},
        {"5 px left still snaps", "Linux", "", 0, {1915, 5}, QPointF(1920, 5)},
        {"6 px left is outside", "Linux", "", 0, {1914, 5}, std::nullopt},
        {"5 px below snaps to the last row", "Linux", "", 0, {2000, 1084}, QPointF(2000, 1079)},
        {"a primary release far outside still goes", "Linux", "up", 1, {1870, 5}, QPointF(1870, 5)},
        {"a secondary release outside does not", "Linux", "up", 2, {1870, 5}, std::nullopt},
        {"a primary press outside does not", "Linux", "down", 1, {1870, 5}, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<QPointF> out
            = pointermapping::getPointInRemoteRect(true, QString::fromLatin1(c.platform), u"mouse",
                QString::fromLatin1(c.type), second, c.buttons, c.in.x(), c.in.y());
        // Both sides are optionals, so a dropped point matches only nullopt and never a point at
        // zero.
        EXPECT_EQ(out, c.out);
    }
    // Touch points pass unchanged; the cursor model's points are clamped unless outside on
    // both axes.
    EXPECT_EQ(
        pointermapping::getPointInRemoteRect(true, u"Linux"_s, u"touch", u"", second, 1, 100, 5000),
        QPointF(100, 5000));
    // With the first argument false, a point outside on both axes, x 100 and y 5000, is dropped.
    // The next one is outside only on x and is clamped from 100 to 1920.
    EXPECT_EQ(pointermapping::getPointInRemoteRect(
                  false, u"Linux"_s, u"touch", u"", second, 1, 100, 5000),
        std::nullopt);
    EXPECT_EQ(
        pointermapping::getPointInRemoteRect(false, u"Linux"_s, u"touch", u"", second, 1, 100, 50),
        QPointF(1920, 50));
}

TEST(PointerMappingTest, LeavingLandsOnTheStrictlyNearestEdge)
{
    // Only the coordinate toward the nearest edge changes. Right and bottom mean the last pixel:
    // 1917 is 2 px from column 1919 and 1077 is 2 px from row 1079. At (10, 10) left and top are
    // equally near, so neither is strictly nearest and the point stays.
    const struct {
        QPointF in;
        QPointF out;
    } cases[] = {
        {{3, 500}, {0, 500}}, {{1917, 500}, {1919, 500}}, {{900, 2}, {900, 0}},
        {{900, 1077}, {900, 1079}},
        {{10, 10}, {10, 10}}, // as far from the left as from the top: a tie moves nothing
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in.x());
        EXPECT_EQ(pointermapping::setNearestEdge(kDisplay, c.in.x(), c.in.y()), c.out);
    }
}

TEST(PointerMappingTest, WheelStepsAreInvertedAndMacScrollsFaster)
{
    // The sign is turned round, so a delta of 120 gives -1, and only the larger axis counts: -50
    // against 20 gives one step in x and none in y. Toward a Mac the same 120 gives 3, 2 or 1
    // steps after 30, 50 or 100 ms, whereas a delta of 20 stays at one step even after 30 ms. The
    // times are in microseconds.
    const struct {
        const char *what;
        QPointF delta;
        qint64 sinceUs;
        const char *platform;
        int x;
        int y;
    } cases[] = {
        {"down", {0, 120}, 0, "Linux", 0, -1},
        {"up", {0, -120}, 0, "Linux", 0, 1},
        {"sideways wins when larger", {-50, 20}, 0, "Linux", 1, 0},
        {"less than a pixel sends nothing", {0, 0.4}, 0, "Linux", 0, 0},
        {"Mac, 30 ms later", {0, 120}, 30000, "Mac OS", 0, -3},
        {"Mac, 50 ms later", {0, 120}, 50000, "Mac OS", 0, -2},
        {"Mac, 100 ms later", {0, 120}, 100000, "Mac OS", 0, -1},
        {"Mac, a small slow scroll", {0, 20}, 30000, "Mac OS", 0, -1},
        {"not Mac, fast", {0, 120}, 30000, "Windows", 0, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const pointermapping::WheelSteps steps
            = pointermapping::wheelSteps(c.delta, c.sinceUs, QString::fromLatin1(c.platform));
        EXPECT_EQ(steps.x, c.x);
        EXPECT_EQ(steps.y, c.y);
    }
}

// --- The session's mouse input ---

class MouseInputTest : public LiveSession
{
protected:
    // The base has to be set up first, since the session objects used here come from it. The peer
    // is a Linux one by default; tests that need a Mac or an Android peer change the platform
    // themselves.
    void SetUp() override
    {
        LiveSession::SetUp();
        knownPeer(u"123"_s, u"Linux"_s);
    }

    MouseInput &input() { return ffi().mouseInput(); }
    /// A window point for a view point (the window's borders and tab bar added).
    QPointF window(double x, double y)
    {
        // The margins are read on each call and taken off again by the mapping, so the numbers a
        // test passes in are the ones it finds in the messages. Build a point only after the
        // window's metrics are final.
        const CanvasModel &canvas = ffi().canvasModel();
        return {x + canvas.leftToEdge(), y + canvas.topToEdge()};
    }
    // The buttons are those still held after the event, as a bit mask, so a release of the last
    // button is written with 0.
    PointerEvent mouse(int buttons, double x, double y)
    {
        return {PointerKind::mouse, buttons, window(x, y)};
    }
    /// The mouse messages the core received since the last call, as texts.
    /// The peer moves its own cursor.
    void peerMovesCursor()
    {
        CursorModel &cursor = ffi().cursorModel();
        (void)cursor.isConnIn2Secs(); // the first report only starts the connection's clock
        // Moves past the two seconds that isConnIn2Secs() watches, so that the report below counts
        // as the peer's own move and not as part of connecting.
        clock().advance(3000ms);
        cursor.updateCursorPosition(
            {{"name"_L1, "cursor_position"_L1}, {"x"_L1, "5"_L1}, {"y"_L1, "5"_L1}}, u"123"_s);
    }
};

TEST_F(MouseInputTest, PressDragReleaseSendsMovesAroundADownAndAnUp)
{
    // Starts the pointer afresh, which is why the first press below is preceded by a move.
    input().enterOrLeave();
    input().onPointDownImage(mouse(1, 100, 50));
    input().onPointMoveImage(mouse(1, 110.7, 60.2));
    // The event itself names no button, yet the message says "left": the name comes from the
    // button remembered at the press. Press and release carry zeros for x and y, so the position
    // is the one the last move gave.
    input().onPointUpImage(mouse(0, 110, 60));
    input().onPointHoverImage(mouse(0, 120, 70));
    EXPECT_EQ(takeSentMouse(),
        Messages({
            R"({"buttons":"","type":"","x":"100","y":"50"})", // the first press moves first
            R"({"buttons":"left","type":"down","x":"0","y":"0"})",
            R"({"buttons":"left","type":"","x":"110","y":"60"})",
            R"({"buttons":"left","type":"up","x":"0","y":"0"})",
            R"({"buttons":"","type":"","x":"120","y":"70"})",
        }));
    // Zero after the release, so no button is still owed one.
    EXPECT_EQ(input().buttonsSentDown(), 0);
}

TEST_F(MouseInputTest, ButtonsChangingDuringADragAreTheirOwnPressesAndReleases)
{
    input().onPointHoverImage(mouse(0, 10, 10));
    input().onPointDownImage(mouse(1, 10, 10));
    // The mask goes from 1 to 3 and the new bit, 2, becomes a right press. A move that changes the
    // buttons sends only that change: neither (12, 12) nor (14, 14) appears in the messages.
    input().onPointMoveImage(mouse(3, 12, 12)); // right pressed while left is held
    // From 3 to 2 the bit that went away is 1, so this is the left release, and the final release
    // below is left with the right button.
    input().onPointMoveImage(mouse(2, 14, 14)); // left let go, right still held
    input().onPointUpImage(mouse(0, 14, 14));
    EXPECT_EQ(takeSentMouse(),
        Messages({
            R"({"buttons":"","type":"","x":"10","y":"10"})",
            R"({"buttons":"left","type":"down","x":"0","y":"0"})",
            R"({"buttons":"right","type":"down","x":"0","y":"0"})",
            R"({"buttons":"left","type":"up","x":"0","y":"0"})",
            R"({"buttons":"right","type":"up","x":"0","y":"0"})",
        }));
}

TEST_F(MouseInputTest, TwoButtonsAtOnceAreNamedByNothingAndNotRemembered)
{
    // The hover comes first so that the press below is not preceded by a move of its own.
    input().onPointHoverImage(mouse(0, 10, 10));
    takeSentMouse();
    input().onPointDownImage(mouse(3, 10, 10));
    EXPECT_EQ(takeSentMouse(), Messages({R"({"buttons":"","type":"down","x":"0","y":"0"})"}));
    // A press without a name is not recorded, so the model holds nothing that it would have to let
    // go later.
    EXPECT_EQ(input().buttonsSentDown(), 0);
}

TEST_F(MouseInputTest, PointsOutsideTheDisplayAreDroppedButAPrimaryReleaseIsNot)
{
    input().onPointHoverImage(mouse(0, 10, 10));
    input().onPointDownImage(mouse(1, 10, 10));
    takeSentMouse();
    // Past the 5 px within which a point is pulled back onto the display, so the move is dropped.
    input().onPointMoveImage(mouse(1, 1930, 500)); // 11 px past the last column
    EXPECT_TRUE(takeSentMouse().empty());
    // 51 px past the last column, farther than the dropped move, and the release still goes out
    // because the peer saw the press.
    input().onPointUpImage(mouse(0, 1970, 500));
    EXPECT_EQ(takeSentMouse(), Messages({R"({"buttons":"left","type":"up","x":"0","y":"0"})"}));
    // A pointer just above the view counts as on its top row.
    input().onPointHoverImage(mouse(0, 40, -3));
    // 3 px above lies within the 5 px limit, so the y of -3 becomes 0 and x is kept.
    EXPECT_EQ(takeSentMouse(), Messages({R"({"buttons":"","type":"","x":"40","y":"0"})"}));
}

// Takes the gates one after another on one session. Each is opened again before the next is tried,
// so that a silence has a single cause.
TEST_F(MouseInputTest, GatesKeepViewOnlyAndCameraSessionsFromSending)
{
    FfiModel &model = ffi().ffiModel();
    model.peerInfo().version = u"1.2.0"_s; // older peers have no view-only mode
    model.setViewOnly(u"123"_s, true);
    input().onPointHoverImage(mouse(0, 10, 10));
    input().onPointDownImage(mouse(1, 10, 10));
    input().onPointerSignalImage({0, 120});
    EXPECT_TRUE(takeSentMouse().empty()) << "view-only";
    // Showing my cursor lets the pointer through, but never the wheel.
    model.setShowMyCursor(true);
    // The same hover that was swallowed above now goes out, while the wheel turn after it is still
    // held back.
    input().onPointHoverImage(mouse(0, 10, 10));
    input().onPointerSignalImage({0, 120});
    EXPECT_EQ(takeSentMouse(), Messages({R"({"buttons":"","type":"","x":"10","y":"10"})"}));
    // Ends view-only, which would otherwise hide the effect of the missing permission.
    model.setViewOnly(u"123"_s, false);

    // Taps need the keyboard permission.
    ffi().ffiModel().peerPermissions().set({{u"keyboard"_s, false}});
    (void)input().sendMouse(u"down"_s, MouseButton::left);
    (void)input().moveMouse(5, 5);
    EXPECT_TRUE(takeSentMouse().empty()) << "no keyboard permission";
    // Puts the permissions back, so that the camera session alone accounts for the silence below.
    ffi().ffiModel().peerPermissions().set({});

    SessionStart camera;
    camera.peerId = u"123"_s;
    camera.kind = WindowType::ViewCamera;
    ffi().start(camera);
    // Reset only after the start, so that the calls made by starting the session are not in the
    // record that is checked.
    control().reset();
    input().onPointHoverImage(mouse(0, 10, 10));
    input().onPointDownImage(mouse(1, 10, 10));
    input().onPointerSignalImage({0, 120});
    (void)input().sendMouse(u"down"_s, MouseButton::left);
    (void)input().scroll(1);
    EXPECT_TRUE(takeSentMouse().empty()) << "camera";
}

TEST_F(MouseInputTest, PeerMovingItsCursorHoldsLocalInputBack)
{
    // The button goes down before the peer takes over. The moves below are therefore drags with
    // button 1, and the release at the end has a press that the peer really saw.
    input().onPointHoverImage(mouse(0, 100, 100));
    input().onPointDownImage(mouse(1, 100, 100));
    takeSentMouse();
    peerMovesCursor();
    clock().advance(999ms);
    // Held back by time alone, although the step from 100 to 200 is large. The point still becomes
    // the one the next step is measured from.
    input().onPointMoveImage(mouse(1, 200, 200));
    EXPECT_TRUE(takeSentMouse().empty()) << "within a second of the peer's move";
    clock().advance(1ms);
    // Slow steps do not take control back; one step of more than 12 px does.
    input().onPointMoveImage(mouse(1, 212, 212));
    // Steps are measured per axis and from the previous local point, even a held one. The diagonal
    // step of 12 by 12 is about 17 px long and does not count; nor does 224, although it is 24 px
    // from the first held point.
    input().onPointMoveImage(mouse(1, 224, 200));
    EXPECT_TRUE(takeSentMouse().empty()) << "steps of 12 px";
    // 237 is 13 px from 224, more than 12, so control comes back with this very move. The next
    // move of a single pixel then passes as well.
    input().onPointMoveImage(mouse(1, 237, 200));
    input().onPointMoveImage(mouse(1, 238, 201));
    EXPECT_EQ(takeSentMouse(),
        Messages({R"({"buttons":"left","type":"","x":"237","y":"200"})",
            R"({"buttons":"left","type":"","x":"238","y":"201"})"}));

    // A button the peer saw pressed is always let go.
    peerMovesCursor();
    // The peer has just moved its cursor again, so a move would be held back at this moment; the
    // release is not.
    input().onPointUpImage(mouse(0, 238, 201));
    EXPECT_EQ(takeSentMouse(), Messages({R"({"buttons":"left","type":"up","x":"0","y":"0"})"}));
}

TEST_F(MouseInputTest, WheelStepsDependOnTheTimeSinceTheLastTurnTowardAMac)
{
    // Only a Mac peer makes the number of steps depend on time, so the fixture's Linux peer is
    // replaced here.
    ffi().ffiModel().peerInfo().platform = u"Mac OS"_s;
    // There is no earlier turn to measure from, so this one counts as slow and gives a single
    // step. The next, 30 ms later, gives three, and the one 50 ms after that gives two the other
    // way.
    input().onPointerSignalImage({0, 120});
    clock().advance(30ms);
    input().onPointerSignalImage({0, 120});
    clock().advance(50ms);
    input().onPointerSignalImage({0, -120});
    input().enterOrLeave(); // entering again forgets the last turn
    // 10 ms would be a fast turn if the last one were still known; that the result is one step
    // shows it was forgotten.
    clock().advance(10ms);
    input().onPointerSignalImage({0, 120});
    EXPECT_EQ(takeSentMouse(),
        Messages({R"({"type":"wheel","x":"0","y":"-1"})", R"({"type":"wheel","x":"0","y":"-3"})",
            R"({"type":"wheel","x":"0","y":"2"})", R"({"type":"wheel","x":"0","y":"-1"})"}));
}

TEST_F(MouseInputTest, TheViewsFocusChangeStartsThePointerAfresh)
{
    // Leaves the pointer known and no button held, the state in which a further press would send
    // no move first.
    input().onPointHoverImage(mouse(0, 100, 50));
    input().onPointDownImage(mouse(1, 100, 50));
    input().onPointUpImage(mouse(0, 100, 50));
    takeSentMouse();
    // The keyboard side hears of the focus change and hands it on.
    ffi().inputModel().enterOrLeave(true);
    // No hover comes before this press, so the peer's pointer would still be at (100, 50) without
    // the extra move.
    input().onPointDownImage(mouse(1, 120, 70));
    EXPECT_EQ(takeSentMouse(),
        Messages({
            R"({"buttons":"","type":"","x":"120","y":"70"})",
            R"({"buttons":"left","type":"down","x":"0","y":"0"})",
        }))
        << "the first press after entering moves there first";
}

TEST_F(MouseInputTest, LeavingTheViewMovesThePeersPointerOntoTheNearestEdge)
{
    input().onPointHoverImage(mouse(0, 1900, 500));
    takeSentMouse();
    // Takes a window point and not an event. 1917 is 2 px short of the last column, the nearest
    // edge, so x becomes 1919 and y is kept.
    input().tryMoveEdgeOnExit(window(1917, 500));
    EXPECT_EQ(takeSentMouse(), Messages({R"({"buttons":"","type":"","x":"1919","y":"500"})"}));
}

TEST_F(MouseInputTest, TheSendersCarryTheHeldModifiers)
{
    // The fields are ctrl, shift, alt and command, so ctrl and command are held. With a fixed
    // source the test needs no key events, and all three senders must ask it.
    input().setModifierSource([] { return HeldModifiers {true, false, false, true}; });
    (void)input().moveMouse(0, 0);
    (void)input().tap(MouseButton::right);
    (void)input().scroll(-1);
    // The tap's release waits for its press to be done.
    EXPECT_EQ(takeSentMouse(),
        Messages({R"({"x":"0","y":"0","ctrl":"true","command":"true"})",
            R"({"type":"down","buttons":"right","ctrl":"true","command":"true"})",
            R"({"id":"","type":"wheel","y":"-1","ctrl":"true","command":"true"})"}));
}

// --- Touch gestures ---

class TouchGesturesTest : public MouseInputTest
{
protected:
    void SetUp() override
    {
        // The session and its peer must exist before the canvas can be given its size.
        MouseInputTest::SetUp();
        // The display fills a view of its own size, one to one.
        CanvasModel &canvas = ffi().canvasModel();
        // The margins are added to the display's size so that the view left inside them is exactly
        // 1920 by 1080. At scale 1 and without an offset a touch point is then the peer's point,
        // and (300, 200) can be expected unchanged.
        canvas.setWindowMetrics(QSizeF(1920, 1080)
                + QSizeF(canvas.leftToEdge() + canvas.rightToEdge(),
                    canvas.topToEdge() + canvas.bottomToEdge()),
            1);
        // The style has to be scripted before updateViewStyle() asks for it, and that call is
        // waited for, so the canvas is settled before a gesture begins.
        control().script("session_get_view_style", {{"value", "original"}});
        testcore::resultOf(canvas.updateViewStyle(false));
        // Drops whatever the setup sent, so each test starts with an empty list.
        takeSentMouse();
    }
    /// The messages once `count` reached the core: a click's release waits for its press.
    std::vector<std::string> sentOnce(std::size_t count)
    {
        (void)QTest::qWaitFor(
            [this, count] { return control().calls("session_send_mouse").size() >= count; }, 5000);
        // A timeout is not reported here: what did arrive is returned, and the caller's comparison
        // then shows what is missing.
        return takeSentMouse();
    }
};

TEST_F(TouchGesturesTest, ALongPressRightClicksAndLiftingSendsNoStrayLeftUp)
{
    // The peer takes every mouse message, as a connected one does.
    control().script("session_send_mouse", {{"value", nullptr}}, 20);
    TouchGestures touch(ffi(), false);
    // The touch moves the pointer to (300, 200) first, and the long press then adds the right
    // press and release. The wait for three messages lets that click finish before the finger is
    // lifted, so a further message would have to come from the lift.
    touch.onLongPressDown(PointerKind::touch, {300, 200});
    (void)touch.onLongPress();
    (void)QTest::qWaitFor([this] { return control().calls("session_send_mouse").size() >= 3; });
    (void)touch.onLongPressUp();
    EXPECT_EQ(sentOnce(3),
        Messages({R"({"x":"300","y":"200"})", R"({"type":"down","buttons":"right"})",
            R"({"type":"up","buttons":"right"})"}))
        << "no left up after the right click";

    // An Android peer holds left through the long press and lets it go on lifting.
    control().script("session_send_mouse", {{"value", nullptr}}, 20);
    // Toward Android the left press already goes out at touch-down, after the move, which is why
    // two messages are awaited without a call to onLongPress(). The lift then sends the matching
    // release.
    ffi().ffiModel().peerInfo().platform = u"Android"_s;
    touch.onLongPressDown(PointerKind::touch, {300, 200});
    (void)QTest::qWaitFor([this] { return control().calls("session_send_mouse").size() >= 2; });
    (void)touch.onLongPressUp();
    EXPECT_EQ(sentOnce(3),
        Messages({R"({"x":"300","y":"200"})", R"({"type":"down","buttons":"left"})",
            R"({"type":"up","buttons":"left"})"}));
}

TEST_F(TouchGesturesTest, AMouseTapDoesNothingHereAndPinchDeltasStartFromOne)
{
    TouchGestures touch(ffi(), false);
    // onTapUp() is not told the kind of pointer, so the gesture object has to remember it from
    // here.
    touch.onTapDown(PointerKind::mouse, {10, 10});
    testcore::resultOf(touch.onTapUp({10, 10}));
    EXPECT_TRUE(takeSentMouse().empty()) << "the pointer layer handles the mouse";

    // Replaces the remembered mouse with a touch before the pinch begins.
    touch.onTapDown(PointerKind::touch, {10, 10});
    touch.onTwoFingerScaleStart();
    // Each update sends its change since the last one in thousandths: 1.5 - 1 gives 500. The next
    // change of 0.0001 comes to 0 and is not sent, but 1.5001 becomes the new base, so 1.75 gives
    // 0.2499, cut to 249 and not 250.
    touch.onTwoFingerScaleUpdate(1.5);
    touch.onTwoFingerScaleUpdate(1.5001); // less than 0.001: nothing, and not carried over
    touch.onTwoFingerScaleUpdate(1.75);
    // Without this, 1.25 would be measured from 1.75 and come out negative; from 1 it gives 250.
    touch.onTwoFingerScaleStart(); // a second pinch starts from 1 again
    touch.onTwoFingerScaleUpdate(1.25);
    std::vector<std::string> pointers;
    for (const auto &call : control().calls("session_send_pointer"))
        pointers.push_back(call["args"]["msg"].get<std::string>());
    EXPECT_EQ(pointers,
        Messages({R"({"k":"touch","v":{"t":"scale","v":500}})",
            R"({"k":"touch","v":{"t":"scale","v":249}})",
            R"({"k":"touch","v":{"t":"scale","v":250}})"}));
}

TEST_F(TouchGesturesTest, ThreeFingersScrollOnceTheirDragAddsUpPastOneStep)
{
    TouchGestures touch(ffi(), false);
    // A quarter of each drag is added up, and a step goes out once the sum is greater than 1. The
    // sum then starts from zero: were the 0.5 left over from 1.5 kept, the third drag would reach
    // 1.25 and send a step too early.
    for (int i = 0; i < 4; ++i)
        touch.onThreeFingerVerticalDragUpdate(3); // 0.75, 1.5 > 1, 0.75, 1.5
    touch.onThreeFingerVerticalDragUpdate(4); // exactly 1: not past it
    EXPECT_EQ(takeSentMouse(),
        Messages({R"({"id":"","type":"wheel","y":"1"})", R"({"id":"","type":"wheel","y":"1"})"}));
}
