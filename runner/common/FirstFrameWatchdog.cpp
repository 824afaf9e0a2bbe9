#include "FirstFrameWatchdog.h"

namespace runner {

FirstFrameWatchdog::Step FirstFrameWatchdog::tick(bool hasView)
{
    if (!hasView)
        return {.stopTimer = true};
    if (m_firstFrame)
        return {.nudge = true, .stopTimer = true};
    // NB: a tick queued before the timer stopped may still arrive; it must not count on.
    if (m_ticks > kLastNudgeTick)
        return {.stopTimer = true};
    ++m_ticks;
    if (m_ticks <= kLastRedrawTick)
        return {.redraw = true};
    if (m_ticks <= kLastNudgeTick)
        return {.nudge = true};
    return {.giveUp = true, .stopTimer = true};
}

bool FirstFrameWatchdog::shown(bool hasView)
{
    if (m_firstFrame || !hasView)
        return false;
    m_ticks = 0;
    return true;
}

} // namespace runner
