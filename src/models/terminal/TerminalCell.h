/// One character cell of the terminal and one line of them, packed small so that 10,000 lines
/// of scrollback stay cheap to keep and to copy. Plain values; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <QString>

/// A colour as the remote program chose it: the default foreground or background, one of the
/// 256 palette entries, or a direct RGB colour. The view turns it into pixels.
struct TerminalColor {
    enum class Kind : std::uint8_t { defaultForeground, defaultBackground, indexed, rgb };
    Kind kind = Kind::defaultForeground;
    /// The palette index for `indexed`; red for `rgb`.
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    bool operator==(const TerminalColor &) const = default;
};

struct TerminalCell {
    enum Flag : std::uint16_t {
        bold = 1 << 0,
        italic = 1 << 1,
        blink = 1 << 2,
        reverse = 1 << 3,
        strike = 1 << 4,
        /// On a double-width line; on the top or the bottom half of a double-height line.
        doubleWidthLine = 1 << 5,
        doubleHeightTop = 1 << 6,
        doubleHeightBottom = 1 << 7,
        /// The line keeps combining marks for this cell (TerminalLine::combining).
        hasCombining = 1 << 8,
    };

    /// The cell's (first) character; 0 for a blank cell and for the right half of a wide one.
    char32_t character = 0;
    /// 1, 2 for a wide character, 0 for the right half of a wide one.
    std::uint8_t width = 1;
    /// 0 none, 1 single, 2 double, 3 curly.
    std::uint8_t underline = 0;
    std::uint16_t flags = 0;
    TerminalColor foreground {TerminalColor::Kind::defaultForeground};
    TerminalColor background {TerminalColor::Kind::defaultBackground};

    bool operator==(const TerminalCell &) const = default;
    /// Nothing to draw: no character, default colours, nothing that shows on a blank.
    bool isBlank() const
    {
        return character == 0 && width == 1 && underline == 0 && (flags & (reverse | strike)) == 0
            && background.kind == TerminalColor::Kind::defaultBackground;
    }
};

/// The marks a cell adds to its character (accents, variation selectors).
struct TerminalCombining {
    int column = 0;
    std::u32string marks;
};

/// One line of the screen or the scrollback; the cells past its last written one are blank.
struct TerminalLine {
    std::vector<TerminalCell> cells;
    std::vector<TerminalCombining> combining;

    void clear()
    {
        cells.clear();
        combining.clear();
    }
    /// The text of one cell: its character and marks; empty for a blank or a right half.
    QString cellText(int column) const;
    /// The text of the columns [from, to), a blank cell as a space, trailing blanks and spaces
    /// dropped.
    QString text(int from = 0, int to = -1) const;
};
