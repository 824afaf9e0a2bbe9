/// The first-frame watchdog on the program's first window: until the window is first exposed,
/// each 200 ms tick asks it to repaint, then nudges its layout, and gives up after 26 ticks
/// with a debug line; a show before the first frame starts the count again. Owned by the
/// window; runs on the GUI thread and on the window's clock.
#pragma once

#include <QObject>
#include <QPointer>

#include "FirstFrameWatchdog.h"

class Clock;
class Timer;
class QWidget;

class LinuxFirstFrameWatch : public QObject
{
    Q_OBJECT

public:
    LinuxFirstFrameWatch(QWidget &window, Clock &clock);

    const runner::FirstFrameWatchdog &watchdog() const { return m_watchdog; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onTick();
    void nudge();

    QPointer<QWidget> m_window;
    Timer *m_timer; // child
    runner::FirstFrameWatchdog m_watchdog;
};
