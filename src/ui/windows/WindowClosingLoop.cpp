/*
 * Repeats the close request by timer, with one call of tryOnce per try.
 */
#include "WindowClosingLoop.h"

#include "common/Clock.h"

WindowClosingLoop::WindowClosingLoop(Clock &clock, Window window, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_window(std::move(window))
{
}

void WindowClosingLoop::start()
{
    if (m_running)
        return;
    m_running = true;
    m_tries = 0;
    tryOnce();
}

void WindowClosingLoop::tryOnce()
{
    // Checked before each request, so after the twentieth one last callback only clears m_running.
    if (m_tries >= kMaxTries || m_window.hasTabs() || m_window.isHidden()) {
        m_running = false;
        return;
    }
    ++m_tries;
    m_window.requestClose();
    m_clock.singleShot(kInterval, this, [this] { tryOnce(); });
}
