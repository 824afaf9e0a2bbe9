// Window frames on fixed screens: the stored form, the size and position rules, restoring with
// cascades and per-peer frames, debounced and flushed saving per window, the screens' rectangles
// and moving a window onto a screen. Windows are test doubles; time is a fake clock.

#include "app/WindowFrames.h"

#include <QJsonObject>

#include "FakeWindowManager.h"
#include "QuorvaneGeneralOps.h"
#include "QuorvaneMainOps.h"
#include "WindowTest.h"
#include "app/LastWindowPosition.h"
#include "app/MultiWindowHost.h"
#include "app/WindowBus.h"
#include "app/WindowFrameSaver.h"
#include "models/window/StateGlobal.h"
#include "platform/Screens.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using windowframes::restoredPosition;
using windowframes::restoredSize;

namespace {

// Hands out the list it was built with, so the position rules give the same answer whatever
// screens the machine running the tests has.
class FixedScreens : public Screens
{
public:
    explicit FixedScreens(QList<Screen> list)
        : m_list(std::move(list))
    {
    }
    QList<Screen> screens() const override { return m_list; }

private:
    QList<Screen> m_list;
};

// Takes both rectangles as x, y, width and height: the whole screen first, then the work area
// without task bars. The scale factor is fixed at 1.0.
Screens::Screen screen(QRectF frame, QRectF visible)
{
    return {frame, visible, 1.0};
}

// The left and top edges are stored in offsetWidth and offsetHeight. The maximized and full-screen
// flags stay absent, so a test that compares whole frames has to set them to the values a save
// writes.
LastWindowPosition frameAt(std::optional<double> left, std::optional<double> top,
    std::optional<double> width = 800, std::optional<double> height = 600)
{
    LastWindowPosition frame;
    frame.offsetWidth = left;
    frame.offsetHeight = top;
    frame.width = width;
    frame.height = height;
    return frame;
}

} // namespace

TEST(LastWindowPositions, StoredFormKeepsOrderNullsAndRealNumbers)
{
    LastWindowPosition frame;
    frame.width = 1280;
    frame.height = 720.5;
    frame.isMaximized = false;
    // The whole text is compared, so field order counts. The width 1280 must be written as 1280.0,
    // and the three fields left unset must appear as null instead of being dropped.
    EXPECT_EQ(frame.toString(),
        uR"({"width":1280.0,"height":720.5,"offsetWidth":null,"offsetHeight":null,)"
        uR"("isMaximized":false,"isFullscreen":null})"_s);
    EXPECT_EQ(LastWindowPosition::loadFromString(frame.toString()), frame);

    // The flag says whether the text loads. One field of the wrong type rejects the whole frame,
    // and the number 1 is not taken as a boolean, while missing fields and unknown names are
    // accepted.
    const std::pair<const char *, bool> texts[] = {
        {"", false},
        {"not json", false},
        {"[1, 2]", false},
        {R"({"width": "wide"})", false},
        {R"({"isMaximized": 1})", false},
        {"{}", true},
        {R"({"width": 5, "isFullscreen": true, "other": "ignored"})", true},
    };
    for (const auto &[text, loads] : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(LastWindowPosition::loadFromString(QString::fromUtf8(text)).has_value(), loads);
    }
    const auto partial
        = LastWindowPosition::loadFromString(uR"({"width": 5, "isFullscreen": true})"_s);
    EXPECT_EQ(partial->width, 5.0);
    // A missing field loads as absent, not as zero, which leaves the choice of a fallback to the
    // restoring code.
    EXPECT_FALSE(partial->height);
    EXPECT_EQ(partial->isFullscreen, true);
}

TEST(LastWindowPositions, SizesOutOfRangeFallBackSideBySide)
{
    // Each side is judged alone: 1 and 6480 are still accepted, and a side outside that range or
    // absent becomes 1280 for the width or 720 for the height. So 6481 × 600 gives 1280 × 600,
    // keeping the valid height.
    const struct {
        std::optional<double> width, height;
        QSizeF size;
    } cases[] = {
        {std::nullopt, std::nullopt, {1280, 720}},
        {0, 600, {1280, 600}},
        {6481, 600, {1280, 600}},
        {6480, 6480, {6480, 6480}},
        {1, 1, {1, 1}},
        {800, std::nullopt, {800, 720}},
        {0.5, -3, {1280, 720}},
    };
    for (const auto &c : cases) {
        LastWindowPosition frame;
        frame.width = c.width;
        frame.height = c.height;
        // An absent side is printed as -1 in the failure message.
        EXPECT_EQ(restoredSize(frame), c.size)
            << c.width.value_or(-1) << " " << c.height.value_or(-1);
    }
}

TEST(LastWindowPositions, APositionIsKeptOnlyWhereEnoughOfTheFrameShows)
{
    // Two screens side by side; the work areas leave out a 40-pixel task bar.
    const QList<Screens::Screen> screens = {screen({0, 0, 1920, 1080}, {0, 0, 1920, 1040}),
        screen({1920, 0, 1280, 1024}, {1920, 0, 1280, 1024})};
    const QSizeF size(800, 600);
    // At least 10 pixels must show in a work area. A frame 800 wide at left -790 ends at 10 and is
    // kept; at -791 it ends at 9 and is dropped. On the right the second screen ends at 1920 +
    // 1280 = 3200, so 3190 is the last left edge that passes.
    const struct {
        double left, top;
        bool kept;
    } cases[] = {
        {100, 100, true}, {3190, 100, true}, // 10 pixels on the second screen
        {3191, 100, false}, // 9
        {-790, 100, true}, {-791, 100, false}, {100, 1030, true}, // 10 pixels above the task bar
        {100, 1031, false}, // 9 on the first screen, none on the second (it ends at 1024)
    };
    for (const auto &c : cases) {
        EXPECT_EQ(restoredPosition(frameAt(c.left, c.top), size, screens).has_value(), c.kept)
            << c.left << ", " << c.top;
    }
    EXPECT_FALSE(restoredPosition(frameAt(std::nullopt, 100), size, screens)) << "one edge absent";

    // Without screen information the desktop is 3840 × 3840.
    const struct {
        // The same 10 pixels apply: 3840 - 3830 = 10 is kept and 3831 leaves 9. The top edge is
        // stricter, as -1 is refused although nearly the whole frame would show, while the left
        // edge may still go down to -790.
        double left, top;
        bool kept;
    } blind[] = {
        {3830, 0, true},
        {3831, 0, false},
        {0, 3830, true},
        {0, 3831, false},
        {0, -1, false},
        {-790, 0, true},
        {-791, 0, false},
    };
    for (const auto &c : blind)
        EXPECT_EQ(restoredPosition(frameAt(c.left, c.top), size, {}).has_value(), c.kept)
            << c.left << ", " << c.top;
}

class WindowFrames : public WindowTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because it creates the services that openedWindow() builds
        // its context on.
        WindowTest::SetUp();
        m_main = &openedWindow();
        m_main->setNativeWindow(&m_mainFrame);
        m_main->services().setScreens(std::make_unique<FixedScreens>(
            QList<Screens::Screen> {screen({0, 0, 2560, 1440}, {0, 0, 2560, 1400})}));
        // The same fake fills both fields of the started window. The vector holds pointers, so the
        // addresses given to the host stay valid when a later sub-window makes the vector grow.
        m_main->services().windows().setWindowStarter([this](const QStringList &) {
            m_subFrames.push_back(std::make_unique<FakeWindowManager>());
            return MultiWindowHost::StartedWindow {
                m_subFrames.back().get(), m_subFrames.back().get()};
        });
        // A value inherited from the shell would make restoring do nothing and fail most tests
        // here. TearDown clears it again because one test sets it.
        qunsetenv("DISABLE_QUORVANE_RESTORE_WINDOW_POSITION");
    }
    void TearDown() override
    {
        qunsetenv("DISABLE_QUORVANE_RESTORE_WINDOW_POSITION");
        // The base destroys the contexts and services while the fake frames, members of this
        // class, still exist, so the frame pointers handed out above do not dangle during the
        // tear-down.
        WindowTest::TearDown();
    }

    WindowContext &main() { return *m_main; }
    FakeWindowManager &mainFrame() { return m_mainFrame; }

    /// A sub-window of the main window's host, with its frame control; answers "get_remote_list"
    /// with `peers` and records "set_fullscreen".
    FakeWindowManager &subWindow(int expectedId, const QString &peers = {})
    {
        // Goes through the starter installed in SetUp, which adds one fake to m_subFrames. The
        // host numbers sub-windows from 1 in order of creation, and a test states the id it relies
        // on.
        const int id = testcore::resultOf(main().services().windows().createWindow(QString()));
        EXPECT_EQ(id, expectedId);
        WindowContext &window = newWindow();
        // The context must be attached under the id the host gave out, since calls between windows
        // are addressed by that id.
        window.channel().attach(id);
        window.channel().setHandler(
            u"get_remote_list"_s, [peers](const QJsonValue &) { return answer(peers); });
        window.channel().setHandler(u"set_fullscreen"_s, [this](const QJsonValue &argument) {
            m_fullscreenCalls.append(argument.toString());
            return answer();
        });
        // Comes after both handlers, because a ready window refuses a method that has none.
        window.channel().setReady();
        // The cast holds because the starter in SetUp hands out nothing but FakeWindowManager
        // objects.
        return *static_cast<FakeWindowManager *>(main().services().windows().window(id));
    }

    // The key is worked out again on each call, so it follows the build settings in force at that
    // moment. A test that changes them must do so before it stores a frame.
    QString localFrame(WindowType kind)
    {
        return main().platformFFI().generalOps().getLocalUiOption(
            windowframes::frameKey(main(), kind));
    }
    void storeLocalFrame(WindowType kind, const LastWindowPosition &frame)
    {
        testcore::resultOf(main().platformFFI().generalOps().setLocalUiOption(
            windowframes::frameKey(main(), kind), frame.toString()));
    }
    QString peerFrame(const QString &peer, WindowType kind)
    {
        return main().platformFFI().mainOps().mainGetPeerUiOptionSync(
            peer, windowframes::frameKey(main(), kind));
    }
    void storePeerFrame(const QString &peer, WindowType kind, const LastWindowPosition &frame)
    {
        main().platformFFI().mainOps().mainSetPeerUiOptionSync(
            peer, windowframes::frameKey(main(), kind), frame.toString());
    }
    // Counts every recorded write of a local option, including those made by storeLocalFrame(), so
    // tests compare it with an earlier count and not with zero.
    int frameWrites() { return int(control().calls("set_local_ui_option").size()); }
    // Waits for the restore itself, which places the frame. Full screen and maximizing follow on
    // the fake clock, so a test has to advance it before checking them.
    void restore(WindowType kind, std::optional<int> id = {}, std::optional<QString> peer = {},
        std::optional<int> display = {})
    {
        testcore::resultOf(windowframes::restoreWindowPosition(main(), kind, id, peer, display));
    }
    // Without flush the frame is only noted and its write waits for the fake clock; with flush it
    // is written right away.
    void save(WindowType kind, std::optional<int> id = {}, bool flush = false)
    {
        testcore::resultOf(windowframes::saveWindowPosition(main(), kind, id, flush));
    }
    /// Lets the writes and calls that follow a save run.
    void settle() { control().barrier(); }

    QStringList m_fullscreenCalls;

private:
    WindowContext *m_main = nullptr;
    FakeWindowManager m_mainFrame;
    std::vector<std::unique_ptr<FakeWindowManager>> m_subFrames;
};

TEST_F(WindowFrames, TheKeyNamesTheKindAfterTheBuildsPrefix)
{
    EXPECT_EQ(windowframes::frameKey(main(), WindowType::RemoteDesktop), u"wm_RemoteDesktop"_s);
    control().config({{"incoming-only", "1"}});
    EXPECT_EQ(windowframes::frameKey(main(), WindowType::Main), u"wm_incoming_Main"_s);
    control().config({{"incoming-only", ""}, {"outgoing-only", "1"}});
    EXPECT_EQ(windowframes::frameKey(main(), WindowType::Terminal), u"wm_outgoing_Terminal"_s);
}

TEST_F(WindowFrames, TheMainWindowIsCentredWithoutAFrameAndPlacedWithOne)
{
    // Nothing is stored yet, so the window is centred once and gets no frame.
    restore(WindowType::Main);
    EXPECT_EQ(mainFrame().centred, 1);

    storeLocalFrame(WindowType::Main, frameAt(100, 120, 900, 700));
    restore(WindowType::Main);
    EXPECT_EQ(mainFrame().frame(), QRect(100, 120, 900, 700));
    EXPECT_FALSE(mainFrame().isMaximized());

    LastWindowPosition maximized = frameAt(100, 120, 900, 700);
    maximized.isMaximized = true;
    maximized.isFullscreen = true;
    storeLocalFrame(WindowType::Main, maximized);
    restore(WindowType::Main);
    EXPECT_TRUE(mainFrame().isMaximized());
    EXPECT_FALSE(mainFrame().isFullScreen()) << "full screen is never restored for the main window";
}

TEST_F(WindowFrames, AnIncomingOnlyMainWindowKeepsItsSizeAndIsNeverMaximized)
{
    control().config({{"incoming-only", "1"}});
    LastWindowPosition frame = frameAt(300, 200, 900, 700);
    storeLocalFrame(WindowType::Main, frame);
    // The window's own 400 × 500 must survive the restore: only the position 300, 200 is taken
    // from the stored frame, not its 900 × 700.
    mainFrame().setFrame({0, 0, 400, 500});
    restore(WindowType::Main);
    EXPECT_EQ(mainFrame().frame(), QRect(300, 200, 400, 500));

    frame.isMaximized = true;
    storeLocalFrame(WindowType::Main, frame);
    restore(WindowType::Main);
    EXPECT_FALSE(mainFrame().isMaximized());
}

TEST_F(WindowFrames, AnyValueOfTheEnvironmentSwitchSkipsRestoring)
{
    storeLocalFrame(WindowType::Main, frameAt(100, 120));
    mainFrame().setFrame({5, 5, 10, 10});
    // Even "0" switches restoring off, because the variable's presence counts and not its value.
    // Neither the stored frame nor the centring is applied.
    qputenv("DISABLE_QUORVANE_RESTORE_WINDOW_POSITION", "0");
    restore(WindowType::Main);
    EXPECT_EQ(mainFrame().frame(), QRect(5, 5, 10, 10));
    EXPECT_EQ(mainFrame().centred, 0);
}

TEST_F(WindowFrames, SessionWindowsCascadeByWindowAndDisplayUnlessThePeerHasItsOwnFrame)
{
    FakeWindowManager &first = subWindow(1);
    FakeWindowManager &second = subWindow(2);
    storeLocalFrame(WindowType::RemoteDesktop, frameAt(100, 100));
    // Peer 123 has no frame of its own yet, so the kind's frame is used and shifted by window id:
    // 100 + 2 × 56 = 212 on both axes.
    restore(WindowType::RemoteDesktop, 2, u"123"_s);
    EXPECT_EQ(second.frame().topLeft(), QPoint(212, 212)) << "the kind's frame, 2 × 56 further";

    storePeerFrame(u"123"_s, WindowType::RemoteDesktop, frameAt(100, 100));
    // With the peer's own frame the window id no longer shifts it, only the display does: 100 + 1
    // × 56 = 156. Adding both shifts would give 268.
    restore(WindowType::RemoteDesktop, 2, u"123"_s, 1);
    EXPECT_EQ(second.frame().topLeft(), QPoint(156, 156))
        << "the peer's own frame, display 1 further";

    // Unlike the main window, a sub-window without a stored frame is not centred.
    restore(WindowType::FileTransfer, 1);
    EXPECT_EQ(first.frame().size(), QSize(1280, 720)) << "no file-transfer frame: left as it is";
    EXPECT_EQ(first.centred, 0);
    // The left edge 5000 lies beyond the only screen, which ends at 2560. The size is still valid
    // and is applied; only the position is given up for centring.
    storeLocalFrame(WindowType::FileTransfer, frameAt(5000, 100));
    restore(WindowType::FileTransfer, 1);
    EXPECT_EQ(first.frame().size(), QSize(800, 600));
    EXPECT_EQ(first.centred, 1) << "a position off every screen is centred";

    // No window id is given, so there is nothing to restore and the second window keeps the place
    // it got above.
    restore(WindowType::RemoteDesktop);
    EXPECT_EQ(second.frame().topLeft(), QPoint(156, 156))
        << "a sub-window kind needs its window id";
}

TEST_F(WindowFrames, FullScreenAndMaximizeFollowTheFrame300msLater)
{
    FakeWindowManager &other = subWindow(1);
    LastWindowPosition frame = frameAt(100, 100);
    frame.isFullscreen = true;
    storeLocalFrame(WindowType::ViewCamera, frame);
    restore(WindowType::ViewCamera, 1);
    // The frame is set at once and cascades by window id even without a peer: 100 + 1 × 56 = 156.
    // Only full screen is put off.
    EXPECT_EQ(other.frame(), QRect(156, 156, 800, 600));
    clock().advance(299ms);
    // Lets outstanding work finish first, so the empty list shows that no request was made after
    // 299 ms, and not one still under way.
    control().barrier();
    EXPECT_TRUE(m_fullscreenCalls.isEmpty());
    clock().advance(1ms);
    // The request travels over the window bus, which queues calls, so it arrives some time after
    // the clock reaches 300 ms and has to be waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_fullscreenCalls.isEmpty(); }));
    EXPECT_EQ(m_fullscreenCalls, QStringList {u"true"_s})
        << "another window is asked to go full screen";

    frame.isFullscreen = false;
    frame.isMaximized = true;
    storeLocalFrame(WindowType::ViewCamera, frame);
    restore(WindowType::ViewCamera, 1);
    EXPECT_FALSE(other.isMaximized());
    clock().advance(300ms);
    // Maximizing acts on the window's frame directly, so it shows as soon as the clock moves, with
    // no call to wait for.
    EXPECT_TRUE(other.isMaximized());
}

TEST_F(WindowFrames, ASessionWindowRestoringItselfGoesFullScreenThroughItsState)
{
    WindowContext &own = newWindow();
    testcore::resultOf(own.initPlatform(u"remote"_s));
    // The id 4 matches the one passed to the restore below, which makes the restored window the
    // caller itself. Full screen then shows in its own state after the same 300 ms, and no request
    // is sent to another window.
    own.setSubWindowRole(4, WindowType::RemoteDesktop);
    FakeWindowManager frame;
    own.setNativeWindow(&frame);
    LastWindowPosition saved = frameAt(100, 100);
    saved.isFullscreen = true;
    storeLocalFrame(WindowType::RemoteDesktop, saved);
    testcore::resultOf(windowframes::restoreWindowPosition(own, WindowType::RemoteDesktop, 4));
    EXPECT_FALSE(own.stateGlobal().fullscreen());
    clock().advance(300ms);
    EXPECT_TRUE(own.stateGlobal().fullscreen());
}

TEST_F(WindowFrames, SavingWaitsASecondAfterTheLastChange)
{
    mainFrame().setFrame({100, 100, 900, 700});
    const int before = frameWrites();
    save(WindowType::Main);
    clock().advance(600ms);
    // Saving an unchanged frame must not restart the wait: 600 + 400 = 1000 ms counted from the
    // first save, so exactly one write follows. Were it restarted, only 400 ms would have passed.
    save(WindowType::Main); // the same frame: the debounce runs on
    clock().advance(400ms);
    settle();
    EXPECT_EQ(frameWrites(), before + 1);
    // A save records both flags as false, not as absent, so the expected frame has to set them.
    EXPECT_EQ(LastWindowPosition::loadFromString(localFrame(WindowType::Main)), [] {
        LastWindowPosition frame = frameAt(100, 100, 900, 700);
        frame.isMaximized = false;
        frame.isFullscreen = false;
        return frame;
    }());

    // A changed frame restarts the wait. 1200 ms after this save only 600 ms have passed since the
    // second one, so nothing is written; 400 ms more complete its second. The left edge 110 is
    // never stored, only 120.
    mainFrame().setFrame({110, 100, 900, 700});
    save(WindowType::Main);
    clock().advance(600ms);
    mainFrame().setFrame({120, 100, 900, 700});
    save(WindowType::Main); // a change restarts it
    clock().advance(600ms);
    settle();
    EXPECT_EQ(frameWrites(), before + 1);
    clock().advance(400ms);
    settle();
    EXPECT_EQ(frameWrites(), before + 2);
    EXPECT_EQ(LastWindowPosition::loadFromString(localFrame(WindowType::Main))->offsetWidth, 120.0);

    save(WindowType::Main, std::nullopt, true);
    settle();
    EXPECT_EQ(frameWrites(), before + 2) << "nothing new, nothing pending: nothing written";
    mainFrame().setFrame({130, 100, 900, 700});
    save(WindowType::Main, std::nullopt, true);
    // Checked without moving the clock or settling, so the write must be done when the flushed
    // save returns.
    EXPECT_EQ(frameWrites(), before + 3) << "a flush writes at once";
    // No debounce timer may be left behind, as it could write an older frame later.
    EXPECT_EQ(clock().pendingTimers(), 0);
}

TEST_F(WindowFrames, EachWindowKeepsItsOwnPendingFrame)
{
    FakeWindowManager &terminal = subWindow(1);
    mainFrame().setFrame({100, 100, 900, 700});
    terminal.setFrame({300, 300, 640, 480});
    save(WindowType::Main);
    save(WindowType::Terminal, 1); // does not replace the main window's pending frame
    // Both waits began at the same clock time, so one second completes the two of them, and each
    // kind's frame is stored under its own key.
    clock().advance(1000ms);
    settle();
    EXPECT_EQ(LastWindowPosition::loadFromString(localFrame(WindowType::Main))->offsetWidth, 100.0);
    EXPECT_EQ(
        LastWindowPosition::loadFromString(localFrame(WindowType::Terminal))->offsetWidth, 300.0);

    mainFrame().setFrame({150, 100, 900, 700});
    save(WindowType::Main);
    // The clock is not advanced after the save, so 150 can only have been stored by the flush.
    testcore::resultOf(WindowFrameSaver::of(main()).flushAll());
    EXPECT_EQ(LastWindowPosition::loadFromString(localFrame(WindowType::Main))->offsetWidth, 150.0)
        << "what waits is written when the program quits";
}

TEST_F(WindowFrames, PositionsBeyondTenThousandAndUnreadableWindowsAreNotSaved)
{
    // The limit of 10000 is inclusive, holds in both directions and applies to each edge: -10001
    // as the top is enough to refuse a frame whose left is 0.
    const struct {
        QRect frame;
        bool saved;
    } cases[] = {
        {{10000, -10000, 800, 600}, true},
        {{10001, 0, 800, 600}, false},
        {{0, -10001, 800, 600}, false},
    };
    for (const auto &c : cases) {
        // Stores a known frame before each case. If the save is refused, the left edge stays 1,
        // which differs from the 10000, 10001 and 0 tried here, so the comparison below tells the
        // two outcomes apart.
        storeLocalFrame(WindowType::Main, frameAt(1, 1));
        mainFrame().setFrame(c.frame);
        save(WindowType::Main, std::nullopt, true);
        EXPECT_EQ(LastWindowPosition::loadFromString(localFrame(WindowType::Main))->offsetWidth
                == c.frame.x(),
            c.saved)
            << c.frame.x() << ", " << c.frame.y();
    }
    // Neither a window id that was never created nor a sub-window kind without an id may fail or
    // change the stored text.
    const QString before = localFrame(WindowType::PortForward);
    save(WindowType::PortForward, 9, true); // no such window
    save(WindowType::PortForward, std::nullopt, true);
    EXPECT_EQ(localFrame(WindowType::PortForward), before);
}

TEST_F(WindowFrames, AMaximizedSessionWindowKeepsEachPeersNormalFrame)
{
    // The window reports its peers as a comma-separated text, and a save writes a frame for each
    // of them besides the kind's. Only 111 has a stored frame of its own, which sets the two
    // peers' results apart.
    FakeWindowManager &window = subWindow(1, u"111,222"_s);
    storeLocalFrame(WindowType::RemoteDesktop, frameAt(100, 100, 800, 600));
    storePeerFrame(u"111"_s, WindowType::RemoteDesktop, frameAt(40, 50, 1000, 900));
    // This is the maximized size, equal to the work area. It must not reach the stored frames, or
    // leaving the maximized state would have no normal size to return to.
    window.setFrame({0, 0, 2560, 1400});
    window.maximize();
    save(WindowType::RemoteDesktop, 1, true);
    settle();

    // Position and size come from the frame stored earlier, while the flags are the window's
    // present ones.
    LastWindowPosition kindWide = frameAt(100, 100, 800, 600);
    kindWide.isMaximized = true;
    kindWide.isFullscreen = false;
    EXPECT_EQ(LastWindowPosition::loadFromString(localFrame(WindowType::RemoteDesktop)), kindWide);
    LastWindowPosition own = frameAt(40, 50, 1000, 900);
    own.isMaximized = true;
    own.isFullscreen = false;
    EXPECT_EQ(
        LastWindowPosition::loadFromString(peerFrame(u"111"_s, WindowType::RemoteDesktop)), own);
    EXPECT_EQ(LastWindowPosition::loadFromString(peerFrame(u"222"_s, WindowType::RemoteDesktop)),
        kindWide)
        << "a peer without its own frame gets the kind's normal frame";

    // Once the window is back to normal its real frame is saved again and replaces the peer's own:
    // the left edge goes from 40 to 300.
    window.restore();
    window.setFrame({300, 200, 1100, 800});
    save(WindowType::RemoteDesktop, 1, true);
    settle();
    EXPECT_EQ(LastWindowPosition::loadFromString(peerFrame(u"111"_s, WindowType::RemoteDesktop))
                  ->offsetWidth,
        300.0);
}

TEST_F(WindowFrames, ASubWindowSavedByTheMainWindowReportsItsOwnFullScreen)
{
    FakeWindowManager &window = subWindow(1);
    storeLocalFrame(WindowType::FileTransfer, frameAt(100, 100, 800, 600));
    window.setFrame({0, 0, 2560, 1440});
    // Only the sub-window's frame is put in full screen, so the saved flag must have been read
    // from that window and not from the state of the main window doing the save.
    window.setFullScreen(true);
    save(WindowType::FileTransfer, 1, true);
    const auto saved = LastWindowPosition::loadFromString(localFrame(WindowType::FileTransfer));
    EXPECT_EQ(saved->isFullscreen, true);
    EXPECT_EQ(saved->width, 800.0) << "the normal frame is kept, not the screen's";
}

TEST_F(WindowFrames, ScreenRectanglesComeFromTheCoreOrTheScreens)
{
    // The core describes displays by x, y, w and h, and a display left of the main one keeps its
    // negative x.
    control().config(
        {{"displays", R"([{"x":-1280,"y":0,"w":1280,"h":1024},{"x":0,"y":0,"w":2560,"h":1440}])"}});
    EXPECT_EQ(testcore::resultOf(windowframes::getScreenRectList(main())),
        (QList<QRectF> {QRectF(-1280, 0, 1280, 1024), QRectF(0, 0, 2560, 1440)}));

    // With this setting the rectangles come from the fixed screens instead. The whole frame is
    // returned, 1440 high, and not the 1400 of the work area.
    control().config({{"wayland", "1"}});
    main().setDesktopType(DesktopType::main);
    EXPECT_EQ(testcore::resultOf(windowframes::getScreenRectList(main())),
        QList<QRectF> {QRectF(0, 0, 2560, 1440)});

    // A sub-window asks the main window.
    main().channel().attach(0);
    // The entries give edges, not sizes: right 1920 and bottom 1080 from 0, 0 make 1920 × 1080.
    // The second entry has no frame, so reading stops there and keeps what came before.
    main().channel().setHandler(u"get_screen_list"_s, [](const QJsonValue &) {
        return answer(
            uR"([{"frame":{"l":0.0,"t":0.0,"r":1920.0,"b":1080.0},"visibleFrame":{"l":0.0,"t":0.0,"r":1920.0,"b":1040.0},"scaleFactor":1.0},{"oops":1}])"_s);
    });
    main().channel().setReady();
    WindowContext &sub = newWindow();
    testcore::resultOf(sub.initPlatform(u"remote"_s));
    // The desktop type makes this context a sub-window, so it asks window 0, where the main
    // window's channel was attached above.
    sub.setDesktopType(DesktopType::remote);
    EXPECT_EQ(testcore::resultOf(windowframes::getScreenRectList(sub)),
        QList<QRectF> {QRectF(0, 0, 1920, 1080)})
        << "the frames that parse before a broken entry";
}

TEST_F(WindowFrames, MovingToAScreenSetsASmallFrameThenFullScreen)
{
    const QRectF second(2560, 0, 1920, 1080);
    mainFrame().setFrame({100, 100, 900, 700});
    testcore::resultOf(windowframes::tryMoveToScreenAndSetFullscreen(main(), second));
    // The small frame starts 30 pixels inside the target screen, 2560 + 30 = 2590 and 0 + 30 = 30,
    // so the window is already on that screen when full screen follows 300 ms later.
    EXPECT_EQ(mainFrame().frame(), QRect(2590, 30, 600, 400));
    EXPECT_FALSE(main().stateGlobal().fullscreen());
    clock().advance(300ms);
    EXPECT_TRUE(main().stateGlobal().fullscreen());

    // Full screen on that screen already: nothing.
    mainFrame().setFrame(second.toRect());
    // Full screen is still on from the step above and the frame matches the target, so the window
    // must not be shrunk to 600 × 400 and expanded again.
    testcore::resultOf(windowframes::tryMoveToScreenAndSetFullscreen(main(), second));
    EXPECT_EQ(mainFrame().frame(), second.toRect());

    // Full screen on the first screen: it moves to the second.
    mainFrame().setFrame({0, 0, 2560, 1440});
    // Being in full screen is not enough to skip the move: the frame is on another screen, so it
    // gets the small frame and the delayed full screen once more.
    testcore::resultOf(windowframes::tryMoveToScreenAndSetFullscreen(main(), second));
    EXPECT_EQ(mainFrame().frame(), QRect(2590, 30, 600, 400));
    clock().advance(300ms);
    EXPECT_TRUE(main().stateGlobal().fullscreen());
}
