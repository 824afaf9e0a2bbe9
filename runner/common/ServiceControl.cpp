/*
 * Recognises the service-control command and carries it out through a ServiceManager. The handler
 * picks an action from the argument count and the action word; both actions return 0 or a Windows
 * error code, which the handler reports. The manager carries the connection and the current
 * service between calls, so connect comes first, then create or open, and only then start, stop,
 * queryState or remove. ServiceHandles closes the manager on each way out of an action.
 */
#include "ServiceControl.h"

#include <algorithm>

#include "Utf16.h"

namespace runner {

namespace {

constexpr std::u16string_view kServiceControlWord = u"--service-control";
constexpr std::u16string_view kCreateAction = u"create-service";
constexpr std::u16string_view kCreateWithRollbackAction = u"create-service-with-rollback";
constexpr std::u16string_view kRemoveAction = u"remove";
constexpr uint64_t kStopWaitMs = 30000;
constexpr uint32_t kStopPollMs = 100;

/// Closes the manager's handles however the algorithm ends.
class ServiceHandles
{
public:
    explicit ServiceHandles(ServiceManager &manager)
        : m_manager(manager)
    {
    }
    ~ServiceHandles() { m_manager.close(); }
    // Not copyable, since a second owner would close the same manager twice.
    ServiceHandles(const ServiceHandles &) = delete;
    ServiceHandles &operator=(const ServiceHandles &) = delete;

private:
    ServiceManager &m_manager;
};

// Serves both narrow and UTF-16 tails. The match is case-sensitive and starts at the first
// character, so a leading blank fails it, and so does a longer word such as
// "--service-controller".
template <typename Char> bool beginsWithServiceControlWord(std::basic_string_view<Char> tail)
{
    if (tail.size() < kServiceControlWord.size())
        return false;
    for (size_t i = 0; i < kServiceControlWord.size(); ++i) {
        if (static_cast<char16_t>(tail[i]) != kServiceControlWord[i])
            return false;
    }
    if (tail.size() == kServiceControlWord.size())
        return true;
    const Char next = tail[kServiceControlWord.size()];
    return next == Char(' ') || next == Char('\t');
}

// Folds A to Z only; other characters must match exactly.
char16_t asciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

/// Windows compares paths without regard to case.
bool samePathIgnoringCase(std::u16string_view a, std::u16string_view b)
{
    // The four-iterator form also compares lengths, so a path that is merely a prefix of the other
    // is not equal.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
        [](char16_t x, char16_t y) { return asciiLower(x) == asciiLower(y); });
}

bool isSeparator(char16_t c)
{
    return c == u'\\' || c == u'/';
}

// A quote inside the path is refused because serviceBinaryPath wraps the path in quotes, and an
// inner one would end the quoted part early. The text is checked before the host is asked about
// the file.
uint32_t programPathProblem(std::u16string_view path, ServiceControlHost &host)
{
    if (path.empty() || path.find(u'"') != std::u16string_view::npos
        || !isAbsoluteWindowsPath(path))
        return winerror::kInvalidParameter;
    if (!host.isExistingFile(path))
        return winerror::kFileNotFound;
    return 0;
}

/// Opens the existing service of that name, when it runs the same program.
uint32_t openSameService(std::u16string_view name, std::u16string_view binaryPath,
    ServiceManager &manager, ServiceControlHost &host)
{
    // Requests the rights for what follows: reading the configuration here and the start in
    // createAndStartService.
    if (const uint32_t error = manager.open(name, kServiceStart | kServiceQueryConfig))
        return error;
    std::u16string existingPath;
    if (const uint32_t error = manager.binaryPath(existingPath))
        return error;
    // Both sides are whole command lines, quotes and " --service" included, so the same program
    // registered with other arguments counts as a different one.
    if (!samePathIgnoringCase(existingPath, binaryPath)) {
        host.writeError("A service named \"" + utf8FromUtf16(name)
            + "\" already exists and runs another program: " + utf8FromUtf16(existingPath) + "\n");
        return winerror::kServiceExists;
    }
    return 0;
}

/// Waits until the service reports itself stopped: 0, a query's error, or the time-out.
uint32_t waitUntilStopped(ServiceState state, ServiceManager &manager, ServiceControlHost &host)
{
    const uint64_t startedMs = host.tickMs();
    for (;;) {
        // The state is tested before the clock, so a service found stopped by the last poll is a
        // success even if 30 seconds have passed.
        if (state == ServiceState::Stopped)
            return 0;
        if (host.tickMs() - startedMs >= kStopWaitMs)
            return winerror::kTimeout;
        host.sleepMs(kStopPollMs);
        if (const uint32_t error = manager.queryState(state))
            return error;
    }
}

uint32_t stopService(ServiceManager &manager, ServiceControlHost &host)
{
    ServiceState state = ServiceState::Stopped;
    if (const uint32_t error = manager.queryState(state))
        return error;
    if (state == ServiceState::Stopped)
        return 0;
    // A service that is already stopping gets no second stop request, only the wait.
    if (state != ServiceState::StopPending) {
        // kServiceNotActive means the service ended between the query and the request, which is
        // the wanted outcome.
        if (const uint32_t error = manager.stop(state))
            return error == winerror::kServiceNotActive ? 0 : error;
    }
    return waitUntilStopped(state, manager, host);
}

} // namespace

bool isServiceControlCommand(std::u16string_view commandTail)
{
    return beginsWithServiceControlWord(commandTail);
}

bool isServiceControlCommand(std::string_view commandTail)
{
    return beginsWithServiceControlWord(commandTail);
}

bool isAbsoluteWindowsPath(std::u16string_view path)
{
    // The size test guards the indexing. A separator must follow the colon, so "C:app.exe", which
    // is relative to the drive's current directory, is refused.
    const bool driveRoot = path.size() >= 3
        && ((path[0] >= u'A' && path[0] <= u'Z') || (path[0] >= u'a' && path[0] <= u'z'))
        && path[1] == u':' && isSeparator(path[2]);
    const bool share
        = path.size() >= 3 && isSeparator(path[0]) && isSeparator(path[1]) && !isSeparator(path[2]);
    return driveRoot || share;
}

std::u16string serviceBinaryPath(std::u16string_view programPath)
{
    // NB: built by appending: gcc 12 misreads the concatenated form as an overlapping copy.
    std::u16string path;
    // The 12 extra units are the opening quote, the closing quote, the blank and the nine
    // characters of "--service".
    path.reserve(programPath.size() + 12);
    path += u'"';
    path += programPath;
    path += u"\" --service";
    return path;
}

uint32_t handleServiceControlCommand(
    const std::vector<std::u16string> &arguments, ServiceManager &manager, ServiceControlHost &host)
{
    // Remains the answer when no branch below matches, as with an unknown action or a remove given
    // five arguments.
    uint32_t result = winerror::kBadArguments;
    // Must come first, because the next branch reads arguments[3].
    if (arguments.size() < 4) {
        result = winerror::kBadArguments;
    } else if (arguments[3].empty()) {
        result = winerror::kInvalidParameter;
    } else if (arguments.size() == 5
        && (arguments[2] == kCreateWithRollbackAction || arguments[2] == kCreateAction)) {
        result = createAndStartService(
            arguments[3], arguments[4], arguments[2] == kCreateWithRollbackAction, manager, host);
    } else if (arguments.size() == 4 && arguments[2] == kRemoveAction) {
        result = stopAndDeleteService(arguments[3], manager, host);
    }
    if (result != 0) {
        host.writeError(
            "Quorvane service control failed with Windows error " + std::to_string(result) + "\n");
    }
    return result;
}

uint32_t createAndStartService(std::u16string_view name, std::u16string_view programPath,
    bool rollback, ServiceManager &manager, ServiceControlHost &host)
{
    if (const uint32_t problem = programPathProblem(programPath, host))
        return problem;
    const ServiceDefinition definition {
        std::u16string(name), std::u16string(name) + u" Service", serviceBinaryPath(programPath)};

    // Declared before connect so that close runs on each return below. That includes a failed
    // connect, so close must cope with a manager that has nothing open.
    const ServiceHandles handles(manager);
    if (const uint32_t error = manager.connect(true))
        return error;
    // Tells a service made by this call from one that was there before; rollback may delete only
    // the former.
    bool created = true;
    if (const uint32_t error = manager.create(definition)) {
        if (error != winerror::kServiceExists)
            return error;
        created = false;
        if (const uint32_t openError = openSameService(name, definition.binaryPath, manager, host))
            return openError;
    }
    const uint32_t startError = manager.start();
    if (startError == 0 || startError == winerror::kServiceAlreadyRunning)
        return 0;
    if (rollback && created) {
        // A failed removal is only written out. The returned code stays the start error, which is
        // the original cause.
        if (const uint32_t deleteError = manager.remove()) {
            host.writeError("Failed to roll back newly created service: Windows error "
                + std::to_string(deleteError) + "\n");
        }
    }
    return startError;
}

uint32_t stopAndDeleteService(
    std::u16string_view name, ServiceManager &manager, ServiceControlHost &host)
{
    const ServiceHandles handles(manager);
    if (const uint32_t error = manager.connect(false))
        return error;
    // The three rights cover the stop, the state polls and the removal below.
    if (const uint32_t error
        = manager.open(name, kServiceStop | kServiceQueryStatus | kServiceDelete))
        return error == winerror::kServiceDoesNotExist ? 0 : error;
    // A failed or timed-out stop does not end the command: deletion is still tried, and its result
    // alone decides the returned code.
    if (const uint32_t stopError = stopService(manager, host)) {
        host.writeError(
            "Service did not stop cleanly: Windows error " + std::to_string(stopError) + "\n");
    }
    const uint32_t deleteError = manager.remove();
    // A service already marked for deletion is on its way out, so that counts as success too.
    return deleteError == winerror::kServiceMarkedForDelete ? 0 : deleteError;
}

} // namespace runner
