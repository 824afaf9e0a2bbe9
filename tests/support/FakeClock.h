/// A clock that stands still until the test moves it: timers fire inside advance(), in the
/// order they come due, each at its own time. No test that uses it waits on the wall clock.
#pragma once

#include <QHash>

#include "common/Clock.h"

class FakeClock : public Clock
{
public:
    std::chrono::milliseconds now() const override { return m_now; }
    qint64 msecsSinceEpoch() const override { return m_epochMs + m_now.count(); }

    /// Moves time forward by `by`, firing every timer that comes due on the way.
    void advance(std::chrono::milliseconds by);
    /// Timers armed and not yet fired or stopped.
    int pendingTimers() const { return int(m_due.size()); }

protected:
    void arm(Timer *timer, std::chrono::milliseconds delay) override;
    void disarm(Timer *timer) override;

private:
    struct Due {
        std::chrono::milliseconds at;
        quint64 order; ///< arming order, for timers due at the same time
    };

    std::chrono::milliseconds m_now {0};
    qint64 m_epochMs = 1'700'000'000'000;
    quint64 m_nextOrder = 0;
    QHash<Timer *, Due> m_due;
};
