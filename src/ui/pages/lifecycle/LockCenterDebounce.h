/// The debounced update of the relative-mouse lock centre: every window move or resize restarts
/// one 100 ms timer on the window's clock, so a burst of them gives one update 100 ms after the
/// last. The update runs only when it is still wanted then (the page is there, relative mode is
/// still on). Owned by its page. GUI thread.
#pragma once

#include <chrono>
#include <functional>

#include <QObject>

class Clock;
class Timer;

class LockCenterDebounce : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kDelay {100};

    LockCenterDebounce(Clock &clock, std::function<bool()> stillWanted,
        std::function<void()> update, QObject *parent);

    /// (Re)starts the wait.
    void restart();
    /// Cancels a pending update.
    void cancel();
    bool isPending() const;

private:
    void onTimeout();

    Timer *m_timer; // child
    std::function<bool()> m_stillWanted;
    std::function<void()> m_update;
};
