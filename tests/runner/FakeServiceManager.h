/// A service control manager in memory, with failures a test sets, and the clock, files and
/// standard error of the service-control command.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "ServiceManager.h"

namespace runner::fakes {

struct FakeService {
    std::u16string binaryPath;
    ServiceState state = ServiceState::Stopped;
    /// Stop-pending answers before the service reports itself stopped; -1: never stops.
    int pendingQueriesBeforeStop = 0;
};

class FakeServiceManager : public ServiceManager
{
public:
    std::map<std::u16string, FakeService> services;
    uint32_t connectError = 0;
    uint32_t createError = 0; ///< besides "exists", which the table of services decides
    uint32_t openError = 0;
    uint32_t startError = 0; ///< besides "already running", which the service's state decides
    uint32_t stopError = 0;
    uint32_t queryError = 0;
    uint32_t removeError = 0;

    std::vector<std::string> calls;
    std::vector<ServiceDefinition> created;
    uint32_t openedAccess = 0;
    bool connected = false; ///< a manager connection or service is open

    uint32_t connect(bool toCreate) override;
    uint32_t create(const ServiceDefinition &definition) override;
    uint32_t open(std::u16string_view name, uint32_t access) override;
    uint32_t binaryPath(std::u16string &path) override;
    uint32_t start() override;
    uint32_t queryState(ServiceState &state) override;
    uint32_t stop(ServiceState &state) override;
    uint32_t remove() override;
    void close() override;

private:
    FakeService *current();
    std::u16string m_current;
};

/// A clock that moves only when the command sleeps.
class FakeServiceHost : public ServiceControlHost
{
public:
    uint64_t nowMs = 5000;
    std::set<std::u16string> files {u"C:\\Program Files\\Velthar\\Velthar.exe"};
    std::vector<std::string> errors;
    uint64_t sleptMs = 0;

    uint64_t tickMs() override { return nowMs; }
    void sleepMs(uint32_t milliseconds) override
    {
        nowMs += milliseconds;
        sleptMs += milliseconds;
    }
    bool isExistingFile(std::u16string_view path) override
    {
        return files.count(std::u16string(path)) > 0;
    }
    void writeError(std::string_view line) override { errors.emplace_back(line); }
};

} // namespace runner::fakes
