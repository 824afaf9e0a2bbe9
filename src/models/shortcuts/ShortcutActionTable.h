/// The vocabulary of keyboard-shortcut actions: every action id a binding of the option
/// "keyboard-shortcuts" may name, with its label, in six groups (some with subgroups), and the
/// walks and the platform filter over it. Immutable values; any thread.
#pragma once

#include <variant>

#include <QList>
#include <QString>

#include "models/shortcuts/ShortcutConfig.h"

struct KeyboardShortcutActionEntry {
    /// The id used in bindings and in ShortcutModel.
    QString id;
    /// The text key shown for it.
    QString label;

    bool operator==(const KeyboardShortcutActionEntry &) const = default;
};

struct KeyboardShortcutActionSubgroup {
    QString title;
    QList<KeyboardShortcutActionEntry> entries;
};

/// A child of a group: an entry or a subgroup, in display order.
using KeyboardShortcutActionGroupChild
    = std::variant<KeyboardShortcutActionEntry, KeyboardShortcutActionSubgroup>;

struct KeyboardShortcutActionGroup {
    QString title;
    QList<KeyboardShortcutActionGroupChild> children;
};

/// The whole table, built on first use.
const QList<KeyboardShortcutActionGroup> &keyboardShortcutActionGroups();
/// Every entry in table order, a subgroup's entries in its place.
QList<KeyboardShortcutActionEntry> allActionEntries(
    const QList<KeyboardShortcutActionGroup> &groups);
/// The table without the actions the platform does not offer; subgroups and groups left
/// empty are dropped, the order and titles kept.
QList<KeyboardShortcutActionGroup> filterKeyboardShortcutActionGroupsForPlatform(
    const ShortcutPlatformCapabilities &capabilities);
