// The Linux program's share of the runner: a facility here for every plug-in the windows rely
// on, and the first-frame watchdog on a real window, driven by a fake clock.

#include <gtest/gtest.h>

#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "FakeClock.h"
#include "LinuxFirstFrameWatch.h"
#include "LinuxPlugins.h"

TEST(LinuxRunner, EveryPluginTheWindowsTakeHasAFacilityHere)
{
    for (const std::string_view plugin : runner::kWindowPlugins)
        EXPECT_FALSE(linuxFacilityOf(plugin).empty()) << plugin;
    for (const std::string_view plugin : runner::kSubWindowPlugins)
        EXPECT_FALSE(linuxFacilityOf(plugin).empty()) << plugin;
    EXPECT_TRUE(linuxFacilityOf("no_such_plugin").empty());
}

TEST(LinuxRunner, TheWatchdogCountsUntilTheWindowIsExposedAndStartsAgainOnAShow)
{
    FakeClock clock;
    QWidget window;
    window.setLayout(new QVBoxLayout);
    auto *watch = new LinuxFirstFrameWatch(window, clock);

    // Hidden, the window draws nothing: the watchdog counts on and gives up at tick 26.
    clock.advance(std::chrono::milliseconds(200 * 30));
    EXPECT_EQ(watch->watchdog().ticks(), 26u);
    EXPECT_EQ(clock.pendingTimers(), 0);

    // A show before the first frame starts the count again; the exposure ends the watch.
    window.show();
    EXPECT_EQ(watch->watchdog().ticks(), 0u);
    EXPECT_EQ(clock.pendingTimers(), 1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(watch->watchdog().hasFirstFrame());
    clock.advance(std::chrono::milliseconds(200));
    EXPECT_EQ(clock.pendingTimers(), 0) << "one last nudge stopped the timer";
    window.hide();
    window.show();
    EXPECT_EQ(clock.pendingTimers(), 0) << "no watch after the first frame";
}
