// The tab strip: its entries' dividers, close marks and captions, clicks and secondary presses,
// the hidden tabs and their numbered menu, and wheel scrolling.

#include <QEnterEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include "TitleBarTest.h"
#include "ui/widgets/DesktopTab.h"
#include "ui/widgets/DesktopTabEntry.h"
#include "ui/widgets/DesktopTabStrip.h"
#include "ui/widgets/TabDropDownButton.h"
#include "ui/widgets/WindowActionPanel.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Tests the tab strip inside a real window from the title bar fixture. Tests change the tab
// controller or send events to the entries, let queued work run with settle(), and then read the
// strip's state back. Scrolling is timed by the fixture's fake clock, so tests that depend on the
// scroll position must advance it past the delay and the animation first. Most scrolling tests use
// twelve tabs in a 500 pixel window, which is too narrow to show them all.
QStringList keys(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(u"peer-%1"_s.arg(i + 1));
    return list;
}

// Sends the enter or leave event directly, so the result does not depend on where the real pointer
// is.
void hover(QWidget *widget, bool in)
{
    if (in) {
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)));
        QCoreApplication::sendEvent(widget, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(widget, &leave);
    }
}

} // namespace

// Adds a window filled with tabs to the title bar fixture. The windows belong to the base fixture,
// so the returned reference stays valid until TearDown().
class TabStripTest : public TitleBarTest
{
protected:
    /// A remote-desktop window of `width` holding tabs with these keys, the last selected.
    DesktopTab &window(const QStringList &tabKeys, int width = 900, DesktopTabOptions options = {})
    {
        // Counting starts at 21, so several windows in one test get different ids and none takes
        // id 0, which is the main window's.
        WindowContext &context = subWindow(++m_nextId);
        QList<TabInfo> tabs;
        for (const QString &key : tabKeys)
            tabs.append(plainTab(key));
        DesktopTab *bar = nullptr;
        // The window calls this builder to make its page, and the builder keeps the pointer it
        // returns; bar is null until then.
        AppWindow &shown = show(context, [&](AppWindow &) {
            return bar
                = DesktopTab::withOwnTabs(context, DesktopTabType::remoteScreen, tabs, options);
        });
        // Has to come after show(), which gives every window a size of 900 by 500.
        shown.resize(width, 400);
        settle();
        return *bar;
    }

private:
    int m_nextId = 20;
};

TEST_F(TabStripTest, DividersStandBetweenUnselectedTabsOnly)
{
    DesktopTab &bar = window({u"A"_s, u"B"_s, u"C"_s});
    DesktopTabController &tabs = *bar.tabs();
    // Collects the flags anew at each call, in tab order, because they change with the selection.
    auto dividers = [&] {
        QList<bool> shown;
        for (DesktopTabEntry *entry : bar.strip()->entries())
            shown.append(entry->showsDivider());
        return shown;
    };
    // An entry shows a divider unless it or the entry after it is selected. With B selected, A and
    // B lose theirs and C, the last, keeps one; with A selected only A loses it.
    tabs.jumpTo(1);
    EXPECT_EQ(dividers(), (QList<bool> {false, false, true})) << "B selected: only C's";
    tabs.jumpTo(0);
    EXPECT_EQ(dividers(), (QList<bool> {false, true, true})) << "A selected: B's and C's";
}

TEST_F(TabStripTest, OnlyAHoveredClosableTabShowsItsCloseMarkAndNoTabChangesWidth)
{
    DesktopTab &bar = window({u"A"_s});
    TabInfo fixed = plainTab(u"fixed"_s);
    fixed.closable = false;
    bar.tabs()->add(fixed);
    settle();
    for (const QString &key : {u"A"_s, u"fixed"_s}) {
        SCOPED_TRACE(key.toStdString());
        DesktopTabEntry *entry = bar.strip()->entry(key);
        ASSERT_NE(entry, nullptr);
        const int width = entry->width();
        EXPECT_FALSE(entry->showsCloseMark());
        hover(entry, true);
        EXPECT_EQ(entry->showsCloseMark(), key == u"A"_s);
        // Lets a pending layout run before the width is read; without it a tab that grows on hover
        // could still report its old width.
        QCoreApplication::processEvents();
        EXPECT_EQ(entry->width(), width);
        hover(entry, false);
        EXPECT_FALSE(entry->showsCloseMark());
    }
}

TEST_F(TabStripTest, ALongCaptionIsCutAndItsTooltipShowsItWhole)
{
    const QString longKey = u"a-very-long-peer-name-that-will-never-fit-into-a-tab-of-the-strip"_s;
    DesktopTabOptions options;
    options.maxLabelWidth = 100;
    DesktopTab &bar = window({longKey}, 900, options);
    DesktopTabEntry *entry = bar.strip()->entry(longKey);
    ASSERT_NE(entry, nullptr);
    // The caption is found by its object name, so renaming it in the entry breaks this test and
    // the one for growing tabs.
    auto *caption = entry->findChild<QWidget *>(u"tabCaption"_s);
    ASSERT_NE(caption, nullptr);
    EXPECT_LE(caption->width(), 100);
    EXPECT_EQ(entry->toolTip(), longKey);
}

TEST_F(TabStripTest, LabelsComeFromTheGetterAndClicksSelectThenTap)
{
    DesktopTabOptions options;
    // The return type is spelled out so that the lambda gives a finished QString. Where Qt is set
    // to build concatenations lazily, a deduced type would refer to strings that are already gone.
    options.labelGetter = [](const QString &label) -> QString { return u"<"_s + label + u">"_s; };
    DesktopTab &bar = window({u"A"_s, u"B"_s}, 900, options);
    EXPECT_EQ(bar.strip()->entry(u"A"_s)->caption(), u"<A>"_s);

    QStringList events;
    QObject::connect(bar.tabs(), &DesktopTabController::tabSelected, bar.tabs(),
        [&](const QString &key) { events.append(u"selected "_s + key); });
    // Adding this tab reports no selection: the first event expected below comes from the click on
    // A.
    TabInfo tapped = plainTab(u"C"_s);
    tapped.onTap = [&] { events.append(u"tapped C"_s); };
    bar.tabs()->add(tapped);
    settle();
    QTest::mouseClick(bar.strip()->entry(u"A"_s), Qt::LeftButton);
    QTest::mouseClick(bar.strip()->entry(u"C"_s), Qt::LeftButton);
    // For C the selection is reported before its tap action runs. A has no tap action, so its
    // click gives one event only.
    EXPECT_EQ(events, (QStringList {u"selected A"_s, u"selected C"_s, u"tapped C"_s}));
}

TEST_F(TabStripTest, TheCloseMarkRunsTheTabsOwnCloseOrRemovesIt)
{
    DesktopTab &bar = window({u"A"_s});
    int ownClose = 0;
    TabInfo own = plainTab(u"B"_s);
    // A tab with its own close action is not removed by the strip. The action decides, and here it
    // only counts, so both tabs remain.
    own.onClose = [&] { ++ownClose; };
    bar.tabs()->add(own);
    settle();
    // The signal is emitted directly because the mark itself shows only while the pointer is over
    // the tab.
    Q_EMIT bar.strip()->entry(u"B"_s)->closeClicked(u"B"_s);
    EXPECT_EQ(ownClose, 1);
    EXPECT_EQ(bar.tabs()->length(), 2);
    Q_EMIT bar.strip()->entry(u"A"_s)->closeClicked(u"A"_s);
    EXPECT_EQ(bar.tabs()->length(), 1);
    // The controller drops the tab at once, but the strip's entries are compared only after queued
    // work and deferred deletions have run.
    settle();
    EXPECT_EQ(bar.strip()->entries().size(), 1);
}

TEST_F(TabStripTest, OnlyTheSecondaryButtonAloneOpensATabsMenu)
{
    QStringList asked;
    DesktopTabOptions options;
    // Recording the key shows both whether a menu was asked for and for which tab.
    options.tabMenuBuilder = [&](const QString &key, QWidget *parent) {
        asked.append(key);
        auto *menu = new QMenu(parent);
        menu->addAction(u"Close"_s);
        return menu;
    };
    DesktopTab &bar = window({u"A"_s, u"B"_s}, 900, options);
    DesktopTabEntry *entry = bar.strip()->entry(u"B"_s);
    // The first argument is the button that caused the event, the second all buttons held at that
    // moment. The release follows so that no press is left open for the next call.
    auto press = [&](Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(5, 5),
            entry->mapToGlobal(QPointF(5, 5)), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(entry, &event);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5),
            entry->mapToGlobal(QPointF(5, 5)), button, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(entry, &release);
    };
    press(Qt::RightButton, Qt::LeftButton | Qt::RightButton);
    EXPECT_TRUE(asked.isEmpty()) << "both buttons together";
    press(Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(asked, QStringList {u"B"_s});
    const QMenu *open = bar.strip()->findChild<QMenu *>();
    ASSERT_TRUE(open);
    EXPECT_GE(open->geometry().top(), entry->mapToGlobal(QPoint(5, 5)).y())
        << "the menu opens below the pointer, not over its tab";
    // An open popup holds on to mouse and keyboard input, so it is closed before the test ends.
    for (QMenu *menu : bar.strip()->findChildren<QMenu *>())
        menu->close();
}

TEST_F(TabStripTest, ATabLessThanThreeQuartersVisibleCountsAsHidden)
{
    DesktopTab &bar = window(keys(12), 500);
    DesktopTabStrip *strip = bar.strip();
    // If all tabs fitted, nothing could be scrolled out and the checks below would mean nothing.
    ASSERT_TRUE(strip->canScroll());
    DesktopTabEntry *first = strip->entry(u"peer-1"_s);
    QScrollBar *scroll = strip->horizontalScrollBar();

    // The factor is the share pushed out on the left. For a tab 101 pixels wide, 30 go and 71
    // stay, about 70 %, which counts as hidden.
    scroll->setValue(int(first->width() * 0.30));
    EXPECT_TRUE(strip->hiddenKeys().contains(u"peer-1"_s)) << "70 % visible";
    // The limit itself counts as visible. Cutting to whole pixels leaves at least three quarters:
    // at a width of 101, 25 pixels go and 76 stay.
    scroll->setValue(int(first->width() * 0.25));
    EXPECT_FALSE(strip->hiddenKeys().contains(u"peer-1"_s)) << "75 % visible";
    scroll->setValue(0);
    EXPECT_TRUE(strip->hiddenKeys().contains(u"peer-12"_s)) << "far to the right";
}

TEST_F(TabStripTest, HiddenTabsAreNumberedByTheirPositionAmongAllTabs)
{
    DesktopTabController tabs(DesktopTabType::remoteScreen, clock(), false);
    for (const QString &key : {u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s}) {
        TabInfo tab;
        tab.key = key;
        tab.label = u"label "_s + key;
        // Only E gets a close action, even an empty one, and that is what makes its menu item
        // closable below.
        if (key == u"E"_s)
            tab.onClose = [] {};
        tabs.add(tab);
    }
    // The keys come out of order and include one without a tab, so the result must be sorted by
    // the controller and not by this list.
    const QList<HiddenTabItem> items = hiddenTabItems(tabs, {u"E"_s, u"C"_s, u"gone"_s}, {});
    ASSERT_EQ(items.size(), 2) << "in tab order, keys of no tab left out";
    EXPECT_EQ(items[0].text, u"3. label C"_s) << "third among all tabs though the first hidden";
    EXPECT_FALSE(items[0].closable);
    EXPECT_EQ(items[1].text, u"5. label E"_s);
    EXPECT_TRUE(items[1].closable) << "a tab with its own close action";
    const auto fromGetter = hiddenTabItems(
        tabs, {u"C"_s}, [](const QString &key) -> QString { return key + u"!"_s; });
    EXPECT_EQ(fromGetter.first().text, u"3. C!"_s) << "the getter takes the key";
}

TEST_F(TabStripTest, TheHiddenTabsButtonOffersTheTabsOutOfSight)
{
    DesktopTab &bar = window(keys(12), 500);
    // The window opens with the last tab selected. Going back to the first puts the tabs at the
    // right end out of sight, so the menu ends with the twelfth.
    bar.tabs()->jumpTo(0);
    clock().advance(400ms); // the strip scrolls the first tab into view
    settle();
    TabDropDownButton *button = bar.panel()->hiddenTabsButton();
    ASSERT_TRUE(button->isVisible());
    // The menu is built without a parent, so the test has to own it.
    std::unique_ptr<QMenu> menu(button->buildMenu(nullptr));
    const QList<QAction *> actions = menu->actions();
    ASSERT_FALSE(actions.isEmpty());
    EXPECT_EQ(actions.last()->text(), u"12. peer-12"_s);
    for (QAction *action : actions) {
        // Each action carries its tab's key as data, and its number must be that tab's index plus
        // one, not its place in the menu.
        const QString key = action->data().toString();
        EXPECT_TRUE(
            action->text().startsWith(QString::number(bar.tabs()->indexOf(key) + 1) + u". "_s));
    }
    actions.last()->trigger();
    EXPECT_EQ(bar.tabs()->selected(), 11) << "choosing a tab selects it";
}

TEST_F(TabStripTest, ASelectedTabIsScrolledIntoView)
{
    DesktopTab &bar = window(keys(12), 500);
    DesktopTabStrip *strip = bar.strip();
    bar.tabs()->jumpTo(0);
    clock().advance(100ms + 300ms);
    EXPECT_EQ(strip->horizontalScrollBar()->value(), 0);
    bar.tabs()->jumpTo(11);
    // One millisecond short of the delay, so a strip that moves too early is caught.
    clock().advance(99ms);
    EXPECT_EQ(strip->horizontalScrollBar()->value(), 0) << "the strip follows after 100 ms";
    clock().advance(1ms + 320ms); // the last frame lands on the target
    const QRect last = strip->entry(u"peer-12"_s)->geometry();
    const int shownTo = strip->horizontalScrollBar()->value() + strip->viewport()->width();
    // QRect::right() is the last pixel inside, hence the + 1. A tab at 1000 with a width of 110
    // has right() 1109 and ends at 1110; a viewport of 400 then stands at 710.
    EXPECT_EQ(shownTo, last.right() + 1) << "just far enough for the tab to be whole";
    EXPECT_FALSE(strip->hiddenKeys().contains(u"peer-12"_s));
}

TEST_F(TabStripTest, WheelEventsCloserThan50msMakeOneScrollFromTheLast)
{
    DesktopTab &bar = window(keys(12), 500);
    DesktopTabStrip *strip = bar.strip();
    bar.tabs()->jumpTo(0);
    // Lets the scroll caused by the jump finish, so that it cannot mix with the wheel's.
    clock().advance(400ms);
    ASSERT_EQ(strip->horizontalScrollBar()->value(), 0);
    auto wheel = [&](int angle) {
        // Only the angle is filled in, as for a plain mouse wheel; Qt counts 120 for one notch.
        QWheelEvent event(QPointF(10, 10), strip->mapToGlobal(QPointF(10, 10)), QPoint(),
            QPoint(0, angle), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(strip->viewport(), &event);
    };
    wheel(-120); // one notch down: 20 pixels
    clock().advance(30ms);
    wheel(-240); // two notches: 40 pixels
    // 79 ms have passed since the first event but only 49 since the second, so this shows that
    // each event starts the wait again.
    clock().advance(49ms);
    EXPECT_EQ(strip->horizontalScrollBar()->value(), 0) << "still waiting for more";
    // The first part ends the 50 ms wait and the rest lets the animation finish. The first event's
    // 20 pixels are dropped: 40 * 2.5 = 100, where a sum would give 150.
    clock().advance(1ms + 220ms);
    EXPECT_EQ(strip->horizontalScrollBar()->value(), 100) << "2.5 times the last event's delta";
}

TEST_F(TabStripTest, ATabGrowsWithALongerCaption)
{
    QString suffix;
    DesktopTabOptions options;
    options.labelGetter = [&suffix](const QString &label) -> QString { return label + suffix; };
    DesktopTab &bar = window({u"111111111"_s}, 900, options);
    // The getter holds suffix by reference, so labels change without the strip being told. Adding
    // the next tab makes it read them again.
    suffix = u"@a-host-name-that-came-later"_s;
    bar.tabs()->add(plainTab(u"222222222"_s));
    settle();
    clock().advance(100ms + 320ms); // the new tab is brought into view
    settle();
    DesktopTabEntry *entry = bar.strip()->entry(u"111111111"_s);
    auto *caption = entry->findChild<QWidget *>(u"tabCaption"_s);
    EXPECT_EQ(entry->caption(), u"111111111@a-host-name-that-came-later"_s);
    EXPECT_GE(caption->mapTo(entry, QPoint(0, 0)).x(), 10) << "the caption starts inside its tab";
    // The caption has at least the width it asks for, so the longer text is not cut.
    EXPECT_GE(caption->width(), caption->sizeHint().width());
    // The first tab has to end before the second begins; one that grew without moving its
    // neighbour would overlap it.
    EXPECT_LE(bar.strip()->entry(u"111111111"_s)->geometry().right(),
        bar.strip()->entry(u"222222222"_s)->geometry().left());
    EXPECT_EQ(bar.strip()->width(), bar.strip()->widget()->width())
        << "the strip took the room it needs";
    EXPECT_FALSE(bar.strip()->canScroll());
    EXPECT_EQ(bar.strip()->horizontalScrollBar()->value(), 0);
}
