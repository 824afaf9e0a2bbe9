/// Closes a session window whose last tab went away. The close request may be answered late
/// (the title bar hides the window on a later turn), so the request is repeated up to 20 times,
/// 100 ms apart, until the window is hidden; a tab that arrives meanwhile ends the loop and the
/// window stays. Runs on the window's Clock; GUI thread.
#pragma once

#include <chrono>
#include <functional>

#include <QObject>

class Clock;

class WindowClosingLoop : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMaxTries = 20;
    static constexpr std::chrono::milliseconds kInterval {100};

    struct Window {
        std::function<bool()> hasTabs;
        std::function<bool()> isHidden;
        std::function<void()> requestClose;
    };

    WindowClosingLoop(Clock &clock, Window window, QObject *parent = nullptr);

    /// Starts the loop; a loop already running goes on with its own count.
    void start();
    bool isRunning() const { return m_running; }

private:
    void tryOnce();

    Clock &m_clock;
    Window m_window;
    int m_tries = 0;
    bool m_running = false;
};
