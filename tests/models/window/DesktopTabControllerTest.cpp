// The tab list of a window: adding, selecting, removing and clearing tabs.

#include "models/window/DesktopTabController.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include <QPointer>
#include <QSignalSpy>

#include "FakeClock.h"
#include "ModelTest.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The label equals the key, which lets a test recognise a record whose label was changed. No page
// is set.
TabInfo tab(const QString &key)
{
    TabInfo info;
    info.key = key;
    info.label = key;
    return info;
}

/// A controller holding tabs A, B, C, D with `selected` chosen, and a record of what it reports.
struct Tabs {
    // Both signals write to one list, so a test can check their order relative to each other and
    // not just their number. `reportEverySelection` is handed on to the controller and is off
    // unless a test asks for it.
    explicit Tabs(bool reportEverySelection = false)
        : controller(DesktopTabType::remoteScreen, clock, reportEverySelection)
    {
        QObject::connect(&controller, &DesktopTabController::tabSelected, &controller,
            [this](const QString &key) { reports.append(u"selected "_s + key); });
        QObject::connect(&controller, &DesktopTabController::tabRemoved, &controller,
            [this](int index, const QString &key) {
                reports.append(u"removed %1 "_s.arg(index) + key);
            });
    }
    void fill(const QStringList &keys)
    {
        for (const QString &key : keys)
            controller.add(tab(key));
        // Whatever was reported while filling is dropped, so tests see only what follows. The tab
        // added last stays selected.
        reports.clear();
    }
    QStringList keys() const
    {
        QStringList list;
        for (const TabInfo &each : controller.tabs())
            list.append(each.key);
        return list;
    }

    // Declared before the controller, which is constructed with it and has to be destroyed first.
    FakeClock clock;
    DesktopTabController controller;
    QStringList reports;
};

} // namespace

TEST(DesktopTabController, RemovingATabMovesTheSelectionByItsRule)
{
    struct Case {
        int selected;
        int removed;
        QString selectedAfter;
    };
    // Indexes refer to A, B, C, D. Removing the last tab selects the index before the old
    // selection: 2 becomes 1 (B), 3 becomes 2 (C). Removing a tab before the selection keeps the
    // same tab, so C moves from index 2 to 1. In the other cases the first remaining tab is
    // selected, which is B once A is gone.
    const Case cases[] = {
        {2, 3, u"B"_s}, // the last tab: the selection moves left although C remains
        {3, 3, u"C"_s},
        {2, 1, u"C"_s}, // before the selection
        {2, 2, u"A"_s}, // the selected one, not last: back to the first
        {1, 2, u"A"_s}, // after the selection, not last
        {0, 0, u"B"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(
            QStringLiteral("selected %1, removed %2").arg(c.selected).arg(c.removed).toStdString());
        Tabs tabs;
        tabs.fill({u"A"_s, u"B"_s, u"C"_s, u"D"_s});
        // The second argument keeps this jump out of the reports, which below hold only what the
        // removal caused.
        tabs.controller.jumpTo(c.selected, false);
        // Read before the removal, as the index then belongs to another tab or to none.
        const QString removedKey = tabs.keys().at(c.removed);
        tabs.controller.remove(c.removed);
        ASSERT_NE(tabs.controller.selectedTab(), nullptr);
        EXPECT_EQ(tabs.controller.selectedTab()->key, c.selectedAfter);
        // The selection is reported even when the same tab stays selected, as for C when B is
        // removed.
        EXPECT_EQ(tabs.reports,
            QStringList(
                {u"selected "_s + c.selectedAfter, u"removed %1 "_s.arg(c.removed) + removedKey}))
            << "the new selection is reported before the removal";
    }
}

TEST(DesktopTabController, RemovingTheOnlyTabReportsOnlyTheRemoval)
{
    Tabs tabs;
    tabs.fill({u"A"_s});
    tabs.controller.remove(0);
    EXPECT_EQ(tabs.controller.length(), 0);
    // The index stays 0 with no tab behind it, so code that needs the tab has to check
    // selectedTab() for null.
    EXPECT_EQ(tabs.controller.selected(), 0);
    EXPECT_EQ(tabs.controller.selectedTab(), nullptr) << "an empty list selects nothing";
    EXPECT_EQ(tabs.reports, QStringList({u"removed 0 A"_s}));
    tabs.controller.remove(0);
    tabs.controller.remove(-1);
    EXPECT_EQ(tabs.reports.size(), 1) << "out of range removes nothing";
}

TEST(DesktopTabController, ADuplicateKeySelectsTheTabThatHasIt)
{
    Tabs tabs;
    tabs.fill({u"A"_s, u"B"_s});
    auto *page = new QObject;
    // Turns null when the page is deleted, which is how the test sees what became of it.
    QPointer<QObject> dropped(page);
    TabInfo again = tab(u"A"_s);
    again.label = u"second"_s;
    again.page = page;
    tabs.controller.add(again);
    EXPECT_EQ(tabs.keys(), QStringList({u"A"_s, u"B"_s}));
    // B was selected after filling, so the duplicate did move the selection to A.
    EXPECT_EQ(tabs.controller.selected(), 0);
    EXPECT_EQ(tabs.controller.tabs().first().label, u"A"_s) << "the first record stays";
    EXPECT_TRUE(tabs.reports.isEmpty()) << "adding never reports the selection";
    // The page is deleted through a deferred delete, and no event loop runs here, so these events
    // have to be delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dropped.isNull()) << "the dropped record's page is not kept";

    // A page re-added under its own key is the kept tab's page: it must survive.
    auto *shown = new QObject;
    QPointer<QObject> kept(shown);
    TabInfo withPage = tab(u"C"_s);
    withPage.page = shown;
    tabs.controller.add(withPage);
    // The second record is a duplicate like the one above, but its page is the one the kept tab
    // shows. Dropping the record must not delete that page.
    tabs.controller.add(withPage);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(kept.isNull()) << "re-adding a tab's own page deletes it";
    EXPECT_EQ(tabs.controller.widget(u"C"_s), shown);
}

TEST(DesktopTabController, JumpToRefusesNegativesAndScrollsLater)
{
    Tabs tabs;
    tabs.fill({u"A"_s, u"B"_s, u"C"_s});
    QSignalSpy scrolled(&tabs.controller, &DesktopTabController::scrollToTabRequested);
    // Scroll requests still due from adding the tabs are let through and cleared, so that the spy
    // counts only those from the jumps below.
    tabs.clock.advance(100ms);
    scrolled.clear();
    EXPECT_FALSE(tabs.controller.jumpTo(-1));
    EXPECT_EQ(tabs.controller.selected(), 2);
    EXPECT_TRUE(tabs.controller.jumpTo(1));
    EXPECT_EQ(tabs.reports, QStringList({u"selected B"_s}));
    // The request comes exactly 100 ms after the jump: not at 99, but with the next millisecond.
    tabs.clock.advance(99ms);
    EXPECT_EQ(scrolled.count(), 0);
    tabs.clock.advance(1ms);
    ASSERT_EQ(scrolled.count(), 1);
    EXPECT_EQ(scrolled.at(0).at(0).toInt(), 1);

    // With three tabs, index 7 is accepted and stored, so a true result does not mean that a tab
    // is selected.
    EXPECT_TRUE(tabs.controller.jumpTo(7)) << "the upper bound is not checked";
    EXPECT_EQ(tabs.controller.selectedTab(), nullptr);
    EXPECT_EQ(tabs.reports.size(), 1) << "a selection past the end reports nothing";
    tabs.controller.closeBy();
    EXPECT_EQ(tabs.controller.length(), 3) << "closing the selected tab closes nothing then";
}

TEST(DesktopTabController, KeysFindTabs)
{
    Tabs tabs;
    tabs.fill({u"A"_s, u"B"_s, u"C"_s});
    EXPECT_FALSE(tabs.controller.jumpToByKey(u"Z"_s));
    EXPECT_TRUE(tabs.controller.jumpToByKey(u"A"_s));
    EXPECT_EQ(tabs.controller.indexOf(u"C"_s), 2);
    EXPECT_EQ(tabs.controller.widget(u"Z"_s), nullptr);
    tabs.controller.closeBy(u"B"_s);
    EXPECT_EQ(tabs.keys(), QStringList({u"A"_s, u"C"_s}));
    tabs.controller.closeBy(u"Z"_s);
    EXPECT_EQ(tabs.keys().size(), 2);
    // Without a key the selected tab is closed. That is A: it was jumped to above, and removing B
    // after it left the first tab selected.
    tabs.controller.closeBy();
    EXPECT_EQ(tabs.keys(), QStringList({u"C"_s}));
}

TEST(DesktopTabController, ClearKeepsTheSelectionAndReportsNothing)
{
    Tabs tabs;
    tabs.fill({u"A"_s, u"B"_s, u"C"_s});
    tabs.controller.jumpTo(2, false);
    tabs.controller.clear();
    EXPECT_EQ(tabs.controller.length(), 0);
    // The index outlives the tabs and points past the end of the empty list until the next add
    // moves it to the new tab.
    EXPECT_EQ(tabs.controller.selected(), 2);
    EXPECT_TRUE(tabs.reports.isEmpty());
    tabs.controller.add(tab(u"D"_s));
    EXPECT_EQ(tabs.controller.selected(), 0);
    EXPECT_EQ(tabs.controller.selectedTab()->key, u"D"_s);
}

TEST(DesktopTabController, PagesGoNoLaterThanTheController)
{
    // A page refers to its window, which goes right after the controller: a page left for a
    // later turn would be deleted after the window it still uses.
    const std::vector<std::pair<const char *, std::function<void(DesktopTabController &)>>> ends
        = {{"tab still open", [](DesktopTabController &) {}},
            {"tab removed", [](DesktopTabController &tabs) { tabs.closeBy(u"A"_s); }},
            {"tabs cleared", [](DesktopTabController &tabs) { tabs.clear(); }}};
    for (const auto &[name, end] : ends) {
        SCOPED_TRACE(name);
        QPointer<QObject> page;
        {
            auto tabs = std::make_unique<Tabs>();
            TabInfo withPage = tab(u"A"_s);
            // The QPointer only watches the page; the record passed to the controller is what
            // hands it over.
            withPage.page = page = new QObject;
            tabs->controller.add(withPage);
            end(tabs->controller);
            EXPECT_FALSE(page.isNull()) << "deleted at once, while its own handler may run";
        }
        // Checked before any deferred delete is delivered, so the page must have gone together
        // with the controller and not in a later turn.
        EXPECT_TRUE(page.isNull()) << "the page outlives its controller";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST(DesktopTabController, OneWayBuildsReportEverySelection)
{
    Tabs tabs(true);
    // Added directly rather than with fill(), which would clear the very report being checked.
    tabs.controller.add(tab(u"A"_s));
    EXPECT_EQ(tabs.reports, QStringList({u"selected A"_s}));
}

class DesktopTabControllerOfAWindow : public ModelTest
{
};

TEST_F(DesktopTabControllerOfAWindow, ReportsEverySelectionInOneWayBuilds)
{
    struct Case {
        const char *flag;
        bool reports;
    };
    // The row without a flag is the ordinary build, where adding a tab reports no selection.
    for (const Case c :
        {Case {"", false}, Case {"incoming-only", true}, Case {"outgoing-only", true}}) {
        SCOPED_TRACE(c.flag);
        if (*c.flag)
            control().config({{c.flag, "1"}});
        // The flag is configured before the context and the controller are created, so that it is
        // in force when the tab is added.
        DesktopTabController controller(DesktopTabType::main, openedContext());
        QSignalSpy selected(&controller, &DesktopTabController::tabSelected);
        controller.add(tab(u"Home"_s));
        EXPECT_EQ(selected.count(), c.reports ? 1 : 0);
        // Lets the delayed scroll request of the added tab fire while the controller still exists.
        clock().advance(100ms);
        // The flag is emptied again so that the next row starts without it.
        if (*c.flag)
            control().config({{c.flag, ""}});
    }
}
