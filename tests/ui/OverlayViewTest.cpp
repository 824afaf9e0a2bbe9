// The floating pieces over a session page: the chat window dragged by its title bar and kept
// inside, the block layer that keeps pointer presses from the remote image while the chat has
// the user's attention, and the quality monitor. With VELTHAR_SCREENSHOT_DIR set, the chat window
// and the quality monitor over a page are saved there in both themes (overlays-light.png,
// overlays-dark.png).

#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "WindowTest.h"
#include "models/frames/QualityMonitorModel.h"
#include "models/session/FFI.h"
#include "models/window/DraggablePositions.h"
#include "ui/theme/MyTheme.h"
#include "ui/widgets/BlockableOverlay.h"
#include "ui/widgets/Draggable.h"
#include "ui/widgets/DraggableChatWindow.h"
#include "ui/widgets/DraggableMobileActions.h"
#include "ui/widgets/QualityMonitor.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

/// Stands for the remote image: a desktop-like picture that counts the presses it gets.
class FakeRemoteImage : public QWidget
{
public:
    // Tells whether a press got through to the image; a blocked press must leave it at 0.
    int presses = 0;

protected:
    // Does not call the base class, which would ignore the event: the press stays accepted and is
    // not passed on to the parent widget.
    void mousePressEvent(QMouseEvent *) override { ++presses; }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QLinearGradient sky(0, 0, width(), height());
        sky.setColorAt(0, QColor(0xFF1E3C72));
        sky.setColorAt(1, QColor(0xFF2A5298));
        painter.fillRect(rect(), sky);
        painter.fillRect(QRect(0, height() - 40, width(), 40), QColor(0xFF202020));
        painter.setPen(Qt::white);
        painter.drawText(QRect(30, height() / 2, 300, 30), u"remote desktop"_s);
    }
};

// The page comes without a parent and is handed straight to the chat window. The stretch at the
// end keeps both labels at the top.
QWidget *chatPagePlaceholder()
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->addWidget(new QLabel(u"Hello from the visitor"_s));
    column->addWidget(new QLabel(u"Received: hello"_s));
    column->addStretch(1);
    return page;
}

// Opens one window for each test and loads the kept positions before the test body runs, so that
// widgets built in it already find them.
class OverlayView : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        m_window = &openedWindow();
        m_positions = std::make_unique<DraggablePositions>(*m_window);
        m_positions->load();
    }
    void TearDown() override
    {
        // The positions were built on the window's context, so they go before the base class tears
        // the window down.
        m_positions.reset();
        WindowTest::TearDown();
    }
    WindowContext &window() { return *m_window; }
    DraggablePositions &positions() { return *m_positions; }

private:
    WindowContext *m_window = nullptr;
    std::unique_ptr<DraggablePositions> m_positions;
};

// Presses, moves and releases on the handle. The move is built by hand so that it carries the left
// button as held. The handle travels along with its window during the move, so the release, given
// in the handle's coordinates, lands further out; the expected positions hold only if the release
// itself moves nothing.
void drag(QWidget *handle, QPoint by)
{
    const QPoint start(20, 10);
    QTest::mousePress(handle, Qt::LeftButton, {}, start);
    QMouseEvent move(QEvent::MouseMove, QPointF(start + by),
        handle->mapToGlobal(QPointF(start + by)), Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(handle, &move);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, start + by);
}

} // namespace

TEST_F(OverlayView, TheChatWindowIsDraggedByItsTitleBarAndStaysInside)
{
    BlockableOverlayState state;
    auto *image = new FakeRemoteImage;
    // The overlay is given the state by the test, which declares it first so that it is destroyed
    // last.
    BlockableOverlay overlay(image, state);
    overlay.resize(800, 600);
    auto *chat = new DraggableChatWindow(
        positions().chat(), {100, 80}, u"Chat"_s, chatPagePlaceholder(), &overlay);
    overlay.addEntry(chat);
    overlay.show();
    EXPECT_EQ(chat->pos(), QPoint(100, 80)) << "the initial position while none was kept";
    EXPECT_EQ(chat->size(), QSize(250, 350));

    QSignalSpy moved(&chat->draggable(), &Draggable::moved);
    auto *bar = chat->findChild<QWidget *>(u"chatTitleBar"_s);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->height(), DraggableChatWindow::kTitleBarHeight);
    drag(bar, {30, 20});
    EXPECT_EQ(chat->pos(), QPoint(130, 100));
    // Far beyond the corner. The window is 250 by 350 in an overlay of 800 by 600, so it stops at
    // x = 800 - 250 = 550 and y = 600 - 350 = 250.
    drag(bar, {2000, 2000});
    EXPECT_EQ(chat->pos(), QPoint(550, 250)) << "never past the right or bottom edge";
    EXPECT_EQ(moved.size(), 2);
    // Positions are stored after a delay, so the clock must reach it first; the write then still
    // takes its way to the core, hence the wait.
    clock().advance(DraggableKeyPosition::kStoreDelay);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !control().calls("set_local_ui_option").empty(); }));
    EXPECT_EQ(control().lastArgs("set_local_ui_option"),
        (nlohmann::json {{"k", "draggablePositionChat"}, {"v", "550.0,250.0"}}));

    // Resizing clamps more tightly than dragging at the bottom: x = 500 - 250 = 250, but y = 400 -
    // 350 = 50, less the 28 px kept free, gives 22.
    overlay.resize(500, 400);
    EXPECT_EQ(chat->pos(), QPoint(250, 22)) << "back inside, 28 px free at the bottom";

    QSignalSpy closing(chat, &DraggableChatWindow::closeRequested);
    QTest::mouseClick(chat->findChild<QWidget *>(u"chatClose"_s), Qt::LeftButton);
    EXPECT_EQ(closing.size(), 1);

    // A new chat window opens where the last one was left.
    auto *again = new DraggableChatWindow(
        positions().chat(), {100, 80}, u"Chat"_s, chatPagePlaceholder(), &overlay);
    // The initial (100, 80) is passed over because a position is kept. It is the one from after
    // the resize, so being pushed back inside updates the kept position too.
    EXPECT_EQ(again->pos(), QPoint(250, 22));
}

TEST_F(OverlayView, TheBlockLayerKeepsPressesFromTheImageWhileBlocked)
{
    BlockableOverlayState state;
    auto *image = new FakeRemoteImage;
    BlockableOverlay overlay(image, state);
    overlay.resize(800, 600);
    overlay.show();
    // Sent to the overlay itself, as QTest delivers to the widget it is given. The image therefore
    // counts nothing here, and childAt below is what tells who would take a real press.
    QTest::mouseClick(&overlay, Qt::LeftButton, {}, {400, 300});
    // Widgets send a click to the topmost child under the pointer that takes presses.
    QWidget *under = overlay.childAt(400, 300);
    EXPECT_EQ(under, image) << "not blocked: the image takes the press";

    state.setMiddleBlocked(true);
    // While blocked, the layer is the topmost child at that point and so stands in front of the
    // image.
    EXPECT_EQ(overlay.childAt(400, 300), overlay.blockLayer());
    QTest::mouseClick(overlay.blockLayer(), Qt::LeftButton, {}, {400, 300});
    // Covers both clicks above: neither reached the image.
    EXPECT_EQ(image->presses, 0);
    EXPECT_FALSE(state.middleBlocked()) << "a press outside the chat unblocks";
    // The layer has stepped aside again, so the next press would go to the image. The press that
    // unblocked was itself used up.
    EXPECT_EQ(overlay.childAt(400, 300), image);
}

TEST_F(OverlayView, TheMobileActionsCallTheirActions)
{
    QWidget page;
    page.resize(800, 600);
    QStringList ran;
    // Set before the bar is built, so the bar opens there. It also fits: 300 + 300 is within 800,
    // and 480 + 68 = 548 is within 600, so nothing pushes it elsewhere.
    positions().mobileActions().update({300, 480});
    DraggableMobileActions::Actions actions;
    actions.back = [&ran] { ran << u"back"_s; };
    actions.home = [&ran] { ran << u"home"_s; };
    actions.recentApps = [&ran] { ran << u"recent"_s; };
    actions.hide = [&ran] { ran << u"hide"_s; };
    auto *bar = new DraggableMobileActions(1.5, positions().mobileActions(), actions, &page);
    page.show();
    EXPECT_EQ(bar->size(), QSize(300, 68));
    EXPECT_EQ(bar->pos(), QPoint(300, 480));
    for (const char *name : {"mobileBack", "mobileHome", "mobileRecent", "mobileHide"})
        QTest::mouseClick(bar->findChild<QWidget *>(QLatin1StringView(name)), Qt::LeftButton);
    // Comparing the whole list in order shows that each button ran its own action, and ran it
    // once.
    EXPECT_EQ(ran, (QStringList {u"back"_s, u"home"_s, u"recent"_s, u"hide"_s}));
}

TEST_F(OverlayView, TheChatWindowAndTheQualityMonitorOverASessionPageInBothThemes)
{
    FFI session(window());
    // Scripted before the check below, which asks the core whether the monitor is to be shown;
    // answering true makes it visible in both passes.
    control().script("session_get_toggle_option", {{"value", true}});
    testcore::resultOf(session.qualityMonitorModel().checkShowQualityMonitor(session.sessionId()));
    // The values arrive as text, as in a message from the core, and the frame rate is itself a
    // JSON object inside a string.
    session.qualityMonitorModel().updateQualityStatus(
        {{u"name"_s, u"update_quality_status"_s}, {u"speed"_s, u"3.2MB/s"_s},
            {u"fps"_s, u"{\"0\":30}"_s}, {u"delay"_s, u"18"_s}, {u"target_bitrate"_s, u"2000"_s},
            {u"codec_format"_s, u"VP9"_s}, {u"chroma"_s, u"4:2:0"_s}});
    for (const Theme *theme : {&MyTheme::lightTheme(), &MyTheme::darkTheme()}) {
        const QString name = theme->dark ? u"dark"_s : u"light"_s;
        SCOPED_TRACE(name.toStdString());
        MyTheme::apply(*theme);
        // A fresh state and overlay for each theme, so the widgets are built after the theme was
        // applied. The state is declared first because the overlay refers to it.
        BlockableOverlayState state;
        BlockableOverlay overlay(new FakeRemoteImage, state);
        overlay.resize(900, 600);
        auto *monitor = new QualityMonitor(session.qualityMonitorModel(), &overlay);
        overlay.addEntry(monitor);
        monitor->move(10, 10);
        auto *chat = new DraggableChatWindow(
            positions().chat(), {600, 150}, u"Chat"_s, chatPagePlaceholder(), &overlay);
        overlay.addEntry(chat);
        // Focused in the light pass and not in the dark one, so both looks are drawn.
        chat->setChatFocused(!theme->dark);
        overlay.show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(monitor->isVisible());
        EXPECT_LE(monitor->width(), QualityMonitor::kMaxWidth);
        // Speed, frame rate, delay, bitrate, codec and chroma give six rows; at 14 px each they
        // need more than 84 px.
        EXPECT_GT(monitor->height(), 6 * 14) << "six rows";
        // Drawn even when no folder is given, so the painting code runs in every test run.
        const QImage shot = overlay.grab().toImage();
        if (qEnvironmentVariableIsSet("VELTHAR_SCREENSHOT_DIR")) {
            const QDir dir(qEnvironmentVariable("VELTHAR_SCREENSHOT_DIR"));
            ASSERT_TRUE(shot.save(dir.filePath(u"overlays-%1.png"_s.arg(name))));
        }
    }
    // The theme applies to the whole program, so light is put back for the tests that follow.
    MyTheme::apply(MyTheme::lightTheme());
}
