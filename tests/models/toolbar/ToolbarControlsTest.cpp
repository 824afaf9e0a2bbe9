// The toolbar's control list over a live session: which entries a session offers by its kind,
// peer, permissions and state, what pressing them asks of the core and the window, and that a
// shortcut runs the entry as it stands after the group was built again.

#include "models/toolbar/ToolbarControls.h"

#include <functional>

#include <QJsonValue>

#include "LiveSession.h"
#include "common/Async.h"
#include "models/dialogs/OsPasswordDialogModel.h"
#include "models/keyboard/KeyboardActionsState.h"
#include "models/session/ElevationModel.h"
#include "models/session/SessionRequests.h"
#include "models/session/SharedStates.h"
#include "models/shortcuts/ShortcutModel.h"
#include "models/toolbar/ToolbarShortcuts.h"
#include "models/window/AppOptions.h"

using namespace Qt::StringLiterals;

namespace {

const QString kDivider = u"--"_s;

PeerInfo::Display display()
{
    PeerInfo::Display d;
    d.width = 1920;
    d.height = 1080;
    return d;
}

// One argument of each recorded call, in the order of the calls. `key` must be present in each of
// them and hold a string, as the conversion throws on another type.
std::vector<std::string> argsOf(const nlohmann::json &calls, const char *key)
{
    std::vector<std::string> values;
    for (const nlohmann::json &call : calls)
        values.push_back(call["args"][key]);
    return values;
}

} // namespace

// Helpers that look at the control list as a user would. labels(), entry() and press() each build
// the group again, so they show the state of that moment. Building also renews the group's
// shortcuts, which is why the tests check hasHandler() after one of these calls.
class ToolbarControlsTest : public LiveSession
{
public:
    /// The peer as its peer information would set it, with one display shown.
    void peerIs(const QString &platform, const QString &version, bool sas = false)
    {
        PeerInfo &peer = model().peerInfo();
        peer.platform = platform;
        peer.version = version;
        peer.sasEnabled = sas;
        peer.isSet = true;
        peer.displays = {display()};
        peer.currentDisplay = 0;
        // The elevation model gets its facts through this call, not from the fields set above.
        // With `sas` true a Windows peer loses "Request Elevation" and gains "Insert Ctrl + Alt +
        // Del".
        ffi().elevationModel().onPeerInfo(platform, sas);
    }

    QList<TTextMenu> build() { return toolbarControls(context(), kPeer, ffi()); }

    /// The entries' texts, "--" for a divider.
    QStringList labels()
    {
        QStringList texts;
        for (const TTextMenu &entry : build())
            texts.append(entry.divider ? kDivider : entry.child);
        return texts;
    }

    // A copy of the entry from a fresh list; its handler can be kept and pressed later. An unknown
    // label records a failure without ending the test and yields an empty entry.
    TTextMenu entry(const QString &label)
    {
        for (const TTextMenu &each : build()) {
            if (each.child == label)
                return each;
        }
        ADD_FAILURE() << "no entry " << label.toStdString();
        return {};
    }

    // The assertion leaves this helper, not the calling test, so a test goes on after a press that
    // failed.
    void press(const QString &label)
    {
        const TTextMenu found = entry(label);
        ASSERT_TRUE(found.onPressed) << label.toStdString() << " is disabled";
        found.onPressed();
    }
};

// --- Which entries a session offers ---

namespace {

using Arrange = std::function<void(ToolbarControlsTest &)>;

// One session and the entries it must offer, in order. `arrange` is a function because the table
// is filled before any session exists; the test runs it on the live one.
struct ControlsCase {
    const char *name;
    WindowType kind;
    Arrange arrange;
    QStringList expected;
};

// The returned step keeps the two pointers and reads them when the test runs, so pass string
// literals or other text that lives as long as the table.
Arrange peer(const char *platform, const char *version, bool sas = false)
{
    return [=](ToolbarControlsTest &t) {
        t.peerIs(QString::fromLatin1(platform), QString::fromLatin1(version), sas);
    };
}

const Arrange windowsPeer = peer("Windows", "1.4.0");

// The peer is set first and `step` second, so the step can change what the peer information has
// just set, such as the elevation model's state.
Arrange windowsAnd(Arrange step)
{
    return [step](ToolbarControlsTest &t) {
        windowsPeer(t);
        step(t);
    };
}

// The consent is stored under this session's id. Without it the peer must get the plain Linux
// list, so being on Wayland adds no entry by itself.
Arrange waylandPeer(bool consented)
{
    return [consented](ToolbarControlsTest &t) {
        t.peerIs(u"Linux"_s, u"1.4.0"_s);
        t.model().peerInfo().platformAdditions.insert(u"is_wayland"_s, true);
        if (consented) {
            KeyboardActionsState::of(t.context().registry(), &t.context())
                .setWaylandKeyboardPromptSuppressedForConnection(t.ffi().sessionIdText());
        }
    };
}

// The divider belongs to this group: it stays in the expected list when a single opener such as
// "Note" is taken out, and camera sessions have neither the openers nor the divider.
const QStringList kOpeners = {u"Transfer file"_s, u"View camera"_s, u"Terminal (beta)"_s,
    u"TCP tunneling"_s, u"Note"_s, kDivider};

/// A Windows peer's entries without those named.
QStringList windowsList(const QStringList &without = {})
{
    // The order here is the order on the toolbar. A name in `without` that matches no entry
    // removes nothing, so a misspelt one shows up as a failing row.
    QStringList list
        = QStringList {u"Request Elevation"_s, u"OS Password"_s, u"Send clipboard keystrokes"_s}
        + kOpeners
        + QStringList {u"Restart remote device"_s, u"Insert Lock"_s, u"Block user input"_s,
            u"Switch Sides"_s, u"Refresh"_s, u"Take screenshot"_s};
    for (const QString &gone : without)
        list.removeAll(gone);
    return list;
}

// Kept apart from the start of the Linux list so that the Wayland row can put the consent entry
// between the clipboard entry and the openers.
const QStringList kLinuxPeerEntries = {u"Insert Ctrl + Alt + Del"_s, u"Restart remote device"_s,
    u"Insert Lock"_s, u"Switch Sides"_s, u"Refresh"_s, u"Take screenshot"_s};
const QStringList kLinuxList
    = QStringList {u"OS Password"_s, u"Send clipboard keystrokes"_s} + kOpeners + kLinuxPeerEntries;

// Each row differs from a plain peer by one fact where it can, so a failure points at one rule.
// Version 1.1.9 loses "Switch Sides" while 1.4.0 has it, and an empty version loses "Refresh" as
// well. These constants are initialised in the order they are written, so the lists and steps used
// here must stay above the table.
const ControlsCase kControlsCases[] = {
    {"WindowsPeer", WindowType::RemoteDesktop, windowsPeer, windowsList()},
    {"WindowsPeerWithSecureAttention", WindowType::RemoteDesktop, peer("Windows", "1.4.0", true),
        QStringList {u"OS Password"_s, u"Send clipboard keystrokes"_s} + kOpeners
            + QStringList {u"Insert Ctrl + Alt + Del"_s, u"Restart remote device"_s,
                u"Insert Lock"_s, u"Block user input"_s, u"Switch Sides"_s, u"Refresh"_s,
                u"Take screenshot"_s}},
    {"LinuxPeerWithoutSecureAttention", WindowType::RemoteDesktop, peer("Linux", "1.4.0"),
        kLinuxList},
    {"MacPeer", WindowType::RemoteDesktop, peer("Mac OS", "1.4.0"),
        QStringList {u"OS Password"_s, u"Send clipboard keystrokes"_s} + kOpeners
            + QStringList {u"Restart remote device"_s, u"Insert Lock"_s, u"Switch Sides"_s,
                u"Refresh"_s, u"Take screenshot"_s}},
    {"AndroidPeer", WindowType::RemoteDesktop, peer("Android", "1.4.0"),
        QStringList {u"OS Password"_s} + kOpeners
            + QStringList {u"Insert Lock"_s, u"Refresh"_s, u"Take screenshot"_s}},
    {"PeerBefore120HasNoSwitchSides", WindowType::RemoteDesktop, peer("Windows", "1.1.9"),
        windowsList({u"Switch Sides"_s})},
    {"PeerWithoutVersionHasNoRefresh", WindowType::RemoteDesktop, peer("Linux", ""),
        QStringList {u"OS Password"_s, u"Send clipboard keystrokes"_s} + kOpeners
            + QStringList {u"Insert Ctrl + Alt + Del"_s, u"Restart remote device"_s,
                u"Insert Lock"_s, u"Take screenshot"_s}},
    {"KeyboardRefused", WindowType::RemoteDesktop, windowsAnd([](ToolbarControlsTest &t) {
         // Everything that acts through the peer's keyboard or input goes, "Request Elevation" and
         // "Switch Sides" included; the openers, the restart, the refresh and the screenshot stay.
         t.model().peerPermissions().set({{u"keyboard"_s, false}});
     }),
        QStringList(kOpeners)
            + QStringList {u"Restart remote device"_s, u"Refresh"_s, u"Take screenshot"_s}},
    {"RestartRefused", WindowType::RemoteDesktop, windowsAnd([](ToolbarControlsTest &t) {
         t.model().peerPermissions().set({{u"restart"_s, false}});
     }),
        windowsList({u"Restart remote device"_s})},
    {"BlockInputRefused", WindowType::RemoteDesktop, windowsAnd([](ToolbarControlsTest &t) {
         t.model().peerPermissions().set({{u"block_input"_s, false}, {u"restart"_s, true}});
     }),
        windowsList({u"Block user input"_s})},
    {"ViewOnly", WindowType::RemoteDesktop,
        [](ToolbarControlsTest &t) {
            // Secure attention is on, so that "Insert Ctrl + Alt + Del" would be offered without
            // view-only. It and "Insert Lock" go, while "Block user input" stays.
            t.peerIs(u"Windows"_s, u"1.4.0"_s, true);
            t.model().setViewOnly(ToolbarControlsTest::kPeer, true);
        },
        QStringList {u"OS Password"_s, u"Send clipboard keystrokes"_s} + kOpeners
            + QStringList {u"Restart remote device"_s, u"Block user input"_s, u"Switch Sides"_s,
                u"Refresh"_s, u"Take screenshot"_s}},
    {"SecondSessionOfTheKindHidesSwitchSides", WindowType::RemoteDesktop,
        windowsAnd([](ToolbarControlsTest &t) {
            // The Windows peer at 1.4.0 would offer "Switch Sides"; the count of two sessions
            // alone takes it away.
            t.control().script("peer_get_sessions_count", {{"value", 2}});
        }),
        windowsList({u"Switch Sides"_s})},
    {"ScreenshotsUnsupported", WindowType::RemoteDesktop, windowsAnd([](ToolbarControlsTest &t) {
         // This answer is the text "false", not a JSON boolean, unlike the account answer in the
         // next row.
         t.control().script("session_get_common_sync", {{"value", "false"}});
     }),
        windowsList({u"Take screenshot"_s})},
    {"AccountsDisabledHideTheNote", WindowType::RemoteDesktop,
        windowsAnd([](ToolbarControlsTest &t) {
            t.control().script("is_disable_account", {{"value", true}});
        }),
        windowsList({u"Note"_s})},
    {"PortableServiceRunning", WindowType::RemoteDesktop,
        windowsAnd([](ToolbarControlsTest &t) { t.ffi().elevationModel().setRunning(true); }),
        windowsList({u"Request Elevation"_s})},
    {"WaylandPeerWithConsent", WindowType::RemoteDesktop, waylandPeer(true),
        QStringList {
            u"OS Password"_s, u"Send clipboard keystrokes"_s, u"Reset the keyboard input consent"_s}
            + kOpeners + kLinuxPeerEntries},
    {"WaylandPeerWithoutConsent", WindowType::RemoteDesktop, waylandPeer(false), kLinuxList},
    {"Camera", WindowType::ViewCamera, windowsPeer, {u"Refresh"_s, u"Take screenshot"_s}},
    {"CameraWithoutVersion", WindowType::ViewCamera, peer("Windows", ""), {u"Take screenshot"_s}},
};

class ToolbarControlsVisibility : public ToolbarControlsTest,
                                  public testing::WithParamInterface<ControlsCase>
{
};

} // namespace

TEST_P(ToolbarControlsVisibility, OffersTheEntriesTheSessionAllows)
{
    const ControlsCase &row = GetParam();
    // The session must run before `arrange`, whose steps reach into its model, its elevation state
    // and its registry.
    startSession(DesktopType::remote, row.kind);
    row.arrange(*this);
    EXPECT_EQ(labels(), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Sessions, ToolbarControlsVisibility, testing::ValuesIn(kControlsCases),
    [](const testing::TestParamInfo<ControlsCase> &row) { return std::string(row.param.name); });

// --- What the entries do ---

TEST_F(ToolbarControlsTest, ScreenshotIsPendingUntilItsAnswerOrThirtySeconds)
{
    startSession();
    peerIs(u"Windows"_s, u"1.4.0"_s);
    // The peer never answers this one.
    control().script("session_take_screenshot", {{"silent", true}});
    press(u"Take screenshot"_s);
    ASSERT_EQ(control().calls("session_take_screenshot").size(), 1u);
    EXPECT_EQ(control().lastArgs("session_take_screenshot")["display"], 0);

    // The pending entry has another text, so looking it up also proves that the list changed. This
    // lookup rebuilds the group, and that takes the shortcut away.
    const TTextMenu pending = entry(u"Taking screenshot ..."_s);
    EXPECT_FALSE(pending.onPressed) << "disabled while pending";
    EXPECT_FALSE(ffi().shortcutModel().hasHandler(u"screenshot"_s));

    // The test moves the clock itself, so no real time passes: at 29 s the entry is still pending,
    // and one second more makes the 30 s at which it is given up.
    clock().advance(std::chrono::seconds(29));
    EXPECT_TRUE(labels().contains(u"Taking screenshot ..."_s));
    clock().advance(std::chrono::seconds(1));
    EXPECT_TRUE(labels().contains(u"Take screenshot"_s)) << "given up after 30 s";
    EXPECT_TRUE(ffi().shortcutModel().hasHandler(u"screenshot"_s));

    control().script("session_take_screenshot", {{"silent", true}});
    press(u"Take screenshot"_s);
    // The clock stands still here, so it is the delivered answer that ends the wait. One
    // screenshot dialog in total also shows that the request given up earlier opened none.
    deliver({{"name", "screenshot"}, {"msg", ""}});
    EXPECT_TRUE(labels().contains(u"Take screenshot"_s)) << "the answer ends it at once";
    EXPECT_EQ(dialogs().screenshots.size(), 1);
}

TEST_F(ToolbarControlsTest, ScreenshotOfAllDisplaysInOneViewIsRefusedWithAMessage)
{
    startSession();
    peerIs(u"Windows"_s, u"1.4.0"_s);
    // The index -1 stands for all displays in one view. The entry can still be pressed; the
    // refusal comes from its handler, before the core is asked.
    model().peerInfo().currentDisplay = -1;
    press(u"Take screenshot"_s);
    EXPECT_TRUE(control().calls("session_take_screenshot").empty());
    ASSERT_FALSE(dialogs().boxes.isEmpty());
    const MsgBoxRequest &box = dialogs().boxes.last().request;
    EXPECT_EQ(box.type, u"custom-nook-nocancel-hasclose-info"_s);
    EXPECT_EQ(box.title, u"Take screenshot"_s);
    EXPECT_EQ(box.text, u"screenshot-merged-screen-not-supported-tip"_s);
    EXPECT_TRUE(box.link.isEmpty());
    EXPECT_TRUE(labels().contains(u"Take screenshot"_s)) << "nothing is pending";
}

TEST_F(ToolbarControlsTest, AShortcutRebuildsTheListThenRunsTheFreshHandler)
{
    startSession();
    peerIs(u"Windows"_s, u"1.4.0"_s);
    QObject page;
    ToolbarGroupBuilders builders;
    // The same rebuild as the toolbar's, wrapped in a future that is already finished, since a
    // shortcut runs this builder before it looks for its handler.
    builders.controls = [this] {
        build();
        return async::done();
    };
    build();
    registerToolbarShortcuts(&page, ffi(), builders);

    // Each press reads the block state anew: block, then unblock, then block again.
    for (int press = 0; press < 3; ++press)
        testcore::resultOf(ffi().shortcutModel().onTriggered(u"toggle_block_input"_s));
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return control().calls("session_toggle_option").size() == 3; }, 5000));
    EXPECT_EQ(argsOf(control().calls("session_toggle_option"), "value"),
        (std::vector<std::string> {"block-input", "unblock-input", "block-input"}));
    EXPECT_TRUE(BlockInputState::find(context().registry(), kPeer)->value());
    EXPECT_TRUE(labels().contains(u"Unblock user input"_s));

    // An entry that went away takes its shortcut with it at the next press.
    model().peerPermissions().set({{u"block_input"_s, false}});
    // The handler from the last build is still registered when the key is pressed. The rebuild
    // drops it before it could run, so the count of calls stays at 3.
    testcore::resultOf(ffi().shortcutModel().onTriggered(u"toggle_block_input"_s));
    EXPECT_EQ(control().calls("session_toggle_option").size(), 3u);
    EXPECT_FALSE(ffi().shortcutModel().hasHandler(u"toggle_block_input"_s));
    EXPECT_FALSE(ffi().shortcutModel().hasHandler(u"reset_canvas"_s)) << "never offered here";
}

TEST_F(ToolbarControlsTest, OtherKindsOpenOnThisSessionsTokenAndLoginMethod)
{
    startSession();
    peerIs(u"Windows"_s, u"1.4.0"_s);
    const std::optional<QString> token = sessionrequests::connToken(ffi());
    const QList<std::pair<QString, UriLinkType>> entries = {
        {u"Transfer file"_s, UriLinkType::fileTransfer},
        {u"View camera"_s, UriLinkType::viewCamera},
        {u"Terminal (beta)"_s, UriLinkType::terminal},
        {u"TCP tunneling"_s, UriLinkType::portForward},
    };
    for (const auto &[label, kind] : entries) {
        SCOPED_TRACE(label.toStdString());
        const TTextMenu found = entry(label);
        // Scripted after the entry was fetched, because building the list asks the core through
        // the same call whether screenshots are supported and would meet this answer instead.
        control().script("session_get_common_sync", {{"value", "account"}});
        found.onPressed();
        ASSERT_FALSE(services().connects.isEmpty());
        // Taking the record out leaves the list empty, so the check for a connect in the next
        // round cannot be met by this one.
        const auto &connect = services().connects.takeLast();
        EXPECT_EQ(connect.peerId, kPeer);
        EXPECT_EQ(connect.kind, kind);
        EXPECT_EQ(connect.connToken, token);
        EXPECT_EQ(connect.loginMethod, u"account"_s);
    }
    // Without a login method the new session is handed an empty one.
    entry(u"View camera"_s).onPressed();
    EXPECT_EQ(services().connects.last().loginMethod, QString());
    EXPECT_FALSE(ffi().isClosed()) << "this session is left as it is";
}

TEST_F(ToolbarControlsTest, TheNoteAsksForALoginFirstWithoutAnAccount)
{
    startSession();
    peerIs(u"Windows"_s, u"1.4.0"_s);
    // The entry is fetched once and pressed three times: its handler looks at the login when it is
    // pressed, not when the list is built.
    const TTextMenu note = entry(u"Note"_s);
    const auto notes = [this] { return dialogs().connectionDialogs.count(u"showAuditDialog"_s); };
    // Drops what the session start may have recorded, so that the single call counted below comes
    // from the login.
    services().calls.clear();

    note.onPressed(); // the user gives the login up
    EXPECT_EQ(services().loginDialogs, 1);
    services().loginSucceeds = true;
    note.onPressed();
    ASSERT_TRUE(QTest::qWaitFor([&] { return notes() > 0; }, 5000));
    EXPECT_EQ(notes(), 1) << "only after the login that succeeded";
    // Two presses but one call: a login the user gives up does not refresh the account in the main
    // window.
    ASSERT_EQ(services().calls.size(), 1);
    EXPECT_EQ(services().calls[0].windowId, 0);
    EXPECT_EQ(services().calls[0].method, u"refresh_current_user"_s);

    // With a token stored the dialog opens within the press itself, so nothing is waited for.
    // Login dialogs stay at 2, one given up and one that succeeded.
    testcore::resultOf(context().options().setLocalOption(u"access_token"_s, u"token"_s));
    note.onPressed();
    EXPECT_EQ(notes(), 2);
    EXPECT_EQ(services().loginDialogs, 2) << "logged in already";
}

TEST_F(ToolbarControlsTest, RestartAndSwitchSidesAskFirst)
{
    startSession();
    peerIs(u"Windows"_s, u"1.4.0"_s);
    const QString sessionId = ffi().sessionIdText();
    struct Case {
        QString label;
        QString tag;
        const char *op;
    };
    // Both cases run in one session, restart first. The check at the end wants exactly one closed
    // connection, so a restart that closed the tab would fail it too.
    for (const Case &each :
        {Case {u"Restart remote device"_s, sessionId + u"-restart-remote-device"_s,
             "session_restart_remote_device"},
            Case {u"Switch Sides"_s, sessionId + u"-switch-sides"_s, "session_switch_sides"}}) {
        SCOPED_TRACE(each.label.toStdString());
        press(each.label);
        ASSERT_FALSE(dialogs().shownDialogs.isEmpty());
        SessionDialog asked = dialogs().shownDialogs.takeLast();
        EXPECT_EQ(asked.tag, each.tag);
        // Compares the characters; two `const char *` would compare addresses.
        if (each.op == std::string_view("session_restart_remote_device")) {
            EXPECT_TRUE(asked.text.endsWith(u"@(%1) ?"_s.arg(kPeer)))
                << "user@host(id) even without a host name: " << asked.text.toStdString();
        }
        ASSERT_EQ(asked.buttons.size(), 2);
        // Cancel must close the dialog by its tag and send nothing. That also makes the single
        // call awaited further down the work of the OK button.
        asked.buttons[0].onPressed(); // Cancel
        EXPECT_EQ(dialogs().dismissedTags.last(), each.tag);
        EXPECT_TRUE(control().calls(each.op).empty());

        press(each.label);
        asked = dialogs().shownDialogs.takeLast();
        asked.buttons[1].onPressed(); // OK
        ASSERT_TRUE(QTest::qWaitFor([&] { return control().calls(each.op).size() == 1; }, 5000));
    }
    // Switching closes the tab once the core switched; restarting never does.
    EXPECT_TRUE(QTest::qWaitFor(
        [this] { return sessionWindow().closedConnections == QStringList {kPeer}; }, 5000))
        << "only switching sides closes the tab";
}

TEST_F(ToolbarControlsTest, ElevationAndOsPasswordOpenTheirDialogs)
{
    startSession();
    peerIs(u"Windows"_s, u"1.4.0"_s);
    press(u"Request Elevation"_s);
    EXPECT_TRUE(dialogs().connectionDialogs.contains(u"showRequestElevationDialog"_s));

    const TTextMenu password = entry(u"OS Password"_s);
    ASSERT_TRUE(password.trailing);
    EXPECT_EQ(password.trailing->scale, 0.8);
    // The icon opens the dialog in its storing form and sets a flag, so that the press on the
    // entry which follows the same click does not open a second one.
    password.trailing->onPressed();
    ASSERT_EQ(dialogs().osPasswords.size(), 1u);
    EXPECT_FALSE(dialogs().osPasswords.back()->sending()) << "the edit icon only stores";

    // The entry right after the icon only lowers the icon's flag; the next one asks to send.
    password.onPressed();
    EXPECT_EQ(dialogs().osPasswords.size(), 1u);
    password.onPressed();
    // Dialogs go from 1 to 1 to 2 over the icon and the two presses. The sending one opens only
    // after an asynchronous step, hence the wait.
    ASSERT_TRUE(QTest::qWaitFor([this] { return dialogs().osPasswords.size() == 2; }, 5000));
    EXPECT_TRUE(dialogs().osPasswords.back()->sending());
}

TEST_F(ToolbarControlsTest, HandlersOfAClosedSessionDoNothing)
{
    startSession();
    peerIs(u"Linux"_s, u"1.4.0"_s);
    // Built while the session lives, on a Linux peer because its list has "Insert Ctrl + Alt +
    // Del", one of the handlers checked at the end.
    const QList<TTextMenu> entries = build();
    testcore::resultOf(ffi().close());
    // The handlers now outlive their session, as those of an open menu could. From here on neither
    // ffi() nor the helpers that build the list may be used.
    delete &ffi();
    for (const TTextMenu &each : entries) {
        SCOPED_TRACE(each.child.toStdString());
        // Disabled entries and the divider have no handler, and calling an empty one would throw.
        if (each.onPressed)
            each.onPressed();
    }
    EXPECT_TRUE(control().calls("session_ctrl_alt_del").empty());
    EXPECT_TRUE(services().connects.isEmpty());
}
