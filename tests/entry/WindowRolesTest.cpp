// The start-up of each window role against the stand-in core, headless.

#include <QApplication>
#include <QKeyEvent>
#include <QSignalSpy>

#include "EntryTest.h"
#include "LogCapture.h"
#include "QuorvaneMainOps.h"
#include "entry/ConnectionManagerRole.h"
#include "entry/SubWindowRole.h"
#include "models/accounts/PeerTabModel.h"
#include "models/session/FFI.h"
#include "models/window/WindowModels.h"
#include "platform/WindowManager.h"
#include "ui/theme/WindowTheme.h"
#include "ui/windows/SessionWindow.h"

using namespace Qt::StringLiterals;

class WindowRoles : public EntryTest
{
};

TEST_F(WindowRoles, TheMainWindowStartsInItsOrder)
{
    WindowRuntime &main = startMain();
    // Gives each call's place in the recorded order, with -1 for a call that was not made, as the
    // update request shows below.
    const auto order = firstSeen({"start_global_event_stream", "main_device_id", "main_init",
        "is_custom_client", "main_check_connect_status", "main_start_service",
        "main_get_buildin_option", "main_get_software_update_url"});
    EXPECT_LT(order.at("start_global_event_stream"), order.at("main_device_id"));
    EXPECT_LT(order.at("main_device_id"), order.at("main_init"));
    EXPECT_LT(order.at("main_init"), order.at("is_custom_client"));
    EXPECT_LT(order.at("is_custom_client"), order.at("main_check_connect_status"));
    EXPECT_LT(order.at("main_check_connect_status"), order.at("main_start_service"));
    EXPECT_LT(order.at("main_start_service"), order.at("main_get_buildin_option"));
    EXPECT_EQ(order.at("main_get_software_update_url"), -1) << "asked a second after the start";
    EXPECT_EQ(control().lastArgs("main_get_buildin_option")["key"], "main-window-always-on-top");

    WindowManager &window = main.windowManager();
    EXPECT_TRUE(window.isVisible());
    EXPECT_DOUBLE_EQ(window.opacity(), 1.0);
    EXPECT_EQ(window.title(), main.context().options().appName());
    EXPECT_TRUE(window.isResizable());
    EXPECT_TRUE(main.context().multiWindowManager().activeWindows().contains(0));
    // The main window is registered as 0 with the window manager, yet its own global state keeps
    // -1 as the window id.
    EXPECT_EQ(main.context().stateGlobal().windowId(), -1);

    // Tests both sides of the limit: nothing at 999 ms, exactly one request at 1000 ms.
    clock().advance(std::chrono::milliseconds(999));
    EXPECT_TRUE(control().calls("main_get_software_update_url").empty());
    clock().advance(std::chrono::milliseconds(1));
    EXPECT_EQ(control().calls("main_get_software_update_url").size(), 1u)
        << "asked a second after the start";
}

TEST_F(WindowRoles, TheUpdateAnswerBecomesTheWindowsUpdateAddress)
{
    WindowRuntime &main = startMain();
    control().emit(
        "main", {{"name", "check_software_update_finish"}, {"url", "https://example.com/v2"}});
    // The event is handled on a later turn, so the address is waited for before it is compared.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !main.context().stateGlobal().updateUrl().isEmpty(); }));
    EXPECT_EQ(main.context().stateGlobal().updateUrl(), u"https://example.com/v2"_s);
}

TEST_F(WindowRoles, ACustomClientNeverAsksForUpdates)
{
    // Set before the start because the main window asks is_custom_client while it starts.
    control().config({{"custom-client", "1"}});
    startMain();
    // Five times the one-second delay after which an ordinary client asks.
    clock().advance(std::chrono::milliseconds(5000));
    EXPECT_TRUE(control().calls("main_get_software_update_url").empty());
}

TEST_F(WindowRoles, ALinkOnTheCommandLineKeepsTheMainWindowHidden)
{
    // Capturing begins before the start so that the line with the launch arguments, where the
    // password could show up, is among those searched.
    LogCapture log;
    WindowRuntime &main = startMain({u"--connect"_s, u"123456789"_s, u"--password"_s, u"s3cret"_s});
    QuorvaneMultiWindowManager &windows = main.context().multiWindowManager();
    EXPECT_FALSE(main.windowManager().isVisible());
    // The session opens on a later turn.
    ASSERT_TRUE(QTest::qWaitFor([&] { return windows.activeWindows().contains(1); }, 10000));
    EXPECT_FALSE(windows.activeWindows().contains(0)) << "the main window stays unregistered";
    EXPECT_EQ(windows.windowsOf(WindowType::RemoteDesktop), QList<int> {1});
    // Looked up anew on each call, because window 1 is registered before its page exists; the page
    // is null until then.
    auto window
        = [this] { return entry().subWindow(1)->findChild<SubWindowRole *>()->sessionWindow(); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return window() != nullptr; }, 10000));
    EXPECT_EQ(window()->peerIds(), QStringList {u"123456789"_s});
    // Makes sure the arguments were logged at all; without such a line the search for the password
    // would prove nothing.
    ASSERT_FALSE(log.matching(u"launch args:"_s).isEmpty());
    for (const QString &line : log.lines())
        EXPECT_FALSE(line.contains(u"s3cret"_s)) << line.toStdString();
}

TEST_F(WindowRoles, ABareLinkShowsTheMainWindow)
{
    // The link names no peer, so the program starts as it would without one: the main window is
    // shown and registered as 0, and no sub-window is made.
    WindowRuntime &main = startMain({u"velthar://"_s});
    EXPECT_TRUE(main.windowManager().isVisible());
    EXPECT_TRUE(main.context().multiWindowManager().activeWindows().contains(0));
    EXPECT_TRUE(services().windows().subWindowIds().isEmpty());
}

TEST_F(WindowRoles, ALinkWhoseSessionFailsShowsTheMainWindow)
{
    // Started directly through entry() so that the window starter can be taken away before the
    // event loop turns and the session is opened.
    entry().start({u"--connect"_s, u"123456789"_s});
    // No session window can be made.
    services().windows().setWindowStarter({});
    WindowRuntime &main = *entry().firstWindow();
    // The main window starts hidden because of the link; the failed session has to bring it up, or
    // the user would be left with no window.
    ASSERT_TRUE(QTest::qWaitFor([&] { return main.windowManager().isVisible(); }, 10000));
    EXPECT_TRUE(main.context().multiWindowManager().activeWindows().contains(0));
}

TEST_F(WindowRoles, ALinkWithAnUnacceptablePeerIdOpensNothingAndShowsTheMainWindow)
{
    LogCapture log;
    // The line break inside the id makes it unacceptable. The main window is already visible when
    // startMain() returns, with no session tried first.
    WindowRuntime &main = startMain({u"--connect"_s, u"123\n456"_s});
    EXPECT_TRUE(main.windowManager().isVisible());
    EXPECT_TRUE(services().windows().subWindowIds().isEmpty());
    EXPECT_FALSE(log.matching(u"is not acceptable"_s).isEmpty());
}

TEST_F(WindowRoles, AMainWindowWhoseCoreFailsEndsWithAMessage)
{
    // The failure is scripted before the start, since main_init is one of the first calls. Its
    // message must reach the failure handler, and the window must stay hidden.
    control().script("main_init", {{"fail", {{"code", "E"}, {"message", "broken install"}}}});
    entry().start({});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !failures().isEmpty(); }, 5000));
    EXPECT_TRUE(failures().first().contains(u"broken install"_s));
    EXPECT_FALSE(entry().firstWindow()->windowManager().isVisible());
}

TEST_F(WindowRoles, AMainWindowWithoutACoreEndsWithAMessage)
{
    // These services have no core to give: the factory throws when it is asked for one. The error
    // has to arrive at the failure handler as a message and not escape from start().
    ProcessServices broken(
        []() -> CoreSymbolSource & { throw CoreError(u"libquorvane.so is missing"_s); },
        std::make_unique<FakePlatformFacts>(), std::make_unique<FakeWakeLock>(), nullptr);
    AppEntry app(broken);
    QStringList failures;
    app.setStartupFailureHandler([&failures](const QString &message) { failures.append(message); });
    app.start({});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !failures.isEmpty(); }));
    EXPECT_TRUE(failures.first().contains(u"libquorvane.so is missing"_s));
}

TEST_F(WindowRoles, TheConnectionManagerOpensAtTheTopRight)
{
    // A visitor is connected, so the window's status ticks keep it shown.
    const nlohmann::json visitor = {{"id", 1}, {"authorized", true}, {"is_file_transfer", false},
        {"is_view_camera", false}, {"port_forward", ""}, {"name", "visitor"}, {"peer_id", "123"},
        {"keyboard", true}, {"clipboard", true}, {"audio", true}, {"file", true}, {"restart", true},
        {"recording", true}, {"block_input", true}, {"disconnected", false}, {"from_switch", false},
        {"in_voice_call", false}, {"incoming_voice_call", false}};
    // The client list travels as JSON text inside the value, hence the dump(). It must be scripted
    // before the start, together with the length of 1 below, so that both answers agree on one
    // visitor.
    control().script(
        "cm_get_clients_state", {{"value", nlohmann::json::array({visitor}).dump()}}, 0);
    control().script("cm_check_clients_length", {{"value", "1"}}, 0);
    WindowRuntime &cm = start({u"--cm"_s});
    WindowManager &window = cm.windowManager();
    const QRect area = WindowManager::workAreaUnderPointer();
    EXPECT_TRUE(window.isVisible());
    EXPECT_DOUBLE_EQ(window.opacity(), 1.0);
    EXPECT_EQ(window.frame().size(), QSize(300, 490));
    // The size is fixed at 300 by 490, so equal top right corners settle the whole position.
    EXPECT_EQ(window.frame().topRight(), area.topRight());
    EXPECT_TRUE(window.isAlwaysOnTop());
    EXPECT_FALSE(window.isResizable());
    EXPECT_EQ(cm.context().desktopType(), DesktopType::cm);
    EXPECT_FALSE(control().calls("cm_init").empty());
}

TEST_F(WindowRoles, AHiddenConnectionManagerComesBackOnDemand)
{
    // With this answer the connection manager starts hidden, which means both fully transparent
    // and not visible; showing and hiding have to change the two together.
    control().script("cm_get_config", {{"value", "true"}});
    WindowRuntime &cm = start({u"--cm"_s});
    WindowManager &window = cm.windowManager();
    EXPECT_DOUBLE_EQ(window.opacity(), 0.0);
    EXPECT_FALSE(window.isVisible());

    auto *role = cm.findChild<ConnectionManagerRole *>();
    ASSERT_TRUE(role);
    testcore::waitFor(role->showCmWindow());
    EXPECT_DOUBLE_EQ(window.opacity(), 1.0);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.frame().size(), QSize(300, 490));
    // Hiding the dock is part of showing the window, so an unchanged number of these calls shows
    // that the second request did no work.
    const auto hideDocks = control().calls("main_hide_dock").size();
    testcore::waitFor(role->showCmWindow());
    EXPECT_EQ(control().calls("main_hide_dock").size(), hideDocks)
        << "already shown: nothing to do";

    // Hiding must bring back both signs of the hidden start, since a later show begins from there.
    testcore::waitFor(role->hideCmWindow());
    EXPECT_DOUBLE_EQ(window.opacity(), 0.0);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(WindowRoles, TheInstallerIsCentredAt800By600)
{
    WindowRuntime &installer = start({u"--install"_s});
    WindowManager &window = installer.windowManager();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.frame().size(), QSize(800, 600));
    const QPoint centre = WindowManager::workAreaUnderPointer().center();
    // QRect rounds its centre to whole pixels: a width of 800 from x = 0 covers 0 to 799 and has
    // its centre at 399. Two pixels in all, across both axes, leave room for that.
    EXPECT_LE((window.frame().center() - centre).manhattanLength(), 2);
    EXPECT_FALSE(installer.context().desktopType().has_value());
}

TEST_F(WindowRoles, OnlyLeftShiftMarksShiftAsHeld)
{
    WindowRuntime &main = startMain();
    PeerTabModel &tabs = main.context().windowModels().peerTabModel();
    QWidget *target = main.window().page();
    ASSERT_TRUE(target);
    // Both Shift keys arrive as Qt::Key_Shift, so only the native key code tells them apart:
    // 0xffe1 is the left one and 0xffe2 the right. sendEvent delivers at once, so the model can be
    // read without waiting.
    auto send = [target](QEvent::Type type, quint32 keysym) {
        QKeyEvent event(type, Qt::Key_Shift, Qt::NoModifier, 0, keysym, 0);
        QApplication::sendEvent(target, &event);
    };
    send(QEvent::KeyPress, 0xffe2);
    EXPECT_FALSE(tabs.isShiftDown()) << "right Shift";
    send(QEvent::KeyPress, 0xffe1);
    EXPECT_TRUE(tabs.isShiftDown());
    send(QEvent::KeyRelease, 0xffe1);
    EXPECT_FALSE(tabs.isShiftDown());
}

TEST_F(WindowRoles, TheMainWindowKeepsTheChosenThemeAndTellsTheCore)
{
    WindowRuntime &main = startMain();
    // The main window owns the choice: it stores the theme as a local option and also reports it
    // to the core. The other windows only follow events, as the next test shows.
    testcore::waitFor(main.window().theme().changeDarkMode(ThemeMode::dark));
    EXPECT_EQ(mainOps().mainGetLocalOption(u"theme"_s), u"dark"_s);
    EXPECT_EQ(control().lastArgs("main_change_theme")["dark"], "dark");
}

TEST_F(WindowRoles, OtherWindowsFollowTheThemeAndLanguageEvents)
{
    WindowRuntime &cm = start({u"--cm"_s});
    AppWindow &window = cm.window();
    ASSERT_EQ(control().emit("cm", {{"name", "theme"}, {"dark", "dark"}}), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.theme().mode() == ThemeMode::dark; }));
    // An event without a theme value stands between two complete ones; reaching the light mode
    // shows that it does not stop the later event from being followed.
    control().emit("cm", {{"name", "theme"}});
    control().emit("cm", {{"name", "theme"}, {"dark", "light"}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.theme().mode() == ThemeMode::light; }));

    // A language event replaces the whole page. The QPointer turns null if the old page is
    // deleted, so the comparison never uses a dangling address and a new page counts as different
    // either way.
    QPointer<QWidget> page = window.page();
    control().emit("cm", {{"name", "language"}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.page() != page.data(); }));
}
