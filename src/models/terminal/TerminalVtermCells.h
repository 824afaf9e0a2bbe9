/// Cells between libvterm's form and ours. Only the emulator's own files include this header
/// (it brings in libvterm's).
#pragma once

#include <vterm.h>

#include "models/terminal/TerminalCell.h"

/// Fills `into` with the `columns` cells, without the blank ones at the end.
void toTerminalLine(const VTermScreenCell *cells, int columns, TerminalLine &into);
/// Fills `columns` cells from `line`, blank past its end.
void fromTerminalLine(const TerminalLine &line, int columns, VTermScreenCell *cells);
/// Screen row `row` of `columns` cells.
void readScreenRow(const VTermScreen *screen, int row, int columns, TerminalLine &into);
