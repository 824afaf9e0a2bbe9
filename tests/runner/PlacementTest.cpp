// Fitting the window into a work area, also one left of or above the primary monitor, and
// scaling its frame by the monitor's DPI.

#include "Placement.h"

#include <climits>
#include <gtest/gtest.h>

using namespace runner;

// Checks the two calculations behind a window's place: fitting an origin and a size into a work
// area, and turning a logical placement into a frame in the monitor's pixels. Each runs over its
// own table, and neither result is fed into the other. Both tables reach the limits of int, where
// careless arithmetic would wrap.
TEST(RunnerPlacement, ClampingWorksOnSignedWorkAreas)
{
    const struct {
        const char *name;
        WorkArea area;
        Point64 origin;
        Size64 size;
        // The origin is raised to the left and top edges, then the size is cut to the room that
        // remains: "too big" keeps 1024 - 10 = 1014 by 700 - 10 = 690. An origin past the right
        // edge stays there with width 0, not a negative one.
        Point64 clampedOrigin;
        Size64 clampedSize;
    } cases[] = {
        {"inside", {0, 0, 1920, 1040}, {10, 10}, {800, 600}, {10, 10}, {800, 600}},
        {"too big", {0, 0, 1024, 700}, {10, 10}, {1200, 900}, {10, 10}, {1014, 690}},
        {"left of the area", {100, 50, 1920, 1040}, {10, 10}, {800, 600}, {100, 50}, {800, 600}},
        {"a monitor left of the primary", {-1920, 0, 0, 1040}, {-1910, 10}, {800, 600}, {-1910, 10},
            {800, 600}},
        {"a monitor above the primary", {0, -1080, 1920, -40}, {10, -1070}, {800, 1200},
            {10, -1070}, {800, 1030}},
        {"an origin left of a negative area", {-1920, -1080, -1000, 0}, {-5000, -2000}, {800, 600},
            {-1920, -1080}, {800, 600}},
        {"an origin beyond the right edge", {0, 0, 100, 100}, {500, 10}, {800, 600}, {500, 10},
            {0, 90}},
        {"far coordinates do not wrap", {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
            {INT_MAX - 5, INT_MIN}, {800, 600}, {INT_MAX - 5, INT_MIN}, {5, 600}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Point64 origin = c.origin;
        Size64 size = c.size;
        clampToWorkArea(c.area, origin, size);
        EXPECT_EQ(origin, c.clampedOrigin);
        EXPECT_EQ(size, c.clampedSize);
    }
}

TEST(RunnerPlacement, TheFrameIsScaledByTheMonitorsDpiAndTruncated)
{
    const struct {
        Placement logical;
        uint32_t dpi;
        FrameRect frame;
    } cases[] = {
        {{{10, 10}, {800, 600}}, 96, {10, 10, 800, 600}},
        {{{10, 10}, {800, 600}}, 144, {15, 15, 1200, 900}},
        {{{10, 10}, {800, 600}}, 120, {12, 12, 1000, 750}},
        {{{7, 3}, {801, 599}}, 120, {8, 3, 1001, 748}},
        // Truncated toward zero on monitors left of and above the primary one.
        {{{-1910, -7}, {800, 600}}, 120, {-2387, -8, 1000, 750}},
        // Kept within the coordinates a window takes.
        {{{INT_MAX, INT_MIN}, {INT_MAX, 1}}, 192, {INT_MAX, INT_MIN, INT_MAX, 2}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dpi);
        // Each value is multiplied by dpi / 96 and loses its fraction: at 120, 801 becomes 1001.25
        // and then 1001, and -7 becomes -8.75 and then -8.
        EXPECT_EQ(scaleForDpi(c.logical, c.dpi), c.frame);
    }
}
