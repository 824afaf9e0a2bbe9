/// The connection-manager window: a process of its own that lists the clients connected to
/// this machine. It starts shown at 300 × 490 in the top-right corner of the work area under the
/// pointer, or hidden when the core's "hide_cm" is "true"; its opacity marks which (1 shown, 0
/// hidden). It is never resizable.
#pragma once

#include <optional>

#include <QFuture>
#include <QObject>
#include <QPointer>

#include "entry/StartupFailure.h"
#include "models/cm/ServerModel.h"
#include "ui/cm/ConnectionManager.h"

class ChatModel;
struct CmWindowScreenInfo;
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
    /// The window's chat model, told what it may ask of this window.
    ChatModel &chatModel();
    ConnectionManager::Hooks managerHooks();
    /// Closes every client and the global session, then the window (the process ends).
    void closeWindow();
    std::optional<CmWindowScreenInfo> screenInfo(QString *error);
    void placeTopRight();

    WindowRuntime &m_runtime;
    StartupFailureHandler m_onFailure;
    bool m_cmWindowReady = false;
    bool m_closing = false;
    QPointer<ConnectionManager> m_manager;
};
