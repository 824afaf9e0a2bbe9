// The toolbar's monitor choosers: the cycle's steps and label, when the cycle buttons and the
// monitor menu are there (displays, options, privacy mode by peer), the row on the toolbar and
// the menu form with what each choice sends, the miniature's geometry and the turn by docking
// edge.

#include <QAction>
#include <QBoxLayout>
#include <QTest>

#include "LiveSession.h"
#include "models/cursor/CursorModel.h"
#include "models/window/AppOptions.h"
#include "ui/toolbar/IconSubmenuButton.h"
#include "ui/toolbar/MainMonitorSwitchButton.h"
#include "ui/toolbar/MinimizedMonitorSwitchButton.h"
#include "ui/toolbar/MonitorButton.h"
#include "ui/toolbar/MonitorCycle.h"
#include "ui/toolbar/MonitorMenu.h"
#include "ui/toolbar/MonitorMiniature.h"
#include "ui/toolbar/ToolbarMenu.h"

using namespace Qt::StringLiterals;

namespace {

// The same value is tried on three platforms: with it, Windows and Mac OS peers keep their
// choosers, while a Linux peer loses them.
const QString kMag = u"privacy_mode_impl_mag"_s;

// Searches the whole tree below the widget. A missing button is recorded as a failure but null is
// still returned, because ASSERT cannot be used in a function that returns a value.
IconMenuButton *buttonNamed(QWidget &within, const QString &name)
{
    auto *button = within.findChild<IconMenuButton *>(name);
    EXPECT_NE(button, nullptr) << "no button " << name.toStdString();
    return button;
}

// Fixture with a started session and a window whose layout takes the choosers under test.
// peerWith() sets the displays and the shared state, placed() puts a chooser into the window, and
// the recorded core calls show what a click sent.
class MonitorMenusTest : public LiveSession
{
protected:
    void SetUp() override
    {
        LiveSession::SetUp();
        startSession();
        m_window = std::make_unique<QWidget>();
        m_window->resize(800, 300);
        // placed() adds to this layout, so it has to be there before a test places a widget.
        m_window->setLayout(new QHBoxLayout);
    }
    void TearDown() override
    {
        // The choosers are built on the session, so they go first, then their deferred deletions,
        // and the session last.
        m_window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        LiveSession::TearDown();
    }

    /// A peer with `count` displays side by side, showing `current`.
    void peerWith(int count, int current, const QString &platform = u"Linux"_s, bool multiUi = true)
    {
        PeerInfo &peer = model().peerInfo();
        peer.platform = platform;
        peer.version = u"1.4.8"_s;
        peer.isSet = true;
        peer.isSupportMultiUiSession = multiUi;
        peer.displays.clear();
        // Each display starts where the one before ends: three of them begin at x = 0, 1920 and
        // 3840.
        for (int i = 0; i < count; ++i)
            peer.displays.append(QRect(1920 * i, 0, 1920, 1080));
        peer.currentDisplay = current;
        // The display shown is kept in the peer info and in the shared state, and both are set so
        // that they agree.
        CurrentDisplayState::set(context().registry(), kPeer, current);
        // Privacy mode is cleared on each call, so a test that wants it on has to set it after
        // peerWith().
        PrivacyModeState::set(context().registry(), kPeer, QString());
        // Emitted last, so that listeners find the peer info and both shared states complete.
        Q_EMIT model().peerInfoChanged();
    }
    void setLocal(const char *key, bool on)
    {
        testcore::resultOf(
            context().options().mainSetLocalBoolOption(QString::fromLatin1(key), on));
    }
    // The option travels as JSON text inside a single config value, hence the raw strings with
    // their own braces and quotes.
    void showMonitorsToolbar(bool on)
    {
        control().config({{"user-default-options",
            on ? R"({"show_monitors_toolbar":"Y"})" : R"({"show_monitors_toolbar":""})"}});
    }
    // Adding to the layout makes the window the widget's parent and owner. The reference is valid
    // until the window goes or the test deletes the widget itself.
    template <class W> W &placed(W *widget)
    {
        m_window->layout()->addWidget(widget);
        return *widget;
    }
    void showWindow()
    {
        m_window->show();
        // Leaves just this helper on failure; the calling test carries on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }
    // Counts from the last reset() or clearCalls(), so clear the calls right before the action to
    // be measured.
    size_t mouseMessages() { return control().calls("session_send_mouse").size(); }
    /// Forgets the calls the core received, keeping its settings.
    void clearCalls() { control().request({{"cmd", "clearCalls"}}); }
    /// Moves onto the button in an open menu, then clicks it, as a user would.
    void clickInMenu(QWidget &menu, const QString &name)
    {
        // A missing button has already been recorded as a failure by buttonNamed(), so the click
        // is simply skipped.
        if (IconMenuButton *button = buttonNamed(menu, name)) {
            QTest::mouseMove(button);
            QTest::mouseClick(button, Qt::LeftButton);
        }
    }

    std::unique_ptr<QWidget> m_window;
};

} // namespace

// Covers the bare step function first, then the label and tooltip, then a real step with its
// effect on the session.
TEST_F(MonitorMenusTest, TheCycleWrapsFromTheLastAndFromAllDisplaysToTheFirst)
{
    const struct {
        int current;
        int total;
        // Empty when there is nothing to switch to, which is the case with one display or none. Of
        // three displays, 0 leads to 1, the last (2) wraps to 0, and both -1 (all displays) and an
        // index out of range (7) start again at 0.
        std::optional<int> next;
    } steps[]
        = {{0, 3, 1}, {2, 3, 0}, {-1, 3, 0}, {7, 3, 0}, {0, 1, std::nullopt}, {0, 0, std::nullopt}};
    for (const auto &step : steps) {
        SCOPED_TRACE(std::to_string(step.current) + " of " + std::to_string(step.total));
        EXPECT_EQ(MonitorCycle::nextDisplay(step.current, step.total), step.next);
    }

    MonitorCycle cycle(kPeer, ffi());
    // Indices count from 0 and labels from 1, so index 2 of three reads "3" and "3/3". Index 3 is
    // past the end and is shown with the same "*" as all displays.
    const struct {
        int current;
        QString label;
        QString tooltip;
    } labels[] = {{2, u"3"_s, u"Switch display (3/3)"_s}, {-1, u"*"_s, u"Switch display (*/3)"_s},
        {3, u"*"_s, u"Switch display (*/3)"_s}};
    for (const auto &shown : labels) {
        SCOPED_TRACE(shown.current);
        peerWith(3, shown.current);
        EXPECT_EQ(cycle.label(), shown.label);
        EXPECT_EQ(cycle.tooltip(), shown.tooltip);
    }

    // The step switches this tab without moving the remote cursor onto the display.
    peerWith(3, 2);
    // Drops the calls made while setting up the peer, so the list checked below holds this step
    // alone.
    control().reset();
    const double cursorX = ffi().cursorModel().x();
    cycle.next();
    // From the last display (2 of 0 to 2) the step wraps to 0.
    EXPECT_EQ(displaySwitches(), QStringList {u"0"_s});
    EXPECT_EQ(ffi().cursorModel().x(), cursorX);
    EXPECT_EQ(cycle.label(), u"1"_s) << "the shared state follows";
}

// With individual windows chosen, a peer that supports them gets display 1 opened in another
// window and no switch in this one. Without that support the choice has no effect and this tab
// switches. Cycle and menu must agree on this.
TEST_F(MonitorMenusTest, DisplaysInWindowsOfTheirOwnOpenElsewhereWhenThePeerCan)
{
    const struct {
        const char *name;
        bool multiUi;
        QStringList switched;
        QStringList opened;
    } cases[] = {
        {"a peer with a window per display", true, {}, {u"1 of 3 on none"_s}},
        {"a peer without", false, {u"1"_s}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        peerWith(3, 0, u"Linux"_s, c.multiUi);
        control().reset();
        sessionWindow().monitorsOpened.clear();
        control().script("session_get_displays_as_individual_windows", {{"value", "Y"}}, 2);
        // Starts from display 0 of 3, so the step aims at display 1, the same one the menu press
        // below picks.
        MonitorCycle(kPeer, ffi()).next();
        EXPECT_EQ(displaySwitches(), c.switched);
        EXPECT_EQ(sessionWindow().monitorsOpened, c.opened);

        // Set up again because the cycle may have moved the session to display 1, and choosing the
        // display already shown would send no switch.
        peerWith(3, 0, u"Linux"_s, c.multiUi);
        control().reset();
        sessionWindow().monitorsOpened.clear();
        control().script("session_get_displays_as_individual_windows", {{"value", "Y"}}, 2);
        MonitorMenu menu(kPeer, ffi());
        menu.onPressed(1, true);
        EXPECT_EQ(displaySwitches(), c.switched);
        EXPECT_EQ(sessionWindow().monitorsOpened, c.opened);
    }
}

// Each row sets the conditions and then what should be visible. Fewer than two displays or a
// disallowing privacy mode hides all three choosers, while each of the two options affects its own
// cycle button and never the menu.
TEST_F(MonitorMenusTest, ChoosersAreThereOnlyWithDisplaysToChooseAndPrivacyAllowing)
{
    struct Case {
        const char *name;
        int displays;
        bool allowMain;
        bool allowMin;
        QString platform;
        QString privacy;
        bool mainButton;
        bool minimizedButton;
        bool menu;
    };
    const QString linux = u"Linux"_s;
    const Case cases[] = {
        {"one display", 1, true, true, linux, {}, false, false, false},
        {"three displays", 3, true, true, linux, {}, true, true, true},
        {"cycle not allowed on the toolbar", 3, false, true, linux, {}, false, false, true},
        {"cycle not allowed on the handle", 3, true, false, linux, {}, true, false, true},
        {"a Mac OS peer in privacy mode", 3, true, true, u"Mac OS"_s, kMag, true, true, true},
        {"a Linux peer in privacy mode", 3, true, true, linux, kMag, false, false, false},
        {"a Windows peer in magnifier privacy mode", 3, true, true, u"Windows"_s, kMag, true, true,
            true},
    };
    // A child of a hidden window never reports itself visible, so the window has to be shown
    // before isVisible() means anything.
    showWindow();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setLocal(MonitorCycle::kAllowMainToolbarOption, c.allowMain);
        setLocal(MonitorCycle::kAllowMinToolbarOption, c.allowMin);
        peerWith(c.displays, 0, c.platform);
        // Set after peerWith(), which clears the privacy mode, and before the choosers are built,
        // so they start out with it.
        PrivacyModeState::set(context().registry(), kPeer, c.privacy);
        auto &main = placed(new MainMonitorSwitchButton(kPeer, ffi()));
        auto &minimized = placed(new MinimizedMonitorSwitchButton(kPeer, ffi()));
        auto &menu = placed(new MonitorMenu(kPeer, ffi()));
        EXPECT_EQ(main.isVisible(), c.mainButton);
        EXPECT_EQ(minimized.isVisible(), c.minimizedButton);
        EXPECT_EQ(menu.isVisible(), c.menu);

        // They follow the privacy mode as it comes and goes.
        PrivacyModeState::set(context().registry(), kPeer, QString());
        // With privacy mode cleared, the number of displays alone decides. The Linux row goes from
        // hidden to visible here without the menu being rebuilt by the test.
        EXPECT_EQ(menu.isVisible(), c.displays >= 2);
        // Deleted at once, so that the choosers of one row neither stay in the layout nor react to
        // the settings of the next.
        delete &main;
        delete &minimized;
        delete &menu;
    }
}

// Covers the row form, in which a choice switches the display and sends no mouse message.
TEST_F(MonitorMenusTest, ButtonsOnTheToolbarHaveNoTooltipsAndLeaveTheRemoteCursorAlone)
{
    showMonitorsToolbar(true);
    peerWith(3, 0);
    auto &menu = placed(new MonitorMenu(kPeer, ffi()));
    showWindow();
    // The two forms exclude each other: with the row on the toolbar there is no button that opens
    // a submenu.
    EXPECT_EQ(menu.submenuButton(), nullptr);
    QStringList names;
    for (IconMenuButton *button : menu.toolbarButtons()) {
        names.append(button->objectName());
        EXPECT_TRUE(button->toolTip().isEmpty()) << button->objectName().toStdString();
        EXPECT_TRUE(button->isTopLevel());
    }
    // The displays come first in index order, and the button for all of them, named with -1,
    // stands at the end.
    EXPECT_EQ(names, (QStringList {u"monitor0"_s, u"monitor1"_s, u"monitor2"_s, u"monitor-1"_s}));

    // Clears the calls without a full reset, because the row depends on the option that
    // showMonitorsToolbar() stored in the core.
    clearCalls();
    buttonNamed(menu, u"monitor0"_s)->click();
    EXPECT_TRUE(displaySwitches().isEmpty()) << "the display shown";
    EXPECT_EQ(mouseMessages(), 0u);

    const double cursorX = ffi().cursorModel().x();
    buttonNamed(menu, u"monitor1"_s)->click();
    EXPECT_EQ(displaySwitches(), QStringList {u"1"_s});
    EXPECT_EQ(ffi().cursorModel().x(), cursorX);
    EXPECT_EQ(mouseMessages(), 0u) << "no pointer re-sent, no cursor moved";
    // Removes any button that the switch retired, so the four counted next are the live ones and
    // monitor1 is still in second place.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(menu.toolbarButtons().size(), 4);
    EXPECT_EQ(menu.toolbarButtons().at(1)->objectName(), u"monitor1"_s);

    // All displays in one view.
    clearCalls();
    buttonNamed(menu, u"monitor-1"_s)->click();
    // A single switch that carries all three indices, not three switches.
    EXPECT_EQ(displaySwitches(), QStringList {u"0,1,2"_s});
}

// Covers the submenu form, in which a choice also reaches the remote pointer. The display already
// shown costs one mouse message, another display costs two and a switch.
TEST_F(MonitorMenusTest, TheMenuFormResendsThePointerAndMovesTheCursorOntoTheChosenDisplay)
{
    peerWith(2, 0);
    auto &menu = placed(new MonitorMenu(kPeer, ffi()));
    showWindow();
    EXPECT_TRUE(menu.toolbarButtons().isEmpty());
    IconSubmenuButton *button = menu.submenuButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->toolTip(), u"Select Monitor"_s);
    EXPECT_GT(button->sizeHint().width(), button->sizeHint().height())
        << "as wide as the miniature of two displays side by side";

    // Opens the submenu and hands back the current one. The pointer may be null, so each caller
    // asserts on it, and it is fetched anew after each choice instead of being reused.
    const auto open = [&] {
        button->click();
        EXPECT_NE(button->menu(), nullptr);
        return button->menu();
    };
    ToolbarMenu *submenu = open();
    ASSERT_NE(submenu, nullptr);
    const QList<QAction *> entries = submenu->actions();
    ASSERT_EQ(entries.size(), 3) << "the row, a divider and the individual-windows choice";
    EXPECT_TRUE(entries.at(1)->isSeparator());
    EXPECT_EQ(entries.at(2)->text(), u"Show displays as individual windows"_s);
    QStringList tooltips;
    // Tooltips count from 1 like the labels: monitor0 is "#{1} monitor".
    for (const char *name : {"monitor0", "monitor1", "monitor-1"})
        tooltips.append(buttonNamed(*submenu, QString::fromLatin1(name))->toolTip());
    EXPECT_EQ(tooltips, (QStringList {u"#{1} monitor"_s, u"#{2} monitor"_s, u"All monitors"_s}));

    // The display shown: only the pointer goes again.
    control().reset();
    clickInMenu(*submenu, u"monitor0"_s);
    EXPECT_TRUE(displaySwitches().isEmpty());
    EXPECT_EQ(mouseMessages(), 1u);
    // Lets the menu that was just used be destroyed before the next one is opened.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Another: the pointer, the switch, and the remote cursor onto its corner.
    submenu = open();
    ASSERT_NE(submenu, nullptr);
    control().reset();
    clickInMenu(*submenu, u"monitor1"_s);
    EXPECT_EQ(displaySwitches(), QStringList {u"1"_s});
    // The second display starts at x = 1920, and the cursor lands one pixel inside its corner, at
    // 1921.
    EXPECT_EQ(ffi().cursorModel().x(), 1921);
    // One message for the pointer sent again and one for moving the cursor onto the display.
    EXPECT_EQ(mouseMessages(), 2u);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The choice of individual windows goes to the core.
    submenu = open();
    ASSERT_NE(submenu, nullptr);
    control().reset();
    // Index 2 follows the row (0) and the divider (1), as checked on the first opening.
    QAction *individual = submenu->actions().at(2);
    EXPECT_FALSE(individual->isChecked());
    individual->trigger();
    // The call reaches the core asynchronously, so it is awaited before its arguments are read.
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return !control().calls("session_set_displays_as_individual_windows").empty(); },
        5000));
    EXPECT_EQ(control().lastArgs("session_set_displays_as_individual_windows")["value"], "Y");
}

// Both the view of all monitors and the individual windows rely on the peer's multi-window
// support, so without it the submenu shrinks to the buttons for single displays.
TEST_F(MonitorMenusTest, APeerWithoutAWindowPerDisplayOffersNeitherAllMonitorsNorTheChoice)
{
    peerWith(2, 1, u"Linux"_s, false);
    auto &menu = placed(new MonitorMenu(kPeer, ffi()));
    showWindow();
    ASSERT_NE(menu.submenuButton(), nullptr);
    menu.submenuButton()->click();
    ToolbarMenu *submenu = menu.submenuButton()->menu();
    ASSERT_NE(submenu, nullptr);
    // The row alone: the divider goes together with the choice it would set apart.
    EXPECT_EQ(submenu->actions().size(), 1);
    // Searched for directly, because buttonNamed() would count the expected absence as a failure.
    EXPECT_EQ(submenu->findChild<IconMenuButton *>(u"monitor-1"_s), nullptr);
    EXPECT_NE(submenu->findChild<IconMenuButton *>(u"monitor1"_s), nullptr);
}

// Needs no session, since the layout depends just on the displays, their bounds and the current
// index.
TEST(MonitorMiniatureTest, DisplaysOfDifferentScalesStandAtTheirLogicalSize)
{
    // A plain display and, to its right, one of twice the pixels at scale 2.
    const QList<PeerInfo::Display> displays {
        PeerInfo::Display(0, 0, 1920, 1080),
        PeerInfo::Display(1920, 0, 3840, 2160, false, -1, -1, 2),
    };
    // The bounds are in logical units: the second display has 3840 pixels at scale 2, so it takes
    // 1920 and the total width is 3840.
    const MonitorMiniature miniature
        = MonitorMiniature::layout(displays, QRect(0, 0, 3840, 1080), 1);
    // The bounds' height fills 75% of 32 units: s = 32 / 1080 * 0.75 = 0.0222, so 1080 becomes 24.
    // The remaining 8 are a margin of 4 on each side, and the width is 3840 * s + 8 = 93.33.
    const double s = 32.0 / 1080 * 0.75;
    ASSERT_EQ(miniature.boxes.size(), 2);
    EXPECT_DOUBLE_EQ(miniature.size.width(), 3840 * s + 8);
    EXPECT_DOUBLE_EQ(miniature.size.height(), 32);
    const MonitorMiniature::Box &first = miniature.boxes[0];
    const MonitorMiniature::Box &second = miniature.boxes[1];
    EXPECT_EQ(first.rect, QRectF(4, 4, 1920 * s, 24));
    // Begins where the first box ends, at 42.67 + 4 = 46.67, and has the same size in spite of
    // twice the pixels.
    EXPECT_EQ(second.rect, QRectF(1920 * s + 4, 4, 1920 * s, 24));
    EXPECT_EQ(first.number, 1);
    EXPECT_EQ(second.number, 2);
    // The current index passed in is 1, which is the second box although its number is 2.
    EXPECT_FALSE(first.current);
    EXPECT_TRUE(second.current);
    EXPECT_DOUBLE_EQ(first.fontSize, 0.65 * 24);

    // A display below the first, offset to the left: the bounds start there.
    const MonitorMiniature stacked = MonitorMiniature::layout(
        {PeerInfo::Display(0, 0, 1000, 500), PeerInfo::Display(-500, 500, 1000, 500)},
        QRect(-500, 0, 1500, 1000), 0);
    // t = 32 / 1000 * 0.75 = 0.024. The first box moves right by 500 * t = 12 to x = 16, the
    // second sits at x = 4 and y = 16, and both measure 24 by 12.
    const double t = 32.0 / 1000 * 0.75;
    EXPECT_EQ(stacked.boxes[0].rect, QRectF(500 * t + 4, 4, 1000 * t, 500 * t));
    EXPECT_EQ(stacked.boxes[1].rect, QRectF(4, 500 * t + 4, 1000 * t, 500 * t));
    EXPECT_DOUBLE_EQ(stacked.size.width(), 1500 * t + 8);

    // Without bounds there is no scale to work out, so the result is empty and its icon is null.
    EXPECT_TRUE(MonitorMiniature::layout(displays, std::nullopt, 0).isEmpty());
    EXPECT_TRUE(MonitorMiniature::layout(displays, std::nullopt, 0).icon(Qt::black).isNull());
}

// The same menu is moved from edge to edge, so each case also checks that the turn left by the
// previous one is replaced.
TEST_F(MonitorMenusTest, DockedOnASideEdgeTheChooserIsTurned)
{
    showMonitorsToolbar(true);
    peerWith(2, 0);
    auto &menu = placed(new MonitorMenu(kPeer, ffi()));
    const struct {
        Qt::Edge edge;
        // Clockwise or not, the two side edges are opposite turns (1 and 3), and the direction of
        // the row is reversed with them. Top and bottom share the unturned layout.
        int turns;
        QBoxLayout::Direction direction;
    } cases[] = {
        {Qt::LeftEdge, 1, QBoxLayout::TopToBottom},
        {Qt::RightEdge, 3, QBoxLayout::BottomToTop},
        {Qt::TopEdge, 0, QBoxLayout::LeftToRight},
        {Qt::BottomEdge, 0, QBoxLayout::LeftToRight},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.turns);
        menu.setDockEdge(c.edge);
        // Old buttons carry the same names, so they have to be gone before buttonNamed() looks for
        // the current one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(menu.quarterTurns(), c.turns);
        EXPECT_EQ(static_cast<QBoxLayout *>(menu.layout())->direction(), c.direction);
        // The all-monitors button is as wide as the miniature; turned, as tall.
        auto *all = static_cast<MonitorButton *>(buttonNamed(menu, u"monitor-1"_s));
        ASSERT_NE(all, nullptr);
        EXPECT_EQ(all->quarterTurns(), c.turns);
        // Takes the padding off, so that the comparison is about the miniature itself. Two
        // displays side by side are 3840 by 1080, wider than tall, until a quarter turn swaps the
        // sides.
        const QSize hint = all->sizeHint().shrunkBy(all->padding());
        EXPECT_EQ(hint.width() > hint.height(), c.turns == 0);
    }

    // The menu form's button turns the same way.
    showMonitorsToolbar(false);
    // The menu already exists, so the changed option is followed by a fresh peerInfoChanged from
    // peerWith() before the other form is expected.
    peerWith(2, 0);
    // The loop ended on the bottom edge, which is unturned, so the side edge has to be set again.
    menu.setDockEdge(Qt::LeftEdge);
    ASSERT_NE(menu.submenuButton(), nullptr);
    const QSize hint = menu.submenuButton()->sizeHint();
    EXPECT_GT(hint.height(), hint.width());
}
