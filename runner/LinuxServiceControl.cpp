/*
 * Runs the shared service-control handler on a machine without a service manager. The command line
 * becomes UTF-16 and goes in with two local objects: a manager whose status-returning calls all
 * answer kCallNotImplemented, and a host whose clock, sleep, file check and error output really
 * work. Both live on the stack, so the handler must not keep them past its return.
 */
#include "LinuxServiceControl.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "ServiceControl.h"
#include "Utf16.h"

namespace {

class NoServiceManager : public runner::ServiceManager
{
public:
    uint32_t connect(bool) override { return runner::winerror::kCallNotImplemented; }
    uint32_t create(const runner::ServiceDefinition &) override { return unavailable(); }
    uint32_t open(std::u16string_view, uint32_t) override { return unavailable(); }
    uint32_t binaryPath(std::u16string &) override { return unavailable(); }
    uint32_t start() override { return unavailable(); }
    uint32_t queryState(runner::ServiceState &) override { return unavailable(); }
    uint32_t stop(runner::ServiceState &) override { return unavailable(); }
    uint32_t remove() override { return unavailable(); }
    void close() override { }

private:
    static uint32_t unavailable() { return runner::winerror::kCallNotImplemented; }
};

class LinuxServiceHost : public runner::ServiceControlHost
{
public:
    uint64_t tickMs() override
    {
        // The steady clock does not step back when the system time is set; its start is arbitrary,
        // so only differences between readings mean something.
        return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch())
                                         .count());
    }
    void sleepMs(uint32_t milliseconds) override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
    bool isExistingFile(std::u16string_view path) override
    {
        std::error_code error;
        // With the error code passed in, a failed file status query reads as false instead of
        // throwing; a directory is false too.
        return std::filesystem::is_regular_file(runner::utf8FromUtf16(path), error);
    }
    void writeError(std::string_view line) override
    {
        // The precision bounds the read, as a view need not end in NUL; no newline is added.
        std::fprintf(stderr, "%.*s", static_cast<int>(line.size()), line.data());
    }
};

} // namespace

uint32_t runLinuxServiceControl(int argc, char **argv)
{
    std::vector<std::u16string> arguments;
    for (int i = 0; i < argc; ++i)
        arguments.push_back(runner::utf16FromUtf8(argv[i]));
    NoServiceManager manager;
    LinuxServiceHost host;
    return runner::handleServiceControlCommand(arguments, manager, host);
}
