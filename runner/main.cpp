// Velthar: opens the core and reports what it answers. The application's windows start here
// once the entry point exists.

#include "binding/BindingTypeSet.h"
#include "binding/CoreErrors.h"
#include "binding/CoreLibrary.h"
#include "binding/QuorvaneImpl.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    const bool hasDisplay = !qEnvironmentVariableIsEmpty("DISPLAY")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
    QCoreApplication app(argc, argv);
    try {
        auto library = CoreLibrary::open();
        BindingTypeSet bindings;
        QuorvaneImpl core(*library, bindings);
        std::printf("Velthar: core %s\n", qPrintable(library->path()));
        std::printf("  application name: %s\n", qPrintable(core.mainGetAppNameSync()));
        std::printf("  link prefix: %s\n", qPrintable(core.mainUriPrefixSync()));
        std::printf("  custom client: %s\n", core.isCustomClient() ? "yes" : "no");
    } catch (const std::exception &error) {
        std::fprintf(stderr, "Velthar: %s\n", error.what());
        return 1;
    }
    if (!hasDisplay)
        std::printf("Velthar: no display is available (DISPLAY is not set); no window opens.\n");
    return 0;
}
