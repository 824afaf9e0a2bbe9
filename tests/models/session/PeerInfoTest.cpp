// What the peer reports about itself and its displays, against a live session of the stand-in:
// the displays it reports and the sizes the core is told, the display shown after unplugging,
// switching and following, resolutions and platform additions.

#include <gtest/gtest.h>

#include <QRect>

#include "LiveSession.h"
#include "LogCapture.h"
#include "TestCore.h"
#include "models/input/InputModel.h"
#include "models/session/SharedStates.h"

using namespace Qt::StringLiterals;
using json = nlohmann::json;

namespace {

// Delivers peer information, display switches, new display lists and platform additions to a live
// session, then reads the session's model and the calls the core recorded. Two tests need no
// session and check a single display object directly. Many of the others start with these three
// displays, and their expected rectangles, scales and indexes are worked out from the values here.
// Peer information has to come before the other events, because those name displays by their index
// in its list.
const char kThreeDisplays[]
    = R"([{"x":0,"y":0,"width":1920,"height":1080,"scaled_width":1280},)"
      R"({"x":1920,"y":0,"width":1280,"height":720},{"x":3200,"y":-200,"width":800,"height":600}])";

/// From a peer that serves one window for all its displays (before 1.2.4).
json peerInfo(const std::string &current, const std::string &displays)
{
    // The current display is an index sent as text, with -1 for all displays at once. Displays,
    // features, resolutions and additions are JSON held in strings, so a test can pass a malformed
    // one inside a well-formed event. Tests that need another platform or version overwrite that
    // key afterwards.
    return {{"name", "peer_info"}, {"version", "1.2.0"}, {"platform", "Windows"},
        {"username", "ann"}, {"hostname", "office"}, {"sas_enabled", "false"},
        {"current_display", current}, {"displays", displays},
        {"features", R"({"privacy_mode":true})"},
        {"resolutions",
            R"({"resolutions":[{"width":1280,"height":720},)"
            R"({"width":1920,"height":1080},{"width":1920,"height":1200}]})"},
        {"platform_additions", R"({"is_installed":true,"idd_impl":"quorvane_idd"})"}};
}

/// The sizes the core was told, as "display:width×height".
QStringList sizesTold(CoreControl &control)
{
    // The calls stay in the order they were made, so the last entry is the newest size. Comparing
    // the whole list also shows that no display was told twice.
    QStringList sizes;
    for (const json &call : control.calls("session_set_size"))
        sizes.append(QString::fromStdString(std::to_string(call["args"]["display"].get<int>()) + ":"
            + std::to_string(call["args"]["width"].get<int>()) + "x"
            + std::to_string(call["args"]["height"].get<int>())));
    return sizes;
}

} // namespace

class PeerInfoTest : public LiveSession
{
};

TEST(PeerInfoDisplay, IsReadFromTheDisplayObject)
{
    // The expected values stand in field order: x, y, width, height, embedded cursor, original
    // width, original height, scale. The scale is width divided by scaled width, 1920 / 1280 =
    // 1.5, and stays at 1 when the scaled width is the larger one. A scaled width sent as text
    // counts like a number, a missing original size becomes -1, and cursor_embedded has to be the
    // number 1, as true leaves it off.
    const struct {
        const char *object;
        PeerInfo::Display expected;
    } rows[] = {
        {R"({})", {}},
        {R"({"x":-1920.5,"y":10,"width":1920,"height":1080,"cursor_embedded":1})",
            {-1920.5, 10, 1920, 1080, true, -1, -1, 1}},
        {R"({"width":1920,"height":1080,"original_width":3840,"original_height":2160})",
            {0, 0, 1920, 1080, false, 3840, 2160, 1}},
        {R"({"width":1920,"scaled_width":1280})", {0, 0, 1920, 720, false, -1, -1, 1.5}},
        {R"({"width":1280,"scaled_width":1920})", {0, 0, 1280, 720, false, -1, -1, 1}},
        {R"({"width":1920,"scaled_width":"1280"})", {0, 0, 1920, 720, false, -1, -1, 1.5}},
        {R"({"cursor_embedded":true})", {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.object);
        const PeerInfo::Display display
            = FfiModel::evtToDisplay(QJsonDocument::fromJson(QByteArray(row.object)).object());
        EXPECT_EQ(display, row.expected);
        // Compared one by one as well, so the test does not rely on the equality operator looking
        // at these fields.
        EXPECT_EQ(display.originalWidth, row.expected.originalWidth);
        EXPECT_EQ(display.originalHeight, row.expected.originalHeight);
        EXPECT_DOUBLE_EQ(display.scale, row.expected.scale);
    }

    const LogCapture log;
    const PeerInfo::Display zero = FfiModel::evtToDisplay(
        QJsonDocument::fromJson(R"({"width":1920,"scaled_width":0})").object());
    // A scaled width of 0 cannot be divided by, so the scale falls back to 1 and the bad pair is
    // logged.
    EXPECT_DOUBLE_EQ(zero.scale, 1);
    EXPECT_EQ(log.matching(u"Invalid scaled_width (0) or width (1920)"_s).size(), 1);
    // Not an integer, or beyond an int: converting those would be undefined.
    for (const char *object : {R"({"width":"wide"})", R"({"width":1e15})", R"({"height":-1e15})",
             R"({"width":2147483648})", R"({"original_width":1e300})", R"({"width":1.5})"}) {
        SCOPED_TRACE(object);
        EXPECT_THROW(FfiModel::evtToDisplay(QJsonDocument::fromJson(object).object()),
            std::invalid_argument);
    }
    // The largest value an int can hold is still accepted, whereas 2147483648 in the list above,
    // one more, is refused.
    EXPECT_EQ(
        FfiModel::evtToDisplay(QJsonDocument::fromJson(R"({"width":2147483647})").object()).width,
        2147483647);
}

TEST(PeerInfoDisplay, OriginalResolutionCountsTheScale)
{
    PeerInfo::Display display;
    display.width = 2880;
    display.height = 1620;
    display.originalWidth = 1920;
    display.originalHeight = 1080;
    // 1920 × 1.5 = 2880 and 1080 × 1.5 = 1620, so the current size is the original one once
    // scaled. With a scale of 1, 2880 is compared with 1920 and no longer matches.
    display.scale = 1.5;
    EXPECT_TRUE(display.isOriginalResolution());
    display.scale = 1;
    EXPECT_FALSE(display.isOriginalResolution());
}

TEST_F(PeerInfoTest, OneDisplayIsShownAndItsSizeTold)
{
    startSession();
    deliver(peerInfo("0", R"([{"x":0,"y":0,"width":1920,"height":1080}])"));
    const PeerInfo &peer = model().peerInfo();
    EXPECT_TRUE(peer.isSet);
    EXPECT_EQ(peer.displaysCount(), 1);
    EXPECT_EQ(peer.primaryDisplay, 0);
    EXPECT_EQ(peer.username, u"ann"_s);
    EXPECT_TRUE(peer.features.privacyMode);
    EXPECT_TRUE(peer.isQuorvaneIdd());
    EXPECT_TRUE(peer.isInstalled());
    EXPECT_EQ(model().rect(), QRect(0, 0, 1920, 1080));
    // The whole list is compared, so the size of the single display must be told exactly once.
    EXPECT_EQ(sizesTold(control()), QStringList {u"0:1920x1080"_s});
    EXPECT_EQ(peer.resolutions, (QList<Resolution> {{1920, 1200}, {1920, 1080}, {1280, 720}}))
        << "largest first, equal widths by height";
    EXPECT_FALSE(model().pendingRestoreDisplay()) << "the display reported is the one shown";
    EXPECT_TRUE(model().waitForFirstImage());
}

TEST_F(PeerInfoTest, AllOfThreeDisplaysAreToldEachWithItsPositionInView)
{
    startSession();
    deliver(peerInfo("-1", kThreeDisplays));
    EXPECT_EQ(model().peerInfo().displaysCount(), 3);
    EXPECT_EQ(model().currentDisplay(), -1);
    // The right edge is 3200 + 800 = 4000. The top is -200 from the third display and the bottom
    // 1080 from the first, which makes a height of 1280.
    EXPECT_EQ(model().rect(), QRect(0, -200, 4000, 1280)) << "the union of all three";
    EXPECT_EQ(
        sizesTold(control()), (QStringList {u"0:1920x1080"_s, u"1:1280x720"_s, u"2:800x600"_s}));
    // With display 0 reduced to 1280 by 720 the lowest edge is 720, so the height is 720 + 200 =
    // 920. The positions are not scaled, so the width stays 4000.
    EXPECT_EQ(model().globalDisplaysRect(), QRect(0, -200, 4000, 920))
        << "display 0 counts scaled by 1.5: 1280 by 720";
}

TEST_F(PeerInfoTest, ALinuxPeersRectanglesUseScaledSizes)
{
    startSession();
    json info = peerInfo("0", kThreeDisplays);
    info["platform"] = "Linux";
    deliver(info);
    // Display 0 is 1920 wide with a scaled width of 1280, so its scale is 1.5 and its height
    // becomes 1080 / 1.5 = 720. The same display from a Windows peer keeps its full size in the
    // test above.
    EXPECT_EQ(model().displaysRect(), QRect(0, 0, 1280, 720));
    EXPECT_EQ(
        model().globalDisplaysRect(), model().getDisplaysRect(model().peerInfo().displays, false));
}

TEST_F(PeerInfoTest, ASecondWindowOfThePeerKeepsItsDisplay)
{
    startSession();
    deliver(peerInfo("0", kThreeDisplays));
    model().setLastSelectedDisplay(2);
    // Lets the core answer that two sessions with this peer are open. The next report names
    // display 1, but the session then keeps display 0.
    control().script("peer_get_sessions_count", {{"value", 2}});
    deliver(peerInfo("1", kThreeDisplays));
    EXPECT_EQ(model().currentDisplay(), 0);
    EXPECT_EQ(model().peerInfo().primaryDisplay, 0) << "the first report's display stays primary";
    EXPECT_EQ(model().pendingRestoreDisplay(), 2)
        << "the user's choice comes back after a reconnect";
}

TEST_F(PeerInfoTest, ReplayedPeerInformationRestoresNothingAndKeepsResolutions)
{
    startSession();
    deliver(peerInfo("0", kThreeDisplays));
    model().setLastSelectedDisplay(2);
    const QList<Resolution> before = model().peerInfo().resolutions;
    json cached = peerInfo("0", kThreeDisplays);
    // A different list on purpose, so that keeping the earlier resolutions can be told apart from
    // reading these.
    cached["resolutions"] = R"([{"width":640,"height":480}])";
    // Handled directly, with the last argument marking the information as replayed. Display 2 was
    // selected before, yet no restore may be left pending.
    testcore::resultOf(model().handlePeerInfo(
        QJsonDocument::fromJson(QByteArray::fromStdString(cached.dump())).object(), kPeer, true));
    EXPECT_FALSE(model().pendingRestoreDisplay());
    EXPECT_EQ(model().peerInfo().resolutions, before);
}

TEST_F(PeerInfoTest, MalformedPeerInformationEndsTheHandlingOfThatEventOnly)
{
    startSession();
    deliver(peerInfo("0", kThreeDisplays));
    const LogCapture log;
    // The first pair has a current display that is not a number, the second a displays text that
    // is an object and not a list. Each must leave the three displays of the first report in
    // place.
    for (const auto &[current, displays] :
        {std::pair {"first", kThreeDisplays}, std::pair {"1", R"({"not":"a list"})"}}) {
        SCOPED_TRACE(current);
        deliver(peerInfo(current, displays));
        EXPECT_EQ(model().peerInfo().displaysCount(), 3);
    }
    // An empty list of displays is well formed, so the count does fall to 0. The unreadable
    // resolutions in the same event cost only themselves: the three known ones stay and one line
    // is logged.
    deliver({{"name", "peer_info"}, {"current_display", "0"}, {"displays", "[]"},
        {"resolutions", "not json"}});
    EXPECT_EQ(model().peerInfo().displaysCount(), 0);
    EXPECT_EQ(model().peerInfo().resolutions.size(), 3) << "kept";
    EXPECT_EQ(log.matching(u"Failed to parse resolutions:"_s).size(), 1);
}

// The first report's display becomes the primary one, and the session then follows the peer to the
// shown one. The remaining list replaces all displays, and target is the index the session must
// switch to.
struct Unplugged {
    const char *name;
    std::string first;
    std::string shown;
    std::string remaining;
    int target;
};

// Prints the row's name when a case fails. It has to stand beside Unplugged in the same namespace
// for GoogleTest to find it.
void PrintTo(const Unplugged &row, std::ostream *out)
{
    *out << row.name;
}

class UnpluggedDisplay : public LiveSession, public ::testing::WithParamInterface<Unplugged>
{
};

TEST_P(UnpluggedDisplay, GoesToThePrimaryElseTheFirst)
{
    const Unplugged &row = GetParam();
    startSession();
    deliver(peerInfo(row.first, kThreeDisplays));
    // Moves the session to the display about to vanish without changing the primary one. In the
    // second row both are display 2 already.
    deliver({{"name", "follow_current_display"}, {"display_idx", row.shown}});
    // The remaining list has at most two entries, so index 2, the display shown, no longer exists.
    deliver({{"name", "sync_peer_info"}, {"displays", row.remaining}});
    ASSERT_EQ(dialogs().boxes.size(), 1);
    EXPECT_EQ(dialogs().boxes.front().request.type, u"custom-nook-nocancel-hasclose-info"_s);
    EXPECT_EQ(dialogs().boxes.front().request.text, u"display_is_plugged_out_msg"_s);
    // The core receives a list of displays, here holding one index, and not a bare number.
    EXPECT_EQ(control().lastArgs("session_switch_display")["value"], json({row.target}));
}

// In the first row primary display 1 still lies within the two that remain, so it is chosen. In
// the second, primary display 2 lies beyond the single one left, so the choice falls to 0.
INSTANTIATE_TEST_SUITE_P(Cases, UnpluggedDisplay,
    ::testing::Values(Unplugged {"primaryStillThere", "1", "2",
                          R"([{"width":800,"height":600},{"width":640,"height":480}])", 1},
        Unplugged {"primaryGoneToo", "2", "2", R"([{"width":800,"height":600}])", 0}));

TEST_F(PeerInfoTest, NoDisplaysLeftSaysSo)
{
    startSession();
    deliver(peerInfo("0", kThreeDisplays));
    deliver({{"name", "follow_current_display"}, {"display_idx", "2"}});
    // With an empty list there is no index to fall back to, so an error box replaces the unplugged
    // notice.
    deliver({{"name", "sync_peer_info"}, {"displays", "[]"}});
    ASSERT_EQ(dialogs().boxes.size(), 1);
    EXPECT_EQ(dialogs().boxes.front().request.type, u"nocancel-error"_s);
    EXPECT_EQ(dialogs().boxes.front().request.text, u"No Displays"_s);
}

TEST_F(PeerInfoTest, SwitchingDisplaysKeepsTheKnownScaleAndRejectsUnknownIndexes)
{
    startSession();
    deliver(peerInfo("1", kThreeDisplays));
    const LogCapture log;
    // This event carries no scaled width, so the scale of 1.5 can only come from the earlier
    // report. The original size check needs it: 1920 × 1.5 = 2880 and 1080 × 1.5 = 1620.
    deliver({{"name", "switch_display"}, {"display", "0"}, {"x", "0"}, {"y", "0"},
        {"width", "2880"}, {"height", "1620"}, {"original_width", "1920"},
        {"original_height", "1080"}, {"resolutions", R"([{"width":2880,"height":1620}])"}});
    EXPECT_EQ(model().currentDisplay(), 0);
    EXPECT_DOUBLE_EQ(model().peerInfo().displays[0].scale, 1.5) << "kept from the peer's report";
    EXPECT_TRUE(model().isOriginalResolution());
    // The shared state has to follow the model, as others read the peer's current display from the
    // registry.
    EXPECT_EQ(CurrentDisplayState::find(context().registry(), kPeer)->value(), 0);
    EXPECT_EQ(sizesTold(control()).last(), u"0:2880x1620"_s);

    // 3 is one past the last of the three displays, and -2 lies just below -1, which stands for
    // all displays.
    for (const char *index : {"3", "-2"}) {
        SCOPED_TRACE(index);
        deliver({{"name", "switch_display"}, {"display", index}, {"width", "1"}, {"height", "1"}});
        EXPECT_EQ(model().currentDisplay(), 0) << "painting and input stay on the display shown";
        EXPECT_EQ(model().peerInfo().displaysCount(), 3);
    }
    EXPECT_EQ(log.matching(u"switch_display to an unknown display"_s).size(), 2);
}

TEST_F(PeerInfoTest, FollowingThePeerChangesNothingWhileAllDisplaysAreShown)
{
    startSession();
    deliver(peerInfo("-1", kThreeDisplays));
    // Counted before the event, since handling the peer information may have switched displays
    // already.
    const size_t switches = control().calls("session_switch_display").size();
    deliver({{"name", "follow_current_display"}, {"display_idx", "2"}});
    EXPECT_EQ(model().currentDisplay(), -1);
    EXPECT_EQ(control().calls("session_switch_display").size(), switches);
}

TEST_F(PeerInfoTest, PlatformAdditionsWithAnEmptyTextDropOnlyTheVirtualDisplays)
{
    startSession();
    deliver(peerInfo("0", kThreeDisplays));
    // These keys are merged into the additions of the first report and do not replace them. One
    // lists the virtual displays by number, the other gives only a count.
    deliver({{"name", "sync_platform_additions"},
        {"platform_additions",
            R"({"quorvane_virtual_displays":[1,2],"amyuni_virtual_displays":1})"}});
    EXPECT_EQ(model().peerInfo().quorvaneVirtualDisplays(), (QList<int> {1, 2}));
    EXPECT_EQ(model().peerInfo().amyuniVirtualDisplayCount(), 1);
    deliver({{"name", "sync_platform_additions"}, {"platform_additions", ""}});
    EXPECT_TRUE(model().peerInfo().quorvaneVirtualDisplays().isEmpty());
    EXPECT_EQ(model().peerInfo().amyuniVirtualDisplayCount(), 0);
    EXPECT_TRUE(model().peerInfo().isQuorvaneIdd()) << "other keys stay";
}

TEST_F(PeerInfoTest, AllMyDisplaysSpreadTheSessionOverEveryLocalScreen)
{
    startSession();
    control().script(
        "session_get_use_all_my_displays_for_the_remote_session", {{"value", "Y"}}, -1);
    sessionWindow().screens = {QRectF(0, 0, 1920, 1080), QRectF(1920, 0, 1920, 1080)};
    // The template's version 1.2.0 stands for a peer with a single window for all displays.
    // Spreading needs one that supports several sessions, so the version is raised.
    json info = peerInfo("2", kThreeDisplays);
    info["version"] = "1.5.0";
    deliver(info);
    ASSERT_TRUE(model().peerInfo().isSupportMultiUiSession);
    // The further window opens on its own time after the event is handled, so it is awaited before
    // the checks.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sessionWindow().monitorsOpened.isEmpty(); }, 5000));
    // The report names display 2, but spreading starts again at display 0, which fills the first
    // screen. Display 1 goes to the second screen, and display 2 has no screen left and is not
    // opened.
    EXPECT_EQ(model().currentDisplay(), 0);
    EXPECT_EQ(sessionWindow().fullscreenOn, QList<QRectF> {QRectF(0, 0, 1920, 1080)});
    EXPECT_EQ(sessionWindow().monitorsOpened, QStringList {u"1 of 3 on 1920,0"_s})
        << "as many displays as screens";
    EXPECT_FALSE(model().pendingRestoreDisplay()) << "no restore while spreading";
}

TEST_F(PeerInfoTest, TheDemoPeerReportsItsDisplaysAndTheOneItNowSends)
{
    // A peer that serves all its displays in one window follows the display it sends.
    control().config({{"demo-displays", "1920x1080,1280x720,1024x768"}, {"demo-version", "1.2.0"}});
    startSession();
    // The demo peer reports its displays only after the password is accepted, so the login comes
    // first and the report is awaited.
    ffi().login(QString(), QString(), ffi().sessionId(), u"secret"_s, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return model().peerInfo().isSet; }, 5000));
    EXPECT_EQ(model().peerInfo().displaysCount(), 3);
    EXPECT_EQ(model().peerInfo().platform, u"Linux"_s);

    const auto demoSend = [&](json request) {
        request["cmd"] = "demoSend";
        request["sessionId"] = sessionId();
        return control().request(request)["sent"].get<bool>();
    };
    ASSERT_TRUE(demoSend({{"event", "switch_display"}, {"display", 2}}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return model().currentDisplay() == 2; }, 5000));
    // The demo peer sets its displays side by side, so the third begins at 1920 + 1280 = 3200.
    EXPECT_EQ(model().rect(), QRect(3200, 0, 1024, 768));
    EXPECT_FALSE(demoSend({{"event", "switch_display"}, {"display", 3}}));

    ASSERT_TRUE(demoSend({{"event", "msgbox"}, {"type", "error"}, {"title", "Connection Error"},
        {"text", "Reset by peer"}, {"hasRetry", true}}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs().boxes.isEmpty(); }, 5000));
    // The first retry of a new series waits one second, the same as for a message box delivered
    // directly.
    EXPECT_EQ(dialogs().boxes.last().request.reconnectTimeout, 1);
}
