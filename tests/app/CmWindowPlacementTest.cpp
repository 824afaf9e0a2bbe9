// The connection-manager window's placement at the top right of its screen, in physical
// pixels, and the fallback when the window's screen is unknown.

#include "models/cm/CmWindowPlacement.h"

#include <gtest/gtest.h>

#include "FakeWindowManager.h"

using namespace Qt::StringLiterals;

TEST(CmWindowPlacement, TheWindowSitsAtTheTopRightOfItsWorkAreaInPhysicalPixels)
{
    struct Case {
        double scale;
        QRect workArea;
        QSize size;
        QRect bounds;
    };
    // The size is scaled first and then set against the right edge of the work area. At 1.5,
    // 700x490 becomes 1050x735 and the left edge is 2880 - 1050 = 1830. At 1.25 the height 612.5
    // rounds up to 613, and a screen left of the origin gives -1920 + 1920 - 875 = -875.
    const Case cases[] = {
        {1.0, {0, 0, 1920, 1040}, {300, 490}, {1620, 0, 300, 490}},
        {1.5, {0, 0, 2880, 1560}, {700, 490}, {1830, 0, 1050, 735}},
        {2.0, {3840, 40, 3840, 2120}, {300, 490}, {7080, 40, 600, 980}},
        {1.25, {-1920, 0, 1920, 1080}, {700, 490}, {-875, 0, 875, 613}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.scale);
        EXPECT_EQ(cmWindowPhysicalBounds(c.size, {c.scale, c.workArea}), c.bounds);
    }
    // A known scale alone is not enough: without a work area there are no bounds.
    EXPECT_EQ(cmWindowPhysicalBounds({700, 490}, {1.5, std::nullopt}), std::nullopt);
}

TEST(CmWindowPlacement, AnUnknownScreenLeavesTheSizeAlignedTopRight)
{
    FakeWindowManager window;
    setWindowsCmWindowBounds(window, {700, 490}, [](QString *error) {
        *error = u"no window information"_s;
        return std::optional<CmWindowScreenInfo>();
    });
    EXPECT_EQ(window.aligned, WindowManager::Alignment::TopRight);
    EXPECT_EQ(window.frame().size(), QSize(700, 490));

    FakeWindowManager offScreen;
    setWindowsCmWindowBounds(offScreen, {300, 490}, [](QString *) {
        // Here the lookup succeeds but carries no work area, which must end in the same fallback
        // as a failed lookup.
        return std::optional<CmWindowScreenInfo>(CmWindowScreenInfo {2.0, {}});
    });
    EXPECT_EQ(offScreen.aligned, WindowManager::Alignment::TopRight) << "no screen: the fallback";

    FakeWindowManager placed;
    setWindowsCmWindowBounds(placed, {700, 490}, [](QString *) {
        return std::optional<CmWindowScreenInfo>(CmWindowScreenInfo {1.5, QRect(0, 0, 2880, 1560)});
    });
    // Alignment belongs to the fallback, so a window with known bounds must not be aligned as
    // well.
    EXPECT_FALSE(placed.aligned);
    // The physical bounds 1830, 0, 1050x735 divided by 1.5 give 1220, 0, 700x490.
    EXPECT_EQ(placed.frame(), QRect(1220, 0, 700, 490))
        << "this window system takes the same physical bounds in logical pixels";
}
