#include "TerminalScrollback.h"

#include <algorithm>
#include <utility>

TerminalScrollback::TerminalScrollback(int capacity)
    : m_capacity(std::max(capacity, 1))
{
}

const TerminalLine &TerminalScrollback::line(int index) const
{
    Q_ASSERT(index >= 0 && index < m_size);
    return m_lines[std::size_t(slotOf(index))];
}

TerminalLine &TerminalScrollback::push()
{
    if (m_size < m_capacity) {
        // The storage grows with use up to the capacity and is reused from then on.
        if (int(m_lines.size()) < m_capacity && slotOf(m_size) == int(m_lines.size()))
            m_lines.emplace_back();
        TerminalLine &line = m_lines[std::size_t(slotOf(m_size))];
        ++m_size;
        line.clear();
        return line;
    }
    TerminalLine &line = m_lines[std::size_t(m_oldest)];
    m_oldest = (m_oldest + 1) % m_capacity;
    ++m_dropped;
    line.clear();
    return line;
}

bool TerminalScrollback::popNewest(TerminalLine &into)
{
    if (m_size == 0)
        return false;
    --m_size;
    std::swap(into, m_lines[std::size_t(slotOf(m_size))]);
    return true;
}

void TerminalScrollback::clear()
{
    m_dropped += m_size;
    m_oldest = slotOf(m_size);
    m_size = 0;
}
