/// Keeps the screen awake while at least one page of this window wants it and the user allows
/// it ("keep-awake-during-outgoing-sessions"). Each page holds a key of its own; the last key
/// given back releases the window's hold on the process's screen wake lock.
#pragma once

#include <QSet>
#include <QString>

class AppOptions;
class ScreenWakeLock;

class WakelockManager
{
public:
    WakelockManager(AppOptions &options, ScreenWakeLock &lock);
    ~WakelockManager();

    /// Adds the key when the option is on (a key enabled while it is off is not recorded).
    void enable(const QString &key);
    void disable(const QString &key);
    bool isOn() const { return m_on; }

private:
    AppOptions &m_options;
    ScreenWakeLock &m_lock;
    QSet<QString> m_keys;
    bool m_on = false;
};
