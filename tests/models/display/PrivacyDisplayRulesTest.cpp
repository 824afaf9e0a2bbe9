// The shared privacy rules: which peers let the view switch displays while privacy mode is on,
// and the window's time of its last privacy-mode toggle.

#include "models/display/PrivacyDisplayRules.h"

#include "ModelTest.h"
#include "models/session/PeerInfo.h"

using namespace Qt::StringLiterals;

// Checks two separate rules: a table of peer platforms, versions and privacy implementations
// against allowDisplaySwitchInPrivacyMode, and the toggle time that each window keeps. The second
// test reads and advances the fixture's clock, so its times can be compared exactly.
class PrivacyDisplayRulesTest : public ModelTest
{
};

TEST_F(PrivacyDisplayRulesTest, DisplaySwitchingUnderPrivacyModeFollowsPeerAndImplementation)
{
    PlatformFFI &core = openedContext().platformFFI();
    struct Case {
        const char *platform;
        const char *version;
        const char *impl;
        bool allowed;
    };
    for (const Case &each : {
             // Mac OS passes even with 1.0.0, while Windows with the same implementation is
             // refused at 1.4.7 and allowed at 1.4.8. A new enough Windows peer is still refused
             // for the virtual display, and an empty version is refused too.
             Case {"Mac OS", "1.0.0", "privacy_mode_impl_virtual_display", true},
             Case {"Windows", "1.4.7", "privacy_mode_impl_mag", false},
             Case {"Windows", "1.4.8", "privacy_mode_impl_mag", true},
             Case {"Windows", "1.4.9", "privacy_mode_impl_exclude_from_capture", true},
             Case {"Windows", "1.4.8", "privacy_mode_impl_virtual_display", false},
             Case {"Windows", "", "privacy_mode_impl_mag", false},
             Case {"Linux", "1.4.8", "privacy_mode_impl_mag", false},
             Case {"Android", "1.4.8", "privacy_mode_impl_mag", false},
         }) {
        SCOPED_TRACE(std::string(each.platform) + " " + each.version + " " + each.impl);
        PeerInfo peer;
        peer.platform = QString::fromLatin1(each.platform);
        peer.version = QString::fromLatin1(each.version);
        EXPECT_EQ(allowDisplaySwitchInPrivacyMode(core, peer, QString::fromLatin1(each.impl)),
            each.allowed);
    }
}

TEST_F(PrivacyDisplayRulesTest, ToggleTimeStartsAnHourBeforeItsFirstReadAndIsPerWindow)
{
    ModelContext &window = openedContext();
    ModelContext &other = openedContext();
    const QDateTime firstRead = QDateTime::fromMSecsSinceEpoch(clock().msecsSinceEpoch());
    EXPECT_EQ(togglePrivacyModeTime(window), firstRead.addSecs(-3600));
    // If the hour were subtracted at each read, the next value would be 10 s later; it must stay
    // the same.
    clock().advance(std::chrono::seconds(10));
    EXPECT_EQ(togglePrivacyModeTime(window), firstRead.addSecs(-3600)) << "kept once read";

    markPrivacyModeToggled(window);
    const QDateTime toggled = QDateTime::fromMSecsSinceEpoch(clock().msecsSinceEpoch());
    EXPECT_EQ(togglePrivacyModeTime(window), toggled);
    // This window is read here for the first time, so its hour counts back from the advanced
    // clock, 10 s after firstRead, and the mark set on the first window does not show.
    EXPECT_EQ(togglePrivacyModeTime(other), toggled.addSecs(-3600))
        << "another window has its own time, first read now";
}
