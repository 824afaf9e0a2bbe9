/// The window events a session page reacts to, and the window's table of listeners for them.
/// The table watches the window's top-level widget (focus, minimize, restore, maximize, resize,
/// move, full screen) and calls each listener's handler for that event, in the order the
/// listeners registered. A listener goes from the table when it is destroyed. One per window,
/// kept in its instance registry. GUI thread.
#pragma once

#include <functional>
#include <map>

#include <QList>
#include <QObject>
#include <QPointer>

class InstanceRegistry;
class QWidget;

enum class WindowEvent {
    focus,
    blur,
    minimize,
    restore,
    maximize,
    resize,
    move,
    enterFullScreen,
    leaveFullScreen,
};

/// A page's reactions by event; an event without an entry leaves the page alone.
using WindowEventTable = std::map<WindowEvent, std::function<void()>>;

class WindowEventListeners : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    /// The window's table, made (a child of `owner`) on first use.
    static WindowEventListeners &of(InstanceRegistry &registry, QObject *owner);

    /// Adds `listener` with its table, replacing an earlier table of the same listener.
    void add(QObject *listener, WindowEventTable table);
    void remove(QObject *listener);
    bool contains(const QObject *listener) const;

    /// Follows the events of `window` from now on (again watching the same window is harmless).
    void watch(QWidget *window);
    /// Hands `event` to every listener that reacts to it.
    void dispatch(WindowEvent event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry {
        QPointer<QObject> listener;
        WindowEventTable table;
    };

    QList<Entry> m_entries;
    QPointer<QWidget> m_window;
};
