// Ctrl+C in a terminal: copies a selection once and swallows its repeats, goes to the remote
// program otherwise; and the view's shortcut table without Ctrl+Shift+C.

#include "models/terminal/TerminalCopyShortcut.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QStringList>

#include "common/Async.h"
#include "models/terminal/QuorvaneTerminal.h"
#include "models/terminal/TerminalSelection.h"

using namespace Qt::StringLiterals;

namespace {

// Feeds made-up key events straight to the two functions under test, without a widget or keyboard
// focus. terminalShortcutFor() looks an event up in a table and returns an action or nothing. The
// handler from terminalCopyHandler() answers with a bool whether it swallowed the event, and
// passes the selected text to a writer on the first press. The helper defaults to an unrepeated C,
// so a test spells out just what differs.
QKeyEvent keyEvent(QEvent::Type type, Qt::KeyboardModifiers modifiers, bool repeat = false,
    Qt::Key key = Qt::Key_C)
{
    return QKeyEvent(type, key, modifiers, QString(), repeat);
}

} // namespace

TEST(TerminalCopyShortcut, TheTableHasNoCtrlShiftC)
{
    const QList<TerminalShortcut> table = platformTerminalShortcuts();
    ASSERT_EQ(table.size(), 2);
    EXPECT_EQ(table[0].action, TerminalShortcutAction::pasteClipboard);
    EXPECT_EQ(table[1].action, TerminalShortcutAction::selectAll);
    EXPECT_EQ(defaultTerminalShortcuts().size(), 3);

    const QKeyEvent ctrlShiftC
        = keyEvent(QEvent::KeyPress, Qt::ControlModifier | Qt::ShiftModifier);
    // The same event goes through both tables. That the default one finds it shows that the second
    // lookup fails for lack of an entry and not because the event is malformed.
    EXPECT_EQ(terminalShortcutFor(defaultTerminalShortcuts(), ctrlShiftC),
        TerminalShortcutAction::copySelection);
    EXPECT_EQ(terminalShortcutFor(table, ctrlShiftC), std::nullopt);
    EXPECT_EQ(terminalShortcutFor(
                  table, keyEvent(QEvent::KeyPress, Qt::ControlModifier, false, Qt::Key_V)),
        TerminalShortcutAction::pasteClipboard);
    // Modifiers have to match exactly: Alt on top of Ctrl+V makes it a different key, so it is no
    // paste.
    EXPECT_EQ(
        terminalShortcutFor(table,
            keyEvent(QEvent::KeyPress, Qt::ControlModifier | Qt::AltModifier, false, Qt::Key_V)),
        std::nullopt);
}

TEST(TerminalCopyShortcut, CtrlCCopiesASelectionOnceAndOtherwiseGoesOn)
{
    struct Case {
        const char *name;
        Qt::KeyboardModifiers modifiers;
        int selection; // 0 none, 1 empty, 2 "copied"
        bool handled;
    };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Case cases[] = {
        {"Ctrl+C with a selection", ctrl, 2, true},
        {"Ctrl+C without a selection", ctrl, 0, false},
        {"Ctrl+C with an empty selection", ctrl, 1, false},
        {"Ctrl+Shift+C", ctrl | Qt::ShiftModifier, 2, false},
        {"Ctrl+Alt+C", ctrl | Qt::AltModifier, 2, false},
        {"Ctrl+Win+C", ctrl | Qt::MetaModifier, 2, false},
        {"C alone", Qt::NoModifier, 2, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QuorvaneTerminal terminal;
        QStringList sent;
        terminal.setOutputHandler([&](const QString &text) { sent.append(text); });
        terminal.write(u"copied text"_s);
        TerminalSelection selection;
        // Selections are given in the terminal's own line numbers, so the line just written is
        // asked for rather than assumed.
        const qint64 top = terminal.firstLineNumber();
        // Start and end are the same point. hasSelection() is true for such a range, but it holds
        // no text, so Ctrl+C must still go on to the remote program.
        if (c.selection == 1)
            selection.setRange({{top, 3}, {top, 3}});
        // The end column is exclusive: columns 0 to 6 of "copied text" give the six letters
        // "copied".
        if (c.selection == 2)
            selection.setRange({{top, 0}, {top, 6}});
        QStringList copies;
        const TerminalKeyHandler handler
            = terminalCopyHandler(terminal, selection, [&](const QString &text) {
                  copies.append(text);
                  return async::ready(true);
              });

        // Held down: the press and three auto-repeats, then the release.
        QList<bool> answers;
        // False means the event goes on to the terminal. A held key is answered alike for its
        // press and its repeats, since a repeat let through after a copy would interrupt the
        // remote program.
        answers.append(handler(keyEvent(QEvent::KeyPress, c.modifiers)));
        for (int i = 0; i < 3; ++i)
            answers.append(handler(keyEvent(QEvent::KeyPress, c.modifiers, true)));
        answers.append(handler(keyEvent(QEvent::KeyRelease, c.modifiers)));

        EXPECT_EQ(answers, (QList<bool> {c.handled, c.handled, c.handled, c.handled, false}));
        // Four presses, yet at most one copy: the repeats are swallowed without writing again.
        EXPECT_EQ(copies, c.handled ? QStringList {u"copied"_s} : QStringList {});
        EXPECT_TRUE(sent.isEmpty()) << "handled or not, this handler sends nothing itself";
        EXPECT_EQ(selection.hasSelection(), c.selection != 0) << "the selection stays";
    }
}

TEST(TerminalCopyShortcut, AFailedCopyStillSwallowsTheKey)
{
    QuorvaneTerminal terminal;
    terminal.write(u"text"_s);
    TerminalSelection selection;
    selection.setRange({{0, 0}, {0, 4}});
    // The writer reports failure. The key stays swallowed all the same, so a copy that failed does
    // not turn into an interrupt.
    const TerminalKeyHandler handler = terminalCopyHandler(
        terminal, selection, [](const QString &) { return async::ready(false); });
    EXPECT_TRUE(handler(keyEvent(QEvent::KeyPress, Qt::ControlModifier)));
    EXPECT_TRUE(selection.hasSelection());
}
