/// The libvterm side of QuorvaneTerminal: the terminal, its screen, the pre-scanner in front
/// of it and the scrollback its screen pushes lines into. Only the emulator's own files include
/// this header.
#pragma once

#include "models/terminal/QuorvaneTerminal.h"
#include "models/terminal/TerminalScrollback.h"
#include "models/terminal/TerminalStreamScanner.h"
#include "models/terminal/TerminalVtermCells.h"

struct QuorvaneTerminal::Emulator final : TerminalStreamSink {
    Emulator(QuorvaneTerminal &owner, int rows, int columns);
    ~Emulator() override;
    Emulator(const Emulator &) = delete;
    Emulator &operator=(const Emulator &) = delete;

    void passThrough(const char *bytes, std::size_t size) override;
    void clipboardRequest(const OscClipboardRequest &request) override;
    void eraseSavedLines() override;
    /// After a resize: the cursor is on the screen, and after a change of height the scrolling
    /// region is the whole screen.
    void settleAfterResize(bool rowsChanged);
    /// The owner shows the cursor at `pos`, kept on its screen.
    void showCursorAt(VTermPos pos);

    QuorvaneTerminal &owner;
    VTerm *vt = nullptr;
    VTermScreen *screen = nullptr;
    TerminalStreamScanner scanner;
    TerminalScrollback scrollback {kScrollbackLines};
    /// A line taken back from the scrollback (its storage is reused).
    TerminalStoredLine popped;
    /// Room for the style runs of a line on its way into the scrollback.
    std::vector<TerminalStyleRun> runs;
    /// Signals to send once the running write is over.
    bool altScreenChanged = false;
    bool titleChanged = false;
    bool rang = false;
};
