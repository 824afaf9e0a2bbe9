#include "AfterFrameQueue.h"

#include <QPointer>

#include "common/Clock.h"

using namespace std::chrono_literals;

AfterFrameQueue::AfterFrameQueue(Clock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
{
}

void AfterFrameQueue::post(Action action)
{
    m_actions.append(std::move(action));
    if (m_scheduled)
        return;
    m_scheduled = true;
    // Behind the layout and paint requests already posted: the view has its frame by then.
    m_clock.singleShot(0ms, this, [this] { flush(); });
}

void AfterFrameQueue::flush()
{
    m_scheduled = false;
    // NB: an action may put off more work, or end the page (and this queue) while it runs.
    const QList<Action> due = std::exchange(m_actions, {});
    QPointer<AfterFrameQueue> self(this);
    for (const Action &action : due) {
        if (!self)
            return;
        action();
    }
}
