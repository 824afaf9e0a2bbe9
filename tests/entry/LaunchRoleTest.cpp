// Which role a window plays, by its command line.

#include "entry/LaunchRole.h"

#include <gtest/gtest.h>

#include "EntryTest.h"
#include "LogCapture.h"

using namespace Qt::StringLiterals;

// Follows a command line from decideRole to the window it yields or the message it ends with. The
// first tests look at the role alone: its kind, window type, arguments and problem text. The
// BadStart tests then run a whole AppEntry, where a bad session window must end in the failure
// handler and a bad link must still show the main window. Arguments can hold passwords, so several
// tests also check that problem texts, notes and log lines do not repeat them.
TEST(LaunchRole, TheCommandLineDecidesTheRole)
{
    using Kind = LaunchRole::Kind;
    struct Case {
        QStringList arguments;
        Kind kind;
        // Compared only for sub-windows, so the rows for other kinds leave it at its default.
        WindowType windowType = WindowType::Unknown;
    };
    // "--cm" counts only as the first argument, while "--install" counts later too: "x --install"
    // is the installer, but "x --cm" is the main window. A leading "multi_window" wins over a
    // later "--cm". A type that is missing, null, out of range (9) or in broken JSON gives
    // Unknown, and so does a good type next to a window id that is no number.
    const Case cases[] = {
        {{}, Kind::Main},
        {{u"--connect"_s, u"123"_s}, Kind::Main},
        {{u"--cm"_s}, Kind::ConnectionManager},
        {{u"--cm"_s, u"--install"_s}, Kind::ConnectionManager},
        {{u"--install"_s, u"--cm"_s}, Kind::Installer},
        {{u"x"_s, u"--install"_s}, Kind::Installer},
        {{u"x"_s, u"--cm"_s}, Kind::Main},
        {{u"multi_window"_s, u"3"_s, u""_s}, Kind::SubWindow, WindowType::Unknown},
        {{u"multi_window"_s, u"3"_s, uR"({"type":1,"id":"p"})"_s}, Kind::SubWindow,
            WindowType::RemoteDesktop},
        {{u"multi_window"_s, u"3"_s, uR"({"type":5})"_s}, Kind::SubWindow, WindowType::Terminal},
        {{u"multi_window"_s, u"3"_s, uR"({"type":0})"_s}, Kind::SubWindow, WindowType::Main},
        {{u"multi_window"_s, u"3"_s, uR"({"type":9})"_s}, Kind::SubWindow, WindowType::Unknown},
        {{u"multi_window"_s, u"3"_s, uR"({"type":null})"_s}, Kind::SubWindow, WindowType::Unknown},
        {{u"multi_window"_s, u"3"_s, u"{broken"_s}, Kind::SubWindow, WindowType::Unknown},
        {{u"multi_window"_s, u"3"_s, uR"({"type":1})"_s, u"--cm"_s}, Kind::SubWindow,
            WindowType::RemoteDesktop},
        {{u"multi_window"_s, u"x"_s, uR"({"type":1})"_s}, Kind::SubWindow, WindowType::Unknown},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const LaunchRole role = decideRole(c.arguments);
        EXPECT_EQ(role.kind, c.kind);
        if (c.kind == Kind::SubWindow) {
            EXPECT_EQ(role.windowType, c.windowType);
        }
    }
}

TEST(LaunchRole, SubWindowArgumentsGainTheWindowId)
{
    // An empty third argument counts as an empty object, so the result holds just the added
    // windowId, as a number.
    const LaunchRole empty = decideRole({u"multi_window"_s, u"3"_s, QString()});
    EXPECT_EQ(empty.windowId, 3);
    EXPECT_EQ(empty.arguments, (QJsonObject {{u"windowId"_s, 3}}));
    const LaunchRole remote
        = decideRole({u"multi_window"_s, u"7"_s, uR"({"type":1,"id":"123"})"_s});
    // The id is added beside the keys that came in the JSON and does not replace them.
    EXPECT_EQ(remote.arguments.value(u"id"_s).toString(), u"123"_s);
    EXPECT_EQ(remote.arguments.value(u"windowId"_s).toInt(), 7);
}

TEST(LaunchRole, ArgumentsThatMakeNoSessionWindowSayWhy)
{
    // The second value is a part of the expected problem text, or nullptr where there must be
    // none. The window id is judged first, so "abc" without any JSON is reported as a bad number.
    // Type 0 parses well but is the main window's type, so it is refused as no session window.
    const std::pair<QStringList, const char *> cases[] = {
        {{u"multi_window"_s, u"abc"_s}, "is not a number"},
        {{u"multi_window"_s}, "is not a number"},
        {{u"multi_window"_s, u"3"_s, u"{broken"_s}, "not a JSON object"},
        {{u"multi_window"_s, u"3"_s, u"password=hunter2"_s}, "not a JSON object"},
        {{u"multi_window"_s, u"3"_s, QString()}, "no kind of session window"},
        {{u"multi_window"_s, u"3"_s, uR"({"type":0})"_s}, "no kind of session window"},
        {{u"multi_window"_s, u"3"_s, uR"({"type":1,"id":"p"})"_s}, nullptr},
    };
    for (const auto &[arguments, why] : cases) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const LaunchRole role = decideRole(arguments);
        if (why) {
            EXPECT_TRUE(role.problem.contains(QLatin1StringView(why)))
                << role.problem.toStdString();
        } else {
            EXPECT_EQ(role.problem, QString());
        }
        // The problem may say what is wrong with an argument but must not quote it, since a
        // mistyped one can hold a password.
        EXPECT_FALSE(role.problem.contains(u"hunter2"_s));
    }
}

TEST(LaunchRole, ArgumentsThatAreNotJsonNeverReachTheLog)
{
    // The capture has to exist before decideRole runs, or the lines it writes would be missed.
    LogCapture log;
    decideRole({u"multi_window"_s, u"3"_s, u"{'password': 'hunter2', 'type': 1}"_s});
    decideRole({u"multi_window"_s, u"x-password=hunter2"_s});
    // Without this check an empty log would pass the next one and prove nothing.
    EXPECT_FALSE(log.lines().isEmpty());
    EXPECT_TRUE(log.matching(u"hunter2"_s).isEmpty()) << log.lines().join(u'\n').toStdString();
}

TEST(LaunchRole, ALinkThatOpensNothingIsNoted)
{
    // True where the link leads to no session: "connect" without an id, or a "config" link. A link
    // with an id opens one and gets no note, and neither do flags or an empty command line.
    const std::pair<QStringList, bool> cases[] = {
        {{u"velthar://connect/"_s}, true},
        {{u"velthar://connect"_s}, true},
        {{u"velthar://config?key=secret"_s}, true},
        {{u"velthar://connect/123456789?password=hunter2"_s}, false},
        {{u"--connect"_s, u"123"_s}, false},
        {{}, false},
        {{u"--cm"_s}, false},
    };
    for (const auto &[arguments, noted] : cases) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const QString note = unopenedLinkNote(arguments);
        EXPECT_EQ(!note.isEmpty(), noted) << note.toStdString();
        // The note is meant to be shown or logged, so the "config" link's key value must not
        // appear in it.
        EXPECT_FALSE(note.contains(u"secret"_s));
    }
}

class BadStart : public EntryTest
{
};

TEST_F(BadStart, ASessionWindowAskedForWithBadArgumentsEndsTheProgramWithAMessage)
{
    const QStringList starts[] = {
        {u"multi_window"_s, u"abc"_s},
        {u"multi_window"_s, u"3"_s, u"not json"_s},
        {u"multi_window"_s, u"\x1b[31m"_s},
    };
    for (const QStringList &arguments : starts) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        // Each row gets an AppEntry of its own on the fixture's services, since the fixture's
        // entry has its own failure handler and would keep state between rows.
        AppEntry app(services());
        QStringList failures;
        app.setStartupFailureHandler(
            [&failures](const QString &message) { failures.append(message); });
        app.start(arguments);
        // An assertion, because the lines below read failures.first(), which needs a non-empty
        // list.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !failures.isEmpty(); }, 5000))
            << "a process without a window would run for ever";
        EXPECT_TRUE(failures.first().contains(u"session window"_s))
            << failures.first().toStdString();
        EXPECT_FALSE(failures.first().contains(u'\x1b')) << "control characters are escaped";
        // A failed start must leave no half-made window behind.
        EXPECT_EQ(app.firstWindow(), nullptr);
    }
}

TEST_F(BadStart, AnInvalidLinkLeavesALogLineAndShowsTheMainWindow)
{
    LogCapture log;
    WindowRuntime &main = startMain({u"velthar://connect/"_s});
    // startMain returns once the main window is ready, which may also mean hidden for a link.
    // Visibility is therefore checked separately: a link that opens nothing must not leave the
    // user without a window.
    EXPECT_TRUE(main.windowManager().isVisible());
    EXPECT_FALSE(log.matching(u"opens no session"_s).isEmpty())
        << log.lines().join(u'\n').toStdString();
}
