/// What a keystroke or a paste in a remote terminal sends to the peer's shell: Control and Alt
/// applied to a single typed character the way terminals encode them, and pastes wrapped for
/// bracketed-paste mode. Stateless; any thread.
#pragma once

#include <QString>

/// Where a terminal input comes from.
enum class TerminalInputSource { keyboard, paste };

/// The text to send for an input: a paste goes through terminalPastePayload; typed text gets
/// the held modifiers applied when it is one character they apply to; else it goes unchanged.
QString prepareTerminalInputPayload(
    const QString &text, bool alt, bool bracketedPaste, bool ctrl, TerminalInputSource source);

/// With `ctrl` the text becomes its control character (when it has one); then with `alt` ESC
/// goes in front.
QString applyTerminalInputModifiers(const QString &text, bool alt, bool ctrl);

/// True when the text is one user-perceived character that is not itself a control character
/// (its first code unit is above 31 and not 127).
bool shouldApplyTerminalInputModifiers(const QString &text);

/// With bracketed paste the text goes between ESC "[200~" and ESC "[201~". Every bracketed-paste
/// marker inside the pasted text is removed first, so a paste can never end paste mode early and
/// have the rest run as typed commands.
QString terminalPastePayload(const QString &text, bool bracketedPaste);
