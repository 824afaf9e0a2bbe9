/*
 * Answers window-fit queries from the top-level window of the given widget and applies a new outer
 * frame to it. With no window, the queries return an empty or invalid result and setWindowFrame()
 * returns false.
 */
#include "WidgetWindowFitHost.h"

#include <QGuiApplication>
#include <QScreen>

WidgetWindowFitHost::WidgetWindowFitHost(QWidget *window)
    : m_window(window ? window->window() : nullptr)
{
}

std::optional<QRectF> WidgetWindowFitHost::windowFrame() const
{
    // A hidden window also counts as having no frame.
    if (!m_window || !m_window->isVisible())
        return std::nullopt;
    return QRectF(m_window->frameGeometry());
}

QSizeF WidgetWindowFitHost::windowSize() const
{
    return m_window ? QSizeF(m_window->size()) : QSizeF();
}

QList<windowfit::Screen> WidgetWindowFitHost::screens() const
{
    QList<windowfit::Screen> list;
    for (const QScreen *screen : QGuiApplication::screens())
        list.append({QRectF(screen->geometry()), QRectF(screen->availableGeometry())});
    return list;
}

bool WidgetWindowFitHost::setWindowFrame(const QRect &frame)
{
    if (!m_window)
        return false;
    // Qt places the content; the native frame keeps its thickness around it.
    const QRect outer = m_window->frameGeometry();
    // The border is the gap between frame and content on each side. With 8 px at the sides and
    // bottom and 31 px on top, a 1000 x 800 frame at 0,0 becomes 984 x 761 of content at 8,31.
    const QRect inner = m_window->geometry();
    const QMargins border(inner.left() - outer.left(), inner.top() - outer.top(),
        outer.right() - inner.right(), outer.bottom() - inner.bottom());
    if (m_window->isMaximized() || m_window->isFullScreen())
        m_window->showNormal();
    m_window->setGeometry(frame.marginsRemoved(border));
    return true;
}

std::optional<bool> WidgetWindowFitHost::isMaximized() const
{
    if (!m_window)
        return std::nullopt;
    return m_window->isMaximized();
}
