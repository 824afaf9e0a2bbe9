// The quality figures, the recording toggle and the elevation offer of a session, driven by
// events on the session's stream of the stand-in core.

#include <QSignalSpy>

#include "LiveSession.h"
#include "models/frames/QualityMonitorModel.h"
#include "models/frames/RecordingModel.h"
#include "models/session/ElevationModel.h"

using namespace Qt::StringLiterals;

namespace {

// Builds a peer_info event in which each field is text: `displays` is a JSON array dumped into a
// string, and the current index and the SAS flag are strings too. The displays stand side by side,
// so display 2 starts at x = 3840.
nlohmann::json peerInfo(
    const std::string &platform, int displays, int current, const std::string &sasEnabled = "false")
{
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < displays; ++i)
        list.push_back({{"x", 1920 * i}, {"y", 0}, {"width", 1920}, {"height", 1080}});
    return {{"name", "peer_info"}, {"platform", platform}, {"version", "1.4.0"},
        {"displays", list.dump()}, {"current_display", std::to_string(current)},
        {"sas_enabled", sasEnabled}};
}

// A null pointer becomes nullopt, meaning a figure not known yet, which stays distinct from an
// empty text.
std::optional<QString> text(const char *value)
{
    return value ? std::optional<QString>(QString::fromLatin1(value)) : std::nullopt;
}

} // namespace

class PeripheryModelsTest : public LiveSession
{
protected:
    QualityMonitorModel &quality() { return ffi().qualityMonitorModel(); }
};

TEST_F(PeripheryModelsTest, QualityFiguresTakeOnlyNonEmptyTextsAndFpsFollowsTheDisplaysShown)
{
    startSession();
    deliver(peerInfo("Windows", 3, 1));
    // The value of `fps` is itself JSON in a string, an object keyed by display index. All the
    // other figures are plain texts taken as they are.
    deliver({{"name", "update_quality_status"}, {"speed", "3.2MB/s"}, {"fps", "{\"0\":30}"},
        {"delay", "18"}, {"target_bitrate", "2000"}, {"codec_format", "VP9"}, {"chroma", "4:2:0"}});
    // Display 1 is shown and the object has no entry for it: fps stays unknown.
    EXPECT_EQ(quality().data(),
        (QualityMonitorData {
            text("3.2MB/s"), std::nullopt, text("18"), text("2000"), text("VP9"), text("4:2:0")}));

    struct Case {
        const char *what;
        int current;
        const char *fps;
        const char *expected;
    };
    // The order matters, because the model keeps its figures from case to case. The second case
    // expects the 25 left by the first, and the fourth the "30 0 25" left by the third. In that
    // third case display 1 has no entry, so it counts as 0 between the 30 and the 25.
    const Case cases[] = {
        {"one display, its entry", 1, "{\"0\": 30, \"1\": 25}", "25"},
        {"one display, no entry keeps it", 1, "{\"0\": 30}", "25"},
        {"all displays, missing ones are 0", -1, "{\"0\": 30, \"2\": 25}", "30 0 25"},
        {"all displays, an empty object keeps it", -1, "{}", "30 0 25"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        model().peerInfo().currentDisplay = c.current;
        QSignalSpy notified(&quality(), &QualityMonitorModel::dataChanged);
        deliver({{"name", "update_quality_status"}, {"speed", ""}, {"fps", c.fps}});
        EXPECT_EQ(quality().data().fps, text(c.expected));
        EXPECT_EQ(quality().data().speed, text("3.2MB/s")) << "an empty speed keeps the old one";
        // One notice per update, even when the update left fps and speed as they were.
        EXPECT_EQ(notified.count(), 1);
    }

    // A bad "fps" ends the update there: the figures before it are taken, nothing notified.
    QSignalSpy notified(&quality(), &QualityMonitorModel::dataChanged);
    // Speed is taken before fps is parsed and delay after it. So 9KB/s arrives, while the delay
    // stays at 18 rather than becoming 99.
    deliver({{"name", "update_quality_status"}, {"speed", "9KB/s"}, {"fps", "not json"},
        {"delay", "99"}});
    EXPECT_EQ(quality().data().speed, text("9KB/s"));
    EXPECT_EQ(quality().data().delay, text("18"));
    EXPECT_EQ(notified.count(), 0);
}

TEST_F(PeripheryModelsTest, TheQualityOverlayFollowsTheSessionToggle)
{
    startSession();
    QSignalSpy shown(&quality(), &QualityMonitorModel::showChanged);
    // The overlay starts hidden, so the first answer changes it, the second repeats it and the
    // third changes it back: two signals for three checks.
    for (const bool toggle : {true, true, false}) {
        control().script("session_get_toggle_option", {{"value", toggle}});
        testcore::resultOf(quality().checkShowQualityMonitor(ffi().sessionId()));
        EXPECT_EQ(quality().show(), toggle);
    }
    EXPECT_EQ(shown.count(), 2) << "told only when the answer changed it";
}

TEST_F(PeripheryModelsTest, RecordingStartsAfterARefreshAndStopsWithoutOne)
{
    startSession();
    RecordingModel &recording = ffi().recordingModel();
    // Without peer information there is nothing to record.
    testcore::resultOf(recording.toggle());
    EXPECT_TRUE(control().calls("session_record_screen").empty());

    deliver(peerInfo("Windows", 2, 0));
    // The core's confirmation is held back: the model waits for it.
    control().script("session_record_screen", {{"value", nullptr}});
    testcore::resultOf(recording.toggle());
    const nlohmann::json started = control().calls();
    // Other calls to the core may be mixed in, so just the two operations of interest are kept and
    // compared by their order.
    std::vector<std::string> order;
    for (const nlohmann::json &call : started) {
        const std::string op = call["op"];
        if (op == "session_refresh" || op == "session_record_screen")
            order.push_back(op);
    }
    EXPECT_EQ(order, (std::vector<std::string> {"session_refresh", "session_record_screen"}));
    EXPECT_EQ(control().lastArgs("session_record_screen")["start"], true);
    EXPECT_FALSE(recording.recording()) << "the state follows the core's event, not the ask";

    // The state turns on with this event. The next toggle() decides by that state, so without the
    // event it would ask to start again instead of stopping.
    deliver({{"name", "record_status"}, {"start", "true"}});
    ASSERT_TRUE(recording.recording());
    // The start already caused refreshes, so the stop is checked against this count rather than
    // against zero.
    const std::size_t refreshes = control().calls("session_refresh").size();
    testcore::resultOf(recording.toggle());
    EXPECT_EQ(control().lastArgs("session_record_screen")["start"], false);
    EXPECT_EQ(control().calls("session_refresh").size(), refreshes) << "no refresh to stop";
}

TEST_F(PeripheryModelsTest, ElevationIsOfferedToWindowsPeersWithoutSasUntilAServiceRuns)
{
    startSession();
    ElevationModel &elevation = ffi().elevationModel();
    struct Case {
        const char *platform;
        const char *sas;
        bool offered;
    };
    // Each row differs from the first in one condition: the offer needs both a Windows platform
    // and a SAS flag of "false". The keyboard argument is the third condition and is checked for
    // each row.
    const Case cases[] = {
        {"Windows", "false", true},
        {"Windows", "true", false},
        {"Linux", "false", false},
        {"Mac OS", "false", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.platform + std::string(" sas ") + c.sas);
        deliver(peerInfo(c.platform, 1, 0, c.sas));
        EXPECT_EQ(elevation.canElevate(), c.offered);
        EXPECT_EQ(elevation.showRequestElevation(true), c.offered);
        EXPECT_FALSE(elevation.showRequestElevation(false)) << "never without the keyboard";
    }

    deliver(peerInfo("Windows", 1, 0));
    // Platform and SAS flag still allow the offer here, so it is the running service alone that
    // withdraws it.
    deliver({{"name", "portable_service_running"}, {"running", "true"}});
    EXPECT_TRUE(elevation.running());
    EXPECT_FALSE(elevation.showRequestElevation(true));
    deliver(peerInfo("Windows", 1, 0));
    EXPECT_TRUE(elevation.showRequestElevation(true)) << "a reconnect resets the service flag";
}
