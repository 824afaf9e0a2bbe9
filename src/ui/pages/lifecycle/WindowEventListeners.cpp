/*
 * Filters the Qt events of one window and passes them on as WindowEvent values to the handler
 * tables of registered objects. The instance is shared through a registry; watch() ties it to the
 * window, and dispatch() calls the handlers in the order of registration. A state change goes
 * through stateEvents() first, since one Qt event can stand for several of ours.
 */
#include "WindowEventListeners.h"

#include <QEvent>
#include <QWidget>
#include <QWindowStateChangeEvent>

#include "common/InstanceRegistry.h"

namespace {

/// The events a change of the window's state stands for, in the order they happened.
QList<WindowEvent> stateEvents(Qt::WindowStates before, Qt::WindowStates now)
{
    // Minimized|Maximized to Maximized gives restore alone, as the maximised bit is set on both
    // sides. FullScreen to Maximized gives leaveFullScreen, then maximize.
    QList<WindowEvent> events;
    const auto entered = [&](Qt::WindowState state) { return !(before & state) && (now & state); };
    const auto left = [&](Qt::WindowState state) { return (before & state) && !(now & state); };
    if (left(Qt::WindowFullScreen))
        events.append(WindowEvent::leaveFullScreen);
    // Leaving the maximised state counts as a restore except on the way to full screen: Maximized
    // to FullScreen gives enterFullScreen alone.
    if (entered(Qt::WindowMinimized))
        events.append(WindowEvent::minimize);
    else if (left(Qt::WindowMinimized)
        || (left(Qt::WindowMaximized) && !(now & Qt::WindowFullScreen)))
        events.append(WindowEvent::restore);
    if (entered(Qt::WindowMaximized))
        events.append(WindowEvent::maximize);
    if (entered(Qt::WindowFullScreen))
        events.append(WindowEvent::enterFullScreen);
    return events;
}

} // namespace

WindowEventListeners &WindowEventListeners::of(InstanceRegistry &registry, QObject *owner)
{
    return registry.findOrMake<WindowEventListeners>(owner);
}

void WindowEventListeners::add(QObject *listener, WindowEventTable table)
{
    // A listener has one entry: adding it again replaces its table and keeps its place in the
    // order.
    for (Entry &entry : m_entries) {
        if (entry.listener == listener) {
            entry.table = std::move(table);
            return;
        }
    }
    m_entries.append({listener, std::move(table)});
}

void WindowEventListeners::remove(QObject *listener)
{
    m_entries.removeIf([listener](const Entry &entry) { return entry.listener == listener; });
}

bool WindowEventListeners::contains(const QObject *listener) const
{
    return std::any_of(m_entries.cbegin(), m_entries.cend(),
        [listener](const Entry &entry) { return entry.listener == listener; });
}

void WindowEventListeners::watch(QWidget *window)
{
    // A null keeps the present window watched, and the same window again changes nothing.
    if (!window || window == m_window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    window->installEventFilter(this);
}

void WindowEventListeners::dispatch(WindowEvent event)
{
    // Destroyed listeners drop out; a handler may add or remove listeners while this runs.
    m_entries.removeIf([](const Entry &entry) { return !entry.listener; });
    const QList<Entry> entries = m_entries;
    for (const Entry &entry : entries) {
        // The copy keeps the loop valid, while contains() asks the live list: a listener removed
        // by an earlier handler is skipped, and one added now waits for the next event.
        if (!entry.listener || !contains(entry.listener))
            continue;
        if (const auto it = entry.table.find(event); it != entry.table.end() && it->second)
            it->second();
    }
}

bool WindowEventListeners::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::WindowActivate:
            dispatch(WindowEvent::focus);
            break;
        case QEvent::WindowDeactivate:
            dispatch(WindowEvent::blur);
            break;
        case QEvent::Resize:
            dispatch(WindowEvent::resize);
            break;
        case QEvent::Move:
            dispatch(WindowEvent::move);
            break;
        case QEvent::WindowStateChange: {
            const auto *change = static_cast<QWindowStateChangeEvent *>(event);
            // The event carries the old state alone, so the new one is read from the window.
            for (WindowEvent each : stateEvents(change->oldState(), m_window->windowState()))
                dispatch(each);
            break;
        }
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}
