// "Adjust Window" over a session: when it is offered (view style, tab count, screen, hidden
// window, full screen) and what pressing it does to the window's frame and maximized flag.

#include "models/display/ScreenAdjustor.h"

#include "common/Observable.h"
#include "display/FakeWindowFitHost.h"
#include "models/canvas/CanvasModel.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/session/SharedStates.h"
#include "models/window/StateGlobal.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Drives a ScreenAdjustor over a fake window host and a session whose peer display, view style and
// pixel ratio the fixture sets. Questions go through offered(), which scripts the view style
// first; presses go through doAdjustWindow and are judged by the host's frame, the maximized flag
// and the count of leave-fullscreen calls. Tests start from a 1280 × 720 display at ratio 1, which
// fits the work area.
class ScreenAdjustorTest : public WindowFitTest
{
protected:
    void SetUp() override
    {
        // The base creates the session and the adjustor, so it has to run before showDisplay
        // reaches for ffi().
        WindowFitTest::SetUp();
        showDisplay({1280, 720}, 1.0);
    }

    /// The peer shows a display of `size`, drawn at its original size on a screen of `ratio`.
    void showDisplay(QSize size, double ratio)
    {
        ffi().ffiModel().peerInfo().displays = {{QRect(QPoint(0, 0), size)}};
        CanvasModel &canvas = ffi().canvasModel();
        // The metrics and the scripted style go in before updateViewStyle, so that the refresh
        // works with both.
        canvas.setWindowMetrics(host.windowSize(), ratio);
        control().script("session_get_view_style", {{"value", "original"}});
        testcore::resultOf(canvas.updateViewStyle(false));
    }
    bool offered(const char *viewStyle = "original")
    {
        control().script("session_get_view_style", {{"value", viewStyle}});
        return testcore::resultOf(adjustor().isWindowCanBeAdjusted());
    }

    StateGlobal &state() { return context().stateGlobal(); }
    InstanceRegistry &registry() { return context().registry(); }
};

TEST_F(ScreenAdjustorTest, OfferedOnlyForTheOriginalStyleInAWindowOfOneTab)
{
    EXPECT_TRUE(offered("original"));
    EXPECT_FALSE(offered("adaptive"));
    EXPECT_FALSE(offered("custom"));
    EXPECT_FALSE(offered(""));

    RemoteCountState::find(registry())->setValue(2);
    EXPECT_FALSE(offered()) << "two remote tabs";
    // Each refusal is undone before the next one is tried, so that a single cause is at work each
    // time.
    RemoteCountState::find(registry())->setValue(1);

    host.hidden = true;
    EXPECT_FALSE(offered()) << "a hidden window has no frame";
    host.hidden = false;

    host.screenList.clear();
    EXPECT_FALSE(offered()) << "no screen holds the window";
    host.screenList = {{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}}};

    showDisplay({2560, 1440}, 1.0);
    EXPECT_FALSE(offered()) << "larger than the work area";
    // 2560 × 1440 at ratio 2 takes 1280 × 720 logical pixels, the size already accepted above.
    showDisplay({2560, 1440}, 2.0);
    EXPECT_TRUE(offered()) << "at ratio 2 it takes half the logical pixels";
}

TEST_F(ScreenAdjustorTest, PressingItFitsTheFrameAndClearsMaximized)
{
    state().setMaximized(true);
    host.frame = QRectF(1500, 900, 400, 400);
    testcore::resultOf(adjustor().doAdjustWindow());
    // The right and bottom edges touch the work area: 1920 - 1290 = 630 and 1040 - 788 = 252.
    EXPECT_EQ(host.frame, QRectF(630, 252, 1290, 788)); // moved back inside the work area
    EXPECT_FALSE(state().maximized());
    EXPECT_EQ(leftFullscreen, 1) << "the fullscreen setter is always told";
}

TEST_F(ScreenAdjustorTest, AFailedFrameChangeLeavesMaximizedAlone)
{
    state().setMaximized(true);
    host.refuseFrames = true;
    testcore::resultOf(adjustor().doAdjustWindow());
    // The fake counts refused attempts too, so the 1 proves that the change was tried.
    EXPECT_EQ(host.frameChanges, 1);
    EXPECT_TRUE(state().maximized());
}

TEST_F(ScreenAdjustorTest, InFullScreenItWaitsForTheFrameToComeBackBeforeMeasuring)
{
    state().setFullscreen(true, false);
    host.frame = QRectF(0, 0, 1920, 1080);
    host.decorations = QSizeF(0, 0);
    EXPECT_TRUE(offered()) << "judged with the decorations it will get back";

    const QFuture<void> fitting = adjustor().doAdjustWindow();
    EXPECT_EQ(leftFullscreen, 1);
    // The window manager restores the frame meanwhile.
    state().setFullscreen(false, false);
    // The restored frame has to be in place before the delay runs out, or the full-screen size
    // would be measured.
    host.frame = QRectF(200, 100, 1290, 800);
    host.decorations = QSizeF(10, 40);
    // Stops 1 ms short of the delay and runs the pending events, to catch a fit made too early.
    clock().advance(ScreenAdjustor::kLeaveFullscreenDelay - 1ms);
    QCoreApplication::processEvents();
    EXPECT_EQ(host.frameChanges, 0);
    clock().advance(1ms);
    testcore::resultOf(fitting);
    // Centred on the restored frame: the width is unchanged, and the height drops from 800 to 788,
    // which moves the top by 6 to 106.
    EXPECT_EQ(host.frame, QRectF(200, 106, 1290, 788));
}
