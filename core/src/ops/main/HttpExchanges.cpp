/*
 * Pairs each HTTP request with an answer that arrives later, possibly on another thread. begin()
 * queues an entry under the address and returns an id, complete() fills in the entry with that id,
 * and status() consumes answers from the front of the queue. One mutex covers the queues and the
 * id counter.
 */
#include "HttpExchanges.h"

#include <algorithm>

namespace quorvane::core {

HttpExchanges::Id HttpExchanges::begin(const std::string &url)
{
    std::lock_guard lock(m_mutex);
    const Id id = m_nextId++;
    Entry entry;
    entry.id = id;
    m_queues[url].push_back(std::move(entry));
    return id;
}

void HttpExchanges::complete(const std::string &url, Id id, std::optional<std::string> answer)
{
    std::lock_guard lock(m_mutex);
    const auto queue = m_queues.find(url);
    if (queue == m_queues.end())
        return; // cleared meanwhile
    for (Entry &entry : queue->second) {
        if (entry.id == id) {
            entry.done = true;
            entry.answer = std::move(answer);
            entry.doneAt = Clock::now();
        }
    }
}

std::optional<std::string> HttpExchanges::status(const std::string &url)
{
    std::lock_guard lock(m_mutex);
    const auto queue = m_queues.find(url);
    if (queue == m_queues.end())
        return std::nullopt;
    auto &entries = queue->second;
    const auto now = Clock::now();
    // Only finished entries expire, counted from when they ended; a running one stays and holds
    // back finished ones behind it.
    std::erase_if(
        entries, [&](const Entry &e) { return e.done && now - e.doneAt > kUnclaimedLifetime; });
    std::optional<std::string> answer;
    if (!entries.empty()) {
        if (!entries.front().done)
            return std::string(kRunning);
        answer = std::move(entries.front().answer);
        entries.pop_front();
    }
    if (entries.empty())
        m_queues.erase(queue);
    return answer;
}

void HttpExchanges::clear()
{
    std::lock_guard lock(m_mutex);
    m_queues.clear();
}

} // namespace quorvane::core
