// The session toolbar's frame over a page: drawn only once initialised, docked and not hidden;
// the bar and the handle arranged by the docking edge with the collapse chevron; the handle's
// fullscreen and minimize buttons; the 5 s auto-collapse; and a drag of the grip with the
// pointer from one edge to another.

#include "ui/toolbar/frame/RemoteToolbar.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include "QuorvaneSessionOps.h"
#include "WindowTest.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/session/SessionController.h"
#include "models/toolbar/ToolbarDockingModel.h"
#include "models/toolbar/ToolbarState.h"
#include "models/window/StateGlobal.h"
#include "models/window/Translate.h"
#include "ui/pages/ImageListenerSlot.h"
#include "ui/toolbar/frame/ToolbarBar.h"
#include "ui/toolbar/frame/ToolbarDragGrip.h"
#include "ui/toolbar/frame/ToolbarDragPreview.h"
#include "ui/toolbar/frame/ToolbarHandle.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace toolbardock;

namespace {

/// Bar items of a fixed size, so the layout is plain to check.
BarItemFactories fixedItems()
{
    BarItemFactories items;
    for (const ToolbarItem item : {ToolbarItem::pin, ToolbarItem::chat, ToolbarItem::close}) {
        items.bar[item] = [](const BarItemArgs &args) {
            auto *widget = new QWidget(args.parent);
            // Side by side these three need at least 108 by 44 px and stacked at least 36 by 132
            // px, so a check that the bar is taller than wide tells a column from a row.
            widget->setFixedSize(36, 44);
            return widget;
        };
    }
    return items;
}

// Each test gets its own window, session, toolbar state and shown page. The toolbar itself is left
// to the test, because what matters is often what was stored or known about the peer before it was
// made.
class RemoteToolbarTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        m_context = &openedWindow(u"remote"_s);
        // The demo peer asks for a password and then stays quiet.
        control().config({{"demo-password", "secret"}});
        SessionStart start;
        start.peerId = kDemoPeer;
        m_session = new SessionController(*m_context, start, m_context);
        m_session->start();
        // The same state object is handed to the toolbar in makeToolbar(), so a change made
        // through state() is one the toolbar sees, and a press on its buttons can be read back
        // here.
        m_state = &ToolbarState::of(*m_context, *m_session);
        m_page = std::make_unique<QWidget>();
        // The pointer positions in the tests are counted in this page: x = 990 lies 10 px from the
        // right edge, y = 650 lies 50 px above the bottom.
        m_page->resize(1000, 700);
        m_page->show();
    }
    void TearDown() override
    {
        // The page goes first and takes the toolbars on it along. They were given references to
        // the session's FFI and to the toolbar state, which must not be gone while a toolbar still
        // exists.
        m_page.reset();
        delete m_session;
        WindowTest::TearDown();
    }

    /// A toolbar over the page; it waits for the peer before it docks.
    RemoteToolbar &makeToolbar()
    {
        // The two callbacks put the toolbar's image listener into m_imageListener instead of a
        // real remote image. A test then plays the pointer entering or leaving the image with
        // imageListener().call(true or false, ...).
        m_toolbar = new RemoteToolbar(
            *m_context, kDemoPeer, ffi(), *m_state,
            [this](const QString &key, RemoteToolbar::ImageListener listener) {
                m_imageListener.set(key, std::move(listener));
            },
            [this](const QString &key) { m_imageListener.remove(key); }, m_page.get(),
            fixedItems());
        // A step of zero gives work already due on the test clock its turn without using up any of
        // the auto-collapse delay.
        clock().advance(0ms);
        return *m_toolbar;
    }
    /// The peer is known: the toolbar docks, reads its stored state and is drawn.
    void peerArrives(RemoteToolbar &toolbar)
    {
        // The flag is set before the signal, so that whoever reads the peer info in answer to
        // peerInfoChanged() finds it already set.
        ffi().ffiModel().peerInfo().isSet = true;
        Q_EMIT ffi().ffiModel().peerInfoChanged();
        clock().advance(0ms);
        // Drawing depends on stored state that arrives in real time, so this polls for up to 3 s
        // and does not step the test clock. A failed ASSERT leaves only this helper; showToolbar()
        // would still return the toolbar and the test would go on.
        ASSERT_TRUE(QTest::qWaitFor([&] { return toolbar.isDrawn(); }, 3000));
        clock().advance(0ms);
    }
    RemoteToolbar &showToolbar()
    {
        RemoteToolbar &toolbar = makeToolbar();
        peerArrives(toolbar);
        return toolbar;
    }
    void setLocal(const char *key, const QString &value)
    {
        // Waits for the write to finish, so a toolbar made right after this call already finds the
        // new value.
        testcore::resultOf(context().options().setLocalOption(QString::fromLatin1(key), value));
    }
    bool storedCollapse()
    {
        // Reads the option from the session's storage and not from ToolbarState, which lets a test
        // tell a collapse that is merely shown from one that was saved.
        return context().platformFFI().sessionOps().sessionGetToggleOptionSync(
            ffi().sessionId(), QString::fromLatin1(ToolbarState::kCollapseOption));
    }
    /// Docks the toolbar where a drop at `pointer` puts it.
    void dropAt(RemoteToolbar &toolbar, QPointF pointer)
    {
        // Works on the docking model directly, without mouse events. The order matters: the drag
        // is opened first, the preview then picks the edge for the pointer, and the commit turns
        // that preview into the dock place.
        toolbar.docking().startDrag(std::nullopt, QSizeF(toolbar.size()));
        toolbar.docking().updatePreview(pointer, QSizeF(toolbar.size()));
        toolbar.docking().commitPreview();
        clock().advance(0ms);
    }
    /// Where a part of the toolbar stands on the page.
    QRect onPage(const QWidget *widget)
    {
        return {widget->mapTo(m_page.get(), QPoint()), widget->size()};
    }
    /// A mouse event as the platform delivers it to `widget` (the grip keeps the pointer while
    /// a button is down, wherever it goes).
    void mouse(QEvent::Type type, QWidget *widget, QPoint onPagePosition, Qt::MouseButtons buttons)
    {
        // The event goes straight to the widget with no hit test, so the local position may lie
        // far outside it, as when the grip is told of a move to (990, 300). sendEvent() returns
        // only after the widget has handled the event, so checks can follow at once.
        const QPointF local = widget->mapFrom(m_page.get(), onPagePosition);
        QMouseEvent event(type, local, widget->mapToGlobal(local), Qt::LeftButton, buttons, {});
        QCoreApplication::sendEvent(widget, &event);
    }
    QSize pageSize() const { return m_page->size(); }

    WindowContext &context() { return *m_context; }
    FFI &ffi() { return m_session->ffi(); }
    ToolbarState &state() { return *m_state; }
    ImageListenerSlot &imageListener() { return m_imageListener; }

private:
    WindowContext *m_context = nullptr;
    SessionController *m_session = nullptr;
    ToolbarState *m_state = nullptr;
    std::unique_ptr<QWidget> m_page;
    // Holds the latest toolbar only. A second makeToolbar() call overwrites it, and the earlier
    // toolbar stays on the page until the page is destroyed.
    RemoteToolbar *m_toolbar = nullptr;
    // The toolbar's callbacks reach this slot through the fixture. Members are destroyed in
    // reverse order, which would take the slot before the page, so TearDown() has to drop the page
    // while the slot still lives.
    ImageListenerSlot m_imageListener;
};

} // namespace

TEST_F(RemoteToolbarTest, NothingIsDrawnBeforeItIsDockedAndInitialisedNorWhileHidden)
{
    RemoteToolbar &toolbar = makeToolbar();
    EXPECT_FALSE(toolbar.isVisible()) << "no cache and no peer yet: no place to stand";
    peerArrives(toolbar);
    EXPECT_TRUE(state().initialized());
    EXPECT_TRUE(toolbar.isVisible());
    EXPECT_TRUE(toolbar.bar()->isVisible());
    EXPECT_EQ(toolbar.bar()->items().size(), 3);
    EXPECT_EQ(onPage(toolbar.frame()).top(), 0);
    // One pixel of tolerance is needed because QRect::right() is left + width - 1: a 200 px frame
    // from x = 400 ends at 599 and its center() is 499, while half the page is 500.
    EXPECT_NEAR(onPage(toolbar.frame()).center().x(), pageSize().width() / 2, 1);

    // switchHide() flips the flag, so the same call hides the toolbar here and brings it back
    // below. Each flip is waited for before the visibility is read.
    testcore::resultOf(state().switchHide(ffi()));
    EXPECT_FALSE(toolbar.isVisible()) << "hidden: not even the handle";
    testcore::resultOf(state().switchHide(ffi()));
    EXPECT_TRUE(toolbar.isVisible());
    EXPECT_TRUE(toolbar.handle()->isVisible());
}

TEST_F(RemoteToolbarTest, TheHandleStandsOnThePageSideOfTheBarWithTheChevronOfItsEdge)
{
    setLocal(kMultiEdgeOption, u"Y"_s);
    RemoteToolbar &toolbar = showToolbar();
    struct Case {
        ToolbarEdge edge;
        QPoint drop;
        ToolbarGlyph expanded, collapsed;
    };
    const QSize page = pageSize();
    // Every drop point is 5 px from its edge and about halfway along it. The toolbar starts at the
    // top and the top case comes last, so each drop really changes the edge.
    const Case cases[] = {
        {ToolbarEdge::right, {page.width() - 5, 350}, ToolbarGlyph::chevronRight,
            ToolbarGlyph::chevronLeft},
        {ToolbarEdge::bottom, {500, page.height() - 5}, ToolbarGlyph::chevronDown,
            ToolbarGlyph::chevronUp},
        {ToolbarEdge::left, {5, 350}, ToolbarGlyph::chevronLeft, ToolbarGlyph::chevronRight},
        {ToolbarEdge::top, {500, 5}, ToolbarGlyph::chevronUp, ToolbarGlyph::chevronDown},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.edge));
        dropAt(toolbar, c.drop);
        // An assertion, since the measurements below are chosen by the expected edge and would
        // mean nothing on another one.
        ASSERT_EQ(toolbar.docking().dockEdge(), c.edge);
        const QRect bar = onPage(toolbar.bar());
        const QRect handle = onPage(toolbar.handle());
        switch (c.edge) {
        case ToolbarEdge::top:
            EXPECT_EQ(bar.top(), 0);
            EXPECT_GE(handle.top(), bar.bottom()) << "below the bar";
            EXPECT_EQ(handle.height(), 20);
            break;
        case ToolbarEdge::right:
            // QRect::right() is the last pixel inside, so a bar flush with the 1000 px page ends
            // at 999.
            EXPECT_EQ(bar.right(), page.width() - 1);
            // Both values count pixels inside their rectangles: a handle that touches the bar ends
            // at bar.left() - 1.
            EXPECT_LE(handle.right(), bar.left()) << "left of the bar";
            EXPECT_EQ(handle.width(), 20);
            EXPECT_GT(bar.height(), bar.width()) << "a column";
            break;
        case ToolbarEdge::bottom:
            EXPECT_EQ(bar.bottom(), page.height() - 1);
            EXPECT_LE(handle.bottom(), bar.top()) << "above the bar";
            break;
        case ToolbarEdge::left:
            EXPECT_EQ(bar.left(), 0);
            EXPECT_GE(handle.left(), bar.right()) << "right of the bar";
            break;
        }
        QAbstractButton *collapse = toolbar.handle()->collapseButton();
        // The chevron points the way the bar will go: towards the docking edge while it is open,
        // away from it once collapsed. At the right edge that is right, then left.
        EXPECT_EQ(ToolbarHandle::glyphOf(collapse), c.expanded);
        EXPECT_EQ(collapse->toolTip(), translate(context(), u"Hide Toolbar"_s));
        collapse->click();
        EXPECT_TRUE(state().collapse());
        EXPECT_FALSE(toolbar.bar()->isVisible()) << "the handle alone";
        EXPECT_EQ(ToolbarHandle::glyphOf(collapse), c.collapsed);
        EXPECT_EQ(collapse->toolTip(), translate(context(), u"Show Toolbar"_s));
        // The second press opens the bar again, which the next case needs, since it measures the
        // bar's place.
        collapse->click();
        EXPECT_FALSE(state().collapse());
    }
}

TEST_F(RemoteToolbarTest, TheMinimizeButtonIsThereOnlyInFullscreen)
{
    RemoteToolbar &toolbar = showToolbar();
    ToolbarHandle &handle = *toolbar.handle();
    StateGlobal &window = context().stateGlobal();
    // Each turn checks the state that the press at the end of the turn before led to. The three
    // values therefore cover the start, entering fullscreen and leaving it again.
    for (const bool fullscreen : {false, true, false}) {
        SCOPED_TRACE(fullscreen);
        EXPECT_EQ(window.fullscreen(), fullscreen);
        EXPECT_EQ(handle.minimizeButton()->isVisible(), fullscreen);
        EXPECT_EQ(ToolbarHandle::glyphOf(handle.fullscreenButton()),
            fullscreen ? ToolbarGlyph::exitFullscreen : ToolbarGlyph::fullscreen);
        EXPECT_EQ(handle.fullscreenButton()->toolTip(),
            translate(context(), fullscreen ? u"Exit Fullscreen"_s : u"Fullscreen"_s));
        // The button asks for the opposite of what the window shows.
        handle.fullscreenButton()->click();
    }
}

TEST_F(RemoteToolbarTest, OnlyAnUnpinnedToolbarCollapsesBy5sAfterThePointerEnteredTheImage)
{
    RemoteToolbar &toolbar = showToolbar();
    struct Case {
        const char *what;
        bool pinned;
        bool entered;
        bool leftAgain;
        bool collapses;
    };
    const Case cases[] = {
        {"the pointer entered the image", false, true, false, true},
        {"pinned", true, true, false, false},
        {"the pointer never entered the image", false, false, false, false},
        {"the pointer left the image again", false, true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Undoes the collapse that the first case ends with; without it the check just before the
        // deadline would fail in the next case.
        state().setCollapse(false);
        // switchPin() flips and does not set, so it is called only on a difference: once to pin
        // for the second case and once to unpin for the third.
        if (state().pin() != c.pinned)
            testcore::resultOf(state().switchPin());
        clock().advance(0ms);
        if (c.entered)
            imageListener().call(true, "test");
        if (c.leftAgain)
            imageListener().call(false, "test");
        clock().advance(0ms);
        // The test clock moves only when told to, so the limit can be checked exactly: still open
        // at 4999 ms, decided at 5000 ms.
        clock().advance(RemoteToolbar::kAutoHideDelay - 1ms);
        EXPECT_FALSE(state().collapse());
        clock().advance(1ms);
        EXPECT_EQ(state().collapse(), c.collapses);
        EXPECT_EQ(toolbar.bar()->isVisible(), !c.collapses);
        EXPECT_FALSE(storedCollapse()) << "only the shown state collapses";
        // Takes the pointer off the image, so that the next case starts with no hover left over
        // from this one.
        imageListener().call(false, "test");
    }

    // Pinned, it still collapses with its button, which stores the choice.
    testcore::resultOf(state().switchPin());
    // The last case left the toolbar unpinned, so the flip above pins it.
    ASSERT_TRUE(state().pin());
    state().setCollapse(false);
    toolbar.handle()->collapseButton()->click();
    EXPECT_TRUE(state().collapse());
    // The button changes the shown state at once, while the stored option follows later and has to
    // be polled for.
    EXPECT_TRUE(QTest::qWaitFor([this] { return storedCollapse(); }, 3000));
    testcore::resultOf(state().switchPin());
}

TEST_F(RemoteToolbarTest, DraggingTheGripMovesTheToolbarToTheEdgeItIsDroppedOn)
{
    setLocal(kMultiEdgeOption, u"Y"_s);
    RemoteToolbar &toolbar = showToolbar();
    ToolbarDragGrip *grip = toolbar.handle()->grip();
    const QPoint pressed = onPage(grip).center();
    mouse(QEvent::MouseButtonPress, grip, pressed, Qt::LeftButton);
    mouse(QEvent::MouseMove, grip, pressed + QPoint(0, 30), Qt::LeftButton);
    EXPECT_TRUE(toolbar.docking().isDragging());
    mouse(QEvent::MouseMove, grip, {990, 300}, Qt::LeftButton);
    EXPECT_EQ(toolbar.docking().previewEdge(), ToolbarEdge::right);
    EXPECT_TRUE(toolbar.preview()->isVisible());
    EXPECT_EQ(onPage(toolbar.preview()).right(), pageSize().width() - 1) << "on the right edge";
    // The picture exists only during the drag, so it is asserted before the next line uses it and
    // must be gone after the release.
    ASSERT_TRUE(toolbar.dragFeedback());
    EXPECT_TRUE(toolbar.dragFeedback()->geometry().contains(QPoint(990, 300)))
        << "the handle's picture follows the pointer";
    EXPECT_TRUE(toolbar.handle()->graphicsEffect()) << "the handle itself is not painted";

    // In a release event buttons() no longer holds the button that was let go, hence NoButton.
    mouse(QEvent::MouseButtonRelease, grip, {990, 300}, Qt::NoButton);
    EXPECT_FALSE(toolbar.docking().isDragging());
    EXPECT_EQ(toolbar.docking().dockEdge(), ToolbarEdge::right);
    EXPECT_EQ(onPage(toolbar.bar()).right(), pageSize().width() - 1);
    EXPECT_FALSE(toolbar.preview()->isVisible());
    EXPECT_FALSE(toolbar.dragFeedback());
    EXPECT_FALSE(toolbar.handle()->graphicsEffect());

    // Without multi-edge docking a drop anywhere keeps the top edge; only the position moves.
    setLocal(kMultiEdgeOption, QString());
    // Brings the first toolbar, docked at the right until now, back to the top before a second one
    // is made on the same page.
    dropAt(toolbar, {500, 5});
    RemoteToolbar &single = makeToolbar();
    clock().advance(0ms);
    // No peerArrives() here: the peer info was set for the first toolbar and is still there, so
    // the second one only needs time to be drawn.
    ASSERT_TRUE(QTest::qWaitFor([&] { return single.isDrawn(); }, 3000));
    ToolbarDragGrip *singleGrip = single.handle()->grip();
    const QPoint at = onPage(singleGrip).center();
    mouse(QEvent::MouseButtonPress, singleGrip, at, Qt::LeftButton);
    mouse(QEvent::MouseMove, singleGrip, {100, 650}, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, singleGrip, {100, 650}, Qt::NoButton);
    EXPECT_EQ(single.docking().dockEdge(), ToolbarEdge::top);
    EXPECT_EQ(onPage(single.frame()).top(), 0);
    // The drop at (100, 650) is near the bottom, yet only its x counts: 100 of 1000 px lies well
    // in the left half, so the fraction falls below 0.5.
    EXPECT_LT(single.docking().dockFraction(), 0.5);
}
