// QuorvaneTerminal: what the local user sends: typed text, keys, pastes.

#include <QList>

#include "QuorvaneTerminal.h"
#include "models/terminal/QuorvaneTerminalEmulator.h"
#include "models/terminal/TerminalInputEncoding.h"

namespace {

struct TerminalKeyName {
    int qtKey;
    VTermKey key;
};

// keyInput() scans this table from the top and stops at the first match. Return and Enter lead to
// one libvterm key, and Backtab shares the entry of Tab, so only the Shift bit of the modifiers
// tells those two apart.
constexpr TerminalKeyName kTerminalKeys[] = {
    {Qt::Key_Return, VTERM_KEY_ENTER},
    {Qt::Key_Enter, VTERM_KEY_ENTER},
    {Qt::Key_Tab, VTERM_KEY_TAB},
    {Qt::Key_Backtab, VTERM_KEY_TAB},
    {Qt::Key_Backspace, VTERM_KEY_BACKSPACE},
    {Qt::Key_Escape, VTERM_KEY_ESCAPE},
    {Qt::Key_Up, VTERM_KEY_UP},
    {Qt::Key_Down, VTERM_KEY_DOWN},
    {Qt::Key_Left, VTERM_KEY_LEFT},
    {Qt::Key_Right, VTERM_KEY_RIGHT},
    {Qt::Key_Insert, VTERM_KEY_INS},
    {Qt::Key_Delete, VTERM_KEY_DEL},
    {Qt::Key_Home, VTERM_KEY_HOME},
    {Qt::Key_End, VTERM_KEY_END},
    {Qt::Key_PageUp, VTERM_KEY_PAGEUP},
    {Qt::Key_PageDown, VTERM_KEY_PAGEDOWN},
};

// Folds the Qt flags into libvterm's bit mask; modifiers other than these three, such as Meta, are
// dropped. Ctrl+Shift becomes VTERM_MOD_SHIFT | VTERM_MOD_CTRL, which is 1 | 4 = 5.
VTermModifier terminalModifiers(Qt::KeyboardModifiers modifiers)
{
    int out = VTERM_MOD_NONE;
    if (modifiers & Qt::ShiftModifier)
        out |= VTERM_MOD_SHIFT;
    if (modifiers & Qt::AltModifier)
        out |= VTERM_MOD_ALT;
    if (modifiers & Qt::ControlModifier)
        out |= VTERM_MOD_CTRL;
    return VTermModifier(out);
}

} // namespace

void QuorvaneTerminal::sendOutput(const QString &text)
{
    if (m_output && !text.isEmpty())
        m_output(text);
}

void QuorvaneTerminal::textInput(const QString &text)
{
    sendOutput(text);
}

void QuorvaneTerminal::paste(const QString &text)
{
    sendOutput(terminalPastePayload(text, bracketedPasteMode()));
}

// Tries the key table, then the function keys, then the text, and answers false only when none of
// them applies. Unlike textInput(), it does not call sendOutput() itself: libvterm encodes the
// key.
bool QuorvaneTerminal::keyInput(int qtKey, Qt::KeyboardModifiers modifiers, const QString &text)
{
    VTerm *vt = m_emulator->vt;
    const VTermModifier held = terminalModifiers(modifiers);
    // Keys with sequences of their own: libvterm knows the cursor-key and keypad modes.
    for (const TerminalKeyName &name : kTerminalKeys) {
        if (name.qtKey == qtKey) {
            vterm_keyboard_key(vt, name.key, held);
            return true;
        }
    }
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) {
        // Relies on Qt numbering F1 to F12 consecutively: for F5 the difference is 4, and adding 1
        // gives VTERM_KEY_FUNCTION(5).
        vterm_keyboard_key(vt, VTermKey(VTERM_KEY_FUNCTION(qtKey - Qt::Key_F1 + 1)), held);
        return true;
    }
    if (text.isEmpty())
        return false;
    // The text already carries Shift; Control and Alt are the terminal's to apply.
    const VTermModifier withoutShift = VTermModifier(held & ~VTERM_MOD_SHIFT);
    // UCS-4 turns a surrogate pair into one code point, so an emoji is sent once and not as two
    // halves.
    for (const uint codePoint : text.toUcs4()) {
        // A control character has Control applied already: Ctrl+C may arrive as 0x03, and passing
        // the modifier along would apply it twice.
        if (codePoint < 0x20 || codePoint == 0x7f)
            vterm_keyboard_unichar(vt, codePoint, VTERM_MOD_NONE);
        else
            vterm_keyboard_unichar(vt, codePoint, withoutShift);
    }
    return true;
}
