// The stand-in core's settings: test overrides, then the environment.

#include "Config.h"

#include <cstdlib>
#include <gtest/gtest.h>

using quorvane::core::Config;

// Looks settings up and converts their text: some-setting comes from QUORVANE_SOME_SETTING, an
// override hides it, and an empty override uncovers it again.
TEST(CoreConfig, OverridesWinOverTheEnvironment)
{
    ::setenv("QUORVANE_SOME_SETTING", "from-env", 1);
    Config config;
    EXPECT_EQ(config.text("some-setting"), "from-env");
    config.set("some-setting", "override");
    EXPECT_EQ(config.text("some-setting"), "override");
    config.set("some-setting", "");
    EXPECT_EQ(config.text("some-setting"), "from-env");
    ::unsetenv("QUORVANE_SOME_SETTING");
    EXPECT_FALSE(config.value("some-setting").has_value());
}

// The yes words match in either letter case, and other text, such as maybe, is false. A number
// that cannot be parsed gives the caller's default, here 1.
TEST(CoreConfig, FlagsAndNumbers)
{
    Config config;
    for (const char *yes : {"1", "y", "YES", "true", "On"}) {
        config.set("f", yes);
        EXPECT_TRUE(config.flag("f")) << yes;
    }
    for (const char *no : {"0", "n", "no", "false", "maybe"}) {
        config.set("f", no);
        EXPECT_FALSE(config.flag("f")) << no;
    }
    config.set("n", "250");
    EXPECT_EQ(config.number("n", 1), 250);
    config.set("n", "abc");
    EXPECT_EQ(config.number("n", 1), 1);
}
