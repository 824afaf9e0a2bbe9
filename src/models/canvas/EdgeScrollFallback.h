/// Scrolls a canvas from a ticker while edge scrolling cannot move the system pointer back: each
/// tick scrolls by the depth of the pointer in the edge band, scaled to the time since the last
/// tick (about a tenth of the depth per frame at 60 frames a second). Owned by its CanvasModel;
/// ticks on the window's Clock.
#pragma once

#include <chrono>

#include <QObject>
#include <QPointF>

class CanvasModel;
class Clock;
class Timer;

class EdgeScrollFallback : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kTickInterval {16};

    EdgeScrollFallback(CanvasModel &canvas, Clock &clock);

    /// The depth into the edge band of the step that started the ticker.
    QPointF delta() const { return m_delta; }
    void setDelta(const QPointF &delta) { m_delta = delta; }
    bool isRunning() const;

    /// Starts the ticker unless it runs; its first tick only notes the time.
    void start();
    void stop();
    /// One tick, `elapsed` after the ticker started.
    void emitTick(std::chrono::milliseconds elapsed);

private:
    CanvasModel &m_canvas;
    Clock &m_clock;
    Timer *m_ticker; // child
    std::chrono::milliseconds m_startedAt {0};
    std::chrono::milliseconds m_lastElapsed {0};
    bool m_isFirstTick = true;
    QPointF m_delta;
};
