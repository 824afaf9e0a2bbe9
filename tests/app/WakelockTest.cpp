// The wake lock each window keeps while its pages want the screen awake.

#include "WindowTest.h"

using namespace Qt::StringLiterals;

// Checks how the keys that pages enable and disable add up to one system lock, read back through
// systemLockOn. Each test scripts the local option's answers before the enable calls that depend
// on them.
class Wakelock : public WindowTest
{
};

TEST_F(Wakelock, WakeLockFollowsKeysAndTheOption)
{
    WindowContext &window = openedWindow();
    WakelockManager &lock = window.wakelock();
    control().script("main_get_local_option", {{"value", "N"}});
    lock.enable(u"off"_s);
    EXPECT_FALSE(wakeLock().systemLockOn) << "a key enabled with the option off is not recorded";

    // Two answers, matching the two enable calls below.
    control().script("main_get_local_option", {{"value", ""}}, 2);
    lock.enable(u"a"_s);
    lock.enable(u"b"_s);
    EXPECT_TRUE(wakeLock().systemLockOn);
    lock.disable(u"a"_s);
    EXPECT_TRUE(wakeLock().systemLockOn);
    // Disabling a key that was never enabled must not use up b's hold.
    lock.disable(u"never"_s);
    EXPECT_TRUE(wakeLock().systemLockOn);
    lock.disable(u"b"_s);
    EXPECT_FALSE(wakeLock().systemLockOn);
}

TEST_F(Wakelock, TwoWindowsShareTheSystemWakeLock)
{
    control().script("main_get_local_option", {{"value", ""}}, 2);
    WindowContext &first = openedWindow();
    WindowContext &second = openedWindow();
    first.wakelock().enable(u"page"_s);
    // Both windows use the same key, so a hold has to be counted per window, not by key alone.
    second.wakelock().enable(u"page"_s);
    first.wakelock().disable(u"page"_s);
    EXPECT_TRUE(wakeLock().systemLockOn) << "the other window still holds it";
    second.wakelock().disable(u"page"_s);
    EXPECT_FALSE(wakeLock().systemLockOn);
}
