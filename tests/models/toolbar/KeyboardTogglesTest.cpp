// The keyboard menu's toggles over a live session: which toggles a peer and the session's
// permissions offer and let the user change, and where "Reverse mouse wheel" reads its value.

#include "models/toolbar/KeyboardToggles.h"

#include "LiveSession.h"
#include "models/shortcuts/ShortcutModel.h"

using namespace Qt::StringLiterals;

namespace {

// One peer and what the session allows, with the toggles that must result. `expected` is compared
// in order, so a row fixes the position of a toggle as well as its presence and its disabled
// state.
struct TogglesCase {
    const char *name;
    const char *platform;
    const char *version;
    bool keyboard;
    bool viewOnly;
    /// Each toggle's text, with " (disabled)" when it cannot be changed.
    QStringList expected;
};

const TogglesCase kTogglesCases[] = {
    {"MacPeer", "Mac OS", "1.4.5", true, false,
        {u"Swap control-command key"_s, u"Relative mouse mode"_s, u"Reverse mouse wheel"_s,
            u"Swap left and right mouse buttons"_s}},
    {"WindowsPeer", "Windows", "1.4.5", true, false,
        {u"Relative mouse mode"_s, u"Reverse mouse wheel"_s,
            u"Swap left and right mouse buttons"_s}},
    {"PeerWithoutRelativeMouseMode", "Windows", "1.4.4", true, false,
        {u"Reverse mouse wheel"_s, u"Swap left and right mouse buttons"_s}},
    {"LinuxPeer", "Linux", "1.4.8", true, false,
        {u"Reverse mouse wheel"_s, u"Swap left and right mouse buttons"_s}},
    {"KeyboardRefused", "Mac OS", "1.4.5", false, false, {}},
    {"ViewOnly", "Mac OS", "1.4.5", true, true,
        {u"Swap control-command key (disabled)"_s, u"Reverse mouse wheel (disabled)"_s,
            u"Swap left and right mouse buttons (disabled)"_s}},
};

class KeyboardTogglesTest : public LiveSession
{
public:
    // Overwrites these fields in the session's own peer info and leaves the rest as the session
    // start left it, so call it after startSession().
    void peerIs(const char *platform, const char *version)
    {
        PeerInfo &peer = model().peerInfo();
        peer.platform = QString::fromLatin1(platform);
        peer.version = QString::fromLatin1(version);
        peer.isSet = true;
    }
};

class KeyboardTogglesVisibility : public KeyboardTogglesTest,
                                  public testing::WithParamInterface<TogglesCase>
{
};

} // namespace

TEST_P(KeyboardTogglesVisibility, OffersTheTogglesTheSessionAllows)
{
    const TogglesCase &row = GetParam();
    startSession();
    peerIs(row.platform, row.version);
    // Permission and view-only state are set before the list is built, because the texts below
    // come from a single build.
    if (!row.keyboard)
        model().peerPermissions().set({{u"keyboard"_s, false}});
    if (row.viewOnly)
        model().setViewOnly(kPeer, true);
    QStringList shown;
    for (const TToggleMenu &toggle : toolbarKeyboardToggles(ffi()))
        shown.append(toggle.child + (toggle.onChanged ? QString() : u" (disabled)"_s));
    EXPECT_EQ(shown, row.expected);
    // Building the list above is also what settles the shortcut. In the view-only row the swap
    // toggle is listed yet has no handler, so being listed is not enough.
    EXPECT_EQ(ffi().shortcutModel().hasHandler(u"toggle_swap_left_right_mouse"_s),
        row.keyboard && !row.viewOnly)
        << "a toggle the user cannot change has no shortcut either";
}

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Peers, KeyboardTogglesVisibility, testing::ValuesIn(kTogglesCases),
    [](const testing::TestParamInfo<TogglesCase> &row) { return std::string(row.param.name); });

TEST_F(KeyboardTogglesTest, ReverseMouseWheelFallsBackToTheUserDefault)
{
    startSession();
    peerIs("Windows", "1.4.5");
    struct Case {
        const char *own; ///< the session's value; null when it has none
        const char *userDefault;
        bool checked;
    };
    // Null and the empty string both count as no own value and take the default, so {"", "Y"} is
    // checked. An own value wins over the default: {"N", "Y"} is unchecked and {"Y", ""} is
    // checked.
    for (const Case &each : {Case {nullptr, "Y", true}, Case {"", "Y", true},
             Case {"N", "Y", false}, Case {"Y", "", true}, Case {nullptr, "", false}}) {
        SCOPED_TRACE(std::string(each.own ? each.own : "none") + " / " + each.userDefault);
        control().script("session_get_reverse_mouse_wheel_sync",
            {{"value", each.own ? nlohmann::json(each.own) : nlohmann::json()}});
        const bool ownIsSet = each.own && *each.own;
        if (!ownIsSet)
            control().script("main_get_user_default_option", {{"value", each.userDefault}});
        bool checked = false;
        for (const TToggleMenu &toggle : toolbarKeyboardToggles(ffi())) {
            if (toggle.child == u"Reverse mouse wheel"_s)
                checked = toggle.value;
        }
        EXPECT_EQ(checked, each.checked);
    }

    // The change stores the session's own value.
    for (const TToggleMenu &toggle : toolbarKeyboardToggles(ffi())) {
        if (toggle.child == u"Reverse mouse wheel"_s)
            toggle.onChanged(true);
    }
    // The call may reach the core after onChanged() has returned, so the test waits for it before
    // reading its arguments.
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return !control().calls("session_set_reverse_mouse_wheel").empty(); }, 5000));
    EXPECT_EQ(control().lastArgs("session_set_reverse_mouse_wheel")["value"], "Y");
}
