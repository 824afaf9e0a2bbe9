#include "PeriodicTimer.h"

QTimer *periodicImmediate(QObject *owner, std::chrono::milliseconds period,
                          std::function<void()> callback)
{
    QTimer::singleShot(0, owner, callback);
    auto *timer = new QTimer(owner);
    timer->setInterval(period);
    QObject::connect(timer, &QTimer::timeout, owner, callback);
    timer->start();
    return timer;
}
