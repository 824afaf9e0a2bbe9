// The toolbar's shortcuts: each group rebuilt just before its shortcut runs, handlers made from
// the entries' current values, a missing handler logged, and a refresher that finds the page
// gone forgetting every shortcut of the session.

#include "models/toolbar/ToolbarShortcuts.h"

#include "LogCapture.h"
#include "ModelTest.h"
#include "common/Async.h"
#include "models/session/FFI.h"
#include "models/shortcuts/ShortcutModel.h"

using namespace Qt::StringLiterals;

namespace {

/// A session's toolbar groups as small builders over values the test changes: a display
/// toggle, a radio group and a control entry, each counting its builds.
class FakeToolbar
{
public:
    explicit FakeToolbar(FFI &ffi)
        : m_ffi(ffi)
    {
    }

    bool qualityMonitor = false;
    bool muteAllowed = false;
    QString viewStyle = u"original"_s;
    QStringList runs;
    QMap<QString, int> builds;

    ToolbarGroupBuilders builders()
    {
        ToolbarGroupBuilders b;
        b.controls = [this] {
            ++builds[u"controls"_s];
            registerTextMenuShortcuts(m_ffi.shortcutModel(),
                {{u"Insert Lock"_s, [this] { runs.append(u"lock"_s); }, u"insert_lock"_s},
                    {u"Refresh"_s, {}, u"refresh"_s}},
                toolbarshortcuts::controlIds());
            return async::done();
        };
        b.displayToggles = [this] {
            ++builds[u"displayToggles"_s];
            std::function<void(bool)> mute;
            if (muteAllowed)
                mute = [this](bool on) { runs.append(u"mute %1"_s.arg(on)); };
            registerToggleMenuShortcuts(m_ffi.shortcutModel(),
                {{u"Show quality monitor"_s, qualityMonitor,
                     [this](bool on) {
                         qualityMonitor = on;
                         runs.append(u"quality %1"_s.arg(on));
                     },
                     u"toggle_quality_monitor"_s},
                    {u"Mute"_s, false, mute, u"toggle_mute"_s}},
                toolbarshortcuts::displayToggleIds());
            return async::done();
        };
        b.viewStyle = [this] {
            ++builds[u"viewStyle"_s];
            QList<TRadioMenu> entries;
            for (const QString &style : {u"original"_s, u"adaptive"_s}) {
                entries.append({style, style, viewStyle,
                    [this](const QString &value) { runs.append(u"view "_s + value); },
                    u"view_mode_"_s + style});
            }
            registerRadioMenuShortcuts(
                m_ffi.shortcutModel(), entries, toolbarshortcuts::viewStyleIds());
            return async::done();
        };
        return b;
    }

private:
    FFI &m_ffi;
};

class ToolbarShortcutsTest : public ModelTest
{
};

} // namespace

TEST_F(ToolbarShortcutsTest, EachShortcutRunsTheEntryAsItStandsWhenItFires)
{
    LogCapture log;
    FFI ffi(openedContext());
    FakeToolbar toolbar(ffi);
    QObject page;
    registerToolbarShortcuts(&page, ffi, toolbar.builders());
    EXPECT_EQ(toolbar.builds.value(u"controls"_s), 0) << "the caller has just built the controls";
    EXPECT_EQ(toolbar.builds.value(u"displayToggles"_s), 1) << "built once up front";
    EXPECT_EQ(toolbar.builds.value(u"viewStyle"_s), 1);

    ShortcutModel &shortcuts = ffi.shortcutModel();
    // Pressed twice: shown, then hidden; a change made in the menu between presses counts.
    testcore::resultOf(shortcuts.onTriggered(u"toggle_quality_monitor"_s));
    testcore::resultOf(shortcuts.onTriggered(u"toggle_quality_monitor"_s));
    toolbar.qualityMonitor = true;
    testcore::resultOf(shortcuts.onTriggered(u"toggle_quality_monitor"_s));
    EXPECT_EQ(toolbar.runs, QStringList({u"quality 1"_s, u"quality 0"_s, u"quality 0"_s}));
    EXPECT_EQ(toolbar.builds.value(u"displayToggles"_s), 4) << "rebuilt before every press";

    // A radio applies its own value, also when it is the current one.
    toolbar.runs.clear();
    testcore::resultOf(shortcuts.onTriggered(u"view_mode_original"_s));
    testcore::resultOf(shortcuts.onTriggered(u"view_mode_adaptive"_s));
    testcore::resultOf(shortcuts.onTriggered(u"insert_lock"_s));
    EXPECT_EQ(toolbar.runs, QStringList({u"view original"_s, u"view adaptive"_s, u"lock"_s}));

    // A disabled or absent entry, or a group nobody builds, runs nothing and says so.
    toolbar.runs.clear();
    for (const QString &id : {u"toggle_mute"_s, u"refresh"_s, u"codec_h265"_s}) {
        SCOPED_TRACE(id.toStdString());
        testcore::resultOf(shortcuts.onTriggered(id));
        EXPECT_EQ(log.matching(u"shortcut_triggered: no handler for "_s + id).size(), 1);
    }
    EXPECT_TRUE(toolbar.runs.isEmpty());
    // Allowed meanwhile: the refresh before the press finds the entry enabled.
    toolbar.muteAllowed = true;
    testcore::resultOf(shortcuts.onTriggered(u"toggle_mute"_s));
    EXPECT_EQ(toolbar.runs, QStringList({u"mute 1"_s}));
}

TEST_F(ToolbarShortcutsTest, ARefresherAfterThePageIsGoneForgetsEveryShortcutOfTheSession)
{
    FFI ffi(openedContext());
    FakeToolbar toolbar(ffi);
    auto page = std::make_unique<QObject>();
    registerToolbarShortcuts(page.get(), ffi, toolbar.builders());
    ShortcutModel &shortcuts = ffi.shortcutModel();
    shortcuts.registerHandler(u"toggle_fullscreen"_s, [] { return async::done(); });
    ASSERT_TRUE(shortcuts.hasHandler(u"toggle_quality_monitor"_s));

    page.reset();
    testcore::resultOf(shortcuts.onTriggered(u"toggle_quality_monitor"_s));
    EXPECT_TRUE(toolbar.runs.isEmpty()) << "no stale handler runs";
    for (const QString &id :
        {u"toggle_quality_monitor"_s, u"view_mode_adaptive"_s, u"toggle_fullscreen"_s}) {
        EXPECT_FALSE(shortcuts.hasHandler(id)) << id.toStdString();
    }
    const int builds = toolbar.builds.value(u"viewStyle"_s);
    testcore::resultOf(shortcuts.onTriggered(u"view_mode_adaptive"_s));
    EXPECT_EQ(toolbar.builds.value(u"viewStyle"_s), builds) << "its refresher went too";
}
