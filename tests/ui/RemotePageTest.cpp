// The remote page body: its phases and what they stack, the dialogs closed on reaching the
// image, the focus rules and the coalesced view-size updates; its start order, its dispose with
// and without a hand-over, and the debounced lock centre.

#include "ui/pages/RemotePage.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include "DialogTest.h"
#include "FakeLockWindow.h"
#include "WindowTest.h"
#include "models/canvas/CanvasModel.h"
#include "models/frames/ImageModel.h"
#include "models/input/InputModel.h"
#include "models/services/SessionWindowServices.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/session/SessionController.h"
#include "models/window/DesktopTabController.h"
#include "ui/dialogs/SessionDialogLayer.h"
#include "ui/pages/RemoteImageView.h"
#include "ui/pages/RemotePageLifecycle.h"
#include "ui/pages/ViewStyleUpdater.h"
#include "ui/pages/lifecycle/LockCenterDebounce.h"
#include "ui/pages/lifecycle/SessionPageDisposal.h"
#include "ui/pages/lifecycle/WindowEventListeners.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

/// Each session's dialogs as the window makes them, over a test overlay.
class TestSessionWindow final : public SessionWindowServices
{
public:
    // The services are copied into the object and passed on to each dialog layer it makes, so the
    // fixture's local `services` may go out of scope after SetUp.
    TestSessionWindow(DialogServices services, QWidget *overlay)
        : m_services(std::move(services))
        , m_overlay(overlay)
    {
    }
    std::unique_ptr<SessionDialogs> createDialogManager(const QUuid &) override
    {
        // A new layer for each call, owned by the caller, so every session made in the window
        // context gets its own dialogs while all of them share the one overlay.
        return std::make_unique<SessionDialogLayer>(m_services, m_overlay);
    }
    void closeConnection(const std::optional<QString> &) override { }
    bool handleUriLink(const QString &) override { return false; }
    // Answers with a finished future, as do the screen calls below, so code that chains on the
    // result goes on at once and no test waits for a real window.
    QFuture<void> closeAllSubWindows() override { return QtFuture::makeReadyFuture(); }
    void closeWindow() override { }
    void windowOnTop() override { }
    QFuture<QList<QRectF>> screenRects() override
    {
        return QtFuture::makeReadyFuture(QList<QRectF>());
    }
    QFuture<void> moveToScreenAndSetFullscreen(const QRectF &) override
    {
        return QtFuture::makeReadyFuture();
    }
    void openMonitorInNewTabOrWindow(
        int, const QString &, int, const std::optional<QRectF> &) override
    {
    }

private:
    DialogServices m_services;
    // Borrowed from the fixture, which destroys the widget in TearDown before it destroys this
    // object.
    QWidget *m_overlay;
};

// Fixture with a live session and its page in a 1000 by 700 window, held in the connecting phase
// because the demo peer stays silent. Time is the test clock, so work that was put off runs only
// when a test advances it, and 0 ms is enough for what is already due.
class RemotePageTest : public WindowTest
{
protected:
    // The order matters: the session window must be in the context before the session is made,
    // since the session gets its dialogs through it, and the demo delay must be set before the
    // page exists, since the page starts the session.
    void SetUp() override
    {
        WindowTest::SetUp();
        m_context = &openedWindow(u"remote"_s);
        m_top = std::make_unique<QWidget>();
        m_top->resize(1000, 700);
        DialogServices services;
        // Returning the key unchanged keeps the texts independent of any language.
        services.translate = [](const QString &key) { return key; };
        services.clock = &clock();
        m_sessionWindow = std::make_unique<TestSessionWindow>(services, m_top.get());
        m_context->setSessionWindow(m_sessionWindow.get());
        // The page starts its session: the demo peer answers only long after the test.
        control().config({{"demo-connect-ms", 3600000}});
        SessionStart start;
        start.peerId = u"123456789"_s;
        m_session = new SessionController(*m_context, start, m_context);
        m_page = new RemotePage(*m_context, *m_session, m_top.get());
        m_page->setGeometry(0, 0, 1000, 700);
        m_top->show();
        clock().advance(0ms); // the start's work put off until after the first frame
        // The demo peer's first answer (its connecting box) arrives, then nothing for an hour.
        const QStringList loading = dialogs().manager().tags();
        (void)QTest::qWaitFor([&] { return dialogs().manager().tags() != loading; }, 2000);
        // Each test begins with no dialog open, so whatever the start left is closed here. The
        // wait before it is bounded to 2 s and its result is dropped, so a peer that never changes
        // the tags delays SetUp but does not fail it.
        dialogs().dismissAll();
    }
    // Takes things down in the reverse of their dependence: the widgets first, so the page is
    // disposed of while its session still lives, then the session. The context's pointer is
    // cleared before the session window is freed, so it never dangles.
    void TearDown() override
    {
        m_top.reset();
        delete m_session;
        m_context->setSessionWindow(nullptr);
        m_sessionWindow.reset();
        WindowTest::TearDown();
    }

    RemotePage &page() { return *m_page; }
    FfiModel &model() { return m_session->ffi().ffiModel(); }
    SessionDialogLayer &dialogs()
    {
        // The cast is valid because TestSessionWindow makes no other kind of dialog manager; one
        // that returned another type would make this undefined behaviour.
        return static_cast<SessionDialogLayer &>(m_session->ffi().dialogManager());
    }
    WindowContext &context() { return *m_context; }
    SessionController &session() { return *m_session; }
    // Plays the peer's first answer by writing the model directly: one display of 1920 by 1080.
    // The data and `isSet` are in place before the signal, because listeners connected directly
    // read them during the emit.
    void peerInfoArrives()
    {
        model().peerInfo().displays = {{QRect(0, 0, 1920, 1080)}};
        model().peerInfo().isSet = true;
        Q_EMIT model().peerInfoChanged();
    }
    QWidget *toolbar() { return page().findChild<QWidget *>(u"remoteToolbar"_s); }
    /// Whether `above` is stacked over `below` among the page's children.
    bool stackedOver(QWidget *above, QWidget *below)
    {
        // Qt draws later children over earlier ones, so the higher index is on top. A widget that
        // is not a direct child of the page has index -1, so a missing `below` would count as
        // covered; make sure both exist before asking.
        const QObjectList &children = page().children();
        return children.indexOf(above) > children.indexOf(below);
    }
    /// The page's child that holds the dialog shown under `tag`.
    QWidget *dialogEntry(const QString &tag)
    {
        // The dialog may sit several levels down, so the loop climbs until the parent is the page.
        // The result is null when no dialog has the tag or when it hangs outside the page, which
        // lets a test check where dialogs are shown.
        QWidget *dialog = dialogs().manager().dialog(tag);
        while (dialog && dialog->parentWidget() != &page())
            dialog = dialog->parentWidget();
        return dialog;
    }

private:
    WindowContext *m_context = nullptr;
    std::unique_ptr<QWidget> m_top;
    std::unique_ptr<TestSessionWindow> m_sessionWindow;
    SessionController *m_session = nullptr;
    // A child of `m_top`, which deletes it; nothing else here frees it.
    RemotePage *m_page = nullptr;
};

} // namespace

TEST_F(RemotePageTest, PhasesStackTheDialogsAndCloseThemOnReachingTheImage)
{
    // Looked up before any dialog opens, because findChild searches the whole subtree and a
    // dialog's own label could match as well.
    auto *waiting = page().findChild<QLabel *>();
    ASSERT_TRUE(toolbar());
    EXPECT_EQ(page().phase(), RemotePage::Phase::connecting);
    const QString connecting = dialogs().showLoading(u"Connecting..."_s);
    ASSERT_TRUE(dialogEntry(connecting)) << "the session's dialogs show on its page";
    EXPECT_TRUE(stackedOver(dialogEntry(connecting), toolbar())) << "connecting: over the toolbar";

    // The loading dialog stays open across this phase change under the same tag; only its place
    // among the page's children changes.
    peerInfoArrives();
    EXPECT_EQ(page().phase(), RemotePage::Phase::waitingForImage);
    EXPECT_TRUE(stackedOver(toolbar(), dialogEntry(connecting))) << "waiting: under the toolbar";
    EXPECT_TRUE(waiting->isVisible());

    model().setWaitForFirstImage(false);
    EXPECT_EQ(page().phase(), RemotePage::Phase::imageReady);
    EXPECT_FALSE(dialogs().existing(connecting)) << "reaching the image closes the dialogs";
    EXPECT_FALSE(waiting->isVisible());

    // A later rebuild in the same phase keeps what opened since.
    const QString later = dialogs().showLoading(u"Later"_s);
    // Both signals are sent with the model unchanged, so the phase stays imageReady. Closing
    // dialogs on every notification, not just on entering the phase, would lose the later one.
    Q_EMIT model().changed();
    Q_EMIT model().peerInfoChanged();
    EXPECT_TRUE(dialogs().existing(later));
    EXPECT_TRUE(stackedOver(dialogEntry(later), toolbar())) << "image ready: over everything";

    // A reconnect waits for the image again and reaching it closes the dialogs again, unless
    // privacy mode was toggled within 3 s.
    model().setWaitForFirstImage(true);
    // The limit is inclusive. After exactly 3000 ms reaching the image leaves the dialogs open;
    // the next round comes at 3001 ms without a second toggle and closes them.
    page().notePrivacyModeToggled();
    clock().advance(3000ms);
    model().setWaitForFirstImage(false);
    EXPECT_TRUE(dialogs().existing(later)) << "3 s after a privacy-mode toggle";
    model().setWaitForFirstImage(true);
    clock().advance(1ms);
    model().setWaitForFirstImage(false);
    EXPECT_FALSE(dialogs().existing(later));
}

TEST_F(RemotePageTest, TheImageTakesTheFocusOnlyWhenItsTabIsSelectedAndTheWindowActive)
{
    // With no tab controller in the registry the page counts as selected. Once one is registered
    // its selection decides, and an empty controller means not selected.
    EXPECT_TRUE(page().isSelectedTab()) << "a window without tabs";
    auto *tabs = new DesktopTabController(DesktopTabType::remoteScreen, context(), &context());
    context().registry().put(tabs);
    EXPECT_FALSE(page().isSelectedTab()) << "no tab selected";
    TabInfo other;
    other.key = u"987654321"_s;
    tabs->add(other);
    TabInfo own;
    // The key equals the peer id the session was started with in SetUp, and that is how the page
    // knows its tab. The other peer's tab was added first, so it has index 0 and this one index 1.
    own.key = u"123456789"_s;
    tabs->add(own);
    tabs->jumpTo(0);
    EXPECT_FALSE(page().isSelectedTab());
    tabs->jumpTo(1);
    EXPECT_TRUE(page().isSelectedTab());
    // The block works apart from the tab choice: the page's tab stays selected, yet it may not
    // take the focus until the block is lifted.
    page().setMiddleBlocked(true);
    EXPECT_FALSE(page().windowsCanFocusRemoteInput()) << "a chat window blocks the page";
    page().setMiddleBlocked(false);
    EXPECT_TRUE(page().windowsCanFocusRemoteInput());

    // Entering the picture of a blurred window takes no focus; a press repairs the flag and
    // takes it.
    page().clearFocus();
    page().setWindowBlurred(true);
    Q_EMIT page().imageView()->entered();
    EXPECT_FALSE(page().hasFocus());
    Q_EMIT page().imageView()->pointerDown();
    EXPECT_FALSE(page().windowBlurred());
    // A widget has the focus only while its window is active, and the window system may activate
    // it later, so the check polls for up to 2 s.
    page().window()->activateWindow();
    EXPECT_TRUE(QTest::qWaitFor([this] { return page().hasFocus(); }, 2000));
}

TEST_F(RemotePageTest, SizeChangesWithinOneTurnMakeOneCanvasUpdateWithTheLastSize)
{
    CanvasModel &canvas = session().ffi().canvasModel();
    // A separate updater on the page's canvas, so the test decides exactly which sizes it is
    // given.
    ViewStyleUpdater updater(
        clock(), canvas, [] { return true; }, nullptr);
    // Forgets the calls made while the page started, so the counts below belong to this updater
    // alone.
    control().reset();
    updater.layout(QSizeF(800, 600), 1);
    // Replaces the 800 by 600 still waiting. When the clock runs there is one view-style request
    // and the canvas holds 1000 by 700.
    updater.layout(QSizeF(1000, 700), 2);
    EXPECT_TRUE(control().calls("session_get_view_style").empty()) << "not before the turn ends";
    clock().advance(0ms);
    EXPECT_EQ(control().calls("session_get_view_style").size(), 1u);
    EXPECT_EQ(canvas.getSize(), QSizeF(1000, 700));
    // The same arguments again. The recorded calls were not reset, so a total still at 1 proves
    // that no new request was made.
    updater.layout(QSizeF(1000, 700), 2);
    clock().advance(0ms);
    EXPECT_EQ(control().calls("session_get_view_style").size(), 1u) << "nothing changed";
}

TEST_F(RemotePageTest, TheStartPutsOffTheFrameWorkAndTheSessionGoesOnlyWhenItWasNotHandedOver)
{
    auto *tabs = new DesktopTabController(DesktopTabType::remoteScreen, context(), &context());
    context().registry().put(tabs);
    QSignalSpy selected(tabs, &DesktopTabController::tabSelected);
    control().reset();
    struct Case {
        const char *peer;
        bool handedOver;
        // How many `session_close` calls are expected after page and session are both deleted.
        size_t closes;
    };
    // Each case has its own peer id, so the registry entries left by the first cannot decide the
    // second.
    for (const Case &c : {Case {"222333444", false, 1}, Case {"555666777", true, 0}}) {
        SCOPED_TRACE(c.peer);
        const QString peer = QString::fromLatin1(c.peer);
        SessionStart start;
        start.peerId = peer;
        auto *session = new SessionController(context(), start, &context());
        auto *other = new RemotePage(context(), *session);
        FFI &ffi = session->ffi();
        // These hold before the clock moves: the page's constructor starts the session, registers
        // it under the peer id, adds the first-image callback and joins the window's listeners.
        // Only the frame work waits.
        EXPECT_TRUE(ffi.isStarted());
        EXPECT_EQ(context().registry().find<FFI>(peer), &ffi);
        EXPECT_EQ(ffi.imageModel().callbacksOnFirstImage().size(), 1);
        EXPECT_TRUE(WindowEventListeners::of(context().registry(), &context()).contains(other));
        // The work that needs a frame waits for it, in the order it was put off.
        selected.clear();
        control().reset();
        EXPECT_TRUE(control().calls("session_get_toggle_option_sync").empty());
        clock().advance(0ms);
        EXPECT_FALSE(control().calls("session_get_toggle_option_sync").empty());
        ASSERT_EQ(selected.size(), 1);
        EXPECT_EQ(selected.first().first().toString(), peer);

        if (c.handedOver) {
            // A hand-over is a `false` stored under the peer id before the page goes. With no
            // entry the session is closed on disposal.
            CloseSessionOnDispose::of(context().registry(), &context(), WindowType::RemoteDesktop)
                .set(peer, false);
        }
        control().reset();
        // The page goes before its session, as in TearDown, and leaves the listener list with it,
        // so a later window event cannot reach a deleted page.
        delete other;
        EXPECT_FALSE(WindowEventListeners::of(context().registry(), &context()).contains(other));
        delete session;
        EXPECT_EQ(control().calls("session_close").size(), c.closes);
        EXPECT_FALSE(
            CloseSessionOnDispose::of(context().registry(), &context(), WindowType::RemoteDesktop)
                .contains(peer))
            << "dispose takes the entry";
    }
}

TEST_F(RemotePageTest, ABurstOfWindowMovesInRelativeModeGivesOneLockCentreUpdate)
{
    RemotePageLifecycle &lifecycle = *page().lifecycle();
    QSignalSpy updates(&lifecycle, &RemotePageLifecycle::pointerLockCenterUpdateRequested);
    WindowEventListeners &events = WindowEventListeners::of(context().registry(), &context());
    events.dispatch(WindowEvent::move);
    EXPECT_FALSE(lifecycle.lockCenter().isPending()) << "no timer without relative mode";

    ASSERT_NE(turnOnRelativeMouseMode(session().ffi()), nullptr);
    // Five events 50 ms apart span 250 ms, more than the 100 ms delay, yet nothing fires because
    // each one restarts the wait. After the loop 50 ms have passed since the last event, so
    // another 50 ms brings the single update.
    for (WindowEvent event : {WindowEvent::move, WindowEvent::resize, WindowEvent::move,
             WindowEvent::maximize, WindowEvent::restore}) {
        events.dispatch(event);
        clock().advance(50ms);
    }
    EXPECT_EQ(updates.size(), 0);
    clock().advance(50ms);
    EXPECT_EQ(updates.size(), 1) << "100 ms after the last event";

    // Full screen changes nothing; relative mode ending cancels a pending update.
    events.dispatch(WindowEvent::enterFullScreen);
    EXPECT_FALSE(lifecycle.lockCenter().isPending());
    events.dispatch(WindowEvent::move);
    // Ends the mode while the update for the move is pending. The 200 ms that follow are twice the
    // delay, so a timer left running would have raised the count to 2.
    session().ffi().inputModel().setRelativeMouseMode(false);
    clock().advance(200ms);
    EXPECT_EQ(updates.size(), 1);
}
