/// Handles a session's events strictly one after another, in the order they arrived: the next
/// event starts only once the handling of the previous one has finished, so a handler that
/// waits for the core (peer information, say) is never overtaken by a later event that builds
/// on it (a display switch). A handling that does not finish within kHandlingLimit is logged
/// and left to finish on its own while the next events go on, so one core answer that never
/// comes cannot stall the session. Owned by the session object; GUI thread.
#pragma once

#include <chrono>
#include <functional>

#include <QFuture>
#include <QObject>
#include <QQueue>
#include <QString>

class Clock;
class Timer;

class SessionEventQueue : public QObject
{
    Q_OBJECT

public:
    using Task = std::function<QFuture<void>()>;

    static constexpr std::chrono::milliseconds kHandlingLimit {5000};

    SessionEventQueue(Clock &clock, QObject *parent);

    /// Runs `task` once everything queued before it has been handled; `what` names it in logs.
    void enqueue(const QString &what, Task task);
    /// Events waiting to be handled.
    qsizetype pending() const { return m_items.size(); }

private:
    struct Item {
        QString what;
        Task task;
    };

    void runNext();
    /// Starts `item`; true when its handling already finished.
    bool start(const Item &item);
    void finished(quint64 ticket, const QString &what, const QFuture<void> &handling);
    void onLimitReached();
    void logFailure(const QString &what, const QFuture<void> &handling) const;

    QQueue<Item> m_items;
    Timer *m_limit;
    QString m_running;
    bool m_busy = false;
    bool m_inLoop = false;
    /// Tells the current handling from one that ran over its limit and finished later.
    quint64 m_ticket = 0;
};
