/// The service-control command, handled before anything else at start-up and without the core:
///   --service-control create-service|create-service-with-rollback <name> <program path>
///   --service-control remove <name>
/// It creates and starts, or stops and deletes, the Windows service that runs the program with
/// "--service". Qt-free and Win32-free: it works over a ServiceManager.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ServiceManager.h"

namespace runner {

/// Whether the command line after the program's name is the service-control command: it begins
/// with "--service-control" followed by its end, a blank or a TAB.
bool isServiceControlCommand(std::u16string_view commandTail);
bool isServiceControlCommand(std::string_view commandTail);

/// Runs the command over the whole split command line (argument 0 is the program) and answers
/// its exit code: 0 or a Windows error code, which a failure also writes to standard error.
uint32_t handleServiceControlCommand(const std::vector<std::u16string> &arguments,
    ServiceManager &manager, ServiceControlHost &host);

/// Creates the service that runs `programPath` with "--service" and starts it; an existing
/// service of that name is started instead, but only when it runs that same program. With
/// `rollback`, a service this call created is deleted again when it cannot be started.
uint32_t createAndStartService(std::u16string_view name, std::u16string_view programPath,
    bool rollback, ServiceManager &manager, ServiceControlHost &host);

/// Stops the service (waiting up to 30 s) and deletes it; a missing one counts as deleted.
uint32_t stopAndDeleteService(
    std::u16string_view name, ServiceManager &manager, ServiceControlHost &host);

/// The service's command line: the program path in quotes, then " --service".
std::u16string serviceBinaryPath(std::u16string_view programPath);

/// A path that names a file from a drive's root ("C:\…") or a share ("\\server\…").
bool isAbsoluteWindowsPath(std::u16string_view path);

} // namespace runner
