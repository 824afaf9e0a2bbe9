/*
 * Draws a thin vertical line and turns left-button drags on it into calls of a callback. A press
 * starts the drag, moves report the change in the pointer's x within the widget since the last
 * event, and a release ends it. The widget resizes nothing itself; that is left to the callback.
 */
#include "DraggableDivider.h"

#include <QMouseEvent>
#include <QPainter>

DraggableDivider::DraggableDivider(
    std::function<void(double)> onMoved, QMargins padding, QWidget *parent)
    : QWidget(parent)
    , m_onMoved(std::move(onMoved))
    , m_padding(padding)
{
    setCursor(Qt::SizeHorCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

QSize DraggableDivider::sizeHint() const
{
    // The padding widens the area that can be grabbed, not the line: 3 px left and right give a
    // width of 7.
    return QSize(1, 1).grownBy(m_padding);
}

void DraggableDivider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect inner = rect().marginsRemoved(m_padding);
    painter.fillRect(
        QRect(inner.left(), inner.top(), 1, inner.height()), QColor::fromRgba(kLineColor));
}

void DraggableDivider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // The widget grabs the mouse while pressed, so the drag goes on beyond its edges.
    m_dragging = true;
    m_lastX = event->position().x();
    event->accept();
}

void DraggableDivider::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging || !(event->buttons() & Qt::LeftButton))
        return QWidget::mouseMoveEvent(event);
    const double x = event->position().x();
    const double dx = x - m_lastX;
    m_lastX = x;
    // A purely vertical move gives 0 and makes no call; an empty callback is allowed.
    if (dx != 0 && m_onMoved)
        m_onMoved(dx);
    event->accept();
}

void DraggableDivider::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}
