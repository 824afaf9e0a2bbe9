/*
 * Pairs a zero-delay first run with a repeating timer.
 */
#include "PeriodicTimer.h"

#include <QTimer>

Timer *periodicImmediate(
    Clock &clock, QObject *owner, std::chrono::milliseconds period, std::function<void()> callback)
{
    // Takes a copy, because the connection below moves the callback away.
    QTimer::singleShot(0, owner, callback);
    auto *timer = new Timer(clock, owner);
    QObject::connect(timer, &Timer::timeout, owner, std::move(callback));
    timer->start(period);
    return timer;
}
