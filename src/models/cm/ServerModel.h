/// The incoming-connection service of a window: started once by the main window, it lists the
/// clients connected to this machine and holds this machine's ID and one-time password as the
/// home page shows them. For now it knows whether it started, how many clients the core
/// reports, the ID and the password.
#pragma once

#include <QFuture>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>

class FFI;
class ModelContext;

class ServerModel : public QObject
{
    Q_OBJECT

public:
    ServerModel(ModelContext &context, FFI &ffi);

    bool isStarted() const { return m_started; }
    /// Whether new clients leave the connection-manager window hidden ("hide_cm").
    bool hideWindow() const { return m_hideWindow; }
    void setHideWindow(bool hide) { m_hideWindow = hide; }
    int clientCount() const { return m_clientCount; }
    /// This machine's ID as the core gives it; empty until read.
    const QString &serverId() const { return m_serverId; }
    /// The one-time password to show; empty until one exists.
    const QString &serverPasswd() const { return m_serverPasswd; }
    /// What keeps the service or this machine's settings from working (an unreadable or
    /// corrupt store, a data folder that cannot be written); empty when all is well.
    const QString &mainError() const { return m_mainError; }

    /// Reads this machine's ID; notifies when it changed.
    QFuture<void> fetchID();
    /// Reads the one-time password; an empty answer keeps the one shown.
    QFuture<void> updatePasswordModel();
    /// Reads the core's error text; notifies when it changed.
    QFuture<void> updateMainError();

    /// Marks the service started, makes the session's dispatcher the fallback of app-wide
    /// events, asks the core to start the service, then reloads the clients.
    QFuture<void> startService();
    /// Reads the clients' state from the core.
    QFuture<void> updateClientState();

    // The session events of incoming clients. For now each reads the clients' state again.
    QFuture<void> addConnection(const QJsonObject &event);
    QFuture<void> onClientRemove(const QJsonObject &event);
    QFuture<void> updateVoiceCallState(const QJsonObject &event);

    /// Whether the connection-manager window offers elevation.
    bool showElevation() const { return m_showElevation; }
    void setShowElevation(bool show);

Q_SIGNALS:
    void startedChanged(bool started);
    void clientCountChanged(int count);
    void serverIdChanged(const QString &id);
    void serverPasswdChanged(const QString &password);
    void showElevationChanged(bool show);
    void mainErrorChanged(const QString &error);

private:
    ModelContext &m_context;
    QPointer<FFI> m_ffi;
    bool m_started = false;
    bool m_hideWindow = false;
    int m_clientCount = 0;
    bool m_showElevation = false;
    QString m_serverId;
    QString m_serverPasswd;
    QString m_mainError;
};
