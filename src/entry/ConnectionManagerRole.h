/// The connection-manager window: a process of its own that lists the clients connected to
/// this machine. It starts shown at 300 × 490 in the top-right corner of the work area under the
/// pointer, or hidden when the core's "hide_cm" is "true"; its opacity marks which (1 shown, 0
/// hidden). It is never resizable.
#pragma once

#include <QFuture>
#include <QObject>

#include "entry/StartupFailure.h"
#include "models/cm/ServerModel.h"

class WindowRuntime;

class ConnectionManagerRole : public QObject
{
    Q_OBJECT

public:
    ConnectionManagerRole(WindowRuntime &runtime, StartupFailureHandler onFailure);

    QFuture<void> run();

    /// Shows the window; outside the start-up only once it is ready and while it is hidden.
    QFuture<void> showCmWindow(bool isStartup = false);
    /// Hides the window; outside the start-up only once it is ready and while it is shown.
    QFuture<void> hideCmWindow(bool isStartup = false);
    bool isReady() const { return m_cmWindowReady; }

private:
    /// What the incoming-connection model asks of this window.
    ServerModel::WindowHooks windowHooks();
    void placeTopRight();

    WindowRuntime &m_runtime;
    StartupFailureHandler m_onFailure;
    bool m_cmWindowReady = false;
};
