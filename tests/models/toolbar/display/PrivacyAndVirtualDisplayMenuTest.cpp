// The display menu's privacy-mode entries (by the implementations the peer names, its
// permission and the display shown) and its virtual-display entries (for either driver, none or
// all plugged in, and while privacy mode is on).

#include "models/display/PrivacyDisplayRules.h"
#include "models/session/FFI.h"
#include "models/toolbar/display/PrivacyModeMenu.h"
#include "models/toolbar/display/VirtualDisplayMenu.h"
#include "toolbar/display/DisplayMenuSession.h"

using namespace Qt::StringLiterals;
using json = nlohmann::json;

namespace {

const QString kMag = u"privacy_mode_impl_mag"_s;
const QString kVirtual = u"privacy_mode_impl_virtual_display"_s;
// Each pair is an implementation key followed by the key of its label. The order matters to the
// tests below, which take entry 0 as the magnifier and entry 1 as the virtual display.
const char *const kTwoImpls = R"({"supported_privacy_mode_impl": [
    ["privacy_mode_impl_mag", "privacy_mode_impl_mag_tip"],
    ["privacy_mode_impl_virtual_display", "privacy_mode_impl_virtual_display_tip"]]})";

} // namespace

// The tests set what the peer reports (additions, permission, privacy state, shown display), build
// the menu with entries() and run an entry's onChanged. What that did is then read back from the
// calls recorded by control(), or from dialogs() when the change was refused.
class PrivacyModeMenuTest : public DisplayMenuSession
{
protected:
    // The menu is built anew on each call, so state has to be set before calling. A list kept from
    // an earlier call still describes the earlier state.
    QList<TToggleMenu> entries() { return toolbarPrivacyMode(ffi(), kPeer); }
    /// What the session asked the core to do about privacy mode, oldest first.
    QStringList sent()
    {
        // Calls that carry an implementation key come first and plain toggles after them, so the
        // order of calls holds within each kind but not between the two.
        QStringList calls;
        for (const json &call : control().calls("session_toggle_privacy_mode")) {
            calls.append(QString::fromStdString(call["args"]["implKey"].get<std::string>())
                + (call["args"]["on"].get<bool>() ? u" on"_s : u" off"_s));
        }
        for (const json &call : control().calls("session_toggle_option")) {
            // The option call is not specific to privacy mode, so other options that went the same
            // way are left out.
            if (call["args"]["value"] == "privacy-mode")
                calls.append(u"privacy-mode"_s);
        }
        return calls;
    }
    // Toggles return before the core has recorded them. Asking for an option and waiting for its
    // answer is a round trip behind them, so sent() read afterwards includes them; the option's
    // name and value do not matter.
    void waitForCalls() { testcore::resultOf(ops().sessionGetOption(ffi().sessionId(), u"x"_s)); }
};

TEST_F(PrivacyModeMenuTest, APeerWithoutImplementationsFlipsThePlainToggle)
{
    const QList<TToggleMenu> menu = entries();
    ASSERT_EQ(labels(menu), QStringList {tr(u"Privacy mode"_s)});
    // No privacy state has been set, so the toggle starts unchecked.
    EXPECT_FALSE(menu[0].value);
    menu[0].onChanged(true);
    waitForCalls();
    EXPECT_EQ(sent(), QStringList {u"privacy-mode"_s}) << "no implementation key is sent";
}

TEST_F(PrivacyModeMenuTest, EntriesFollowTheImplementationsAndThePermission)
{
    // `state` is the key of the implementation that is on, empty when privacy mode is off.
    // `enabled` tells whether an entry has an onChanged callback, as a disabled entry is one
    // without it.
    struct Row {
        const char *name;
        const char *additions;
        QString state;
        bool permitted;
        QStringList labels;
        QList<bool> values;
        QList<bool> enabled;
    };
    const QString single = u"Privacy mode"_s;
    // A single implementation is labelled with the plain text, not with its own tip. An empty list
    // differs from a missing one: `[]` gives no entry at all, while `{}` falls back to the plain
    // toggle. With two implementations the values follow the state: the virtual display being on
    // gives {false, true}.
    const Row rows[] = {
        {"one implementation", R"({"supported_privacy_mode_impl": [["privacy_mode_impl_mag",
            "privacy_mode_impl_mag_tip"]]})",
            {}, true, {single}, {false}, {true}},
        {"an empty list", R"({"supported_privacy_mode_impl": []})", {}, true, {}, {}, {}},
        {"two, the second on", kTwoImpls, kVirtual, true,
            {u"privacy_mode_impl_mag_tip"_s, u"privacy_mode_impl_virtual_display_tip"_s},
            {false, true}, {true, true}},
        {"two, denied while one is on: only that one, to turn off", kTwoImpls, kVirtual, false,
            {u"privacy_mode_impl_virtual_display_tip"_s}, {true}, {true}},
        {"two, denied while off: nothing", kTwoImpls, {}, false, {}, {}, {}},
        {"none named, denied while on: it can be turned off", "{}", kMag, false, {single}, {true},
            {true}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        additions(row.additions);
        setPrivacy(row.state);
        // The permission is set in each row, allowed or not, so that a denial in one row does not
        // carry over to the next.
        model().peerPermissions().set({{u"privacy_mode"_s, row.permitted}});
        const QList<TToggleMenu> menu = entries();
        EXPECT_EQ(labels(menu), translated(row.labels));
        QList<bool> values;
        QList<bool> enabled;
        for (const TToggleMenu &each : menu) {
            values.append(each.value);
            enabled.append(bool(each.onChanged));
        }
        EXPECT_EQ(values, row.values);
        EXPECT_EQ(enabled, row.enabled);
    }

    // View-only disables every entry.
    additions(kTwoImpls);
    // The last row denied the permission while the magnifier was on, which would list just the
    // entry that is on. Clearing it leaves view-only as the reason for the missing callbacks.
    model().peerPermissions().clear();
    model().setViewOnly(kPeer, true);
    for (const TToggleMenu &each : entries())
        EXPECT_FALSE(each.onChanged) << each.child.toStdString();
}

TEST_F(PrivacyModeMenuTest, AChangeSendsTheImplementationAndTurningOnIsRefusedOffTheFirstDisplay)
{
    // The peer has two displays and shows the first, where turning on is accepted.
    peer(u"Linux"_s, u"1.4.8"_s, 2, 0);
    additions(kTwoImpls);
    // Read before the toggle: the untouched time lies one hour before the test clock's present, so
    // a stamp of "now" is exactly 3600 seconds later.
    const QDateTime longAgo = togglePrivacyModeTime(context());
    entries()[1].onChanged(true);
    waitForCalls();
    EXPECT_EQ(sent(), QStringList {kVirtual + u" on"_s});
    const QDateTime stamped = togglePrivacyModeTime(context());
    EXPECT_EQ(longAgo.secsTo(stamped), 3600) << "the window's toggle time is now";

    // Showing the second display, with an implementation that cannot follow display switches.
    clock().advance(std::chrono::seconds(5));
    // The clock has moved five seconds, so a new stamp would differ from `stamped`. The reset
    // drops the call recorded above; without it sent() could not come out empty.
    control().reset();
    peerInfo().currentDisplay = 1;
    entries()[0].onChanged(true);
    waitForCalls();
    EXPECT_TRUE(sent().isEmpty()) << "nothing reaches the core";
    EXPECT_EQ(togglePrivacyModeTime(context()), stamped) << "nor is the time stamped";
    // The size is asserted because the next line reads the first box.
    ASSERT_EQ(dialogs().boxes.size(), 1);
    const MsgBoxRequest &box = dialogs().boxes[0].request;
    EXPECT_EQ(box.type, u"custom-nook-nocancel-hasclose"_s);
    EXPECT_EQ(box.title, u"info"_s);
    EXPECT_EQ(box.text, u"Please switch to Display 1 first"_s);
    EXPECT_EQ(box.link, QString());

    // Turning off is never refused; a Windows peer's magnifier follows display switches.
    setPrivacy(kVirtual);
    entries()[1].onChanged(false);
    // The second of two displays is still shown and the entry is again the magnifier, so the
    // platform is what separates this accepted change from the one refused above.
    peer(u"Windows"_s, u"1.4.8"_s, 2, 1);
    additions(kTwoImpls);
    // The state is cleared so that the change below is a turn from off to on.
    setPrivacy({});
    entries()[0].onChanged(true);
    waitForCalls();
    EXPECT_EQ(sent(), QStringList({kVirtual + u" off"_s, kMag + u" on"_s}));
    // The single box is the one from the refusal above; neither of the last two changes added
    // another.
    EXPECT_EQ(dialogs().boxes.size(), 1);
}

TEST_F(PrivacyModeMenuTest, TheDemoPeerReportsTheStateItWasSet)
{
    additions(R"({"supported_privacy_mode_impl": [["privacy_mode_impl_mag",
        "privacy_mode_impl_mag_tip"]]})");
    // No answer is scripted here. The toggle goes to the demo peer and privacy() changes once the
    // peer reports back, hence the waiting; the entry is rebuilt before turning off so that it
    // reflects the new state.
    entries()[0].onChanged(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return privacy() == kMag; }, 5000));
    entries()[0].onChanged(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return privacy().isEmpty(); }, 5000));
}

// Works like the privacy-mode fixture: set the peer's additions, build the menu, run its callbacks
// and read the recorded plug calls. It also counts how often the menu ran the callback handed to
// it.
class VirtualDisplayMenuTest : public DisplayMenuSession
{
protected:
    VirtualDisplayMenu menu()
    {
        return getVirtualDisplayMenuChildren(ffi(), kPeer, [this] { ++afterActions; });
    }
    /// The plug calls sent, as "index on|off".
    QStringList plugs()
    {
        // The same round trip as waitForCalls() above, so that plug calls sent just before are
        // recorded by the time they are read.
        testcore::resultOf(ops().sessionGetOption(ffi().sessionId(), u"x"_s));
        QStringList calls;
        for (const json &call : control().calls("session_toggle_virtual_display")) {
            calls.append(QString::number(call["args"]["index"].get<int>())
                + (call["args"]["on"].get<bool>() ? u" on"_s : u" off"_s));
        }
        return calls;
    }

    // Raised by the callback given to the menu. The fixture outlives the menus a test builds, so
    // capturing `this` there holds.
    int afterActions = 0;
};

TEST_F(VirtualDisplayMenuTest, OnlyAnInstalledWindowsPeerWithAKnownDriverHasTheSection)
{
    // Each condition fails in a row of its own: a known driver on a peer that is not installed, an
    // installed peer with an unknown driver, and a known driver on another platform.
    const struct {
        const char *platform;
        const char *additions;
        VirtualDisplayMenu::Kind kind;
    } rows[] = {
        {"Windows", R"({"is_installed": true, "idd_impl": "quorvane_idd"})",
            VirtualDisplayMenu::Kind::ownDriver},
        {"Windows", R"({"is_installed": true, "idd_impl": "amyuni_idd"})",
            VirtualDisplayMenu::Kind::otherDriver},
        {"Windows", R"({"is_installed": false, "idd_impl": "quorvane_idd"})",
            VirtualDisplayMenu::Kind::none},
        {"Windows", R"({"is_installed": true, "idd_impl": "other"})",
            VirtualDisplayMenu::Kind::none},
        {"Linux", R"({"idd_impl": "quorvane_idd"})", VirtualDisplayMenu::Kind::none},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.platform) + " " + row.additions);
        peer(QString::fromLatin1(row.platform), u"1.4.8"_s);
        additions(row.additions);
        EXPECT_EQ(menu().kind, row.kind);
    }
}

TEST_F(VirtualDisplayMenuTest, OwnDriverCheckboxesAndPlugOutAll)
{
    // The peer lists plugged displays by numbers starting at 1, while the entries are indexed from
    // 0: "[2]" checks displays[1] and leaves the other three unchecked.
    const struct {
        const char *plugged;
        QList<bool> checked;
    } rows[] = {{"[]", {false, false, false, false}}, {"[1, 2, 3, 4]", {true, true, true, true}},
        {"[2]", {false, true, false, false}}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.plugged);
        additions(("{\"is_installed\": true, \"idd_impl\": \"quorvane_idd\", "
                   "\"quorvane_virtual_displays\": "
            + std::string(row.plugged) + "}")
                      .c_str());
        const VirtualDisplayMenu entries = menu();
        QList<bool> checked;
        for (const TToggleMenu &display : entries.displays) {
            checked.append(display.value);
            EXPECT_TRUE(display.onChanged);
        }
        EXPECT_EQ(checked, row.checked);
        // The last label ends in 4, so the labels count from 1 like the peer's numbers.
        EXPECT_EQ(entries.displays.last().child, tr(u"Virtual display"_s) + u" 4"_s);
        EXPECT_TRUE(entries.plugOutAll.onPressed) << "even with none plugged in";
    }
    // The peer is still as the last row left it, with display 2 plugged in, so the third box is
    // unchecked and turning it on is a real change.
    const VirtualDisplayMenu entries = menu();
    entries.displays[2].onChanged(true);
    entries.plugOutAll.onPressed();
    // displays[2] is sent as index 3, the peer's own numbering. Plugging out all is one call with
    // index -1 rather than one per display.
    EXPECT_EQ(plugs(), QStringList({u"3 on"_s, u"-1 off"_s}));
    // One run of the callback for the checkbox and one for plugging out all.
    EXPECT_EQ(afterActions, 2);
}

TEST_F(VirtualDisplayMenuTest, TheOtherDriverCountsFromNoneToFour)
{
    // Minus and "plug out all" need at least one display, plus needs room below the limit of four.
    // At 0 only plus works, at 2 all three do, and at 4 only plus is disabled.
    const struct {
        int count;
        bool minus;
        bool plus;
        bool plugOutAll;
    } rows[] = {{0, false, true, false}, {2, true, true, true}, {4, true, false, true}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.count);
        additions(("{\"is_installed\": true, \"idd_impl\": \"amyuni_idd\", "
                   "\"amyuni_virtual_displays\": "
            + std::to_string(row.count) + "}")
                      .c_str());
        const VirtualDisplayMenu entries = menu();
        EXPECT_EQ(entries.count, row.count);
        EXPECT_EQ(bool(entries.onMinus), row.minus);
        EXPECT_EQ(bool(entries.onPlus), row.plus);
        EXPECT_EQ(bool(entries.plugOutAll.onPressed), row.plugOutAll);
    }
    additions(R"({"is_installed": true, "idd_impl": "amyuni_idd", "amyuni_virtual_displays": 2})");
    const VirtualDisplayMenu entries = menu();
    entries.onMinus();
    entries.onPlus();
    // This driver is driven by count, not by display: both calls carry index 0, and on or off
    // alone tells plus from minus.
    EXPECT_EQ(plugs(), QStringList({u"0 off"_s, u"0 on"_s}));
}

TEST_F(VirtualDisplayMenuTest, PrivacyModeDisablesEveryEntry)
{
    for (const char *driver : {"quorvane_idd", "amyuni_idd"}) {
        SCOPED_TRACE(driver);
        // Both drivers' keys are given, with one display plugged in for the own driver and two of
        // four for the other. Without privacy mode these counts would leave the entries enabled,
        // so the missing callbacks come from privacy mode.
        additions(("{\"is_installed\": true, \"idd_impl\": \"" + std::string(driver)
            + "\", \"quorvane_virtual_displays\": [1], \"amyuni_virtual_displays\": 2}")
                      .c_str());
        setPrivacy(u"privacy_mode_impl_mag"_s);
        const VirtualDisplayMenu entries = menu();
        // The section itself stays; only its callbacks are gone.
        EXPECT_NE(entries.kind, VirtualDisplayMenu::Kind::none);
        for (const TToggleMenu &display : entries.displays)
            EXPECT_FALSE(display.onChanged);
        EXPECT_FALSE(entries.onMinus);
        EXPECT_FALSE(entries.onPlus);
        EXPECT_FALSE(entries.plugOutAll.onPressed);
        setPrivacy({});
    }
}
