/// One scroll view of a session's picture as the canvas sees it: while the view shows the
/// scroll view it attaches its position here (offset, limits, visible extent) and reports each
/// change; the canvas reads it and asks the view to jump. Owned by the CanvasModel; GUI thread.
#pragma once

#include <optional>

#include <QObject>

class ScrollController : public QObject
{
    Q_OBJECT

public:
    struct Position {
        double offset = 0;
        double minOffset = 0;
        double maxOffset = 0;
        double viewportExtent = 0; ///< the visible length
    };

    using QObject::QObject;

    /// The attached position; nothing while no scroll view is shown.
    const std::optional<Position> &position() const { return m_position; }
    bool isAttached() const { return m_position.has_value(); }

    /// The view shows its scroll view, or its position changed.
    void attach(const Position &position) { m_position = position; }
    void detach() { m_position.reset(); }

    /// Moves the attached position to `offset`; nothing while none is attached.
    void jumpTo(double offset);

Q_SIGNALS:
    /// The view is to scroll to `offset`.
    void jumpRequested(double offset);

private:
    std::optional<Position> m_position;
};
