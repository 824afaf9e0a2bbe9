// Fitting a session window to the peer's display: the fitted frame for one and two screens,
// device pixel ratios 1 and 2, windows larger than the screen or near its edges, and the
// screen that holds a window. All in Qt's logical pixels.

#include "models/display/WindowFit.h"

#include <gtest/gtest.h>

#include "QtPrinting.h"

namespace {

// A 1920 × 1080 screen with a 40 px task bar at the bottom, and a second one of 2560 × 1440 to
// its right whose task bar is on the left.
const windowfit::Screen kLeftScreen {{0, 0, 1920, 1080}, {0, 0, 1920, 1040}};
const windowfit::Screen kRightScreen {{1920, 0, 2560, 1440}, {1980, 0, 2500, 1440}};

/// A window with a 10 × 40 px native frame around its content, showing a 28 px tab bar.
windowfit::Input windowAt(const QRectF &frame, QSize display, double canvasScale,
    const windowfit::Screen &screen = kLeftScreen)
{
    windowfit::Input input;
    input.windowFrame = frame;
    input.windowSize = frame.size() - QSizeF(10, 40);
    input.workArea = screen.workArea;
    input.display = display;
    input.canvasScale = canvasScale;
    input.viewMargins = QSizeF(0, 28);
    return input;
}

} // namespace

TEST(WindowFit, FittedFrameAcrossScreensRatiosAndWindowSizes)
{
    const struct {
        const char *what;
        windowfit::Input input;
        std::optional<QRectF> frame;
    } cases[] = {
        // 1280 + 10 by 720 + 28 + 40, centred on the current frame.
        {"ratio 1", windowAt({100, 100, 1290, 800}, {1280, 720}, 1.0), QRectF(100, 106, 1290, 788)},
        // Original style at ratio 2 shows one remote pixel per physical pixel: half the size.
        {"ratio 2", windowAt({100, 100, 1290, 800}, {1920, 1080}, 0.5), QRectF(260, 196, 970, 608)},
        {"display larger than the work area", windowAt({100, 100, 1290, 800}, {1920, 1080}, 1.0),
            std::nullopt},
        {"window larger than the screen", windowAt({-8, -8, 1936, 1096}, {1280, 720}, 1.0),
            QRectF(315, 146, 1290, 788)},
        // Near the right and bottom edges the frame moves back inside the work area...
        {"near the bottom right", windowAt({1500, 900, 400, 400}, {1280, 720}, 1.0),
            QRectF(630, 252, 1290, 788)},
        // ... near the left and top ones it keeps the work area's left and top.
        {"near the top left", windowAt({-300, -200, 400, 400}, {1280, 720}, 1.0),
            QRectF(0, 0, 1290, 788)},
        {"on the second screen", windowAt({4000, 300, 800, 600}, {1280, 720}, 1.0, kRightScreen),
            QRectF(3190, 206, 1290, 788)},
        {"on the second screen at ratio 2",
            windowAt({2000, 300, 800, 600}, {2560, 1440}, 0.5, kRightScreen),
            QRectF(1980, 206, 1290, 788)},
        {"fit below 300", windowAt({100, 100, 800, 600}, {400, 200}, 0.5), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(windowfit::fittedFrame(c.input), c.frame);
    }
}

TEST(WindowFit, UntrustworthyMeasurementsGiveNoFrame)
{
    // A frame smaller than its content cannot be measured; rounding within 0.1 px can.
    windowfit::Input input = windowAt({100, 100, 1290, 800}, {1280, 720}, 1.0);
    input.windowSize = QSizeF(1300, 760);
    EXPECT_EQ(windowfit::fittedFrame(input), std::nullopt);
    input.windowSize = QSizeF(1290.05, 800.05);
    EXPECT_NE(windowfit::fittedFrame(input), std::nullopt);
}

TEST(WindowFit, FullScreenMenuAssumesTheDecorationsToCome)
{
    // In full screen frame and content agree; the entry is judged with 16 × 9 px of frame and
    // the 28 px tab bar, whatever the page measures now.
    windowfit::Input input = windowAt({0, 0, 1920, 1080}, {1280, 720}, 1.0);
    input.windowSize = QSizeF(1920, 1080);
    input.viewMargins = QSizeF(0, 0);
    input.fullscreenMenu = true;
    EXPECT_EQ(windowfit::fittedFrame(input), QRectF(312, 161.5, 1296, 757));
    // A display that would fill the screen once the frame is back is not offered.
    input.display = QSize(1910, 1000);
    EXPECT_EQ(windowfit::fittedFrame(input), std::nullopt);
}

TEST(WindowFit, TheScreenThatHoldsMostOfTheWindow)
{
    const QList<windowfit::Screen> screens {kLeftScreen, kRightScreen};
    const auto holding = [&](const QRectF &frame) {
        const auto screen = windowfit::screenHolding(screens, frame);
        return screen ? screen->frame : QRectF();
    };
    EXPECT_EQ(holding({100, 100, 800, 600}), kLeftScreen.frame);
    EXPECT_EQ(holding({1800, 100, 800, 600}), kRightScreen.frame); // mostly on the right one
    EXPECT_EQ(holding({1500, 100, 800, 600}), kLeftScreen.frame);
    EXPECT_EQ(holding({-900, 100, 800, 600}), kLeftScreen.frame); // off screen: the nearest
    EXPECT_EQ(holding({5000, 100, 800, 600}), kRightScreen.frame);
    EXPECT_EQ(windowfit::screenHolding({}, {0, 0, 10, 10}), std::nullopt);
}
