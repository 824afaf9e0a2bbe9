// Which role a window plays, by its command line.

#include "entry/LaunchRole.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(LaunchRole, TheCommandLineDecidesTheRole)
{
    using Kind = LaunchRole::Kind;
    struct Case {
        QStringList arguments;
        Kind kind;
        WindowType windowType = WindowType::Unknown;
    };
    const Case cases[] = {
        {{}, Kind::Main},
        {{u"--connect"_s, u"123"_s}, Kind::Main},
        {{u"--cm"_s}, Kind::ConnectionManager},
        {{u"--cm"_s, u"--install"_s}, Kind::ConnectionManager},
        {{u"--install"_s, u"--cm"_s}, Kind::Installer},
        {{u"x"_s, u"--install"_s}, Kind::Installer},
        {{u"x"_s, u"--cm"_s}, Kind::Main},
        {{u"multi_window"_s, u"3"_s, u""_s}, Kind::SubWindow, WindowType::Unknown},
        {{u"multi_window"_s, u"3"_s, uR"({"type":1,"id":"p"})"_s}, Kind::SubWindow, WindowType::RemoteDesktop},
        {{u"multi_window"_s, u"3"_s, uR"({"type":5})"_s}, Kind::SubWindow, WindowType::Terminal},
        {{u"multi_window"_s, u"3"_s, uR"({"type":0})"_s}, Kind::SubWindow, WindowType::Main},
        {{u"multi_window"_s, u"3"_s, uR"({"type":9})"_s}, Kind::SubWindow, WindowType::Unknown},
        {{u"multi_window"_s, u"3"_s, uR"({"type":null})"_s}, Kind::SubWindow, WindowType::Unknown},
        {{u"multi_window"_s, u"3"_s, u"{broken"_s}, Kind::SubWindow, WindowType::Unknown},
        {{u"multi_window"_s, u"3"_s, uR"({"type":1})"_s, u"--cm"_s}, Kind::SubWindow, WindowType::RemoteDesktop},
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
    const LaunchRole empty = decideRole({u"multi_window"_s, u"3"_s, QString()});
    EXPECT_EQ(empty.windowId, 3);
    EXPECT_EQ(empty.arguments, (QJsonObject{{u"windowId"_s, 3}}));
    const LaunchRole remote = decideRole({u"multi_window"_s, u"7"_s, uR"({"type":1,"id":"123"})"_s});
    EXPECT_EQ(remote.arguments.value(u"id"_s).toString(), u"123"_s);
    EXPECT_EQ(remote.arguments.value(u"windowId"_s).toInt(), 7);
}
