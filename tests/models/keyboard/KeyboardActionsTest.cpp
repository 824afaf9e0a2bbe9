// Clipboard keystrokes with the Wayland keyboard consent (remembered per session or per peer,
// withdrawn by the reset entry), and the OS-password entry with its edit icon.

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>

#include "LiveSession.h"
#include "common/Async.h"
#include "models/dialogs/OsPasswordDialogModel.h"
#include "models/dialogs/WaylandConsentDialogModel.h"
#include "models/keyboard/KeyboardActionsModel.h"
#include "models/keyboard/KeyboardActionsState.h"
#include "models/window/AppOptions.h"

using namespace Qt::StringLiterals;

namespace {

// The message as the core sends it, with every value as text: "displays" is the string "[]" and
// not a JSON array, and "current_display" is "0" and not a number.
nlohmann::json linuxPeer()
{
    return {{"name", "peer_info"}, {"platform", "Linux"}, {"version", "1.4.0"}, {"displays", "[]"},
        {"current_display", "0"}};
}

} // namespace

// Drives the actions of one session and, for consent that should or should not carry over, of a
// second session to the same peer. What was typed is read from the calls the core recorded.
class KeyboardActionsTest : public LiveSession
{
protected:
    /// A session to a Linux peer, on Wayland or not, with "hello" on the clipboard.
    void startWith(bool wayland)
    {
        startSession();
        deliver(linuxPeer());
        // The message above carries no platform additions, so the Wayland flag is put straight
        // into the peer information, after the message has been handled.
        model().peerInfo().platformAdditions.insert(u"is_wayland"_s, wayland);
        QGuiApplication::clipboard()->setText(u"hello"_s);
    }
    KeyboardActionsModel &actions() { return KeyboardActionsModel::of(ffi()); }
    /// The texts typed on the peer so far.
    std::vector<std::string> typed()
    {
        std::vector<std::string> texts;
        for (const nlohmann::json &call : control().calls("session_input_string"))
            texts.push_back(call["args"]["value"]);
        return texts;
    }
    bool typedOnce(const char *text)
    {
        // Compares the whole list, so another text or a second one fails as well. It returns at
        // the first match and so says nothing about typing that happens later.
        return QTest::qWaitFor([&] { return typed() == std::vector<std::string> {text}; }, 5000);
    }
    bool storedForPeer()
    {
        return context().options().mainGetPeerBoolOptionSync(
            kPeer, WaylandConsentDialogModel::kPeerOption);
    }
    /// A fresh session object to the same peer, as a new connection would be.
    void reconnectAsNewSession()
    {
        auto *next = new FFI(context(), std::nullopt, &context());
        // Registered under the same peer as the first session, which stays alive beside it.
        context().registry().put(next, kPeer);
        SessionStart start;
        start.peerId = kPeer;
        next->start(start);
        // No peer message is delivered to the new session, so it takes over the information of the
        // first. Without the Wayland flag in it, the keystrokes would go out without a question
        // and the tests on consent would prove nothing.
        next->ffiModel().peerInfo() = model().peerInfo();
        m_next = next;
    }
    KeyboardActionsModel &nextActions() { return KeyboardActionsModel::of(*m_next); }
    RecordingSessionDialogs &nextDialogs()
    {
        // The cast is unchecked and relies on the session having been given recording dialogs.
        return static_cast<RecordingSessionDialogs &>(m_next->dialogManager());
    }

    QPointer<FFI> m_next;
};

TEST_F(KeyboardActionsTest, APeerNotOnWaylandIsTypedToWithoutAsking)
{
    startWith(false);
    actions().sendClipboardKeystrokes();
    EXPECT_TRUE(typedOnce("hello"));
    EXPECT_TRUE(dialogs().consents.empty());

    QGuiApplication::clipboard()->clear();
    // Waits for the action itself, because there is no call to wait for when nothing is to be
    // typed. Once it has finished, the count can be compared.
    testcore::resultOf(actions().typeClipboard());
    EXPECT_EQ(typed().size(), 1u) << "an empty clipboard types nothing";
}

TEST_F(KeyboardActionsTest, ConsentWithoutTheBoxHoldsForThisSessionOnly)
{
    startWith(true);
    actions().sendClipboardKeystrokes();
    ASSERT_EQ(dialogs().consents.size(), 1u);
    EXPECT_TRUE(typed().empty()) << "nothing is typed before the user agrees";
    WaylandConsentDialogModel &consent = *dialogs().consents.back();
    QSignalSpy closing(&consent, &WaylandConsentDialogModel::closeRequested);
    // Agreeing also carries out the keystrokes that raised the question, so the user need not
    // press again.
    testcore::resultOf(consent.submit());
    EXPECT_TRUE(typedOnce("hello"));
    EXPECT_EQ(closing.count(), 1);
    EXPECT_FALSE(storedForPeer());

    actions().sendClipboardKeystrokes();
    ASSERT_TRUE(QTest::qWaitFor([&] { return typed().size() == 2; }, 5000));
    EXPECT_EQ(dialogs().consents.size(), 1u) << "the session does not ask again";

    reconnectAsNewSession();
    nextActions().sendClipboardKeystrokes();
    // Consent given without the box is tied to the session, so the same peer information in
    // another session does not help.
    EXPECT_EQ(nextDialogs().consents.size(), 1u) << "a new session to the peer asks again";
}

TEST_F(KeyboardActionsTest, ConsentWithTheBoxHoldsForThePeerUntilReset)
{
    startWith(true);
    actions().sendClipboardKeystrokes();
    ASSERT_EQ(dialogs().consents.size(), 1u);
    WaylandConsentDialogModel &consent = *dialogs().consents.back();
    consent.setRemember(true);
    testcore::resultOf(consent.submit());
    EXPECT_TRUE(storedForPeer());

    reconnectAsNewSession();
    nextActions().sendClipboardKeystrokes();
    EXPECT_TRUE(nextDialogs().consents.empty()) << "no later session to the peer asks";

    // Run from the second session, though the choice was stored through the first: the stored
    // option belongs to the peer.
    testcore::resultOf(nextActions().resetWaylandKeyboardChoice());
    EXPECT_FALSE(storedForPeer());
    EXPECT_EQ(services().toasts.last(), u"Successful"_s);
    nextActions().sendClipboardKeystrokes();
    EXPECT_EQ(nextDialogs().consents.size(), 1u) << "after the reset the next keystroke asks";
}

TEST_F(KeyboardActionsTest, CancelAndAFailingActionRememberNothing)
{
    startWith(true);
    actions().sendClipboardKeystrokes();
    WaylandConsentDialogModel &cancelled = *dialogs().consents.back();
    QSignalSpy closing(&cancelled, &WaylandConsentDialogModel::closeRequested);
    cancelled.cancel();
    cancelled.cancel();
    EXPECT_EQ(closing.count(), 1) << "closes once";
    // Gives anything still queued a chance to run, so an empty list means that cancelling typed
    // nothing and not that the typing is merely late.
    QCoreApplication::processEvents();
    EXPECT_TRUE(typed().empty());

    // An action that fails keeps the dialog open for another try.
    int runs = 0;
    // Built directly with an action of its own that counts its runs and then fails, which the
    // dialog opened by the keystrokes could not be made to do here.
    WaylandConsentDialogModel failing(context(), kPeer, ffi().sessionIdText(), [&runs] {
        ++runs;
        return async::failed(std::make_exception_ptr(std::runtime_error("no keyboard")));
    });
    QSignalSpy failedClosing(&failing, &WaylandConsentDialogModel::closeRequested);
    testcore::resultOf(failing.submit());
    EXPECT_EQ(runs, 1);
    // The flag has to drop after a failure too, otherwise the dialog would stay open but busy.
    EXPECT_FALSE(failing.submitting());
    EXPECT_EQ(failedClosing.count(), 0);
    const KeyboardActionsState &state = KeyboardActionsState::of(context().registry(), &context());
    // Consent is remembered only once the action has succeeded. If it were noted earlier, a failed
    // attempt would silence the question for the rest of the session.
    EXPECT_FALSE(state.isWaylandKeyboardPromptSuppressedForConnection(ffi().sessionIdText()));
}

TEST_F(KeyboardActionsTest, OsPasswordTypesTheStoredOneOrAsksAndTheEditIconOnlyEdits)
{
    startWith(false);
    // None stored: the dialog opens to store and send one.
    testcore::resultOf(actions().osPassword());
    ASSERT_EQ(dialogs().osPasswords.size(), 1u);
    EXPECT_TRUE(dialogs().osPasswords.back()->sending());
    dialogs().osPasswords.back()->submit(u"pa55"_s, true);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return control().calls("session_input_os_password").size() == 1; }, 5000));
    // Emptying the list stands for closing the dialog, and it lets the next check show that no new
    // one was opened.
    dialogs().osPasswords.clear();

    // Stored now: the entry types it.
    testcore::resultOf(actions().osPassword());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return control().calls("session_input_os_password").size() == 2; }, 5000));
    EXPECT_TRUE(dialogs().osPasswords.empty());

    // The edit icon opens the dialog without sending; a press while it is open only lowers the
    // icon's flag.
    actions().osPasswordEditIcon();
    ASSERT_EQ(dialogs().osPasswords.size(), 1u);
    EXPECT_FALSE(dialogs().osPasswords.back()->sending());
    testcore::resultOf(actions().osPassword());
    QCoreApplication::processEvents();
    // Still two: the press made while the edit dialog was open sent nothing. The events were
    // processed first, so a late call would have been counted.
    EXPECT_EQ(control().calls("session_input_os_password").size(), 2u);
    dialogs().osPasswords.clear(); // the dialog closes
    testcore::resultOf(actions().osPassword());
    // With the dialog closed and the flag lowered, the entry types the stored password again,
    // which makes the third call.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return control().calls("session_input_os_password").size() == 3; }, 5000));
}
