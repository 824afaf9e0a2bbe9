/*
 * Counts holds, so only the first acquire and the last release reach setActive.
 */
#include "ScreenWakeLock.h"

void ScreenWakeLock::acquire()
{
    if (m_holds++ == 0)
        setActive(true);
}

void ScreenWakeLock::release()
{
    if (m_holds == 0)
        return;
    if (--m_holds == 0)
        setActive(false);
}
