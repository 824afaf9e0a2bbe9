/// Makes an overlay box draggable over its parent by the handles it is given, at the position
/// it remembers: a drag never pushes it past the parent's edges, and (with the screen-size
/// check) a parent that shrank moves it back inside. Owned by the box; GUI thread.
#pragma once

#include <optional>

#include <QObject>
#include <QPoint>
#include <QSizeF>

class DraggableKeyPosition;
class QWidget;

class Draggable : public QObject
{
    Q_OBJECT

public:
    Draggable(QWidget *box, DraggableKeyPosition &position, QSizeF size, bool checkScreenSize);

    /// A press and drag on `handle` moves the box.
    void addHandle(QWidget *handle);
    /// Puts the box at its position (moved back inside first, with the screen-size check).
    void place();

Q_SIGNALS:
    /// The user dragged the box there.
    void moved(QPointF position);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_box;
    DraggableKeyPosition &m_position;
    QSizeF m_size;
    bool m_checkScreenSize;
    std::optional<QPointF> m_lastPointer;
};
