/// Connecting a session again: at once on request, automatically after a message box that
/// offers it (waiting twice as long each time, up to a cap), while a peer that went offline is
/// still retried, and after a peer restart once the core had its chance. Owned by the session's
/// FfiModel. GUI thread.
#pragma once

#include <chrono>
#include <optional>

#include <QObject>

class FfiModel;
class QString;
class QUuid;
class Timer;

class SessionReconnect : public QObject
{
    Q_OBJECT

public:
    /// The longest wait between automatic reconnects.
    static constexpr qint64 kMaxReconnectTimeout = 300;
    /// How long an offline peer is retried automatically.
    static constexpr std::chrono::seconds kOfflineRetryWindow {30};
    /// After a peer restart, how long the core gets to reconnect before this model does.
    static constexpr std::chrono::seconds kRestartReconnectDelay {5};

    explicit SessionReconnect(FfiModel &model);

    /// Connects again now, showing "Connecting..." meanwhile.
    void reconnect(const QUuid &sessionId, bool forceRelay);
    /// The peer restarts: the core reconnects first, this model a little later.
    void handleRestarting(const QUuid &sessionId);
    /// Whether an offline peer of an established session is still retried; starts the retry
    /// window with the first offline error.
    bool shouldAutoRetryOnOffline(const QString &type, const QString &title, const QString &text);
    /// A message box was shown: with `retry` the next automatic reconnect is armed and the wait
    /// after it doubled; without, the waits and the offline window start over.
    void afterMessageBox(bool retry);
    /// The peer showed its displays: the waits and the offline window start over, and a
    /// restart is over.
    void connected();
    /// Stops both automatic reconnects.
    void stop();
    void resetRestartReconnectState();

    Timer &reconnectTimer() { return *m_reconnectTimer; }
    Timer &restartReconnectTimer() { return *m_restartReconnectTimer; }
    /// Seconds until the next automatic reconnect.
    qint64 reconnectTimeout() const { return m_reconnectTimeout; }
    /// When the first "offline" error of the current retry series came (the window's clock).
    std::optional<std::chrono::milliseconds> offlineSince() const { return m_offlineSince; }

private:
    FfiModel &m_model;
    Timer *m_reconnectTimer;
    Timer *m_restartReconnectTimer;
    qint64 m_reconnectTimeout = 1;
    std::optional<std::chrono::milliseconds> m_offlineSince;
};
