#include "TerminalVtermCells.h"

#include <algorithm>
#include <cstring>

namespace {

// libvterm marks the right half of a wide character with this character.
constexpr uint32_t kWideRightHalf = 0xFFFFFFFF;

TerminalColor toTerminalColor(const VTermColor &color)
{
    if (VTERM_COLOR_IS_DEFAULT_FG(&color))
        return {TerminalColor::Kind::defaultForeground};
    if (VTERM_COLOR_IS_DEFAULT_BG(&color))
        return {TerminalColor::Kind::defaultBackground};
    if (VTERM_COLOR_IS_INDEXED(&color))
        return {TerminalColor::Kind::indexed, color.indexed.idx};
    return {TerminalColor::Kind::rgb, color.rgb.red, color.rgb.green, color.rgb.blue};
}

void fromTerminalColor(const TerminalColor &color, bool foreground, VTermColor &into)
{
    switch (color.kind) {
    case TerminalColor::Kind::defaultForeground:
    case TerminalColor::Kind::defaultBackground:
        // The screen draws default colours from the palette's defaults; the index is unused.
        vterm_color_indexed(&into, foreground ? 7 : 0);
        into.type |= color.kind == TerminalColor::Kind::defaultForeground ? VTERM_COLOR_DEFAULT_FG
                                                                          : VTERM_COLOR_DEFAULT_BG;
        return;
    case TerminalColor::Kind::indexed:
        vterm_color_indexed(&into, color.red);
        return;
    case TerminalColor::Kind::rgb:
        vterm_color_rgb(&into, color.red, color.green, color.blue);
        return;
    }
}

TerminalCell toTerminalCell(const VTermScreenCell &cell)
{
    TerminalCell out;
    if (cell.chars[0] == kWideRightHalf) {
        out.width = 0;
    } else {
        out.character = char32_t(cell.chars[0]);
        out.width = cell.width == 2 ? 2 : 1;
    }
    out.underline = std::uint8_t(cell.attrs.underline);
    std::uint16_t flags = 0;
    flags |= cell.attrs.bold ? TerminalCell::bold : 0;
    flags |= cell.attrs.italic ? TerminalCell::italic : 0;
    flags |= cell.attrs.blink ? TerminalCell::blink : 0;
    flags |= cell.attrs.reverse ? TerminalCell::reverse : 0;
    flags |= cell.attrs.strike ? TerminalCell::strike : 0;
    flags |= cell.attrs.dwl ? TerminalCell::doubleWidthLine : 0;
    flags |= cell.attrs.dhl == 1 ? TerminalCell::doubleHeightTop : 0;
    flags |= cell.attrs.dhl == 2 ? TerminalCell::doubleHeightBottom : 0;
    out.flags = flags;
    out.foreground = toTerminalColor(cell.fg);
    out.background = toTerminalColor(cell.bg);
    return out;
}

/// Nothing to keep: no character, the default background, nothing that shows on a blank.
bool isBlankCell(const VTermScreenCell &cell)
{
    return cell.chars[0] == 0 && !cell.attrs.reverse && !cell.attrs.underline && !cell.attrs.strike
        && VTERM_COLOR_IS_DEFAULT_BG(&cell.bg);
}

void addCombining(const VTermScreenCell &cell, int column, TerminalLine &into)
{
    if (cell.chars[0] == kWideRightHalf || cell.chars[0] == 0 || cell.chars[1] == 0)
        return;
    TerminalCombining marks {column, {}};
    for (int i = 1; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i]; ++i)
        marks.marks.push_back(char32_t(cell.chars[i]));
    into.cells[std::size_t(column)].flags |= TerminalCell::hasCombining;
    into.combining.push_back(std::move(marks));
}

} // namespace

void toTerminalLine(const VTermScreenCell *cells, int columns, TerminalLine &into)
{
    // Runs for every line that scrolls off: no allocation once a line's storage has room for
    // a whole row, and no conversion of the blank cells at its end.
    into.combining.clear();
    int used = columns;
    while (used > 0 && isBlankCell(cells[used - 1]))
        --used;
    if (into.cells.capacity() < std::size_t(columns))
        into.cells.reserve(std::size_t(columns));
    into.cells.resize(std::size_t(used));
    TerminalCell *out = into.cells.data();
    for (int column = 0; column < used; ++column) {
        const VTermScreenCell &cell = cells[column];
        out[column] = toTerminalCell(cell);
        if (cell.chars[1] != 0)
            addCombining(cell, column, into);
    }
}

void fromTerminalLine(const TerminalLine &line, int columns, VTermScreenCell *cells)
{
    const int used = std::min(columns, int(line.cells.size()));
    for (int column = 0; column < columns; ++column) {
        VTermScreenCell &cell = cells[column];
        std::memset(&cell, 0, sizeof cell);
        const TerminalCell source
            = column < used ? line.cells[std::size_t(column)] : TerminalCell {};
        // libvterm steps over a line by the cells' widths: every cell it can land on needs a
        // width of at least 1, and a right half is skipped by the wide cell before it.
        cell.width = source.width == 2 && column + 1 < columns ? 2 : 1;
        cell.chars[0] = source.width == 0 ? 0 : uint32_t(source.character);
        cell.attrs.bold = (source.flags & TerminalCell::bold) != 0;
        cell.attrs.italic = (source.flags & TerminalCell::italic) != 0;
        cell.attrs.blink = (source.flags & TerminalCell::blink) != 0;
        cell.attrs.reverse = (source.flags & TerminalCell::reverse) != 0;
        cell.attrs.strike = (source.flags & TerminalCell::strike) != 0;
        cell.attrs.underline = source.underline & 3;
        cell.attrs.dwl = (source.flags & TerminalCell::doubleWidthLine) != 0;
        cell.attrs.dhl = (source.flags & TerminalCell::doubleHeightTop) ? 1
            : (source.flags & TerminalCell::doubleHeightBottom)         ? 2
                                                                        : 0;
        fromTerminalColor(source.foreground, true, cell.fg);
        fromTerminalColor(source.background, false, cell.bg);
        if (source.flags & TerminalCell::hasCombining) {
            for (const TerminalCombining &marks : line.combining) {
                if (marks.column != column)
                    continue;
                const std::size_t room = VTERM_MAX_CHARS_PER_CELL - 1;
                for (std::size_t i = 0; i < std::min(room, marks.marks.size()); ++i)
                    cell.chars[i + 1] = uint32_t(marks.marks[i]);
            }
        }
    }
}

void readScreenRow(const VTermScreen *screen, int row, int columns, TerminalLine &into)
{
    into.clear();
    into.cells.reserve(std::size_t(columns));
    VTermScreenCell cell;
    for (int column = 0; column < columns; ++column) {
        vterm_screen_get_cell(screen, VTermPos {row, column}, &cell);
        into.cells.push_back(toTerminalCell(cell));
        addCombining(cell, column, into);
    }
}
