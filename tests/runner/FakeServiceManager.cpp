/*
 * Answers service manager calls from a map of services held in memory. A call records itself
 * first, then returns the error a test has set for it, if there is one, and otherwise works out
 * its result from the map. A successful create or open selects a service by name, and reading its
 * path, starting, querying and stopping act on that selection, so one of the two must come first.
 * Closing clears the selection but leaves the services in place.
 */
#include "FakeServiceManager.h"

namespace runner::fakes {

// The service is looked up by name on each call, so no pointer outlives its map entry; the result
// is null when nothing is selected or the selected service was removed.
FakeService *FakeServiceManager::current()
{
    const auto found = services.find(m_current);
    return found == services.end() ? nullptr : &found->second;
}

uint32_t FakeServiceManager::connect(bool toCreate)
{
    calls.push_back(toCreate ? "connect to create" : "connect");
    if (connectError)
        return connectError;
    connected = true;
    return 0;
}

uint32_t FakeServiceManager::create(const ServiceDefinition &definition)
{
    calls.push_back("create");
    if (createError)
        return createError;
    if (services.count(definition.name))
        return winerror::kServiceExists;
    // Only definitions that got past both error checks are listed here; refused attempts appear in
    // calls alone.
    created.push_back(definition);
    services[definition.name] = {definition.binaryPath};
    m_current = definition.name;
    return 0;
}

uint32_t FakeServiceManager::open(std::u16string_view name, uint32_t access)
{
    calls.push_back("open");
    // The requested access is noted before the error checks, so a test can read it even when
    // opening fails.
    openedAccess = access;
    if (openError)
        return openError;
    if (!services.count(std::u16string(name)))
        return winerror::kServiceDoesNotExist;
    m_current = name;
    return 0;
}

uint32_t FakeServiceManager::binaryPath(std::u16string &path)
{
    calls.push_back("binary path");
    path = current()->binaryPath;
    return 0;
}

uint32_t FakeServiceManager::start()
{
    calls.push_back("start");
    if (startError)
        return startError;
    FakeService *service = current();
    if (service->state == ServiceState::Running)
        return winerror::kServiceAlreadyRunning;
    service->state = ServiceState::Running;
    return 0;
}

uint32_t FakeServiceManager::queryState(ServiceState &state)
{
    calls.push_back("query");
    if (queryError)
        return queryError;
    FakeService *service = current();
    // The counter is tested before it is lowered: with 2, two queries answer stop-pending and the
    // third answers stopped; with 0, the first query already does. A negative counter is never
    // lowered, so the service stays pending.
    if (service->state == ServiceState::StopPending && service->pendingQueriesBeforeStop >= 0
        && service->pendingQueriesBeforeStop-- == 0)
        service->state = ServiceState::Stopped;
    state = service->state;
    return 0;
}

uint32_t FakeServiceManager::stop(ServiceState &state)
{
    calls.push_back("stop");
    if (stopError)
        return stopError;
    FakeService *service = current();
    if (service->state == ServiceState::Stopped)
        return winerror::kServiceNotActive;
    // Stopping only begins here; the change to stopped happens in queryState, so the caller has to
    // poll for it.
    service->state = ServiceState::StopPending;
    state = service->state;
    return 0;
}

uint32_t FakeServiceManager::remove()
{
    calls.push_back("delete");
    if (removeError)
        return removeError;
    services.erase(m_current);
    return 0;
}

void FakeServiceManager::close()
{
    calls.push_back("close");
    connected = false;
    m_current.clear();
}

} // namespace runner::fakes
