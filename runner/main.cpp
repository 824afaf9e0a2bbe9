// Velthar: the program. On this machine it runs the same start-up as on Windows over the
// stand-in core found beside the program: the service-control command (for which this machine
// has no service manager), the core's start call, one running main window per user, then the
// application in the role its command line names.

#include <cstdio>

#include "LinuxServiceControl.h"
#include "LinuxStartPlatform.h"
#include "RunnerStartup.h"
#include "Utf16.h"
#include "common/LogHandler.h"

int main(int argc, char **argv)
{
    installLogHandler();
    runner::Arguments arguments(argv + 1, argv + argc);
    std::string commandTail;
    for (const std::string &argument : arguments)
        commandTail += (commandTail.empty() ? "" : " ") + argument;

    LinuxApplication app(argc, argv);
    LinuxCoreLibrary core;
    LinuxRunningWindows runningWindows(app);
    LinuxConsole console;
    LinuxMonitors monitors(app);
    LinuxWindowFactory windows(app);
    LinuxStartupOutput output;
    runner::StartupPlatform platform {runner::utf16FromUtf8(commandTail),
        [argc, argv] { return runLinuxServiceControl(argc, argv); }, core,
        [&arguments] { return arguments; }, runningWindows, console, monitors, windows, output,
        // Handing over is this start's success: xdg-open and browsers report a failing handler.
        0};
    return runner::runStartup(platform);
}
