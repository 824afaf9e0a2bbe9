/// The incoming-connection service of a window: started once by the main window, it lists the
/// clients connected to this machine. For now it knows whether it started and how many clients
/// the core reports.
#pragma once

#include <QFuture>
#include <QObject>
#include <QPointer>

class FFI;
class WindowContext;

class ServerModel : public QObject
{
    Q_OBJECT

public:
    ServerModel(WindowContext &context, FFI &ffi);

    bool isStarted() const { return m_started; }
    /// Whether new clients leave the connection-manager window hidden ("hide_cm").
    bool hideWindow() const { return m_hideWindow; }
    void setHideWindow(bool hide) { m_hideWindow = hide; }
    int clientCount() const { return m_clientCount; }

    /// Marks the service started, makes the session's dispatcher the fallback of app-wide
    /// events, asks the core to start the service, then reloads the clients.
    QFuture<void> startService();
    /// Reads the clients' state from the core.
    QFuture<void> updateClientState();

Q_SIGNALS:
    void startedChanged(bool started);
    void clientCountChanged(int count);

private:
    WindowContext &m_context;
    QPointer<FFI> m_ffi;
    bool m_started = false;
    bool m_hideWindow = false;
    int m_clientCount = 0;
};
