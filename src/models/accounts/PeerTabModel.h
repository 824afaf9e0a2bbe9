/// The peer lists' tabs and selection. For now: whether Shift is held for multi-selection.
#pragma once

#include <QObject>

class PeerTabModel : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    bool isShiftDown() const { return m_shiftDown; }
    /// Notifies the views only when the value changes while multi-selection is on.
    void setShiftDown(bool down)
    {
        if (down == m_shiftDown)
            return;
        m_shiftDown = down;
        if (m_multiSelection)
            Q_EMIT shiftDownChanged(down);
    }

    bool multiSelection() const { return m_multiSelection; }
    void setMultiSelection(bool on) { m_multiSelection = on; }

Q_SIGNALS:
    void shiftDownChanged(bool down);

private:
    bool m_shiftDown = false;
    bool m_multiSelection = false;
};
