/// Mouse reports of a remote terminal: the texts that tell a remote program about presses,
/// releases, drags and wheel steps in the encoding it chose (normal, UTF-8, SGR, URXVT), and
/// which events each tracking mode reports. Stateless; any thread.
#pragma once

#include <optional>

#include <QString>
#include <Qt>

#include "models/terminal/TerminalModes.h"

/// A cell of the screen, 0-based.
struct TerminalCellPos {
    int column = 0;
    int row = 0;

    bool operator==(const TerminalCellPos &) const = default;
};

/// The buttons the emulator reports; wheel steps come as presses of the two wheel buttons.
enum class TerminalMouseButton { left, middle, right, wheelUp, wheelDown };

/// Report codes beyond the button number.
inline constexpr int kTerminalMouseShift = 4;
inline constexpr int kTerminalMouseAlt = 8;
inline constexpr int kTerminalMouseCtrl = 16;
inline constexpr int kTerminalMouseMotion = 32;
inline constexpr int kTerminalMouseWheelUp = 64;
inline constexpr int kTerminalMouseWheelDown = 65;

/// The report of `code` at `cell`: ESC [M with three characters (normal, UTF-8; a coordinate
/// past the encoding's limit becomes NUL), ESC [< code;column;row M or m (SGR), or
/// ESC [ code;column;row M (URXVT). A release carries the modifier bits plus 3 except in SGR,
/// which ends it with "m" instead.
QString encodeTerminalMouseReport(
    TerminalMouseEncoding encoding, int code, TerminalCellPos cell, bool release = false);

/// The modifier bits of a report for the held keys (the Windows key is not reported).
int terminalModifierCode(Qt::KeyboardModifiers modifiers);

/// Primary-button drags are reported (button-event and any-event tracking).
bool terminalTrackingReportsDrags(TerminalMouseTracking tracking);
/// Wheel steps are reported (every tracking mode that reports releases).
bool terminalTrackingReportsWheel(TerminalMouseTracking tracking);

/// What the terminal sends for a button event at `cell` in the program's modes: wheel steps
/// with the wheel codes while the mode reports the wheel, presses (and releases where the mode
/// asks for them) of the other buttons with no modifier bits; none when the mode reports
/// nothing of it (the view then handles the event itself).
std::optional<QString> terminalMouseButtonReport(
    const TerminalModes &modes, TerminalMouseButton button, bool pressed, TerminalCellPos cell);
