/*
 * Computes the shown colour from the clock on request; the timer only announces that it is time to
 * repaint. Each fade is described by its two end colours and its start time.
 */
#include "ColorFade.h"

#include <algorithm>

#include "common/Clock.h"
#include "ui/theme/ThemeExtensions.h"

using namespace std::chrono_literals;

namespace {

/// About one frame.
constexpr std::chrono::milliseconds kTick = 16ms;

} // namespace

ColorFade::ColorFade(
    Clock &clock, std::chrono::milliseconds duration, QColor initial, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_duration(duration)
    , m_from(initial)
    , m_to(initial)
    , m_tick(new Timer(clock, this))
{
    m_tick->setInterval(kTick);
    connect(m_tick, &Timer::timeout, this, [this] {
        if (progress() >= 1.0)
            m_tick->stop();
        Q_EMIT changed();
    });
}

double ColorFade::progress() const
{
    // A zero duration jumps straight to the target and must not reach the division below.
    if (m_duration <= 0ms)
        return 1.0;
    const auto elapsed = m_clock.now() - m_start;
    return std::clamp(double(elapsed.count()) / double(m_duration.count()), 0.0, 1.0);
}

QColor ColorFade::current() const
{
    const double t = progress();
    if (t >= 1.0)
        return m_to;
    return lerpColor(m_from, m_to, t);
}

void ColorFade::fadeTo(QColor target)
{
    if (target == m_to)
        return;
    // Must come first: current() still needs the old target and start time to give the colour
    // shown at this moment.
    m_from = current();
    m_to = target;
    m_start = m_clock.now();
    m_tick->start();
    Q_EMIT changed();
}
