/// The Windows service control manager behind the service-control command, and the clock,
/// files and standard error it uses. Main thread, before anything else starts.
#pragma once

#include "ServiceManager.h"
#include "WinApi.h"

class WinServiceManager : public runner::ServiceManager
{
public:
    ~WinServiceManager() override { close(); }

    uint32_t connect(bool toCreate) override;
    uint32_t create(const runner::ServiceDefinition &definition) override;
    uint32_t open(std::u16string_view name, uint32_t access) override;
    uint32_t binaryPath(std::u16string &path) override;
    uint32_t start() override;
    uint32_t queryState(runner::ServiceState &state) override;
    uint32_t stop(runner::ServiceState &state) override;
    uint32_t remove() override;
    void close() override;

private:
    SC_HANDLE m_manager = nullptr;
    SC_HANDLE m_service = nullptr;
};

class WinServiceControlHost : public runner::ServiceControlHost
{
public:
    uint64_t tickMs() override { return GetTickCount64(); }
    void sleepMs(uint32_t milliseconds) override { Sleep(milliseconds); }
    bool isExistingFile(std::u16string_view path) override;
    void writeError(std::string_view line) override;
};

/// Splits the process's command line and runs the command; a command line that cannot be
/// split gives the thread's last error.
uint32_t RunServiceControlCommand();
