/// The application of one process: decides from the command line which role its first window
/// plays, starts it, and (in the main window's process) starts every session sub-window the
/// multi-window facility makes.
#pragma once

#include <QFuture>
#include <QList>
#include <QObject>
#include <QPointer>

#include "entry/LaunchRole.h"
#include "entry/StartupFailure.h"
#include "entry/WindowRuntime.h"

class ProcessServices;

class AppEntry : public QObject
{
    Q_OBJECT

public:
    explicit AppEntry(ProcessServices &services, QObject *parent = nullptr);
    ~AppEntry() override;

    void setStartupFailureHandler(StartupFailureHandler handler)
    {
        m_onFailure = std::move(handler);
    }

    /// Starts the role the arguments (without the program's name) name. Returns the role's
    /// start-up, which runs on by itself.
    QFuture<void> start(const QStringList &arguments);

    /// The first window of this process (main, connection manager or installer).
    WindowRuntime *firstWindow() const { return m_first; }
    /// A sub-window of this process by id.
    WindowRuntime *subWindow(int windowId) const;
    LaunchRole::Kind role() const { return m_role; }

Q_SIGNALS:
    /// The main window is ready: shown, or hidden for a link's session.
    void mainWindowReady();

private:
    WindowRuntime *newWindow(const QStringList &bootArgs);
    QFuture<void> startSubWindow(const LaunchRole &role, WindowRuntime *&created);

    ProcessServices &m_services;
    StartupFailureHandler m_onFailure;
    LaunchRole::Kind m_role = LaunchRole::Kind::Main;
    QPointer<WindowRuntime> m_first;
    QHash<int, QPointer<WindowRuntime>> m_subWindows;
};
