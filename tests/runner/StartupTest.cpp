// The program's start-up over fakes: its failure texts and exit codes, the core's start call,
// the installation switch, the running main window, the role flags and the window it makes.

#include <climits>
#include <functional>
#include <gtest/gtest.h>

#include "FakeStartPlatform.h"

using namespace runner;
using namespace runner::fakes;

namespace {

using Steps = std::vector<std::string>;

// Runs the start-up over fakes and compares what they recorded: the steps in order, the output
// lines, the notes, the window plans and the exit code. The path leads from loading the core
// through both sets of arguments, the installation switch and the application's name to the search
// for a running window. From there the start is either handed over or goes on to its own window
// and message loop. This list is the whole path, and the shorter ones show where a start has to
// end.
const Steps kWholeStart {"load", "command line", "quorvane_core_main_args", "free_c_args",
    "quorvane_is_disable_installation", "get_quorvane_app_name", "find running window", "console",
    "prepare thread", "create window", "message loop"};

} // namespace

TEST(RunnerStartup, FailuresAndEarlyEndsHaveTheirTextAndCode)
{
    const struct {
        const char *name;
        std::function<void(FakeStart &)> setUp;
        int exitCode;
        Steps outputLines;
        Steps steps;
    } cases[] = {
        {"the service-control command runs alone",
            [](FakeStart &s) {
                // The command is recognised before anything else: "service control" is the only
                // step, so it works without the core library. Its result, here 1060, is passed on
                // unchanged as the exit code.
                s.commandTail = u"--service-control remove Velthar";
                s.serviceControlResult = 1060;
            },
            1060, {}, {"service control"}},
        {"the bare word is the command too",
            [](FakeStart &s) { s.commandTail = u"--service-control"; }, 0, {}, {"service control"}},
        {"a TAB after the word", [](FakeStart &s) { s.commandTail = u"--service-control\tx"; }, 0,
            {}, {"service control"}},
        {"a longer word is no command",
            [](FakeStart &s) { s.commandTail = u"--service-controls remove x"; }, 0, {},
            kWholeStart},
        {"no core library", [](FakeStart &s) { s.core.loads = false; }, 1,
            {"Failed to load libquorvane.dll."}, {"load"}},
        {"no start export", [](FakeStart &s) { s.core.hasMainArgs = false; }, 1,
            {"Failed to get quorvane_core_main."}, {"load"}},
        {"no release export", [](FakeStart &s) { s.core.hasFreeArgs = false; }, 1,
            {"Failed to get free_c_args."}, {"load"}},
        {"the core deals with the process itself",
            [](FakeStart &s) { s.core.answersNoList = true; }, 0, {},
            {"load", "command line", "quorvane_core_main_args"}},
        {"the window cannot be made", [](FakeStart &s) { s.windows.creates = false; }, 1, {},
            Steps(kWholeStart.begin(), kWholeStart.end() - 1)},
        {"the loop's end is the exit code", [](FakeStart &s) { s.windows.loopResult = 7; }, 7, {},
            kWholeStart},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FakeStart start;
        c.setUp(start);
        EXPECT_EQ(start.run(), c.exitCode);
        EXPECT_EQ(start.record.outputLines, c.outputLines);
        // The exact list also shows what did not happen. Without "free_c_args" the steps end at
        // "load", so the core is never asked for an array that could not be given back.
        EXPECT_EQ(start.record.steps, c.steps);
    }
}

TEST(RunnerStartup, TheCoreGetsAZeroCountAndItsArrayBackOnce)
{
    FakeStart start;
    start.core.mainArgs = {"--from-core", ""};
    start.arguments = {"--connect", "", "123"};
    ASSERT_EQ(start.run(), 0);
    // The count is filled in by the core, so it must hold 0 and not a leftover value when the call
    // is made.
    EXPECT_EQ(start.core.countBeforeCall, 0);
    EXPECT_EQ(start.core.freeCalls, 1);
    // The very pointer the core handed out has to go back to it, not a copy, because the core
    // releases its own memory.
    EXPECT_EQ(start.core.freedArray, start.core.handedOut);
    // The empty text counts as an element, so the array of "--from-core" and "" goes back with 2.
    EXPECT_EQ(start.core.freedCount, 2);
    ASSERT_EQ(start.record.plans.size(), 1u);
    // The command line first, then the core's, empty texts kept in their places.
    EXPECT_EQ(start.record.plans[0].entryPointArguments,
        (Arguments {"--connect", "", "123", "--from-core", ""}));
}

TEST(RunnerStartup, BrokenCountsFromTheCoreCopyOnlyWhatIsThere)
{
    const struct {
        const char *name;
        // What the core claims as its count. Without a value it answers the true one, which is 2
        // for "a" and "b".
        std::optional<int32_t> count;
        // Copying ends at the count or at the null entry, whichever comes first. INT_MAX therefore
        // gives just "a" and "b", and a count of 1 gives "a" even where no null entry follows to
        // stop at.
        bool nullTerminated;
        Arguments copied;
        bool noted;
    } cases[] = {
        {"the count", std::nullopt, true, {"a", "b"}, false},
        {"no arguments", 0, true, {}, false},
        {"a negative count", -5, true, {}, true},
        {"a huge count stops at the array's end", INT_MAX, true, {"a", "b"}, true},
        {"a count short of the array", 1, false, {"a"}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FakeStart start;
        start.core.mainArgs = {"a", "b"};
        start.core.answeredCount = c.count;
        start.core.nullTerminated = c.nullTerminated;
        ASSERT_EQ(start.run(), 0);
        ASSERT_EQ(start.record.plans.size(), 1u);
        EXPECT_EQ(start.record.plans[0].entryPointArguments, c.copied);
        // A note is left only for a count that cannot be right: the negative one and the one that
        // runs past the array's end.
        EXPECT_EQ(!start.record.notes.empty(), c.noted);
        // The core gets back exactly what it answered.
        EXPECT_EQ(start.core.freedCount, c.count.value_or(2));
    }
}

TEST(RunnerStartup, TheWindowsRoleTitleAndTaskbarComeFromTheFirstArgument)
{
    // The role goes by how the first argument begins, so "--cm-longer" makes a connection manager
    // and "--cm" in third place does not. Removal needs the exact word: with installation disabled
    // "--installer" stays and still gives the install title.
    const struct {
        Arguments arguments;
        bool disableInstallation;
        std::u16string title;
        bool showInTaskbar;
        Arguments entry;
    } cases[] = {
        {{}, false, u"Velthar", true, {"--core"}},
        {{"--cm"}, false, u"Velthar - Connection Manager", false, {"--cm", "--core"}},
        {{"--cm-longer"}, false, u"Velthar - Connection Manager", false, {"--cm-longer", "--core"}},
        {{"--connect", "1", "--cm"}, false, u"Velthar", true, {"--connect", "1", "--cm", "--core"}},
        {{"--install"}, false, u"Velthar - Install", true, {"--install", "--core"}},
        {{"--installer"}, false, u"Velthar - Install", true, {"--installer", "--core"}},
        {{"x", "--install"}, false, u"Velthar", true, {"x", "--install", "--core"}},
        // Disabled installation drops every exact "--install" of the command line only.
        {{"--install", "x", "--install"}, true, u"Velthar", true, {"x", "--core"}},
        {{"--installer"}, true, u"Velthar - Install", true, {"--installer", "--core"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        FakeStart start;
        start.arguments = c.arguments;
        // Marks where the command line ends: it has to come last in each expected list, also after
        // arguments were removed.
        start.core.mainArgs = {"--core"};
        start.core.disableInstallation = c.disableInstallation;
        ASSERT_EQ(start.run(), 0);
        ASSERT_EQ(start.record.plans.size(), 1u);
        EXPECT_EQ(start.record.plans[0].title, c.title);
        EXPECT_EQ(start.record.plans[0].showInTaskbar, c.showInTaskbar);
        EXPECT_EQ(start.record.plans[0].entryPointArguments, c.entry);
    }
    // The same word from the core instead of the command line: the switch must leave it in place.
    FakeStart disabled;
    disabled.core.mainArgs = {"--install"};
    disabled.core.disableInstallation = 1;
    ASSERT_EQ(disabled.run(), 0);
    EXPECT_EQ(disabled.record.plans[0].entryPointArguments, Arguments {"--install"});
}

TEST(RunnerStartup, TheApplicationsNameIsTheCoresOnlyWhenItAnswersOne)
{
    const struct {
        const char *name;
        std::function<void(FakeCore &)> setUp;
        // "Quorvane" is the name used when the export is missing or reports a failure. A name of
        // 600 letters is cut to one less than the buffer's capacity.
        std::u16string title;
    } cases[] = {
        {"the core's name", [](FakeCore &) {}, u"Velthar"},
        {"no name export", [](FakeCore &c) { c.hasAppName = false; }, u"Quorvane"},
        {"a failing export", [](FakeCore &c) { c.appNameResult = 5; }, u"Quorvane"},
        {"a name without its end fits the buffer",
            [](FakeCore &c) { c.appName = std::u16string(600, u'n'); },
            std::u16string(kAppNameCapacity - 1, u'n')},
        {"no installation export leaves installing on",
            [](FakeCore &c) {
                // The switch is set to 1 but its export is missing, so the value must have no
                // effect.
                c.hasDisableInstallation = false;
                c.disableInstallation = 1;
            },
            u"Velthar - Install"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FakeStart start;
        c.setUp(start.core);
        // Only with this argument can the title show whether installing stayed on.
        if (!start.core.hasDisableInstallation)
            start.arguments = {"--install"};
        ASSERT_EQ(start.run(), 0);
        ASSERT_EQ(start.record.plans.size(), 1u);
        EXPECT_EQ(start.record.plans[0].title, c.title);
    }
}

TEST(RunnerStartup, ARunningMainWindowTakesOverStartsThatAskForNoProcessOfTheirOwn)
{
    // Here an exact "--cm" or "--install" anywhere keeps the start for itself, unlike the window's
    // role, which goes by the beginning of the first argument. So "--cm-longer" is handed over,
    // and "--cm" in third place is not. With no arguments there is nothing to hand over, and the
    // window is only brought forward.
    const struct {
        Arguments arguments;
        bool disableInstallation;
        bool takesHandOver;
        int exitCode;
        const char *lastStep;
    } cases[] = {
        {{}, false, true, 1, "bring forward"},
        {{"--connect", "123"}, false, true, 1, "hand over"},
        {{"--cm-longer"}, false, true, 1, "hand over"},
        {{"--connect", "123", "--cm"}, false, true, 0, "message loop"},
        {{"x", "--install"}, false, true, 0, "message loop"},
        // Installation disabled: "--install" is gone before the check, so the start is handed.
        {{"--install", "x"}, true, true, 1, "hand over"},
        // A running window that does not take the command line leaves the start to open itself.
        {{"--connect", "123"}, false, false, 0, "message loop"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        FakeStart start;
        start.arguments = c.arguments;
        start.core.disableInstallation = c.disableInstallation;
        start.running.running = true;
        start.running.takesHandOver = c.takesHandOver;
        EXPECT_EQ(start.run(), c.exitCode);
        EXPECT_EQ(start.record.steps.back(), c.lastStep);
        // The search uses the bare application name, also for "--cm-longer", whose own window
        // would have a longer title.
        EXPECT_EQ(start.record.searchedTitle, u"Velthar");
    }
    // The Linux program keeps 0 after a hand-over: link launchers count any other as failure.
    FakeStart linux;
    linux.running.running = true;
    // The argument replaces the 1 that a start taken over returns in the cases above.
    EXPECT_EQ(linux.run(0), 0);
    EXPECT_EQ(linux.record.steps.back(), "bring forward");
}

TEST(RunnerStartup, TheWindowOpensTenPixelsIntoTheWorkArea)
{
    const struct {
        const char *name;
        // An empty list stands for monitors that could not be read. The window then keeps its
        // default place and size, with nothing to fit it into.
        std::vector<WorkArea> areas;
        Placement placement;
    } cases[] = {
        {"a roomy primary monitor", {{0, 0, 1920, 1040}}, {{10, 10}, {800, 600}}},
        {"a small one", {{0, 0, 700, 500}}, {{10, 10}, {690, 490}}},
        {"a task bar on the left", {{48, 0, 1920, 1080}}, {{58, 10}, {800, 600}}},
        {"unreadable monitors", {}, {{10, 10}, {800, 600}}},
        {"a primary work area left of and above zero", {{-1920, -200, 0, 880}},
            {{-1910, -190}, {800, 600}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FakeStart start;
        start.monitors.areas = c.areas;
        ASSERT_EQ(start.run(), 0);
        // The offset counts from the work area's own corner: 48 + 10 = 58 beside the task bar and
        // -1920 + 10 = -1910 left of zero. The size shrinks only when needed, as in 700 - 10 =
        // 690.
        EXPECT_EQ(start.record.plans.at(0).placement, c.placement);
    }
}
