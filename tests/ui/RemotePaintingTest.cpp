// How the remote page paints: the filtering by scale, the Linux display-scale rule, truncated
// picture positions and where the peer's cursor goes.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "ui/pages/CursorPaint.h"
#include "ui/pages/ImagePainter.h"

using namespace Qt::StringLiterals;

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
    const auto paintAt = [&picture](double x, double y) {
        QImage target(40, 40, QImage::Format_RGBA8888);
        target.fill(Qt::black);
        QPainter painter(&target);
        paintScaledImage(painter, picture, x, y, 1);
        painter.end();
        return target;
    };
    // x = 2.9 starts on column 2; x = -1.5 on column -1, so column 2 is its last red one.
    QImage at = paintAt(2.9, 0);
    EXPECT_EQ(at.pixelColor(2, 1), QColor(Qt::red));
    EXPECT_EQ(at.pixelColor(1, 1), QColor(Qt::black));
    at = paintAt(-1.5, 0);
    EXPECT_EQ(at.pixelColor(2, 1), QColor(Qt::red));
    EXPECT_EQ(at.pixelColor(3, 1), QColor(Qt::black));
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
    EXPECT_DOUBLE_EQ(at->x, (500 - 16) * 0.5 + 20);
    EXPECT_DOUBLE_EQ(at->y, (300 - 16) * 0.5 + 10);
    EXPECT_DOUBLE_EQ(at->scale, 1);

    // Zoomed: drawn at the canvas scale.
    CursorPaintInput zoomed = base;
    zoomed.zoomCursor = true;
    at = cursorPaintPlacement(zoomed);
    ASSERT_TRUE(at);
    EXPECT_DOUBLE_EQ(at->x, 500 - 16 + 20 / 0.5);
    EXPECT_DOUBLE_EQ(at->scale, 0.5);

    // Original size in scroll views: a negative canvas x gives way to the scroll position.
    CursorPaintInput scrolled = base;
    scrolled.scale = 1;
    scrolled.originalStyle = true;
    scrolled.scrollbar = true;
    scrolled.canvasOffset = {-300, 10};
    scrolled.scrollX = 0.25;
    at = cursorPaintPlacement(scrolled);
    ASSERT_TRUE(at);
    EXPECT_DOUBLE_EQ(at->x, 500 - 16 - 1920 * 0.25);
    EXPECT_DOUBLE_EQ(at->y, 300 - 16 + 10);

    scrolled.displaysRect.reset();
    EXPECT_FALSE(cursorPaintPlacement(scrolled)) << "no displays rectangle: nothing drawn";
}
