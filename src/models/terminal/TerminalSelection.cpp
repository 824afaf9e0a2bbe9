/*
 * Holds the selected range and emits selectionChanged only when a call really alters it.
 */
#include "TerminalSelection.h"

void TerminalSelection::setRange(const TerminalRange &range)
{
    if (m_range == range)
        return;
    m_range = range;
    Q_EMIT selectionChanged();
}

void TerminalSelection::clear()
{
    if (!m_range)
        return;
    m_range.reset();
    Q_EMIT selectionChanged();
}
