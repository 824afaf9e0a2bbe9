/// Moves a scroll bar to a target value over a given time on an ease curve, frame by frame on
/// the window's clock. A new animation replaces the running one. Owned by the view it scrolls.
#pragma once

#include <chrono>

#include <QEasingCurve>
#include <QObject>
#include <QPointer>

class Clock;
class QScrollBar;
class Timer;

class ScrollAnimator : public QObject
{
    Q_OBJECT

public:
    ScrollAnimator(QScrollBar &bar, Clock &clock, QObject *parent = nullptr);

    /// Animates from the current value to `target` (the bar clamps it).
    void animateTo(int target, std::chrono::milliseconds duration);
    bool isRunning() const;
    /// Where the running animation ends; the current value when none runs.
    int target() const;

private:
    void step();

    QPointer<QScrollBar> m_bar;
    Clock &m_clock;
    Timer *m_frame;
    QEasingCurve m_curve;
    int m_from = 0;
    int m_to = 0;
    std::chrono::milliseconds m_start {0};
    std::chrono::milliseconds m_duration {0};
};
