/// The installer window: a process of its own, 800 × 600, centred in the work area under the
/// pointer, showing InstallPage. Closing it ends its process, which has nothing else to do.
#pragma once

#include <QFuture>
#include <QObject>

#include "entry/StartupFailure.h"

class WindowRuntime;

class InstallerRole : public QObject
{
    Q_OBJECT

public:
    InstallerRole(WindowRuntime &runtime, StartupFailureHandler onFailure);

    QFuture<void> run();

private:
    WindowRuntime &m_runtime;
    StartupFailureHandler m_onFailure;
};
