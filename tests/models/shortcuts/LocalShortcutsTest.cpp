// Shortcuts the application matches itself: the dispatcher's rules (fired keys swallow their
// repeats and releases window-wide, key-up actions, clearing, failures), the matcher against
// the configuration (modifiers, Alt Graph, camera sessions, pass-through), and the modifiers
// pressed again at the peer after a shortcut ended view-only.

#include <QTest>

#include "LogCapture.h"
#include "ModelTest.h"
#include "TestKeys.h"
#include "models/input/HeldKeys.h"
#include "models/input/InputModel.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/session/SessionStart.h"
#include "models/shortcuts/LocalUiShortcutDispatcher.h"
#include "models/shortcuts/ShortcutModel.h"
#include "models/window/AppOptions.h"
#include "models/window/StateGlobal.h"

using namespace Qt::StringLiterals;
using namespace testkeys;

namespace {

// The action name is kept as a bare pointer and turned into a QString when the dispatcher calls
// the matcher, so the text must outlive the returned matcher; string literals do. The matcher
// gives the same answer whatever the key, which leaves the decision to fire to the dispatcher's
// own rules.
LocalUiShortcutDispatcher::Matcher binds(const char *action)
{
    return [action] { return std::optional<QString>(QString::fromLatin1(action)); };
}

} // namespace

class LocalShortcutDispatch : public ::testing::Test
{
protected:
    // Creates the session's dispatcher on first use. Both sessions are built on the one m_window,
    // which is how a key fired in session 0 is known in session 1. Each action that runs is
    // recorded as "session:action", for example "0:refresh".
    LocalUiShortcutDispatcher &dispatcher(int session = 0)
    {
        auto &slot = m_dispatchers[session];
        if (!slot)
            slot = std::make_unique<LocalUiShortcutDispatcher>(
                m_window,
                [this, session](const QString &action) {
                    // Throws before the append, so a failing action leaves no entry in the fired
                    // list.
                    if (action == "explode"_L1)
                        throw std::runtime_error("no handler");
                    fired.append(u"%1:%2"_s.arg(session).arg(action));
                },
                nullptr);
        return *slot;
    }

    // Declared ahead of the dispatchers built on it, so it is destroyed after them.
    FiredShortcutKeys m_window;
    std::unique_ptr<LocalUiShortcutDispatcher> m_dispatchers[2];
    QStringList fired;
};

TEST_F(LocalShortcutDispatch, AFiredKeyIsSwallowedUntilItsReleaseInEverySession)
{
    EXPECT_FALSE(dispatcher().tryDispatch(down(kA))) << "no matcher: nothing to fire";
    EXPECT_FALSE(dispatcher().tryDispatch(down(kA), [] { return std::optional<QString>(); }));
    EXPECT_FALSE(dispatcher().tryDispatch(up(kA))) << "a release of a key that fired nothing";

    EXPECT_TRUE(dispatcher().tryDispatch(down(kV), binds("toggle_view_only")));
    EXPECT_EQ(fired, QStringList {u"0:toggle_view_only"_s}) << "at the press";
    EXPECT_TRUE(dispatcher().tryDispatch(repeat(kV), binds("toggle_view_only")));
    // A second press without a release in between counts as the same press: it is swallowed and
    // the action does not run again.
    EXPECT_TRUE(dispatcher().tryDispatch(down(kV), binds("toggle_view_only")));
    // No matcher is passed here, so the answer can come only from the keys the two sessions share.
    EXPECT_TRUE(dispatcher(1).tryDispatch(repeat(kV))) << "the other session swallows it too";
    EXPECT_EQ(fired.size(), 1) << "once per press";
    EXPECT_TRUE(dispatcher(1).tryDispatch(up(kV)));
    EXPECT_FALSE(dispatcher().tryDispatch(up(kV))) << "the release was taken once";
    EXPECT_FALSE(dispatcher().tryDispatch(repeat(kA), binds("toggle_view_only")))
        << "a repeat never fires";
    EXPECT_EQ(fired.size(), 1);
}

TEST_F(LocalShortcutDispatch, KeyUpActionsRunAtTheReleaseUnlessTheirSessionWasCleared)
{
    const char *keyUpActions[] = {"close_tab", "switch_tab_next", "switch_tab_prev",
        "restart_remote", "switch_sides", "toggle_chat", "send_clipboard_keystrokes"};
    for (const char *action : keyUpActions) {
        SCOPED_TRACE(action);
        fired.clear();
        // Each round presses and releases the same key. The release that ends a round is what lets
        // kW fire again in the next one.
        EXPECT_TRUE(dispatcher().tryDispatch(down(kW), binds(action)));
        EXPECT_TRUE(fired.isEmpty()) << "not at the press";
        // Session 1 gets the release and has no matcher, yet the entry must start with "0:". The
        // pending action therefore has to be remembered together with the session that fired it.
        EXPECT_TRUE(dispatcher(1).tryDispatch(up(kW)));
        EXPECT_EQ(fired, QStringList {u"0:"_s + QLatin1StringView(action)})
            << "run by the session it fired in, whoever sees the release";
    }

    fired.clear();
    dispatcher().tryDispatch(down(kW), binds("close_tab"));
    dispatcher(1).tryDispatch(down(kA), binds("switch_tab_next"));
    // Clearing drops session 0's pending close_tab but not the record that kW fired, so its
    // release is still swallowed. Session 1's pending action stays and runs at its own release.
    dispatcher().clear();
    EXPECT_TRUE(dispatcher().tryDispatch(up(kW))) << "still swallowed";
    EXPECT_TRUE(dispatcher(1).tryDispatch(up(kA)));
    EXPECT_EQ(fired, QStringList {u"1:switch_tab_next"_s}) << "only the cleared session's is gone";

    // A session closed and gone while its key was held: its key-up action is dropped.
    dispatcher(1).tryDispatch(down(kA), binds("close_tab"));
    // The dispatcher is destroyed between press and release. The release seen by session 0 must
    // still be swallowed, without calling into the session that is gone; the list keeps the one
    // entry from the step before.
    m_dispatchers[1].reset();
    EXPECT_TRUE(dispatcher().tryDispatch(up(kA)));
    EXPECT_EQ(fired.size(), 1);
}

TEST_F(LocalShortcutDispatch, AFailingActionIsLoggedAndLaterOnesStillRun)
{
    LogCapture log;
    // The exception must not escape tryDispatch. The key counts as fired even though its action
    // failed, so its release is swallowed as well.
    EXPECT_TRUE(dispatcher().tryDispatch(down(kA), binds("explode")));
    EXPECT_EQ(log.matching(u"Local shortcut failed for explode: no handler"_s).size(), 1);
    EXPECT_TRUE(dispatcher().tryDispatch(up(kA)));
    EXPECT_TRUE(dispatcher().tryDispatch(down(kV), binds("refresh")));
    EXPECT_EQ(fired, QStringList {u"0:refresh"_s});
}

TEST_F(LocalShortcutDispatch, ModifiersComeBackOnlyAfterAViewOnlyShortcutAndWhileHeld)
{
    // kV is in the set although it is no modifier, to show that plain keys are filtered out of
    // what is pressed again.
    const QSet<quint32> held {kLeftControl, kLeftAlt, kV};
    EXPECT_FALSE(dispatcher().resumeModifiersAfterViewOnly(kA, held)) << "nothing fired";

    // The third argument tells the dispatcher that the shortcut was fired in view-only. That arms
    // one resume, and the resume in turn readies the held modifiers for the next ordinary key.
    dispatcher().tryDispatch(down(kV), binds("toggle_view_only"), true);
    EXPECT_TRUE(dispatcher().resumeModifiersAfterViewOnly(kLeftAlt, held));
    EXPECT_FALSE(dispatcher().resumeModifiersAfterViewOnly(kLeftAlt, held)) << "once";
    EXPECT_TRUE(dispatcher().takeModifiersToRestore(down(kLeftShift), held).isEmpty())
        << "not before a modifier";
    EXPECT_TRUE(dispatcher().takeModifiersToRestore(up(kA), held).isEmpty()) << "nor a release";
    // From the held set of left Control, left Alt and V, left Alt drops out as the key the resume
    // was called with and V as a plain key, which leaves left Control. A repeat of an ordinary key
    // may trigger the hand-out, a release may not.
    EXPECT_EQ(dispatcher().takeModifiersToRestore(repeat(kA), held), QList<quint32> {kLeftControl})
        << "held, other than the event's own key and no plain key";
    EXPECT_TRUE(dispatcher().takeModifiersToRestore(down(kA), held).isEmpty()) << "handed out";

    dispatcher().tryDispatch(up(kV));
    dispatcher().tryDispatch(down(kV), binds("toggle_view_only"), true);
    dispatcher().resumeModifiersAfterViewOnly(kA, held);
    // The held set is looked at again when the modifiers are handed out. Control and Alt were down
    // at the resume, but the set is now just kA, so pressing them again would leave them stuck at
    // the peer.
    EXPECT_TRUE(dispatcher().takeModifiersToRestore(down(kA), {kA}).isEmpty())
        << "released before the next key: nothing to press again";
}

// --- Matching and the key pipeline ---

class LocalShortcutSession : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        m_context = &openedContext();
        m_ffi = std::make_unique<FFI>(*m_context);
        m_ffi->ffiModel().peerInfo().version = u"1.2.0"_s;
        configure(R"({"enabled":true,"pass_through":false,"bindings":[
            {"action":"toggle_view_only","key":"v","mods":["primary","alt"]},
            {"action":"close_tab","key":"w","mods":["shift","primary"]},
            {"action":"refresh","key":"a","mods":[]},
            {"action":"screenshot","key":"a","mods":["ctrl"]}]})");
        // The handler flips view-only itself, so that firing the shortcut changes the state the
        // modifier tests depend on.
        m_ffi->shortcutModel().registerHandler(u"toggle_view_only"_s, [this] {
            triggered.append(u"toggle_view_only"_s);
            m_ffi->ffiModel().setViewOnly(u"123"_s, !m_ffi->ffiModel().viewOnly());
            return QtFuture::makeReadyFuture();
        });
        // The answer has to be scripted before getInputSource(true) asks for it. The reset
        // afterwards drops the calls made during the setup, so that a test starts with an empty
        // record.
        control().script("main_get_input_source", {{"value", InputModel::kInputSourceUi}});
        m_context->stateGlobal().getInputSource(true);
        control().reset();
    }
    void TearDown() override
    {
        // The session was built on the context, so it has to go before the base class tears that
        // down.
        m_ffi.reset();
        ModelTest::TearDown();
    }

    void configure(const char *text)
    {
        testcore::resultOf(
            m_context->options().setLocalOption(u"keyboard-shortcuts"_s, QString::fromUtf8(text)));
    }
    InputModel &input() { return m_ffi->inputModel(); }
    HeldKeys &held() { return HeldKeys::of(*m_context); }
    /// The key through the window's held keys and the session's pipeline, as a view sends it.
    void press(const KeyEvent &event)
    {
        // The window's held keys come first, so the session's pipeline already finds this event in
        // them when it looks for a shortcut or for modifiers to restore.
        held().onKeyEvent(event);
        input().handleKeyEvent(event);
    }
    // Turns the recorded key calls into entries such as "down 4" and then empties the record, so
    // each call returns what was sent since the last one. The reset clears the other recorded
    // calls too.
    QStringList keysSent()
    {
        QStringList keys;
        for (const auto &call : control().calls("session_handle_ui_key_event")) {
            const auto &args = call["args"];
            keys.append(u"%1 %2"_s.arg(args["downOrUp"].get<bool>() ? "down"_L1 : "up"_L1)
                            .arg(args["usbHid"].get<int>()));
        }
        control().reset();
        return keys;
    }

    ModelContext *m_context = nullptr;
    std::unique_ptr<FFI> m_ffi;
    QStringList triggered;
};

TEST_F(LocalShortcutSession, BindingsMatchTheirModifiersExactly)
{
    // The flags stand in the order matchUiShortcut takes them: alt, meta, ctrl, shift. With
    // "primary" meaning Control here, {true, false, true, false} and V give toggle_view_only.
    // Setting shift as well gives nothing, because the modifiers must be equal to the binding's,
    // not just contain them.
    const struct {
        const char *name;
        quint32 key;
        bool alt, meta, ctrl, shift;
        std::optional<QString> action;
    } rows[] = {
        {"ctrl+alt+v", kV, true, false, true, false, u"toggle_view_only"_s},
        {"canonical order: shift+primary", kW, false, false, true, true, u"close_tab"_s},
        {"an extra modifier", kV, true, false, true, true, std::nullopt},
        {"a missing modifier", kV, false, false, true, false, std::nullopt},
        {"meta is no primary here", kV, true, true, false, false, std::nullopt},
        {"no modifiers never match", kA, false, false, false, false, std::nullopt},
        {"\"ctrl\" never matches", kA, false, false, true, false, std::nullopt},
        {"a key without a name", 0x70029 /* Escape */, true, false, true, false, std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(
            input().matchUiShortcut(row.key, row.alt, row.meta, row.ctrl, row.shift), row.action);
    }

    // Both texts bind the same chord that matches in the first row above, so the empty answer is
    // due to the enabled and pass_through flags.
    const char *off[] = {R"({"enabled":false,"bindings":[
            {"action":"toggle_view_only","key":"v","mods":["primary","alt"]}]})",
        R"({"enabled":true,"pass_through":true,"bindings":[
            {"action":"toggle_view_only","key":"v","mods":["primary","alt"]}]})"};
    for (const char *text : off) {
        SCOPED_TRACE(text);
        configure(text);
        EXPECT_EQ(input().matchUiShortcut(kV, true, false, true, false), std::nullopt);
    }
}

TEST_F(LocalShortcutSession, ACameraSessionMatchesNothing)
{
    // A second session on the same context and options. The chord matches in the fixture's
    // session, so the session kind makes the difference.
    FFI camera(*m_context);
    SessionStart start;
    start.peerId = u"123"_s;
    start.kind = WindowType::ViewCamera;
    camera.start(start);
    EXPECT_EQ(camera.inputModel().matchUiShortcut(kV, true, false, true, false), std::nullopt);
    testcore::resultOf(camera.close());
}

TEST_F(LocalShortcutSession, AViewOnlyShortcutFiresAndTheHeldModifiersReturnToThePeer)
{
    // View-only is set before the modifiers go down, so the peer never hears of these presses.
    // That is why they have to be sent again later.
    m_ffi->ffiModel().setViewOnly(u"123"_s, true);
    press(down(kLeftControl, KeyEvent::Logical::controlLeft));
    press(down(kLeftAlt, KeyEvent::Logical::altLeft));
    EXPECT_TRUE(triggered.isEmpty());
    press(down(kV));
    // The action may need the event loop to run, so the test waits for it; without it the checks
    // below would have no meaning.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !triggered.isEmpty(); }));
    EXPECT_FALSE(m_ffi->ffiModel().viewOnly()) << "the shortcut left view-only";
    press(repeat(kV));
    press(up(kV));
    EXPECT_TRUE(keysSent().isEmpty()) << "the rest of the shortcut's key is swallowed";

    // The next key: the flags follow the keyboard, and Control and Alt go down before it.
    press(down(kA));
    EXPECT_TRUE(input().ctrl());
    EXPECT_TRUE(input().alt());
    // The numbers are USB HID usage ids: 224 is left Control, 226 left Alt and 4 the letter A. The
    // modifiers must come first, or the peer would take A as a plain letter.
    EXPECT_EQ(keysSent(), (QStringList {u"down 224"_s, u"down 226"_s, u"down 4"_s}));
    press(up(kA));
    press(down(kA));
    EXPECT_EQ(keysSent(), (QStringList {u"up 4"_s, u"down 4"_s})) << "only once";
}

TEST_F(LocalShortcutSession, AltGraphMatchesNothing)
{
    m_ffi->ffiModel().setViewOnly(u"123"_s, true);
    press(down(kLeftControl, KeyEvent::Logical::controlLeft));
    press(down(kRightAlt, KeyEvent::Logical::altGraph));
    press(down(kV));
    // Gives an action that was merely queued the chance to run before its absence is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(triggered.isEmpty()) << "Control+Alt Graph+v types a character";
    EXPECT_TRUE(m_ffi->ffiModel().viewOnly());
}

TEST(HeldKeysTest, FollowsPressesAndReleasesAndClears)
{
    HeldKeys keys;
    keys.onKeyEvent(down(kLeftShift, KeyEvent::Logical::shiftLeft));
    keys.onKeyEvent(repeat(kLeftShift));
    keys.onKeyEvent(down(kRightAlt, KeyEvent::Logical::altGraph));
    EXPECT_TRUE(keys.shift());
    EXPECT_TRUE(keys.altGraph());
    EXPECT_FALSE(keys.control());
    // One release is enough after a press and a repeat: the repeat does not count as a second
    // press.
    keys.onKeyEvent(up(kLeftShift, KeyEvent::Logical::shiftLeft));
    EXPECT_FALSE(keys.shift());
    // Right Alt was never released, so clearing has to forget it without waiting for a release
    // event.
    keys.clear();
    EXPECT_FALSE(keys.altGraph());
    EXPECT_TRUE(keys.physicalKeys().isEmpty());
}
