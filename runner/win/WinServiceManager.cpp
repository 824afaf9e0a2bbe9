/*
 * Carries out the steps of the service-control command through the Win32 service API.
 * RunServiceControlCommand builds the argument list, a manager and a host, and the shared handler
 * drives them from there. Two handles are the only state: connect must fill the manager handle
 * before create or open can fill the service handle, which the remaining operations act on until
 * close releases both. The operations report 0 for success or a Win32 error code, and an output
 * reference is written only on success.
 */
#include "WinServiceManager.h"

#include <cstdio>
#include <string>
#include <vector>

#include "ServiceControl.h"
#include "WinApi.h"

namespace {

// wchar_t is 16 bits wide on Windows, so both types hold the same UTF-16 units and nothing is
// converted. The pointer belongs to `text` and dies with it.
const wchar_t *Wide(const std::u16string &text)
{
    return reinterpret_cast<const wchar_t *>(text.c_str());
}

// Translates flag by flag, so kServiceStart | kServiceStop becomes SERVICE_START | SERVICE_STOP. A
// bit without a branch here is dropped and asks for no right.
DWORD AccessRights(uint32_t access)
{
    DWORD rights = 0;
    if (access & runner::kServiceStart)
        rights |= SERVICE_START;
    if (access & runner::kServiceStop)
        rights |= SERVICE_STOP;
    if (access & runner::kServiceQueryStatus)
        rights |= SERVICE_QUERY_STATUS;
    if (access & runner::kServiceDelete)
        rights |= DELETE;
    if (access & runner::kServiceQueryConfig)
        rights |= SERVICE_QUERY_CONFIG;
    return rights;
}

runner::ServiceState StateOf(DWORD state)
{
    switch (state) {
    case SERVICE_START_PENDING:
        return runner::ServiceState::StartPending;
    case SERVICE_STOP_PENDING:
        return runner::ServiceState::StopPending;
    case SERVICE_RUNNING:
        return runner::ServiceState::Running;
    case SERVICE_CONTINUE_PENDING:
        return runner::ServiceState::ContinuePending;
    case SERVICE_PAUSE_PENDING:
        return runner::ServiceState::PausePending;
    case SERVICE_PAUSED:
        return runner::ServiceState::Paused;
    // SERVICE_STOPPED lands here together with any value not listed above.
    default:
        return runner::ServiceState::Stopped;
    }
}

// Call it straight after the failing function, since another API call in between can overwrite the
// thread's error.
uint32_t LastError()
{
    return static_cast<uint32_t>(GetLastError());
}

} // namespace

uint32_t WinServiceManager::connect(bool toCreate)
{
    const DWORD rights = SC_MANAGER_CONNECT | (toCreate ? SC_MANAGER_CREATE_SERVICE : 0);
    m_manager = OpenSCManagerW(nullptr, nullptr, rights);
    return m_manager ? 0 : LastError();
}

uint32_t WinServiceManager::create(const runner::ServiceDefinition &definition)
{
    // The handle gets only the rights to start and delete the service; querying or stopping it
    // needs a handle from open. With no account named, the service runs as LocalSystem.
    m_service = CreateServiceW(m_manager, Wide(definition.name), Wide(definition.displayName),
        SERVICE_START | DELETE, SERVICE_WIN32_OWN_PROCESS, SERVICE_AUTO_START, SERVICE_ERROR_NORMAL,
        Wide(definition.binaryPath), nullptr, nullptr, nullptr, nullptr, nullptr);
    return m_service ? 0 : LastError();
}

uint32_t WinServiceManager::open(std::u16string_view name, uint32_t access)
{
    // A view need not end in a null character, which the API requires, hence the copy.
    const std::u16string serviceName(name);
    m_service = OpenServiceW(m_manager, Wide(serviceName), AccessRights(access));
    return m_service ? 0 : LastError();
}

uint32_t WinServiceManager::binaryPath(std::u16string &path)
{
    DWORD needed = 0;
    // The call without a buffer is meant to fail: it leaves the required byte count in `needed`.
    // Any other error is a real one and is returned.
    QueryServiceConfigW(m_service, nullptr, 0, &needed);
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER)
        return LastError();
    std::vector<unsigned char> buffer(needed);
    auto *config = reinterpret_cast<QUERY_SERVICE_CONFIGW *>(buffer.data());
    if (!QueryServiceConfigW(m_service, config, needed, &needed))
        return LastError();
    const wchar_t *command = config->lpBinaryPathName ? config->lpBinaryPathName : L"";
    // The string lies inside `buffer`, so it has to be copied out before the buffer is freed on
    // return.
    path.assign(reinterpret_cast<const char16_t *>(command));
    return 0;
}

uint32_t WinServiceManager::start()
{
    return StartServiceW(m_service, 0, nullptr) ? 0 : LastError();
}

uint32_t WinServiceManager::queryState(runner::ServiceState &state)
{
    SERVICE_STATUS_PROCESS status {};
    DWORD needed = 0;
    if (!QueryServiceStatusEx(m_service, SC_STATUS_PROCESS_INFO, reinterpret_cast<LPBYTE>(&status),
            sizeof(status), &needed))
        return LastError();
    state = StateOf(status.dwCurrentState);
    return 0;
}

uint32_t WinServiceManager::stop(runner::ServiceState &state)
{
    SERVICE_STATUS status {};
    if (!ControlService(m_service, SERVICE_CONTROL_STOP, &status))
        return LastError();
    // This is the state at the moment of the request, often StopPending; queryState tells when the
    // service has really stopped.
    state = StateOf(status.dwCurrentState);
    return 0;
}

uint32_t WinServiceManager::remove()
{
    // Windows only marks the service for deletion; it disappears once it has stopped and its open
    // handles are closed.
    return DeleteService(m_service) ? 0 : LastError();
}

void WinServiceManager::close()
{
    // Clearing each handle lets close run again harmlessly, as it does when the destructor follows
    // an explicit call.
    if (m_service) {
        CloseServiceHandle(m_service);
        m_service = nullptr;
    }
    if (m_manager) {
        CloseServiceHandle(m_manager);
        m_manager = nullptr;
    }
}

bool WinServiceControlHost::isExistingFile(std::u16string_view path)
{
    const std::u16string file(path);
    const DWORD attributes = GetFileAttributesW(Wide(file));
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void WinServiceControlHost::writeError(std::string_view line)
{
    std::fprintf(stderr, "%.*s", static_cast<int>(line.size()), line.data());
    std::fflush(stderr);
}

uint32_t RunServiceControlCommand()
{
    int count = 0;
    wchar_t **split = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!split)
        return LastError();
    std::vector<std::u16string> arguments;
    for (int i = 0; i < count; ++i)
        arguments.emplace_back(reinterpret_cast<const char16_t *>(split[i]));
    // The array and its strings are one block, freed only after the loop has copied them.
    LocalFree(split);
    WinServiceManager manager;
    WinServiceControlHost host;
    return runner::handleServiceControlCommand(arguments, manager, host);
}
