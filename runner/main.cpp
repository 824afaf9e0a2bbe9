// Velthar: the program. On this machine it starts the application in the role its command line
// names, over the stand-in core found beside the program.

#include <cstdio>

#include <QApplication>

#include "FirstShowProbe.h"
#include "app/ProcessServices.h"
#include "binding/CoreLibrary.h"
#include "common/Links.h"
#include "common/LogHandler.h"
#include "entry/AppEntry.h"
#include "entry/LaunchRole.h"
#include "platform/SingleInstance.h"

int main(int argc, char **argv)
{
    installLogHandler();
    const bool hasDisplay = !qEnvironmentVariableIsEmpty("DISPLAY")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
    if (!hasDisplay) {
        std::fprintf(stderr,
            "Velthar: no display is available (DISPLAY and WAYLAND_DISPLAY are not "
            "set), so no window can open. Run it on a desktop, under xvfb-run, or "
            "with QT_QPA_PLATFORM=offscreen.\n");
        return 1;
    }
    // The core's file loads while QApplication connects to the display and loads its plugins.
    auto corePreload = std::make_unique<CoreLibraryPreload>();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velthar"));
    // Windows hide instead of closing; the application ends the program itself.
    QApplication::setQuitOnLastWindowClosed(false);

    // A running main window takes this start over: it comes forward, or opens the session.
    const QStringList arguments = app.arguments().mid(1);
    const auto instance = SingleInstance::create(kLinkScheme);
    // Handing over is this start's success: xdg-open and browsers report a failing handler.
    if (handedToRunningInstance(*instance, arguments))
        return 0;

    FirstShowProbe::installIfAsked(app);

    ProcessServices services(std::move(corePreload));
    QObject::connect(instance.get(), &SingleInstance::argumentsReceived, &services.deepLinks(),
        &DeepLinks::deliver);
    AppEntry entry(services);
    entry.start(arguments);
    return app.exec();
}
