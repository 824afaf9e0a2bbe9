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

/// The marks a cell adds to its character, if any.
bool marksOf(const VTermScreenCell &cell, int column, TerminalCombining &into)
{
    if (cell.chars[0] == kWideRightHalf || cell.chars[0] == 0 || cell.chars[1] == 0)
        return false;
    into = TerminalCombining {column, {}};
    for (int i = 1; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i]; ++i)
        into.marks.push_back(char32_t(cell.chars[i]));
    return true;
}

void addCombining(const VTermScreenCell &cell, int column, TerminalLine &into)
{
    TerminalCombining marks;
    if (!marksOf(cell, column, marks))
        return;
    into.cells[std::size_t(column)].flags |= TerminalCell::hasCombining;
    into.combining.push_back(std::move(marks));
}

/// What tells one run of style from the next.
struct TerminalStyleKey {
    std::uint32_t attributes = 0;
    TerminalColor foreground;
    TerminalColor background;

    bool operator==(const TerminalStyleKey &) const = default;
};

/// A cell's attributes and colours as libvterm holds them: when two cells have the same, they
/// have the same style (cells that differ here may still have the same style).
struct TerminalRawStyle {
    std::uint32_t attributes = 0;
    std::uint32_t foreground = 0;
    std::uint32_t background = 0;

    bool operator==(const TerminalRawStyle &) const = default;
};
static_assert(sizeof(VTermScreenCellAttrs) == sizeof(std::uint32_t)
    && sizeof(VTermColor) == sizeof(std::uint32_t));

TerminalRawStyle rawStyleOf(const VTermScreenCell &cell)
{
    TerminalRawStyle raw;
    std::memcpy(&raw.attributes, &cell.attrs, sizeof raw.attributes);
    std::memcpy(&raw.foreground, &cell.fg, sizeof raw.foreground);
    std::memcpy(&raw.background, &cell.bg, sizeof raw.background);
    return raw;
}

TerminalStyleKey styleKeyOf(const VTermScreenCell &cell)
{
    const VTermScreenCellAttrs &a = cell.attrs;
    const std::uint32_t attributes = a.bold | a.underline << 1 | a.italic << 3 | a.blink << 4
        | a.reverse << 5 | a.strike << 6 | a.dwl << 7 | a.dhl << 8;
    return {attributes, toTerminalColor(cell.fg), toTerminalColor(cell.bg)};
}

} // namespace

void toStoredLine(const VTermScreenCell *cells, int columns, TerminalStoredLine &into,
    std::vector<TerminalStyleRun> &runs)
{
    // Runs for every line that scrolls off: no allocation once a line's storage has room for
    // a whole row, and nothing kept of the blank cells at its end. The runs are gathered in
    // `runs` first so that a new line's storage is allocated once, at its size.
    into.clear();
    runs.clear();
    int used = columns;
    while (used > 0 && isBlankCell(cells[used - 1]))
        --used;
    if (into.characters.capacity() < std::size_t(columns))
        into.characters.reserve(std::size_t(columns));
    into.characters.resize(std::size_t(used));
    char32_t *characters = into.characters.data();
    TerminalStyleKey current;
    TerminalRawStyle currentRaw;
    for (int column = 0; column < used; ++column) {
        const VTermScreenCell &cell = cells[column];
        characters[column] = char32_t(cell.chars[0]);
        // Most cells have their neighbour's style: that is found out with three compares.
        const TerminalRawStyle raw = rawStyleOf(cell);
        if (column == 0 || !(raw == currentRaw)) {
            currentRaw = raw;
            const TerminalStyleKey key = styleKeyOf(cell);
            if (column == 0 || !(key == current)) {
                TerminalCell style = toTerminalCell(cell);
                style.character = 0;
                style.width = 1;
                runs.push_back({column, style});
                current = key;
            }
        }
        TerminalCombining marks;
        if (cell.chars[1] != 0 && marksOf(cell, column, marks))
            into.combining.push_back(std::move(marks));
    }
    into.runs.assign(runs.begin(), runs.end());
}

void fromStoredLine(const TerminalStoredLine &stored, int columns, VTermScreenCell *cells)
{
    // Only a screen that grows taller takes lines back: rare enough to expand the line first.
    TerminalLine line;
    stored.expand(line);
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
