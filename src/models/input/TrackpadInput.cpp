/*
 * Turns the pan-and-zoom events of a trackpad gesture into messages for the peer, and lets a fast
 * pan coast on after the fingers lift. Toward an Android peer each phase becomes a touch-pan
 * event; toward others an update sends either a scale change or a scroll step. The end starts a
 * fling from the last filtered delta, which the updates leave in m_trackpadLastDelta. A fling is a
 * chain of single-shot timer steps, each arming the next with a lower speed, and m_stopFling
 * breaks that chain.
 */
#include "TrackpadInput.h"

#include <cmath>

#include "common/Clock.h"
#include "models/input/MouseInput.h"
#include "models/input/PointerEventToCore.h"

using namespace Qt::StringLiterals;

namespace {

/// The integer part of a real, toward zero; 0 for anything not finite.
qint64 whole(double value)
{
    // The finite test comes first because converting NaN or infinity to an integer is undefined.
    return std::isfinite(value) ? static_cast<qint64>(std::trunc(value)) : 0;
}

} // namespace

TrackpadInput::TrackpadInput(MouseInput &mouse, Clock &clock)
    : QObject(&mouse)
    , m_mouse(mouse)
    , m_clock(clock)
    , m_flingTimer(new Timer(clock, this))
{
    m_flingTimer->setSingleShot(true);
}

bool TrackpadInput::isLinux() const
{
    return m_mouse.peerPlatform() == "Linux"_L1;
}

bool TrackpadInput::isAndroid() const
{
    return m_mouse.peerPlatform() == "Android"_L1;
}

void TrackpadInput::setTrackpadSpeed(std::optional<int> percent)
{
    m_trackpadSpeed = percent.value_or(100);
    if (m_trackpadSpeed < 10 || m_trackpadSpeed > 1000)
        m_trackpadSpeed = 100;
    m_trackpadSpeedFactor = m_trackpadSpeed / 100.0;
}

void TrackpadInput::onPointerPanZoomStart(const PanZoomEvent &event)
{
    // The scale is cumulative within one gesture, so each gesture measures its changes from 1
    // again.
    m_lastScale = 1;
    // Set ahead of the gate, so a new gesture ends a running fling even when it sends nothing
    // itself.
    m_stopFling = true;
    if (m_mouse.isViewOnlySession() || m_mouse.isCamera())
        return;
    if (isAndroid())
        m_mouse.handlePointerEvent(u"pan_start"_s, event.position);
}

void TrackpadInput::onPointerPanZoomUpdate(const PanZoomEvent &event)
{
    if (m_mouse.isViewOnlySession() || m_mouse.isCamera())
        return;
    const bool android = isAndroid();
    if (!android) {
        // The change is sent in thousandths: from 1.0 to 1.25 gives 250. An update that changes
        // the scale sends no pan.
        const qint64 change = whole((event.scale - m_lastScale) * 1000);
        m_lastScale = event.scale;
        if (change != 0) {
            m_mouse.sendPointer(PointerEventToCore::scale(change), false);
            return;
        }
    }
    const QPointF delta = filterTrackpadDeltaAxis(event.panDelta * m_trackpadSpeedFactor);
    m_trackpadLastDelta = delta;
    qint64 x = 0;
    qint64 y = 0;
    if (isLinux()) {
        // Scaled steps are mostly fractions, so the unsent part carries over: a delta of 10 adds
        // 0.6 and sends 0, the next 10 makes 1.2, sends 1 and keeps 0.2.
        m_trackpadRemainder += delta * kLinuxScale;
        x = whole(m_trackpadRemainder.x());
        y = whole(m_trackpadRemainder.y());
        m_trackpadRemainder -= QPointF(double(x), double(y));
    } else {
        x = whole(delta.x());
        y = whole(delta.y());
        if (x == 0 && y == 0) {
            // A slow, steady swipe still moves a step at a time.
            const auto nudge = [](double d) { return d > 0.1 ? 1 : d < -0.1 ? -1 : 0; };
            if (std::abs(delta.x()) > std::abs(delta.y()))
                x = nudge(delta.x());
            else
                y = nudge(delta.y());
        }
    }
    if (x == 0 && y == 0)
        return;
    if (android)
        m_mouse.handlePointerEvent(u"pan_update"_s, QPointF(double(x), double(y)));
    else
        m_mouse.sendTrackpad(int(x), int(y));
}

QPointF TrackpadInput::filterTrackpadDeltaAxis(QPointF delta)
{
    const double a = std::abs(delta.x());
    const double b = std::abs(delta.y());
    if (a < 0.2 && b < 0.2)
        return delta;
    // One axis wins at 1.6 times the other: (5, 9) becomes (0, 9), while (5, 7) stays diagonal.
    if (b >= 1.6 * a)
        return {0, delta.y()};
    if (a >= 1.6 * b)
        return {delta.x(), 0};
    return delta;
}

void TrackpadInput::onPointerPanZoomEnd(const PanZoomEvent &event)
{
    if (m_mouse.isCamera())
        return;
    if (isAndroid()) {
        m_mouse.handlePointerEvent(u"pan_end"_s, event.position);
        return;
    }
    m_mouse.sendPointer(PointerEventToCore::scale(0), false);
    // Must precede clearing m_stopFling, since ending a running fling sets that flag and would
    // stop the new one at once.
    waitLastFlingDone();
    m_stopFling = false;
    // The limit grows with the speed setting, so the same finger movement starts a fling at any
    // speed: over 2 at 100 percent, over 4 at 200.
    const double limit = 2 * m_trackpadSpeedFactor;
    if (std::abs(m_trackpadLastDelta.x()) > limit || std::abs(m_trackpadLastDelta.y()) > limit) {
        m_flingRunning = true;
        scheduleFling(m_trackpadLastDelta.x(), m_trackpadLastDelta.y());
    }
    m_trackpadLastDelta = QPointF();
}

void TrackpadInput::waitLastFlingDone()
{
    // The fling's steps run on this thread too, so waiting for one could only block it: the
    // running fling ends here, and its pending step with it.
    if (m_flingRunning)
        m_stopFling = true;
    m_flingRunning = false;
    m_flingTimer->stop();
    m_flingTimer->disconnect(this);
}

void TrackpadInput::cancelFlingStep()
{
    m_flingTimer->stop();
}

void TrackpadInput::scheduleFling(double vx, double vy)
{
    if (m_mouse.isCamera())
        return;
    if ((vx == 0 && vy == 0) || m_stopFling) {
        m_flingRunning = false;
        return;
    }
    // Each connection holds its own speeds; one left over would run again beside the new step.
    m_flingTimer->disconnect(this);
    connect(m_flingTimer, &Timer::timeout, this, [this, vx, vy] { flingStep(vx, vy); });
    m_flingTimer->start(kFlingStep);
}

void TrackpadInput::flingStep(double vx, double vy)
{
    if (m_stopFling) {
        m_flingRunning = false;
        return;
    }
    // The unrounded speed is passed on, so the decay stays smooth: 10 sends 9 (from 9.7), then 9
    // again (from 9.409). The fling ends once both axes truncate to 0.
    vx *= kFlingDecay;
    vy *= kFlingDecay;
    const bool towardLinux = isLinux();
    const qint64 x = whole(towardLinux ? vx * kLinuxScale : vx);
    const qint64 y = whole(towardLinux ? vy * kLinuxScale : vy);
    if (x == 0 && y == 0) {
        m_flingRunning = false;
        return;
    }
    m_mouse.sendTrackpad(int(x), int(y));
    scheduleFling(vx, vy);
}
