/// The text the user selected in one terminal: a range of its emulator's active buffer. The
/// terminal view sets it; the copy shortcut and the right-click action read it. Owned by the
/// terminal's model; GUI thread.
#pragma once

#include <optional>

#include <QObject>

#include "models/terminal/QuorvaneTerminal.h"

class TerminalSelection : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    const std::optional<TerminalRange> &range() const { return m_range; }
    bool hasSelection() const { return m_range.has_value(); }
    /// No selection, or one that holds no cell.
    bool isEmpty() const { return !m_range || m_range->isEmpty(); }
    void setRange(const TerminalRange &range);
    void clear();

Q_SIGNALS:
    void selectionChanged();

private:
    std::optional<TerminalRange> m_range;
};
