#include "RunnerStartup.h"

#include <array>
#include <optional>

#include "ServiceControl.h"

namespace runner {

namespace {

/// Step 2: the core and its two required exports; nothing, once the failure line is written,
/// when one is missing.
std::optional<CoreStartExports> loadCore(StartupPlatform &platform)
{
    CoreStartLibrary &core = platform.core;
    if (!core.load()) {
        platform.output.writeLine("Failed to load " + core.fileName() + ".");
        return std::nullopt;
    }
    const CoreStartExports exports = core.exports();
    if (!exports.mainArgs) {
        platform.output.writeLine("Failed to get quorvane_core_main.");
        return std::nullopt;
    }
    if (!exports.freeArgs) {
        platform.output.writeLine("Failed to get free_c_args.");
        return std::nullopt;
    }
    return exports;
}

/// Step 4: the core's extra arguments, or nothing when the core dealt with this process by
/// itself and no window is wanted.
std::optional<Arguments> callCoreStart(const CoreStartExports &exports, StartupOutput &output)
{
    int32_t count = 0;
    char **array = exports.mainArgs(&count);
    if (!array)
        return std::nullopt;
    std::string problem;
    Arguments arguments = copyCoreArguments(array, count, problem);
    exports.freeArgs(array, count);
    if (!problem.empty())
        output.note(problem);
    return arguments;
}

/// Step 7: true when a running main window took this start over.
bool handedToRunningWindow(
    StartupPlatform &platform, std::u16string_view appName, const Arguments &arguments)
{
    const std::unique_ptr<RunningWindow> running = platform.runningWindows.find(appName, arguments);
    if (!running || startsOwnProcess(arguments))
        return false;
    if (arguments.empty()) {
        running->bringForward();
        return true;
    }
    return running->handOver();
}

template <typename Function>
Function startExport(const std::function<void *(const char *name)> &symbol, const char *name)
{
    return reinterpret_cast<Function>(symbol(name));
}

} // namespace

CoreStartExports coreStartExports(const std::function<void *(const char *name)> &symbol)
{
    return {startExport<CoreMainArgsFn>(symbol, "quorvane_core_main_args"),
        startExport<FreeCArgsFn>(symbol, "free_c_args"),
        startExport<IsDisableInstallationFn>(symbol, "quorvane_is_disable_installation"),
        startExport<GetAppNameFn>(symbol, "get_quorvane_app_name")};
}

std::u16string coreAppName(GetAppNameFn appName)
{
    if (!appName)
        return std::u16string(kDefaultAppName);
    std::array<char16_t, kAppNameCapacity> buffer {};
    if (appName(buffer.data(), kAppNameCapacity) != 0)
        return std::u16string(kDefaultAppName);
    // NB: a name that filled the whole buffer without its NUL still ends within it.
    buffer.back() = u'\0';
    return std::u16string(buffer.data());
}

int runStartup(StartupPlatform &platform)
{
    // 1. The service-control command runs instead of everything else, without the core.
    if (isServiceControlCommand(platform.commandTail))
        return static_cast<int>(platform.serviceControl());

    // 2. to 4. The core, the command line, and the core's start call.
    const std::optional<CoreStartExports> exports = loadCore(platform);
    if (!exports)
        return 1;
    Arguments arguments = platform.commandLineArguments();
    const std::optional<Arguments> coreArguments = callCoreStart(*exports, platform.output);
    if (!coreArguments)
        return 0;

    // 5. and 6. The installation switch and the application's name.
    if (exports->isDisableInstallation && exports->isDisableInstallation() != 0)
        dropInstallArguments(arguments);
    const std::u16string appName = coreAppName(exports->appName);

    // 7. One main window: a running one takes over a start that asks for no process of its own.
    if (handedToRunningWindow(platform, appName, arguments))
        return platform.handedOverExitCode;

    // 8. to 14. The console, the thread, and what the window is made from.
    platform.console.attach();
    platform.windows.prepareThread();
    const RoleFlags role = roleFlagsOf(arguments);
    WindowPlan plan {windowTitle(appName, role), initialPlacement(platform.monitors),
        !role.connectionManager, entryPointArguments(arguments, *coreArguments)};

    // 15. The window, created hidden, and its loop.
    if (!platform.windows.create(plan))
        return 1;
    return platform.windows.run();
}

} // namespace runner
