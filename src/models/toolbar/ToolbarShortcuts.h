/// The keyboard shortcuts of the session toolbar's actions. The toolbar's menu builders register
/// their entries' handlers whenever they build; here each group of toolbar action ids gets a
/// refresher that rebuilds the group just before one of its shortcuts runs, so the handler
/// reflects the session's current values (whether the entry exists, is enabled, its value).
/// GUI thread.
#pragma once

#include <functional>

#include <QFuture>
#include <QList>
#include <QObject>
#include <QStringList>

#include "models/toolbar/ToolbarMenuItems.h"

class FFI;
class ShortcutModel;

namespace toolbarshortcuts {

/// The action ids of each toolbar group.
QStringList controlIds();
QStringList keyboardToggleIds();
QStringList cursorIds();
QStringList displayToggleIds();
QStringList viewStyleIds();
QStringList imageQualityIds();
QStringList codecIds();

} // namespace toolbarshortcuts

/// Each rebuilds its group of toolbar entries, which registers the group's handlers again;
/// finishes once the group's values were read. A group without a builder has no handlers.
struct ToolbarGroupBuilders {
    using Build = std::function<QFuture<void>()>;
    Build controls;
    Build keyboardToggles;
    Build cursor;
    Build displayToggles;
    Build viewStyle;
    Build imageQuality;
    Build codec;
};

/// Forgets the handlers of `groupIds`, then registers one for each entry with an action id and a
/// handler: a toggle's change with the negated value, a radio's change with its own value, a
/// text entry's press. An entry without a handler (disabled) leaves its id without one.
void registerToggleMenuShortcuts(
    ShortcutModel &shortcuts, const QList<TToggleMenu> &entries, const QStringList &groupIds);
void registerRadioMenuShortcuts(
    ShortcutModel &shortcuts, const QList<TRadioMenu> &entries, const QStringList &groupIds);
void registerTextMenuShortcuts(
    ShortcutModel &shortcuts, const QList<TTextMenu> &entries, const QStringList &groupIds);

/// Gives every toolbar group a refresher, then builds the display-side groups once without
/// waiting (the caller has just built the controls). A refresher that finds `page` gone or the
/// session closed clears the session's shortcut model instead. Calling it again replaces them.
void registerToolbarShortcuts(QObject *page, FFI &ffi, const ToolbarGroupBuilders &builders);
