/// The input modes a remote program chooses with DEC private modes and that the terminal view
/// needs to encode mouse reports and pastes: which mouse events are reported, in which encoding,
/// and whether pastes are bracketed. Plain values; any thread.
#pragma once

#include <cstdint>

/// Which mouse events the remote program wants (modes 9, 1000/1001, 1002, 1003).
enum class TerminalMouseTracking : std::uint8_t {
    none,
    pressOnly,
    pressAndRelease,
    buttonEvent,
    anyEvent,
};

/// How mouse reports are written (modes 1005, 1006, 1015); the numbers are the encodings'
/// indexes.
enum class TerminalMouseEncoding : std::uint8_t {
    normal = 0,
    utf8 = 1,
    sgr = 2,
    urxvt = 3,
};

struct TerminalModes {
    TerminalMouseTracking mouseTracking = TerminalMouseTracking::none;
    TerminalMouseEncoding mouseEncoding = TerminalMouseEncoding::normal;
    bool bracketedPaste = false;

    bool operator==(const TerminalModes &) const = default;
};
