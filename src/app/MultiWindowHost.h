/// The multi-window facility of this process: it makes session sub-windows (ids 1, 2, 3, …; the
/// main window is 0), starting each one's application with "multi_window", its id and an
/// argument text, and controls their frames. One per process, made by the program's main.
#pragma once

#include <functional>

#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

class WindowManager;

class MultiWindowHost : public QObject
{
    Q_OBJECT

public:
    /// A started window: its frame control, and the object whose deletion closes it.
    struct StartedWindow {
        WindowManager *frame = nullptr;
        QObject *owner = nullptr;
    };
    /// Starts the application of a new window with those command-line arguments.
    using WindowStarter = std::function<StartedWindow(const QStringList &arguments)>;

    using QObject::QObject;

    void setWindowStarter(WindowStarter starter) { m_starter = std::move(starter); }

    /// Makes a new window with the argument text; answers its id on a later turn.
    QFuture<int> createWindow(const QString &argument);
    /// The frame control of a sub-window, or null.
    WindowManager *window(int windowId) const;
    QList<int> subWindowIds() const;
    /// Closes a sub-window for good.
    void closeWindow(int windowId);

private:
    WindowStarter m_starter;
    int m_nextId = 1;
    QHash<int, StartedWindow> m_windows;
    QHash<int, QPointer<QObject>> m_owners;
};
