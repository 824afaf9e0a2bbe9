/*
 * Puts one single-shot timer between the requests and the update: restart() moves the deadline,
 * and the timeout asks the predicate before it acts.
 */
#include "LockCenterDebounce.h"

#include "common/Clock.h"

LockCenterDebounce::LockCenterDebounce(
    Clock &clock, std::function<bool()> stillWanted, std::function<void()> update, QObject *parent)
    : QObject(parent)
    , m_timer(new Timer(clock, this))
    , m_stillWanted(std::move(stillWanted))
    , m_update(std::move(update))
{
    m_timer->setSingleShot(true);
    m_timer->setInterval(kDelay);
    connect(m_timer, &Timer::timeout, this, &LockCenterDebounce::onTimeout);
}

// Calls at 0, 40 and 90 ms give one update, at 190 ms.
void LockCenterDebounce::restart()
{
    m_timer->start();
}

void LockCenterDebounce::cancel()
{
    m_timer->stop();
}

bool LockCenterDebounce::isPending() const
{
    return m_timer->isActive();
}

void LockCenterDebounce::onTimeout()
{
    if (m_stillWanted && m_stillWanted() && m_update)
        m_update();
}
