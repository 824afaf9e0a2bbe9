/*
 * Turns timer timeouts into canvas scroll steps. start() notes the clock's time, and each timeout
 * hands the time since then to emitTick(), which scrolls by a share of the stored delta.
 */
#include "EdgeScrollFallback.h"

#include "common/Clock.h"
#include "models/canvas/CanvasModel.h"

namespace {

/// One frame at 60 frames a second, in milliseconds.
constexpr double kFrameMs = 1000.0 / 60.0;
/// The share of the depth scrolled per frame.
constexpr double kShareOfDepth = 0.1;

} // namespace

EdgeScrollFallback::EdgeScrollFallback(CanvasModel &canvas, Clock &clock)
    : QObject(&canvas)
    , m_canvas(canvas)
    , m_clock(clock)
    , m_ticker(new Timer(clock, this))
{
    m_ticker->setInterval(kTickInterval);
    connect(m_ticker, &Timer::timeout, this, [this] { emitTick(m_clock.now() - m_startedAt); });
}

bool EdgeScrollFallback::isRunning() const
{
    return m_ticker->isActive();
}

void EdgeScrollFallback::start()
{
    if (isRunning())
        return;
    // A time left from an earlier run would give a wrong, even negative, span.
    m_isFirstTick = true;
    m_startedAt = m_clock.now();
    m_ticker->start();
}

void EdgeScrollFallback::stop()
{
    m_ticker->stop();
}

void EdgeScrollFallback::emitTick(std::chrono::milliseconds elapsed)
{
    if (m_isFirstTick) {
        m_lastElapsed = elapsed;
        m_isFirstTick = false;
        return;
    }
    const auto ms = double((elapsed - m_lastElapsed).count());
    // After 16 ms the factor is 16 × 0.1 / 16.67 ≈ 0.096: a delta of 50 scrolls about 4.8.
    m_canvas.performEdgeScroll(m_delta * (ms * kShareOfDepth / kFrameMs));
    m_lastElapsed = elapsed;
}
