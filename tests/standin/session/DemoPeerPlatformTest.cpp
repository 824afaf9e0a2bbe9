// The demo peer's platform as the settings choose it: what it reports in its peer information,
// the codecs a session may use and the one it encodes with, privacy mode reported back, and
// virtual displays that come and go with the displays it reports.

#include "DemoSession.h"
#include "QuorvaneSessionOps.h"

using namespace Qt::StringLiterals;
using nlohmann::json;
using testcore::resultOf;

// Each test connects through connect() with its own settings and compares what the peer reports
// with them. Settings stay in force from one config call to the next, so a second connection in
// the same test builds on the first. Many event fields hold JSON as text and go through parsed()
// before they are compared; later reports are awaited by their number, counted from the start of
// the session.
class DemoPeerPlatform : public CoreTest
{
protected:
    void TearDown() override
    {
        // The session has to go before the base class takes down the core it was created with.
        connected.reset();
        CoreTest::TearDown();
    }
    /// Connects with the settings and answers the peer's information.
    json connect(json config)
    {
        // One real display for every test, so the displays reported are always 1 plus the virtual
        // ones.
        config["demo-displays"] = "320x200";
        control().config(config);
        connected = std::make_unique<DemoSession>(core());
        // ASSERT needs a function without a result, so a failed add is only recorded here and the
        // wait below then gives what it can.
        EXPECT_EQ(connected->add(), QString());
        connected->start();
        return connected->waitForEvent("peer_info");
    }
    static json parsed(const json &text) { return json::parse(text.get<std::string>()); }
    static int displaysOf(const json &event) { return int(parsed(event["displays"]).size()); }

    std::unique_ptr<DemoSession> connected;
};

TEST_F(DemoPeerPlatform, EachSettingShowsInThePeerInformation)
{
    // The spaces after the comma in the implementation list are dropped, and each name is reported
    // as a pair with its "_tip" text key.
    const json info = connect({{"demo-platform", "Windows"}, {"demo-version", "1.2.3"},
        {"demo-sas", "Y"}, {"demo-wayland", "Y"}, {"demo-installed", "N"},
        {"demo-file-clipboard", "Y"}, {"demo-privacy-mode", "Y"},
        {"demo-privacy-impls", "privacy_mode_impl_mag, privacy_mode_impl_virtual_display"},
        {"demo-idd", "quorvane"}, {"demo-virtual-displays", "2"}});
    ASSERT_FALSE(info.is_null());
    EXPECT_EQ(info["platform"], "Windows");
    EXPECT_EQ(info["version"], "1.2.3");
    EXPECT_EQ(info["sas_enabled"], "true");
    EXPECT_EQ(parsed(info["features"]), (json {{"privacy_mode", true}}));
    // Compared as a whole, so an unexpected extra key fails too, while the order of keys doesn't
    // matter. This driver reports the indexes of its displays: 2 configured gives [1, 2].
    EXPECT_EQ(parsed(info["platform_additions"]),
        json::parse(R"({"is_installed": false, "is_wayland": true, "has_file_clipboard": true,
            "supported_privacy_mode_impl": [
                ["privacy_mode_impl_mag", "privacy_mode_impl_mag_tip"],
                ["privacy_mode_impl_virtual_display", "privacy_mode_impl_virtual_display_tip"]],
            "idd_impl": "quorvane_idd", "quorvane_virtual_displays": [1, 2]})"));
    EXPECT_EQ(displaysOf(info), 3) << "the virtual displays after the real one";
    EXPECT_EQ(resultOf(sessionOps().sessionGetPlatform(connected->id(), true)), u"Windows"_s);
}

TEST_F(DemoPeerPlatform, ByDefaultALinuxPeerWithoutDriversOrListedImplementations)
{
    const json info = connect(json::object());
    EXPECT_EQ(info["platform"], "Linux");
    EXPECT_EQ(info["sas_enabled"], "false");
    EXPECT_EQ(parsed(info["features"]), (json {{"privacy_mode", false}}));
    // Settings that weren't given leave no keys behind: no driver, no privacy implementations, no
    // clipboard flag.
    EXPECT_EQ(parsed(info["platform_additions"]), (json {{"is_installed", true}}));
    EXPECT_EQ(QString(resultOf(sessionOps().sessionAlternativeCodecs(connected->id()))),
        uR"({"vp8":true,"av1":false,"h264":false,"h265":false})"_s);

    // These stay in force for the connect() below, which adds only the display size.
    control().config({{"demo-privacy-impls", "none"}, {"demo-idd", "amyuni"},
        {"demo-virtual-displays", "9"}, {"demo-codecs", "none"}});
    // The assignment in connect() creates the new session before it lets go of the old one, so the
    // old one is closed here first.
    connected.reset();
    const json other = connect(json::object());
    // The setting "none" gives an empty list, unlike a missing setting, which gives no key. This
    // driver reports a number instead of indexes, and 9 is cut to 4.
    EXPECT_EQ(parsed(other["platform_additions"]),
        json::parse(R"({"is_installed": true, "supported_privacy_mode_impl": [],
            "idd_impl": "amyuni_idd", "amyuni_virtual_displays": 4})"))
        << "at most four virtual displays";
    EXPECT_EQ(QString(resultOf(sessionOps().sessionAlternativeCodecs(connected->id()))),
        uR"({"vp8":false,"av1":false,"h264":false,"h265":false})"_s);
}

TEST_F(DemoPeerPlatform, TheCodecInUseFollowsThePreferenceTheSessionMayUse)
{
    connect({{"demo-codecs", "av1,h265"}});
    const QUuid &id = connected->id();
    ASSERT_FALSE(connected->waitForEvent("update_quality_status").is_null());
    // VP9 is used before any preference is set, although the setting names only AV1 and H265.
    EXPECT_EQ(connected->events("update_quality_status").back()["codec_format"], "VP9");
    // The order matters: "vp8" isn't among the allowed codecs and must bring back VP9 instead of
    // staying with the AV1 of the row before. Likewise "auto" has to leave H265 again.
    const struct {
        const char *preference;
        const char *inUse;
    } rows[] = {{"av1", "AV1"}, {"vp8", "VP9"}, {"h265", "H265"}, {"auto", "VP9"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.preference);
        // Taken before the preference changes, so the wait goes past the reports already seen.
        const int nth = int(connected->events("update_quality_status").size()) + 1;
        // Stored first, because the call that follows names no codec and has only the stored
        // preference to go by.
        resultOf(sessionOps().sessionPeerOption(
            id, u"codec-preference"_s, QString::fromLatin1(row.preference)));
        resultOf(sessionOps().sessionChangePreferCodec(id));
        const json status = connected->waitForEvent("update_quality_status", nth);
        ASSERT_FALSE(status.is_null());
        EXPECT_EQ(status["codec_format"], row.inUse);
    }
}

TEST_F(DemoPeerPlatform, PrivacyModeIsReportedBackWithItsImplementation)
{
    connect({{"demo-privacy-mode", "Y"}});
    const QUuid &id = connected->id();
    resultOf(sessionOps().sessionTogglePrivacyMode(id, u"privacy_mode_impl_mag"_s, true));
    ASSERT_FALSE(connected->waitForEvent("update_privacy_mode").is_null());
    // The fallback is the opposite of what is expected, here and after switching off, so a missing
    // value fails the check.
    EXPECT_TRUE(
        resultOf(sessionOps().sessionGetToggleOption(id, u"privacy-mode"_s)).value_or(false));
    EXPECT_EQ(resultOf(sessionOps().sessionGetOption(id, u"privacy-mode-impl-key"_s)),
        std::optional<QString>(u"privacy_mode_impl_mag"_s));
    resultOf(sessionOps().sessionTogglePrivacyMode(id, u"privacy_mode_impl_mag"_s, false));
    ASSERT_FALSE(connected->waitForEvent("update_privacy_mode", 2).is_null());
    EXPECT_FALSE(
        resultOf(sessionOps().sessionGetToggleOption(id, u"privacy-mode"_s)).value_or(true));
}

TEST_F(DemoPeerPlatform, PluggingVirtualDisplaysChangesTheDisplaysThePeerReports)
{
    connect({{"demo-platform", "Windows"}, {"demo-idd", "quorvane"}});
    const QUuid &id = connected->id();
    ASSERT_TRUE(connected->waitForFrameNotices(0, 1));
    // Each row gives the indexes expected after it, in ascending order whatever the order of
    // plugging. Plugging 3 in twice changes nothing, and -1 unplugs all that are left. The empty
    // list is written as json::array(), since empty braces would give null.
    const struct {
        qint32 index;
        bool on;
        json plugged;
    } steps[] = {{3, true, {3}}, {1, true, {1, 3}}, {3, true, {1, 3}}, {3, false, {1}},
        {-1, false, json::array()}};
    int nth = 0;
    for (const auto &step : steps) {
        SCOPED_TRACE(std::to_string(step.index) + (step.on ? " on" : " off"));
        resultOf(sessionOps().sessionToggleVirtualDisplay(id, step.index, step.on));
        // Every step is answered with one event of each kind, even the repeated one that changes
        // nothing, so a single counter serves both waits.
        ++nth;
        const json additions = connected->waitForEvent("sync_platform_additions", nth);
        ASSERT_FALSE(additions.is_null());
        EXPECT_EQ(
            parsed(additions["platform_additions"])["quorvane_virtual_displays"], step.plugged);
        const json sync = connected->waitForEvent("sync_peer_info", nth);
        ASSERT_FALSE(sync.is_null());
        // With indexes 1 and 3 plugged in, the peer reports 1 + 2 = 3 displays.
        EXPECT_EQ(displaysOf(sync), 1 + int(step.plugged.size()));
    }
    EXPECT_FALSE(failureOf(sessionOps().sessionToggleVirtualDisplay(id, 5, true)).isEmpty());
    EXPECT_FALSE(failureOf(sessionOps().sessionToggleVirtualDisplay(id, 0, true)).isEmpty())
        << "this driver plugs displays in by index";
}

TEST_F(DemoPeerPlatform, AVirtualDisplayThatGoesWhileShownHandsTheViewBackToTheFirst)
{
    connect({{"demo-platform", "Windows"}, {"demo-idd", "amyuni"}, {"demo-virtual-displays", "1"}});
    const QUuid &id = connected->id();
    // Display 0 is the real one and 1 the virtual one. Waiting for a frame of display 1 makes sure
    // it is really shown when it is unplugged.
    resultOf(sessionOps().sessionSwitchDisplay(false, id, {1}));
    ASSERT_TRUE(connected->waitForFrameNotices(1, 1));
    // This driver is addressed with index 0, which the other driver refuses.
    resultOf(sessionOps().sessionToggleVirtualDisplay(id, 0, false));
    // Number 2 is the switch the peer makes by itself; the first belongs to the switch requested
    // above.
    const json switched = connected->waitForEvent("switch_display", 2);
    ASSERT_FALSE(switched.is_null());
    EXPECT_EQ(switched["display"], "0");
    EXPECT_TRUE(connected->waitForFrameNotices(0, 1));
}
