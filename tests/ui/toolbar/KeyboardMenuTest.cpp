// The toolbar's keyboard menu: what a view-only session and old peers may change, the
// keyboard modes the session offers (own input source, Wayland, the "beta" mark), showing the
// local cursor pulling view-only mode along, the Android keys by peer version, and the parts
// that drop out alone when the core cannot tell the mode or the input sources.

#include "ui/toolbar/KeyboardMenu.h"

#include <QAction>
#include <QTest>

#include "LogCapture.h"
#include "MenuClicks.h"
#include "ModelTest.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/window/StateGlobal.h"
#include "ui/toolbar/ToolbarMenu.h"

using namespace Qt::StringLiterals;

namespace {

// Repeat count for scripted answers that a menu may ask for any number of times. Calls that a test
// counts exactly get a small number, such as 2, instead.
constexpr int kManyCalls = 1000;

using menuclicks::entryNamed;
using menuclicks::entryNames;

} // namespace

// Fixture that holds one session and one window per test. A test sets the peer and scripts the
// core's answers first and calls openMenu() afterwards, so the entries are built from that state.
class KeyboardMenuTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        control().reset();
        // The session is never started: the core answers what a connected peer would.
        control().script("session_is_keyboard_mode_supported", {{"value", true}}, kManyCalls);
        // Synchronous toggle reads come back off, so a test that wants an option on has to set it
        // itself.
        control().script("session_get_toggle_option_sync", {{"value", false}}, kManyCalls);
        m_ffi = std::make_unique<FFI>(openedContext(u"remote"_s));
        // The core keeps the keys itself unless a test picks the application's own source.
        control().script("main_get_input_source", {{"value", "Input source 1"}});
        // Passing true makes the state read the source from the core again, which picks up the
        // answer scripted just above.
        m_ffi->context().stateGlobal().getInputSource(true);
        m_window = std::make_unique<QWidget>();
        m_window->resize(700, 700);
        peer(u"Windows"_s, u"1.3.0"_s);
    }
    void TearDown() override
    {
        // The button lives in the window and was built on *m_ffi, so the window has to go before
        // the session does.
        m_window.reset();
        m_ffi.reset();
        // Objects released with deleteLater() wait for an event loop that no longer runs here.
        // Sending the deferred deletions by hand destroys them before the base fixture tears down
        // what they may still use.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ModelTest::TearDown();
    }

    // Writes the peer straight into the model and emits no signal, so call it before openMenu().
    // The single 1920x1080 display and isSet make the peer info look received.
    void peer(const QString &platform, const QString &version)
    {
        PeerInfo &info = m_ffi->ffiModel().peerInfo();
        info.platform = platform;
        info.version = version;
        info.displays = {{QRect(0, 0, 1920, 1080)}};
        info.isSet = true;
    }

    /// Opens the menu and waits for the keyboard modes (when the read is to answer).
    ToolbarMenu &openMenu(bool waitForModes = true)
    {
        // The button is made on the first call and kept, so a test that loops over cases reopens
        // the same button with changed peer data.
        if (!m_button) {
            m_button = new KeyboardMenu(kPeer, *m_ffi, m_window.get());
            m_button->move(40, 20);
            m_window->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        }
        m_button->openMenu();
        ToolbarMenu *menu = m_button->menu();
        EXPECT_NE(menu, nullptr);
        if (waitForModes) {
            // qWaitFor keeps processing events, which lets the asynchronous mode read arrive. It
            // returns on the first keyboardMode: entry or gives up after 5000 ms. Tests that
            // script no mode, or a failing one, pass false to skip this wait.
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return entryNames(*menu).filter(u"keyboardMode:"_s).size() > 0; }, 5000))
                << "the keyboard modes came in";
        }
        return *menu;
    }

    static inline const QString kPeer = u"123456789"_s;
    std::unique_ptr<FFI> m_ffi;
    std::unique_ptr<QWidget> m_window;
    // Created with m_window as its parent, which deletes it. The pointer dangles once TearDown()
    // resets the window.
    KeyboardMenu *m_button = nullptr;
};

TEST_F(KeyboardMenuTest, ViewOnlyLeavesOnlyViewModeAndShowMyCursorChangeable)
{
    // 1.2.0 is the lowest version at which view mode can be changed, so the viewMode row below
    // also holds at that boundary.
    peer(u"Mac OS"_s, u"1.2.0"_s);
    m_ffi->ffiModel().setViewOnly(kPeer, true);
    control().script("session_get_keyboard_mode", {{"value", "map"}});
    ToolbarMenu &menu = openMenu();

    // Just two rows are true: the way out of view-only mode and the local cursor. Whatever would
    // alter the input sent to the peer is present but greyed out.
    const struct {
        QString entry;
        bool enabled;
    } cases[] = {
        {u"keyboardMode:legacy"_s, false},
        {u"keyboardMode:map"_s, false},
        {u"keyboardMode:translate"_s, false},
        {u"localKeyboardType"_s, false},
        {u"inputSource:Input source 1"_s, false},
        {u"inputSource:Input source 2"_s, false},
        {u"viewMode"_s, true},
        {u"showMyCursor"_s, true},
        {u"trackpadSpeed"_s, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.entry.toStdString());
        QAction *entry = entryNamed(menu, c.entry);
        // A missing entry gives null, and the next line dereferences it, so this has to stop the
        // test.
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->isEnabled(), c.enabled);
    }
    EXPECT_TRUE(entryNamed(menu, u"viewMode"_s)->isChecked());
    // Being disabled must not cost an entry its check mark: the mode in use stays readable in a
    // view-only session.
    EXPECT_TRUE(entryNamed(menu, u"keyboardMode:map"_s)->isChecked()) << "the mode read";
}

// An older peer still gets the entry, but disabled. The cases sit just below the limit (1.1.9), on
// it (1.2.0) and above it (1.4.1).
TEST_F(KeyboardMenuTest, ViewModeNeedsAPeerOfAtLeast120)
{
    const struct {
        QString version;
        bool enabled;
    } cases[] = {{u"1.1.9"_s, false}, {u"1.2.0"_s, true}, {u"1.4.1"_s, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.version.toStdString());
        peer(u"Linux"_s, c.version);
        // No keyboard mode is scripted in this test, so waiting for the modes would run into the
        // timeout.
        ToolbarMenu &menu = openMenu(false);
        ASSERT_NE(entryNamed(menu, u"viewMode"_s), nullptr);
        EXPECT_EQ(entryNamed(menu, u"viewMode"_s)->isEnabled(), c.enabled);
        // Closed before the next pass, so that openMenu() opens the menu afresh for the next
        // version.
        menu.close();
    }
}

// The core says yes to every mode here (see SetUp), so the shorter lists come from the menu's own
// rules: the second input source or a Wayland peer each leave Map mode alone.
TEST_F(KeyboardMenuTest, OfferedKeyboardModesFollowInputSourceAndWayland)
{
    const struct {
        QString name;
        QString inputSource;
        bool wayland;
        QStringList offered;
    } cases[] = {
        {u"every mode"_s, u"Input source 1"_s, false,
            {u"Legacy mode"_s, u"Map mode"_s, u"Translate mode beta"_s}},
        {u"own input source"_s, u"Input source 2"_s, false, {u"Map mode"_s}},
        {u"Wayland"_s, u"Input source 1"_s, true, {u"Map mode"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        control().script("main_get_input_source", {{"value", c.inputSource.toStdString()}});
        // Confirms that the new source has reached the shared state before the menu is built from
        // it.
        ASSERT_EQ(m_ffi->context().stateGlobal().getInputSource(true), c.inputSource);
        peer(u"Linux"_s, u"1.3.0"_s);
        // Assigned in every case, with an empty object when not on Wayland, so the flag cannot
        // carry over from one case to another.
        m_ffi->ffiModel().peerInfo().platformAdditions
            = c.wayland ? QJsonObject {{u"is_wayland"_s, true}} : QJsonObject {};
        control().script("session_get_keyboard_mode", {{"value", "map"}});
        ToolbarMenu &menu = openMenu();
        QStringList shown;
        // Collects the visible texts instead of the object names, because the "beta" mark is part
        // of the text. List equality also checks the order of the modes.
        for (const QAction *action : menu.actions()) {
            if (action->objectName().startsWith(u"keyboardMode:"_s))
                shown.append(action->text());
        }
        EXPECT_EQ(shown, c.offered);
        menu.close();
    }
}

// The link between the two options runs one way. Turning the cursor on pulls view-only along,
// while turning it off leaves view-only as it was.
TEST_F(KeyboardMenuTest, ShowingMyCursorEntersViewOnlyButHidingItDoesNotLeave)
{
    // Lists the options toggled since the last control().reset(), in the order the core received
    // them, so a test can check both which were sent and which came first.
    const auto toggled = [this] {
        QStringList keys;
        for (const auto &call : control().calls("session_toggle_option"))
            keys.append(QString::fromStdString(call["args"]["value"].get<std::string>()));
        return keys;
    };
    // The ASSERT leaves just this lambda, not the test. If the entry is missing, the test goes on
    // and the checks after the click fail as well.
    const auto click = [this](const QString &entry) {
        ToolbarMenu &menu = openMenu(false);
        QAction *action = entryNamed(menu, entry);
        ASSERT_NE(action, nullptr);
        action->trigger();
    };

    // On, in a session that is not view-only: view-only follows.
    control().script("session_toggle_option", {{"value", nullptr}}, 2);
    // Two answers, one for each option toggled: show-my-cursor first, then view-only. Reading true
    // turns both on in the model.
    control().script("session_get_toggle_option", {{"value", true}}, 2);
    click(u"showMyCursor"_s);
    // View-only is the last link of the chain, so once it is on, the cursor option has been
    // handled too.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_ffi->ffiModel().viewOnly(); }, 5000));
    EXPECT_TRUE(m_ffi->ffiModel().showMyCursor());
    EXPECT_EQ(toggled(), (QStringList {u"show-my-cursor"_s, u"view-only"_s}));

    // Off: view-only stays.
    control().reset();
    // The reset dropped the scripted answers together with the recorded calls. The reads the menu
    // needs are scripted again, and toggled() now sees the second click alone.
    control().script("session_get_toggle_option_sync", {{"value", false}}, kManyCalls);
    control().script("session_toggle_option", {{"value", nullptr}});
    control().script("session_get_toggle_option", {{"value", false}});
    click(u"showMyCursor"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_ffi->ffiModel().showMyCursor(); }, 5000));
    // A wrongly chained view-only toggle would follow on the next turns.
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
    // Still on from the first half of the test; the single toggle checked below shows that nothing
    // was sent to change it.
    EXPECT_TRUE(m_ffi->ffiModel().viewOnly());
    EXPECT_EQ(toggled(), QStringList {u"show-my-cursor"_s});
}

// Both conditions have to hold: 1.2.7 is the first Android version with the keys, 1.2.6 has none,
// and a Linux peer has none even at 1.3.0.
TEST_F(KeyboardMenuTest, AndroidKeysFromVersion127)
{
    const QStringList keys {u"mobile:Back"_s, u"mobile:Home"_s, u"mobile:Apps"_s,
        u"mobile:Volume up"_s, u"mobile:Volume down"_s, u"mobile:Power"_s};
    const struct {
        QString platform;
        QString version;
        QStringList expected;
    } cases[] = {
        {u"Android"_s, u"1.2.7"_s, keys},
        {u"Android"_s, u"1.3.0"_s, keys},
        {u"Android"_s, u"1.2.6"_s, {}},
        {u"Linux"_s, u"1.3.0"_s, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString(c.platform + u' ' + c.version).toStdString());
        peer(c.platform, c.version);
        ToolbarMenu &menu = openMenu(false);
        // filter() keeps the menu's order, so this checks the sequence from Back to Power as well
        // as the set of keys.
        EXPECT_EQ(entryNames(menu).filter(u"mobile:"_s), c.expected);
        menu.close();
    }
}

TEST_F(KeyboardMenuTest, UnreadableModeOrInputSourcesDropOnlyTheirPart)
{
    // Has to exist before the menu opens, since both failures are logged while it is being filled.
    LogCapture log;
    control().script("session_get_keyboard_mode", {{"fail", {{"message", "no session"}}}});
    // The list lacks its closing bracket, so it cannot be decoded as JSON.
    control().script("main_supported_input_source", {{"value", "[\"Input source 1\""}});
    ToolbarMenu &menu = openMenu(false);
    // Waits for the failure itself. Without this, the missing modes below could just mean that the
    // answer had not arrived yet.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !log.matching(u"keyboard mode not read"_s).isEmpty(); }, 5000));
    // One more round of events lets anything queued by the failed read reach the menu before its
    // entries are listed.
    QCoreApplication::processEvents();

    const QStringList names = entryNames(menu);
    EXPECT_TRUE(names.filter(u"keyboardMode:"_s).isEmpty());
    EXPECT_TRUE(names.filter(u"inputSource:"_s).isEmpty());
    EXPECT_FALSE(log.matching(u"Failed to decode [\"Input source 1\""_s).isEmpty());
    // Entries that need neither answer stay, so one failed read does not empty the menu.
    EXPECT_TRUE(names.contains(u"viewMode"_s));
    EXPECT_TRUE(names.contains(u"trackpadSpeed"_s));
}
