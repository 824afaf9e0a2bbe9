// The session toolbar's menu entries: the dismiss step (a pointer move re-sent at the last local
// position) before every handler, disabled entries that send nothing, radios that keep the menu
// open, pointer tracking over an open menu that sends nothing by itself, and a menu filled again
// from one of its own entries.

#include "ui/toolbar/ToolbarItems.h"

#include <QAction>
#include <QTest>

#include "MenuClicks.h"
#include "ModelTest.h"
#include "models/input/MouseInput.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/session/SessionRequests.h"
#include "ui/toolbar/IconSubmenuButton.h"
#include "ui/toolbar/ToolbarMenu.h"

using namespace Qt::StringLiterals;

namespace {

/// The entry named `name`; a missing one fails the test.
QAction *requiredEntry(QMenu &menu, const QString &name)
{
    QAction *action = menuclicks::entryNamed(menu, name);
    // The failure is recorded, but the function goes on and still returns null.
    if (!action)
        ADD_FAILURE() << "no entry " << name.toStdString();
    return action;
}

using menuclicks::clickEntry;

} // namespace

class ToolbarItemsTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        m_ffi = std::make_unique<FFI>(openedContext(u"remote"_s));
        PeerInfo &peer = m_ffi->ffiModel().peerInfo();
        peer.platform = u"Linux"_s;
        peer.displays = {{QRect(0, 0, 1920, 1080)}};
        peer.isSet = true;
        m_window = std::make_unique<QWidget>();
        m_window->resize(600, 400);
        // Comes last, so that calls made while the session was being set up do not count in
        // movesSent() or opsSent().
        control().reset();
    }
    void TearDown() override
    {
        m_window.reset();
        m_ffi.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ModelTest::TearDown();
    }

    /// A submenu button in the shown window whose menu holds what `entries` gives.
    IconSubmenuButton &shownButton(std::function<QList<QAction *>(IconSubmenuButton &)> entries)
    {
        // The getter is kept by the button and supplies the entries for its menu. The button
        // belongs to the window, which deletes it unless a test does so earlier.
        auto *button = new IconSubmenuButton(*m_ffi,
            {.tooltip = u"Display Settings"_s, .menuChildrenGetter = entries}, m_window.get());
        // Off the window's corner, so that positions in the button and in the window differ and a
        // missing conversion between them would show.
        button->move(40, 20);
        m_window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        // The press opens the menu, so tests get the button back with its entries already in
        // place.
        button->click();
        EXPECT_NE(button->menu(), nullptr);
        return *button;
    }

    size_t movesSent() { return control().calls("session_send_mouse").size(); }
    /// The pointer moves and call requests the core received, oldest first.
    std::vector<std::string> opsSent()
    {
        std::vector<std::string> ops;
        for (const auto &call : control().calls()) {
            const std::string op = call["op"];
            // Other calls are left out, so opsSent() can be compared as a whole list while the
            // order of these two kinds is kept.
            if (op == "session_send_mouse" || op == "session_request_voice_call")
                ops.push_back(op);
        }
        return ops;
    }

    std::unique_ptr<FFI> m_ffi;
    std::unique_ptr<QWidget> m_window;
};

TEST_F(ToolbarItemsTest, EveryKindOfEntryResendsThePointerBeforeItsHandler)
{
    // Each handler asks the core for something; the pointer move must reach it first.
    QStringList handled;
    FFI &session = *m_ffi;
    // The text in `handled` shows which handler ran and with what value. The voice-call request is
    // a marker in the core's own call list, the one place where its order against the pointer move
    // can be seen.
    const auto note = [&](const QString &what) {
        handled.append(what);
        sessionrequests::requestVoiceCall(session);
    };
    // The checkbox starts at false, so its handler gets true and notes "checked". The radio stands
    // for "b" in a group that holds "a", so its handler gets "b".
    const struct {
        QString name;
        std::function<QAction *()> make;
        QString expected;
    } cases[] = {
        {u"plain"_s,
            [&] {
                return toolbaritems::menuButton(session, u"plain"_s, [&] { note(u"plain"_s); });
            },
            u"plain"_s},
        {u"checkbox"_s,
            [&] {
                return toolbaritems::ckbMenuButton(session, u"checkbox"_s, false,
                    [&](bool value) { note(value ? u"checked"_s : u"unchecked"_s); });
            },
            u"checked"_s},
        {u"closing radio"_s,
            [&] {
                return toolbaritems::rdoMenuButton(
                    session, u"closing radio"_s, u"b"_s, u"a"_s,
                    [&](const QString &value) { note(value); }, true);
            },
            u"b"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        handled.clear();
        // Drops the calls of the case before, as both operations are expected exactly once per
        // case.
        control().reset();
        IconSubmenuButton &button
            = shownButton([&](IconSubmenuButton &) { return QList<QAction *> {c.make()}; });
        clickEntry(*button.menu(), c.name);
        EXPECT_EQ(handled, QStringList {c.expected});
        // Waits for at least two calls and then compares the full list, so swapped or doubled
        // calls fail as well as missing ones.
        ASSERT_TRUE(QTest::qWaitFor([this] { return opsSent().size() >= 2; }, 5000));
        EXPECT_EQ(opsSent(),
            (std::vector<std::string> {"session_send_mouse", "session_request_voice_call"}));
        // The closed menu is deleted later and not on the spot, so button.menu() becomes null only
        // once the pending deletions have run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(button.menu(), nullptr) << "the menu closed";
        // The next case puts a new button at the same place in the same window, so this one must
        // not stay.
        delete &button;
    }
}

TEST_F(ToolbarItemsTest, DisabledEntriesSendNothingWhenClicked)
{
    // The empty handlers are what disables these entries. The checkbox starts checked, so a click
    // that got through would show as a lost check mark as well as a pointer move.
    IconSubmenuButton &button = shownButton([this](IconSubmenuButton &) {
        return QList<QAction *> {
            toolbaritems::menuButton(*m_ffi, u"plain"_s, {}),
            toolbaritems::ckbMenuButton(*m_ffi, u"checkbox"_s, true, {}),
            toolbaritems::rdoMenuButton(*m_ffi, u"radio"_s, u"a"_s, u"b"_s, {}, true),
        };
    });
    for (const QString &name : {u"plain"_s, u"checkbox"_s, u"radio"_s}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(requiredEntry(*button.menu(), name)->isEnabled());
        clickEntry(*button.menu(), name);
    }
    EXPECT_EQ(movesSent(), 0u);
    EXPECT_TRUE(requiredEntry(*button.menu(), u"checkbox"_s)->isChecked()) << "the value stays";
}

TEST_F(ToolbarItemsTest, ARadioThatKeepsTheMenuOpenSendsNoPointerMove)
{
    QStringList chosen;
    IconSubmenuButton &button = shownButton([&](IconSubmenuButton &) {
        // The group's value is "adaptive", which neither entry stands for, so both start unchecked
        // and the check mark seen later comes from the click. The last argument decides whether a
        // choice closes the menu: true for the first entry, false for the one clicked.
        return toolbaritems::radioGroup({
            toolbaritems::rdoMenuButton(
                *m_ffi, u"Scale original"_s, u"original"_s, u"adaptive"_s,
                [&](const QString &value) { chosen.append(value); }, true),
            toolbaritems::rdoMenuButton(
                *m_ffi, u"Scale custom"_s, u"custom"_s, u"adaptive"_s,
                [&](const QString &value) { chosen.append(value); }, false),
        });
    });
    clickEntry(*button.menu(), u"Scale custom"_s);
    EXPECT_EQ(chosen, QStringList {u"custom"_s});
    EXPECT_EQ(movesSent(), 0u);
    // The menu pointer is read again from the button, so this also covers a menu that closed and
    // was deleted.
    ASSERT_NE(button.menu(), nullptr);
    EXPECT_TRUE(button.menu()->isVisible());
    EXPECT_TRUE(requiredEntry(*button.menu(), u"Scale custom"_s)->isChecked());
    EXPECT_FALSE(requiredEntry(*button.menu(), u"Scale original"_s)->isChecked()) << "one group";
}

TEST_F(ToolbarItemsTest, HoveringTracksThePointerAndOnlyAChoiceSendsIt)
{
    bool pressed = false;
    IconSubmenuButton &button = shownButton([&](IconSubmenuButton &) {
        return QList<QAction *> {
            toolbaritems::menuButton(*m_ffi, u"Refresh"_s, [&] { pressed = true; })};
    });
    ToolbarMenu &menu = *button.menu();
    // actionGeometry() is in the menu's own coordinates, which is also what mouseMove() on the
    // menu expects.
    const QPoint over = menu.actionGeometry(requiredEntry(menu, u"Refresh"_s)).center();
    QTest::mouseMove(&menu, over);
    EXPECT_EQ(movesSent(), 0u) << "hovering moves nothing on the peer";
    // The menu is a window of its own, so its positions reach the session window only by way of
    // global coordinates.
    const QPointF expected = m_window->mapFromGlobal(menu.mapToGlobal(QPointF(over)));
    EXPECT_EQ(m_ffi->mouseInput().lastPointerPosition(), expected)
        << "in the session window's coordinates";

    clickEntry(menu, u"Refresh"_s);
    EXPECT_TRUE(pressed);
    // The move is counted here without polling for it, which gives weight to the zeros that this
    // and the other tests read straight after a hover or click.
    EXPECT_EQ(movesSent(), 1u);
}

TEST_F(ToolbarItemsTest, AnEntryCanFillItsOpenMenuAgain)
{
    // A style that reveals a slider: the entry changes the state, then the menu reads it again.
    QString style = u"scrollauto"_s;
    // The getter reads `style` by reference each time it runs: the first fill gives one entry, the
    // fill after the click gives two.
    IconSubmenuButton &button = shownButton([&](IconSubmenuButton &self) {
        QList<QAction *> entries {toolbaritems::rdoMenuButton(
            *m_ffi, u"ScrollEdge"_s, u"scrolledge"_s, style,
            [&](const QString &value) {
                // The value has to change before rebuildMenu(), since the rebuild runs the getter,
                // which decides by `style` which entry is checked and whether "Band" is added.
                style = value;
                self.rebuildMenu();
            },
            false)};
        if (style == "scrolledge"_L1)
            entries.append(toolbaritems::submenuButton(
                *m_ffi, u"Band"_s, {toolbaritems::menuButton(*m_ffi, u"inner"_s, [] {})}, &self));
        return entries;
    });
    clickEntry(*button.menu(), u"ScrollEdge"_s);
    // The rebuild took place inside the handler of an entry that it replaced. Pending deletions
    // run now, so the checks below see the menu that remains after them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_NE(button.menu(), nullptr);
    EXPECT_TRUE(button.menu()->isVisible());
    QStringList names;
    // Object names are compared, not the shown texts.
    for (const QAction *action : button.menu()->actions())
        names.append(action->objectName());
    EXPECT_EQ(names, (QStringList {u"ScrollEdge"_s, u"Band"_s}));
    EXPECT_TRUE(requiredEntry(*button.menu(), u"ScrollEdge"_s)->isChecked());
    ASSERT_NE(requiredEntry(*button.menu(), u"Band"_s)->menu(), nullptr);
}
