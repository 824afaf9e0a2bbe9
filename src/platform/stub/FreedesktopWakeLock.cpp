// The screen wake lock on a Linux desktop: the session bus's screen-saver inhibitor. Without a
// session bus (a headless machine) the lock is kept in memory only.

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>

#include "common/Logging.h"
#include "platform/ScreenWakeLock.h"

using namespace Qt::StringLiterals;

namespace {

class FreedesktopWakeLock : public ScreenWakeLock
{
protected:
    void setActive(bool active) override
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) {
            qCDebug(lcApp) << "no session bus; the screen wake lock is not passed on";
            return;
        }
        QDBusInterface screenSaver(u"org.freedesktop.ScreenSaver"_s,
            u"/org/freedesktop/ScreenSaver"_s, u"org.freedesktop.ScreenSaver"_s, bus);
        if (active) {
            const QDBusReply<uint> cookie
                = screenSaver.call(u"Inhibit"_s, u"Velthar"_s, u"A remote session is open"_s);
            if (cookie.isValid())
                m_cookie = cookie.value();
            else
                qCDebug(lcApp) << "screen wake lock refused:" << cookie.error().message();
        } else if (m_cookie) {
            screenSaver.call(u"UnInhibit"_s, *m_cookie);
            m_cookie.reset();
        }
    }

private:
    std::optional<uint> m_cookie;
};

} // namespace

std::unique_ptr<ScreenWakeLock> ScreenWakeLock::create()
{
    return std::make_unique<FreedesktopWakeLock>();
}
