// The title bar every window draws: its height, the page found by the selected tab's key, the
// close procedure of main and session windows, the double tap, the window buttons and the
// theme's colours.

#include "ui/widgets/DesktopTab.h"

#include <QPromise>
#include <QTest>

#include "ColorMatch.h"
#include "TitleBarTest.h"
#include "app/MultiWindowManager.h"
#include "models/window/StateGlobal.h"
#include "platform/WindowManager.h"
#include "ui/pages/DesktopTabPage.h"
#include "ui/widgets/ActionIcon.h"
#include "ui/widgets/AddButton.h"
#include "ui/widgets/DesktopTabEntry.h"
#include "ui/widgets/DesktopTabState.h"
#include "ui/widgets/DesktopTabStrip.h"
#include "ui/widgets/TabDropDownButton.h"
#include "ui/widgets/WindowActionPanel.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

/// A close question that counts how often it is asked and answers as told.
struct CloseQuestion {
    int asked = 0;
    bool answer = true;

    // The closure holds a pointer to this object, so the object must still exist whenever the
    // closure is called. It reads `answer` at call time, which lets a test turn a refusal into
    // consent after the window was built. The future it returns is already finished.
    std::function<QFuture<bool>()> callback()
    {
        return [this] {
            ++asked;
            return QtFuture::makeReadyFuture(answer);
        };
    }
};

} // namespace

TEST_F(TitleBarTest, TheBarIs28PixelsHighAndGoneInFullScreen)
{
    struct Case {
        DesktopTabType kind;
        bool divider;
    };
    for (const Case c :
        {Case {DesktopTabType::main, true}, Case {DesktopTabType::remoteScreen, false}}) {
        SCOPED_TRACE(int(c.kind));
        WindowContext &context = openedWindow();
        DesktopTab *tab = nullptr;
        show(context, [&](AppWindow &) {
            return tab
                = DesktopTab::withOwnTabs(context, c.kind, {plainTab(u"A"_s), plainTab(u"B"_s)});
        });
        EXPECT_EQ(tab->bar()->height(), 28);
        auto *divider = tab->bar()->findChild<QWidget *>(u"barDivider"_s);
        EXPECT_EQ(divider != nullptr, c.divider) << "the main window's bar is 27 and a divider";
        if (divider) {
            EXPECT_EQ(divider->height(), 1);
        }

        // Full screen is switched on the window's state, not on the bar, so this checks that the
        // bar follows it. The reported height must be 0 as well as the bar being hidden, and
        // switching back shows that the bar returns.
        context.stateGlobal().setFullscreen(true, false);
        EXPECT_FALSE(tab->bar()->isVisible());
        EXPECT_EQ(context.stateGlobal().tabBarHeight(), 0);
        context.stateGlobal().setFullscreen(false, false);
        EXPECT_TRUE(tab->bar()->isVisible());
    }
}

TEST_F(TitleBarTest, TheMainWindowShowsItsHomeTabWithoutEntriesOrLogo)
{
    WindowContext &context = openedWindow();
    auto *home = new QWidget;
    DesktopTabPage *page = nullptr;
    show(context, [&](AppWindow &) { return page = new DesktopTabPage(context, home); });

    DesktopTabController *tabs = context.tabController();
    ASSERT_EQ(tabs, &page->tabs()) << "the page's controller is the window's";
    ASSERT_EQ(tabs->length(), 1);
    EXPECT_EQ(tabs->tabs().first().key, u"Home"_s);
    EXPECT_FALSE(tabs->tabs().first().closable);
    EXPECT_TRUE(context.isInHomePage());
    EXPECT_EQ(page->desktopTab().currentPage(), home);
    // The home tab is in the controller (length 1 above), yet the strip builds no entry for it, so
    // the number of entries is not the number of tabs.
    EXPECT_TRUE(page->desktopTab().strip()->entries().isEmpty());
    EXPECT_EQ(page->findChild<QWidget *>(u"logo"_s), nullptr);
    EXPECT_FALSE(page->desktopTab().panel()->hiddenTabsButton()->isVisible());
    EXPECT_NE(page->desktopTab().panel()->maximizeButton(), nullptr);
    EXPECT_TRUE(page->desktopTab().panel()->maximizeButton()->hasTap());
}

TEST_F(TitleBarTest, InABuildThatOnlyTakesIncomingConnectionsTheHomeTabCannotMaximize)
{
    control().config({{"incoming-only", "1"}});
    WindowContext &context = openedWindow();
    context.stateGlobal().setIncomingOnlyHomeSize(QSize(280, 300));
    DesktopTabPage *page = nullptr;
    AppWindow &window = show(
        context, [&](AppWindow &) { return page = new DesktopTabPage(context, new QWidget); });
    // The home size given above is 280 by 300; the window comes out 11 wider and 38 taller, so the
    // stored size is not the window size itself.
    EXPECT_EQ(window.size(), QSize(291, 338))
        << "the home card's size, reported on the first selection";
    EXPECT_FALSE(window.windowManager().isResizable());

    ActionIcon *maximize = page->desktopTab().panel()->maximizeButton();
    ASSERT_NE(maximize, nullptr);
    EXPECT_FALSE(maximize->hasTap());
    EXPECT_EQ(maximize->iconColor(), QColor(Qt::gray));
    DesktopTabState &state = DesktopTabState::of(context);
    // The first tap's result is ignored; it is there to give the second one a partner. Just 50 ms
    // lie between them, so that a refusal comes from the home tab and not from the gap.
    state.tap();
    clock().advance(50ms);
    EXPECT_FALSE(state.tap()) << "double taps do nothing on the home tab";
    EXPECT_FALSE(window.isMaximized());
    control().config({{"incoming-only", ""}});
}

TEST_F(TitleBarTest, ThePageShownIsFoundByTheSelectedTabsKey)
{
    WindowContext &context = subWindow(3);
    // The controller is built by the test and passed to the bar by reference, unlike withOwnTabs,
    // so tabs can be added, removed and selected directly while the bar follows.
    DesktopTabController tabs(DesktopTabType::remoteScreen, context);
    DesktopTab *bar = nullptr;
    show(context, [&](AppWindow &) { return bar = new DesktopTab(context, tabs); });
    tabs.add(plainTab(u"A"_s));
    tabs.add(plainTab(u"B"_s));
    ASSERT_NE(bar->currentPage(), nullptr);
    EXPECT_EQ(bar->currentPage()->objectName(), u"B"_s);

    // B goes and C takes its place: the page shown is C's, never B's.
    tabs.remove(1);
    // C lands on index 1, the index B had. A page remembered by index would still be B's, which is
    // why the lookup has to go by key.
    tabs.add(plainTab(u"C"_s));
    ASSERT_EQ(tabs.selected(), 1);
    ASSERT_NE(bar->currentPage(), nullptr);
    EXPECT_EQ(bar->currentPage()->objectName(), u"C"_s);

    // A selection that names no tab shows nothing.
    tabs.jumpTo(7);
    // Two tabs exist, with indexes 0 and 1, so 7 matches neither. The page becomes null instead of
    // falling back to another tab, and callers must be ready for that.
    EXPECT_EQ(bar->currentPage(), nullptr);
    tabs.jumpTo(0);
    EXPECT_EQ(bar->currentPage()->objectName(), u"A"_s);
    tabs.clear();
    EXPECT_EQ(bar->currentPage(), nullptr);
    settle();
}

TEST_F(TitleBarTest, ASubWindowWhosePageRefusesKeepsItsTabsAndSendsNothing)
{
    // The number given to subWindow is the id that later turns up in `hides` when the window is
    // closed.
    WindowContext &context = subWindow(5);
    CloseQuestion question;
    question.answer = false;
    DesktopTabOptions options;
    options.onWindowCloseButton = question.callback();
    AppWindow &window = show(context, [&](AppWindow &) {
        return DesktopTab::withOwnTabs(
            context, DesktopTabType::remoteScreen, {plainTab(u"A"_s), plainTab(u"B"_s)}, options);
    });

    // Both requests are emitted back to back with no event processing in between, so the second
    // arrives before the test has let the first one finish.
    Q_EMIT window.windowManager().closeRequested();
    Q_EMIT window.windowManager().closeRequested();
    ASSERT_TRUE(QTest::qWaitFor([&] { return question.asked == 1; }));
    // The wait above ends as soon as the count is 1. Settling afterwards gives a second question
    // the chance to appear; without it the next check could pass too early.
    settle();
    EXPECT_EQ(question.asked, 1) << "a second request while the first waits asks nothing";
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(context.tabController()->length(), 2);
    EXPECT_TRUE(hides.isEmpty());

    // The same window is asked again after a refusal, which shows that the guard against repeated
    // requests is lifted once the first answer is in.
    question.answer = true;
    Q_EMIT window.windowManager().closeRequested();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !hides.isEmpty(); }));
    EXPECT_EQ(hides, QList<int> {5});
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(context.tabController()->length(), 0);
}

TEST_F(TitleBarTest, ASubWindowWithoutTabsHidesAndSaysSoWithoutAsking)
{
    WindowContext &context = subWindow(6, WindowType::FileTransfer);
    CloseQuestion question;
    DesktopTabOptions options;
    options.onWindowCloseButton = question.callback();
    AppWindow &window = show(context, [&](AppWindow &) {
        return DesktopTab::withOwnTabs(context, DesktopTabType::fileTransfer, {}, options);
    });

    Q_EMIT window.windowManager().closeRequested();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !hides.isEmpty(); }));
    EXPECT_EQ(hides, QList<int> {6});
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(question.asked, 0);
}

TEST_F(TitleBarTest, TheCloseButtonAsksThePageAndThenClosesAsTheSystemWould)
{
    WindowContext &context = subWindow(7);
    CloseQuestion question;
    question.answer = false;
    DesktopTabOptions options;
    options.onWindowCloseButton = question.callback();
    DesktopTab *bar = nullptr;
    AppWindow &window = show(context, [&](AppWindow &) {
        return bar = DesktopTab::withOwnTabs(
                   context, DesktopTabType::remoteScreen, {plainTab(u"A"_s)}, options);
    });
    ActionIcon *close = bar->panel()->closeButton();
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    settle();
    EXPECT_EQ(question.asked, 1);
    EXPECT_TRUE(window.isVisible()) << "refused";

    question.answer = true;
    QTest::mouseClick(close, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !hides.isEmpty(); }));
    // The refused click accounts for 1. The accepted click adds 1 from the button, then the close
    // it leads to finds a tab still present and adds 1 more: 1 + 2 = 3. A callback with side
    // effects must therefore cope with being called twice for one click.
    EXPECT_EQ(question.asked, 3)
        << "asked by the button and again by the close of a window with tabs";
    EXPECT_FALSE(window.isVisible());
}

TEST_F(TitleBarTest, ClosingTheMainWindowHidesItAndLeavesTheActiveSet)
{
    WindowContext &context = openedWindow();
    context.setDesktopType(DesktopType::main);
    context.multiWindowManager().registerActiveWindow(0);
    context.multiWindowManager().registerActiveWindow(4);
    AppWindow &window
        = show(context, [&](AppWindow &) { return new DesktopTabPage(context, new QWidget); });
    const auto frameWrites = [this] { return control().calls("set_local_ui_option").size(); };
    // A baseline is taken because opening the window may already have written options; what counts
    // is the difference made by the close.
    const auto before = frameWrites();
    Q_EMIT window.windowManager().closeRequested();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }));
    EXPECT_EQ(frameWrites(), before + 1) << "the close writes the frame at once, not debounced";
    EXPECT_EQ(context.multiWindowManager().activeWindows(), QSet<int> {4}) << "the program runs on";
    EXPECT_EQ(context.tabController()->length(), 1) << "the home tab stays";
}

TEST_F(TitleBarTest, ATapIsHalfOfADoubleTapThatTogglesMaximizing)
{
    control().config({{"double-click-time", "300"}});
    WindowContext &context = subWindow(8);
    AppWindow &window = show(context, [&](AppWindow &) {
        return DesktopTab::withOwnTabs(context, DesktopTabType::remoteScreen, {plainTab(u"A"_s)});
    });
    DesktopTabState &state = DesktopTabState::of(context);
    EXPECT_FALSE(state.tap()) << "a first tap is never a double tap";
    // With the limit at 300 ms, a gap of 299 ms still pairs, while the gap of exactly 300 ms
    // further down does not: the limit itself is excluded.
    clock().advance(299ms);
    EXPECT_TRUE(state.tap());
    EXPECT_TRUE(window.isMaximized());
    EXPECT_TRUE(context.stateGlobal().maximized());
    // The second tap is not used up by completing a pair. Taps at 0, 299 and 399 ms give two
    // double taps, so the window is maximized and then restored.
    clock().advance(100ms);
    EXPECT_TRUE(state.tap()) << "the third tap pairs with the second";
    EXPECT_FALSE(window.isMaximized());
    EXPECT_FALSE(context.stateGlobal().maximized());
    clock().advance(300ms);
    EXPECT_FALSE(state.tap()) << "too far apart";
    control().config({{"double-click-time", ""}});
}

TEST_F(TitleBarTest, WithoutMaximizingTheBarOffersNoMaximizeButtonAndIgnoresTaps)
{
    WindowContext &context = subWindow(9);
    DesktopTabOptions options;
    options.showMaximize = false;
    DesktopTab *bar = nullptr;
    AppWindow &window = show(context, [&](AppWindow &) {
        return bar = DesktopTab::withOwnTabs(context, DesktopTabType::cm, {}, options);
    });
    // Here the button is not created at all, so code that reaches for it must check for null; on
    // the incoming-only home tab it exists but has no tap.
    EXPECT_EQ(bar->panel()->maximizeButton(), nullptr);
    EXPECT_NE(bar->panel()->minimizeButton(), nullptr);
    EXPECT_NE(bar->panel()->closeButton(), nullptr);
    DesktopTabState &state = DesktopTabState::of(context);
    state.tap();
    clock().advance(10ms);
    EXPECT_FALSE(state.tap());
    EXPECT_FALSE(window.isMaximized());
}

TEST_F(TitleBarTest, WindowEventsReachTheWindowState)
{
    WindowContext &context = subWindow(10);
    AppWindow &window = show(context, [&](AppWindow &) {
        return DesktopTab::withOwnTabs(context, DesktopTabType::remoteScreen, {plainTab(u"A"_s)});
    });
    StateGlobal &state = context.stateGlobal();
    Q_EMIT window.windowManager().focusChanged(true);
    EXPECT_TRUE(state.isFocused());
    Q_EMIT window.windowManager().focusChanged(false);
    EXPECT_FALSE(state.isFocused());
    Q_EMIT window.windowManager().maximizedChanged(true);
    EXPECT_TRUE(state.maximized());
    EXPECT_FALSE(state.minimized());
    Q_EMIT window.windowManager().minimizedChanged(true);
    EXPECT_TRUE(state.minimized());
    // Maximized and minimized exclude each other in the state: each of the two signals sets its
    // own flag and clears the other.
    EXPECT_FALSE(state.maximized());

    // The window started maximized without telling: the check after 500 ms finds out.
    window.showMaximized();
    state.setMaximized(false);
    WindowContext &other = subWindow(11);
    AppWindow &second = show(other, [&](AppWindow &) {
        return DesktopTab::withOwnTabs(other, DesktopTabType::remoteScreen, {plainTab(u"B"_s)});
    });
    second.showMaximized();
    // The flag is cleared by hand after maximizing, so window and state disagree on purpose. The
    // test emits nothing further, which leaves it to the delayed check to bring the flag back to
    // true.
    other.stateGlobal().setMaximized(false);
    clock().advance(500ms);
    EXPECT_TRUE(other.stateGlobal().maximized());
}

TEST_F(TitleBarTest, TheAddButtonBringsTheMainWindowForward)
{
    WindowContext &context = subWindow(12);
    AddButton button(context);
    EXPECT_FALSE(button.message().isEmpty());
    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return mainOnTop == 1; }));
}

TEST_F(TitleBarTest, TheBarTakesTheThemesColours)
{
    for (const Theme *theme : {&MyTheme::lightTheme(), &MyTheme::darkTheme()}) {
        SCOPED_TRACE(theme->dark ? "dark" : "light");
        // The theme is applied before the window is built, and each round opens a window of its
        // own, so the colours checked belong to widgets made under that theme.
        MyTheme::apply(*theme);
        WindowContext &context = openedWindow();
        DesktopTabPage *page = nullptr;
        AppWindow &window = show(
            context, [&](AppWindow &) { return page = new DesktopTabPage(context, new QWidget); });
        const QImage shot = window.grab().toImage();
        // The point is 10 pixels from the top, inside the 28 pixel bar. It must stay clear of
        // anything drawn on the bar, or the colour read would not be the background.
        EXPECT_TRUE(colorNear(shot.pixelColor(200, 10), theme->colors.titleBarBackground));
        ActionIcon *minimize = page->desktopTab().panel()->minimizeButton();
        EXPECT_EQ(minimize->iconColor(), theme->tabbar.closeColor);
        // The glyph is drawn in that colour.
        const QImage glyph = minimize->grab().toImage();
        // Matching pixels are counted because smoothed edges blend with the background and need
        // not match. More than 5 close matches show that the glyph really uses the colour, which
        // iconColor alone would not prove.
        int strong = 0;
        for (int y = 0; y < glyph.height(); ++y) {
            for (int x = 0; x < glyph.width(); ++x)
                strong += colorNear(glyph.pixelColor(x, y), theme->tabbar.closeColor) ? 1 : 0;
        }
        EXPECT_GT(strong, 5);
    }
}
