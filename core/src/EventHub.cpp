/*
 * Keeps the open sinks in the order they were added and fans one event text out to those whose app
 * type matches. A closed stream stays listed until the next emit sweeps it out, so appTypes checks
 * for itself which ones are open.
 */
#include "EventHub.h"

#include <algorithm>

namespace quorvane::core {

void EventHub::add(std::string appType, std::shared_ptr<StreamSink> sink)
{
    std::lock_guard lock(m_mutex);
    m_streams.push_back({std::move(appType), std::move(sink)});
}

int EventHub::emit(const std::function<bool(const std::string &)> &match, const std::string &text)
{
    // Targets are copied so that posting happens without the lock; the shared pointers keep a sink
    // alive even if another emit erases its entry meanwhile.
    std::vector<Entry> targets;
    {
        std::lock_guard lock(m_mutex);
        std::erase_if(m_streams, [](const Entry &e) { return !e.sink->isOpen(); });
        for (const Entry &entry : m_streams) {
            if (match(entry.appType))
                targets.push_back(entry);
        }
    }
    if (targets.empty())
        return 0;
    const Value message = successMessage(Value::text(text)); // made once for every stream
    int delivered = 0;
    for (const Entry &entry : targets)
        delivered += entry.sink->postRaw(message) ? 1 : 0;
    return delivered;
}

std::vector<std::string> EventHub::appTypes() const
{
    std::lock_guard lock(m_mutex);
    std::vector<std::string> types;
    for (const Entry &entry : m_streams) {
        if (entry.sink->isOpen())
            types.push_back(entry.appType);
    }
    return types;
}

} // namespace quorvane::core
