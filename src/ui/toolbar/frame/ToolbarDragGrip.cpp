/*
 * Turns left-button mouse events on a small glyph into a drag reported in the area widget's
 * coordinates. A press is only remembered; once the pointer has moved far enough dragStarted() is
 * emitted, followed by dragMoved() for that move and each later one. Release, hiding and a lost
 * mouse grab all lead to endDrag(), so a started drag is closed by a single dragEnded().
 */
#include "ToolbarDragGrip.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include "ui/toolbar/frame/FrameTheme.h"
#include "ui/toolbar/frame/ToolbarGlyph.h"

ToolbarDragGrip::ToolbarDragGrip(QWidget *area, QWidget *parent)
    : QWidget(parent)
    , m_area(area)
{
    setObjectName(QStringLiteral("toolbarDragGrip"));
    setFixedSize(sizeHint());
    setCursor(Qt::SizeAllCursor);
}

QSize ToolbarDragGrip::sizeHint() const
{
    return {frametheme::kGlyphSize, frametheme::kGlyphSize};
}

void ToolbarDragGrip::setVertical(bool vertical)
{
    if (vertical == m_vertical)
        return;
    m_vertical = vertical;
    update();
}

void ToolbarDragGrip::setHorizontalOnly(bool horizontalOnly)
{
    setCursor(horizontalOnly ? Qt::SizeHorCursor : Qt::SizeAllCursor);
}

void ToolbarDragGrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintToolbarGlyph(painter, rect(), m_vertical ? ToolbarGlyph::dragBars : ToolbarGlyph::dragDots,
        frametheme::dragIndicator(this));
}

QPointF ToolbarDragGrip::inArea(QPointF globalPosition) const
{
    // Without an area the global position is passed on unchanged.
    return m_area ? m_area->mapFromGlobal(globalPosition) : globalPosition;
}

void ToolbarDragGrip::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressedGlobal = event->globalPosition();
    m_pressedAt = inArea(m_pressedGlobal);
    event->accept();
}

void ToolbarDragGrip::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton) || !m_pressedAt) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    if (!m_dragging) {
        const QPointF moved = event->globalPosition() - m_pressedGlobal;
        // With a drag distance of 10, a move by (4, 5) adds up to 9 and is still a click, while
        // (6, 5) starts the drag.
        if (moved.manhattanLength() < QApplication::startDragDistance())
            return;
        m_dragging = true;
        // Reports the press and not the current position, so the receiver can hold the handle
        // where it was gripped.
        Q_EMIT dragStarted(m_pressedAt);
    }
    Q_EMIT dragMoved(inArea(event->globalPosition()));
    event->accept();
}

void ToolbarDragGrip::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    endDrag();
    event->accept();
}

void ToolbarDragGrip::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A hidden grip may get no release, so the drag ends here.
    endDrag();
}

bool ToolbarDragGrip::event(QEvent *event)
{
    // The pointer grab can go without a release (a popup, the window losing the grab).
    if (event->type() == QEvent::UngrabMouse)
        endDrag();
    return QWidget::event(event);
}

void ToolbarDragGrip::endDrag()
{
    m_pressedAt.reset();
    if (!m_dragging)
        return;
    // Cleared before the signal, so a receiver that hides the grip does not cause a second
    // dragEnded().
    m_dragging = false;
    Q_EMIT dragEnded();
}
