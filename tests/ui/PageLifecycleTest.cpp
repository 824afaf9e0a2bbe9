// The lifecycle pieces session pages share: work put off until after the next frame, the
// window's event listeners, the lock-centre debounce and the keep-session map.

#include <QCoreApplication>
#include <QWidget>

#include "FakeClock.h"
#include "WindowTest.h"
#include "ui/pages/lifecycle/AfterFrameQueue.h"
#include "ui/pages/lifecycle/LockCenterDebounce.h"
#include "ui/pages/lifecycle/SessionPageDisposal.h"
#include "ui/pages/lifecycle/WindowEventListeners.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Tries the helpers on their own, with plain objects standing in for pages. Put-off work and the
// debounce run on the fixture's clock, so nothing happens until a test advances it. Window events
// come from changing the state of a watched widget or are sent to it by hand, and then pass
// through the listener table to the handlers each page registered. The tests also cover the end of
// a page: what is still pending or registered must go with it.
class PageLifecycleTest : public WindowTest
{
};

} // namespace

TEST_F(PageLifecycleTest, PutOffActionsRunAfterTheFrameInTheOrderTheyWerePutOff)
{
    QObject page;
    auto *queue = new AfterFrameQueue(clock(), &page);
    QStringList ran;
    queue->post([&] { ran.append(u"loading"_s); });
    queue->post([&] {
        ran.append(u"cursor"_s);
        // Posted while the queue is being worked off. It joins at the end, behind the action
        // already waiting, and still runs within the same advance.
        queue->post([&] { ran.append(u"later"_s); });
    });
    queue->post([&] { ran.append(u"selected"_s); });
    EXPECT_TRUE(ran.isEmpty()) << "nothing runs within the turn that put it off";
    // Advancing by nothing is enough: the work is due at once, but only when the clock next runs.
    clock().advance(0ms);
    EXPECT_EQ(ran, QStringList({u"loading"_s, u"cursor"_s, u"selected"_s, u"later"_s}))
        << "work put off while others run comes after them";

    // A page that goes takes its pending work with it.
    queue->post([&] { ran.append(u"gone"_s); });
    // The action is still pending here. The clock must not call into the deleted queue, and the
    // action must not run.
    delete queue;
    clock().advance(0ms);
    EXPECT_FALSE(ran.contains(u"gone"_s));
}

TEST_F(PageLifecycleTest, WindowStateChangesReachTheListenersThatReactToThem)
{
    WindowContext &window = openedWindow(u"remote"_s);
    WindowEventListeners &listeners = WindowEventListeners::of(window.registry(), &window);
    EXPECT_EQ(&listeners, &WindowEventListeners::of(window.registry(), &window))
        << "one per window";

    QWidget top;
    listeners.watch(&top);
    QList<WindowEvent> remote;
    QList<WindowEvent> camera;
    // On the heap, so that it can be deleted in the middle of the test.
    auto *remotePage = new QObject(&top);
    QObject cameraPage;
    WindowEventTable all;
    // The lambda copies the event, because the loop variable changes with each pass, while the
    // list it fills is shared.
    for (WindowEvent event : {WindowEvent::focus, WindowEvent::blur, WindowEvent::minimize,
             WindowEvent::restore, WindowEvent::maximize, WindowEvent::resize, WindowEvent::move,
             WindowEvent::enterFullScreen, WindowEvent::leaveFullScreen})
        all[event] = [&remote, event] { remote.append(event); };
    listeners.add(remotePage, all);
    // The camera page has no entry for resize or move.
    listeners.add(&cameraPage,
        {{WindowEvent::minimize, [&] { camera.append(WindowEvent::minimize); }},
            {WindowEvent::maximize, [&] { camera.append(WindowEvent::maximize); }}});

    // Each step starts from the state the one before left.
    struct Step {
        const char *name;
        Qt::WindowStates state;
        QList<WindowEvent> events;
    };
    // Restore stands for leaving both the minimized and the maximized state. Full screen takes
    // precedence: entering it over a maximized window, and leaving it back to maximized, gives the
    // full-screen event alone and no extra maximize.
    const QList<Step> steps = {
        {"minimize", Qt::WindowMinimized, {WindowEvent::minimize}},
        {"restore from minimized", Qt::WindowNoState, {WindowEvent::restore}},
        {"maximize", Qt::WindowMaximized, {WindowEvent::maximize}},
        {"restore from maximized", Qt::WindowNoState, {WindowEvent::restore}},
        {"enter full screen", Qt::WindowFullScreen, {WindowEvent::enterFullScreen}},
        {"leave full screen", Qt::WindowNoState, {WindowEvent::leaveFullScreen}},
        {"maximize again", Qt::WindowMaximized, {WindowEvent::maximize}},
        {"full screen over maximized", Qt::WindowMaximized | Qt::WindowFullScreen,
            {WindowEvent::enterFullScreen}},
        {"leave full screen to maximized", Qt::WindowMaximized, {WindowEvent::leaveFullScreen}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        remote.clear();
        top.setWindowState(step.state);
        // Compares the whole list right after the change, so an additional event or a late one
        // fails the step as well.
        EXPECT_EQ(remote, step.events);
    }

    remote.clear();
    camera.clear();
    // Moving and losing focus are no window states, so these two events are made by hand.
    QEvent moved(QEvent::Move);
    QCoreApplication::sendEvent(&top, &moved);
    QEvent deactivated(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(&top, &deactivated);
    EXPECT_EQ(remote, QList<WindowEvent>({WindowEvent::move, WindowEvent::blur}));
    EXPECT_TRUE(camera.isEmpty()) << "events without an entry leave a page alone";

    // Two ways out of the table: the camera page is taken out by a call, the remote page by being
    // destroyed. Neither may be called by the dispatch that follows.
    listeners.remove(&cameraPage);
    delete remotePage;
    listeners.dispatch(WindowEvent::minimize);
    EXPECT_TRUE(camera.isEmpty()) << "an unregistered page hears nothing";
    EXPECT_FALSE(listeners.contains(remotePage)) << "a destroyed page leaves the table";
}

TEST_F(PageLifecycleTest, ABurstOfMovesGivesOneLockCentreUpdateAfterTheLast)
{
    QObject page;
    bool relativeMode = true;
    int updates = 0;
    // The first function is the condition and the second the update. Both see the test's variables
    // by reference, so later changes count.
    LockCenterDebounce debounce(
        clock(), [&] { return relativeMode; }, [&] { ++updates; }, &page);

    // Each pass restarts the wait and then lets 60 of its 100 ms go by. In all 300 ms pass without
    // an update.
    for (int i = 0; i < 5; ++i) {
        debounce.restart();
        clock().advance(60ms);
    }
    EXPECT_EQ(updates, 0) << "each event restarts the wait";
    // 60 ms have gone since the last restart, so 40 more complete the 100.
    clock().advance(40ms);
    EXPECT_EQ(updates, 1) << "100 ms after the last";
    // The wait does not repeat: without another restart there is no second update.
    clock().advance(500ms);
    EXPECT_EQ(updates, 1);

    debounce.restart();
    debounce.cancel();
    clock().advance(200ms);
    EXPECT_EQ(updates, 1) << "cancelled";

    debounce.restart();
    // Switched off after the restart but before the wait is over. The condition is asked when the
    // time is up, so the update is skipped.
    relativeMode = false;
    clock().advance(100ms);
    EXPECT_EQ(updates, 1) << "relative mode ended meanwhile";
}

TEST_F(PageLifecycleTest, TheKeepSessionMapIsPerPageKindAndForgetsWhatItAnswered)
{
    WindowContext &window = openedWindow(u"remote"_s);
    // One map for each window and page kind, so the same peer may be open in both kinds without
    // one answer affecting the other.
    auto &remote = CloseSessionOnDispose::of(window.registry(), &window, WindowType::RemoteDesktop);
    auto &camera = CloseSessionOnDispose::of(window.registry(), &window, WindowType::ViewCamera);
    ASSERT_NE(&remote, &camera);
    remote.set(u"123"_s, false);
    EXPECT_TRUE(camera.take(u"123"_s)) << "no entry: close";
    // Taking an answer also removes it, so the hand-over counts for one closing; the next take
    // falls back to true.
    EXPECT_FALSE(remote.take(u"123"_s)) << "handed over: keep open";
    EXPECT_TRUE(remote.take(u"123"_s)) << "the entry went with the answer";
}
