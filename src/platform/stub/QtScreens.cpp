// Screen information on this machine: the screens Qt's platform plugin reports.

#include <QGuiApplication>
#include <QScreen>

#include "platform/Screens.h"

namespace {

class QtScreens : public Screens
{
public:
    QList<Screen> screens() const override
    {
        QList<Screen> list;
        for (const QScreen *screen : QGuiApplication::screens())
            list.append(
                {screen->geometry(), screen->availableGeometry(), screen->devicePixelRatio()});
        return list;
    }
};

} // namespace

std::unique_ptr<Screens> Screens::create()
{
    return std::make_unique<QtScreens>();
}
