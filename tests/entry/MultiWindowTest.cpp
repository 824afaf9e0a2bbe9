// Sessions placed in tabs, reused or new windows, calls between windows, and the end of the
// program, driven through the in-process window host and the stand-in core.

#include "MultiWindowTest.h"

#include <QJsonArray>
#include <QSignalSpy>

#include "LogCapture.h"
#include "app/ProcessServices.h"
#include "app/WindowArguments.h"
#include "app/WindowBus.h"
#include "app/WindowHelpers.h"
#include "app/WindowNames.h"
#include "entry/SubWindowRole.h"
#include "platform/WindowManager.h"
#include "ui/windows/SessionWindow.h"

using namespace Qt::StringLiterals;

namespace {

const char *const kTabsOption = "enable-open-new-connections-in-tabs";

SessionRequest rdp()
{
    SessionRequest request;
    request.isRDP = true;
    return request;
}

} // namespace

TEST_F(MultiWindow, ASessionAskedForWhileItsWindowStartsIsNotLost)
{
    // The first request returns once the window exists, before it opened its core.
    testcore::waitFor(windows().newSession(WindowType::RemoteDesktop, u"111"_s), 10000);
    ASSERT_EQ(windows().windowsOf(WindowType::RemoteDesktop), QList<int> {1});
    run(windows().newSession(WindowType::RemoteDesktop, u"222"_s));
    EXPECT_EQ(tabsOf(1), (QStringList {u"111"_s, u"222"_s}));
}

TEST_F(MultiWindow, TabModeOpensOneWindowAndThenTabsInIt)
{
    run(windows().newSession(WindowType::RemoteDesktop, u"111"_s));
    ASSERT_EQ(windows().windowsOf(WindowType::RemoteDesktop), QList<int> {1});
    EXPECT_EQ(frameOf(1).frame().size(), QSize(1280 + 20, 720 + 20));
    const QPoint centre = WindowManager::workAreaUnderPointer().center();
    EXPECT_LE((frameOf(1).frame().center() - centre).manhattanLength(), 2) << "centred";
    // The tab's caption (with the peer's host name once it is known), then the window's name.
    const QString title = frameOf(1).title();
    EXPECT_TRUE(title.startsWith(u"111"_s)) << title.toStdString();
    EXPECT_TRUE(title.endsWith(
        u" - "_s + windowName(WindowType::RemoteDesktop, mainContext().options().appName())));
    EXPECT_EQ(windows().activeWindows(), (QSet<int> {0, 1}));

    LogCapture log;
    run(windows().newSession(WindowType::RemoteDesktop, u"222"_s));
    EXPECT_EQ(windows().windowsOf(WindowType::RemoteDesktop), QList<int> {1});
    EXPECT_EQ(tabsOf(1), (QStringList {u"111"_s, u"222"_s}));
    EXPECT_TRUE(log.matching(u"call active_session"_s).isEmpty())
        << "one window in tab mode: no question";
}

TEST_F(MultiWindow, WithoutTabsAWindowHoldingThePeerAnswersForIt)
{
    run(windows().newSession(WindowType::RemoteDesktop, u"111"_s));
    tabModeOff();
    run(windows().newSession(WindowType::RemoteDesktop, u"111"_s));
    EXPECT_EQ(windows().windowsOf(WindowType::RemoteDesktop), QList<int> {1});
    EXPECT_EQ(tabsOf(1), QStringList {u"111"_s});

    tabModeOff();
    run(windows().newSession(WindowType::RemoteDesktop, u"222"_s));
    ASSERT_EQ(windows().windowsOf(WindowType::RemoteDesktop), (QList<int> {1, 2}));
    EXPECT_EQ(frameOf(2).frame().size(), QSize(1280 + 40, 720 + 40));
    EXPECT_EQ(tabsOf(2), QStringList {u"222"_s});
}

TEST_F(MultiWindow, AHiddenWindowIsReusedWithoutTabs)
{
    run(windows().newSession(WindowType::RemoteDesktop, u"111"_s));
    closeByUser(1);
    EXPECT_FALSE(frameOf(1).isVisible());
    EXPECT_EQ(windows().activeWindows(), QSet<int> {0});

    tabModeOff();
    run(windows().newSession(WindowType::RemoteDesktop, u"333"_s));
    EXPECT_EQ(windows().windowsOf(WindowType::RemoteDesktop), QList<int> {1}) << "no new window";
    EXPECT_EQ(tabsOf(1), QStringList {u"333"_s});
    ASSERT_TRUE(QTest::qWaitFor([&] { return windows().activeWindows().contains(1); }));
    EXPECT_TRUE(frameOf(1).isVisible()) << "the window brought itself to the front";
    EXPECT_FALSE(windows().inactiveWindows().contains(1));
}

TEST_F(MultiWindow, ACameraRequestGoesToTheKindsFirstWindowEvenWhenHidden)
{
    run(windows().newSession(WindowType::ViewCamera, u"111"_s));
    closeByUser(1);
    run(windows().newSession(WindowType::ViewCamera, u"222"_s));
    EXPECT_EQ(windows().windowsOf(WindowType::ViewCamera), QList<int> {1});
    EXPECT_EQ(tabsOf(1), QStringList {u"222"_s});
    ASSERT_TRUE(QTest::qWaitFor([&] { return windows().activeWindows().contains(1); }));
}

TEST_F(MultiWindow, TerminalWindowsAreAskedNewestFirst)
{
    run(windows().newSession(WindowType::Terminal, u"AAA"_s));
    run(windows().newSession(WindowType::Terminal, u"BBB"_s));
    ASSERT_EQ(windows().windowsOf(WindowType::Terminal), (QList<int> {1, 2}))
        << "a new window for another peer";

    LogCapture log;
    run(windows().newSession(WindowType::Terminal, u"AAA"_s));
    EXPECT_EQ(windows().windowsOf(WindowType::Terminal), (QList<int> {1, 2}))
        << "window 1 holds AAA";
    const QStringList asked = log.matching(u"call active_session"_s);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_TRUE(asked[0].startsWith(u"[window 2]"_s));
    EXPECT_TRUE(asked[1].startsWith(u"[window 1]"_s));
}

TEST_F(MultiWindow, MonitorSessionsCarryTheirDisplays)
{
    testcore::waitFor(windows().openMonitorSession(5, u"PEER"_s, -1, 3, std::nullopt, 1));
    settle();
    ASSERT_EQ(windows().windowsOf(WindowType::RemoteDesktop), QList<int> {1});
    const QJsonObject arguments = role(1)->arguments();
    EXPECT_EQ(arguments.value(u"displays"_s).toArray(), (QJsonArray {0, 1, 2}));
    EXPECT_EQ(arguments.value(u"tab_window_id"_s).toInt(), 5);

    testcore::waitFor(windows().openMonitorSession(5, u"PEER"_s, 2, 3, QRectF(0, 0, 800, 600), 3));
    settle();
    ASSERT_EQ(windows().windowsOf(WindowType::ViewCamera), QList<int> {2});
    EXPECT_EQ(role(2)->arguments().value(u"displays"_s).toArray(), QJsonArray {2});
    EXPECT_TRUE(role(2)->arguments().contains(u"screen_rect"_s));
}

TEST_F(MultiWindow, ASubWindowAsksTheMainWindowToOpenAnotherDisplay)
{
    run(windows().newSession(WindowType::RemoteDesktop, u"PEER"_s));
    openMonitorInNewTabOrWindow(entry().subWindow(1)->context(), 1, u"PEER"_s, 2);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return windows().windowsOf(WindowType::RemoteDesktop).size() == 2; }));
    settle();
    EXPECT_EQ(role(2)->arguments().value(u"displays"_s).toArray(), QJsonArray {1});
    EXPECT_EQ(role(2)->arguments().value(u"tab_window_id"_s).toInt(), 1);
}

TEST_F(MultiWindow, MovedTabsLandInAHiddenOrNewWindow)
{
    const QString session = u"0a1b2c3d-0000-4000-8000-000000000007"_s;
    mainContext().channel().call(
        0, u"move_tab_to_new_window"_s, QString(u"4,PEER,"_s + session + u",RemoteDesktop"_s));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return windows().windowsOf(WindowType::RemoteDesktop).size() == 1; }));
    settle();
    EXPECT_EQ(role(1)->arguments().value(u"session_id"_s).toString(), session);
    EXPECT_EQ(role(1)->arguments().value(u"tab_window_id"_s).toInt(), 4);
}

TEST_F(MultiWindow, AMalformedMoveTabRequestIsLoggedAndIgnored)
{
    LogCapture log;
    for (const QString &text : {u"abc"_s, u"x,PEER,S,RemoteDesktop"_s, u"1,PEER,S,Sideways"_s})
        testcore::waitFor(mainContext().channel().call(0, u"move_tab_to_new_window"_s, text));
    EXPECT_EQ(log.matching(u"Failed to parse window id '"_s).size(), 2);
    EXPECT_EQ(log.matching(u"Failed to parse window type '1,PEER,S,Sideways'"_s).size(), 1);
    control().barrier();
    EXPECT_TRUE(services().windows().subWindowIds().isEmpty());
}

TEST_F(MultiWindow, TheProgramEndsOnlyWhenTheLastActiveWindowCloses)
{
    QSignalSpy end(&mainContext(), &WindowContext::programEndRequested);
    run(windows().newSession(WindowType::FileTransfer, u"111"_s));
    run(windows().newSession(WindowType::PortForward, u"222"_s, rdp()));

    Q_EMIT mainRuntime().windowManager().closeRequested();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !windows().activeWindows().contains(0); }));
    closeByUser(1);
    control().barrier();
    EXPECT_EQ(end.count(), 0) << "window 2 is still in use";

    windowOnTop(mainContext());
    ASSERT_TRUE(QTest::qWaitFor([&] { return windows().activeWindows().contains(0); }));
    closeByUser(2);
    control().barrier();
    EXPECT_EQ(end.count(), 0) << "the main window is back in use";

    Q_EMIT mainRuntime().windowManager().closeRequested();
    ASSERT_TRUE(end.wait(5000));
    EXPECT_EQ(end.count(), 1);
    EXPECT_TRUE(services().windows().subWindowIds().isEmpty()) << "every sub-window closed";
    EXPECT_TRUE(windows().windowsOf(WindowType::FileTransfer).isEmpty());
}

TEST_F(MultiWindow, CallsBetweenWindowsAreLoggedWithoutSecrets)
{
    LogCapture log;
    testcore::waitFor(mainContext().channel().call(0, u"connect"_s,
        QJsonObject {
            {u"id"_s, u"123"_s}, {u"password"_s, u"hunter2"_s}, {u"connToken"_s, u"tok"_s}}));
    const QStringList calls = log.matching(u"call connect"_s);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_FALSE(calls.first().contains(u"hunter2"_s));
    EXPECT_FALSE(calls.first().contains(u"\"tok\""_s));
    EXPECT_TRUE(calls.first().contains(u"***"_s));
}

TEST_F(MultiWindow, RemoteCoordinatesComeFromTheOtherActiveRemoteWindows)
{
    run(windows().newSession(WindowType::RemoteDesktop, u"111"_s));
    tabModeOff();
    run(windows().newSession(WindowType::RemoteDesktop, u"222"_s));
    for (int id : {1, 2}) {
        entry().subWindow(id)->context().channel().setHandler(u"remote_window_coords"_s,
            [id](const QJsonValue &) { return answer(uR"({"windowRect":{"id":%1}})"_s.arg(id)); });
    }
    const QStringList coords = testcore::resultOf(
        entry().subWindow(1)->context().multiWindowManager().getOtherRemoteWindowCoordsFromMain());
    ASSERT_EQ(coords.size(), 1) << "the asking window is left out";
    EXPECT_EQ(coords.first(), uR"({"windowRect":{"id":2}})"_s) << "handed on as written";
}

TEST_F(MultiWindow, ASubWindowBroughtToTheFrontIsRegisteredByTheMainWindow)
{
    run(windows().newSession(WindowType::RemoteDesktop, u"111"_s));
    closeByUser(1);
    windowOnTop(entry().subWindow(1)->context(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return windows().activeWindows().contains(1); }));
    EXPECT_TRUE(frameOf(1).isVisible());
}

TEST(WindowArguments, KeepTheirKeysInOrder)
{
    SessionRequest full;
    full.password = u"pw"_s;
    full.forceRelay = true;
    full.switchUuid = u"su"_s;
    full.isSharedPassword = false;
    full.connToken = u"ct"_s;
    full.loginMethod = u"oidc"_s;
    SessionRequest portForward;
    portForward.isRDP = true;
    struct Case {
        const char *name;
        QString text;
        const char *expected;
    };
    const Case cases[] = {
        {"remote desktop, bare", windowargs::newSession(WindowType::RemoteDesktop, u"1"_s, {}),
            R"({"type":1,"id":"1","password":null,"forceRelay":false})"},
        {"remote desktop, full", windowargs::newSession(WindowType::RemoteDesktop, u"1"_s, full),
            R"({"type":1,"id":"1","password":"pw","forceRelay":true,"switch_uuid":"su","isSharedPassword":false,"loginMethod":"oidc"})"},
        {"camera", windowargs::newSession(WindowType::ViewCamera, u"1"_s, full),
            R"({"type":3,"id":"1","password":"pw","forceRelay":true,"switch_uuid":"su","isSharedPassword":false,"connToken":"ct","loginMethod":"oidc"})"},
        {"port forward", windowargs::newSession(WindowType::PortForward, u"1"_s, portForward),
            R"({"type":4,"id":"1","password":null,"forceRelay":false,"isRDP":true})"},
        {"terminal", windowargs::newTerminal(u"1"_s, {}),
            R"({"type":5,"id":"1","password":null,"forceRelay":false,"isSharedPassword":null,"connToken":null})"},
        {"monitor",
            windowargs::monitor(
                1, u"1"_s, 2, -1, {0, 1, 2}, QRectF(QPointF(0, 0), QPointF(1920, 1080))),
            R"({"type":1,"id":"1","tab_window_id":2,"display":-1,"displays":[0,1,2],"screen_rect":{"l":0.0,"t":0.0,"r":1920.0,"b":1080.0}})"},
        {"moved tab", windowargs::movedTab(WindowType::ViewCamera, u"1"_s, 2, u"sid"_s),
            R"({"type":3,"id":"1","tab_window_id":2,"session_id":"sid"})"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.text.toStdString(), c.expected) << c.name;
}

TEST(WindowNames, ByKind)
{
    const QString app = u"Velthar"_s;
    EXPECT_EQ(windowName(WindowType::Main, app), app);
    EXPECT_EQ(windowName(WindowType::Terminal, app), app);
    EXPECT_EQ(windowName(std::nullopt, app), app);
    EXPECT_EQ(windowName(WindowType::FileTransfer, app), u"File Transfer - Velthar"_s);
    EXPECT_EQ(windowName(WindowType::ViewCamera, app), u"View Camera - Velthar"_s);
    EXPECT_EQ(windowName(WindowType::PortForward, app), u"Port Forward - Velthar"_s);
    EXPECT_EQ(windowName(WindowType::RemoteDesktop, app), u"Remote Desktop - Velthar"_s);
}
