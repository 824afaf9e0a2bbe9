/*
 * Turns the wishes of several pages into at most one hold on the shared wake lock. With pages A
 * and B enabled the lock is acquired once, and it is released when the second of them is disabled.
 */
#include "WakelockManager.h"

#include "models/window/AppOptions.h"
#include "platform/ScreenWakeLock.h"

using namespace Qt::StringLiterals;

WakelockManager::WakelockManager(AppOptions &options, ScreenWakeLock &lock)
    : m_options(options)
    , m_lock(lock)
{
}

WakelockManager::~WakelockManager()
{
    if (m_on)
        m_lock.release();
}

void WakelockManager::enable(const QString &key)
{
    if (!m_options.mainGetLocalBoolOptionSync(u"keep-awake-during-outgoing-sessions"_s))
        return;
    m_keys.insert(key);
    if (!m_on) {
        m_lock.acquire();
        m_on = true;
    }
}

void WakelockManager::disable(const QString &key)
{
    // The option is not asked here, so a hold taken earlier is given back even if the user has
    // since switched the option off. Keys form a set: enabling one twice needs a single disable.
    m_keys.remove(key);
    if (m_keys.isEmpty() && m_on) {
        m_lock.release();
        m_on = false;
    }
}
