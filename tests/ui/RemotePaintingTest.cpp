// How the remote page paints: the filtering by scale, the Linux display-scale rule, truncated
// picture positions and where the peer's cursor goes.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "ui/pages/CursorPaint.h"
#include "ui/pages/ImagePainter.h"
#include "ui/pages/ImageScrollBars.h"

using namespace Qt::StringLiterals;

// The values bracket the limits on both sides. 0.9991 is 0.0009 away from 1 and still unfiltered,
// while 1.002 is 0.002 away and filtered. At the upper end 10 itself is still medium.
TEST(ImagePainterTest, FilteringFollowsTheScale)
{
    const std::pair<double, ImageFilter> cases[] = {{1.0, ImageFilter::none},
        {1.0005, ImageFilter::none}, {0.9991, ImageFilter::none}, {1.002, ImageFilter::medium},
        {0.5, ImageFilter::medium}, {10.0, ImageFilter::medium}, {10.5, ImageFilter::high}};
    for (const auto &[scale, filter] : cases) {
        SCOPED_TRACE(scale);
        EXPECT_EQ(imageFilterFor(scale), filter);
    }
}

// On Linux the paint scale is divided by the display's own scale: 0.5 / 2 = 0.25. A scale that is
// missing, NaN or below 1 counts as 1 and leaves 0.5, and on Windows the display scale is ignored
// even when it is 2.
TEST(ImagePainterTest, LinuxDisplaysAreSizedByTheirOwnScale)
{
    const struct {
        const char *platform;
        std::optional<double> displayScale;
        double expected;
    } cases[] = {
        {"Linux", 2.0, 0.25},
        {"Linux", 0.8, 0.5}, // below 1 counts as 1
        {"Linux", std::numeric_limits<double>::quiet_NaN(), 0.5},
        {"Linux", std::nullopt, 0.5},
        {"Windows", 2.0, 0.5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.platform);
        EXPECT_DOUBLE_EQ(
            displayPaintScale(0.5, c.displayScale, QString::fromLatin1(c.platform)), c.expected);
    }
}

TEST(ImagePainterTest, PositionsAreTruncatedTowardZeroAndNaNDrawsNothing)
{
    QImage picture(4, 4, QImage::Format_RGBA8888);
    picture.fill(Qt::red);
    // Paints the 4 by 4 red square at scale 1 on a fresh black image each time, so a red pixel can
    // only come from that one call.
    const auto paintAt = [&picture](double x, double y) {
        QImage target(40, 40, QImage::Format_RGBA8888);
        target.fill(Qt::black);
        QPainter painter(&target);
        paintScaledImage(painter, picture, x, y, 1);
        // Painting must end before the image is returned, since the painter still refers to it.
        painter.end();
        return target;
    };
    // x = 2.9 starts on column 2; x = -1.5 on column -1, so column 2 is its last red one.
    QImage at = paintAt(2.9, 0);
    // Rounding 2.9 would start at column 3 and leave this one black.
    EXPECT_EQ(at.pixelColor(2, 1), QColor(Qt::red));
    EXPECT_EQ(at.pixelColor(1, 1), QColor(Qt::black));
    at = paintAt(-1.5, 0);
    // Truncating -1.5 gives -1, so the four columns are -1 to 2. Rounding down would give -2 and
    // end at column 1.
    EXPECT_EQ(at.pixelColor(2, 1), QColor(Qt::red));
    EXPECT_EQ(at.pixelColor(3, 1), QColor(Qt::black));
    // Converting NaN to an integer is undefined in C++, so such a position has to be caught before
    // the conversion.
    at = paintAt(std::numeric_limits<double>::quiet_NaN(), 0);
    EXPECT_EQ(at.pixelColor(0, 1), QColor(Qt::black));
}

TEST(CursorPaintTest, TheCursorFollowsTheCanvasOrItsScrollPosition)
{
    CursorPaintInput base;
    base.hotSpot = {16, 16};
    base.position = {500, 300};
    base.displayOrigin = {0, 0};
    base.canvasOffset = {20, 10};
    base.scale = 0.5;
    base.displaysRect = QRect(0, 0, 1920, 1080);

    // Not zoomed: the cursor keeps its size, its position is scaled.
    std::optional<CursorPaintPlacement> at = cursorPaintPlacement(base);
    ASSERT_TRUE(at);
    // The hot spot is taken off first, so that the pointing pixel and not the image's corner marks
    // the position: 484 * 0.5 + 20 = 262, and for y 284 * 0.5 + 10 = 152.
    EXPECT_DOUBLE_EQ(at->x, (500 - 16) * 0.5 + 20);
    EXPECT_DOUBLE_EQ(at->y, (300 - 16) * 0.5 + 10);
    EXPECT_DOUBLE_EQ(at->scale, 1);

    // Zoomed: drawn at the canvas scale.
    CursorPaintInput zoomed = base;
    zoomed.zoomCursor = true;
    at = cursorPaintPlacement(zoomed);
    ASSERT_TRUE(at);
    // Here the position is in unscaled units, so the canvas offset is divided by the scale: 484 +
    // 40 = 524. Drawn at 0.5 that lands on 262, the same place as without zoom.
    EXPECT_DOUBLE_EQ(at->x, 500 - 16 + 20 / 0.5);
    EXPECT_DOUBLE_EQ(at->scale, 0.5);

    // Original size in scroll views: a negative canvas x gives way to the scroll position.
    CursorPaintInput scrolled = base;
    scrolled.scale = 1;
    scrolled.originalStyle = true;
    scrolled.scrollbar = true;
    // Only x is negative, so only x switches to the scroll position: 484 - 1920 * 0.25 = 4, where
    // the canvas offset would have given 184. For y the offset of 10 still counts, giving 294.
    scrolled.canvasOffset = {-300, 10};
    scrolled.scrollX = 0.25;
    at = cursorPaintPlacement(scrolled);
    ASSERT_TRUE(at);
    EXPECT_DOUBLE_EQ(at->x, 500 - 16 - 1920 * 0.25);
    EXPECT_DOUBLE_EQ(at->y, 300 - 16 + 10);

    scrolled.displaysRect.reset();
    EXPECT_FALSE(cursorPaintPlacement(scrolled)) << "no displays rectangle: nothing drawn";
}

// The five flags are set by position: over the image, embedded cursor, relative mode, permission,
// remote cursor moved. The cases also fix the precedence: being outside beats everything,
// embedding and relative mode hide the pointer even without permission, and a missing permission
// beats a moved remote cursor.
TEST(CursorPaintTest, PointerShapeFollowsHoverEmbeddingModeAndPermission)
{
    using S = PointerShape;
    const struct {
        const char *name;
        PointerShapeInput in;
        PointerShape shape;
    } cases[] = {
        {"outside the image", {false, true, true, false, true}, S::inherit},
        {"embedded cursor without permission", {true, true, false, false, false}, S::hidden},
        {"relative mode without permission", {true, false, true, false, false}, S::hidden},
        {"permitted, remote cursor moved", {true, false, false, true, true}, S::hidden},
        {"permitted", {true, false, false, true, false}, S::custom},
        {"not permitted", {true, false, false, false, true}, S::forbidden},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pointerShape(c.in), c.shape);
    }
}

TEST(CursorPaintTest, CursorScaleFollowsPlatformViewStyleAndDisplays)
{
    // Common base of the cases: canvas scale 0.5, pixel ratio 3 and one display of scale 1. A case
    // changes only what it is about.
    const auto input = [](const char *platform, bool zoom, const char *style) {
        CursorScaleInput in;
        in.platform = QString::fromLatin1(platform);
        in.zoomCursor = zoom;
        in.viewStyle = QString::fromLatin1(style);
        in.canvasScale = 0.5;
        in.devicePixelRatio = 3;
        in.currentDisplayScales = {1};
        return in;
    };
    CursorScaleInput linuxScaled = input("Linux", false, "adaptive");
    linuxScaled.currentDisplayScales = {2};
    CursorScaleInput macScaled = input("Mac OS", true, "adaptive");
    macScaled.currentDisplayScales = {2};
    // With all displays shown, the scale of the display under `cursorDisplayScale` counts, 2 here,
    // and not the list of current displays, which still says 1.
    CursorScaleInput linuxAll = input("Linux", true, "adaptive");
    linuxAll.allDisplays = true;
    linuxAll.cursorDisplayScale = 2;
    CursorScaleInput linuxAllOriginal = linuxAll;
    linuxAllOriginal.viewStyle = u"original"_s;
    const struct {
        const char *name;
        CursorScaleInput in;
        double scale;
    } cases[] = {
        {"Windows, original, zoom on", input("Windows", true, "original"), 1},
        {"Windows, adaptive, zoom on: s x dpr", input("Windows", true, "adaptive"), 1.5},
        {"Windows, adaptive, zoom off", input("Windows", false, "adaptive"), 1},
        {"Mac OS, adaptive, no zoom: dpr", input("Mac OS", false, "adaptive"), 3},
        {"Mac OS, custom, no zoom: dpr", input("Mac OS", false, "custom"), 3},
        {"Mac OS display of scale 2, zoom", macScaled, 0.5 * 2 * 3},
        {"Linux display of scale 2, no zoom", linuxScaled, 0.5},
        {"Linux, all displays, zoom", linuxAll, 0.5 / 2 * 3},
        {"Linux, all displays, original", linuxAllOriginal, 0.5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(desktopCursorScale(c.in), c.scale);
    }
}

TEST(ImageScrollBarsTest, CentresWhatFitsAndScrollsWhatOverflows)
{
    // The first size is the view, the second the content. The spare width is halved and cut to a
    // whole number, 101 / 2 = 50; the height overflows, so it gets no spacer and a scroll range of
    // 900 - 700 = 200.
    CrossScrollLayout layout = crossScrollLayout(QSizeF(1101, 700), QSizeF(1000, 900));
    EXPECT_EQ(layout.left, 50) << "101 pixels to spare: a left spacer of 50";
    EXPECT_FALSE(layout.horizontal);
    EXPECT_TRUE(layout.vertical) << "only the overflowing dimension gets a bar";
    EXPECT_EQ(layout.top, 0);
    EXPECT_DOUBLE_EQ(layout.maxY, 200);

    // Now both dimensions overflow: the horizontal range is 1000 - 800 = 200 and the left spacer
    // drops to 0.
    layout = crossScrollLayout(QSizeF(800, 600), QSizeF(1000, 900));
    EXPECT_TRUE(layout.horizontal && layout.vertical);
    EXPECT_DOUBLE_EQ(layout.maxX, 200);
    EXPECT_EQ(layout.left, 0);
}
