/// This machine as the host of incoming connections: its ID and one-time password for display,
/// the core's connection status, the password options, and the clients connected to it (one tab
/// each). In the connection-manager window it also decides when that window shows, hides and
/// closes. One per window, among the window's models (WindowModels). It ticks every 500 ms on
/// the window's clock for as long as it lives.
#pragma once

#include <chrono>
#include <exception>
#include <functional>

#include <QFuture>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include "models/cm/Client.h"

class DesktopTabController;
class IdTextController;
class ModelContext;
class Timer;

class ServerModel : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kTickPeriod {500};
    /// An accepted client's connection-manager window minimizes after this long.
    static constexpr std::chrono::milliseconds kCmHideDelay {3000};
    /// Consecutive empty ticks after which the connection-manager window closes.
    static constexpr int kEmptyTicksToClose = 13;

    /// What the model asks of its window; a hook left empty does nothing.
    struct WindowHooks {
        std::function<void()> showCmWindow;
        std::function<void()> hideCmWindow;
        /// Brings this window to the front.
        std::function<void()> bringToFront;
        std::function<void()> minimizeWindow;
        /// Closes this window for good (the connection-manager process ends).
        std::function<void()> closeWindow;
        /// Dismisses the dialog with that tag in the session's dialog manager.
        std::function<void(const QString &tag)> dismissDialog;
        /// The conversation with (peer id, connection id) now belongs to that connection.
        std::function<void(const QString &peerId, int connId)> updateChatConnId;
    };

    ServerModel(ModelContext &context, QObject *parent);
    ~ServerModel() override;

    void setWindowHooks(WindowHooks hooks) { m_hooks = std::move(hooks); }

    bool showElevation() const { return m_showElevation; }
    void setShowElevation(bool show);
    /// Whether the connection-manager window stays hidden ("hide_cm"), set once at its start.
    bool hideCm() const { return m_hideCm; }
    void setHideCm(bool hide) { m_hideCm = hide; }
    int connectStatus() const { return m_connectStatus; }
    const QString &verificationMethod() const { return m_verificationMethod; }
    const QString &temporaryPasswordLength() const { return m_temporaryPasswordLength; }
    bool allowNumericOneTimePassword() const { return m_allowNumericOneTimePassword; }
    const QString &approveMode() const { return m_approveMode; }
    /// The "stop-service" option as the last tick read it.
    bool serviceStopped() const { return m_serviceStopped; }
    int zeroClientLengthCounter() const { return m_zeroClientLengthCounter; }

    /// This machine's ID as shown (grouped); "Generating ..." until the core gave one.
    IdTextController &serverId() { return *m_serverId; }
    /// The one-time password as shown; "-" while none may be shown.
    const QString &serverPasswd() const { return m_serverPasswd; }
    /// What keeps the service or this machine's settings from working (an unreadable or
    /// corrupt store, a data folder that cannot be written); empty when all is well.
    const QString &mainError() const { return m_mainError; }
    /// One tab per client, in the order of clients().
    DesktopTabController &tabController() { return *m_tabController; }
    const QList<Client> &clients() const { return m_clients; }
    /// The client with that connection id; null when there is none.
    const Client *client(int id) const;
    /// The pending minimize of the connection-manager window, if any.
    Timer *cmHiddenTimer() const { return m_cmHiddenTimer; }
    void cancelCmHiddenTimer();

    /// Reads this machine's ID; stores it and notifies when it changed.
    QFuture<void> fetchID();
    /// Notifies, starts the core's service and then reloads the clients. The window makes its
    /// global session's dispatcher the fallback of app-wide events first.
    QFuture<void> startService();
    /// Reloads every client from the core and rebuilds the tabs.
    QFuture<void> updateClientState();
    /// Reads the one-time password and the options that decide whether it is shown.
    QFuture<void> updatePasswordModel();
    /// Reads the core's error text; notifies when it changed.
    QFuture<void> updateMainError();

    // The session events about clients; each is handled at once (the futures are finished).
    /// "add_connection": a new client, or news of a known one.
    QFuture<void> addConnection(const QJsonObject &event);
    /// "on_client_remove": a client ended; "close" "true" removes it, else it stays, disconnected.
    QFuture<void> onClientRemove(const QJsonObject &event);
    /// "update_voice_call_state".
    QFuture<void> updateVoiceCallState(const QJsonObject &event);
    /// The local user's answer to a pending client. An acceptance shows once the core took it;
    /// when the core refuses, the client stays pending and the failure is reported.
    QFuture<void> sendLoginResponse(int clientId, bool accepted);
    /// Grants or revokes permission `name` of a client; the client shows the change once the
    /// core took it. A failure (or an unknown name) leaves it as it was and is reported.
    QFuture<void> switchPermission(int clientId, const QString &name, bool enabled);
    /// Selects the tab of the client with that connection id (nothing when there is none).
    void jumpTo(int id);
    /// Sets the unread count (tab badge) of the client with that connection id; nothing when
    /// there is none.
    void setUnreadCount(int id, int count);
    /// Closes every client's connection, then empties the list.
    QFuture<void> closeAll();

Q_SIGNALS:
    /// Something the views show changed.
    void changed();
    /// A decision of the local user did not take effect; `text` says which, for the user.
    void decisionFailed(const QString &text);

private:
    struct PasswordState;

    bool isCmWindow() const;
    QFuture<void> tick();
    void onClientsLengthChecked(bool matches);
    void applyPasswordState(const PasswordState &state);
    void addTab(const Client &client);
    void removeClientAt(int index);
    int indexOfClient(int id) const;
    /// The first disconnected client of that peer other than connection `exceptId`.
    int indexOfEndedClient(const QString &peerId, int exceptId) const;
    void later(std::function<void()> step);
    void reportFailedDecision(const QString &what, const std::exception_ptr &error);
    void call(const std::function<void()> &hook) const;

    ModelContext &m_context;
    WindowHooks m_hooks;
    bool m_showElevation = false;
    bool m_hideCm = false;
    int m_connectStatus = 0;
    QString m_verificationMethod;
    QString m_temporaryPasswordLength;
    bool m_allowNumericOneTimePassword = false;
    QString m_approveMode;
    bool m_serviceStopped = false;
    int m_zeroClientLengthCounter = 0;
    IdTextController *m_serverId; // child
    QString m_serverPasswd;
    QString m_mainError;
    DesktopTabController *m_tabController; // child
    QList<Client> m_clients;
    Timer *m_cmHiddenTimer = nullptr; // child while pending
    Timer *m_tickTimer; // child
};
