/*
 * Moves a scroll bar along an ease curve by elapsed time rather than by counted frames, so a late
 * frame jumps ahead instead of prolonging the motion. animateTo records start, end and duration,
 * and step reads them on each timer tick until the time is up. The bar is held weakly: once it is
 * gone, nothing moves.
 */
#include "ScrollAnimator.h"

#include <QScrollBar>

#include "common/Clock.h"

using namespace std::chrono_literals;

namespace {

constexpr auto kFrame = 16ms;

/// The standard "ease" curve: cubic Bézier (0.25, 0.1), (0.25, 1.0).
QEasingCurve easeCurve()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.25, 0.1), QPointF(0.25, 1.0), QPointF(1.0, 1.0));
    return curve;
}

} // namespace

ScrollAnimator::ScrollAnimator(QScrollBar &bar, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_bar(&bar)
    , m_clock(clock)
    , m_frame(new Timer(clock, this))
    , m_curve(easeCurve())
{
    m_frame->setInterval(kFrame);
    connect(m_frame, &Timer::timeout, this, &ScrollAnimator::step);
}

void ScrollAnimator::animateTo(int target, std::chrono::milliseconds duration)
{
    if (!m_bar)
        return;
    // Starting from the bar's present value lets a new animation take over midway without a jump.
    m_from = m_bar->value();
    m_to = target;
    m_start = m_clock.now();
    m_duration = duration;
    // Also keeps a zero duration away from the division in step.
    if (duration <= 0ms || m_from == m_to) {
        m_frame->stop();
        m_bar->setValue(m_to);
        return;
    }
    m_frame->start();
}

bool ScrollAnimator::isRunning() const
{
    return m_frame->isActive();
}

int ScrollAnimator::target() const
{
    if (isRunning())
        return m_to;
    return m_bar ? m_bar->value() : 0;
}

void ScrollAnimator::step()
{
    if (!m_bar) {
        m_frame->stop();
        return;
    }
    const double t
        = std::min(1.0, double((m_clock.now() - m_start).count()) / double(m_duration.count()));
    if (t >= 1.0) {
        // The curve does not end at exactly 1: land on the target itself.
        m_bar->setValue(m_to);
        m_frame->stop();
        return;
    }
    // From 100 to 300 with a curve value of 0.8, the bar is set to 260.
    m_bar->setValue(m_from + int(std::lround((m_to - m_from) * m_curve.valueForProgress(t))));
}
