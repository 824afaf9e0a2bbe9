/// The service control manager as the service-control command uses it: one manager connection
/// and one open service at a time, each call answering 0 or a Windows error code. The Windows
/// program drives the real one; tests drive a fake. Qt-free and Win32-free.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace runner {

/// The Windows error codes the command answers or recognises.
namespace winerror {
inline constexpr uint32_t kFileNotFound = 2;
inline constexpr uint32_t kInvalidParameter = 87;
inline constexpr uint32_t kCallNotImplemented = 120;
inline constexpr uint32_t kBadArguments = 160;
inline constexpr uint32_t kServiceAlreadyRunning = 1056;
inline constexpr uint32_t kServiceDoesNotExist = 1060;
inline constexpr uint32_t kServiceNotActive = 1062;
inline constexpr uint32_t kServiceMarkedForDelete = 1072;
inline constexpr uint32_t kServiceExists = 1073;
inline constexpr uint32_t kTimeout = 1460;
} // namespace winerror

/// Rights asked for when opening a service.
enum ServiceAccess : uint32_t {
    kServiceStart = 1,
    kServiceStop = 2,
    kServiceQueryStatus = 4,
    kServiceDelete = 8,
    kServiceQueryConfig = 16,
};

enum class ServiceState {
    Stopped,
    StartPending,
    StopPending,
    Running,
    ContinuePending,
    PausePending,
    Paused,
};

/// A service the command creates: an own-process service that starts automatically, with
/// normal error control, running under the local system account.
struct ServiceDefinition {
    std::u16string name;
    std::u16string displayName;
    std::u16string binaryPath;
};

class ServiceManager
{
public:
    virtual ~ServiceManager() = default;

    /// Connects to the local machine's manager, with the right to create services when asked.
    virtual uint32_t connect(bool toCreate) = 0;
    /// Creates the service, which becomes the open one (with the start and delete rights).
    virtual uint32_t create(const ServiceDefinition &definition) = 0;
    /// Opens an existing service with these ServiceAccess rights.
    virtual uint32_t open(std::u16string_view name, uint32_t access) = 0;
    /// The open service's binary path (the command line it runs).
    virtual uint32_t binaryPath(std::u16string &path) = 0;
    virtual uint32_t start() = 0;
    virtual uint32_t queryState(ServiceState &state) = 0;
    /// Sends the stop control; `state` is the service's state as the answer reports it.
    virtual uint32_t stop(ServiceState &state) = 0;
    virtual uint32_t remove() = 0;
    /// Closes the open service and the manager connection (each when open).
    virtual void close() = 0;
};

/// What else the command touches: time, the file system and standard error.
class ServiceControlHost
{
public:
    virtual ~ServiceControlHost() = default;
    /// A monotonic millisecond count.
    virtual uint64_t tickMs() = 0;
    virtual void sleepMs(uint32_t milliseconds) = 0;
    virtual bool isExistingFile(std::u16string_view path) = 0;
    /// Writes one line (with its line end) to standard error.
    virtual void writeError(std::string_view line) = 0;
};

} // namespace runner
