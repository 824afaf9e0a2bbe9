/// The main window's start-up and life: opening the core, the update check, the connection
/// status, the incoming-connection service, the caches, the home page, the window's options
/// and its first showing (or staying hidden when a link on the command line opened a session),
/// its answers to the other windows, and its close.
#pragma once

#include <QFuture>
#include <QObject>

#include "entry/StartupFailure.h"

class WindowRuntime;

class MainWindowRole : public QObject
{
    Q_OBJECT

public:
    MainWindowRole(WindowRuntime &runtime, StartupFailureHandler onFailure);

    QFuture<void> run();

Q_SIGNALS:
    /// The window has shown itself, or decided to stay hidden for a link's session.
    void ready();

private:
    void checkUpdate();
    void buildRoot();
    void readyStep();
    void finishShowing(bool openedByLink);
    void onSystemBrightnessChanged(bool dark);

    WindowRuntime &m_runtime;
    StartupFailureHandler m_onFailure;
};
