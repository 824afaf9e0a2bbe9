/*
 * Keeps scrolled-off lines in a ring: push fills the slot after the newest line or takes over the
 * oldest one, popNewest gives the newest back, and expand rebuilds whole cells from a stored line.
 */
#include "TerminalScrollback.h"

#include <algorithm>
#include <utility>

void TerminalStoredLine::expand(TerminalLine &into) const
{
    into.clear();
    into.cells.resize(characters.size());
    std::size_t run = 0;
    for (std::size_t column = 0; column < characters.size(); ++column) {
        // Runs must be sorted by column, as this index only moves forward: with runs at 0 and 5,
        // column 5 is the first to take the second style.
        while (run + 1 < runs.size() && std::size_t(runs[run + 1].column) <= column)
            ++run;
        TerminalCell &cell = into.cells[column];
        if (!runs.empty())
            cell = runs[run].style;
        const char32_t character = characters[column];
        const bool rightHalf = character == kRightHalf;
        cell.character = rightHalf ? 0 : character;
        const bool wide = column + 1 < characters.size() && characters[column + 1] == kRightHalf;
        cell.width = rightHalf ? 0 : wide ? 2 : 1;
    }
    into.combining = combining;
    for (const TerminalCombining &marks : combining) {
        if (marks.column >= 0 && std::size_t(marks.column) < into.cells.size())
            into.cells[std::size_t(marks.column)].flags |= TerminalCell::hasCombining;
    }
}

TerminalScrollback::TerminalScrollback(int capacity)
    : m_capacity(std::max(capacity, 1))
{
}

const TerminalStoredLine &TerminalScrollback::line(int index) const
{
    Q_ASSERT(index >= 0 && index < m_size);
    return m_lines[std::size_t(slotOf(index))];
}

TerminalStoredLine &TerminalScrollback::push()
{
    if (m_size < m_capacity) {
        // The storage grows with use up to the capacity and is reused from then on.
        if (int(m_lines.size()) < m_capacity && slotOf(m_size) == int(m_lines.size()))
            m_lines.emplace_back();
        TerminalStoredLine &line = m_lines[std::size_t(slotOf(m_size))];
        ++m_size;
        line.clear();
        return line;
    }
    TerminalStoredLine &line = m_lines[std::size_t(m_oldest)];
    m_oldest = (m_oldest + 1) % m_capacity;
    ++m_dropped;
    line.clear();
    return line;
}

bool TerminalScrollback::popNewest(TerminalStoredLine &into)
{
    if (m_size == 0)
        return false;
    --m_size;
    // The swap leaves the caller's old buffers in the slot, where a later push reuses them.
    std::swap(into, m_lines[std::size_t(slotOf(m_size))]);
    return true;
}

void TerminalScrollback::clear()
{
    m_dropped += m_size;
    // Needs the old size, so it comes before the reset.
    m_oldest = slotOf(m_size);
    m_size = 0;
}
