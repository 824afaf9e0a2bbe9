// The first-frame watchdog, tick by tick.

#include <gtest/gtest.h>

#include "FirstFrameWatchdog.h"

using namespace runner;
using Step = FirstFrameWatchdog::Step;

namespace {

const Step kRedraw {.redraw = true};
const Step kNudge {.nudge = true};
const Step kGiveUp {.giveUp = true, .stopTimer = true};
const Step kStop {.stopTimer = true};
const Step kLastNudge {.nudge = true, .stopTimer = true};

} // namespace

TEST(FirstFrameWatchdog, RedrawsTwiceNudgesThenGivesUpAtTick26)
{
    FirstFrameWatchdog watchdog;
    EXPECT_EQ(watchdog.tick(true), kRedraw);
    EXPECT_EQ(watchdog.tick(true), kRedraw);
    for (int tick = 3; tick <= 25; ++tick) {
        SCOPED_TRACE(tick);
        EXPECT_EQ(watchdog.tick(true), kNudge);
    }
    EXPECT_EQ(watchdog.tick(true), kGiveUp);
    // A tick that was queued before the timer stopped neither counts nor writes again.
    EXPECT_EQ(watchdog.tick(true), kStop);
    EXPECT_EQ(FirstFrameWatchdog::kGiveUpLine,
        "quorvane: Ui window did not render its first frame, giving up.\n");
}

TEST(FirstFrameWatchdog, AFirstFrameEndsTheWatchWithOneNudge)
{
    FirstFrameWatchdog watchdog;
    EXPECT_EQ(watchdog.tick(true), kRedraw);
    watchdog.firstFrameRendered();
    EXPECT_EQ(watchdog.tick(true), kLastNudge);
    // A show after the first frame starts no timer.
    EXPECT_FALSE(watchdog.shown(true));
}

TEST(FirstFrameWatchdog, AShowBeforeTheFirstFrameStartsTheCountAgain)
{
    FirstFrameWatchdog watchdog;
    for (int tick = 1; tick <= 26; ++tick)
        watchdog.tick(true);
    ASSERT_EQ(watchdog.ticks(), 26u);
    EXPECT_TRUE(watchdog.shown(true));
    EXPECT_EQ(watchdog.ticks(), 0u);
    EXPECT_EQ(watchdog.tick(true), kRedraw);
    // Without a view there is nothing to watch.
    EXPECT_FALSE(watchdog.shown(false));
    EXPECT_EQ(watchdog.tick(false), kStop);
}
