/*
 * Implements timers that keep their own state and leave the waiting to a clock. `Timer` asks its
 * clock to arm it, and the clock reports back through `fire`, which leads to `onFired` and the
 * timeout signal. The clock is held by reference and must outlive its timers.
 */
#include "Clock.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QTimer>

namespace {

/// The machine's clock: one QTimer per armed Timer, made on first use and kept with it.
class SystemClock final : public Clock
{
public:
    SystemClock() { m_started.start(); }

    std::chrono::milliseconds now() const override
    {
        return std::chrono::milliseconds(m_started.elapsed());
    }
    qint64 msecsSinceEpoch() const override { return QDateTime::currentMSecsSinceEpoch(); }

protected:
    void arm(Timer *timer, std::chrono::milliseconds delay) override
    {
        auto *qtimer = timer->findChild<QTimer *>(QString(), Qt::FindDirectChildrenOnly);
        if (!qtimer) {
            qtimer = new QTimer(timer);
            // Single-shot even for a repeating Timer, because `onFired` arms it again each time.
            qtimer->setSingleShot(true);
            QObject::connect(qtimer, &QTimer::timeout, timer, [timer] { fire(timer); });
        }
        qtimer->start(delay);
    }
    void disarm(Timer *timer) override
    {
        if (auto *qtimer = timer->findChild<QTimer *>(QString(), Qt::FindDirectChildrenOnly))
            qtimer->stop();
    }

private:
    QElapsedTimer m_started;
};

} // namespace

Clock::~Clock() = default;

Clock &Clock::system()
{
    static SystemClock clock;
    return clock;
}

void Clock::singleShot(std::chrono::milliseconds delay, QObject *context, Callback callback)
{
    // The timer is a child of the context, so it dies with it; it deletes itself once fired.
    auto *timer = new Timer(*this, context);
    timer->setSingleShot(true);
    QObject::connect(timer, &Timer::timeout, timer, [timer, callback = std::move(callback)] {
        // Scheduled before the callback, which may destroy the context and this timer with it.
        timer->deleteLater();
        callback();
    });
    timer->start(delay);
}

// Friendship is not inherited, so derived clocks reach the private `onFired` through this
// function.
void Clock::fire(Timer *timer)
{
    timer->onFired();
}

Timer::Timer(Clock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
{
}

Timer::~Timer()
{
    // Children are still alive here, so the system clock can still find its QTimer.
    if (m_active)
        m_clock.disarm(this);
}

void Timer::start()
{
    m_active = true;
    m_clock.arm(this, m_interval);
}

void Timer::start(std::chrono::milliseconds interval)
{
    m_interval = interval;
    start();
}

void Timer::stop()
{
    if (!m_active)
        return;
    m_active = false;
    m_clock.disarm(this);
}

void Timer::onFired()
{
    if (!m_active)
        return;
    // The state is settled before the signal, so a slot can restart, stop or delete the timer. A
    // repeating timer is armed again before its slots run.
    if (m_singleShot)
        m_active = false;
    else
        m_clock.arm(this, m_interval);
    Q_EMIT timeout();
}
