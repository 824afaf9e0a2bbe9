// The checkboxes of the display menu: which of the eight display toggles a session offers and
// whether the user may change them, the cursor entries with the states their build settles,
// and the toolbar shortcuts that rebuild a group before running its fresh handler.

#include "models/toolbar/display/DisplayToggleMenu.h"

#include <QRectF>

#include "LogCapture.h"
#include "models/frames/QualityMonitorModel.h"
#include "models/session/FFI.h"
#include "models/shortcuts/ShortcutModel.h"
#include "models/toolbar/display/CursorMenu.h"
#include "models/toolbar/display/DisplayToolbarGroups.h"
#include "toolbar/display/DisplayMenuSession.h"

using namespace Qt::StringLiterals;

// Builds the checkbox groups for a session whose peer, permissions, screens and codec each case
// arranges, and compares the entries by their translated text and order. Other tests call an
// entry's handler and wait for the core, where the toggles are kept. An entry without a handler is
// a disabled one. The groups are snapshots, so they are built again after each change; the last
// test checks that shortcuts do the same. The declaration here lets the table rows refer to the
// fixture before it is defined.
class DisplayToggleMenuTest;

namespace {

// Keys of the translations, not the texts shown: comparisons go through translated() or entry(),
// which translate them first.
const QString kQuality = u"Show quality monitor"_s;
const QString kMute = u"Mute"_s;
const QString kFileCopy = u"Enable file copy and paste"_s;
const QString kClipboard = u"Disable clipboard"_s;
const QString kLock = u"Lock after session end"_s;
const QString kIndividual = u"Show displays as individual windows"_s;
const QString kAllMine = u"Use all my displays for the remote session"_s;
const QString kTrueColor = u"True color (4:4:4)"_s;

const QString kShowCursor = u"Show remote cursor"_s;
const QString kFollowCursor = u"Follow remote cursor"_s;
const QString kFollowWindow = u"Follow remote window focus"_s;
const QString kZoom = u"Zoom cursor"_s;

/// A case of a table: how the session stands, and the entries it is offered.
struct Row {
    const char *name;
    // Gets the fixture as an argument, so the lambdas need no capture. It runs after the loop has
    // restored the common starting state.
    std::function<void(DisplayToggleMenuTest &)> setUp;
    QStringList expected;
};

} // namespace

// The members are public because the lambdas in the tables reach them through a reference to this
// class, where protected access from a test's derived class would be refused.
class DisplayToggleMenuTest : public DisplayMenuSession
{
public:
    QList<TToggleMenu> toggles() { return testcore::resultOf(toolbarDisplayToggle(ffi(), kPeer)); }
    QList<TToggleMenu> cursor() { return testcore::resultOf(toolbarCursor(ffi(), kPeer)); }
    // Reports a format as the one being decoded, without any video; the true colour entry depends
    // on it.
    void codec(const char *format)
    {
        ffi().qualityMonitorModel().updateQualityStatus(
            {{u"codec_format"_s, QString::fromLatin1(format)}});
    }
    // A state that is not registered counts as false, so the callers need no null check.
    bool state(ObservableBool *value) { return value && value->value(); }
    bool showCursorState()
    {
        return state(ShowRemoteCursorState::find(context().registry(), kPeer));
    }
    bool lockState() { return state(ShowRemoteCursorLockState::find(context().registry(), kPeer)); }
};

TEST_F(DisplayToggleMenuTest, TheTogglesFollowTheConnectionThePeerAndItsPermissions)
{
    using T = DisplayToggleMenuTest;
    // What the common starting state offers: a Windows peer of version 1.4.8 with one display, all
    // permissions and no additions.
    const QStringList controlled {kQuality, kMute, kClipboard, kLock};
    const Row rows[] = {
        {"an old Windows peer shares files itself", [](T &t) { t.peer(u"Windows"_s, u"1.2.3"_s); },
            {kQuality, kMute, kFileCopy, kClipboard, kLock}},
        {"an old Linux peer does not", [](T &t) { t.peer(u"Linux"_s, u"1.2.3"_s); }, controlled},
        {"a newer peer must report its file clipboard", [](T &) {}, controlled},
        {"a newer peer that reports it",
            [](T &t) { t.additions(R"({"has_file_clipboard": true})"); },
            {kQuality, kMute, kFileCopy, kClipboard, kLock}},
        {"no file clipboard here",
            [](T &t) {
                // The peer reports its file clipboard here, so only the local setting can remove
                // the entry.
                t.additions(R"({"has_file_clipboard": true})");
                t.control().config({{"file-clipboard", "N"}});
            },
            controlled},
        {"an Android peer has no session lock", [](T &t) { t.peer(u"Android"_s, u"1.4.8"_s); },
            {kQuality, kMute, kClipboard}},
        {"audio, file and clipboard denied",
            [](T &t) {
                // Without this the file entry would be absent anyway, and the denied permission
                // would not be tested.
                t.additions(R"({"has_file_clipboard": true})");
                t.model().peerPermissions().set(
                    {{u"audio"_s, false}, {u"file"_s, false}, {u"clipboard"_s, false}});
            },
            {kQuality, kLock}},
        {"no keyboard",
            [](T &t) {
                // Takes the clipboard and the session lock away, and leaves the entries that only
                // concern this side's picture and sound.
                t.model().peerPermissions().set({{u"keyboard"_s, false}});
            },
            {kQuality, kMute}},
        {"several displays, each in its own window",
            [](T &t) {
                // Comes before the flag below, because peer() resets the multi-window support and
                // the additions.
                t.peer(u"Windows"_s, u"1.4.8"_s, 2);
                t.peerInfo().isSupportMultiUiSession = true;
                t.control().config({{"user-default-options", R"({"show_monitors_toolbar":"Y"})"}});
                t.sessionWindow().screens = {QRectF(0, 0, 1920, 1080), QRectF(1920, 0, 1920, 1080)};
            },
            {kQuality, kMute, kClipboard, kLock, kIndividual, kAllMine}},
        {"one local screen, the monitors bar off",
            [](T &t) {
                t.peer(u"Windows"_s, u"1.4.8"_s, 2);
                t.peerInfo().isSupportMultiUiSession = true;
                // A single screen, and no setting for the monitors bar: neither of the two window
                // entries is offered, although the peer has two displays.
                t.sessionWindow().screens = {QRectF(0, 0, 1920, 1080)};
            },
            controlled},
        {"privacy mode that cannot follow display switches hides the windows per display",
            [](T &t) {
                t.peer(u"Linux"_s, u"1.4.8"_s, 2);
                t.peerInfo().isSupportMultiUiSession = true;
                t.control().config({{"user-default-options", R"({"show_monitors_toolbar":"Y"})"}});
                // The bar is switched on as in the row with separate windows, so it is the active
                // privacy mode that hides the entry.
                t.setPrivacy(u"privacy_mode_impl_virtual_display"_s);
            },
            controlled},
        {"true colour while decoding VP9", [](T &t) { t.codec("VP9"); },
            {kQuality, kMute, kClipboard, kLock, kTrueColor}},
        {"not for H264", [](T &t) { t.codec("H264"); }, controlled},
        {"not from a peer before 1.2.4",
            [](T &t) {
                // Linux and not Windows, since a Windows peer of 1.2.3 would also bring the file
                // copy entry, as in the first row.
                t.peer(u"Linux"_s, u"1.2.3"_s);
                t.codec("AV1");
            },
            controlled},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // All rows share one session, so everything a row may change is put back first. Otherwise
        // the permissions denied in one row would still hide entries in the next.
        peer(u"Windows"_s, u"1.4.8"_s);
        model().peerPermissions().clear();
        setPrivacy({});
        control().config({{"file-clipboard", "Y"}, {"user-default-options", "{}"}});
        sessionWindow().screens = {QRectF(0, 0, 1920, 1080)};
        ffi().qualityMonitorModel().updateQualityStatus({{u"codec_format"_s, u"none"_s}});
        row.setUp(*this);
        EXPECT_EQ(labels(toggles()), translated(row.expected));
    }
}

TEST_F(DisplayToggleMenuTest, AViewOnlySessionKeepsItsClipboardToItselfAndLocksTheControls)
{
    // An old Windows peer offers file copy without reporting it, so that this entry is there to be
    // checked for its lock.
    peer(u"Windows"_s, u"1.2.3"_s);
    // Off in the core, so the checked box below can only come from the view-only mode.
    setCoreToggle(u"disable-clipboard"_s, false);
    model().setViewOnly(kPeer, true);
    const QList<TToggleMenu> entries = toggles();
    EXPECT_TRUE(entry(entries, kClipboard).value) << "checked while view-only";
    for (const QString &key : {kClipboard, kFileCopy, kLock}) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_FALSE(entry(entries, key).onChanged) << "disabled";
    }
    // Monitor and mute affect only the local side, so they stay usable in a view-only session.
    EXPECT_TRUE(entry(entries, kQuality).onChanged);
    EXPECT_TRUE(entry(entries, kMute).onChanged);
}

TEST_F(DisplayToggleMenuTest, AToggleFlipsItsOptionAndTheWindowSettingsAreWrittenAsYesOrNo)
{
    // The core can only flip a toggle, so the test needs a known start to tell which way it went.
    setCoreToggle(u"disable-audio"_s, false);
    const QList<TToggleMenu> entries = toggles();
    EXPECT_FALSE(entry(entries, kMute).value);
    entry(entries, kMute).onChanged(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return coreToggle(u"disable-audio"_s); }, 5000));

    // The quality monitor reads the toggle back once it flipped.
    ASSERT_FALSE(ffi().qualityMonitorModel().show());
    entry(entries, kQuality).onChanged(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ffi().qualityMonitorModel().show(); }, 5000));

    // The peer must have several displays and this side several screens before the entry exists.
    // The group is then built anew, as the earlier list does not have it.
    peer(u"Windows"_s, u"1.4.8"_s, 2);
    peerInfo().isSupportMultiUiSession = true;
    sessionWindow().screens = {QRectF(0, 0, 1920, 1080), QRectF(1920, 0, 1920, 1080)};
    TToggleMenu allMine = entry(toggles(), kAllMine);
    EXPECT_FALSE(allMine.value);
    allMine.onChanged(true);
    // Builds the group again on each poll, so the value is what a reopened menu would show and not
    // the old copy.
    EXPECT_TRUE(QTest::qWaitFor([&] { return entry(toggles(), kAllMine).value; }, 5000));
    // This setting is sent as the text "Y", not as a flip or a truth value.
    EXPECT_EQ(
        control().lastArgs("session_set_use_all_my_displays_for_the_remote_session")["value"], "Y");
}

TEST_F(DisplayToggleMenuTest, TheCursorEntriesNeedACursorOfTheirOwnAndASingleDisplayToFollow)
{
    using T = DisplayToggleMenuTest;
    // The two follow entries come and go together, while the plain cursor entry and the zoom each
    // have conditions of their own.
    const QStringList all {kShowCursor, kFollowCursor, kFollowWindow, kZoom};
    const Row rows[] = {
        {"two displays, one shown", [](T &) {}, all},
        {"Android: no cursor entries", [](T &t) { t.peer(u"Android"_s, u"1.4.8"_s, 2); }, {}},
        {"a cursor drawn into the frames",
            [](T &t) { t.peerInfo().displays[1].cursorEmbedded = true; }, {kZoom}},
        {"Wayland", [](T &t) { t.additions(R"({"is_wayland": true})"); }, {kZoom}},
        {"all displays in view", [](T &t) { t.peerInfo().currentDisplay = -1; },
            {kShowCursor, kZoom}},
        {"one display", [](T &t) { t.peer(u"Windows"_s, u"1.4.8"_s, 1); }, {kShowCursor, kZoom}},
        {"a peer before 1.2.4", [](T &t) { t.peer(u"Windows"_s, u"1.2.3"_s, 2); },
            {kShowCursor, kZoom}},
        {"a window per display",
            [](T &t) {
                // The loop below does not undo this, and the next row expects the follow entries
                // back, so the scripted answer must not outlast this row's build.
                t.control().script("session_is_multi_ui_session", {{"value", true}});
            },
            {kShowCursor, kZoom}},
        {"the original scale has no zoom",
            [](T &t) {
                testcore::resultOf(t.ops().sessionSetViewStyle(t.ffi().sessionId(), u"original"_s));
            },
            {kShowCursor, kFollowCursor, kFollowWindow}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Two displays with the second one shown. The row with the embedded cursor marks index 1
        // for that reason: it is the display in view.
        peer(u"Windows"_s, u"1.4.8"_s, 2, 1);
        // Set before each row, as the zoom entry depends on the style.
        testcore::resultOf(ops().sessionSetViewStyle(ffi().sessionId(), u"adaptive"_s));
        row.setUp(*this);
        EXPECT_EQ(labels(cursor()), translated(row.expected));
    }
}

TEST_F(DisplayToggleMenuTest, FollowingTheRemoteCursorShowsItAndLocksShowRemoteCursor)
{
    peer(u"Windows"_s, u"1.4.8"_s, 2, 1);
    // Both start off, so the cursor can only become visible through following.
    setCoreToggle(u"show-remote-cursor"_s, false);
    setCoreToggle(u"follow-remote-cursor"_s, false);
    QList<TToggleMenu> entries = cursor();
    // The build reads this state from the core: with following off, the entry for the cursor is
    // free.
    EXPECT_FALSE(lockState());
    ASSERT_TRUE(entry(entries, kShowCursor).onChanged);

    // Turned on from the menu: the lock and the cursor follow what the core keeps.
    entry(entries, kFollowCursor).onChanged(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return lockState() && showCursorState(); }, 5000));
    EXPECT_TRUE(coreToggle(u"show-remote-cursor"_s));
    // The old list still holds the values from before the change, so it is built again.
    entries = cursor();
    EXPECT_TRUE(entry(entries, kFollowCursor).value);
    EXPECT_TRUE(entry(entries, kShowCursor).value);
    EXPECT_FALSE(entry(entries, kShowCursor).onChanged) << "locked while following";

    // Following stored earlier, the cursor hidden: the build itself shows it and locks.
    setCoreToggle(u"show-remote-cursor"_s, false);
    // Sets both shared states back by hand, so that the checks after the build see what the build
    // did and not what the first half left behind. Following stays on in the core.
    ShowRemoteCursorState::set(context().registry(), kPeer, false);
    ShowRemoteCursorLockState::set(context().registry(), kPeer, false);
    entries = cursor();
    // Checked without waiting: the core has to be changed by the time the build has finished.
    EXPECT_TRUE(coreToggle(u"show-remote-cursor"_s));
    EXPECT_TRUE(showCursorState());
    EXPECT_TRUE(entry(entries, kShowCursor).value) << "the entry shows what the build settled";
    EXPECT_FALSE(entry(entries, kShowCursor).onChanged);

    // With all displays in view nothing can be followed: the entry is free again.
    peerInfo().currentDisplay = -1;
    // Following is still stored as on; the lock is released because the view has no single display
    // to follow.
    entries = cursor();
    EXPECT_FALSE(lockState());
    EXPECT_TRUE(entry(entries, kShowCursor).onChanged);
}

TEST_F(DisplayToggleMenuTest, AShortcutRebuildsItsGroupThenRunsTheFreshHandler)
{
    // Opened before the first press, so the single "no handler" line expected below also means
    // that the earlier presses logged none.
    LogCapture log;
    QObject page;
    ToolbarGroupBuilders builders;
    // Supplies the functions that build the groups, not finished groups, which is what makes a
    // rebuild at each press possible.
    addDisplayGroupBuilders(builders, ffi(), kPeer);
    registerToolbarShortcuts(&page, ffi(), builders);
    ShortcutModel &shortcuts = ffi().shortcutModel();
    const auto trigger = [&](const QString &id) { testcore::resultOf(shortcuts.onTriggered(id)); };

    // A toggle group: each press negates what the core keeps at that moment.
    setCoreToggle(u"disable-audio"_s, false);
    // The core keeps false, so the press has to turn the option on.
    trigger(u"toggle_mute"_s);
    EXPECT_TRUE(QTest::qWaitFor([&] { return coreToggle(u"disable-audio"_s); }, 5000));
    setCoreToggle(u"disable-audio"_s, false); // changed elsewhere between the presses
    // The core is back at false, so the press must turn it on again. Working from the state the
    // first press left, it would ask for off.
    trigger(u"toggle_mute"_s);
    EXPECT_TRUE(QTest::qWaitFor([&] { return coreToggle(u"disable-audio"_s); }, 5000));

    // Without the permission the refresh leaves the id without a handler.
    model().peerPermissions().set({{u"audio"_s, false}});
    // The rebuilt group no longer has a mute entry. The press must then find no handler, and not
    // run the one from the previous press.
    trigger(u"toggle_mute"_s);
    EXPECT_EQ(log.matching(u"shortcut_triggered: no handler for toggle_mute"_s).size(), 1);

    // A radio group: the radio's own value.
    for (const QString &style : {u"adaptive"_s, u"custom"_s, u"original"_s}) {
        // Each style differs from the one before it, so from the second round on a wait cannot be
        // met by the value already stored. The id is the prefix plus the radio's value, such as
        // "view_mode_custom".
        SCOPED_TRACE(style.toStdString());
        trigger(u"view_mode_"_s + style);
        EXPECT_TRUE(QTest::qWaitFor([&] { return viewStyle() == style; }, 5000));
    }
}
