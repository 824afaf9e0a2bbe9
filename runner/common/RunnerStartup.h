/// The program's start-up, the same fifteen steps on every platform: the service-control
/// command, the core's start call, the installation switch, one main window, the console, then
/// the one window of this process with the application's entry-point arguments. Each platform
/// hands in its small pieces; this file holds the order, the texts and the exit codes.
/// Qt-free and Win32-free.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Placement.h"
#include "StartArguments.h"

namespace runner {

/// The core's start exports, as C functions (null where the library lacks one).
using CoreMainArgsFn = char **(*)(int32_t *count);
using FreeCArgsFn = void (*)(char **array, int32_t count);
using IsDisableInstallationFn = int32_t (*)();
using GetAppNameFn = int32_t (*)(char16_t *buffer, int32_t capacity);

struct CoreStartExports {
    CoreMainArgsFn mainArgs = nullptr; ///< quorvane_core_main_args, required
    FreeCArgsFn freeArgs = nullptr; ///< free_c_args, required
    IsDisableInstallationFn isDisableInstallation = nullptr; ///< optional
    GetAppNameFn appName = nullptr; ///< get_quorvane_app_name, optional
};

/// The start exports of a library whose exports `symbol` finds by name (null when missing).
CoreStartExports coreStartExports(const std::function<void *(const char *name)> &symbol);

/// The UTF-16 units of the buffer the core writes the application's name into.
inline constexpr int32_t kAppNameCapacity = 512;

/// The core library. It is never unloaded: the application's binding opens it again.
class CoreStartLibrary
{
public:
    virtual ~CoreStartLibrary() = default;
    /// The library's file name, as the failure text names it ("libquorvane.dll").
    virtual std::string fileName() const = 0;
    /// False when the library cannot be loaded.
    virtual bool load() = 0;
    virtual CoreStartExports exports() = 0;
};

/// A main window of this program that is already running.
class RunningWindow
{
public:
    virtual ~RunningWindow() = default;
    /// A start without arguments: that window comes forward.
    virtual void bringForward() = 0;
    /// A start with arguments: that window gets this process's command line. False when it did
    /// not take it: this process then starts on its own.
    virtual bool handOver() = 0;
};

class RunningWindowFinder
{
public:
    virtual ~RunningWindowFinder() = default;
    /// The running main window titled `appName`, if any. `arguments` are this start's (after
    /// the installation switch).
    virtual std::unique_ptr<RunningWindow> find(
        std::u16string_view appName, const Arguments &arguments)
        = 0;
};

/// Attaches the process to a console, so its lines can be seen.
class ProcessConsole
{
public:
    virtual ~ProcessConsole() = default;
    virtual void attach() = 0;
};

/// What the window of this process is made from.
struct WindowPlan {
    std::u16string title;
    Placement placement;
    bool showInTaskbar = true;
    Arguments entryPointArguments;
};

/// Makes the process's one window and runs its loop.
class WindowFactory
{
public:
    virtual ~WindowFactory() = default;
    /// Prepares this thread for the window (COM on Windows).
    virtual void prepareThread() = 0;
    /// Creates the window, hidden (the application shows it); false when it could not.
    virtual bool create(const WindowPlan &plan) = 0;
    /// Runs the message loop until the window closes and answers the exit code.
    virtual int run() = 0;
};

/// Standard output, for the start-up's failure lines.
class StartupOutput
{
public:
    virtual ~StartupOutput() = default;
    virtual void writeLine(std::string_view line) = 0;
    /// A problem worth logging that does not change the start (standard error).
    virtual void note(std::string_view line) = 0;
};

struct StartupPlatform {
    /// The command line after the program's name, as the entry point receives it.
    std::u16string commandTail;
    /// Runs the service-control command and answers its exit code.
    std::function<uint32_t()> serviceControl;
    CoreStartLibrary &core;
    /// The command-line arguments without the program, as UTF-8 texts.
    std::function<Arguments()> commandLineArguments;
    RunningWindowFinder &runningWindows;
    ProcessConsole &console;
    MonitorInfo &monitors;
    WindowFactory &windows;
    StartupOutput &output;
    /// The exit code after a running window took this start over.
    int handedOverExitCode = 1;
};

/// Runs the start-up and answers the process's exit code.
int runStartup(StartupPlatform &platform);

/// The application's name: the core's when it answers one, else kDefaultAppName.
std::u16string coreAppName(GetAppNameFn appName);

} // namespace runner
