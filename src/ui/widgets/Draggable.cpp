/*
 * Moves a box widget about inside its parent through one event filter, set on the parent and on
 * each handle. Handle events drive a drag from press through moves to release, each step writing
 * the new point to the shared position object, while a resize of the parent runs place() again.
 * The position object is held by reference and must outlive this one.
 */
#include "Draggable.h"

#include <QMouseEvent>
#include <QWidget>

#include "models/window/DraggablePositions.h"

Draggable::Draggable(
    QWidget *box, DraggableKeyPosition &position, QSizeF size, bool checkScreenSize)
    : QObject(box)
    , m_box(box)
    , m_position(position)
    , m_size(size)
    , m_checkScreenSize(checkScreenSize)
{
    m_box->setFixedSize(size.toSize());
    if (QWidget *parent = m_box->parentWidget())
        parent->installEventFilter(this);
}

void Draggable::addHandle(QWidget *handle)
{
    handle->installEventFilter(this);
    handle->setCursor(Qt::SizeAllCursor);
}

void Draggable::place()
{
    QWidget *parent = m_box->parentWidget();
    if (!parent)
        return;
    if (m_checkScreenSize)
        m_position.tryAdjust(m_size.width(), m_size.height(), 1, parent->size());
    m_box->move(m_position.position().toPoint());
}

bool Draggable::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_box->parentWidget()) {
        if (event->type() == QEvent::Resize)
            place();
        // The parent is only observed, so it still handles its own events.
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_lastPointer = static_cast<QMouseEvent *>(event)->globalPosition();
        return true;
    case QEvent::MouseMove: {
        if (!m_lastPointer || !m_box->parentWidget())
            return false;
        // Global coordinates are needed because the box, and a handle inside it, moves under the
        // pointer during the drag; local ones would shift with it.
        const QPointF pointer = static_cast<QMouseEvent *>(event)->globalPosition();
        const QPointF to = DraggableKeyPosition::dragged(
            m_position.position(), pointer - *m_lastPointer, m_size, m_box->parentWidget()->size());
        m_lastPointer = pointer;
        m_position.update(to);
        m_box->move(to.toPoint());
        Q_EMIT moved(to);
        return true;
    }
    case QEvent::MouseButtonRelease:
        m_lastPointer.reset();
        return true;
    default:
        return false;
    }
}
