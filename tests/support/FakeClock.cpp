/*
 * Picks the earliest entry of m_due within the span, moves m_now to it and fires it, then searches
 * again, since a handler may arm or disarm timers meanwhile.
 */
#include "FakeClock.h"

#include <QCoreApplication>

void FakeClock::advance(std::chrono::milliseconds by)
{
    const std::chrono::milliseconds target = m_now + by;
    for (;;) {
        Timer *next = nullptr;
        Due nextDue {target, 0};
        for (auto it = m_due.cbegin(); it != m_due.cend(); ++it) {
            const Due &due = it.value();
            if (due.at > target)
                continue;
            if (!next || due.at < nextDue.at
                || (due.at == nextDue.at && due.order < nextDue.order)) {
                next = it.key();
                nextDue = due;
            }
        }
        if (!next)
            break;
        m_now = nextDue.at;
        // Removed before firing, so a timer its handler re-arms keeps the new entry: from 0, a 30
        // ms one fires at 30, 60 and 90 within advance(100).
        m_due.remove(next);
        fire(next);
        // What the timer's handler posted (deleteLater, queued calls) runs before the next one.
        QCoreApplication::sendPostedEvents();
    }
    m_now = target;
}

void FakeClock::arm(Timer *timer, std::chrono::milliseconds delay)
{
    m_due.insert(timer, {m_now + delay, m_nextOrder++});
}

void FakeClock::disarm(Timer *timer)
{
    m_due.remove(timer);
}
