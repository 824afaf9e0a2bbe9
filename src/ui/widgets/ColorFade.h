/// A colour that moves to a new value over a fixed time instead of jumping, on a Clock: a button's
/// background fading to its hover colour and back. A fade that turns midway starts from the
/// colour shown at that moment. GUI thread.
#pragma once

#include <chrono>

#include <QColor>
#include <QObject>

class Clock;
class Timer;

class ColorFade : public QObject
{
    Q_OBJECT

public:
    ColorFade(Clock &clock, std::chrono::milliseconds duration, QColor initial, QObject *parent);

    /// The colour to show now.
    QColor current() const;
    QColor target() const { return m_to; }
    void fadeTo(QColor target);

Q_SIGNALS:
    /// The shown colour moved: repaint.
    void changed();

private:
    double progress() const;

    Clock &m_clock;
    std::chrono::milliseconds m_duration;
    QColor m_from;
    QColor m_to;
    std::chrono::milliseconds m_start {0};
    Timer *m_tick;
};
