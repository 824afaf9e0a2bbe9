/// Ctrl+C in a terminal: with text selected it copies the selection to the local clipboard
/// (once, however long the key is held); without a selection it goes to the remote program as
/// the interrupt key. Also the terminal view's shortcut table, which therefore has no
/// Ctrl+Shift+C. Stateless; GUI thread.
#pragma once

#include <functional>
#include <optional>

#include <QList>
#include <Qt>

#include "models/terminal/TerminalClipboard.h"

class QKeyEvent;
class QuorvaneTerminal;
class TerminalSelection;

enum class TerminalShortcutAction { copySelection, pasteClipboard, selectAll };

/// A key and the modifiers it needs; modifiers not required must not be held.
struct TerminalShortcutActivator {
    Qt::Key key = Qt::Key_unknown;
    bool control = false;
    bool shift = false;
    bool alt = false;
    bool meta = false;

    bool operator==(const TerminalShortcutActivator &) const = default;
};

struct TerminalShortcut {
    TerminalShortcutActivator activator;
    TerminalShortcutAction action = TerminalShortcutAction::copySelection;

    bool operator==(const TerminalShortcut &) const = default;
};

/// The emulator view's own table: Ctrl+Shift+C copies, Ctrl+V pastes, Ctrl+A selects all.
QList<TerminalShortcut> defaultTerminalShortcuts();
/// The table without the Ctrl+Shift+C entries (Ctrl+C does the copying).
QList<TerminalShortcut> platformTerminalShortcuts();
/// The shortcut's action for a key press, if the table has one.
std::optional<TerminalShortcutAction> terminalShortcutFor(
    const QList<TerminalShortcut> &table, const QKeyEvent &event);

/// A press or a repeat of C with Control held and neither Shift nor Alt nor Meta.
bool isSelectionCopyShortcut(const QKeyEvent &event);

/// Answers true for a key event it handled; the view handles the others (sending them on).
using TerminalKeyHandler = std::function<bool(const QKeyEvent &event)>;

/// The copy handler of one terminal's view.
TerminalKeyHandler terminalCopyHandler(QuorvaneTerminal &terminal, TerminalSelection &selection,
    TerminalClipboardWriter writer = writeTerminalClipboardPlatform);
