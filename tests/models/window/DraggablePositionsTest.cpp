// The remembered positions of the draggable overlays: the stored text, the drag and the move
// back inside a window that shrank, and the store 500 ms after the last move.

#include "models/window/DraggablePositions.h"

#include "ModelTest.h"
#include "models/window/AppOptions.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Parsing and formatting are tested together because stored text has to survive a round trip: what
// format writes, parse must turn back into the same point.
TEST(DraggablePosition, StoredTextsReadAsTwoNumbersOrUnset)
{
    // A text gives a point only when it holds exactly two finite numbers. "1,2,3" has one part too
    // many, "1," has an empty second part, and "nan,4" is refused because no overlay can be placed
    // at such a coordinate.
    const std::pair<const char *, std::optional<QPointF>> cases[] = {
        {"20.0,80.0", QPointF(20, 80)},
        {"-3.5,1e3", QPointF(-3.5, 1000)},
        {"", std::nullopt},
        {"20.0", std::nullopt},
        {"1,2,3", std::nullopt},
        {"x,2", std::nullopt},
        {"1,", std::nullopt},
        {"nan,4", std::nullopt},
    };
    for (const auto &[text, point] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(DraggableKeyPosition::parse(QString::fromLatin1(text)), point);
    }
    // Whole numbers keep their ".0", and 1/3 is written with the 16 digits that are needed to read
    // the same double back.
    const std::pair<QPointF, const char *> written[] = {
        {{20, 80}, "20.0,80.0"},
        {{0.1, -7.25}, "0.1,-7.25"},
        {{1.0 / 3, 0}, "0.3333333333333333,0.0"},
        {{-999999, -999999}, "-999999.0,-999999.0"},
    };
    for (const auto &[point, text] : written) {
        SCOPED_TRACE(text);
        EXPECT_EQ(DraggableKeyPosition::format(point), QString::fromLatin1(text));
        // QPointF compares with a small tolerance, so the exact digits are pinned by the text
        // check before this one.
        EXPECT_EQ(DraggableKeyPosition::parse(DraggableKeyPosition::format(point)), point);
    }
}

TEST(DraggablePosition, DragsAndAdjustsKeepTheBoxInsideTheWindow)
{
    const QSizeF chat(250, 350);
    const QSizeF window(800, 600);
    EXPECT_EQ(DraggableKeyPosition::dragged({100, 100}, {30, -20}, chat, window), QPointF(130, 80));
    // 500 + 300 would be 800, but the box is 250 wide, so x stops at 800 - 250 = 550; y stops at
    // 600 - 350 = 250 instead of 500.
    EXPECT_EQ(
        DraggableKeyPosition::dragged({500, 200}, {300, 300}, chat, window), QPointF(550, 250))
        << "never past the right or bottom edge";
    EXPECT_EQ(DraggableKeyPosition::dragged({10, 10}, {-50, -50}, chat, window), QPointF(0, 0));
    // The right limit is 200 - 250 = -50 here, so the lower bound of 0 has to win over it.
    EXPECT_EQ(DraggableKeyPosition::dragged({0, 0}, {40, 0}, chat, {200, 600}).x(), 0)
        << "in a window narrower than the box it sits at 0";
}

class OverlayPositions : public ModelTest
{
};

TEST_F(OverlayPositions, APositionIsStoredOnce500MsAfterTheLastMoveAndAdjustedBackInside)
{
    ModelContext &context = openedContext();
    testcore::resultOf(
        context.options().setLocalUiOption(u"draggablePositionChat"_s, u"12.5,40.0"_s));
    // A text that cannot be read leaves the position invalid after load, just like the keyboard
    // bar, for which nothing was stored.
    testcore::resultOf(context.options().setLocalUiOption(u"draggablePositionMobile"_s, u"oops"_s));
    DraggablePositions positions(context);
    positions.load();
    EXPECT_EQ(positions.chat().position(), QPointF(12.5, 40));
    EXPECT_TRUE(positions.mobileActions().isInvalid());
    EXPECT_TRUE(positions.keyboardBar().isInvalid());

    // The two options stored above went through the same call, so the record has to be emptied
    // before stores are counted.
    control().reset();
    // The moves come 100 ms apart, so each one restarts the wait before it runs out; only the
    // fifth, at 50,20, may be stored.
    for (int step = 1; step <= 5; ++step) {
        positions.chat().update({10.0 * step, 20});
        clock().advance(100ms);
    }
    // The loop already let 100 ms pass after the last move, so this makes 499 ms.
    clock().advance(399ms);
    control().barrier();
    EXPECT_TRUE(control().calls("set_local_ui_option").empty()) << "not before 500 ms";
    clock().advance(1ms);
    // The store shows up asynchronously, and the checks below need a recorded call to look at.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !control().calls("set_local_ui_option").empty(); }));
    control().barrier();
    ASSERT_EQ(control().calls("set_local_ui_option").size(), 1u);
    EXPECT_EQ(control().lastArgs("set_local_ui_option")["v"], "50.0,20.0");

    // The window shrank: back inside, 28 px free at the bottom, never negative.
    DraggableKeyPosition &chat = positions.chat();
    chat.update({700, 500});
    // x becomes 800 - 250 = 550 and y becomes 600 - 350 - 28 = 222.
    chat.tryAdjust(250, 350, 1, {800, 600});
    EXPECT_EQ(chat.position(), QPointF(550, 222));
    // Both limits are negative now, 200 - 250 = -50 and 300 - 350 - 28 = -78, so both coordinates
    // end at 0.
    chat.tryAdjust(250, 350, 1, {200, 300});
    EXPECT_EQ(chat.position(), QPointF(0, 0));
    chat.update({10, 10});
    chat.tryAdjust(200, 45, 2, {800, 600});
    EXPECT_EQ(chat.position(), QPointF(10, 10)) << "inside already: unchanged";
}
