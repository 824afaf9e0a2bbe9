/// The lines that scrolled off the top of a terminal's main screen, oldest first, at most
/// `capacity` of them: when it is full the oldest line goes. Replaced lines keep their storage,
/// so a full scrollback costs no allocation per line. Owned by its emulator; GUI thread.
#pragma once

#include <vector>

#include <QtGlobal>

#include "models/terminal/TerminalCell.h"

/// The style of the cells from `column` up to the next run's column (a cell's character and
/// width are not part of it).
struct TerminalStyleRun {
    int column = 0;
    TerminalCell style;
};

/// A line as the scrollback keeps it: one character per cell and the cells' style as runs,
/// which most lines have few of (a quarter of the memory of whole cells).
struct TerminalStoredLine {
    /// The character of a wide character's right half.
    static constexpr char32_t kRightHalf = 0xFFFFFFFF;

    std::vector<char32_t> characters;
    std::vector<TerminalStyleRun> runs;
    std::vector<TerminalCombining> combining;

    void clear()
    {
        characters.clear();
        runs.clear();
        combining.clear();
    }
    /// The line as whole cells.
    void expand(TerminalLine &into) const;
};

class TerminalScrollback
{
public:
    explicit TerminalScrollback(int capacity);

    int capacity() const { return m_capacity; }
    int size() const { return m_size; }
    /// The line at `index`, 0 the oldest.
    const TerminalStoredLine &line(int index) const;
    /// Room for a new newest line, emptied: the oldest line's storage when the scrollback is
    /// full (that line goes).
    TerminalStoredLine &push();
    /// Moves the newest line out into `into`; false when there is none.
    bool popNewest(TerminalStoredLine &into);
    /// Drops every line.
    void clear();
    /// How many lines left at the old end since the start (pushed out or erased): line `index`
    /// is the `dropped() + index`th line that ever scrolled off.
    qint64 dropped() const { return m_dropped; }

private:
    int slotOf(int index) const { return (m_oldest + index) % m_capacity; }

    int m_capacity;
    std::vector<TerminalStoredLine> m_lines;
    int m_oldest = 0;
    int m_size = 0;
    qint64 m_dropped = 0;
};
