/*
 * Turns menu entries into shortcut handlers and keeps them in step with the menus. The three menu
 * functions wrap an entry's callback into an action and share `registerGroup`, which empties a
 * group before it fills it. `registerToolbarShortcuts` gives the shortcut model one refresher per
 * group of action ids and then runs the builders once, except the one for the controls. The
 * refreshers outlive the call, so they hold page and session through guarded pointers and check
 * both on each run.
 */
#include "ToolbarShortcuts.h"

#include <QPointer>

#include "common/Async.h"
#include "models/session/FFI.h"
#include "models/shortcuts/ShortcutModel.h"

using namespace Qt::StringLiterals;

namespace toolbarshortcuts {

QStringList controlIds()
{
    return {u"send_ctrl_alt_del"_s, u"restart_remote"_s, u"insert_lock"_s, u"toggle_block_input"_s,
        u"switch_sides"_s, u"refresh"_s, u"screenshot"_s, u"reset_canvas"_s,
        u"send_clipboard_keystrokes"_s};
}

QStringList keyboardToggleIds()
{
    return {u"toggle_swap_ctrl_cmd"_s, u"toggle_swap_left_right_mouse"_s};
}

QStringList cursorIds()
{
    return {u"toggle_show_remote_cursor"_s, u"toggle_follow_remote_cursor"_s,
        u"toggle_follow_remote_window"_s, u"toggle_zoom_cursor"_s};
}

QStringList displayToggleIds()
{
    return {u"toggle_quality_monitor"_s, u"toggle_mute"_s, u"toggle_enable_file_copy_paste"_s,
        u"toggle_disable_clipboard"_s, u"toggle_lock_after_session_end"_s, u"toggle_true_color"_s};
}

QStringList viewStyleIds()
{
    return {u"view_mode_original"_s, u"view_mode_adaptive"_s, u"view_mode_custom"_s};
}

QStringList imageQualityIds()
{
    return {u"image_quality_best"_s, u"image_quality_balanced"_s, u"image_quality_low"_s};
}

QStringList codecIds()
{
    return {u"codec_auto"_s, u"codec_vp8"_s, u"codec_vp9"_s, u"codec_av1"_s, u"codec_h264"_s,
        u"codec_h265"_s};
}

} // namespace toolbarshortcuts

namespace {

/// Forgets the group's handlers, then registers `handlerOf(entry)` for each entry that has an
/// action id and a handler.
template <class Entry, class HandlerOf>
void registerGroup(ShortcutModel &shortcuts, const QList<Entry> &entries,
    const QStringList &groupIds, HandlerOf handlerOf)
{
    // Removed first, so an action whose entry is missing from the new list does not keep its old
    // handler.
    for (const QString &id : groupIds)
        shortcuts.unregisterHandler(id);
    for (const Entry &entry : entries) {
        if (entry.actionId.isEmpty())
            continue;
        // An empty action means a disabled entry. The removal below also reaches an id that is not
        // in `groupIds`, which the first loop left alone.
        if (ShortcutModel::Action handler = handlerOf(entry))
            shortcuts.registerHandler(entry.actionId, std::move(handler));
        else
            shortcuts.unregisterHandler(entry.actionId);
    }
}

struct Group {
    QStringList ids;
    ToolbarGroupBuilders::Build build;
};

} // namespace

void registerToggleMenuShortcuts(
    ShortcutModel &shortcuts, const QList<TToggleMenu> &entries, const QStringList &groupIds)
{
    registerGroup(shortcuts, entries, groupIds, [](const TToggleMenu &entry) {
        ShortcutModel::Action action;
        if (entry.onChanged) {
            // The new value is fixed at registration: an entry built with `value` true calls
            // `onChanged(false)` on every press until the group is registered again, so a change
            // has to be followed by a fresh build.
            action = [onChanged = entry.onChanged, flipped = !entry.value] {
                onChanged(flipped);
                return async::done();
            };
        }
        return action;
    });
}

void registerRadioMenuShortcuts(
    ShortcutModel &shortcuts, const QList<TRadioMenu> &entries, const QStringList &groupIds)
{
    registerGroup(shortcuts, entries, groupIds, [](const TRadioMenu &entry) {
        ShortcutModel::Action action;
        // The radio's own value, even when it is the current one already.
        if (entry.onChanged) {
            // Handler and value are copied, because the action may run long after the list of
            // entries is gone.
            action = [onChanged = entry.onChanged, value = entry.value] {
                onChanged(value);
                return async::done();
            };
        }
        return action;
    });
}

void registerTextMenuShortcuts(
    ShortcutModel &shortcuts, const QList<TTextMenu> &entries, const QStringList &groupIds)
{
    registerGroup(shortcuts, entries, groupIds, [](const TTextMenu &entry) {
        ShortcutModel::Action action;
        if (entry.onPressed) {
            // The action counts as finished as soon as `onPressed` returns; work the callback
            // starts on its own is not waited for.
            action = [onPressed = entry.onPressed] {
                onPressed();
                return async::done();
            };
        }
        return action;
    });
}

void registerToolbarShortcuts(QObject *page, FFI &ffi, const ToolbarGroupBuilders &builders)
{
    namespace ids = toolbarshortcuts;
    // The controls must stay first: the loop at the end skips index 0 on the ground that they were
    // just built.
    const QList<Group> groups = {
        {ids::controlIds(), builders.controls},
        {ids::keyboardToggleIds(), builders.keyboardToggles},
        {ids::cursorIds(), builders.cursor},
        {ids::displayToggleIds(), builders.displayToggles},
        {ids::viewStyleIds(), builders.viewStyle},
        {ids::imageQualityIds(), builders.imageQuality},
        {ids::codecIds(), builders.codec},
    };
    ShortcutModel &shortcuts = ffi.shortcutModel();
    const QPointer<QObject> mounted(page);
    const QPointer<FFI> session(&ffi);
    for (const Group &group : groups) {
        // `group` is captured by value, as the list is local and the refresher runs later.
        shortcuts.registerRefresher(group.ids, [mounted, session, group]() -> QFuture<void> {
            if (!session)
                return async::done();
            // This clears the handlers of the whole session, not just this group's, whichever
            // refresher notices first.
            if (!mounted || session->isClosed()) {
                // The page is gone: nothing of the session's shortcuts may run any more.
                session->shortcutModel().clear();
                return async::done();
            }
            if (group.build)
                return group.build();
            // A group without a builder has no entries to offer, so a refresh leaves none of its
            // ids with a handler.
            for (const QString &id : group.ids)
                session->shortcutModel().unregisterHandler(id);
            return async::done();
        });
    }
    // The handlers exist before the first shortcut fires; the controls were just built.
    for (qsizetype i = 1; i < groups.size(); ++i) {
        // Each build is started without waiting for the one before, and a failed one does not keep
        // the remaining groups from being built.
        if (groups[i].build)
            (void)async::tolerant(groups[i].build(), &ffi, "[Toolbar] a menu group did not build:");
    }
}
