/*
 * Fills in defaults for an unset launcher or clock, so callers need no checks.
 */
#include "DialogServices.h"

#include <QDesktopServices>

#include "common/Clock.h"

void DialogServices::open(const QUrl &url) const
{
    if (openUrl)
        openUrl(url);
    else
        QDesktopServices::openUrl(url);
}

Clock &DialogServices::timers() const
{
    return clock ? *clock : Clock::system();
}
