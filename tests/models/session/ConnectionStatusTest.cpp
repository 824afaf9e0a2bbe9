// The connection's message boxes, reconnects and notices against a live session of the
// stand-in, on a fake clock.

#include <gtest/gtest.h>

#include "LiveSession.h"
#include "LogCapture.h"
#include "TestCore.h"
#include "models/session/SessionReconnect.h"
#include "models/window/Translate.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using json = nlohmann::json;

namespace {

// Feeds session events to a live session and checks what its dialog layer, timers and core calls
// record in answer. A table-driven test maps message box types to dialogs, and the
// ConnectionStatus tests then follow retries, restarts, relay hints, the waiting notice, toasts
// and long texts. Delays pass only when a test advances the fake clock, so both sides of a limit
// can be checked to the millisecond, while answers from the core are awaited in real time. Each
// test starts the session before it delivers an event.
json msgbox(const std::string &type, const std::string &title, const std::string &text,
    bool hasRetry = false)
{
    json event {{"name", "msgbox"}, {"type", type}, {"title", title}, {"text", text}, {"link", ""}};
    // The flag travels as the text "true" and is left out altogether without a retry, so the two
    // cases differ by the presence of the key.
    if (hasRetry)
        event["hasRetry"] = "true";
    return event;
}

// Carries no hasRetry, yet this box is retried once peer information has arrived. Before that it
// is an ordinary error box, as the offlineBeforePeerInformation row shows.
const json kOffline = msgbox("error", "Connection Error", "Remote desktop is offline");

/// Everything the session's dialog layer was asked to show, in a few words each.
QStringList shown(LiveSession &s)
{
    // The lists are joined by kind and not by time: connection dialogs, boxes, session dialogs,
    // then loading notices. An expected list has to follow this grouping, which is why
    // restartingShow names the password dialog before "Connecting...".
    QStringList all = s.dialogs().connectionDialogs;
    for (const RecordingSessionDialogs::Box &box : s.dialogs().boxes) {
        QString line = u"box "_s + box.request.type;
        // Only a box with a retry gets this suffix, so "box error" in a row also proves that no
        // reconnect was offered.
        if (box.request.reconnectTimeout)
            line += u" reconnect in %1"_s.arg(*box.request.reconnectTimeout);
        all.append(line);
    }
    for (const SessionDialog &dialog : s.dialogs().shownDialogs) {
        QStringList buttons;
        for (const SessionDialog::Button &button : dialog.buttons)
            buttons.append(button.label + (button.outlined ? u" (outlined)"_s : QString())
                + (button.background ? u" (green)"_s : QString()));
        // A tag is the session id text, a dash and the dialog's own name. Skipping the id and one
        // more character leaves, for example, "relay-hint".
        all.append(
            dialog.tag.mid(s.ffi().sessionIdText().size() + 1) + u": "_s + buttons.join(u", "_s));
    }
    for (const QString &loading : s.dialogs().loadings)
        all.append(u"loading "_s + loading);
    return all;
}

// One message box event and the full list that shown() must give for it. The comparison is exact,
// so an additional dialog fails the row just as a missing one does.
struct TypeRow {
    const char *name;
    json event;
    QStringList expected;
};

// GoogleTest finds this overload through the namespace of TypeRow and prints the row's name in its
// messages instead of the raw bytes of the struct.
void PrintTo(const TypeRow &row, std::ostream *out)
{
    *out << row.name;
}

// Built during static initialization and copies kOffline, so kOffline has to be defined above it
// in this file. Otherwise the row would copy a json object that is not constructed yet.
const TypeRow kTypeRows[] = {
    {"wrongPassword", msgbox("re-input-password", "Password Error", "Wrong Password"),
        {u"wrongPasswordDialog re-input-password"_s}},
    {"secondFactor", msgbox("input-2fa", "", ""), {u"enter2FaDialog"_s}},
    {"password", msgbox("input-password", "", ""), {u"enterPasswordDialog"_s}},
    {"userLogin", msgbox("terminal-admin-login", "", ""), {u"enterUserLoginDialog not waiting"_s}},
    {"userLoginApproval", msgbox("terminal-admin-login-request-approval", "", ""),
        {u"enterUserLoginDialog waiting"_s}},
    {"userLoginAndPassword", msgbox("terminal-admin-login-password", "", ""),
        {u"enterUserLoginAndPasswordDialog"_s}},
    // The demo peer, reconnected, asks for its password again.
    {"restartingShow", msgbox("restarting-show", "", ""),
        {u"enterPasswordDialog"_s, u"loading Connecting..."_s}},
    {"waitAccept", msgbox("wait-remote-accept-nook", "Prompt", "Please wait"),
        {u"showWaitAcceptDialog wait-remote-accept-nook"_s}},
    {"onUac", msgbox("on-uac", "Prompt", "x"), {u"showOnBlockDialog on-uac"_s}},
    {"onForegroundElevated", msgbox("on-foreground-elevated", "Prompt", "x"),
        {u"showOnBlockDialog on-foreground-elevated"_s}},
    {"waitUac", msgbox("wait-uac", "", ""), {u"showWaitUacDialog wait-uac"_s}},
    {"elevationError", msgbox("elevation-error", "Elevation Error", "x"),
        {u"showElevationError elevation-error"_s}},
    {"relayHint", msgbox("relay-hint", "Connection Error", "Failed"),
        {u"relay-hint: Close (outlined), Connect via relay (outlined), Retry"_s}},
    {"relayHint2", msgbox("relay-hint2", "Connection Error", "Failed"),
        {u"relay-hint2: Close (outlined), Retry, Connect via relay (green)"_s}},
    {"waitingForImage", msgbox("success", "Successful", "Connected, waiting for image..."),
        {u"waiting-for-image: Cancel (outlined)"_s}},
    {"waitingAnyType", msgbox("info", "", "Connected, waiting for image..."),
        {u"waiting-for-image: Cancel (outlined)"_s}},
    {"error", msgbox("error", "Connection Error", "Reset by peer"), {u"box error"_s}},
    {"errorWithRetry", msgbox("error", "Connection Error", "Reset by peer", true),
        {u"box error reconnect in 1"_s}},
    {"offlineBeforePeerInformation", kOffline, {u"box error"_s}},
    {"info", msgbox("custom-nocancel-info", "Prompt", "Hello"), {u"box custom-nocancel-info"_s}},
};

class MsgBoxType : public LiveSession, public ::testing::WithParamInterface<TypeRow>
{
};

} // namespace

TEST_P(MsgBoxType, ShowsItsDialog)
{
    startSession();
    deliver(GetParam().event);
    // What the peer answers a reconnect comes on its own time.
    (void)QTest::qWaitFor([&] { return shown(*this) == GetParam().expected; }, 2000);
    // The result of the wait is dropped on purpose: if two seconds pass without a match, this
    // comparison fails and prints both lists.
    EXPECT_EQ(shown(*this), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Types, MsgBoxType, ::testing::ValuesIn(kTypeRows));

class ConnectionStatus : public LiveSession
{
protected:
    // Gives the session peer information with one display, the state in which an offline peer is
    // retried. Tests of that series begin here instead of with startSession alone.
    void connectPeer()
    {
        startSession();
        deliver({{"name", "peer_info"}, {"current_display", "0"},
            {"displays", R"([{"width":1920,"height":1080}])"}});
        // Forgets what was shown while connecting, so that later checks see only what the test's
        // own events caused.
        dialogs().boxes.clear();
        dialogs().connectionDialogs.clear();
    }
    // Counts over the whole test, so the checks below use running totals or a value taken
    // beforehand.
    size_t reconnects() { return control().calls("session_reconnect").size(); }
};

TEST_F(ConnectionStatus, RetriesWaitTwiceAsLongEachTimeUpToFiveMinutes)
{
    startSession();
    // Doubling from 1 reaches 256 at the ninth box. The next step would be 512 and is held at 300
    // seconds, and the second 300 shows that the limit stays in force.
    const int expected[] = {1, 2, 4, 8, 16, 32, 64, 128, 256, 300, 300};
    for (const int seconds : expected) {
        SCOPED_TRACE(seconds);
        // The clock stands still in this loop, so no timer fires in between and each box only
        // replaces the pending delay with the next one.
        deliver(msgbox("error", "Connection Error", "Reset by peer", true));
        ASSERT_FALSE(dialogs().boxes.isEmpty());
        EXPECT_EQ(dialogs().boxes.last().request.reconnectTimeout, seconds);
        EXPECT_TRUE(model().reconnecting().reconnectTimer().isActive());
        EXPECT_EQ(
            model().reconnecting().reconnectTimer().interval(), std::chrono::seconds(seconds));
    }

    // The timer reconnects by itself, showing "Connecting..." meanwhile.
    const size_t before = reconnects();
    clock().advance(300s);
    // Eleven boxes were delivered but one timer was left pending, so exactly one reconnect is
    // added.
    EXPECT_EQ(reconnects(), before + 1);
    EXPECT_EQ(dialogs().loadings.last(), u"Connecting..."_s);
    EXPECT_FALSE(control().lastArgs("session_reconnect")["forceRelay"].get<bool>());

    // A box without a retry starts the series again.
    deliver(msgbox("error", "Connection Error", "Reset by peer"));
    // The delay falls from 300 back to 1, and no timer may stay active, or the session would
    // reconnect behind a box that offers no retry.
    EXPECT_EQ(model().reconnecting().reconnectTimeout(), 1);
    EXPECT_FALSE(model().reconnecting().reconnectTimer().isActive());
}

TEST_F(ConnectionStatus, TheReconnectButtonReconnectsAtOnce)
{
    startSession();
    deliver(msgbox("error", "Connection Error", "Reset by peer", true));
    ASSERT_TRUE(dialogs().boxes.last().actions.reconnect);
    dialogs().boxes.last().actions.reconnect(false);
    // The clock has not moved, so this reconnect comes from the button and not from the one-second
    // timer.
    EXPECT_EQ(reconnects(), 1u);
    EXPECT_EQ(dialogs().loadings, QStringList {u"Connecting..."_s});
    // The loading notice hands its cancel action to the dialog layer. Calling the recorded one
    // plays the user giving up while the reconnect is under way.
    dialogs().loadingCancels.last()();
    EXPECT_EQ(sessionWindow().closedConnections, QStringList {QString()})
        << "cancelling the reconnect closes the session";
}

TEST_F(ConnectionStatus, AnOfflinePeerIsRetriedForThirtySeconds)
{
    connectPeer();
    // Each pair holds the time to advance before a box and the delay that box must offer. The
    // waits add up to 0, 1, 3, 7, 15, 29.999 and 30 seconds since the first box, so the last two
    // rows sit on either side of the limit: a retry of 32 seconds is still offered at 29.999 and
    // none at 30.
    const std::pair<std::chrono::milliseconds, std::optional<int>> boxes[]
        = {{0ms, 1}, {1s, 2}, {2s, 4}, {4s, 8}, {8s, 16}, {14999ms, 32}, {1ms, std::nullopt}};
    for (const auto &[wait, retry] : boxes) {
        clock().advance(wait);
        deliver(kOffline);
        SCOPED_TRACE(clock().now().count());
        EXPECT_EQ(dialogs().boxes.last().request.reconnectTimeout, retry);
    }
    EXPECT_EQ(model().reconnecting().reconnectTimeout(), 1)
        << "the last box had no retry: back to the start";
    // The start of the offline period must be forgotten together with the delay. If it were kept,
    // the box one second later would still count from the old start and get no retry.
    EXPECT_FALSE(model().reconnecting().offlineSince());

    clock().advance(1s);
    deliver(kOffline);
    EXPECT_EQ(dialogs().boxes.last().request.reconnectTimeout, 1) << "a new series begins";
}

TEST_F(ConnectionStatus, PeerInformationEndsTheRetrySeries)
{
    connectPeer();
    deliver(kOffline);
    deliver(kOffline);
    // This is the delay the next box would offer, not the last one shown: the two boxes used 1 and
    // 2 seconds, so 4 is next.
    EXPECT_EQ(model().reconnecting().reconnectTimeout(), 4);
    deliver({{"name", "peer_info"}, {"current_display", "0"},
        {"displays", R"([{"width":1920,"height":1080}])"}});
    EXPECT_EQ(model().reconnecting().reconnectTimeout(), 1);
    EXPECT_FALSE(model().reconnecting().offlineSince());
}

TEST_F(ConnectionStatus, APeerRestartReconnectsOnceAndAgainAfterFiveSeconds)
{
    startSession();
    // A permission is set first so that the empty list further down proves the restart cleared it.
    model().peerPermissions().set({{u"keyboard"_s, false}});
    deliver(msgbox("restarting", "Restarting remote device", "remote_restarting_tip"));
    deliver(msgbox("restarting", "Restarting remote device", "remote_restarting_tip"));
    EXPECT_EQ(reconnects(), 1u) << "the second restart is already being handled";
    EXPECT_TRUE(model().peerPermissions().all().isEmpty());
    EXPECT_TRUE(dialogs().loadings.isEmpty()) << "no dialog of its own";

    // One millisecond short of five seconds, then exactly five: the timer must not fire early and
    // must not be late.
    clock().advance(4999ms);
    EXPECT_EQ(reconnects(), 1u);
    clock().advance(1ms);
    EXPECT_EQ(reconnects(), 2u);
    // The timer's reconnect shows the loading notice, unlike the immediate one above, which left
    // the list empty.
    EXPECT_EQ(dialogs().loadings, QStringList {u"Connecting..."_s});
}

TEST_F(ConnectionStatus, ARestartShownOrAConnectionMadeStopsTheRestartTimer)
{
    startSession();
    deliver(msgbox("restarting", "", ""));
    deliver(msgbox("restarting-show", "", ""));
    // One reconnect comes from "restarting" and one from "restarting-show". The second also ends
    // the five-second timer that the first had started.
    EXPECT_EQ(reconnects(), 2u) << "at once";
    clock().advance(5s);
    EXPECT_EQ(reconnects(), 2u) << "and not again";

    deliver(msgbox("restarting", "", ""));
    deliver({{"name", "connection_ready"}, {"secure", "true"}, {"direct", "true"}});
    clock().advance(5s);
    // The third reconnect is the immediate one of the new "restarting" box, which is handled again
    // because the earlier restart is over. The ready connection stops its timer, so five seconds
    // add no fourth.
    EXPECT_EQ(reconnects(), 3u);
}

TEST_F(ConnectionStatus, TheRelayTipIsLeftOutOnlyForAResetConnection)
{
    // The error number has to match as a whole. 1045 begins with 104 and 21045 contains it, yet
    // both keep the tip, so a plain substring search would fail these rows.
    const std::pair<const char *, bool> texts[]
        = {{"Failed: os error 10054", false}, {"Failed: os error 104", false},
            {"Failed: os error 1045", true}, {"Failed: code 21045", true}, {"Timeout", true}};
    startSession();
    // Looked up by its key through the same translation, so the test does not depend on the
    // wording of the tip.
    const QString relayTip = translate(context(), u"relay_hint_tip"_s);
    for (const auto &[text, tip] : texts) {
        SCOPED_TRACE(text);
        deliver(msgbox("relay-hint", "Connection Error", text));
        EXPECT_EQ(dialogs().shownDialogs.last().text.contains(relayTip), tip);
    }
}

TEST_F(ConnectionStatus, TheRelayHintsButtonsReconnectDirectlyOrThroughTheRelay)
{
    startSession();
    deliver(msgbox("relay-hint2", "Connection Error", "Failed"));
    // Taken as a copy, so its callbacks can still be called even if pressing one changes the list
    // of shown dialogs.
    const SessionDialog dialog = dialogs().shownDialogs.last();
    // In relay-hint2 the buttons are Close, Retry and Connect via relay, so index 2 forces the
    // relay and index 1 does not. In relay-hint the last two stand the other way round, so these
    // indexes hold for this type only.
    EXPECT_EQ(dialog.buttons[2].background, 0xFF388E3C);
    dialog.buttons[2].onPressed();
    EXPECT_TRUE(control().lastArgs("session_reconnect")["forceRelay"].get<bool>());
    dialog.buttons[1].onPressed();
    EXPECT_FALSE(control().lastArgs("session_reconnect")["forceRelay"].get<bool>());
    dialog.onCancel();
    EXPECT_EQ(sessionWindow().closedConnections, QStringList {QString()});
}

TEST_F(ConnectionStatus, APrivacyModeFailureShowsThreeSecondsLaterUnlessTheSessionClosed)
{
    startSession();
    deliver(msgbox("error", "Privacy mode", "Failed to turn on privacy mode"));
    // The box is held back for three seconds, and the two steps check 2999 and 3000 milliseconds.
    clock().advance(2999ms);
    EXPECT_TRUE(dialogs().boxes.isEmpty());
    clock().advance(1ms);
    ASSERT_EQ(dialogs().boxes.size(), 1);
    EXPECT_EQ(dialogs().boxes.front().request.title, u"Privacy mode"_s);

    // This second box is still waiting when the session closes, so the count staying at 1 shows
    // that the delay checks for a closed session before it shows anything.
    deliver(msgbox("error", "Privacy mode", "Failed to turn on privacy mode"));
    testcore::resultOf(ffi().close());
    clock().advance(3s);
    EXPECT_EQ(dialogs().boxes.size(), 1) << "nothing over a closed session";
}

TEST_F(ConnectionStatus, WithoutAFrameAnEmptyOsPasswordIsTypedAfterTheWaitingNotice)
{
    startSession();
    const LogCapture log;
    deliver(msgbox("success", "Successful", "Connected, waiting for image..."));
    EXPECT_TRUE(model().waitForImageDialogShow());
    EXPECT_EQ(control().calls("session_on_waiting_for_image_dialog_show").size(), 1u);
    // The password is due 1500 milliseconds after the notice if no frame has come by then.
    clock().advance(1499ms);
    EXPECT_TRUE(control().calls("session_input_os_password").empty());
    clock().advance(1ms);
    // The fake clock only sets the typing off. The call reaches the core on its own time, so it is
    // awaited for up to five real seconds.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return control().calls("session_input_os_password").size() == 1; }, 5000));
    EXPECT_EQ(control().lastArgs("session_input_os_password")["value"], "");
    EXPECT_EQ(log.matching(u"typing an empty OS password"_s).size(), 1);
}

TEST_F(ConnectionStatus, AFrameEndsTheWaiting)
{
    startSession();
    deliver(msgbox("success", "Successful", "Connected, waiting for image..."));
    // Plays the arrival of a frame, which has to take the waiting notice down and call off the
    // pending password.
    testcore::resultOf(ffi().onEvent2UIRgba());
    EXPECT_TRUE(dialogs().dismissedTags.contains(ffi().sessionIdText() + u"-waiting-for-image"_s));
    // Two seconds lie beyond the 1500 milliseconds after which the empty password would have been
    // typed.
    clock().advance(2s);
    EXPECT_TRUE(control().calls("session_input_os_password").empty());

    deliver(msgbox("success", "Successful", "Connected, waiting for image..."));
    EXPECT_EQ(dialogs().shownDialogs.size(), 1) << "a frame is shown already";
}

TEST_F(ConnectionStatus, ToastsShowTheirTextStyleAndDuration)
{
    startSession();
    // A row without a style expects a loading toast. The third row shows that "error" is
    // recognised inside a longer type, and rows without dur_msec expect 2000 milliseconds.
    const struct {
        json event;
        std::optional<WindowServices::ToastStyle> style;
        std::chrono::milliseconds duration;
    } rows[] = {
        {{{"name", "toast"}, {"text", "Saved"}}, WindowServices::ToastStyle::normal, 2000ms},
        {{{"name", "toast"}, {"type", "error"}, {"text", "Failed"}, {"dur_msec", 500}},
            WindowServices::ToastStyle::error, 500ms},
        {{{"name", "toast"}, {"type", "custom-error-x"}, {"text", "Bad"}},
            WindowServices::ToastStyle::error, 2000ms},
        {{{"name", "toast"}}, std::nullopt, 2000ms},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.event.dump());
        // Cleared for each row, so front() and the full comparison below cannot see toasts of an
        // earlier row.
        services().sessionToasts.clear();
        services().loadingToasts.clear();
        ASSERT_TRUE(control().sessionEvent(sessionId(), {{"event", row.event}}));
        deliver({{"name", "fingerprint"}, {"fingerprint", "x"}});
        if (row.style) {
            ASSERT_FALSE(services().sessionToasts.isEmpty());
            EXPECT_EQ(services().sessionToasts.front().style, *row.style);
            EXPECT_EQ(services().sessionToasts.front().duration, row.duration);
        } else {
            // An event without a text becomes a loading toast, for which just the duration is
            // recorded.
            EXPECT_EQ(services().loadingToasts, QList<std::chrono::milliseconds> {row.duration});
        }
    }
}

TEST_F(ConnectionStatus, APeersLongTextsAreCutWithANoteBeforeTheyAreShown)
{
    startSession();
    const std::string megabytes(4 * 1024 * 1024, 'x');
    json box = msgbox("custom-nocancel-info", megabytes, megabytes);
    box["link"] = "https://example.org/" + megabytes;
    deliver(box);
    ASSERT_EQ(dialogs().boxes.size(), 1);
    const MsgBoxRequest &shown = dialogs().boxes.front().request;
    // 4 × 1024 × 1024 gives 4194304 characters. Of these 2000 are kept and the note names the
    // remaining 4192304; the note's own length comes on top of the 2000.
    EXPECT_EQ(
        shown.text.size(), 2000 + QStringView(u"\n… (4192304 more characters not shown)").size());
    EXPECT_TRUE(shown.text.endsWith(u"(4192304 more characters not shown)"_s));
    // The title has a shorter limit than the text: 200 characters, then the note on a new line.
    EXPECT_TRUE(shown.title.startsWith(QString(200, u'x') + u"\n…"_s));
    EXPECT_EQ(shown.link, QString()) << "a cut address would lead elsewhere";

    deliver({{"name", "toast"}, {"text", megabytes}});
    const auto &toasts = services().sessionToasts;
    // The toast is found by its run of 300 characters and not by its place, as the list may hold
    // others. Together with the bound of 400 below, this checks that a toast keeps at least 300
    // characters and that the note stays short.
    const auto cut = std::find_if(toasts.cbegin(), toasts.cend(),
        [](const auto &toast) { return toast.text.contains(QString(300, u'x')); });
    ASSERT_NE(cut, toasts.cend());
    EXPECT_TRUE(cut->text.contains(u"not shown)"_s));
    EXPECT_LT(cut->text.size(), 400);
}

TEST_F(ConnectionStatus, CancellingAMessageBoxClosesOnlyItsTag)
{
    startSession();
    // The event names the bare tag. The session puts its own id and a dash before it, so a dialog
    // of another session with the same tag is not touched.
    deliver({{"name", "cancel_msgbox"}, {"tag", "wait-uac"}});
    EXPECT_EQ(dialogs().dismissedTags, QStringList {ffi().sessionIdText() + u"-wait-uac"_s});
}

TEST_F(ConnectionStatus, ASecondWaitingNoticeReplacesTheFirstInsteadOfStackingOverIt)
{
    startSession();
    const QString tag = ffi().sessionIdText() + u"-waiting-for-image"_s;
    deliver(msgbox("success", "Successful", "Connected, waiting for image..."));
    // Only the change is checked, so it does not matter whether the first notice already dismissed
    // this tag before showing itself.
    const qsizetype before = dialogs().dismissedTags.count(tag);
    // A display opened in its own window hears the notice from the peer and from its source.
    deliver(msgbox("success", "Successful", "Connected, waiting for image..."));
    EXPECT_EQ(dialogs().dismissedTags.count(tag), before + 1)
        << "the first goes before the second shows";
    // The list records what was shown and keeps dismissed dialogs, so two entries mean a
    // replacement. Had a frame arrived in between, the second notice would not be shown at all.
    EXPECT_EQ(dialogs().shownDialogs.size(), 2);
}
