/*
 * Watches the application's mouse events and turns those near the window's edges into resize
 * cursors and system resizes. The filter narrows each event to this window, edgesAt maps its
 * position to edges, and cursorFor picks the matching cursor. Plain moves always continue to the
 * widget below; a left press is consumed only when the system has taken over the resize.
 */
#include "DragToResizeArea.h"

#include <QApplication>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWindow>

#include "models/window/StateGlobal.h"

using namespace Qt::StringLiterals;

namespace {

// Corners are tested before single edges, because a corner also contains each of its edges. No
// edges at all would give the horizontal cursor, so the caller checks for that first.
Qt::CursorShape cursorFor(Qt::Edges edges)
{
    const bool top = edges & Qt::TopEdge;
    const bool bottom = edges & Qt::BottomEdge;
    const bool left = edges & Qt::LeftEdge;
    const bool right = edges & Qt::RightEdge;
    if ((top && left) || (bottom && right))
        return Qt::SizeFDiagCursor;
    if ((top && right) || (bottom && left))
        return Qt::SizeBDiagCursor;
    if (top || bottom)
        return Qt::SizeVerCursor;
    return Qt::SizeHorCursor;
}

} // namespace

DragToResizeArea::DragToResizeArea(
    QWidget *content, StateGlobal &state, Qt::Edges edges, QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
    , m_edges(edges)
{
    setObjectName(u"dragToResizeArea"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(content);
    // The band lies over whatever the content shows at the edges, so it watches the pointer
    // before any widget of this window sees it.
    qApp->installEventFilter(this);
}

DragToResizeArea::~DragToResizeArea()
{
    qApp->removeEventFilter(this);
}

Qt::Edges DragToResizeArea::edgesAt(const QPoint &point) const
{
    // A window state that is already gone gives a band of 0, which switches resizing off.
    const int band = m_state ? int(m_state->resizeEdgeSize()) : 0;
    const QWidget *top = window();
    if (band <= 0 || !top || top->isMaximized() || top->isFullScreen())
        return {};
    Qt::Edges edges;
    // With a band of 8 in an 800 by 600 window, the point (795, 3) lies in the top band and, from
    // x 792 on, in the right one, so the result is the top right corner. If only the top edge is
    // allowed, that point gives none.
    if (point.y() < band)
        edges |= Qt::TopEdge;
    if (point.y() >= top->height() - band)
        edges |= Qt::BottomEdge;
    if (point.x() < band)
        edges |= Qt::LeftEdge;
    if (point.x() >= top->width() - band)
        edges |= Qt::RightEdge;
    // A corner resizes only when both of its edges may.
    if ((edges & m_edges) != edges)
        return {};
    return edges;
}

bool DragToResizeArea::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // The filter sees every event of the application, so the cheap type test comes first; it also
    // makes the cast to QMouseEvent below valid.
    if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    QWidget *top = window();
    // Dialogs and popups are windows of their own and are left alone, as is everything while this
    // page is hidden.
    if (!widget || !top || widget->window() != top || !isVisible())
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    // Converted from the global position, since the event's local one belongs to whichever child
    // is under the pointer.
    const Qt::Edges edges = edgesAt(top->mapFromGlobal(mouse->globalPosition().toPoint()));
    if (type == QEvent::MouseMove && mouse->buttons() == Qt::NoButton) {
        if (edges) {
            top->setCursor(cursorFor(edges));
            m_cursorSet = true;
        } else if (m_cursorSet) {
            // Only a cursor set here is removed, once, when the pointer leaves the band.
            top->unsetCursor();
            m_cursorSet = false;
        }
        return false;
    }
    if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton && edges) {
        // When the system cannot start a resize, the press goes on to the content as an ordinary
        // click.
        if (QWindow *handle = top->windowHandle(); handle && handle->startSystemResize(edges))
            return true;
    }
    return false;
}
