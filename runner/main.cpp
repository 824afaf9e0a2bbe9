// Velthar: the program. On this machine it runs the same start-up as on Windows over the
// stand-in core found beside the program: the service-control command (for which this machine
// has no service manager), the core's start call, one running main window per user, then the
// application in the role its command line names.

#include <cstdio>

#include "LinuxServiceControl.h"
#include "LinuxStartPlatform.h"
#include "RunnerStartup.h"
#include "ServiceControl.h"
#include "Utf16.h"
#include "common/LogHandler.h"

int main(int argc, char **argv)
{
    installLogHandler();
    runner::Arguments arguments(argv + 1, argv + argc);
    // What Windows would hand the entry point: the command line after the program's name.
    std::string commandTail;
    for (size_t i = 0; i < arguments.size(); ++i)
        commandTail += (i == 0 ? "" : " ") + arguments[i];

    LinuxApplication app(argc, argv);
    LinuxCoreLibrary core;
    const std::u16string tail = runner::utf16FromUtf8(commandTail);
    if (!runner::isServiceControlCommand(tail)) {
        // The core's file loads while the application connects to the display. (A core that
        // then wants no window leaves that connection unused.)
        core.startLoading();
        app.makeIfDisplayed();
    }
    LinuxRunningWindows runningWindows(app);
    LinuxConsole console;
    LinuxMonitors monitors(app);
    LinuxWindowFactory windows(app);
    LinuxStartupOutput output;
    runner::StartupPlatform platform {tail,
        [argc, argv] { return runLinuxServiceControl(argc, argv); }, core,
        [&arguments] { return arguments; }, runningWindows, console, monitors, windows, output,
        // Handing over is this start's success: xdg-open and browsers report a failing handler.
        0};
    return runner::runStartup(platform);
}
