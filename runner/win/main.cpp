// Velthar.exe: the Windows program that starts every process of the system (main window,
// connection manager, installer) and handles the service-control command.

#include "CommandLine.h"
#include "Console.h"
#include "RunnerStartup.h"
#include "WinApi.h"
#include "WinServiceManager.h"
#include "WinStartPlatform.h"

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t *commandLine, int)
{
    WinCoreLibrary core;
    WinRunningWindows runningWindows;
    WinConsole console;
    WinMonitors monitors;
    WinWindowFactory windows;
    WinStartupOutput output;
    const wchar_t *tail = commandLine ? commandLine : L"";
    runner::StartupPlatform platform {std::u16string(reinterpret_cast<const char16_t *>(tail)),
        [] { return RunServiceControlCommand(); }, core, [] { return GetCommandLineArguments(); },
        runningWindows, console, monitors, windows, output};
    return runner::runStartup(platform);
}
