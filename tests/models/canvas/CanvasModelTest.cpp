// Where a session's picture stands: scale by view style and pixel ratio, centring, scroll
// fractions, panning, edge scrolling and the "canvas" option.

#include "models/canvas/CanvasModel.h"

#include <QJsonObject>
#include <QSignalSpy>

#include "LiveSession.h"
#include "models/canvas/ViewStyle.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/session/SharedStates.h"
#include "models/window/StateGlobal.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Checks the geometry that CanvasModel works out from three inputs: the window metrics, the peer's
// displays and the styles scripted as answers of the core. Tests set the view first and apply the
// style after it, because updateViewStyle does the computing; scroll positions come from the
// attached controllers and time from the test clock. Unless a test changes it, the display is 1920
// × 1080, and the expected numbers rest on that. An input that has not changed is skipped, so a
// test that wants a fresh result changes something or calls clear() first.
class CanvasModelTest : public LiveSession
{
protected:
    void SetUp() override
    {
        LiveSession::SetUp();
        knownPeer(u"123"_s);
    }

    CanvasModel &canvas() { return ffi().canvasModel(); }

    PeerInfo &peerInfo() { return model().peerInfo(); }
    // Replaces the whole list, so this is the single display afterwards.
    void showDisplay(const QRect &rect) { peerInfo().displays = {{rect}}; }
    /// A view of `view` logical pixels: the window adds the tab bar above it.
    void setView(const QSizeF &view, double devicePixelRatio)
    {
        // The canvas takes the tab bar off again, so size() comes out as exactly the view asked
        // for.
        const double tabBar = context().stateGlobal().tabBarHeight();
        canvas().setWindowMetrics(view + QSizeF(0, tabBar), devicePixelRatio);
    }
    // Scripts the core's answers before the update asks for them. Without a percent, one scripted
    // earlier stays in place, which matters to the "custom" style alone.
    void applyViewStyle(const char *style, const char *customPercent = nullptr)
    {
        control().script("session_get_view_style", {{"value", style}});
        if (customPercent)
            control().script("session_get_ui_option", {{"value", customPercent}});
        testcore::resultOf(canvas().updateViewStyle());
    }
    /// An original-size 1920 × 1080 picture in a 1280 × 720 view, both scroll views shown.
    void overflowingView()
    {
        setView(QSizeF(1280, 720), 1);
        applyViewStyle("original");
        // The values are offset, minimum, maximum and viewport. The maximum is what the view
        // cannot show: 1920 - 1280 = 640 across and 1080 - 720 = 360 down.
        canvas().horizontal().attach({100, 0, 640, 1280});
        canvas().vertical().attach({50, 0, 360, 720});
    }
};

TEST_F(CanvasModelTest, ScaleAndPlacementByViewStyleAndPixelRatio)
{
    // Offsets are half of what is left, (view - display × scale) / 2, and turn negative when the
    // picture is larger. Original at ratio 2 has scale 0.5, so x = (1280 - 960) / 2 = 160. Custom
    // is percent / 100 / ratio, so 250 at ratio 2 gives 1.25; 3 is raised to 0.05, 2000 lowered to
    // 10, and "abc" counts as 1. An unknown style keeps scale 1 whatever the ratio.
    const struct {
        const char *style;
        const char *customPercent;
        QSizeF view;
        double ratio;
        double scale;
        QPointF offset;
        bool overflow;
    } cases[] = {
        // The display fits the view exactly: rounding must not show scroll bars.
        {"adaptive", nullptr, {1280, 720}, 1, 2.0 / 3, {0, 0}, false},
        {"adaptive", nullptr, {1280, 720}, 2, 2.0 / 3, {0, 0}, false},
        {"adaptive", nullptr, {1000, 1000}, 1, 1000.0 / 1920, {0, 500 - 1080 * 1000.0 / 3840},
            false},
        {"adaptive", nullptr, {0, 0}, 1, 1, {-960, -540}, true}, // minimised
        {"original", nullptr, {1280, 720}, 1, 1, {-320, -180}, true},
        {"original", nullptr, {1280, 720}, 2, 0.5, {160, 90}, false},
        {"original", nullptr, {1280, 720}, 1.5, 1 / 1.5, {0, 0}, false},
        {"original", nullptr, {0, 0}, 2, 0.5, {-480, -270}, true},
        // 1920 × 1.05 / 1.5 is a hair over 1344 in floating point: an exact fit all the same.
        {"custom", "105", {1344, 756}, 1.5, 0.7, {0, 0}, false},
        {"custom", "250", {1280, 720}, 1, 2.5, {-1760, -990}, true},
        {"custom", "250", {1280, 720}, 2, 1.25, {-560, -315}, true},
        {"custom", "250", {1280, 720}, 1.25, 2.0, {-1280, -720}, true},
        {"custom", "3", {1280, 720}, 1, 0.05, {592, 333}, false},
        {"custom", "2000", {1280, 720}, 1, 10, {-8960, -5040}, true},
        {"custom", "abc", {1280, 720}, 1, 1, {-320, -180}, true},
        {"custom", "250", {0, 0}, 2, 1.25, {-1200, -675}, true},
        {"other", nullptr, {1280, 720}, 2, 1, {-320, -180}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message()
            << c.style << " " << (c.customPercent ? c.customPercent : "") << " view "
            << c.view.width() << "x" << c.view.height() << " ratio " << c.ratio);
        // Forgets the last style, so that a row is computed even where its inputs match those of
        // the row before.
        canvas().clear();
        setView(c.view, c.ratio);
        applyViewStyle(c.style, c.customPercent);
        // Scales such as 2/3 have no exact binary form, hence the tolerance. It is wider for
        // offsets, where the error is multiplied by the display size.
        EXPECT_NEAR(canvas().scale(), c.scale, 1e-9);
        EXPECT_NEAR(canvas().x(), c.offset.x(), 1e-6);
        EXPECT_NEAR(canvas().y(), c.offset.y(), 1e-6);
        EXPECT_EQ(canvas().imageOverflow(), c.overflow);
        EXPECT_EQ(canvas().size(), c.view);
        EXPECT_EQ(canvas().devicePixelRatio(), c.ratio);
    }
}

TEST_F(CanvasModelTest, UnchangedInputsSkipTheWorkButACustomScaleIsReadAgain)
{
    setView(QSizeF(1280, 720), 1);
    applyViewStyle("original");
    // The spy stays for the whole test and its count adds up: 1 after the new ratio, 3 after two
    // custom scales, 4 after clear.
    QSignalSpy changed(&canvas(), &CanvasModel::canvasChanged);
    setView(QSizeF(1280.004, 720), 1); // within a hundredth of a pixel
    applyViewStyle("original");
    EXPECT_TRUE(changed.isEmpty());
    setView(QSizeF(1280, 720), 2); // the window moved to another screen
    applyViewStyle("original");
    EXPECT_EQ(changed.size(), 1);
    EXPECT_DOUBLE_EQ(canvas().scale(), 0.5);

    applyViewStyle("custom", "150");
    // The style name and the sizes are the same as in the call before, so comparing view styles
    // would find no difference. The percentage has to be read anew for 300 to take effect.
    applyViewStyle("custom", "300");
    EXPECT_DOUBLE_EQ(canvas().scale(), 1.5) << "300 % at ratio 2";
    EXPECT_EQ(changed.size(), 3);

    canvas().clear();
    EXPECT_EQ(canvas().lastViewStyle(), ViewStyle::defaultViewStyle());
    applyViewStyle("custom", "300");
    EXPECT_EQ(changed.size(), 4) << "after clear the same inputs are computed again";

    control().script("session_get_view_style", {{"value", nullptr}});
    testcore::resultOf(canvas().updateViewStyle());
    EXPECT_EQ(changed.size(), 4) << "no view style: nothing";
}

TEST_F(CanvasModelTest, ViewStylesCompareViewSizesToAHundredthOfAPixel)
{
    const auto style = [](double width) {
        return ViewStyle {u"adaptive"_s, width, 720, 1920, 1080};
    };
    EXPECT_EQ(style(1280.001), style(1280.004));
    // Sizes are rounded to hundredths and then compared; it is not a tolerance. 1280.004 becomes
    // 1280.00 and 1280.006 becomes 1280.01, so they differ although just 0.002 apart.
    EXPECT_NE(style(1280.004), style(1280.006));
    // Equal styles must hash alike, or a hash lookup would miss them. The hash therefore has to
    // round in the same way as the comparison.
    EXPECT_EQ(qHash(style(1280.001)), qHash(style(1280.004)));
    EXPECT_NE(style(1280), (ViewStyle {u"original"_s, 1280, 720, 1920, 1080}));
    EXPECT_NE(style(1280), (ViewStyle {u"adaptive"_s, 1280, 720, 1920, 1200}));
}

TEST_F(CanvasModelTest, TheViewIsTheWindowLessItsTabBarAndBorders)
{
    canvas().setWindowMetrics(QSizeF(1280, 748), 1);
    EXPECT_EQ(canvas().getSize(), QSizeF(1280, 720));
    context().stateGlobal().setFullscreen(true, false);
    // The metrics were not set again: the size follows the window state at the time of asking.
    EXPECT_EQ(canvas().getSize(), QSizeF(1280, 748)) << "no tab bar in full screen";
    canvas().setWindowMetrics(QSizeF(0, 10), 1);
    context().stateGlobal().setFullscreen(false, false);
    // 10 less the 28 of the tab bar would be -18, which is raised to 0.
    EXPECT_EQ(canvas().getSize(), QSizeF(0, 0)) << "a minimised window is never negative";
}

TEST_F(CanvasModelTest, AnUnknownDisplayCountsAs1080By720)
{
    peerInfo().displays.clear();
    EXPECT_EQ(canvas().getDisplayWidth(), 1080);
    EXPECT_EQ(canvas().getDisplayHeight(), 720);
    // Twice the fallback size in both directions, so fitting gives the scale 2 exactly.
    setView(QSizeF(2160, 1440), 1);
    applyViewStyle("adaptive");
    EXPECT_DOUBLE_EQ(canvas().scale(), 2);
    peerInfo().displays = {{QRect(0, 0, 800, 600)}, {QRect(800, 0, 1024, 768)}};
    // -1 stands for all displays. They lie side by side, so the widths add up to 800 + 1024, while
    // the height is the larger of 600 and 768.
    peerInfo().currentDisplay = -1;
    EXPECT_EQ(canvas().getDisplayWidth(), 1824) << "all displays: their bounding box";
    EXPECT_EQ(canvas().getDisplayHeight(), 768);
}

TEST_F(CanvasModelTest, ResetOffsetCentresForTheDisplayShown)
{
    setView(QSizeF(1280, 720), 1);
    applyViewStyle("original");
    showDisplay(QRect(1920, 0, 640, 480));
    // Both spies start after the first placement, so they see what resetOffset does and nothing
    // before it.
    QSignalSpy changed(&canvas(), &CanvasModel::canvasChanged);
    QSignalSpy overflow(&canvas(), &CanvasModel::imageOverflowChanged);
    canvas().resetOffset();
    // (1280 - 640) / 2 and (720 - 480) / 2. The display's own position at x = 1920 on the peer's
    // desktop plays no part.
    EXPECT_EQ(QPointF(canvas().x(), canvas().y()), QPointF(320, 120));
    EXPECT_FALSE(canvas().imageOverflow());
    EXPECT_EQ(changed.size(), 1);
    ASSERT_EQ(overflow.size(), 1);
    EXPECT_FALSE(overflow[0][0].toBool());
}

TEST_F(CanvasModelTest, PanningFollowsThePointerAcrossAPictureLargerThanTheView)
{
    overflowingView();
    // The pointer's share of the view picks the same share of the hidden part: at 0 the picture's
    // left edge shows, at 1280 its right edge with x = -640, and halfway x = -320.
    canvas().moveDesktopMouse(0, 0);
    EXPECT_NEAR(canvas().x(), 0, 1);
    EXPECT_NEAR(canvas().y(), 0, 1);
    canvas().moveDesktopMouse(1280, 720);
    EXPECT_NEAR(canvas().x(), 1280 - 1920, 1);
    EXPECT_NEAR(canvas().y(), 720 - 1080, 1);
    canvas().moveDesktopMouse(640, 360);
    EXPECT_NEAR(canvas().x(), -320, 1);

    setView(QSizeF(1280, 720), 2);
    applyViewStyle("original"); // fits now
    // Created after the new style was applied, whose own change would otherwise be counted.
    QSignalSpy changed(&canvas(), &CanvasModel::canvasChanged);
    canvas().moveDesktopMouse(0, 0);
    EXPECT_TRUE(changed.isEmpty()) << "a picture that fits does not move";
}

TEST_F(CanvasModelTest, ScrollFractionsStayWithin0And1)
{
    overflowingView();
    canvas().updateScrollPercent();
    // The offset is divided by the whole content: before, visible and after. 540 is the 640 of the
    // range less the 100 already scrolled, so this is 100 / 1920.
    EXPECT_DOUBLE_EQ(canvas().scrollX(), 100.0 / (100 + 1280 + 540));
    EXPECT_DOUBLE_EQ(canvas().scrollY(), 50.0 / (50 + 720 + 310));

    canvas().horizontal().detach();
    canvas().updateScrollPercent();
    EXPECT_EQ(canvas().scrollX(), 0) << "no scroll view";

    // Values that are not finite become 0, and the others are clamped: 1.5 to 1 and -2 to 0.
    const std::pair<double, double> written[] = {{qInf(), 0}, {qQNaN(), 0}, {1.5, 1}, {-2, 0}};
    for (const auto &[value, stored] : written) {
        canvas().setScrollPercent(value, value);
        EXPECT_EQ(canvas().scrollX(), stored);
        EXPECT_EQ(canvas().scrollY(), stored);
    }

    canvas().horizontal().attach({100, 0, 640, 1280});
    QSignalSpy jumps(&canvas().horizontal(), &ScrollController::jumpRequested);
    // Both steps go far past the ends: 100 + 1000 stops at the maximum 640, and 50 - 1000 stops at
    // 0. Here the fraction is taken of the scroll range, 640 / 640, not of the whole content as in
    // updateScrollPercent.
    canvas().performEdgeScroll(QPointF(1000, -1000));
    EXPECT_EQ(canvas().scrollX(), 1);
    EXPECT_EQ(canvas().scrollY(), 0);
    ASSERT_EQ(jumps.size(), 1);
    EXPECT_EQ(jumps[0][0].toDouble(), 640);
    EXPECT_EQ(canvas().vertical().position()->offset, 0);
}

TEST_F(CanvasModelTest, ScrollStyleFromTheCore)
{
    overflowingView();
    control().script("session_get_scroll_style", {{"value", "scrollbar"}});
    testcore::resultOf(canvas().updateScrollStyle());
    EXPECT_EQ(canvas().scrollStyle(), ScrollStyle::scrollbar);
    EXPECT_GT(canvas().scrollX(), 0) << "read from the scroll views";

    control().script("session_get_scroll_style", {{"value", "sideways"}});
    // The future carries the error, and the style set before must survive it.
    EXPECT_TRUE(testcore::errorOf(canvas().updateScrollStyle()));
    EXPECT_EQ(canvas().scrollStyle(), ScrollStyle::scrollbar) << "an unknown text changes nothing";

    // An original view scrolls back to the start, and reads the scroll views again later.
    applyViewStyle("adaptive");
    canvas().updateScrollPercent();
    ASSERT_GT(canvas().scrollX(), 0);
    // The style passed in decides, not the adaptive one applied last. The fraction falls to 0 at
    // once, and the scroll views are read after the delay.
    testcore::resultOf(canvas().tryUpdateScrollStyle(300ms, u"original"_s));
    EXPECT_EQ(canvas().scrollX(), 0);
    clock().advance(300ms);
    // What follows the timer runs through the event loop, so advancing the clock alone is not
    // enough.
    QCoreApplication::processEvents();
    EXPECT_GT(canvas().scrollX(), 0);

    control().script("session_get_scroll_style", {{"value", nullptr}});
    testcore::resultOf(canvas().updateScrollStyle());
    EXPECT_EQ(canvas().scrollStyle(), ScrollStyle::scrollauto) << "none: scrollauto";
}

TEST_F(CanvasModelTest, EdgeScrollingBumpsThePointerUntilABumpIsRefused)
{
    overflowingView();
    QList<RecordingWindowServices::Call> &calls = services().calls;

    testcore::resultOf(canvas().edgeScrollMouse(10, 300));
    EXPECT_TRUE(calls.isEmpty()) << "inactive until the pointer enters the picture";
    // Arming is the first of two steps. Scrolling starts after the pointer has also been in the
    // inner area, which keeps a pointer that just crosses the edge from moving the picture.
    canvas().rearmEdgeScroll();
    testcore::resultOf(canvas().edgeScrollMouse(10, 300));
    EXPECT_EQ(canvas().edgeScrollState(), CanvasModel::EdgeScrollState::armed)
        << "entering through a band does not scroll";
    testcore::resultOf(canvas().edgeScrollMouse(640, 300));
    EXPECT_EQ(canvas().edgeScrollState(), CanvasModel::EdgeScrollState::active);
    EXPECT_TRUE(calls.isEmpty()) << "the inner area does not scroll";

    services().answer = true;
    testcore::resultOf(canvas().edgeScrollMouse(10, 300)); // 90 px into the left band
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].windowId, 0) << "the main window moves the pointer";
    EXPECT_EQ(calls[0].method, u"bump_mouse"_s);
    // The bump points back into the picture and is the whole part of the depth plus one: 90 gives
    // 91. The scroll moves by the depth itself, from 100 to 10.
    EXPECT_EQ(calls[0].argument.toObject(), (QJsonObject {{u"dx"_s, 91}, {u"dy"_s, 0}}));
    EXPECT_EQ(canvas().horizontal().position()->offset, 10);
    EXPECT_DOUBLE_EQ(canvas().scrollX(), 10.0 / 640);

    // Depths below a pixel still bump a whole one; the band's depth is kept within the scroll.
    const struct {
        QPointF pointer;
        QJsonObject bump;
    } depths[] = {
        {{99.7, 300}, {{u"dx"_s, 1}, {u"dy"_s, 0}}},
        {{1182.4, 300}, {{u"dx"_s, -3}, {u"dy"_s, 0}}},
        {{640, 719}, {{u"dx"_s, 0}, {u"dy"_s, -100}}},
    };
    // The same rule at other depths: 0.3 gives 1, 2.4 beyond 1180 gives -3, and 99 beyond 620
    // gives -100. Right and bottom bands push the pointer the other way, hence the minus.
    for (const auto &d : depths) {
        testcore::resultOf(canvas().edgeScrollMouse(d.pointer.x(), d.pointer.y()));
        EXPECT_EQ(calls.last().argument.toObject(), d.bump);
    }

    // From here on the window refuses to move the pointer, and a ticker has to keep the picture
    // scrolling instead.
    services().answer = false;
    canvas().horizontal().attach({200, 0, 640, 1280});
    testcore::resultOf(canvas().edgeScrollMouse(50, 300)); // refused
    EXPECT_FALSE(canvas().bumpMouseAllowed());
    // Taken after the refused call, so that one is included, and further calls would raise the
    // number.
    const qsizetype asked = calls.size();
    clock().advance(16ms); // the ticker's first tick only notes the time
    EXPECT_EQ(canvas().horizontal().position()->offset, 200);
    clock().advance(16ms);
    // Each sixtieth of a second moves a tenth of the depth. At a depth of 50, 16 ms give 50 × 16 ×
    // 0.1 / 16.67 = 4.8, so the offset is 195.2.
    EXPECT_NEAR(
        canvas().horizontal().position()->offset, 200 - 50 * 16 * 0.1 / (1000.0 / 60), 1e-9);
    clock().advance(160ms);
    // One step of 160 ms counts in full: 176 ms since the first tick make 52.8 and leave 147.2.
    // Speed depends on elapsed time, not on the number of ticks.
    EXPECT_NEAR(
        canvas().horizontal().position()->offset, 200 - 50 * 176 * 0.1 / (1000.0 / 60), 1e-9);

    // The window would agree again, but the refusal is remembered, so the ticker goes on doing the
    // work.
    services().answer = true;
    testcore::resultOf(canvas().edgeScrollMouse(30, 300));
    EXPECT_EQ(calls.size(), asked) << "refused once: never asked again";
    testcore::resultOf(canvas().edgeScrollMouse(640, 300));
    // The offset is noted before the clock moves. A ticker still running would change it within
    // the next 100 ms.
    const double stopped = canvas().horizontal().position()->offset;
    clock().advance(100ms);
    EXPECT_EQ(canvas().horizontal().position()->offset, stopped)
        << "the inner area stops the ticker";

    testcore::resultOf(canvas().edgeScrollMouse(30, 300));
    canvas().disableEdgeScroll();
    const double left = canvas().horizontal().position()->offset;
    clock().advance(100ms);
    EXPECT_EQ(canvas().horizontal().position()->offset, left) << "leaving the picture stops it";
    EXPECT_EQ(canvas().edgeScrollState(), CanvasModel::EdgeScrollState::inactive);
}

TEST_F(CanvasModelTest, EdgeScrollingNeedsAnInnerAreaAndRoomToScroll)
{
    overflowingView();
    services().answer = true;
    // Two bands of 360 fill the height of 720, so no inner area remains, and even the centre of
    // the view cannot activate scrolling.
    canvas().updateEdgeScrollEdgeThickness(360); // half the view's height
    canvas().rearmEdgeScroll();
    testcore::resultOf(canvas().edgeScrollMouse(640, 360));
    EXPECT_EQ(canvas().edgeScrollState(), CanvasModel::EdgeScrollState::armed);

    canvas().updateEdgeScrollEdgeThickness(100);
    // With room between the bands the same point activates scrolling, so the missing bumps below
    // are not due to the state.
    testcore::resultOf(canvas().edgeScrollMouse(640, 360));
    // The offset equals the maximum, so a pointer 90 px into the right band has nowhere to scroll
    // to.
    canvas().horizontal().attach({640, 0, 640, 1280}); // at its end already
    testcore::resultOf(canvas().edgeScrollMouse(1270, 360));
    EXPECT_TRUE(services().calls.isEmpty()) << "nothing left to scroll: no bump";

    canvas().horizontal().detach();
    canvas().vertical().detach();
    testcore::resultOf(canvas().edgeScrollMouse(10, 360));
    EXPECT_TRUE(services().calls.isEmpty()) << "no scroll views";
}

TEST_F(CanvasModelTest, TheThicknessComesFromTheCoreUnlessItHasNone)
{
    control().script("session_get_edge_scroll_edge_thickness", {{"value", 42}});
    testcore::resultOf(canvas().initializeEdgeScrollEdgeThickness());
    EXPECT_EQ(canvas().edgeScrollEdgeThickness(), 42);
    control().script("session_get_edge_scroll_edge_thickness", {{"value", nullptr}});
    testcore::resultOf(canvas().initializeEdgeScrollEdgeThickness());
    // No answer from the core leaves the thickness read before, rather than setting it to 0.
    EXPECT_EQ(canvas().edgeScrollEdgeThickness(), 42);
}

TEST_F(CanvasModelTest, TheLocalPointerTakesOverFromThePeersCursor)
{
    canvas().updateLocalCursor(); // no state for the peer yet: nothing to do
    RemoteCursorMovedState::init(context().registry(), u"123"_s);
    ObservableBool *moved = RemoteCursorMovedState::find(context().registry(), u"123"_s);
    ASSERT_NE(moved, nullptr);
    // Set to true before both calls, so that each has to clear the flag on its own.
    moved->setValue(true);
    canvas().updateLocalCursor();
    EXPECT_FALSE(moved->value());
    moved->setValue(true);
    canvas().activateLocalCursor();
    EXPECT_FALSE(moved->value());
    RemoteCursorMovedState::remove(context().registry(), u"123"_s);
    EXPECT_EQ(RemoteCursorMovedState::find(context().registry(), u"123"_s), nullptr);
}

TEST_F(CanvasModelTest, TheCanvasOptionKeepsItsKeyOrderAndNumberForms)
{
    // The display comes first among the arguments and last in the text. Whole numbers keep their
    // ".0" and the display is an integer, so the strings are compared as they are and not as
    // parsed JSON.
    EXPECT_EQ(canvasConfigJson(0, 320, 180, -320, -180, 1),
        u"{\"xCursor\":320.0,\"yCursor\":180.0,\"xCanvas\":-320.0,\"yCanvas\":-180.0,"
        "\"scale\":1.0,\"currentDisplay\":0}"_s);
    // 2/3 is written with as many digits as are needed to read the same double back.
    EXPECT_EQ(canvasConfigJson(-1, 0.5, 0, 12.25, 0, 2.0 / 3),
        u"{\"xCursor\":0.5,\"yCursor\":0.0,\"xCanvas\":12.25,\"yCanvas\":0.0,"
        "\"scale\":0.6666666666666666,\"currentDisplay\":-1}"_s);

    const QUuid session = QUuid::createUuid();
    // The call needs a scripted answer to complete. Its value is not used, as the test looks at
    // the arguments that were sent.
    control().script("session_set_ui_option", {{"value", nullptr}});
    testcore::resultOf(setCanvasConfig(context().platformFFI(), session, 1, 2, 3, 4, 5, 0.5));
    const nlohmann::json args = control().lastArgs("session_set_ui_option");
    // The core gets the session id without the braces that QUuid adds by default.
    EXPECT_EQ(args["sessionId"], session.toString(QUuid::WithoutBraces).toStdString());
    EXPECT_EQ(args["k"], "canvas");
    EXPECT_EQ(args["v"],
        "{\"xCursor\":2.0,\"yCursor\":3.0,\"xCanvas\":4.0,\"yCanvas\":5.0,"
        "\"scale\":0.5,\"currentDisplay\":1}");
}
