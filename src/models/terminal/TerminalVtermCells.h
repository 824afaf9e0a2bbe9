/// Cells between libvterm's form and ours. Only the emulator's own files include this header
/// (it brings in libvterm's).
#pragma once

#include <vector>
#include <vterm.h>

#include "models/terminal/TerminalCell.h"
#include "models/terminal/TerminalScrollback.h"

/// Keeps the `columns` cells in `into`, without the blank ones at the end; `runs` is room to
/// work in, kept from line to line.
void toStoredLine(const VTermScreenCell *cells, int columns, TerminalStoredLine &into,
    std::vector<TerminalStyleRun> &runs);
/// Fills `columns` cells from `line`, blank past its end.
void fromStoredLine(const TerminalStoredLine &line, int columns, VTermScreenCell *cells);
/// Screen row `row` of `columns` cells.
void readScreenRow(const VTermScreen *screen, int row, int columns, TerminalLine &into);
