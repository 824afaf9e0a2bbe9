// The camera page is a view only: typing reaches nothing, a pinch sends no scale, the hover
// point never lies above the image, and the window's focus and minimizing follow as on the
// remote page.

#include "ui/pages/ViewCameraPage.h"

#include <QPointingDevice>
#include <QTest>

#include "RecordingSessionWindow.h"
#include "WindowTest.h"
#include "models/session/FFI.h"
#include "models/session/SessionController.h"
#include "models/window/StateGlobal.h"
#include "ui/pages/RemoteImageView.h"
#include "ui/pages/lifecycle/SessionPageDisposal.h"
#include "ui/pages/lifecycle/WindowEventListeners.h"

using namespace std::chrono_literals;

// Opens a camera window's context, with a recording session window set on it, and a top-level
// widget that the pages are put into. Tests drive a page through Qt events or window events and
// then look at the operations that reached control() or at the page's own state.
class ViewCameraPageTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        m_context = &openedWindow(u"camera"_s);
        m_context->setSessionWindow(&m_window);
        m_top = std::make_unique<QWidget>();
        m_top->resize(800, 600);
    }
    void TearDown() override
    {
        // Deletes the pages still inside while the context and its session window are in place.
        // Only then is the pointer to m_window taken back, because the context may live on until
        // the base class's TearDown while m_window belongs to this fixture.
        m_top.reset();
        m_context->setSessionWindow(nullptr);
        WindowTest::TearDown();
    }

    SessionController &session(WindowType kind)
    {
        SessionStart start;
        start.kind = kind;
        start.peerId = u"123456789"_s;
        return *new SessionController(*m_context, start, m_context);
    }
    // Counts by a part of the operation's name and not by the whole of it, so "key" covers every
    // operation with that word in it and not just one known call.
    std::size_t callsNamed(const char *part)
    {
        std::size_t count = 0;
        for (const auto &call : control().calls()) {
            if (call["op"].get<std::string>().find(part) != std::string::npos)
                ++count;
        }
        return count;
    }
    // Spreads two fingers from 40 to 140 to 240 pixels apart. The point between them stays at x =
    // 320, so the movement is a pure pinch without any pan.
    void pinch(QWidget *target)
    {
        // Made once and kept for the whole run, since each call would register another touch
        // device with Qt.
        static QPointingDevice *screen = QTest::createTouchDevice();
        // A touch sequence sends its event when the temporary is destroyed at the end of the
        // statement. The four statements are therefore four separate events: press, two moves and
        // release.
        QTest::touchEvent(target, screen).press(0, {300, 300}).press(1, {340, 300});
        QTest::touchEvent(target, screen).move(0, {250, 300}).move(1, {390, 300});
        QTest::touchEvent(target, screen).move(0, {200, 300}).move(1, {440, 300});
        QTest::touchEvent(target, screen).release(0, {200, 300}).release(1, {440, 300});
    }

    WindowContext *m_context = nullptr;
    RecordingSessionWindow m_window;
    std::unique_ptr<QWidget> m_top;
};

TEST_F(ViewCameraPageTest, TypingOnTheCameraPageReachesNothing)
{
    auto *page = new ViewCameraPage(*m_context, session(WindowType::ViewCamera), m_top.get());
    page->setGeometry(m_top->rect());
    m_top->show();
    page->setFocus();
    // Taken after the page is shown and focused, so that only operations caused by the typing can
    // change the count.
    const std::size_t before = callsNamed("key");
    // Keys go both to the page and to the image inside it, because a key that the image ignores
    // travels up to its parent. Tab is among them because Qt normally spends it on moving the
    // focus, so it takes another way than a letter does.
    for (QWidget *target :
        {static_cast<QWidget *>(page), static_cast<QWidget *>(page->imageView())}) {
        QTest::keyClick(target, Qt::Key_A);
        QTest::keyClick(target, Qt::Key_Tab);
        QTest::keyClick(target, Qt::Key_Return, Qt::ControlModifier);
    }
    EXPECT_EQ(callsNamed("key"), before);
}

TEST_F(ViewCameraPageTest, APinchOverTheCameraSendsNoScale)
{
    auto *page = new ViewCameraPage(*m_context, session(WindowType::ViewCamera), m_top.get());
    page->setGeometry(m_top->rect());
    m_top->show();
    pinch(page->imageView());
    // Gives work that the gesture may have queued the chance to run. Without it, an empty list
    // could just mean that the scale had not been sent yet.
    QCoreApplication::processEvents();
    EXPECT_TRUE(control().calls("session_send_pointer").empty());
}

TEST_F(ViewCameraPageTest, TheHoverPointNeverLiesAboveTheImage)
{
    // Only a negative y is raised to 0; x is left alone even when it is negative. So (-3, -0.5)
    // becomes (-3, 0), and a point already on or below the top edge comes back unchanged.
    const std::pair<QPointF, QPointF> cases[]
        = {{{10, -7}, {10, 0}}, {{-3, -0.5}, {-3, 0}}, {{12, 0}, {12, 0}}, {{5, 40}, {5, 40}}};
    for (const auto &[event, reported] : cases)
        EXPECT_EQ(RemoteImageView::cameraHoverPoint(event), reported);
}

TEST_F(ViewCameraPageTest, WindowFocusAndMinimizingFollowAsOnTheRemotePage)
{
    auto *page = new ViewCameraPage(*m_context, session(WindowType::ViewCamera), m_top.get());
    WindowEventListeners &events = WindowEventListeners::of(m_context->registry(), m_context);
    // The page registers itself while it is constructed, without having been shown.
    EXPECT_TRUE(events.contains(page));
    events.dispatch(WindowEvent::blur);
    EXPECT_TRUE(page->windowBlurred());
    EXPECT_FALSE(m_context->stateGlobal().isFocused());
    events.dispatch(WindowEvent::focus);
    EXPECT_FALSE(page->windowBlurred());
    EXPECT_TRUE(m_context->stateGlobal().isFocused());
    // Deleted by hand to see that the page takes itself off the list. An entry left behind would
    // have the next window event call a page that no longer exists.
    delete page;
    EXPECT_FALSE(events.contains(page));
}

TEST_F(ViewCameraPageTest, AHandedOverCameraTabLeavesItsSessionOpen)
{
    // The first round has no entry for the peer in the camera map, so disposal closes the session.
    // The second sets the entry to false, and the session has to stay open.
    for (const bool handedOver : {false, true}) {
        SCOPED_TRACE(handedOver ? "handed over" : "closed");
        SessionController &camera = session(WindowType::ViewCamera);
        // Copied because the peer is still needed after the controller has been deleted.
        const QString peer = camera.peerId();
        auto *page = new ViewCameraPage(*m_context, camera, m_top.get());
        auto &keep
            = CloseSessionOnDispose::of(m_context->registry(), m_context, WindowType::ViewCamera);
        // The remote-desktop map always gets the opposite answer. A page that looked there by
        // mistake would close nothing in the first round and close the session in the second, so
        // both counts below would be wrong.
        if (handedOver)
            keep.set(peer, false);
        // The remote-desktop map is another window kind's: it must not decide for a camera.
        CloseSessionOnDispose::of(m_context->registry(), m_context, WindowType::RemoteDesktop)
            .set(peer, !handedOver);
        // Drops what was recorded while the page was being set up, so that the count covers the
        // disposal alone.
        control().reset();
        delete page;
        delete &camera;
        EXPECT_EQ(control().calls("session_close").size(), handedOver ? 0u : 1u);
        EXPECT_FALSE(keep.contains(peer)) << "dispose takes the entry";
        // The camera page leaves the other window kind's entry alone, so the test has to remove it
        // itself before the next round.
        CloseSessionOnDispose::of(m_context->registry(), m_context, WindowType::RemoteDesktop)
            .take(peer);
    }
}
