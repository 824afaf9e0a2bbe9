// The session's own shortcut actions against the stand-in core: display and tab stepping wrap
// around, privacy modes are refused with the one box that tells the user why, and the toggles
// read their new value back from the core.

#include "models/shortcuts/SessionShortcutActions.h"

#include <QJsonDocument>

#include "LiveSession.h"
#include "QuorvaneSessionOps.h"
#include "binding/PlatformFFI.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/session/PeerInfo.h"
#include "models/session/SessionRequests.h"
#include "models/session/SharedStates.h"
#include "models/shortcuts/ShortcutModel.h"
#include "models/toolbar/ToolbarState.h"
#include "models/window/DesktopTabController.h"
#include "models/window/StateGlobal.h"

using namespace Qt::StringLiterals;

namespace {

/// A chat whose voice call stands where the test says.
class VoiceChat : public RecordingChat
{
public:
    // Set directly by a test, because this chat does not follow the call requests itself.
    VoiceCallStatus status = VoiceCallStatus::notStarted;
    VoiceCallStatus voiceCallStatus() const override { return status; }
};

PeerInfo::Display display(int x)
{
    PeerInfo::Display d;
    d.x = x;
    d.width = 1920;
    d.height = 1080;
    return d;
}

} // namespace

class SessionShortcutActionsTest : public LiveSession
{
protected:
    void SetUp() override
    {
        // The session must be started before the actions are registered on it. The chat, the tabs
        // and the toolbar are handed over as plain pointers and stay owned by the fixture, so no
        // action may be triggered once they are gone.
        LiveSession::SetUp();
        startSession();
        m_tabs = std::make_unique<DesktopTabController>(DesktopTabType::remoteScreen, context());
        m_toolbar = std::make_unique<ToolbarState>(context(), nullptr);
        ffi().setChatModel(&voiceChat);
        registerSessionShortcutActions(ffi(), m_tabs.get(), m_toolbar.get());
    }

    void TearDown() override
    {
        // Both were built on the context and are released while the base class still has it.
        m_tabs.reset();
        m_toolbar.reset();
        LiveSession::TearDown();
    }

    /// A Linux peer with `count` displays, showing `current`, whose privacy mode is off and
    /// who lists both privacy-mode implementations.
    void peerWith(int count, int current)
    {
        PeerInfo &peer = model().peerInfo();
        peer.platform = u"Linux"_s;
        peer.version = u"1.4.8"_s;
        peer.isSet = true;
        peer.displays.clear();
        // The displays stand side by side: for a count of 3 their x values are 0, 1920 and 3840.
        for (int i = 0; i < count; ++i)
            peer.displays.append(display(1920 * i));
        // An index into the displays, or -1 when all of them are shown at once.
        peer.currentDisplay = current;
        peer.isSupportMultiUiSession = true;
        peer.features.privacyMode = true;
        // Each pair is an implementation's key and its label. The order counts: privacy_mode_1
        // picks the first entry and privacy_mode_2 the second.
        peer.platformAdditions = QJsonDocument::fromJson(R"({"supported_privacy_mode_impl": [
            ["privacy_mode_impl_mag", "privacy_mode_impl_mag_tip"],
            ["privacy_mode_impl_virtual_display", "privacy_mode_impl_virtual_display_tip"]]})")
                                     .object();
        // The state lives in the context's registry and outlasts a case, so a mode left active by
        // the previous case is cleared here.
        setPrivacy({});
    }
    void setPrivacy(const QString &impl)
    {
        PrivacyModeState::set(context().registry(), kPeer, impl);
    }
    void fill(const QStringList &keys)
    {
        for (const QString &key : keys) {
            TabInfo tab;
            tab.key = key;
            tab.label = key;
            m_tabs->add(tab);
        }
    }
    /// Sets a session toggle in the core (which only flips them).
    void setCoreToggle(const QString &key, bool on)
    {
        // Asks for the present value and flips it just when it differs. Calling the toggle
        // regardless would turn an option that is already right into the wrong one.
        if (sessionrequests::toggleOption(ffi(), key) != on)
            testcore::resultOf(
                context().platformFFI().sessionOps().sessionToggleOption(ffi().sessionId(), key));
    }
    // Goes through the registered handler, as a matched shortcut does, and takes the result before
    // the test looks at the effects.
    void trigger(const QString &id) { testcore::resultOf(ffi().shortcutModel().onTriggered(id)); }

    VoiceChat voiceChat;
    std::unique_ptr<DesktopTabController> m_tabs;
    std::unique_ptr<ToolbarState> m_toolbar;
};

TEST_F(SessionShortcutActionsTest, DisplayStepsWrapAndPrivacyModeMayForbidThem)
{
    struct Case {
        const char *name;
        int count;
        int current;
        const char *action;
        QString platform;
        QString privacy;
        // The expected display switches, one string each: "0,1,2" is a single switch to three
        // displays, and an empty list means that no switch was sent.
        QStringList shown;
    };
    const QString linux = u"Linux"_s;
    // With three displays, next from 2 gives (2 + 1) % 3 = 0, and prev from 0 wraps to 2. The
    // all-displays state needs a rule of its own: from -1, (-1 - 1 + 3) % 3 would give 1, while
    // prev must go to 2.
    const Case cases[] = {
        {"next from the last wraps to the first", 3, 2, "switch_display_next", linux, {}, {u"0"_s}},
        {"prev from the first wraps to the last", 3, 0, "switch_display_prev", linux, {}, {u"2"_s}},
        {"next in the middle", 3, 1, "switch_display_next", linux, {}, {u"2"_s}},
        {"next from all displays goes to the first", 3, -1, "switch_display_next", linux, {},
            {u"0"_s}},
        {"prev from all displays goes to the last", 3, -1, "switch_display_prev", linux, {},
            {u"2"_s}},
        {"a single display has nowhere to go", 1, 0, "switch_display_next", linux, {}, {}},
        {"a Linux peer in privacy mode refuses", 3, 0, "switch_display_next", linux,
            u"privacy_mode_impl_mag"_s, {}},
        {"a Mac OS peer in privacy mode allows", 3, 0, "switch_display_next", u"Mac OS"_s,
            u"privacy_mode_impl_mag"_s, {u"1"_s}},
        {"all displays", 3, 1, "switch_display_all", linux, {}, {u"0,1,2"_s}},
        {"all displays while they are all shown", 3, -1, "switch_display_all", linux, {}, {}},
        {"all displays of a single one", 1, 0, "switch_display_all", linux, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // peerWith puts the platform back to Linux and privacy mode to off, so the case's own
        // values have to be set after it. The record is cleared last, so that just the trigger's
        // switches are compared.
        peerWith(c.count, c.current);
        model().peerInfo().platform = c.platform;
        setPrivacy(c.privacy);
        control().reset();
        trigger(QString::fromUtf8(c.action));
        EXPECT_EQ(displaySwitches(), c.shown);
    }

    // With displays in windows of their own the step opens the display elsewhere.
    peerWith(3, 2);
    control().reset();
    control().script("session_get_displays_as_individual_windows", {{"value", "Y"}});
    trigger(u"switch_display_next"_s);
    EXPECT_TRUE(displaySwitches().isEmpty());
    // The target is computed as before, wrapping from display 2 to 0, but the request goes to the
    // session's window and not to the peer as a switch.
    EXPECT_EQ(sessionWindow().monitorsOpened, QStringList({u"0 of 3 on none"_s}));
}

TEST_F(SessionShortcutActionsTest, TabStepsWrapAndCloseTabClosesThisPeersTab)
{
    fill({u"other"_s});
    m_tabs->add([] {
        TabInfo tab;
        tab.key = kPeer;
        return tab;
    }());
    // The session's tab must be the second of two; the wrap and the step back below are both
    // counted from this index.
    ASSERT_EQ(m_tabs->indexOf(kPeer), 1);
    trigger(u"switch_tab_next"_s);
    EXPECT_EQ(m_tabs->selected(), 0) << "the last tab wraps to the first";
    // The step starts at the session's own tab, index 1, and not at the selected one, which is 0
    // by now. Counted from the selected tab it would wrap round to 1.
    trigger(u"switch_tab_prev"_s);
    EXPECT_EQ(m_tabs->selected(), 0) << "from the session's own tab, one back";

    // The other tab is the selected one at this point, so closing has to go by the peer's key and
    // not by the selection.
    trigger(u"close_tab"_s);
    EXPECT_EQ(m_tabs->indexOf(kPeer), -1);
    EXPECT_EQ(m_tabs->length(), 1);
    // The session's own tab no longer exists here, so the step also has to cope with a peer whose
    // index is -1.
    m_tabs->jumpTo(0);
    trigger(u"switch_tab_next"_s);
    EXPECT_EQ(m_tabs->selected(), 0) << "a single tab stays";
}

TEST_F(SessionShortcutActionsTest, PrivacyModesNeedThePeerAndTheFirstDisplay)
{
    struct Case {
        const char *name;
        const char *action;
        int current;
        QString privacy;
        bool viewOnly;
        bool permitted;
        QString toggled; // "impl on" of the toggle call, empty when none
        bool box;
    };
    const QString vd = u"privacy_mode_impl_virtual_display"_s;
    const QString mag = u"privacy_mode_impl_mag"_s;
    // Turning a mode on needs the first display, the permission and a session that is not
    // view-only. Turning the active mode off needs neither the first display nor the permission.
    // Choosing another mode while one is active sends a single call that turns the new one on,
    // with no call to turn the old one off.
    const Case cases[] = {
        {"the second mode on the first display", "privacy_mode_2", 0, {}, false, true, vd + u" 1"_s,
            false},
        {"the first mode on the first display", "privacy_mode_1", 0, {}, false, true, mag + u" 1"_s,
            false},
        {"on another display the box says where to go", "privacy_mode_2", 1, {}, false, true, {},
            true},
        {"the active mode turns off anywhere", "privacy_mode_2", 1, vd, false, true, vd + u" 0"_s,
            false},
        {"another mode while one is active", "privacy_mode_1", 0, vd, false, true, mag + u" 1"_s,
            false},
        {"view-only sessions cannot", "privacy_mode_2", 0, {}, true, true, {}, false},
        {"without the permission the active mode still turns off", "privacy_mode_2", 0, vd, false,
            false, vd + u" 0"_s, false},
        {"without the permission no other mode", "privacy_mode_1", 0, vd, false, false, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        peerWith(2, c.current);
        model().peerInfo().isSupportMultiUiSession = false;
        setPrivacy(c.privacy);
        // A permission that is not listed counts as granted, so clearing the list is enough for
        // the permitted cases and just a refusal is written.
        model().peerPermissions().clear();
        if (!c.permitted)
            model().peerPermissions().set({{u"privacy_mode"_s, false}});
        if (c.viewOnly)
            model().setViewOnly(kPeer, true);
        // Cleared after the case has been set up, so the boxes and calls counted below come from
        // the trigger alone.
        dialogs().boxes.clear();
        control().reset();
        trigger(QString::fromUtf8(c.action));
        const auto calls = control().calls("session_toggle_privacy_mode");
        if (c.toggled.isEmpty()) {
            EXPECT_TRUE(calls.empty());
        } else {
            // Stops the test before the first call is read from an empty list.
            ASSERT_EQ(calls.size(), 1u);
            const auto &args = calls[0]["args"];
            EXPECT_EQ(QString::fromStdString(args["implKey"].get<std::string>())
                    + (args["on"].get<bool>() ? u" 1"_s : u" 0"_s),
                c.toggled);
        }
        // Checked for every case, so it also proves that the refusals for view-only and for a
        // missing permission stay silent. It guards the access to the first box as well.
        ASSERT_EQ(dialogs().boxes.size(), c.box ? 1 : 0);
        if (c.box) {
            const MsgBoxRequest &box = dialogs().boxes[0].request;
            EXPECT_EQ(box.type, u"custom-nook-nocancel-hasclose"_s);
            EXPECT_EQ(box.title, u"info"_s);
            // The text counts displays from one: index 0, the one that is required, is called
            // Display 1.
            EXPECT_EQ(box.text, u"Please switch to Display 1 first"_s);
        }
        // The model is shared by all cases. If view-only stayed on, the next case could not turn
        // its mode off.
        if (c.viewOnly)
            model().setViewOnly(kPeer, false);
    }

    // A peer that lists no implementations only knows the session toggle.
    peerWith(1, 0);
    model().peerPermissions().clear();
    // Removes the list that peerWith filled in. The first action then falls back to the plain
    // session option, while the second has no entry to stand for and must send nothing.
    model().peerInfo().platformAdditions = {};
    control().reset();
    trigger(u"privacy_mode_1"_s);
    EXPECT_EQ(control().lastArgs("session_toggle_option")["value"], "privacy-mode");
    control().reset();
    trigger(u"privacy_mode_2"_s);
    EXPECT_TRUE(control().calls("session_toggle_privacy_mode").empty());
}

TEST_F(SessionShortcutActionsTest, ViewOnlyAndShowMyCursorReadTheirValuesBack)
{
    peerWith(1, 0);
    // The core can only flip these options, so both are brought to a known value first; otherwise
    // the results below would depend on what they were before.
    setCoreToggle(u"view-only"_s, false);
    setCoreToggle(u"show-my-cursor"_s, false);
    trigger(u"toggle_view_only"_s);
    EXPECT_TRUE(model().viewOnly());
    trigger(u"toggle_view_only"_s);
    EXPECT_FALSE(model().viewOnly());

    // Showing my cursor hands over control: view-only comes with it, and stays when hidden.
    trigger(u"toggle_show_my_cursor"_s);
    // The second toggle above left view-only off, so finding it on here is the work of the cursor
    // action.
    EXPECT_TRUE(model().showMyCursor());
    EXPECT_TRUE(model().viewOnly());
    trigger(u"toggle_show_my_cursor"_s);
    EXPECT_FALSE(model().showMyCursor());
    EXPECT_TRUE(model().viewOnly());
}

TEST_F(SessionShortcutActionsTest, KeyboardModesFollowPeerAndInputSource)
{
    struct Case {
        const char *name;
        const char *mode;
        const char *inputSource;
        bool wayland;
        bool mapSupported;
        bool sets;
    };
    // Translate is refused on Wayland and under input source 2. Legacy under input source 2
    // depends on the peer: it is refused while map is supported and set when it is not, so that
    // such a peer is not left without a mode.
    const Case cases[] = {
        {"translate", "translate", "Input source 1", false, true, true},
        {"translate on Wayland", "translate", "Input source 1", true, true, false},
        {"map on Wayland", "map", "Input source 1", true, true, true},
        {"translate under our own input source", "translate", "Input source 2", false, true, false},
        {"legacy under our own input source with map", "legacy", "Input source 2", false, true,
            false},
        {"legacy under our own input source without map", "legacy", "Input source 2", false, false,
            true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        peerWith(1, 0);
        // Replaces the whole set of additions, including the privacy list from peerWith, which
        // plays no part here.
        model().peerInfo().platformAdditions = {{u"is_wayland"_s, c.wayland}};
        control().reset();
        // The input source is scripted before getInputSource(true) reads it; in the other order
        // the case would run with the source of the one before.
        control().script("main_get_input_source", {{"value", c.inputSource}});
        context().stateGlobal().getInputSource(true);
        const std::string mode = c.mode;
        // Two answers are queued for the same question. The first says that the requested mode is
        // supported, the second whether map is, so the result depends on the order in which the
        // action asks.
        control().script("session_is_keyboard_mode_supported", {{"value", true}});
        control().script("session_is_keyboard_mode_supported", {{"value", c.mapSupported}});
        trigger(u"keyboard_mode_"_s + QString::fromUtf8(c.mode));
        const auto sets = control().calls("session_set_keyboard_mode");
        ASSERT_EQ(sets.size(), c.sets ? 1u : 0u);
        if (c.sets) {
            EXPECT_EQ(sets[0]["args"]["value"], mode);
        }
    }
}

TEST_F(SessionShortcutActionsTest, TheRemainingTogglesReachTheirModels)
{
    peerWith(1, 0);
    // Reverse wheel: unset reads as the user default, then flips.
    control().reset();
    // The session has no value of its own yet, so the first trigger starts from the default "Y"
    // and sends "N".
    control().config({{"user-default-options", R"({"reverse_mouse_wheel":"Y"})"}});
    trigger(u"toggle_reverse_mouse_wheel"_s);
    EXPECT_EQ(control().lastArgs("session_set_reverse_mouse_wheel")["value"], "N");
    // Now the session's own "N" counts and flips to "Y". Reading the default again would have sent
    // "N" a second time.
    trigger(u"toggle_reverse_mouse_wheel"_s);
    EXPECT_EQ(control().lastArgs("session_set_reverse_mouse_wheel")["value"], "Y");
    // Without the keyboard permission the action must not send anything, not even the unchanged
    // value. The permissions are cleared again below for the steps that follow.
    model().peerPermissions().set({{u"keyboard"_s, false}});
    control().reset();
    trigger(u"toggle_reverse_mouse_wheel"_s);
    EXPECT_TRUE(control().calls("session_set_reverse_mouse_wheel").empty());
    model().peerPermissions().clear();

    // Virtual displays: only an installed Windows peer with a driver we know.
    trigger(u"plug_out_all_virtual_displays"_s);
    EXPECT_TRUE(control().calls("session_toggle_virtual_display").empty());
    model().peerInfo().platform = u"Windows"_s;
    model().peerInfo().platformAdditions
        = {{u"is_installed"_s, true}, {u"idd_impl"_s, u"quorvane_idd"_s}};
    trigger(u"plug_out_all_virtual_displays"_s);
    const auto plugOut = control().lastArgs("session_toggle_virtual_display");
    // Index -1 with "on" false addresses all virtual displays in one call, not one call for each.
    EXPECT_EQ(plugOut["index"], -1);
    EXPECT_EQ(plugOut["on"], false);

    // Voice call: requested, or closed while it runs or rings out.
    control().reset();
    trigger(u"toggle_voice_call"_s);
    // Set by hand, since the request does not change this chat's status. The record is not cleared
    // between the two triggers, so one request and one close show that the second trigger took the
    // other branch.
    voiceChat.status = SessionChat::VoiceCallStatus::waitingForResponse;
    trigger(u"toggle_voice_call"_s);
    EXPECT_EQ(control().calls("session_request_voice_call").size(), 1u);
    EXPECT_EQ(control().calls("session_close_voice_call").size(), 1u);

    voiceChat.calls.clear(); // the voice call's own events
    trigger(u"toggle_chat"_s);
    // The order is part of the check: the chat is pointed at this peer before its overlay is
    // toggled.
    EXPECT_EQ(voiceChat.calls,
        QStringList({u"changeCurrentKey(%1, -1)"_s.arg(kPeer), u"toggleChatOverlay()"_s}));

    // The toggles here are compared with the value read just before, so the test does not depend
    // on the initial state.
    const bool fullscreen = context().stateGlobal().fullscreen();
    trigger(u"toggle_fullscreen"_s);
    EXPECT_NE(context().stateGlobal().fullscreen(), fullscreen);

    const bool hidden = m_toolbar->hide();
    trigger(u"toggle_toolbar"_s);
    EXPECT_NE(m_toolbar->hide(), hidden);
    const bool pinned = m_toolbar->pin();
    trigger(u"pin_toolbar"_s);
    EXPECT_NE(m_toolbar->pin(), pinned);

    control().reset();
    trigger(u"toggle_recording"_s);
    EXPECT_EQ(control().lastArgs("session_record_screen")["start"], true);
}

TEST_F(SessionShortcutActionsTest, WithoutTabsOrToolbarThoseActionsAreLeftOut)
{
    // The setup has already registered the actions with tabs and a toolbar. Without this clearing
    // the old handlers would still be found.
    ffi().shortcutModel().clear();
    registerSessionShortcutActions(ffi(), nullptr, nullptr);
    for (const QString &id : {u"switch_tab_next"_s, u"switch_tab_prev"_s, u"close_tab"_s,
             u"toggle_toolbar"_s, u"pin_toolbar"_s}) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_FALSE(ffi().shortcutModel().hasHandler(id));
    }
    // Shows that the registration did take place; with nothing registered at all, the checks above
    // would pass too.
    EXPECT_TRUE(ffi().shortcutModel().hasHandler(u"toggle_relative_mouse_mode"_s));
}
