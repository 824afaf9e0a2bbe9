/*
 * Matches key events against a shortcut table and builds the handler that copies a terminal's
 * selection on Ctrl+C. platformTerminalShortcuts derives its table from defaultTerminalShortcuts,
 * and terminalShortcutFor looks a press up in whichever table it is given. The handler from
 * terminalCopyHandler runs apart from these tables and answers false for events it leaves to its
 * caller.
 */
#include "TerminalCopyShortcut.h"

#include <QKeyEvent>
#include <QPointer>

#include "models/terminal/QuorvaneTerminal.h"
#include "models/terminal/TerminalSelection.h"

QList<TerminalShortcut> defaultTerminalShortcuts()
{
    // The flags after the key are control, shift, alt and meta, in the field order of
    // TerminalShortcutActivator.
    return {
        {{Qt::Key_C, true, true, false, false}, TerminalShortcutAction::copySelection},
        {{Qt::Key_V, true, false, false, false}, TerminalShortcutAction::pasteClipboard},
        {{Qt::Key_A, true, false, false, false}, TerminalShortcutAction::selectAll},
    };
}

QList<TerminalShortcut> platformTerminalShortcuts()
{
    QList<TerminalShortcut> table = defaultTerminalShortcuts();
    table.removeIf([](const TerminalShortcut &shortcut) {
        const TerminalShortcutActivator &keys = shortcut.activator;
        return keys.key == Qt::Key_C && keys.control && keys.shift && !keys.alt;
    });
    return table;
}

std::optional<TerminalShortcutAction> terminalShortcutFor(
    const QList<TerminalShortcut> &table, const QKeyEvent &event)
{
    if (event.type() != QEvent::KeyPress)
        return std::nullopt;
    const Qt::KeyboardModifiers held = event.modifiers();
    for (const TerminalShortcut &shortcut : table) {
        const TerminalShortcutActivator &keys = shortcut.activator;
        // Each modifier must equal the entry's flag, held or not: Ctrl+Shift+V does not match the
        // Ctrl+V entry. The first match in table order wins.
        if (event.key() == keys.key && held.testFlag(Qt::ControlModifier) == keys.control
            && held.testFlag(Qt::ShiftModifier) == keys.shift
            && held.testFlag(Qt::AltModifier) == keys.alt
            && held.testFlag(Qt::MetaModifier) == keys.meta)
            return shortcut.action;
    }
    return std::nullopt;
}

bool isSelectionCopyShortcut(const QKeyEvent &event)
{
    // A key press event stands for the first press and its auto-repeats alike.
    if (event.type() != QEvent::KeyPress || event.key() != Qt::Key_C)
        return false;
    const Qt::KeyboardModifiers held = event.modifiers();
    return held.testFlag(Qt::ControlModifier) && !held.testFlag(Qt::ShiftModifier)
        && !held.testFlag(Qt::AltModifier) && !held.testFlag(Qt::MetaModifier);
}

TerminalKeyHandler terminalCopyHandler(
    QuorvaneTerminal &terminal, TerminalSelection &selection, TerminalClipboardWriter writer)
{
    return [terminal = QPointer(&terminal), selection = QPointer(&selection),
               writer = std::move(writer)](const QKeyEvent &event) {
        // The guarded pointers turn null when the terminal or selection is destroyed, so the
        // handler may outlive both. An empty selection answers false, which lets Ctrl+C go on to
        // the remote program, and is ruled out before the range is dereferenced below.
        if (!terminal || !selection || !isSelectionCopyShortcut(event) || selection->isEmpty())
            return false;
        // Held down, the key copies once; its repeats are swallowed so that none reaches the
        // remote program as an interrupt.
        if (!event.isAutoRepeat())
            (void)writer(terminal->textInRange(*selection->range()));
        return true;
    };
}
