/*
 * Feeds two sources into one FirstFrameWatchdog and carries out what it decides. The event filter
 * tells it when the window is shown or first exposed, and the timer asks it for a step on each
 * tick. The watchdog keeps the count; the code here only repaints, nudges, logs or stops the timer
 * as the step says.
 */
#include "LinuxFirstFrameWatch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLayout>
#include <QWidget>
#include <QWindow>

#include "common/Clock.h"
#include "common/Logging.h"

LinuxFirstFrameWatch::LinuxFirstFrameWatch(QWidget &window, Clock &clock)
    : QObject(&window)
    , m_window(&window)
    , m_timer(new Timer(clock, this))
{
    m_timer->setInterval(std::chrono::milliseconds(runner::FirstFrameWatchdog::kTickMs));
    connect(m_timer, &Timer::timeout, this, &LinuxFirstFrameWatch::onTick);
    // The window's native window may come later: its first exposure is watched application-wide.
    QCoreApplication::instance()->installEventFilter(this);
    m_timer->start();
}

bool LinuxFirstFrameWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_window || m_watchdog.hasFirstFrame())
        return false;
    if (watched == m_window && event->type() == QEvent::Show) {
        if (m_watchdog.shown(true))
            m_timer->start();
    } else if (event->type() == QEvent::Expose && watched->isWindowType()
        && static_cast<QWindow *>(watched) == m_window->windowHandle()
        && static_cast<QWindow *>(watched)->isExposed()) {
        // The timer is not stopped here: if it still runs, its next tick gets one last nudge
        // together with the stop.
        m_watchdog.firstFrameRendered();
        QCoreApplication::instance()->removeEventFilter(this);
    }
    return false;
}

void LinuxFirstFrameWatch::onTick()
{
    // Once the window is gone the step holds nothing but stopTimer, so the uses of m_window below
    // are not reached with a null pointer.
    const runner::FirstFrameWatchdog::Step step = m_watchdog.tick(!m_window.isNull());
    if (step.redraw)
        m_window->update();
    if (step.nudge)
        nudge();
    if (step.giveUp) {
        const std::string_view line = runner::FirstFrameWatchdog::kGiveUpLine;
        qCDebug(lcApp).noquote() << QString::fromUtf8(
            line.data(), static_cast<qsizetype>(line.size() - 1));
    }
    if (step.stopTimer)
        m_timer->stop();
}

void LinuxFirstFrameWatch::nudge()
{
    // Lays the content out again and repaints it, as a resize would.
    if (QLayout *layout = m_window->layout())
        layout->invalidate();
    m_window->updateGeometry();
    m_window->update();
}
