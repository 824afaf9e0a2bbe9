/*
 * Turns terminal cells back into text, for one cell or for a range of columns. The range version
 * builds on the single-cell one, so combining marks come along in both.
 */
#include "TerminalCell.h"

#include <algorithm>

QString TerminalLine::cellText(int column) const
{
    if (column < 0 || column >= int(cells.size()))
        return {};
    const TerminalCell &cell = cells[std::size_t(column)];
    if (cell.character == 0)
        return {};
    QString text = QString::fromUcs4(&cell.character, 1);
    if (cell.flags & TerminalCell::hasCombining) {
        for (const TerminalCombining &marks : combining) {
            if (marks.column == column)
                text += QString::fromUcs4(marks.marks.data(), qsizetype(marks.marks.size()));
        }
    }
    return text;
}

QString TerminalLine::text(int from, int to) const
{
    const int end = to < 0 ? int(cells.size()) : std::min(to, int(cells.size()));
    QString out;
    int blanks = 0;
    for (int column = std::max(from, 0); column < end; ++column) {
        const TerminalCell &cell = cells[std::size_t(column)];
        if (cell.width == 0)
            continue; // the right half of a wide character
        // A space that carries a combining mark is visible, so it counts as text and not as a
        // blank.
        if (cell.character == 0 || (cell.character == U' ' && !(cell.flags & cell.hasCombining))) {
            ++blanks; // spaces at the end of a line are not part of its text
            continue;
        }
        // Blanks are held back until a visible cell follows: a, blank, blank, b, blank gives "a
        // b".
        out += QString(blanks, u' ');
        blanks = 0;
        out += cellText(column);
    }
    return out;
}
