/// The trackpad side of one session's pointer input: two-finger pan and pinch gestures become
/// trackpad scroll messages and pinch ("scale") pointer messages, or touch-pan pointer messages
/// toward an "Android" peer, and a pan that ends fast goes on as a decaying fling. Owned by the
/// session's MouseInput, whose senders and gates it uses. GUI thread.
#pragma once

#include <optional>

#include <QFuture>
#include <QObject>
#include <QPointF>

class Clock;
class MouseInput;
class Timer;

/// A pan-and-zoom event of a trackpad gesture: where it is (window logical pixels), the pan
/// since the previous update (logical pixels) and the gesture's cumulative scale.
struct PanZoomEvent {
    QPointF position;
    QPointF panDelta;
    double scale = 1;
};

class TrackpadInput : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kFlingStep {30};
    static constexpr double kFlingDecay = 0.97;
    static constexpr double kLinuxScale = 0.06;

    TrackpadInput(MouseInput &mouse, Clock &clock);

    void onPointerPanZoomStart(const PanZoomEvent &event);
    void onPointerPanZoomUpdate(const PanZoomEvent &event);
    void onPointerPanZoomEnd(const PanZoomEvent &event);

    /// A press or hover on the image, or a new gesture: a running fling stops at its next step.
    void requestStop() { m_stopFling = true; }
    /// The pending fling step is dropped (the view was entered or left).
    void cancelFlingStep();
    /// Stops a running fling at once: nothing waits for its step.
    void waitLastFlingDone();

    /// The session's speed in percent; outside 10..1000, or none, counts as 100.
    void setTrackpadSpeed(std::optional<int> percent);
    int trackpadSpeed() const { return m_trackpadSpeed; }
    bool flingRunning() const { return m_flingRunning; }

    /// Only a large enough pan moves one axis: the smaller one is dropped when the larger is
    /// 1.6 times it.
    static QPointF filterTrackpadDeltaAxis(QPointF delta);

private:
    void scheduleFling(double vx, double vy);
    void flingStep(double vx, double vy);
    bool isLinux() const;
    bool isAndroid() const;

    MouseInput &m_mouse;
    Clock &m_clock;
    int m_trackpadSpeed = 100;
    double m_trackpadSpeedFactor = 1;
    double m_lastScale = 1;
    QPointF m_trackpadLastDelta;
    QPointF m_trackpadRemainder;
    bool m_stopFling = true;
    bool m_flingRunning = false;
    Timer *m_flingTimer = nullptr;
};
