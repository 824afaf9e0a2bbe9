// Remote-desktop and camera windows as the other windows see them: tabs opened and selected on
// request, their answers (session lists, cached data, unknown methods), the remote count, the
// hand-over of a tab to another window without closing its session, and closing the window once
// its last tab went.

#include <memory>

#include <QAction>
#include <QJsonDocument>
#include <QMenu>
#include <QSignalSpy>

#include "LogCapture.h"
#include "MultiWindowTest.h"
#include "app/WindowBus.h"
#include "models/frames/ImageModel.h"
#include "models/session/ConnectionType.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/session/SessionController.h"
#include "models/session/SharedStates.h"
#include "models/toolbar/ToolbarState.h"
#include "models/window/DesktopTabController.h"
#include "ui/pages/RemotePage.h"

using namespace std::chrono_literals;

// The main window opens sessions here and calls the sub-windows by method name over its channel,
// while the results are read from the sub-window's own side: its registry, its tabs, its frame.
// Window 0 is the main window and the first sub-window is 1, which is why most tests name 1
// outright. A window's page appears some turns after the window itself, so run() or settle() has
// to come before the tabs are read. Session ids and the core's recorded calls then show whether a
// session went on or was started anew.
class SessionTabWindow : public MultiWindow
{
protected:
    // Dereferences both the role and its page, so it may be used only once settle() has seen that
    // page exist.
    SessionWindow &sessionWindow(int windowId) { return *role(windowId)->sessionWindow(); }
    WindowContext &contextOf(int windowId) { return entry().subWindow(windowId)->context(); }
    // The call goes out on the main window's channel, so the sub-window sees window 0 as the
    // caller.
    QJsonValue callOf(int windowId, const QString &method, const QJsonValue &argument = {})
    {
        return testcore::resultOf(mainContext().channel().call(windowId, method, argument));
    }
    // Gives -1 when the window's registry holds no count, which keeps a missing count apart from a
    // count of 0.
    int remoteCount(int windowId)
    {
        const ObservableInt *count = RemoteCountState::find(contextOf(windowId).registry());
        return count ? count->value() : -1;
    }
    // Each window is asked through its own registry, so the answer is null for a peer whose
    // session lives in another window.
    FFI *ffiOf(int windowId, const QString &peerId)
    {
        return contextOf(windowId).registry().find<FFI>(peerId);
    }
    /// Waits until the session of `peerId` in `windowId` shows a new frame.
    bool receivesFrames(int windowId, const QString &peerId)
    {
        FFI *ffi = ffiOf(windowId, peerId);
        if (!ffi)
            return false;
        // The spy counts from here on, so frames shown earlier prove nothing; two further changes
        // must come within 10 seconds.
        QSignalSpy frames(&ffi->imageModel(), &ImageModel::imageChanged);
        return QTest::qWaitFor([&] { return frames.count() >= 2; }, 10000);
    }
    // The method takes its argument as JSON text and not as an object: peer 111 becomes
    // {"id":"111"}.
    QString newRemoteDesktop(const QString &peerId)
    {
        return QString::fromUtf8(
            QJsonDocument(QJsonObject {{u"id"_s, peerId}}).toJson(QJsonDocument::Compact));
    }
};

TEST_F(SessionTabWindow, ADuplicatePeerSelectsItsTabAndKeepsItsSession)
{
    run(windows().newSession(WindowType::RemoteDesktop, u"111"_s));
    run(windows().newSession(WindowType::RemoteDesktop, u"222"_s));
    FFI *first = ffiOf(1, u"111"_s);
    ASSERT_NE(first, nullptr);
    // Counted after both sessions are open, so any growth later on would come from the repeated
    // request for 111.
    const std::size_t added = control().calls("session_add_sync").size();

    EXPECT_TRUE(callOf(1, u"new_remote_desktop"_s, newRemoteDesktop(u"111"_s)).isNull());
    settle();
    EXPECT_EQ(tabsOf(1), (QStringList {u"111"_s, u"222"_s}));
    EXPECT_EQ(sessionWindow(1).tabs().selectedTab()->key, u"111"_s);
    EXPECT_EQ(ffiOf(1, u"111"_s), first) << "the running session keeps its place";
    EXPECT_EQ(control().calls("session_add_sync").size(), added) << "no second session";
    EXPECT_EQ(remoteCount(1), 2);
}

TEST_F(SessionTabWindow, ListsAndUnknownMethodsAnswerAndKeepTheCountRight)
{
    for (const QString &peer : {u"A1"_s, u"B2"_s, u"C3"_s})
        run(windows().newSession(WindowType::RemoteDesktop, peer));
    EXPECT_EQ(callOf(1, u"get_remote_list"_s).toString(), u"A1,B2,C3"_s);
    QStringList expected;
    // Builds the expected answer as peer,session pairs joined by semicolons:
    // A1,<id>;B2,<id>;C3,<id>. The order is that in which the tabs were opened.
    for (const QString &peer : {u"A1"_s, u"B2"_s, u"C3"_s})
        expected.append(peer + u',' + ffiOf(1, peer)->sessionIdText());
    EXPECT_EQ(callOf(1, u"get_session_id_list"_s).toString(), expected.join(u';'));

    // 99 is a planted wrong value: with three tabs open, reading 3 afterwards proves that the call
    // counted again.
    RemoteCountState::find(contextOf(1).registry())->setValue(99);
    EXPECT_TRUE(callOf(1, u"no_such_method"_s, u"x"_s).isNull());
    EXPECT_EQ(remoteCount(1), 3) << "an unknown method refreshes the count";

    // Planted once more because the call before put 3 back; this time 99 has to survive.
    RemoteCountState::find(contextOf(1).registry())->setValue(99);
    EXPECT_FALSE(callOf(1, u"active_session"_s, u"ZZ"_s).toBool());
    EXPECT_EQ(remoteCount(1), 99) << "a peer without a tab leaves the count alone";
    EXPECT_TRUE(callOf(1, u"active_session"_s, u"B2"_s).toBool());
    EXPECT_EQ(sessionWindow(1).tabs().selectedTab()->key, u"B2"_s);
}

TEST_F(SessionTabWindow, AMovedTabKeepsItsSessionRunningInTheNewWindow)
{
    for (WindowType kind : {WindowType::RemoteDesktop, WindowType::ViewCamera}) {
        SCOPED_TRACE(int(kind));
        run(windows().newSession(kind, u"111"_s));
        run(windows().newSession(kind, u"222"_s));
        // The id is looked up and not assumed to be 1, because the remote-desktop windows of the
        // first pass are still open when the camera pass runs.
        const int from = windows().windowsOf(kind).constFirst();
        // The session id is kept as text because the new window holds an FFI of its own; only the
        // id can show that both windows speak of one session.
        const QString moved = ffiOf(from, u"222"_s)->sessionIdText();
        ASSERT_TRUE(receivesFrames(from, u"222"_s));

        // The finished future does not yet mean that the hand-over is complete. The test therefore
        // waits for the second window, then for its page, and then for the old window to drop the
        // tab.
        testcore::waitFor(sessionWindow(from).moveTabToNewWindow(u"222"_s), 10000);
        ASSERT_TRUE(QTest::qWaitFor([&] { return windows().windowsOf(kind).size() == 2; }, 10000));
        settle();
        const int to = windows().windowsOf(kind).constLast();
        ASSERT_TRUE(QTest::qWaitFor([&] { return tabsOf(from) == QStringList {u"111"_s}; }, 10000))
            << "the old window let the tab go once the new one asked for its data";
        EXPECT_EQ(tabsOf(to), QStringList {u"222"_s});
        EXPECT_EQ(ffiOf(to, u"222"_s)->sessionIdText(), moved);
        EXPECT_EQ(remoteCount(from), 1);
        // Looks through every close the core has recorded so far and objects only to one that
        // names the moved session.
        for (const auto &call : control().calls("session_close"))
            EXPECT_NE(QString::fromStdString(call["args"]["sessionId"].get<std::string>()), moved);
        // A matching id alone would not show that the session still runs, so new frames must reach
        // the new window too.
        EXPECT_TRUE(receivesFrames(to, u"222"_s));
    }
}

TEST_F(SessionTabWindow, TheLastTabClosedHidesTheWindowButOnDestroyDoesNot)
{
    run(windows().newSession(WindowType::RemoteDesktop, u"111"_s));
    ASSERT_TRUE(frameOf(1).isVisible());
    EXPECT_TRUE(callOf(1, u"onDestroy"_s).isNull());
    EXPECT_TRUE(tabsOf(1).isEmpty());
    // 25 steps of 100 ms make 2.5 seconds on the test clock. Events are handled after each step,
    // so work that a timer posts gets its turn before the next one.
    for (int i = 0; i < 25; ++i) {
        clock().advance(100ms);
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(frameOf(1).isVisible()) << "clearing the tabs starts no closing loop";

    // The emptied window takes a new session under the same id, which sets up the other case: its
    // last tab is closed by closeBy and not cleared by onDestroy.
    EXPECT_TRUE(callOf(1, u"new_remote_desktop"_s, newRemoteDesktop(u"222"_s)).isNull());
    settle();
    sessionWindow(1).tabs().closeBy(u"222"_s);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The clock moves inside the condition because real waiting does not advance it; each
            // check adds another 100 ms until the frame is hidden.
            clock().advance(100ms);
            return !frameOf(1).isVisible();
        },
        5000));
    // The main window hears of it on a later turn.
    EXPECT_TRUE(QTest::qWaitFor([&] { return windows().inactiveWindows().contains(1); }, 5000));
}

TEST_F(SessionTabWindow, CallsAreLoggedUnderThePagesNameWithoutSecrets)
{
    run(windows().newSession(WindowType::ViewCamera, u"111"_s));
    // Starts after the window was opened, so the single line expected below belongs to the call
    // made here.
    LogCapture log;
    const QString argument = QString::fromUtf8(QJsonDocument(
        QJsonObject {{u"id"_s, u"111"_s}, {u"password"_s, u"hunter2"_s},
            {u"connToken"_s, u"tok-secret"_s}}).toJson(QJsonDocument::Compact));
    callOf(1, u"new_view_camera"_s, argument);
    const QStringList lines = log.matching(u"[View Camera Page] call new_view_camera with args"_s);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_FALSE(lines.first().contains(u"hunter2"_s));
    EXPECT_FALSE(lines.first().contains(u"tok-secret"_s));
    // Window 0 is the main window, whose channel callOf() uses.
    EXPECT_TRUE(lines.first().endsWith(u"from window 0"_s));
}

TEST_F(SessionTabWindow, TheTabMenuHidesAndShowsTheTabsToolbar)
{
    run(windows().newSession(WindowType::RemoteDesktop, u"111"_s));
    SessionWindow &window = sessionWindow(1);
    SessionController *session = window.sessionOf(u"111"_s);
    ASSERT_TRUE(session);
    // The menu waits for the connection and the peer.
    ConnectionType *type = ConnectionTypeState::find(contextOf(1).registry(), u"111"_s);
    ASSERT_TRUE(type);
    type->setSecure(true);
    type->setDirect(true);
    type->setStreamType(u"video"_s);
    session->ffi().ffiModel().peerInfo().isSet = true;

    ToolbarState &toolbar = ToolbarState::of(contextOf(1), *session);
    // The cast gives null for any other kind of page, so the check below also proves that the tab
    // holds a RemotePage.
    const auto *page = qobject_cast<RemotePage *>(window.tabs().tabs().first().page.data());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->toolbarState(), &toolbar) << "the page and the menu share the tab's state";

    // The menu is built anew on each look, since its first entry depends on the toolbar's state at
    // that moment. It has no parent, so the unique_ptr deletes it. A missing or empty menu gives
    // an empty string, which fails the comparison without a crash.
    const auto firstEntry = [&] {
        std::unique_ptr<QMenu> menu(window.tabMenu(u"111"_s, nullptr));
        return menu && !menu->actions().isEmpty() ? menu->actions().first()->objectName()
                                                  : QString();
    };
    // Actions are found by object name, which here equals the untranslated label. The assertions
    // leave only this lambda, so the checks after each call are what show that the choice took
    // effect.
    const auto choose = [&](const QString &text) {
        std::unique_ptr<QMenu> menu(window.tabMenu(u"111"_s, nullptr));
        ASSERT_TRUE(menu);
        auto *action = menu->findChild<QAction *>(text);
        ASSERT_TRUE(action) << text.toStdString();
        action->trigger();
    };
    ASSERT_FALSE(toolbar.hide());
    EXPECT_EQ(firstEntry(), u"Hide Toolbar"_s);
    choose(u"Hide Toolbar"_s);
    EXPECT_TRUE(toolbar.hide());
    EXPECT_EQ(firstEntry(), u"Show Toolbar"_s);
    choose(u"Show Toolbar"_s);
    EXPECT_FALSE(toolbar.hide());
    EXPECT_EQ(firstEntry(), u"Hide Toolbar"_s);
}
