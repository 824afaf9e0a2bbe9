// The program's start-up as a process over stand-in cores: the failure texts and exit codes
// when the core or one of its start exports is missing, a core that wants no window, the
// optional exports, and the order of the entry-point arguments.

#include <gtest/gtest.h>

#include "VeltharProcess.h"

using namespace Qt::StringLiterals;

namespace {

QString coreWithout(const char *missingExport)
{
    return QStringLiteral(VELTHAR_TEST_CORES) + u"/libquorvane_without_"_s
        + QLatin1StringView(missingExport) + u".so"_s;
}

using StartupProcess = VeltharProcessTest;

} // namespace

TEST_F(StartupProcess, AMissingCoreOrRequiredExportEndsWithItsLineAndCode1)
{
    const struct {
        QString core;
        QString line;
    } cases[] = {
        {u"/nonexistent/libquorvane.so"_s, u"Failed to load libquorvane.so."_s},
        {coreWithout("quorvane_core_main_args"), u"Failed to get quorvane_core_main."_s},
        {coreWithout("free_c_args"), u"Failed to get free_c_args."_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        QProcessEnvironment env = environment;
        env.insert(u"VELTHAR_CORE_LIBRARY"_s, c.core);
        VeltharProcess velthar(env, {u"--connect"_s, u"123456789"_s});
        // Waiting for the exit comes first because it also collects the remaining output; output()
        // itself reads nothing, so the check for "launch args" relies on it. A crash or a timeout
        // would give -1 and not 1.
        EXPECT_EQ(velthar.waitForExit(), 1) << velthar.output().toStdString();
        EXPECT_TRUE(velthar.hasLine({c.line})) << velthar.output().toStdString();
        EXPECT_FALSE(velthar.output().contains(u"launch args"_s)) << "no window started";
    }
}

TEST_F(StartupProcess, ACoreThatDealsWithTheProcessItselfEndsItWithCode0AndNoWindow)
{
    // Not even a display is needed then.
    environment.insert(u"QUORVANE_MAIN_ARGS"_s, u"null"_s);
    // SetUp() chose the offscreen platform, so that has to go as well as both display variables
    // before the program is truly without a display.
    environment.remove(u"QT_QPA_PLATFORM"_s);
    environment.remove(u"DISPLAY"_s);
    environment.remove(u"WAYLAND_DISPLAY"_s);
    VeltharProcess velthar(environment, {u"--service"_s});
    EXPECT_EQ(velthar.waitForExit(), 0) << velthar.output().toStdString();
    EXPECT_FALSE(velthar.output().contains(u"launch args"_s));
    EXPECT_FALSE(velthar.output().contains(u"no display"_s));
}

TEST_F(StartupProcess, TheOptionalExportsMayBeMissing)
{
    const struct {
        const char *name;
        QString core; ///< empty: the whole stand-in
        QStringList arguments;
        QString title;
    } cases[] = {
        {"the core names the application", {}, {u"--cm"_s}, u"Demo - Connection Manager"_s},
        {"no name export", coreWithout("get_quorvane_app_name"), {u"--cm"_s},
            u"Quorvane - Connection Manager"_s},
        {"installation disabled drops --install", {}, {u"--install"_s}, u"Demo"_s},
        {"no installation export leaves installing on",
            coreWithout("quorvane_is_disable_installation"), {u"--install"_s}, u"Demo - Install"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QProcessEnvironment env = environment;
        // Both answers are set in every case, so a case with a missing export differs only in the
        // core it loads. With --install and installing disabled the title is "Demo"; without that
        // export the same setting goes unheard and it is "Demo - Install".
        env.insert(u"QUORVANE_APP_NAME"_s, u"Demo"_s);
        env.insert(u"QUORVANE_DISABLE_INSTALLATION"_s, u"1"_s);
        // SetUp() removed this variable, so an empty core leaves it unset.
        if (!c.core.isEmpty())
            env.insert(u"VELTHAR_CORE_LIBRARY"_s, c.core);
        VeltharProcess velthar(env, c.arguments);
        EXPECT_TRUE(velthar.waitForLine({u"the first window is titled '%1'"_s.arg(c.title)}))
            << velthar.output().toStdString();
    }
}

TEST_F(StartupProcess, TheCoresArgumentsFollowTheCommandLinesAndEmptyOnesStay)
{
    // The command line gives --cm, an empty argument and x; the core adds --from-core and another
    // empty one. Joined by spaces, the first empty argument shows as two spaces after --cm and the
    // last as a space at the end of the line.
    environment.insert(u"QUORVANE_MAIN_ARGS"_s, uR"(["--from-core", ""])"_s);
    VeltharProcess velthar(environment, {u"--cm"_s, u""_s, u"x"_s});
    EXPECT_TRUE(velthar.waitForLine({u"launch args: --cm  x --from-core "_s}))
        << velthar.output().toStdString();
}
