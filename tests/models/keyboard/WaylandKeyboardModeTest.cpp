// The keyboard mode of a Linux peer on Wayland settled on "map": only for such peers, without a
// set call when it already runs in "map", again on later peer information while the session
// cannot use "map", and never with an error escaping.

#include "models/keyboard/WaylandKeyboardMode.h"

#include "LiveSession.h"
#include "LogCapture.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/session/PeerInfo.h"

using namespace Qt::StringLiterals;

class WaylandKeyboardModeTest : public LiveSession
{
protected:
    void peerIs(const QString &platform, bool wayland)
    {
        model().peerInfo().platform = platform;
        model().peerInfo().platformAdditions = {{u"is_wayland"_s, wayland}};
    }
    size_t setCalls() { return control().calls("session_set_keyboard_mode").size(); }
};

TEST_F(WaylandKeyboardModeTest, OnlyALinuxWaylandPeerIsSettledOnMap)
{
    startSession();
    struct Case {
        const char *name;
        const char *platform;
        bool wayland;
        const char *mode;
        bool settles;
        size_t sets;
    };
    const Case cases[] = {
        {"Windows peer", "Windows", false, "legacy", false, 0},
        {"Linux on X11", "Linux", false, "legacy", false, 0},
        {"Mac OS peer claiming Wayland", "Mac OS", true, "legacy", false, 0},
        {"Wayland already on map", "Linux", true, "map", true, 0},
        {"Wayland on legacy", "Linux", true, "legacy", true, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        control().reset();
        control().script("session_is_keyboard_mode_supported", {{"value", true}}, -1);
        control().script("session_get_keyboard_mode", {{"value", c.mode}}, -1);
        peerIs(QString::fromUtf8(c.platform), c.wayland);
        QObject page;
        WaylandKeyboardMode mode(ffi(), &page);
        testcore::resultOf(mode.normalizeIfNeeded());
        EXPECT_EQ(mode.isNormalized(), c.settles);
        EXPECT_FALSE(mode.isNormalizing());
        EXPECT_EQ(setCalls(), c.sets);
        if (c.sets) {
            EXPECT_EQ(control().lastArgs("session_set_keyboard_mode")["value"], "map");
        }
        // Once settled, later peer information leaves the mode alone.
        control().reset();
        testcore::resultOf(mode.normalizeIfNeeded());
        if (c.settles) {
            EXPECT_TRUE(control().calls("session_is_keyboard_mode_supported").empty());
        }
    }
}

TEST_F(WaylandKeyboardModeTest, AnUnsupportedMapIsRetriedAndErrorsAreLoggedAndSwallowed)
{
    startSession();
    peerIs(u"Linux"_s, true);
    QObject page;
    WaylandKeyboardMode mode(ffi(), &page);
    control().reset();
    control().script("session_is_keyboard_mode_supported", {{"value", false}});
    testcore::resultOf(mode.normalizeIfNeeded());
    EXPECT_FALSE(mode.isNormalized());
    EXPECT_EQ(setCalls(), 0u);

    // The next peer information tries again; this time reading the mode fails.
    control().script("session_is_keyboard_mode_supported", {{"value", true}}, -1);
    control().script("session_get_keyboard_mode", {{"fail", {{"message", "gone"}}}});
    {
        LogCapture log;
        const QFuture<void> run = mode.normalizeIfNeeded();
        EXPECT_TRUE(mode.isNormalizing());
        testcore::resultOf(mode.normalizeIfNeeded()); // a trigger during the run is ignored
        testcore::waitFor(run);
        EXPECT_FALSE(run.isCanceled());
        EXPECT_EQ(log.matching(u"Failed to normalize Wayland keyboard mode: "_s).size(), 1);
    }
    EXPECT_FALSE(mode.isNormalized());
    EXPECT_FALSE(mode.isNormalizing());
    EXPECT_EQ(control().calls("session_get_keyboard_mode").size(), 1u);

    control().script("session_get_keyboard_mode", {{"value", "translate"}});
    testcore::resultOf(mode.normalizeIfNeeded());
    EXPECT_TRUE(mode.isNormalized()) << "settled on the third peer information";
    EXPECT_EQ(setCalls(), 1u);
}
