/// Keeps the screen awake while anyone holds the lock. One per process: every window's
/// WakelockManager takes and gives back its hold here, so one window turning its lock off never
/// drops another window's.
#pragma once

#include <memory>

class ScreenWakeLock
{
public:
    virtual ~ScreenWakeLock() = default;

    void acquire();
    void release();
    bool isActive() const { return m_holds > 0; }

    static std::unique_ptr<ScreenWakeLock> create();

protected:
    /// Turns the system's lock on or off.
    virtual void setActive(bool active) = 0;

private:
    int m_holds = 0;
};
