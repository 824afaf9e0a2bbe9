/// Time and timers for code whose behaviour depends on them. Application code takes time from
/// a Clock it is given instead of the system, so tests can run timers on a fake clock instead of
/// waiting. One system clock per process; a window's objects reach it through their context.
#pragma once

#include <chrono>
#include <functional>

#include <QObject>
#include <QPointer>

class Timer;

class Clock
{
public:
    using Callback = std::function<void()>;

    virtual ~Clock();

    /// A monotonic time: only differences mean something.
    virtual std::chrono::milliseconds now() const = 0;
    /// Milliseconds since the Unix epoch, as the core counts them.
    virtual qint64 msecsSinceEpoch() const = 0;

    /// Runs `callback` once after `delay` on `context`'s thread; nothing when `context` is gone.
    void singleShot(std::chrono::milliseconds delay, QObject *context, Callback callback);

    /// The clock of this machine.
    static Clock &system();

protected:
    friend class Timer;
    /// Arms `timer` to fire `delay` from now (replacing an earlier arming of it).
    virtual void arm(Timer *timer, std::chrono::milliseconds delay) = 0;
    virtual void disarm(Timer *timer) = 0;
    static void fire(Timer *timer);
};

/// A timer on a Clock, shaped like QTimer: single-shot or repeating, owned by its parent.
class Timer : public QObject
{
    Q_OBJECT

public:
    Timer(Clock &clock, QObject *parent);
    ~Timer() override;

    void setSingleShot(bool singleShot) { m_singleShot = singleShot; }
    bool isSingleShot() const { return m_singleShot; }
    void setInterval(std::chrono::milliseconds interval) { m_interval = interval; }
    std::chrono::milliseconds interval() const { return m_interval; }
    bool isActive() const { return m_active; }

    /// (Re)starts the timer with its interval, or with `interval` from now on.
    void start();
    void start(std::chrono::milliseconds interval);
    void stop();

Q_SIGNALS:
    void timeout();

private:
    friend class Clock;
    void onFired();

    Clock &m_clock;
    std::chrono::milliseconds m_interval {0};
    bool m_singleShot = false;
    bool m_active = false;
};
